// View > "Watch the plant" in the real window, against the plant network: the cells follow the
// devices, Ping all still works meanwhile, a device that falls silent is told on the desktop,
// and History lists, filters and exports what the watch stored.
#include "AppFixture.h"
#include "PlantNetwork.h"
#include "app/MachineStatusBar.h"
#include "app/MainWindow.h"
#include "app/PlantWatchControl.h"
#include "history/DesktopNotices.h"
#include "history/HistoryWindow.h"
#include "jobs/JobRunner.h"
#include "network/EchoProbe.h"
#include "ui/MachineListModel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

namespace {

// Takes the place of the desktop's notices for as long as it lives and keeps what would have been
// shown. Each entry is a pair of title and text, so first().first() is the title of the earliest
// notice.
struct RecordingNotices final : DesktopNotices
{
    RecordingNotices() { setDesktopNotices(this); }
    // Unregisters itself, so that no later notice is sent to an object that is gone.
    ~RecordingNotices() override { setDesktopNotices(nullptr); }
    void show(const QString& title, const QString& text) override { shown.append({title, text}); }
    QList<QStringList> shown;
};

class PlantWatchWindowTest : public AppFixture
{
protected:
    QString cell(int column) const { return root()->machines()->cell(0, column); }
    // Looks at row 0 only, which suits tests with a single machine. The limit of 30 seconds is
    // generous because real probes need time to find a device silent.
    bool waitForCell(int column, const char* text) const
    {
        return QTest::qWaitFor([&] { return cell(column) == QLatin1String(text); }, 30000);
    }
    QString tooltipOf(int column) const
    {
        MachineTreeView* tree = root()->tree();
        const QPoint on = tree->visualRect(tree->model()->index(0, column)).center();
        // Sent straight to the viewport, as if the mouse rested on the middle of the cell;
        // QToolTip then holds the text that the view chose to show.
        QHelpEvent hover(QEvent::ToolTip, on, tree->viewport()->mapToGlobal(on));
        QApplication::sendEvent(tree->viewport(), &hover);
        return QToolTip::text();
    }
    QStringList jobTitles() const
    {
        QStringList titles;
        for (const JobRunner::Status& job : jobRunner().jobs())
            titles << job.title + ": " + job.text;
        return titles;
    }

    // The window's probes are real ones here, into the plant alone.
    void SetUp() override
    {
        AppFixture::SetUp();
        // An empty function puts the real probe back in use. It comes after the base SetUp(), and
        // before a test calls startApp().
        setProbeInUse({});
    }
    void TearDown() override
    {
        AppFixture::TearDown();
        // Put back only after the base TearDown(): from then on each probe answers no without
        // touching the network.
        setProbeInUse([](const QString&) { return false; });
    }

    RecordingNotices notices;
};

TEST_F(PlantWatchWindowTest, TheWatchPaintsTellsAndStoresWhileTheWindowGoesOn)
{
    SKIP_WITHOUT_PLANT_NETWORK();
    PlantNetwork plant;
    const QString cpu = QStringLiteral("172.17.5.1");
    // Only the CPU's address answers. HMI and IO stay silent, which gives the test one device that
    // is online and two that are offline.
    ASSERT_TRUE(plant.answer(cpu)) << qPrintable(plant.error());
    addMachine("3001", "Washer", "5", "Washing");
    writeSettingsFile(R"({"WatchPeriod": 1})");
    ASSERT_TRUE(startApp());
    auto* control = root()->findChild<PlantWatchControl*>();
    ASSERT_TRUE(control);
    EXPECT_EQ(control->watchAction()->shortcut(), QKeySequence(Qt::Key_F6));

    root()->tree()->setFocus();
    QTest::keyClick(root()->tree(), Qt::Key_F6);
    EXPECT_TRUE(control->watchAction()->isChecked());
    EXPECT_TRUE(jobTitles().join('\n').contains(QStringLiteral("Watch the plant")));
    ASSERT_TRUE(waitForCell(MachineListModel::CPU, "Online")) << qPrintable(jobTitles().join('\n'));
    ASSERT_TRUE(waitForCell(MachineListModel::HMI, "Offline"));
    // One answering device makes the machine's tag "Online", even with the other two offline.
    EXPECT_EQ(root()->machines()->tags(0), (QStringList{"Online", "Washing"}));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return root()->findChild<MachineStatusBar*>()->text().contains(QStringLiteral("1 online"));
    })) << qPrintable(root()->findChild<MachineStatusBar*>()->text());
    // The first look at each device is no news.
    EXPECT_TRUE(notices.shown.isEmpty());

    root()->pingAllAction->trigger();
    // The action's text is "Ping all" again once the sweep has ended. The watch keeps running all
    // the while, and the CPU's cell must not have lost its value.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return root()->pingAllAction->text() == QLatin1String("Ping all"); }, 30000));
    EXPECT_EQ(cell(MachineListModel::CPU), QStringLiteral("Online"));

    ASSERT_TRUE(plant.silence(cpu));
    ASSERT_TRUE(waitForCell(MachineListModel::CPU, "Offline"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.shown.isEmpty(); }, 30000));
    EXPECT_EQ(notices.shown.first().first(), QStringLiteral("Machine 3001: CPU is silent"));
    // The CPU was the only device that answered, so its silence turns the whole machine to
    // "Offline".
    EXPECT_EQ(root()->machines()->tags(0), (QStringList{"Offline", "Washing"}));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return root()->findChild<MachineStatusBar*>()->text().contains(QStringLiteral("0 online"));
    })) << qPrintable(root()->findChild<MachineStatusBar*>()->text());
    MachineTreeView* tree = root()->tree();
    const QPoint onCpu = tree->visualRect(tree->model()->index(0, MachineListModel::CPU)).center();
    QHelpEvent hover(QEvent::ToolTip, onCpu, tree->viewport()->mapToGlobal(onCpu));
    QApplication::sendEvent(tree->viewport(), &hover);
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("Last change: silent at ")))
        << qPrintable(QToolTip::text());
    EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("Last answered")))
        << qPrintable(QToolTip::text());

    control->historyAction()->trigger();
    HistoryWindow* history = control->historyWindow();
    ASSERT_TRUE(history);
    QSignalSpy loaded(history, &HistoryWindow::loaded);
    const QAbstractItemModel* changes = history->changeList()->model();
    const auto cellText = [changes](int row, int column) {
        return changes->index(row, column).data().toString();
    };
    // Three first looks, one for each device, plus the CPU falling silent make 4. First looks are
    // therefore stored, although no notice is shown for them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes->rowCount() == 4; }, 30000));
    // The newest change stands in row 0, here the CPU going down.
    EXPECT_EQ(cellText(0, 1), QStringLiteral("3001"));
    EXPECT_EQ(cellText(0, 2), QStringLiteral("CPU"));
    EXPECT_EQ(cellText(0, 4), QStringLiteral("down"));
    // The signal may already have come during the wait above, and QSignalSpy::wait() sees only
    // emissions from now on. Hence the look at what is already recorded first.
    ASSERT_TRUE(!loaded.isEmpty() || loaded.wait(30000));
    EXPECT_EQ(history->availabilityList()->topLevelItemCount(), 3);

    history->findChild<QLineEdit*>(QStringLiteral("historyFilter"))->setText("cpu");
    ASSERT_TRUE(loaded.wait(30000));
    // The CPU's two changes, up and then down. The lower-case filter text matches "CPU".
    EXPECT_EQ(changes->rowCount(), 2);
    EXPECT_EQ(history->findChild<QLabel*>(QStringLiteral("historyCount"))->text(),
              QStringLiteral("2 of 4 changes"));
    // One machine's history: the machines to choose are those the history holds.
    auto* machine = history->findChild<QComboBox*>(QStringLiteral("historyMachine"));
    // The machine itself is entry 1; entry 0 stands before it and is the one selected until now.
    ASSERT_EQ(machine->count(), 2);
    machine->setCurrentIndex(1);
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_EQ(machine->currentText(), QStringLiteral("3001"));
    // Still 2 and not the machine's 4 changes, so the text filter stays in force together with the
    // choice of machine.
    EXPECT_EQ(changes->rowCount(), 2);
    const QString exported = home.filePath(QStringLiteral("history.csv"));
    dialogs.files.push_back(exported);
    // Created before exportCsv() is called, so that the signal cannot be missed however early it
    // comes.
    QSignalSpy written(history, &HistoryWindow::exported);
    history->exportCsv();
    ASSERT_TRUE(written.wait(30000));
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 4); // heading, two changes, the empty rest after the last CR LF
    EXPECT_TRUE(lines[0].startsWith("\"Time\",\"DrawingNr\",\"Device\""));
    // The export holds the rows as filtered and in the order of the list, so the newest change
    // follows the heading.
    EXPECT_TRUE(lines[1].contains("\"3001\",\"CPU\",\"172.17.5.1\",\"down\""));

    control->watchAction()->setChecked(false);
    EXPECT_FALSE(jobTitles().join('\n').contains(QStringLiteral("Watch the plant")));
    history->close();
}

// Started again over what an earlier watch of this computer stored: nothing is news, nothing is
// stored twice, and the tooltips tell the stored changes.
TEST_F(PlantWatchWindowTest, AWatchStartedAgainStoresAndTellsNothingUnchanged)
{
    SKIP_WITHOUT_PLANT_NETWORK();
    PlantNetwork plant;
    ASSERT_TRUE(plant.answer(QStringLiteral("172.17.6.1"))) << qPrintable(plant.error());
    addMachine("3002", "Oven", "6", "Cold");
    writeSettingsFile(R"({"WatchPeriod": 1})");
    const QDateTime yesterday = QDateTime::currentDateTimeUtc().addDays(-1);
    const QString here = QSysInfo::machineHostName();
    // A second store on the same file. It writes the history before the app starts and later reads
    // what the watch has added.
    MachineStore earlier(paths().storeFile());
    // CPU and HMI are stored by this computer in the state the watch will find. The IO's record
    // comes from another one, so this computer stores its own first look at it: 3 records become
    // 4.
    earlier.RecordChanges({{"3002", "CPU", "172.17.6.1", true, yesterday, here},
                           {"3002", "HMI", "172.17.6.2", false, yesterday, here},
                           {"3002", "IO", "172.17.6.3", false, yesterday, "another-pc"}});
    ASSERT_TRUE(startApp());
    auto* control = root()->findChild<PlantWatchControl*>();
    control->watchAction()->setChecked(true);
    // Round 2 begins only after the first has gone over the devices, so anything wrongly stored or
    // told about an unchanged device would show by now.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return jobTitles().join('\n').contains(QStringLiteral("Round 2")); }, 30000));
    EXPECT_EQ(cell(MachineListModel::CPU), QStringLiteral("Online"));
    EXPECT_TRUE(notices.shown.isEmpty());
    // Only the IO is this computer's first look.
    EXPECT_EQ(earlier.SelectHistory().size(), 4);
    // The tooltip must still name yesterday's change: finding the CPU answering again is no change
    // and must not move the time. changeTimeText() builds the expected time, so the check does not
    // depend on its format.
    EXPECT_TRUE(tooltipOf(MachineListModel::CPU)
                    .contains(QStringLiteral("Last change: answering at %1, seen by %2")
                                  .arg(changeTimeText(yesterday), here)))
        << qPrintable(tooltipOf(MachineListModel::CPU));
    control->watchAction()->setChecked(false);
}

} // namespace
