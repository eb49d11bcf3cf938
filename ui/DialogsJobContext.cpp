#include "DialogsJobContext.h"

#include "Dialogs.h"

std::optional<int> DialogsJobContext::choose(const Choice& choice)
{
    // Only the window can offer a choice; elsewhere the first option stands.
    return choice.options.isEmpty() ? std::nullopt : std::optional<int>(0);
}

bool DialogsJobContext::confirm(const Question& question)
{
    return ui::dialogs().question(m_parent, question.title, question.text,
                                  question.destroys ? ui::DefaultAnswer::No
                                                    : ui::DefaultAnswer::Yes);
}

void DialogsJobContext::tell(const Notice& notice)
{
    // A confirmation needs no box; without a status bar it is left out.
    if (notice.kind == Notice::Kind::Done)
        return;
    static constexpr ui::MessageKind Kinds[] = {ui::MessageKind::Information,
                                                ui::MessageKind::Warning, ui::MessageKind::Error};
    ui::dialogs().message(m_parent, Kinds[static_cast<int>(notice.kind)], notice.title,
                          notice.text);
}
