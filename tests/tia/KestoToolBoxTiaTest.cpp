// The scripting toolbox against the simulated TIA Portal: the exact calls it makes, what it
// leaves running and the error boxes it shows.
#include "SimFixture.h"

#include "RecordingDialogs.h"
#include "projectfiles/ProjectFileResults.h"
#include "tia/KestoToolBoxTia.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

#include <functional>
#include <memory>

namespace {

// A worker thread as the window's pool runs them. A std::thread would not do on Windows: MinGW
// ends it with the thread_local destructors in an order that Qt's regular expressions do not
// survive.
std::unique_ptr<QThread> startWorker(std::function<void()> work)
{
    // The work refers to the test's own variables, so the caller keeps the thread and waits for it
    // before reading what it did or letting those variables go.
    std::unique_ptr<QThread> thread(QThread::create(std::move(work)));
    thread->start();
    return thread;
}

// Converts apart from KestoToolBoxTia::libraryPath, so a mistake there shows up as a difference
// from the journal.
QString lib(QString path)
{
    return path.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// A line without arguments gives an empty object, so comparisons fail plainly instead of needing a
// check first.
QJsonObject args(const QJsonObject& line)
{
    return line.value(QStringLiteral("args")).toObject();
}

// Sees the toolbox from two sides: the journal tells which calls reached the simulated portal, and
// dialogs holds the boxes the user would get. The helpers cut the boxes into title, first line and
// reason, so a test can compare the parts that are fixed.
class ToolBox : public SimFixture
{
protected:
    ToolBox()
        : tempDir(path(QStringLiteral("TiaOpenness"))),
          toolbox(scripting(), tempDir, &context, nullptr, [this](std::chrono::milliseconds wait) {
              // Nothing sleeps here. The pair {1000 ms, 0} means that a second was waited before
              // the first call.
              waits.append({wait, journal().size()});
          })
    {}

    QString project(const QString& name, const QJsonArray& devices,
                    const QString& version = QStringLiteral("19"))
    {
        // The name is used for both the folder and the file: "1234" with "18" gives
        // plant/1234/1234.ap18. A name with a slash in it makes further folders at both places.
        return writeProject(QStringLiteral("plant/%1/%1.ap%2").arg(name, version),
                            projectJson(name, devices));
    }

    QStringList shownTexts() const
    {
        QStringList shown;
        for (const auto& message : dialogs.messages)
            shown.append(message.title + QStringLiteral(": ") + message.text);
        return shown;
    }
    // The boxes' titles and first lines, without the reasons after them.
    QStringList shownFailures() const
    {
        QStringList shown;
        // The first blank line parts the toolbox's own sentence from the reason.
        for (const QString& text : shownTexts())
            shown.append(text.section(QStringLiteral("\n\n"), 0, 0));
        return shown;
    }
    // The reasons TIA Portal gave, one per box.
    QStringList shownReasons() const
    {
        QStringList reasons;
        // Takes everything after the first blank line, further blank lines included; a box without
        // a reason gives an empty string.
        for (const auto& message : dialogs.messages)
            reasons.append(message.text.section(QStringLiteral("\n\n"), 1));
        return reasons;
    }

    RecordingDialogs dialogs;
    // Error boxes are shown on the thread of this object, the test's own, and only while it
    // exists.
    QObject context;
    QString tempDir;
    // Each wait, with the number of calls made before it.
    QList<std::pair<std::chrono::milliseconds, qsizetype>> waits;
    // Must stay the last member: its constructor is given tempDir and context, and its callback
    // writes to waits.
    KestoToolBoxTia toolbox;
};

// This PLC answers when it is called online; passing false as the third argument makes a silent
// one.
const QJsonArray OnePlc{plcDevice(QStringLiteral("PLC_1"), QStringLiteral("172.17.5.11"))};

} // namespace

TEST(KestoToolBoxTiaRules, VersionAndLibraryPathForms)
{
    // The version is the number at the end of the suffix with ".0" added: ap18 gives 18.0, and
    // zap19 gives 19.0 in the same way.
    EXPECT_EQ(KestoToolBoxTia::versionOf(QStringLiteral("C:/p/1234/1234.ap18")),
              QStringLiteral("18.0"));
    EXPECT_EQ(KestoToolBoxTia::versionOf(QStringLiteral("C:/a/1234.zap19")),
              QStringLiteral("19.0"));
    // Only the separators change; the space in the folder name stays without quotes.
    EXPECT_EQ(KestoToolBoxTia::libraryPath(QStringLiteral("C:/Projects/1234 Washer/PLC")),
              QStringLiteral("C:\\Projects\\1234 Washer\\PLC"));
}

TEST_F(ToolBox, OpenOnlineGoesOnlineWithTheFirstPlcAndLeavesTiaPortalToTheUser)
{
    // Version 18 instead of the helper's usual 19 shows that the portal's version comes from the
    // file's suffix.
    const QString file = project(QStringLiteral("1234"), OnePlc, QStringLiteral("18"));
    toolbox.OpenOnline(file, QStringLiteral("Realtek USB GbE Family Controller #4"),
                       QStringLiteral("172.17.5.11"));

    // One wait of a second, before any call was made.
    EXPECT_EQ(waits, (decltype(waits){{std::chrono::milliseconds(1000), 0}}));
    // The PLC goes online before the network editor opens. The run ends with detach and without
    // close_portal, which is what leaves the window to the user.
    EXPECT_EQ(journalCalls(),
              (QStringList{QStringLiteral("open_portal"), QStringLiteral("open_project"),
                           QStringLiteral("get_plcs"), QStringLiteral("go_online"),
                           QStringLiteral("open_network_editor"), QStringLiteral("detach")}));
    EXPECT_EQ(
        args(journalLine(QStringLiteral("open_portal"))),
        (QJsonObject{{QStringLiteral("portal_mode"), QStringLiteral("WithGraphicalUserInterface")},
                     {QStringLiteral("version"), QStringLiteral("18.0")}}));
    EXPECT_EQ(args(journalLine(QStringLiteral("open_project"))),
              (QJsonObject{{QStringLiteral("project_file_path"), lib(file)}}));
    // The interface's name must arrive unchanged, with "#4" and all, while the address is passed
    // beside it.
    EXPECT_EQ(args(journalLine(QStringLiteral("go_online"))),
              (QJsonObject{{QStringLiteral("mode"), QStringLiteral("PN/IE")},
                           {QStringLiteral("pci_interface"),
                            QStringLiteral("Realtek USB GbE Family Controller #4")},
                           {QStringLiteral("ip_address"), QStringLiteral("172.17.5.11")}}));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // Running but no longer attached: the script has let go of the portal without ending it.
    ASSERT_EQ(control().runningPortals().size(), 1);
    EXPECT_FALSE(control().runningPortals()[0].attached);
}

TEST_F(ToolBox, OpenOnlineShowsTheProjectOfflineWithoutBothAddressPartsOrAnAnsweringPlc)
{
    const QString noPlc = project(QStringLiteral("1"), {});
    // The false makes this PLC refuse to go online, so the attempt is made and fails.
    const QString silent =
        project(QStringLiteral("2"),
                {plcDevice(QStringLiteral("PLC_2"), QStringLiteral("172.17.5.21"), false)});
    const QString online = project(QStringLiteral("3"), OnePlc);
    // The field tries tells whether go_online may appear. It needs an interface, an address and a
    // PLC in the project; the last case has all three but gets no answer.
    const struct
    {
        QString file;
        QString pgInterface;
        QString adres;
        bool tries;
    } cases[] = {
        {online, QStringLiteral("Eth0"), QString(), false},
        {online, QString(), QStringLiteral("172.17.5.11"), false},
        {online, QString(), QString(), false},
        {noPlc, QStringLiteral("Eth0"), QStringLiteral("172.17.5.11"), false},
        {silent, QStringLiteral("Eth0"), QStringLiteral("172.17.5.21"), true},
    };
    for (const auto& entry : cases) {
        // The journal grows over the whole test, so it is removed to leave each case with its own
        // calls.
        QFile::remove(path(QStringLiteral("journal.jsonl")));
        toolbox.OpenOnline(entry.file, entry.pgInterface, entry.adres);
        const QStringList calls = journalCalls();
        EXPECT_EQ(calls.contains(QStringLiteral("go_online")), entry.tries)
            << entry.file.toStdString();
        // Whatever happened before, the project is shown in the network editor and left to the
        // user.
        EXPECT_EQ(calls.mid(calls.size() - 2),
                  (QStringList{QStringLiteral("open_network_editor"), QStringLiteral("detach")}));
    }
    // Staying offline is no error, not even after an attempt that failed.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << shownTexts().join(u'\n').toStdString();
}

TEST_F(ToolBox, OpenOnlineReportsAFailureWithThePathAsGiven)
{
    QJsonObject broken = projectJson(QStringLiteral("9"));
    // The simulated portal fails the call named here with the text beside it.
    broken.insert(QStringLiteral("failures"), QJsonObject{{QStringLiteral("open_network_editor"),
                                                           QStringLiteral("No licence")}});
    const QString file = writeProject(QStringLiteral("plant/9/9.ap19"), broken);
    toolbox.OpenOnline(file);
    toolbox.OpenOnline(path(QStringLiteral("plant/none/none.ap19")));

    const QString missing = path(QStringLiteral("plant/none/none.ap19"));
    // The boxes show the path with slashes as the caller gave it, not in the library's form with
    // backslashes.
    EXPECT_EQ(
        shownFailures(),
        (QStringList{QStringLiteral("Error Opening Tia project: Failed to open ") + file,
                     QStringLiteral("Error Opening Tia project: Failed to open ") + missing}));
    ASSERT_EQ(shownReasons().size(), 2);
    EXPECT_EQ(shownReasons()[0], QStringLiteral("No licence"));
    // The wording of this reason is not the test's own, so it is only checked for the file's name.
    EXPECT_TRUE(shownReasons()[1].contains(QStringLiteral("none.ap19")))
        << shownReasons()[1].toStdString();
    EXPECT_EQ(dialogs.messages[0].kind, ui::MessageKind::Error);
}

TEST_F(ToolBox, OpenArchiveInTheForegroundSavesTheCopyAndShowsIt)
{
    // The names of the archive, the project inside and the copy all differ, so the result shows
    // that the copy is named by the argument alone.
    const QString archive = writeArchive(QStringLiteral("plant/Archives/1234 copy.zap19"),
                                         projectJson(QStringLiteral("Standard"), OnePlc));
    const QString savePath = path(QStringLiteral("plant/1234 Washer/PLC"));
    toolbox.OpenArchive(archive, savePath, QStringLiteral("1234"));

    EXPECT_EQ(waits.size(), 1);
    // The project is saved under its new name before the editor shows it, so the user never works
    // in the temporary one.
    EXPECT_EQ(journalCalls(),
              (QStringList{QStringLiteral("open_portal"), QStringLiteral("retrieve_archive"),
                           QStringLiteral("save_as"), QStringLiteral("open_network_editor"),
                           QStringLiteral("detach")}));
    EXPECT_EQ(args(journalLine(QStringLiteral("open_portal"))).value(QStringLiteral("portal_mode")),
              QStringLiteral("WithGraphicalUserInterface"));
    const QJsonObject retrieve = args(journalLine(QStringLiteral("retrieve_archive")));
    EXPECT_EQ(retrieve.value(QStringLiteral("archive_file_path")).toString(), lib(archive));
    // The folder below tempDir differs from run to run, so the test compares up to the separator.
    EXPECT_TRUE(retrieve.value(QStringLiteral("target_directory_path"))
                    .toString()
                    .startsWith(lib(tempDir) + QLatin1Char('\\')));
    EXPECT_EQ(retrieve.value(QStringLiteral("delete_existing_project")), true);
    EXPECT_EQ(args(journalLine(QStringLiteral("save_as"))),
              (QJsonObject{{QStringLiteral("target_directory_path"), lib(savePath)},
                           {QStringLiteral("project_name"), QStringLiteral("1234")}}));
    // save_as puts the project into a folder of its own name below savePath.
    EXPECT_TRUE(QFileInfo::exists(savePath + QStringLiteral("/1234/1234.ap19")));
    ASSERT_EQ(control().runningPortals().size(), 1);
    EXPECT_TRUE(control().runningPortals()[0].withUserInterface);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << shownTexts().join(u'\n').toStdString();
}

TEST_F(ToolBox, OpenArchiveInTheBackgroundLeavesNoPortalRunning)
{
    // The source is a project and not an archive, so it is opened where it lies and nothing is
    // retrieved.
    const QString source = project(QStringLiteral("Standard"), OnePlc);
    const QString savePath = path(QStringLiteral("plant/5678 Counter/PLC"));
    toolbox.OpenArchive(source, savePath, QStringLiteral("5678"), false);

    // Without a user to take over, the copy is saved and closed and the portal ended, where the
    // foreground run detaches.
    EXPECT_EQ(journalCalls(),
              (QStringList{QStringLiteral("open_portal"), QStringLiteral("open_project"),
                           QStringLiteral("save_as"), QStringLiteral("save"),
                           QStringLiteral("close"), QStringLiteral("close_portal")}));
    EXPECT_EQ(args(journalLine(QStringLiteral("open_portal"))).value(QStringLiteral("portal_mode")),
              QStringLiteral("WithoutGraphicalUserInterface"));
    EXPECT_TRUE(control().runningPortals().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(savePath + QStringLiteral("/5678/5678.ap19")));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << shownTexts().join(u'\n').toStdString();
}

TEST_F(ToolBox, RetrievedCopiesGoOnceSavedOrFailed)
{
    const QString archive = writeArchive(QStringLiteral("plant/Archives/1234.zap19"),
                                         projectJson(QStringLiteral("Standard"), OnePlc));
    const QString taken = path(QStringLiteral("taken"));
    QDir().mkpath(taken + QStringLiteral("/1234"));
    // A file in the target folder makes save_as refuse it. The temporary object creates the file
    // and closes it at once.
    QFile(taken + QStringLiteral("/1234/other.txt")).open(QIODevice::WriteOnly);
    // Covers both ways to succeed and a failure on either side of the retrieval, since something
    // to clean up exists from a different moment in each.
    struct Case
    {
        const char* what;
        QString archive;
        QString savePath;
        bool inForeground;
        bool fails;
    } cases[] = {
        {"shown", archive, path(QStringLiteral("a/PLC")), true, false},
        {"in the background", archive, path(QStringLiteral("b/PLC")), false, false},
        {"save_as refused", archive, taken, false, true},
        {"not retrieved", path(QStringLiteral("missing.zap19")), path(QStringLiteral("c")), false,
         true},
    };
    for (const Case& c : cases) {
        dialogs.messages.clear();
        toolbox.OpenArchive(c.archive, c.savePath, QStringLiteral("1234"), c.inForeground);
        EXPECT_EQ(dialogs.messages.size(), c.fails ? 1 : 0) << c.what;
        // Hidden entries count as well. tempDir itself may stay or be missing, as both give an
        // empty list.
        EXPECT_EQ(QDir(tempDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList())
            << c.what;
    }
    // The cleaning must take the retrieved project only and leave the saved copies.
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("a/PLC/1234/1234.ap19"))));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("b/PLC/1234/1234.ap19"))));
}

TEST_F(ToolBox, OpenArchiveDecidesByTheWholePathArchiveFirst)
{
    // The helper uses the name twice, which gives plant/old.zap19/1234/old.zap19/1234.ap19. The
    // file is a project, but ".zap" in its folders comes first in the decision.
    const QString inZapFolder = project(QStringLiteral("old.zap19/1234"), {});
    const QString neither = path(QStringLiteral("plant/1234.txt19"));
    toolbox.OpenArchive(inZapFolder, path(QStringLiteral("out")), QStringLiteral("1234"), false);
    toolbox.OpenArchive(neither, path(QStringLiteral("out")), QStringLiteral("1234"), false);

    // The first source is tried as an archive and fails there. The second gets no call at all
    // between opening and closing the portal, as its path fits neither kind.
    EXPECT_EQ(journalCalls(),
              (QStringList{QStringLiteral("open_portal"), QStringLiteral("retrieve_archive"),
                           QStringLiteral("close_portal"), QStringLiteral("open_portal"),
                           QStringLiteral("close_portal")}));
    EXPECT_EQ(
        shownFailures(),
        (QStringList{QStringLiteral("Error retrieving archive: Failed to retrieve ") + inZapFolder,
                     QStringLiteral("Error retrieving archive: Failed to retrieve ") + neither}));
    ASSERT_EQ(shownReasons().size(), 2);
    EXPECT_TRUE(shownReasons()[0].contains(QStringLiteral("cannot be opened")))
        << shownReasons()[0].toStdString();
    EXPECT_EQ(shownReasons()[1], QStringLiteral("Neither an archive nor a project: ") + neither);
    // The save folder is made even when there turns out to be nothing to save.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("out"))).isDir());
}

TEST_F(ToolBox, ConcurrentRetrievalsOfOneStandardProjectDoNotMeet)
{
    // Both archives hold a project called Standard, so retrieving them into one shared folder
    // would make them overwrite each other.
    const QString first = writeArchive(QStringLiteral("a/1001.zap19"),
                                       projectJson(QStringLiteral("Standard"), OnePlc));
    const QString second = writeArchive(QStringLiteral("a/1002.zap19"),
                                        projectJson(QStringLiteral("Standard"), OnePlc));
    const auto one = startWorker([&] {
        toolbox.OpenArchive(first, path(QStringLiteral("1001/PLC")), QStringLiteral("1001"), false);
    });
    const auto two = startWorker([&] {
        toolbox.OpenArchive(second, path(QStringLiteral("1002/PLC")), QStringLiteral("1002"),
                            false);
    });
    // Both runs must be over before the journal is read, or the second target could still be
    // missing from it.
    one->wait();
    two->wait();

    QStringList targets;
    for (const QJsonObject& line : journal())
        if (line.value(QStringLiteral("call")) == QStringLiteral("retrieve_archive"))
            targets.append(args(line).value(QStringLiteral("target_directory_path")).toString());
    ASSERT_EQ(targets.size(), 2);
    // Different target folders are what keeps the two runs apart.
    EXPECT_NE(targets[0], targets[1]);
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("1001/PLC/1001/1001.ap19"))));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("1002/PLC/1002/1002.ap19"))));
    // Boxes of worker threads wait in the event queue. Without this call the check below would
    // pass even if a run had failed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << shownTexts().join(u'\n').toStdString();
}

TEST_F(ToolBox, AWorkersErrorBoxIsShownOnTheUiThreadWhileItsWindowLives)
{
    const auto worker = startWorker([&] {
        toolbox.OpenArchive(path(QStringLiteral("missing.zap19")), path(QStringLiteral("out")),
                            QStringLiteral("1"), false);
    });
    worker->wait();
    // The worker has ended, yet the box is only queued: it must not be shown from the worker's
    // thread.
    EXPECT_TRUE(dialogs.messages.isEmpty());
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Error retrieving archive"));

    // A plain QObject takes the place of the window, as the toolbox needs it only as a living
    // object on the UI thread.
    auto window = std::make_unique<QObject>();
    KestoToolBoxTia late(scripting(), tempDir, window.get(), nullptr, [](auto) {});
    const auto lateWorker = startWorker([&] {
        late.OpenArchive(path(QStringLiteral("missing.zap19")), path(QStringLiteral("out")),
                         QStringLiteral("1"), false);
    });
    lateWorker->wait();
    // The worker is done, so its box is already queued when the window goes. Destroying the
    // receiver drops the queued call.
    window.reset();
    QCoreApplication::processEvents();
    // Still the one box from the first half of the test.
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST_F(ToolBox, ArchiveProjectKeepsTheOlderArchiveBesideTheNewOne)
{
    const QString file = project(QStringLiteral("1234"), OnePlc);
    const QString archivePath = path(QStringLiteral("plant/9) Archive"));
    const QString archive = archivePath + QStringLiteral("/1234.zap19");
    QDir().mkpath(archivePath);
    QFile old(archive);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older archive");
    old.flush();
    // The time is set after the flush, because writing out the buffer later would move it again.
    // It matters here, as the older archive's new name is made from it.
    ASSERT_TRUE(old.setFileTime(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)),
                                QFileDevice::FileModificationTime));
    old.close();

    toolbox.ArchiveProject(file, archivePath, QStringLiteral("1234"));
    EXPECT_EQ(journalCalls(),
              (QStringList{QStringLiteral("open_portal"), QStringLiteral("open_project"),
                           QStringLiteral("archive"), QStringLiteral("save"),
                           QStringLiteral("close"), QStringLiteral("close_portal")}));
    // The library is told not to delete an existing archive, so the older one has to be moved out
    // of the way beforehand.
    EXPECT_EQ(args(journalLine(QStringLiteral("archive"))),
              (QJsonObject{{QStringLiteral("target_directory_path"), lib(archivePath)},
                           {QStringLiteral("archive_name"), QStringLiteral("1234")},
                           {QStringLiteral("delete_existing_archive"), false}}));
    QFile written(archive);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The simulated archive is a JSON object and the older one plain text, so the content tells
    // which file is which.
    EXPECT_TRUE(QJsonDocument::fromJson(written.readAll()).isObject());
    // The name is the archive's own with its modification time: 6 May 2024, 07:08:09 gives
    // 1234_2024-05-06_070809.
    QFile kept(archivePath + QStringLiteral("/1234_2024-05-06_070809.zap19"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("an older archive"));
    EXPECT_TRUE(control().runningPortals().isEmpty());

    // Retrieve offers both.
    ProjectFileEntries archives;
    ASSERT_TRUE(TIAV19ZAPExists(path(QStringLiteral("plant")), QStringLiteral("1234"), &archives));
    QStringList found;
    for (const ProjectFileEntry& entry : std::as_const(archives))
        found.append(QFileInfo(entry.path).fileName());
    // Sorted, so that the test does not depend on the order in which the files were found.
    found.sort();
    EXPECT_EQ(found, (QStringList{QStringLiteral("1234.zap19"),
                                  QStringLiteral("1234_2024-05-06_070809.zap19")}));
}

TEST_F(ToolBox, AFailedArchivingClosesItsPortalAndLeavesTheArchivesAsTheyWere)
{
    QJsonObject failing = projectJson(QStringLiteral("1234"), OnePlc);
    failing.insert(QStringLiteral("failures"),
                   QJsonObject{{QStringLiteral("archive"), QStringLiteral("Disk full")}});
    const QString refusing = writeProject(QStringLiteral("plant/1234/1234.ap19"), failing);
    const QString fine = project(QStringLiteral("5678"), OnePlc);
    const QString archivePath = path(QStringLiteral("plant/9) Archive"));
    QDir().mkpath(archivePath);
    // Gives each archive a fixed time, from which the name for keeping it follows. An ASSERT in
    // here leaves the lambda only, not the test.
    const auto writeOld = [&](const QString& name, const QDateTime& time) {
        QFile file(archivePath + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("an older archive");
        file.flush();
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    };
    const QDateTime time(QDate(2024, 5, 6), QTime(7, 8, 9));
    writeOld(QStringLiteral("1234.zap19"), time);
    // The name the older archive of 5678 would be kept under is taken.
    writeOld(QStringLiteral("5678.zap19"), time);
    // The file differs in time from the one that would take its name, so it is plainly another
    // archive and must not be replaced.
    writeOld(QStringLiteral("5678_2024-05-06_070809.zap19"), time.addDays(-1));
    const QStringList before = QDir(archivePath).entryList(QDir::Files);

    // The failures come at three points: during archiving, before it when the older archive cannot
    // be moved, and on opening. The last has an empty text, which every message contains, so there
    // only the exception itself counts.
    const struct
    {
        const char* what;
        QString project;
        QString text;
    } cases[] = {
        {"archive refused", refusing, QStringLiteral("Disk full")},
        {"older archive cannot be kept", fine, QStringLiteral("5678_2024-05-06_070809.zap19")},
        {"no project", path(QStringLiteral("plant/none/none.ap19")), QString()},
    };
    for (const auto& c : cases) {
        // Archiving passes its errors to the caller, where OpenOnline and OpenArchive show a box.
        // Reaching the line after the call therefore means that an expected error did not come.
        try {
            toolbox.ArchiveProject(c.project, archivePath, QFileInfo(c.project).completeBaseName());
            ADD_FAILURE() << c.what;
        } catch (const tia::Error& error) {
            EXPECT_TRUE(error.text().contains(c.text))
                << c.what << ": " << error.text().toStdString();
        }
        EXPECT_EQ(journalCalls().constLast(), QStringLiteral("close_portal")) << c.what;
        EXPECT_TRUE(control().runningPortals().isEmpty()) << c.what;
        // The names must be the same as before, so an older archive that was set aside has to be
        // back under its own name and no half-made one may stay.
        EXPECT_EQ(QDir(archivePath).entryList(QDir::Files), before) << c.what;
    }
    // Equal names alone could hide a new file under the old name, so the content is compared too.
    QFile kept(archivePath + QStringLiteral("/1234.zap19"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("an older archive"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(ToolBox, AFailedRetrievalClosesItsPortal)
{
    // The archive carries the failure with it. It takes effect only when the network editor is
    // opened, after save_as, so the cases with the taken folder fail earlier with a reason of
    // their own.
    QJsonObject broken = projectJson(QStringLiteral("Standard"), OnePlc);
    broken.insert(QStringLiteral("failures"), QJsonObject{{QStringLiteral("open_network_editor"),
                                                           QStringLiteral("No licence")}});
    const QString archive = writeArchive(QStringLiteral("plant/Archives/1234.zap19"), broken);
    const QString taken = path(QStringLiteral("taken"));
    QDir().mkpath(taken + QStringLiteral("/1234"));
    QFile(taken + QStringLiteral("/1234/other.txt")).open(QIODevice::WriteOnly);
    // Only the end is fixed, since the test's folder lies somewhere else on each run.
    const QString takenReason = QStringLiteral("/taken/1234 exists and is not empty");
    const struct
    {
        const char* what;
        QString savePath;
        bool inForeground;
        QString reason; // the end of what TIA Portal said
    } cases[] = {
        {"network editor refused", path(QStringLiteral("a/PLC")), true,
         QStringLiteral("No licence")},
        {"save_as refused, shown", taken, true, takenReason},
        {"save_as refused, in the background", taken, false, takenReason},
    };
    for (const auto& c : cases) {
        dialogs.messages.clear();
        // The result tells the caller about the failure in addition to the box.
        const bool saved =
            toolbox.OpenArchive(archive, c.savePath, QStringLiteral("1234"), c.inForeground);
        EXPECT_FALSE(saved) << c.what;
        EXPECT_EQ(
            shownFailures(),
            QStringList{QStringLiteral("Error retrieving archive: Failed to retrieve ") + archive})
            << c.what;
        // value(0) gives an empty string when no box was shown, so the case fails without an index
        // out of range.
        EXPECT_TRUE(shownReasons().value(0).endsWith(c.reason))
            << c.what << ": " << shownReasons().value(0).toStdString();
        // A portal meant for the user is closed as well when the project could not be shown, so no
        // stray window stays open.
        EXPECT_EQ(journalCalls().constLast(), QStringLiteral("close_portal")) << c.what;
        EXPECT_TRUE(control().runningPortals().isEmpty()) << c.what;
    }
}
