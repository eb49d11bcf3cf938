/*
 * Drives the selection toolbar with a real tree view and checks which of its six buttons end up
 * enabled. A selection change is queued, starts checks for the selected machines, and their
 * results come back as queued button changes; settle takes the event loop through these stages.
 * The HMI probe is replaced by one that records the addresses asked for and can be held back by a
 * semaphore. Tests add to or alter the fixture's state first, call start, then select and settle.
 */
#include "projectfiles/SelectionToolbar.h"
#include "PlantNetwork.h"
#include "ProjectTree.h"
#include "StoredMachines.h"
#include "network/PingAddress.h"
#include "projectfiles/ProjectFileResults.h"
#include "ui/SelectedRows.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QMutex>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// One modification time for the files here, so no expected button rests on which file is newer.
constexpr qint64 T = 1700000000;

class SelectionToolbarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tree = new QTreeView(&window);
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        tree->setSelectionBehavior(QAbstractItemView::SelectRows);
        tree->setGeometry(0, 0, 600, 400);
        // The order matches the fields of SelectionButtons filled in start, and the object names
        // are what enabled returns, so both must change together.
        for (const char* name : {"GetSettingbutton", "OpenSCbutton", "OpenDrawingbutton",
                                 "OpenTiabutton", "RetrieveTiaButton", "ArchiveTiaButton"}) {
            auto* button = new QToolButton(&window);
            button->setObjectName(QString::fromLatin1(name));
            button->setEnabled(false);
            buttons.append(button);
        }
        // 100: everything; 200: no subnet and no files; 300: silent HMI and a project;
        // 400: no slave number and an archive; 500: a drawing.
        machines.add("100", "5", StoredMachines::slave(0), "Cold");
        machines.add("200", "", StoredMachines::slave(0), "Cold");
        machines.add("300", "6", StoredMachines::slave(1), "Cold");
        machines.add("400", "7", QString(), "Cold");
        machines.add("500", "8", StoredMachines::slave(2), "Cold");
        files.file(QStringLiteral("a/100.pdf"), T);
        files.file(QStringLiteral("a/100.ap19"), T);
        files.file(QStringLiteral("b/100.zap19"), T);
        // The number needn't be the whole name: "300 copy" counts for 300, and "x400" below for
        // 400.
        files.file(QStringLiteral("300 copy.ap18"), T);
        files.file(QStringLiteral("c/x400.zap17"), T);
        files.file(QStringLiteral("500.pdf"), T);
    }
    void TearDown() override
    {
        // Comes before the reset so that a probe still waiting on the semaphore returns at once
        // and not after its ten seconds. The probe uses this fixture's members, so the toolbar
        // goes while they still exist.
        release.release(100);
        toolbar.reset();
    }

    void start()
    {
        machines.load();
        // Setting a model gives the view a new selection model, so this must come before
        // followSelection connects to it.
        tree->setModel(&machines.list);
        toolbar = std::make_unique<SelectionToolbar>(
            &window, [this] { return selectedMachines(tree); },
            SelectionButtons{buttons[0], buttons[1], buttons[2], buttons[3], buttons[4],
                             buttons[5]},
            machines.store, [this] { return files.root(); });
        followSelection(tree, toolbar.get(), [this] { toolbar->on_treeSelect(); });
        toolbar->setProbe([this](const QString& address) {
            {
                // Held for the recording alone and let go before the wait below, since takeProbed
                // needs the same mutex on the UI thread while a probe is waiting.
                QMutexLocker lock(&mutex);
                probed.append(address);
                probeThread = QThread::currentThread();
            }
            // With slowProbes set, each probe uses up one permit; without one for ten seconds it
            // counts as not answered.
            if (slowProbes && !release.tryAcquire(1, 10000))
                return false;
            // Machine 100 is the one that answers; 300 and 500 are probed but stay silent.
            return address == QLatin1String("172.17.5.2");
        });
    }
    void select(const QStringList& drawingNrs)
    {
        // The clear and each added row are separate changes to the selection model, which
        // followSelection folds into one call. The last number given also becomes the current row.
        tree->selectionModel()->clearSelection();
        for (const QString& drawingNr : drawingNrs) {
            const QModelIndex index = machines.list.index(machines.rowOf(drawingNr), 0);
            tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select |
                                                               QItemSelectionModel::Rows);
        }
    }
    // The queued selection handler, the checks, then their queued button changes.
    void settle()
    {
        QApplication::processEvents();
        // A failed assertion leaves settle alone, and the calling test goes on with its own
        // checks.
        ASSERT_TRUE(toolbar->waitForChecks(20000));
        QApplication::processEvents();
    }
    // Names come in the order of buttons, so expected lists have to be written in that order.
    QStringList enabled() const
    {
        QStringList names;
        for (const QToolButton* button : buttons) {
            if (button->isEnabled())
                names.append(button->objectName());
        }
        return names;
    }
    QStringList takeProbed()
    {
        QMutexLocker lock(&mutex);
        // Empties the list as it is read, so the next case sees its own probes and none of the
        // earlier ones.
        return std::exchange(probed, {});
    }

    QWidget window;
    QTreeView* tree = nullptr;
    QList<QToolButton*> buttons;
    StoredMachines machines;
    ProjectTree files;
    std::unique_ptr<SelectionToolbar> toolbar;
    // Guards probed and probeThread, which are written on the thread that runs the probe.
    QMutex mutex;
    QStringList probed;
    QThread* probeThread = nullptr;
    // Read by the probe without the mutex, so it is set before start and left alone afterwards.
    bool slowProbes = false;
    QSemaphore release;
};

TEST_F(SelectionToolbarTest, ButtonsFollowTheSelection)
{
    start();
    // In the pairs, 200 has no files or subnet, so the rest shows what survives a selection of
    // several rows. 300 keeps Archive but loses Open, 400 keeps Retrieve, 500 loses its drawing,
    // and no address is probed.
    const struct
    {
        QStringList selection;
        QStringList enabled;
        QStringList probed;
    } cases[] = {
        {{"100"},
         {"GetSettingbutton", "OpenSCbutton", "OpenDrawingbutton", "OpenTiabutton",
          "RetrieveTiaButton", "ArchiveTiaButton"},
         {"172.17.5.2"}},
        {{"200"}, {}, {}},
        {{"300"}, {"OpenTiabutton", "ArchiveTiaButton"}, {"172.17.6.12"}},
        {{"400"}, {"RetrieveTiaButton"}, {}},
        {{"500"}, {"OpenDrawingbutton"}, {"172.17.8.22"}},
        // Sm@rt Client acts on one chosen machine only.
        {{}, {}, {}},
        {{"200", "300"}, {"ArchiveTiaButton"}, {}},
        {{"200", "400"}, {"RetrieveTiaButton"}, {}},
        {{"200", "500"}, {}, {}},
    };
    for (const auto& c : cases) {
        // Begins with each button on, so an expected "off" proves that the toolbar turned it off.
        for (QToolButton* button : buttons)
            button->setEnabled(true);
        select(c.selection);
        settle();
        EXPECT_EQ(enabled(), c.enabled) << qPrintable(c.selection.join(' '));
        EXPECT_EQ(takeProbed(), c.probed) << qPrintable(c.selection.join(' '));
    }
}

// A clear and a select in one turn of the event loop are one change to follow, so one
// selection is never checked twice.
TEST_F(SelectionToolbarTest, ChangesInOneTurnOfTheEventLoopAreFollowedOnce)
{
    machines.load();
    tree->setModel(&machines.list);
    int calls = 0;
    QObject follower;
    // Counts the calls directly without a toolbar, which is why start isn't used here.
    followSelection(tree, &follower, [&calls] { ++calls; });

    select({"100"});
    select({"200", "300"});
    EXPECT_EQ(calls, 0);
    QApplication::processEvents();
    EXPECT_EQ(calls, 1);

    // Removing a row and selecting another, again in one turn, adds a single call.
    machines.list.removeRowAt(0);
    select({"400"});
    QApplication::processEvents();
    EXPECT_EQ(calls, 2);
}

TEST_F(SelectionToolbarTest, OneRowLeftByCtrlClicksIsCheckedAsTheSelectedRowNotTheFocusRow)
{
    start();
    window.show();
    const auto click = [&](const char* drawingNr, Qt::KeyboardModifiers modifiers) {
        const QModelIndex index = machines.list.index(machines.rowOf(drawingNr), 0);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers,
                          tree->visualRect(index).center());
    };
    // The first click selects 200, the second adds 500 and the third takes 500 out again. That
    // leaves 200 selected while the focus stays on 500.
    click("200", Qt::NoModifier);
    click("500", Qt::ControlModifier);
    click("500", Qt::ControlModifier);
    settle();

    ASSERT_EQ(tree->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(tree->selectionModel()->selectedRows().first().row(), machines.rowOf("200"));
    EXPECT_EQ(tree->currentIndex().row(), machines.rowOf("500"));
    // As for 200 alone: no subnet and no files.
    EXPECT_EQ(enabled(), QStringList());
    EXPECT_EQ(takeProbed(), QStringList());
    // Had the focus row been checked, the drawing found for 500 would be stored here.
    EXPECT_NE(projectFileResults().GlobalDrawingPath(), files.shown(QStringLiteral("500.pdf")));
}

TEST_F(SelectionToolbarTest, AReloadOrRemovalThatDropsTheSelectedRowLeavesTheNoSelectionState)
{
    start();
    const std::function<void()> changes[] = {
        [this] { machines.load(); },
        [this] { machines.list.removeRowAt(machines.rowOf("100")); },
    };
    for (const auto& change : changes) {
        // Puts 100 back in the list before it is selected, whatever the change before did to the
        // rows.
        machines.load();
        select({"100"});
        settle();
        // Shows that the selection had enabled something, without which the empty list at the end
        // would prove nothing.
        ASSERT_TRUE(buttons[2]->isEnabled());
        change();
        settle();
        EXPECT_EQ(enabled(), QStringList());
    }
}

TEST_F(SelectionToolbarTest, ChecksRunOffTheUiThreadAndLateResultsOfAnEarlierSelectionAreDropped)
{
    slowProbes = true;
    start();
    select({"100"});
    QApplication::processEvents();
    // The HMI check of 100 now waits in its probe; the window keeps handling events, and
    // 100's searches set their buttons.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !takeProbed().isEmpty(); }, 20000));
    // Can be read without the mutex: the probe sets it under the same lock as the address that
    // takeProbed has just returned.
    EXPECT_NE(probeThread, QThread::currentThread());
    // The two HMI buttons are missing because their probe hasn't answered yet.
    const QStringList filesOf100{"OpenDrawingbutton", "OpenTiabutton", "RetrieveTiaButton",
                                 "ArchiveTiaButton"};
    ASSERT_TRUE(QTest::qWaitFor([&] { return enabled() == filesOf100; }, 20000));

    select({"400"});
    // 400's search sets its button while 100's probe still waits, so 100's answer is the last
    // to arrive.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return enabled() == QStringList{"RetrieveTiaButton"}; }, 20000));
    // One permit is enough, as 400 has no slave number and so starts no probe of its own.
    release.release(1);
    settle();

    // 100's HMI answered, but after 400 was selected: nothing of it reaches the buttons.
    EXPECT_EQ(enabled(), QStringList{"RetrieveTiaButton"});
}

TEST_F(SelectionToolbarTest, AnsweringHmiOnThePlantNetworkEnablesBothHmiButtons)
{
    SKIP_WITHOUT_PLANT_NETWORK();
    PlantNetwork plant;
    // Gives an answer at the address of 500 (subnet 8, slave(2)) and not at that of 300, so the
    // second half shows the HMI buttons going off again.
    ASSERT_TRUE(plant.answer(QStringLiteral("172.17.8.22"))) << qPrintable(plant.error());
    start();
    // Replaces the recording probe that start installed, before the first selection can use it.
    toolbar->setProbe(&PingAddress);
    select({"500"});
    settle();
    EXPECT_EQ(enabled(), (QStringList{"GetSettingbutton", "OpenSCbutton", "OpenDrawingbutton"}));
    select({"300"});
    settle();
    EXPECT_EQ(enabled(), (QStringList{"OpenTiabutton", "ArchiveTiaButton"}));
}

} // namespace
