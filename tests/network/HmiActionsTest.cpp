/*
 * Tests the two panel actions, opening an HMI's web page and starting a viewer on it, with the
 * desktop and the message boxes replaced by recorders. A test adds machines, calls start() to load
 * them into the tree, selects rows and runs the action. It then compares the recorded URLs,
 * program starts and box texts with the expected ones. The web page action is checked right after
 * its call, whereas the viewer action runs through a JobRunner, so its results are read only after
 * waitForJobs.
 */
#include "network/HmiActions.h"
#include "JobsInTests.h"
#include "PlantNetwork.h"
#include "RecordingDesktop.h"
#include "RecordingDialogs.h"
#include "StoredMachines.h"
#include "network/PingAddress.h"
#include "platform/ProgramNames.h"
#include "ui/SelectedRows.h"

#include <QItemSelectionModel>
#include <QMutex>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

class HmiActionsTest : public ::testing::Test
{
protected:
    // Call this after the machines were added and before any row is selected: load() fills the
    // list that rowOf searches, and setModel gives the tree the selection model that selectOnly
    // works on.
    void start()
    {
        machines.load();
        tree.setModel(&machines.list);
        tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
        tree.setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    void selectOnly(const QStringList& drawingNrs)
    {
        // The Select flag adds to what is selected already, so the old selection has to go first.
        // Rows widens the index in column 0 to the whole row.
        tree.selectionModel()->clearSelection();
        for (const QString& drawingNr : drawingNrs)
            tree.selectionModel()->select(machines.list.index(machines.rowOf(drawingNr), 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QStringList messageTexts() const
    {
        // Title and text are joined into one string, such as "Info: No Ip adres", so that a single
        // list comparison checks the number, order and wording of the boxes.
        QStringList texts;
        for (const RecordingDialogs::Shown& shown : dialogs.messages)
            texts.append(shown.title + QStringLiteral(": ") + shown.text);
        return texts;
    }

    StoredMachines machines;
    QTreeView tree;
    RecordingDialogs dialogs;
    RecordingDesktop desktop;
    JobRunner runner;
    // Constructed from runner and therefore declared after it: members are built in order of
    // declaration and destroyed in reverse.
    TestAnswerer answerer{runner};
};

TEST_F(HmiActionsTest, WebPageOfTheOneSelectedRowOrTheBoxThatSaysWhyNot)
{
    machines.add("1", "12", StoredMachines::slave(3), "Cold");
    machines.add("2", "12", StoredMachines::slave(0), "Cold");
    machines.add("3", "", StoredMachines::slave(3), "Cold");
    machines.add("4", "12", QString(), "Cold");
    machines.add("5", "300", StoredMachines::slave(3), "Cold");
    start();

    // A case expects either a URL or a message, and nullptr stands for the one that must not
    // appear. The last part of the address is ten times the slave number plus 2 for the HMI: slave
    // 3 gives 32, slave 0 gives 2. Octet 300 is over 255 and gets the same box as an empty one.
    const struct
    {
        const char* drawingNr;
        const char* url;
        const char* message;
    } cases[] = {
        {"1", "https://172.17.12.32/StorageCardSD?UP=TRUE&FORCEBROWSE", nullptr},
        {"2", "https://172.17.12.2/StorageCardSD?UP=TRUE&FORCEBROWSE", nullptr},
        {"3", nullptr, "Info: No Ip adres"},
        {"4", nullptr, "Info: No slave number"},
        {"5", nullptr, "Info: No Ip adres"},
    };
    for (const auto& c : cases) {
        // The recorders gather across calls, so both are emptied or a case would also see the
        // results of the one before.
        desktop.urls.clear();
        dialogs.messages.clear();
        selectOnly({QString::fromLatin1(c.drawingNr)});
        OpenHmiWebserver(&tree, chosenMachine(&tree), machines.store);
        EXPECT_EQ(desktop.urls.size(), c.url ? 1 : 0) << c.drawingNr;
        // EXPECT_EQ lets the test go on after a failure, so first() needs its own guard against an
        // empty list.
        if (c.url && !desktop.urls.isEmpty()) {
            EXPECT_EQ(desktop.urls.first().toString(), QLatin1String(c.url));
        }
        EXPECT_EQ(messageTexts(),
                  c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList())
            << c.drawingNr;
    }
}

TEST_F(HmiActionsTest, WebPageWithNoOrSeveralSelectedRowsDoesNothing)
{
    machines.add("1", "12", StoredMachines::slave(3), "Cold");
    machines.add("2", "", StoredMachines::slave(3), "Cold");
    start();
    // Row 2 has no octet and would bring up a box if it were chosen alone; within a selection of
    // two it must stay silent. Nothing is cleared between the passes, so the checks below cover
    // both.
    for (const QStringList& selection : {QStringList(), QStringList{"1", "2"}}) {
        selectOnly(selection);
        OpenHmiWebserver(&tree, chosenMachine(&tree), machines.store);
    }
    EXPECT_TRUE(desktop.urls.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(HmiActionsTest, SmartClientStartsOneViewerPerAnsweringHmiAndTellsWhyOthersGetNone)
{
    SKIP_WITHOUT_PLANT_NETWORK();
    PlantNetwork plant;
    // Only the panel of row 3 answers. Row 1 has no octet and so no address, and row 2 with slave
    // 1 leads to the silent 172.17.12.12.
    ASSERT_TRUE(plant.answer(QStringLiteral("172.17.12.32"))) << qPrintable(plant.error());
    machines.add("1", "", StoredMachines::slave(3), "Cold");
    machines.add("2", "12", StoredMachines::slave(1), "Cold");
    machines.add("3", "12", StoredMachines::slave(3), "Cold");
    start();
    selectOnly({"1", "2", "3"});
    QStringList probed;
    QMutex probing;

    OpenSmartClient(
        &tree, selectedMachines(&tree), machines.store,
        [&](const QString& address) {
            {
                // Probes may overlap, so the list is locked, but only for the append: holding the
                // lock during PingAddress would make the probes wait for one another.
                QMutexLocker lock(&probing);
                probed.append(address);
            }
            return PingAddress(address);
        },
        runner);
    // The probe refers to local variables of this test, and the lists are read below without the
    // lock, so the jobs have to be finished first.
    waitForJobs(runner);

    // Each row that reaches no viewer says why.
    QStringList messages = messageTexts();
    messages.sort();
    EXPECT_EQ(messages, (QStringList{"Info: No Ip adres",
                                     "Info: The panel of 2 Machine at 172.17.12.12 does not "
                                     "answer; Sm@rt Client was not started."}));
    probed.sort();
    // Two addresses for three rows: the row without an octet is reported without being probed.
    EXPECT_EQ(probed, (QStringList{"172.17.12.12", "172.17.12.32"}));
    ASSERT_EQ(desktop.started.size(), 1);
    EXPECT_EQ(desktop.started.first().program, platform::smartClientProgram());
    EXPECT_EQ(desktop.started.first().arguments, QStringList{"172.17.12.32"});
}

TEST_F(HmiActionsTest, SmartClientWithoutSelectionOrSlaveNumberStartsNothing)
{
    machines.add("1", "12", QStringLiteral("x"), "Cold");
    start();
    // With a probe that always succeeds, a missing viewer start cannot be put down to a silent
    // panel.
    const auto answers = [](const QString&) {
        return true;
    };
    // Nothing has been selected since start(), so this call has no machines to work on and must
    // not show a box either.
    OpenSmartClient(&tree, selectedMachines(&tree), machines.store, answers, runner);
    waitForJobs(runner);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    selectOnly({"1"});
    OpenSmartClient(&tree, selectedMachines(&tree), machines.store, answers, runner);
    waitForJobs(runner);
    EXPECT_EQ(messageTexts(), QStringList{"Info: No slave number"});
    EXPECT_TRUE(desktop.started.isEmpty());
}

// Without a browser or a viewer the user learns which program is missing.
TEST_F(HmiActionsTest, AMissingBrowserOrViewerIsNamedInABox)
{
    machines.add("1", "12", StoredMachines::slave(3), "Cold");
    start();
    selectOnly({"1"});
    desktop.opens = false;
    desktop.startSucceeds = false;
    // This text has to turn up in the viewer's message, which passes on the reason the start
    // failed.
    desktop.failure = QStringLiteral("No such file or directory");

    OpenHmiWebserver(&tree, chosenMachine(&tree), machines.store);
    OpenSmartClient(
        &tree, selectedMachines(&tree), machines.store, [](const QString&) { return true; },
        runner);
    waitForJobs(runner);
    // The list is compared unsorted: the browser's box comes from the first call, the viewer's
    // from the job started after it.
    EXPECT_EQ(messageTexts(),
              (QStringList{QStringLiteral("Get HMI settings: No web browser could be started for "
                                          "https://172.17.12.32/StorageCardSD?UP=TRUE&FORCEBROWSE."
                                          "\nInstall a web browser (and xdg-utils on Linux), or "
                                          "open the address in one yourself."),
                           QStringLiteral("Sm@rt Client: The viewer ") +
                               QDir::toNativeSeparators(platform::smartClientProgram()) +
                               QStringLiteral(" could not be started: No such file or directory"
                                              "\nInstall a VNC viewer, or connect to "
                                              "172.17.12.32 with one yourself.")}));
}

} // namespace
