/*
 * Fills a register in a temporary folder, starts the application over it and times how long the
 * machine list takes to repaint after each keystroke in the filter. BenchWindow does the setup,
 * and its error() has to be empty before its window is typed into. typeIntoFilter() then arms a
 * PaintWatch, sends a key and runs a nested event loop until the list's viewport gets a paint
 * event or ten seconds pass. percentile() reduces the collected times to one figure.
 */
#include "WindowTyping.h"

#include "app/MachineFilterField.h"
#include "register/MachineStore.h"
#include "ui/Dialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

class PrintingDialogs final : public ui::Dialogs
{
public:
    void message(QWidget*, ui::MessageKind, const QString& title, const QString& text) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    }
    bool question(QWidget*, const QString&, const QString&, ui::DefaultAnswer) override
    {
        return false;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return QString();
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return QString();
    }
    QString folderName(QWidget*, const QString&, const QString&) override { return QString(); }
};

// setDialogs() is given this object's address, so it has static storage and outlives a BenchWindow
// held in main().
PrintingDialogs g_dialogs;

// Notes when the watched widget is next painted after being armed.
class PaintWatch final : public QObject
{
public:
    explicit PaintWatch(QWidget* watched) : m_watched(watched)
    {
        watched->installEventFilter(this);
    }
    ~PaintWatch() override { m_watched->removeEventFilter(this); }

    void arm(QEventLoop* loop)
    {
        m_loop = loop;
        m_clock.start();
        m_paintedAfterMs = -1;
    }
    void disarm() { m_loop = nullptr; }
    double paintedAfterMs() const { return m_paintedAfterMs; }

protected:
    // Only the first paint after arm() counts: the time stays negative until then. The filter sees
    // the event before the widget does, so the time ends where painting begins. Returning false
    // lets the widget paint as usual.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_loop && m_paintedAfterMs < 0) {
            m_paintedAfterMs = static_cast<double>(m_clock.nsecsElapsed()) / 1e6;
            m_loop->quit();
        }
        return false;
    }

private:
    QWidget* m_watched;
    QEventLoop* m_loop = nullptr;
    QElapsedTimer m_clock;
    double m_paintedAfterMs = -1;
};

// Handles events for `wait`, as the idle window does between two keystrokes.
void runEvents(std::chrono::milliseconds wait)
{
    QEventLoop loop;
    QTimer::singleShot(wait, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

BenchWindow::BenchWindow(int machines)
{
    ui::setDialogs(&g_dialogs);
    // Starts empty and gets one variable, so the paths are resolved against the temporary folder
    // and not the user's own LOCALAPPDATA.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("LOCALAPPDATA"), m_home.filePath(QStringLiteral("local")));
    const AppPaths paths = AppPaths::resolve(QStringLiteral(DORVIK_BUNDLE_DIR), environment);
    QDir().mkpath(paths.DataPath);
    const MachineStore store(paths.storeFile());
    store.FirstStartSql();
    QList<StoredMachine> register_;
    const QString groups[] = {QStringLiteral("Cold"), QStringLiteral("Transfer"),
                              QStringLiteral("Chicks"), QStringLiteral("Washing")};
    // Ten machines in a row share the third field, which runs from 1 to 250 and then starts again.
    // For n = 27: number 10027, third field 1 + 2 = 3, group Washing (27 % 4 = 3) and last field
    // 7.
    for (int n = 0; n < machines; ++n)
        register_.append(StoredMachine{
            QString::number(10000 + n), QStringLiteral("Machine %1").arg(n),
            QString::number(1 + n / 10 % 250), QVariant::fromValue<qint64>(1),
            QStringLiteral("Not started"), QStringLiteral("Not started"),
            QStringLiteral("Not started"), groups[n % 4], QVariant::fromValue<qint64>(n % 10)});
    store.InsertMissingMachines(register_);

    m_app = std::make_unique<DorvikApplication>(paths);
    if (!m_app->start() || !m_app->root())
        m_error = QStringLiteral("the window did not start");
}

BenchWindow::~BenchWindow()
{
    // After a failed start there may be no window to close. The members go after this body, m_app
    // before m_home, so the folder outlasts the application.
    if (m_app && m_app->root())
        m_app->on_closing();
}

TypingFigures typeIntoFilter(MainWindow& window, const BackgroundWork& work, int keystrokes,
                             std::chrono::milliseconds gap)
{
    TypingFigures figures;
    PaintWatch watch(window.tree()->viewport());
    MachineFilterField* field = window.filterField();
    // The field has to start empty: even keystrokes type a 5 and odd ones delete it, so each
    // changes the text. The wait keeps the repaint caused by clearing out of the first figure.
    field->clear();
    runEvents(gap);
    if (work.start)
        work.start();
    for (int keystroke = 0; keystroke < keystrokes; ++keystroke) {
        runEvents(gap);
        // Typing after the work would measure the idle window.
        if (work.running && !work.running()) {
            figures.workRanThroughout = false;
            break;
        }
        QEventLoop untilPainted;
        QTimer::singleShot(std::chrono::seconds(10), &untilPainted, &QEventLoop::quit);
        // Armed before the key is sent, because the repaint may come while keyClick() is still
        // running.
        watch.arm(&untilPainted);
        if (keystroke % 2 == 0)
            QTest::keyClick(field, Qt::Key_5);
        else
            QTest::keyClick(field, Qt::Key_Backspace);
        // If the paint has already come, its quit() reached a loop that was not yet running and
        // had no effect; exec() would then wait for the timer.
        if (watch.paintedAfterMs() < 0)
            untilPainted.exec();
        // The loop ends with this pass, and a later paint must not reach it through the watch's
        // pointer. The measured time stays readable.
        watch.disarm();
        // Never painted: counted as the whole wait.
        figures.keyToPaintMs.push_back(watch.paintedAfterMs() < 0 ? 10000.0
                                                                  : watch.paintedAfterMs());
    }
    field->clear();
    return figures;
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // For 200 values and a share of 0.99 the rank is 198, so index 197 is returned. The clamp
    // keeps a share of 0 at the smallest value.
    const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}
