#pragma once

#include <QString>

class QWidget;

namespace ui {

enum class MessageKind
{
    Information,
    Warning,
    Error
};

// The button that Return presses in a question: No for anything that destroys.
enum class DefaultAnswer
{
    Yes,
    No
};

// Every message box, question and chooser of the program goes through this, so that
// logic can ask the user without a widget library and tests can answer without a person.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    virtual void message(QWidget* parent, MessageKind kind, const QString& title,
                         const QString& text) = 0;
    // Yes/No question; true means Yes.
    virtual bool question(QWidget* parent, const QString& title, const QString& text,
                          DefaultAnswer defaultAnswer) = 0;
    // Choosers return the empty text when the user cancels.
    virtual QString openFileName(QWidget* parent, const QString& title, const QString& folder,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& title, const QString& folder,
                                 const QString& filter) = 0;
    virtual QString folderName(QWidget* parent, const QString& title, const QString& folder) = 0;
};

// The implementation in use; not owned. Must be set before the first dialog is needed.
Dialogs& dialogs();
void setDialogs(Dialogs* implementation);

inline void showInformation(QWidget* parent, const QString& title, const QString& text)
{
    dialogs().message(parent, MessageKind::Information, title, text);
}
inline void showWarning(QWidget* parent, const QString& title, const QString& text)
{
    dialogs().message(parent, MessageKind::Warning, title, text);
}
inline void showError(QWidget* parent, const QString& title, const QString& text)
{
    dialogs().message(parent, MessageKind::Error, title, text);
}
inline bool askYesNo(QWidget* parent, const QString& title, const QString& text)
{
    return dialogs().question(parent, title, text, DefaultAnswer::Yes);
}
// A question before deleting, removing or replacing something: Return answers No.
inline bool askBeforeDestroying(QWidget* parent, const QString& title, const QString& text)
{
    return dialogs().question(parent, title, text, DefaultAnswer::No);
}

} // namespace ui
