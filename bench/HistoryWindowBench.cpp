// The History window over a week of a plant's changes: 1,000,000 of them in the register file,
// 1,000 machines of three devices, seen by three computers. Measured is the time the window's
// thread is busy (every event it handles, and the calls made on it) to open the window until
// it shows what it read, and for one keystroke in its filter until it shows the answer.
// Goal: p99 under 50 ms for each. Under Xvfb or offscreen.
#include "BenchRatios.h"
#include "history/HistoryWindow.h"
#include "jobs/JobRunner.h"
#include "register/RegisterSchema.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int Machines = 1000;
const char* const Devices[] = {"CPU", "HMI", "IO"};
const char* const Computers[] = {"ENG-PC1", "ENG-PC2", "WATCH-PC"};

// Counts the time the window's thread spends handling events, nested ones once.
class BusyClockApplication final : public QApplication
{
public:
    using QApplication::QApplication;

    qint64 busyNs() const { return m_busyNs; }

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (m_depth > 0 || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        ++m_depth;
        QElapsedTimer clock;
        clock.start();
        const bool handled = QApplication::notify(receiver, event);
        m_busyNs += clock.nsecsElapsed();
        --m_depth;
        return handled;
    }

private:
    qint64 m_busyNs = 0;
    int m_depth = 0;
};

BusyClockApplication* g_app = nullptr;

// One prepared insert in one transaction; the week's changes in time order.
void fillHistory(const QString& file, int changes)
{
    MachineStore(file).FirstStartSql();
    SQLite::Database database(file.toStdString(), SQLite::OPEN_READWRITE);
    SQLite::Transaction transaction(database);
    SQLite::Statement insert(database,
                             "INSERT INTO device_history (DrawingNr, Device, Address, State, Time, "
                             "Computer) VALUES (?, ?, ?, ?, ?, ?)");
    const QDateTime end = QDateTime::currentDateTimeUtc();
    const qint64 weekMs = 7LL * 24 * 3600 * 1000;
    for (int i = 0; i < changes; ++i) {
        const int device = i % (Machines * 3);
        const int machine = device / 3;
        insert.bind(1, std::to_string(10000000 + machine));
        insert.bind(2, Devices[device % 3]);
        insert.bind(3, "172.17." + std::to_string(1 + machine % 250) + "." +
                           std::to_string(1 + device % 3));
        insert.bind(4, (i / (Machines * 3)) % 2 == 0 ? "down" : "up");
        insert.bind(5,
                    store::historyTime(end.addMSecs(-weekMs + weekMs * i / changes)).toStdString());
        insert.bind(6, Computers[machine % 3]);
        insert.exec();
        insert.reset();
    }
    transaction.commit();
}

// The window's thread's time for `step` and for the events it handles until `window` has
// shown what it read and painted it.
double busyMsUntilLoaded(const std::function<HistoryWindow*()>& step)
{
    const qint64 before = g_app->busyNs();
    QElapsedTimer direct;
    direct.start();
    HistoryWindow* window = step();
    const qint64 stepNs = direct.nsecsElapsed() - (g_app->busyNs() - before);
    QSignalSpy loaded(window, &HistoryWindow::loaded);
    loaded.wait(120000);
    QCoreApplication::processEvents();
    return static_cast<double>(g_app->busyNs() - before + stepNs) / 1e6;
}

double p99(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

class History
{
public:
    explicit History(int changes) { fillHistory(m_file, changes); }
    MachineStore store() const { return MachineStore(m_file); }

private:
    QTemporaryDir m_dir;
    QString m_file = m_dir.filePath(QStringLiteral("Dorvik.db"));
};

void report(benchmark::State& state, const std::vector<double>& busyMs, const char* what)
{
    state.counters["p99_ms"] = p99(busyMs);
    state.counters["max_ms"] = *std::max_element(busyMs.begin(), busyMs.end());
    std::printf("%s over %lld changes: window thread busy p99 %.1f ms (goal under 50 ms)\n", what,
                static_cast<long long>(state.range(0)), p99(busyMs));
}

void BM_HistoryOpen(benchmark::State& state)
{
    const History history(static_cast<int>(state.range(0)));
    QWidget mainWindow;
    std::vector<double> busyMs;
    for (auto _ : state) {
        HistoryWindow* window = nullptr;
        const double ms = busyMsUntilLoaded([&] {
            window = new HistoryWindow(&mainWindow, history.store(), {});
            window->show();
            return window;
        });
        busyMs.push_back(ms);
        state.SetIterationTime(ms / 1e3);
        delete window;
        jobRunner().waitForThreads();
    }
    report(state, busyMs, "History open");
}

void BM_HistoryKeystroke(benchmark::State& state)
{
    const History history(static_cast<int>(state.range(0)));
    QWidget mainWindow;
    HistoryWindow window(&mainWindow, history.store(), {});
    window.show();
    QSignalSpy loaded(&window, &HistoryWindow::loaded);
    loaded.wait(120000);
    auto* filter = window.findChild<QLineEdit*>(QStringLiteral("historyFilter"));
    std::vector<double> busyMs;
    bool typing = true;
    for (auto _ : state) {
        const double ms = busyMsUntilLoaded([&] {
            QTest::keyClick(filter, typing ? Qt::Key_7 : Qt::Key_Backspace);
            return &window;
        });
        typing = !typing;
        busyMs.push_back(ms);
        state.SetIterationTime(ms / 1e3);
        jobRunner().waitForThreads();
    }
    report(state, busyMs, "A keystroke in the History filter");
}

} // namespace

int main(int argc, char** argv)
{
    BusyClockApplication application(argc, argv);
    g_app = &application;
    // The first window of a process loads its style and fonts; neither side should pay for it.
    {
        const History empty(0);
        QWidget mainWindow;
        busyMsUntilLoaded([&] {
            auto* window = new HistoryWindow(&mainWindow, empty.store(), {});
            window->show();
            return window;
        });
        jobRunner().waitForThreads();
    }
    // 10,000 changes already name every device, so the ratio is the history's length alone.
    for (const int changes : {10000, 1000000}) {
        benchmark::RegisterBenchmark("BM_HistoryOpen", BM_HistoryOpen)
            ->Arg(changes)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
        benchmark::RegisterBenchmark("BM_HistoryKeystroke", BM_HistoryKeystroke)
            ->Arg(changes)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
    }
    // Flat: the window's share must not grow with the history.
    runWithRatios(&argc, argv,
                  {{"BM_HistoryOpen/1000000/iterations:20/manual_time",
                    "BM_HistoryOpen/10000/iterations:20/manual_time", 2.0},
                   {"BM_HistoryKeystroke/1000000/iterations:20/manual_time",
                    "BM_HistoryKeystroke/10000/iterations:20/manual_time", 2.0}});
    return 0;
}
