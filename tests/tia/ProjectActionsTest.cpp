// The window's TIA Portal actions on a list of stored machines, a project folder and the
// simulated TIA Portal: what reaches TIA Portal, in which order, and what the user sees.
#include "SimFixture.h"

#include "../network/StoredMachines.h"
#include "JobsInTests.h"
#include "RecordingDialogs.h"
#include "TestSystem.h"
#include "projectfiles/PathJoin.h"
#include "tia/ProjectActions.h"
#include "ui/SelectedRows.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QMutex>
#include <QTreeView>

namespace {

// The journal holds paths with backslashes whatever system the test runs on, so expected paths are
// turned into that form before they are compared.
QString lib(QString path)
{
    return path.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// A test adds machines and plant files, selects rows, starts an action and calls finishWorkers().
// Only then does it compare the probes and choosers in events, the journal's calls and the
// messages shown, because the jobs work on other threads until that point.
class ProjectActionsTest : public SimFixture
{
protected:
    ProjectActionsTest()
    {
        // The window is the tree's parent and deletes it, so the plain pointer needs no delete of
        // its own.
        tree = new QTreeView(&window);
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        tree->setSelectionBehavior(QAbstractItemView::SelectRows);
        toolbox = std::make_shared<KestoToolBoxTia>(
            scripting(), path(QStringLiteral("TiaOpenness")), &window, &window, [](auto) {});
        // Stands in for the user at the chooser: it records the options, runs whatever the test
        // wants to happen meanwhile, and only then cancels or picks.
        answerer.onChoice = [this](const Choice& choice) -> std::optional<int> {
            QStringList paths;
            // An option is a path followed by a remark in brackets. Cutting at the last " (" keeps
            // a path whole that has such a bracket itself.
            for (const QString& option : choice.options)
                paths.append(option.left(option.lastIndexOf(QStringLiteral(" ("))));
            // Recorded before whileChoosing runs and before a cancel, so a cancelled chooser
            // counts in events as well.
            record(QStringLiteral("choose ") + paths.join(u'|'));
            if (whileChoosing)
                whileChoosing();
            if (cancelChooser)
                return std::nullopt;
            // The last option is the oldest file, since the newest is listed first. Picking it
            // shows that the user's choice is followed; an action that just took the newest file
            // would fail the tests.
            return static_cast<int>(choice.options.size() - 1);
        };
    }
    // Running jobs can still call back into this fixture, for instance record() for a probe. They
    // have to end before the members go, and events and its mutex are destroyed before the runner
    // is.
    ~ProjectActionsTest() override { waitForJobs(runner); }

    // Probes come from the jobs' threads.
    void record(const QString& event)
    {
        QMutexLocker lock(&recording);
        events.append(event);
    }

    void addMachine(const QString& drawingNr, const QString& octet, const store::Value& slave,
                    const QString& name = QStringLiteral("Washer"))
    {
        machines.add(drawingNr, octet, slave, QStringLiteral("Washing"), name);
    }

    // A project or archive of the plant folder, modified `age` seconds before the newest; its
    // path as the folder walk shows it.
    QString plantFile(const QString& relative, const QString& name, int age = 0)
    {
        const QJsonObject content = projectJson(
            name, {plcDevice(QStringLiteral("PLC_") + name, QStringLiteral("172.17.5.11"))});
        // The file name alone decides the kind: a path with ".zap" in it becomes an archive, any
        // other a project.
        const QString file = relative.contains(QStringLiteral(".zap"))
                                 ? writeArchive(QStringLiteral("plant/") + relative, content)
                                 : writeProject(QStringLiteral("plant/") + relative, content);
        // Qt sets a file's time only while the file is open. ReadWrite keeps the content just
        // written, where WriteOnly alone would empty the file.
        QFile handle(file);
        handle.open(QIODevice::ReadWrite);
        // Times count back from a fixed moment, so the order of the files does not depend on how
        // fast they were written: age 60 is one minute older than age 0.
        handle.setFileTime(QDateTime::fromSecsSinceEpoch(1700000000 - age),
                           QFileDevice::FileModificationTime);
        return walked(relative);
    }

    // A file of the plant folder as the folder walk shows it: folders joined with the system's
    // separator, the file's name with "/".
    QString walked(const QString& relative) const
    {
        // For "old/1002_old/1002_old.ap19" the last part is split off as the file's name, then old
        // and 1002_old are joined to the plant folder one by one.
        QStringList parts = relative.split(QLatin1Char('/'));
        const QString fileName = parts.takeLast();
        QString folder = path(QStringLiteral("plant"));
        for (const QString& part : parts)
            folder = joinFolder(folder, part);
        return joinFile(folder, fileName);
    }

    // The list shows the stored machines from the first look at it on.
    void load()
    {
        // Later calls do nothing, so machines have to be added before the first select() or
        // actions(). After that the list changes only when a test loads the machines again itself.
        if (tree->model())
            return;
        machines.load();
        tree->setModel(&machines.list);
    }

    // Selection and project folder are passed as functions and not as values, so a test may make
    // the actions first and select rows afterwards. Each call gives new actions on the same
    // toolbox and runner.
    ProjectActions actions()
    {
        load();
        return ProjectActions(
            &window, [this] { return selectedMachines(tree); }, machines.store,
            [this] { return path(QStringLiteral("plant")); }, toolbox,
            [this](const QString& address) {
                // One address alone answers, that of octet 5 with slave 1. A machine at any other
                // address counts as unreachable.
                record(QStringLiteral("probe ") + address);
                return address == QStringLiteral("172.17.5.11");
            },
            runner);
    }

    void select(const QStringList& drawingNrs, const QString& focus = QString())
    {
        // A view has no selection model of use until its model is set, so the list is loaded
        // first.
        load();
        // Clears the current row too, so nothing of an earlier selection carries over into the
        // next step of a test.
        tree->selectionModel()->clear();
        for (const QString& nr : drawingNrs)
            tree->selectionModel()->select(machines.list.index(machines.rowOf(nr), 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the current row without touching the selection made above.
        if (!focus.isEmpty())
            tree->selectionModel()->setCurrentIndex(machines.list.index(machines.rowOf(focus), 0),
                                                    QItemSelectionModel::NoUpdate);
    }

    void finishWorkers()
    {
        // Waiting for the jobs is not enough: what they posted to this thread is delivered only
        // when its events are processed, so the two calls belong in this order.
        waitForJobs(runner);
        QApplication::processEvents();
    }

    QStringList shown() const
    {
        QStringList texts;
        for (const auto& message : dialogs.messages)
            texts.append(message.title + QStringLiteral(": ") + message.text);
        return texts;
    }

    // Gives the arguments in the order of the calls. Tests read the first with value(0), which is
    // an empty object when the call never came, so a missing call fails the comparison and does
    // not crash. The journal is never emptied between steps of one test, so counts add up.
    QList<QJsonObject> lines(const QString& call) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject& line : journal())
            if (line.value(QStringLiteral("call")).toString() == call)
                found.append(line.value(QStringLiteral("args")).toObject());
        return found;
    }

    RecordingDialogs dialogs;
    QWidget window;
    QTreeView* tree;
    StoredMachines machines;
    std::shared_ptr<KestoToolBoxTia> toolbox;
    JobRunner runner;
    TestAnswerer answerer{runner};
    QMutex recording;
    QStringList events;
    // What the user does while the chooser waits; then whether it was cancelled.
    std::function<void()> whileChoosing;
    bool cancelChooser = false;
};

} // namespace

// With one matching project no chooser comes up, so the probe is the only event. The address
// probed is also the one to go online at.
TEST_F(ProjectActionsTest, TiaPortalOpensTheProjectOnlineWhenThePlcAnswers)
{
    addMachine(QStringLiteral("1001"), QStringLiteral("5"), StoredMachines::slave(1));
    const QString project = plantFile(QStringLiteral("1001/1001.ap19"), QStringLiteral("1001"));
    select({QStringLiteral("1001")}, QStringLiteral("1001"));
    actions().OpenTIALocal();
    finishWorkers();

    EXPECT_EQ(events, QStringList{QStringLiteral("probe 172.17.5.11")});
    EXPECT_EQ(lines(QStringLiteral("open_project")).value(0),
              (QJsonObject{{QStringLiteral("project_file_path"), lib(project)}}));
    EXPECT_EQ(lines(QStringLiteral("go_online")).value(0),
              (QJsonObject{{QStringLiteral("mode"), QStringLiteral("PN/IE")},
                           {QStringLiteral("pci_interface"),
                            QStringLiteral("Realtek USB GbE Family Controller #4")},
                           {QStringLiteral("ip_address"), QStringLiteral("172.17.5.11")}}));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << shown().join(u'\n').toStdString();
    // Success is told through the runner's finished job, not in a message box, which is why no
    // message may have been shown.
    EXPECT_EQ(answerer.done,
              QStringList{QStringLiteral("Opened ") + QDir::toNativeSeparators(project) +
                          QStringLiteral(" in TIA Portal, online at 172.17.5.11")});
}

// Three machines run one after the other on the same actions. The journal keeps growing, so the
// later counts include the earlier steps.
TEST_F(ProjectActionsTest, TiaPortalAsksBeforeItProbesAndOpensOfflineWithoutAnAnswer)
{
    // 1002 has an address that does not answer, 1003 has no octet, and 1004 has an octet but no
    // slave number.
    addMachine(QStringLiteral("1002"), QStringLiteral("6"), StoredMachines::slave(2));
    addMachine(QStringLiteral("1003"), QString(), StoredMachines::slave(1));
    addMachine(QStringLiteral("1004"), QStringLiteral("5"), QString());
    const QString newer = plantFile(QStringLiteral("1002/1002.ap19"), QStringLiteral("1002"));
    const QString older =
        plantFile(QStringLiteral("old/1002_old/1002_old.ap19"), QStringLiteral("1002_old"), 60);
    plantFile(QStringLiteral("1003/1003.ap19"), QStringLiteral("1003"));
    plantFile(QStringLiteral("1004/1004.ap19"), QStringLiteral("1004"));
    const ProjectActions act = actions();

    select({QStringLiteral("1002")}, QStringLiteral("1002"));
    act.OpenTIALocal();
    finishWorkers();
    // The choice is recorded before the probe, so nobody waits for a network answer before being
    // asked. The chooser lists the newer project first.
    EXPECT_EQ(events, (QStringList{QStringLiteral("choose ") + newer + u'|' + older,
                                   QStringLiteral("probe 172.17.6.21")}));
    EXPECT_EQ(
        lines(QStringLiteral("open_project")).value(0).value(QStringLiteral("project_file_path")),
        lib(older));

    events.clear();
    select({QStringLiteral("1003")}, QStringLiteral("1003"));
    act.OpenTIALocal();
    finishWorkers();
    // A missing octet still makes an address text, "172.17..11". It is probed like any other, gets
    // no answer, and the project opens offline.
    EXPECT_EQ(events, QStringList{QStringLiteral("probe 172.17..11")});
    // Covers 1002 and 1003 together: neither went online, yet each had its network editor opened.
    EXPECT_TRUE(lines(QStringLiteral("go_online")).isEmpty());
    EXPECT_EQ(lines(QStringLiteral("open_network_editor")).size(), 2);

    // Without a slave number there is no address: nothing opens.
    events.clear();
    select({QStringLiteral("1004")}, QStringLiteral("1004"));
    act.OpenTIALocal();
    finishWorkers();
    EXPECT_TRUE(events.isEmpty());
    // Still the two portals of 1002 and 1003, so 1004 did not even start one.
    EXPECT_EQ(lines(QStringLiteral("open_portal")).size(), 2);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << shown().join(u'\n').toStdString();
}

// TIA Portal takes its time to open a project (here: a pipe that the test fills when it
// likes). Cancelled meanwhile, the job drops the project when the portal returns it and
// closes the portal; not cancelled, the project stays open in TIA Portal.
TEST_F(ProjectActionsTest, TiaPortalCancelledWhileTheProjectOpensClosesThePortalWhenItReturns)
{
    addMachine(QStringLiteral("1001"), QStringLiteral("5"), StoredMachines::slave(1));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("plant/1001"))));
    const QString project = path(QStringLiteral("plant/1001/1001.ap19"));
    // The pipe takes the place of the project file. Where the file system cannot hold one, the
    // test has no means to stop the portal in the middle of opening.
    if (!testsystem::makePipe(project))
        GTEST_SKIP() << "this file system holds no named pipes";
    QJsonObject json = projectJson(QStringLiteral("1001"));
    // The content goes through the pipe and not through writeProject, so the test puts in the
    // format entry itself.
    json.insert(QStringLiteral("format"), QStringLiteral("dorvik-tia-sim-project"));
    const QByteArray content = QJsonDocument(json).toJson();
    const ProjectActions act = actions();
    select({QStringLiteral("1001")});
    // Cancelled comes first because portals and journal carry over: that round has to end with no
    // portal and no editor, the next with one of each. The other way round, the open portal of the
    // first round would spoil the count of the second.
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "not cancelled");
        act.OpenTIALocal();
        ASSERT_EQ(runner.jobs().size(), 1);
        // Opens once the portal reads the project: the job is inside TIA Portal's call.
        QFile pipe(project);
        // Unbuffered, so write() hands the bytes to the pipe at once and its result tells what
        // really went in.
        ASSERT_TRUE(pipe.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        // The cancel falls between the start of the portal's reading and the first byte, so the
        // job cannot have the project yet.
        if (cancel)
            runner.cancel(runner.jobs()[0].id);
        EXPECT_EQ(pipe.write(content), content.size());
        // Closing the pipe gives the reader its end of file; without it a reader that reads to the
        // end would wait on.
        pipe.close();
        finishWorkers();
        EXPECT_EQ(control().runningPortals().size(), cancel ? 0 : 1);
        EXPECT_EQ(lines(QStringLiteral("open_network_editor")).size(), cancel ? 0 : 1);
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << shown().join(u'\n').toStdString();
}

// The archive is found by the 1001 in its file name, although the project inside is called
// Standard. Saving it under the drawing number gives it the machine's name.
TEST_F(ProjectActionsTest, RetrieveOfOneMachineShowsTheProjectSavedInItsPlcFolder)
{
    addMachine(QStringLiteral("1001"), QStringLiteral("5"), StoredMachines::slave(1),
               QStringLiteral("Egg transfer"));
    const QString archive =
        plantFile(QStringLiteral("Archives/1001_2024.zap19"), QStringLiteral("Standard"));
    select({QStringLiteral("1001")});
    actions().OpenTIADataSiemens();
    finishWorkers();

    // The machine's folder is drawing number, space and name, with PLC below it. Saving adds a
    // folder named after the project, so the file ends up as PLC/1001/1001.ap19.
    const QString plcFolder = path(QStringLiteral("plant/1001 Egg transfer/PLC"));
    EXPECT_EQ(lines(QStringLiteral("open_portal")).value(0).value(QStringLiteral("portal_mode")),
              QStringLiteral("WithGraphicalUserInterface"));
    EXPECT_EQ(lines(QStringLiteral("retrieve_archive"))
                  .value(0)
                  .value(QStringLiteral("archive_file_path")),
              lib(archive));
    EXPECT_EQ(lines(QStringLiteral("save_as")).value(0),
              (QJsonObject{{QStringLiteral("target_directory_path"), lib(plcFolder)},
                           {QStringLiteral("project_name"), QStringLiteral("1001")}}));
    EXPECT_TRUE(QFileInfo::exists(plcFolder + QStringLiteral("/1001/1001.ap19")));
    // With a single machine the portal has a user interface and stays open for the user to go on
    // with, unlike the retrieval of several.
    ASSERT_EQ(control().runningPortals().size(), 1);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << shown().join(u'\n').toStdString();
    EXPECT_EQ(answerer.done, QStringList{QStringLiteral("Retrieved 1001 to ") +
                                         QDir::toNativeSeparators(plcFolder)});
}

// A retrieval whose chooser is cancelled leaves the project folder as it was.
TEST_F(ProjectActionsTest, RetrieveMakesTheMachineFolderOnlyOnceAnArchiveIsChosen)
{
    addMachine(QStringLiteral("1001"), QStringLiteral("5"), StoredMachines::slave(1),
               QStringLiteral("Egg transfer"));
    // Two archives match, since a single one would be taken without asking and there would be no
    // chooser to cancel.
    plantFile(QStringLiteral("Archives/1001_2023.zap19"), QStringLiteral("Standard"));
    plantFile(QStringLiteral("Archives/1001_2024.zap19"), QStringLiteral("Standard"));
    cancelChooser = true;
    select({QStringLiteral("1001")});
    actions().OpenTIADataSiemens();
    finishWorkers();

    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("plant/1001 Egg transfer"))));
    EXPECT_TRUE(lines(QStringLiteral("retrieve_archive")).isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << shown().join(u'\n').toStdString();
}

// Retrieve pressed again while the first retrieval of the machine still waits for its chooser
// starts nothing; once it has ended, it may run again.
TEST_F(ProjectActionsTest, AnActionRunningForAMachineIsNotStartedTwice)
{
    addMachine(QStringLiteral("1001"), QStringLiteral("5"), StoredMachines::slave(1));
    plantFile(QStringLiteral("Archives/1001 new.zap19"), QStringLiteral("Standard"));
    plantFile(QStringLiteral("Archives/1001 old.zap19"), QStringLiteral("Standard"), 60);
    const ProjectActions act = actions();
    select({QStringLiteral("1001")});
    // Presses Retrieve from inside the chooser, the one moment when the first retrieval is sure to
    // be still running.
    whileChoosing = [&] {
        act.OpenTIADataSiemens();
    };
    act.OpenTIADataSiemens();
    finishWorkers();
    // A second retrieval would have asked as well, since two archives match, and so left a second
    // event.
    EXPECT_EQ(events.size(), 1) << events.join(u'\n').toStdString();
    EXPECT_EQ(lines(QStringLiteral("retrieve_archive")).size(), 1);

    // Taken away, or the next chooser would press Retrieve again. The counts below then go from
    // one to two.
    whileChoosing = {};
    act.OpenTIADataSiemens();
    finishWorkers();
    EXPECT_EQ(events.size(), 2);
    EXPECT_EQ(lines(QStringLiteral("retrieve_archive")).size(), 2);
}

// Each row stands for one case: 1001 has one archive, 1002 has none, 1003 has two and needs a
// choice, and the name of 1004 holds a slash that would split its folder.
TEST_F(ProjectActionsTest, RetrieveOfSeveralMachinesWorksInTheBackgroundForThoseWithArchives)
{
    addMachine(QStringLiteral("1001"), QStringLiteral("5"), StoredMachines::slave(1),
               QStringLiteral("A"));
    addMachine(QStringLiteral("1002"), QStringLiteral("5"), StoredMachines::slave(2),
               QStringLiteral("B"));
    addMachine(QStringLiteral("1003"), QStringLiteral("5"), StoredMachines::slave(3),
               QStringLiteral("C"));
    addMachine(QStringLiteral("1004"), QStringLiteral("5"), StoredMachines::slave(4),
               QStringLiteral("x/y"));
    plantFile(QStringLiteral("Archives/1001.zap19"), QStringLiteral("Standard"));
    const QString newer =
        plantFile(QStringLiteral("Archives/1003 new.zap19"), QStringLiteral("Standard"));
    const QString older =
        plantFile(QStringLiteral("Archives/1003 old.zap19"), QStringLiteral("Standard"), 60);
    plantFile(QStringLiteral("Archives/1004.zap19"), QStringLiteral("Standard"));
    const ProjectActions act = actions();
    select({QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003"),
            QStringLiteral("1004")});
    // The chooser for 1003 comes after its folders were made.
    events.append(QStringLiteral("folders"));
    act.OpenTIADataSiemens();
    finishWorkers();

    // A single choice in the whole run: rows with one archive or none do not ask.
    EXPECT_EQ(events, (QStringList{QStringLiteral("folders"),
                                   QStringLiteral("choose ") + newer + u'|' + older}));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("plant/1001 A/PLC/1001/1001.ap19"))));
    // A machine without an archive gets no folder and, as the message count below shows, no
    // complaint.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("plant/1002 B"))));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("plant/1003 C/PLC/1003/1003.ap19"))));
    QStringList archives;
    for (const QJsonObject& args : lines(QStringLiteral("retrieve_archive")))
        archives.append(args.value(QStringLiteral("archive_file_path")).toString());
    // Sorted because the jobs run in the background and the order in which they reach the portal
    // is not part of the test. The archive of 1004 is absent: it never got that far.
    archives.sort();
    EXPECT_EQ(archives,
              (QStringList{lib(path(QStringLiteral("plant/Archives/1001.zap19"))), lib(older)}));
    // Several machines are retrieved without a user interface, and each portal is closed again
    // when its work is done.
    for (const QJsonObject& args : lines(QStringLiteral("open_portal")))
        EXPECT_EQ(args.value(QStringLiteral("portal_mode")),
                  QStringLiteral("WithoutGraphicalUserInterface"));
    EXPECT_TRUE(control().runningPortals().isEmpty());
    // The row whose folder would leave the project folder is named, not retrieved.
    ASSERT_EQ(dialogs.messages.size(), 1) << shown().join(u'\n').toStdString();
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Error retrieving archive"));
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("1004 x/y")))
        << dialogs.messages[0].text.toStdString();
}

// 1001 has one project, 1002 has two and needs a choice, and 1003 has one that cannot be archived.
// The failure of one row must not keep the others from finishing.
TEST_F(ProjectActionsTest, ArchiveAsksOnceStartsEveryRowAndSaysSoOnce)
{
    addMachine(QStringLiteral("1001"), QStringLiteral("5"), StoredMachines::slave(1));
    addMachine(QStringLiteral("1002"), QStringLiteral("5"), StoredMachines::slave(2));
    addMachine(QStringLiteral("1003"), QStringLiteral("5"), StoredMachines::slave(3));
    plantFile(QStringLiteral("1001/1001.ap19"), QStringLiteral("1001"));
    const QString newer = plantFile(QStringLiteral("1002/1002.ap19"), QStringLiteral("1002"));
    const QString older =
        plantFile(QStringLiteral("x/1002_b/1002_b.ap19"), QStringLiteral("1002_b"), 60);
    // The "failures" entry makes the simulated portal refuse the archive call with this text.
    // plantFile offers no way to add it, so the project is written directly and its shown path is
    // built with walked().
    QJsonObject broken = projectJson(QStringLiteral("1003"));
    broken.insert(QStringLiteral("failures"),
                  QJsonObject{{QStringLiteral("archive"), QStringLiteral("Disk full")}});
    writeProject(QStringLiteral("plant/1003/1003.ap19"), broken);
    const QString failing = walked(QStringLiteral("1003/1003.ap19"));
    const ProjectActions act = actions();
    select({QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003")});
    act.ArchiveProject();

    const QString archiveFolder = path(QStringLiteral("plant/9) Archive"));
    // Checked before finishWorkers(), so the message has to be there as soon as the action
    // returns, not when the archives are ready. ASSERT stops the test before messages[0] is read
    // from an empty list.
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages[0].kind, ui::MessageKind::Information);
    EXPECT_EQ(dialogs.messages[0].title + QStringLiteral(": ") + dialogs.messages[0].text,
              QStringLiteral("Archiving busy: All selected Projects are being archived to ") +
                  archiveFolder);
    finishWorkers();

    EXPECT_EQ(events, QStringList{QStringLiteral("choose ") + newer + u'|' + older});
    ASSERT_EQ(answerer.choices.size(), 1);
    EXPECT_EQ(answerer.choices[0].title, QStringLiteral("Archive 1002 Washer: choose the project"));
    // Only the two that succeeded are confirmed. The file chosen for 1002 is 1002_b, but its
    // archive is named after the drawing number.
    QStringList confirmed = answerer.done;
    confirmed.sort();
    EXPECT_EQ(
        confirmed,
        (QStringList{QStringLiteral("Archived 1001 to ") +
                         QDir::toNativeSeparators(archiveFolder + QStringLiteral("/1001.zap19")),
                     QStringLiteral("Archived 1002 to ") +
                         QDir::toNativeSeparators(archiveFolder + QStringLiteral("/1002.zap19"))}));
    QStringList archived;
    for (const QJsonObject& args : lines(QStringLiteral("archive"))) {
        archived.append(args.value(QStringLiteral("archive_name")).toString());
        EXPECT_EQ(args.value(QStringLiteral("target_directory_path")).toString(),
                  lib(archiveFolder));
    }
    archived.sort();
    // 1003 is in this list too: its archive call was made and failed inside the portal, not
    // before.
    EXPECT_EQ(archived, (QStringList{QStringLiteral("1001"), QStringLiteral("1002"),
                                     QStringLiteral("1003")}));
    EXPECT_TRUE(QFileInfo::exists(archiveFolder + QStringLiteral("/1001.zap19")));
    // The first message is the busy notice, so exactly one error may follow, with the project's
    // path as the folder walk shows it and the portal's own text.
    EXPECT_EQ(shown().mid(1),
              QStringList{QStringLiteral("Error archiving project: Failed to archive ") + failing +
                          QStringLiteral("\n\nDisk full")});
}

// One run of the test below: what the user starts, what happens while the chooser waits, and the
// drawing numbers expected to arrive, in sorted order.
struct MeanwhileCase
{
    const char* action; // "retrieve" or "archive"
    bool cancel;        // the chooser is cancelled
    bool deleteWaiting; // the machine whose chooser waits is deleted meanwhile
    QStringList reached;
};

class ProjectActionsMeanwhileTest : public ProjectActionsTest,
                                    public ::testing::WithParamInterface<MeanwhileCase>
{
};

// 1001, 1002 and 1004 selected; 1002 has two files, so its chooser waits. Meanwhile the
// user sorts and reloads the list, and maybe deletes 1002.
TEST_P(ProjectActionsMeanwhileTest, ReachesTheSelectedMachinesWhateverTheListDoes)
{
    // The action is a C string, so it is wrapped to compare its text and not its address.
    const bool retrieve = QLatin1String(GetParam().action) == QLatin1String("retrieve");
    // arg() fills both places of %1: "1002" gives 1002/1002.ap19, and "1002_b" gives
    // 1002_b/1002_b.ap19.
    const QString pattern =
        retrieve ? QStringLiteral("Archives/%1.zap19") : QStringLiteral("%1/%1.ap19");
    // 1003 has a file too but is not selected. If the action kept row numbers and looked them up
    // after the list had moved, 1003 could turn up among those reached.
    for (const char* nr : {"1001", "1002", "1003", "1004"}) {
        addMachine(QString::fromLatin1(nr), QStringLiteral("5"), StoredMachines::slave(1));
        plantFile(pattern.arg(QString::fromLatin1(nr)), QString::fromLatin1(nr));
    }
    // The second file for 1002 is what brings up its chooser; the other machines have one file
    // each.
    plantFile(pattern.arg(QStringLiteral("1002_b")), QStringLiteral("1002_b"), 60);
    const ProjectActions act = actions();
    select({QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1004")});
    cancelChooser = GetParam().cancel;
    // The list is sorted, loaded anew and sorted again while the job waits, so rows move and the
    // selection made above cannot be relied on. The deletion comes before the reload, so that the
    // new list lacks 1002.
    whileChoosing = [this] {
        machines.list.sortMachineView(MachineListModel::DrawingNr, true);
        if (GetParam().deleteWaiting)
            machines.store.DeleteMachine(QStringLiteral("1002"));
        machines.load();
        machines.list.sortMachineView(MachineListModel::DrawingNr, true);
    };
    if (retrieve)
        act.OpenTIADataSiemens();
    else
        act.ArchiveProject();
    finishWorkers();

    QStringList reached;
    // A retrieval has arrived when its project is saved, an archiving when the archive call is
    // made; both carry the drawing number as the name.
    for (const QJsonObject& args :
         lines(retrieve ? QStringLiteral("save_as") : QStringLiteral("archive")))
        reached.append(
            args.value(retrieve ? QStringLiteral("project_name") : QStringLiteral("archive_name"))
                .toString());
    reached.sort();
    EXPECT_EQ(reached, GetParam().reached);
    // One chooser in each case, that of 1002: neither the reload nor the deletion makes the action
    // ask again.
    EXPECT_EQ(events.size(), 1) << events.join(u'\n').toStdString();
    // Archive says once that it is busy; no machine failed.
    EXPECT_EQ(shown().size(), retrieve ? 0 : 1) << shown().join(u'\n').toStdString();
}

// Both actions run through the same three situations. Cancelling the chooser and deleting the
// waiting machine each drop 1002 alone; 1001 and 1004 arrive every time.
INSTANTIATE_TEST_SUITE_P(
    Actions, ProjectActionsMeanwhileTest,
    ::testing::Values(MeanwhileCase{"retrieve", false, false, {"1001", "1002", "1004"}},
                      MeanwhileCase{"archive", false, false, {"1001", "1002", "1004"}},
                      MeanwhileCase{"retrieve", false, true, {"1001", "1004"}},
                      MeanwhileCase{"archive", false, true, {"1001", "1004"}},
                      MeanwhileCase{"retrieve", true, false, {"1001", "1004"}},
                      MeanwhileCase{"archive", true, false, {"1001", "1004"}}));
