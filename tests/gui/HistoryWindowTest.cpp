// The History window over a real register file: it lists, filters, pages and exports with
// every store call off its own thread, and an answer to an earlier filter never shows.
#include "history/HistoryWindow.h"
#include "JobsInTests.h"
#include "RecordingDialogs.h"
#include "ThreadWatchedStore.h"
#include "history/TimelineView.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

const QDateTime Now = QDateTime::currentDateTimeUtc();

class HistoryWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store.FirstStartSql();
        // Three machines, their devices taking turns, one change a minute over the last day
        // and a half; pc1 sees two of every three.
        const char* const devices[] = {"CPU", "HMI", "IO"};
        QList<DeviceChange> changes;
        for (int i = 0; i < ChangeCount; ++i)
            changes.append({QStringLiteral("300%1").arg(i % 3), devices[i / 3 % 3],
                            QStringLiteral("172.17.1.%1").arg(i % 3), i / 9 % 2 == 0,
                            Now.addSecs(-60 * (ChangeCount - i)),
                            i % 3 == 2 ? QStringLiteral("pc2") : QStringLiteral("pc1")});
        ASSERT_EQ(store.RecordChanges(changes).size(), ChangeCount);
        ui::setDialogs(&dialogs);
    }
    void TearDown() override
    {
        delete window;
        waitForJobs(jobRunner());
        ui::setDialogs(nullptr);
    }

    HistoryWindow* open()
    {
        window = new HistoryWindow(&mainWindow, store, WatchSettings{});
        QSignalSpy loaded(window, &HistoryWindow::loaded);
        window->show();
        EXPECT_TRUE(loaded.wait(30000));
        return window;
    }
    QAbstractItemModel* listed() const { return window->changeList()->model(); }
    QString cell(int row, int column) const
    {
        return listed()->index(row, column).data().toString();
    }
    QString countText() const
    {
        return window->findChild<QLabel*>(QStringLiteral("historyCount"))->text();
    }
    QLineEdit* filter() const
    {
        return window->findChild<QLineEdit*>(QStringLiteral("historyFilter"));
    }
    // Types text into the filter and waits until what it asked for is shown.
    void typeAndWait(const QString& text)
    {
        QSignalSpy loaded(window, &HistoryWindow::loaded);
        QTest::keyClicks(filter(), text);
        ASSERT_TRUE(loaded.wait(30000));
    }
    QStringList windowThreadCalls() const
    {
        QStringList names;
        for (const ThreadWatchedStore::Call& call : watched->calls()) {
            if (call.onWindowThread)
                names << call.name;
        }
        return names;
    }

    static constexpr int ChangeCount = 2000;
    QTemporaryDir dir;
    std::shared_ptr<ThreadWatchedStore> watched =
        std::make_shared<ThreadWatchedStore>(dir.filePath(QStringLiteral("Dorvik.db")));
    MachineStore store = MachineStore::withBackend(watched);
    RecordingDialogs dialogs;
    QWidget mainWindow;
    HistoryWindow* window = nullptr;
};

TEST_F(HistoryWindowTest, ListsFiltersPagesAndExportsWithEveryStoreCallInTheBackground)
{
    open();
    EXPECT_EQ(listed()->rowCount(), 200);
    EXPECT_EQ(cell(0, 1), QStringLiteral("3001"));
    EXPECT_EQ(countText(), QStringLiteral("2000 of 2000 changes"));
    EXPECT_EQ(window->availabilityList()->topLevelItemCount(), 9);
    auto* machine = window->findChild<QComboBox*>(QStringLiteral("historyMachine"));
    EXPECT_EQ(machine->count(), 4);

    // Words typed in one go are asked for once, when typing pauses.
    typeAndWait(QStringLiteral("PC2 3002"));
    QStringList asked;
    for (const ThreadWatchedStore::Call& call : watched->calls()) {
        if (call.name == QLatin1String("SelectHistoryPage") && !call.words.isEmpty())
            asked << call.words;
    }
    EXPECT_EQ(asked, QStringList{"PC2 3002"});
    EXPECT_EQ(countText(), QStringLiteral("666 of 2000 changes"));
    EXPECT_EQ(cell(0, 5), QStringLiteral("pc2"));
    // The availability follows the filter: only 3002's devices.
    EXPECT_EQ(window->availabilityList()->topLevelItemCount(), 3);

    // Scrolled to the end, the next page comes.
    window->changeList()->scrollToBottom();
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed()->rowCount() == 400; }, 30000));
    for (int row = 0; row < listed()->rowCount(); ++row)
        ASSERT_EQ(cell(row, 1), QStringLiteral("3002")) << row;

    // A reload, as each round of the watch makes, keeps the change chosen.
    window->changeList()->setCurrentIndex(listed()->index(3, 0));
    const QString chosen = cell(3, 0) + cell(3, 2);
    QSignalSpy loaded(window, &HistoryWindow::loaded);
    window->reload();
    ASSERT_TRUE(loaded.wait(30000));
    const QModelIndexList selected = window->changeList()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(cell(selected.first().row(), 0) + cell(selected.first().row(), 2), chosen);

    machine->setCurrentIndex(machine->findText(QStringLiteral("3000")));
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_EQ(listed()->rowCount(), 0);
    EXPECT_EQ(countText(), QStringLiteral("0 of 667 changes"));
    filter()->clear();
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_EQ(countText(), QStringLiteral("667 of 667 changes"));

    // The export holds every change the filter lets through, not only those listed.
    const QString exported = dir.filePath(QStringLiteral("history.csv"));
    dialogs.files.push_back(exported);
    QSignalSpy done(window, &HistoryWindow::exported);
    window->exportCsv();
    ASSERT_TRUE(done.wait(30000));
    EXPECT_TRUE(done.first().first().toBool());
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    EXPECT_EQ(lines.size(), 1 + 667 + 1);
    EXPECT_TRUE(lines[1].contains("\"3000\"")) << lines[1].constData();

    waitForJobs(jobRunner());
    const QStringList all = [&] {
        QStringList names;
        for (const ThreadWatchedStore::Call& call : watched->calls())
            names << call.name;
        return names;
    }();
    for (const char* read :
         {"SelectHistoryPage", "CountHistory", "SelectHistorySince", "SelectHistoryDrawingNrs"})
        EXPECT_TRUE(all.contains(QLatin1String(read))) << read;
    EXPECT_EQ(windowThreadCalls(), (QStringList{"FirstStartSql", "RecordChanges"}));
}

// The page of a filter the user has typed past comes back after the newer one: it is dropped.
TEST_F(HistoryWindowTest, AnAnswerToAnEarlierFilterNeverShows)
{
    open();
    watched->holdPagesOf(QStringLiteral("pc1"));
    QTest::keyClicks(filter(), QStringLiteral("pc1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched->pageHeld.load(); }, 30000));

    filter()->clear();
    typeAndWait(QStringLiteral("pc2"));
    watched->letGo();
    waitForJobs(jobRunner());

    EXPECT_EQ(countText(), QStringLiteral("666 of 2000 changes"));
    ASSERT_EQ(listed()->rowCount(), 200);
    for (int row = 0; row < listed()->rowCount(); ++row)
        ASSERT_EQ(cell(row, 5), QStringLiteral("pc2")) << row;
}

// The timelines come from the store's aggregates, read off the window's thread: a strip per
// machine for the plant, a strip per device for one machine; a strip saves and copies as a PNG.
TEST_F(HistoryWindowTest, TimelinesAreReadInTheBackgroundAndSaveAsPictures)
{
    window = new HistoryWindow(&mainWindow, store, WatchSettings{});
    TimelineView* view = window->timelineView();
    QSignalSpy in(view, &TimelineView::timelinesIn);
    window->show();
    ASSERT_TRUE(in.wait(30000));
    ASSERT_TRUE(view->timelines().machines);
    QStringList labels;
    for (const TimelineRow& row : view->timelines().rows)
        labels << row.label;
    EXPECT_EQ(labels, (QStringList{"3000", "3001", "3002"}));

    auto* machine = window->findChild<QComboBox*>(QStringLiteral("historyMachine"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return machine->count() == 4; }, 30000));
    machine->setCurrentIndex(machine->findText(QStringLiteral("3001")));
    ASSERT_TRUE(in.wait(30000));
    ASSERT_FALSE(view->timelines().machines);
    labels.clear();
    for (const TimelineRow& row : view->timelines().rows)
        labels << row.what;
    EXPECT_EQ(labels, (QStringList{"CPU (172.17.1.1)", "HMI (172.17.1.1)", "IO (172.17.1.1)"}));
    // The day's strip of the CPU, under the pointer: its state and times.
    view->resize(700, 200);
    const QRectF bar = view->timelineLayout().bar(0, 0, 0);
    const QString tip = view->toolTipAt(QPointF(bar.right() - 2, bar.center().y()).toPoint());
    EXPECT_TRUE(tip.startsWith(QStringLiteral("CPU (172.17.1.1): "))) << qPrintable(tip);
    EXPECT_TRUE(tip.contains(QStringLiteral("\nfrom "))) << qPrintable(tip);

    const QString png = dir.filePath(QStringLiteral("cpu.png"));
    dialogs.files.push_back(png);
    QSignalSpy saved(view, &TimelineView::stripSaved);
    view->saveStrip(0, 1);
    ASSERT_TRUE(saved.wait(30000));
    EXPECT_TRUE(saved.first().first().toBool());
    QImageReader reader(png);
    EXPECT_EQ(reader.format(), QByteArray("png"));
    EXPECT_EQ(reader.size(), view->stripImage(0, 1, view->devicePixelRatioF()).size());
    view->copyStrip(0, 0);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(),
              view->stripImage(0, 0, view->devicePixelRatioF()).size());

    waitForJobs(jobRunner());
    QStringList read;
    for (const ThreadWatchedStore::Call& call : watched->calls()) {
        if (call.name.endsWith(QLatin1String("Timelines")))
            read << call.name;
    }
    EXPECT_TRUE(read.contains(QStringLiteral("SelectMachineTimelines")));
    EXPECT_TRUE(read.contains(QStringLiteral("SelectDeviceTimelines")));
    EXPECT_EQ(windowThreadCalls(), (QStringList{"FirstStartSql", "RecordChanges"}));
}

} // namespace
