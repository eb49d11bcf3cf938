#include "MultipleChoice.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Marks a window whose choosers are cancelled as soon as they open.
const char* const ChoosersCancelled = "dorvikChoosersCancelled";

// Return submits; Escape or closing it cancels.
class Chooser final : public QWidget
{
public:
    explicit Chooser(QWidget* window) : QWidget(window, Qt::Window | Qt::FramelessWindowHint)
    {
        openChoosers().append(this);
    }
    ~Chooser() override { openChoosers().removeAll(this); }

    // Ends the wait with the radio button's position, or nothing when cancelled.
    std::optional<int> wait(const QButtonGroup& group)
    {
        QEventLoop loop;
        m_loop = &loop;
        m_group = &group;
        show();
        raise();
        activateWindow();
        loop.exec();
        m_loop = nullptr;
        hide();
        return m_answer;
    }

    void submit()
    {
        m_answer = std::max(0, m_group ? m_group->checkedId() : 0);
        end();
    }
    void cancel()
    {
        m_answer.reset();
        end();
    }

    static QList<Chooser*>& openChoosers()
    {
        static QList<Chooser*> choosers;
        return choosers;
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            submit();
            return;
        case Qt::Key_Escape:
            cancel();
            return;
        default:
            QWidget::keyPressEvent(event);
        }
    }
    void closeEvent(QCloseEvent* event) override
    {
        cancel();
        event->accept();
    }

private:
    // Gone at once, even while a chooser opened after it still waits.
    void end()
    {
        hide();
        if (m_loop)
            m_loop->quit();
    }

    QEventLoop* m_loop = nullptr;
    const QButtonGroup* m_group = nullptr;
    std::optional<int> m_answer;
};

// Top-left corner at the window's centre, moved into the available area of the screen that
// holds that centre when the chooser would stick out of it.
QPoint chooserPosition(const QWidget& window, const QSize& size)
{
    const QPoint centre(static_cast<int>(std::trunc(window.x() + window.width() / 2.0)),
                        static_cast<int>(std::trunc(window.y() + window.height() / 2.0)));
    const QScreen* screen = QGuiApplication::screenAt(centre);
    if (!screen)
        screen = window.screen();
    if (!screen)
        return centre;
    const QRect area = screen->availableGeometry();
    const int x = std::max(area.left(), std::min(centre.x(), area.right() + 1 - size.width()));
    const int y = std::max(area.top(), std::min(centre.y(), area.bottom() + 1 - size.height()));
    return {x, y};
}

std::optional<int> chooseOption(QWidget* window, const QString& prompt, const QStringList& texts)
{
    if (window && window->property(ChoosersCancelled).toBool())
        return std::nullopt;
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
    QObject::connect(submit, &QPushButton::clicked, &chooser, [&chooser] { chooser.submit(); });

    if (window) {
        chooser.adjustSize();
        chooser.move(chooserPosition(*window, chooser.size()));
    }
    return chooser.wait(group);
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
    const std::optional<int> chosen = chooseOption(window, prompt, texts);
    return chosen ? options.at(*chosen) : ProjectFileEntry{};
}

QString ask_multiple_choice_question(QWidget* window, const QString& prompt,
                                     const QStringList& options)
{
    if (options.isEmpty())
        return {};
    const std::optional<int> chosen = chooseOption(window, prompt, options);
    return chosen ? options.at(*chosen) : QString();
}

void cancelChoosers(QWidget* window)
{
    if (!window)
        return;
    window->setProperty(ChoosersCancelled, true);
    for (Chooser* chooser : Chooser::openChoosers()) {
        if (chooser->parentWidget() == window)
            chooser->cancel();
    }
}
