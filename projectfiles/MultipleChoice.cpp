#include "MultipleChoice.h"

#include "ui/WindowPlacement.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

namespace {

// Marks a window whose choosers are cancelled as soon as they open.
const char* const ChoosersCancelled = "dorvikChoosersCancelled";

// Return submits; Escape or closing it cancels. Answers once, then goes.
class Chooser final : public QWidget
{
public:
    Chooser(QWidget* window, std::function<void(std::optional<int>)> answered)
        // A dialog of the window: titled, movable, and kept above the window that asks.
        : QWidget(window, Qt::Dialog), m_answered(std::move(answered))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        openChoosers().append(this);
    }
    ~Chooser() override
    {
        openChoosers().removeAll(this);
        answer(std::nullopt);
    }

    void setGroup(const QButtonGroup* group) { m_group = group; }
    void submit() { answer(std::max(0, m_group ? m_group->checkedId() : 0)); }
    void cancel() { answer(std::nullopt); }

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
    void answer(std::optional<int> chosen)
    {
        if (!m_answered)
            return;
        const auto answered = std::exchange(m_answered, {});
        hide();
        deleteLater();
        answered(chosen);
    }

    const QButtonGroup* m_group = nullptr;
    std::function<void(std::optional<int>)> m_answered;
};

// Top-left corner at the window's centre, moved into the available area of the screen that
// holds that centre when the chooser and its frame would stick out of it. Choosers of jobs
// that run side by side cascade by `cascade` steps, so that each stays in sight.
QPoint chooserPosition(const QWidget& window, const QSize& size, int cascade, int step)
{
    const QPoint centre = QPoint(static_cast<int>(std::trunc(window.x() + window.width() / 2.0)),
                                 static_cast<int>(std::trunc(window.y() + window.height() / 2.0))) +
                          QPoint(cascade * step, cascade * step);
    const QScreen* screen = QGuiApplication::screenAt(centre);
    if (!screen)
        screen = window.screen();
    if (!screen)
        return centre;
    return ui::keptInside(QRect(centre, size), screen->availableGeometry()).topLeft();
}

// The widest an option's text may be for the chooser to fit its screen; long paths give way
// in the middle, keeping the file name and time that tell the options apart.
int widestOption(const QWidget* window)
{
    const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return QWIDGETSIZE_MAX;
    constexpr int RadioAndMargins = 96;
    return std::max(200, screen->availableGeometry().marginsRemoved(ui::FrameAllowance).width() -
                             RadioAndMargins);
}

// An option as wide as `widest` at most: the folders give way in the middle, the file name and
// what follows it (its time) stay whole while they fit.
QString shortened(const QString& option, const QFontMetrics& metrics, int widest)
{
    if (metrics.horizontalAdvance(option) <= widest)
        return option;
    const qsizetype nameStart =
        std::max(option.lastIndexOf(QLatin1Char('/')), option.lastIndexOf(QLatin1Char('\\'))) + 1;
    const QString tail = option.mid(nameStart);
    const int room = widest - metrics.horizontalAdvance(tail);
    constexpr int LeastFolderRoom = 60;
    if (nameStart <= 0 || room < LeastFolderRoom)
        return metrics.elidedText(option, Qt::ElideMiddle, widest);
    return metrics.elidedText(option.left(nameStart), Qt::ElideMiddle, room) + tail;
}

std::optional<int> chooseOption(QWidget* window, const QString& prompt, const QStringList& texts)
{
    std::optional<int> chosen;
    QEventLoop loop;
    bool answered = false;
    openChooser(window, QString(), prompt, texts, [&](std::optional<int> answer) {
        chosen = answer;
        answered = true;
        loop.quit();
    });
    if (!answered)
        loop.exec();
    return chosen;
}

} // namespace

QWidget* openChooser(QWidget* window, const QString& title, const QString& prompt,
                     const QStringList& options, std::function<void(std::optional<int>)> answered)
{
    if (options.isEmpty() || (window && window->property(ChoosersCancelled).toBool())) {
        answered(std::nullopt);
        return nullptr;
    }
    auto* chooser = new Chooser(window, std::move(answered));
    chooser->setObjectName(QStringLiteral("chooser"));
    chooser->setWindowTitle(title);
    auto* layout = new QVBoxLayout(chooser);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (!prompt.isEmpty())
        layout->addWidget(new QLabel(prompt, chooser), 0, Qt::AlignHCenter);
    auto* group = new QButtonGroup(chooser);
    const int widest = widestOption(window);
    for (qsizetype i = 0; i < options.size(); ++i) {
        auto* radio = new QRadioButton(chooser);
        // The style sheet's font, which the text is measured in.
        radio->ensurePolished();
        const QString shown = shortened(options[i], radio->fontMetrics(), widest);
        radio->setText(shown);
        if (shown != options[i])
            radio->setToolTip(options[i]);
        group->addButton(radio, static_cast<int>(i));
        layout->addWidget(radio, 0, Qt::AlignLeft);
    }
    group->button(0)->setChecked(true);
    chooser->setGroup(group);
    auto* submit = new QPushButton(QStringLiteral("Submit"), chooser);
    submit->setObjectName(QStringLiteral("submit"));
    layout->addWidget(submit, 0, Qt::AlignHCenter);
    QObject::connect(submit, &QPushButton::clicked, chooser, [chooser] { chooser->submit(); });

    if (window) {
        chooser->adjustSize();
        const auto others = std::count_if(
            Chooser::openChoosers().cbegin(), Chooser::openChoosers().cend(),
            [&](const Chooser* open) { return open != chooser && open->parent() == window; });
        // About a title bar's height: the title of the one below stays readable.
        const int step = chooser->fontMetrics().height() * 2;
        chooser->move(chooserPosition(*window, chooser->size(), static_cast<int>(others), step));
    }
    chooser->show();
    chooser->raise();
    chooser->activateWindow();
    return chooser;
}

ProjectFileEntry ask_multiple_choice_question(QWidget* window, const QString& prompt,
                                              const ProjectFileEntries& options)
{
    if (options.isEmpty())
        return {};
    QStringList texts;
    for (const ProjectFileEntry& option : options)
        texts.append(option.choiceText());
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
