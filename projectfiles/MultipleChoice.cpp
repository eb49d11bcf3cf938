#include "MultipleChoice.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Closing it other than through "Submit" would leave the caller waiting for ever.
class Chooser final : public QWidget
{
public:
    explicit Chooser(QWidget* window) : QWidget(window, Qt::Window | Qt::FramelessWindowHint) {}

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

int chooseOption(QWidget* window, const QString& prompt, const QStringList& texts)
{
    Chooser chooser(window);
    chooser.setObjectName(QStringLiteral("chooser"));
    auto* layout = new QVBoxLayout(&chooser);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (!prompt.isEmpty())
        layout->addWidget(new QLabel(prompt, &chooser), 0, Qt::AlignHCenter);
    QButtonGroup group;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        auto* radio = new QRadioButton(texts[i], &chooser);
        group.addButton(radio, static_cast<int>(i));
        layout->addWidget(radio, 0, Qt::AlignLeft);
    }
    if (QAbstractButton* first = group.button(0))
        first->setChecked(true);
    auto* submit = new QPushButton(QStringLiteral("Submit"), &chooser);
    submit->setObjectName(QStringLiteral("submit"));
    layout->addWidget(submit, 0, Qt::AlignHCenter);

    if (window)
        chooser.move(static_cast<int>(std::trunc(window->x() + window->width() / 2.0)),
                     static_cast<int>(std::trunc(window->y() + window->height() / 2.0)));

    QEventLoop loop;
    int chosen = 0;
    QObject::connect(submit, &QPushButton::clicked, &loop, [&] {
        chosen = std::max(0, group.checkedId());
        chooser.hide();
        loop.quit();
    });
    chooser.show();
    loop.exec();
    return chosen;
}

} // namespace

ProjectFileEntry ask_multiple_choice_question(QWidget* window, const QString& prompt,
                                              const ProjectFileEntries& options)
{
    if (options.isEmpty())
        return {};
    QStringList texts;
    for (const ProjectFileEntry& option : options)
        texts.append(option.path + QStringLiteral(" (") + option.timeText() + QLatin1Char(')'));
    return options.at(chooseOption(window, prompt, texts));
}

QString ask_multiple_choice_question(QWidget* window, const QString& prompt,
                                     const QStringList& options)
{
    if (options.isEmpty())
        return {};
    return options.at(chooseOption(window, prompt, options));
}
