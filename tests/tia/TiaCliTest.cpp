// dorvik-cli's tia commands end to end: the program started as a user would, the simulated TIA
// Portal loaded from beside it, its calls read back from the journal.
#include "TiaCliTest.h"
#include "CliOutput.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace {

// Works on its own copy of the path and returns it, so the caller's string stays as it was.
// Expected paths go through this before they are compared with the journal, which holds
// backslashes: "plant/a.zap19" becomes "plant\a.zap19".
QString lib(QString path)
{
    return path.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

const QJsonArray OnePlc{plcDevice(QStringLiteral("PLC_1"), QStringLiteral("172.17.5.11"))};

} // namespace

// Blocks until the program has ended, so a caller can read the journal and the folders straight
// afterwards. Both output streams pass through cliOutput before they are decoded as UTF-8.
CliResult TiaCli::run(const QStringList& arguments, const QByteArray& input) const
{
    QProcess process;
    // Starting from this process's environment lets variables set here beforehand reach the
    // program; only the two folders below are replaced.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LOCALAPPDATA"), path(QStringLiteral("home")));
    // On Unix, Qt takes its temporary folder from TMPDIR. It is the same folder that
    // leftInTempDir() lists afterwards.
    environment.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp")));
    // The case's own runtime folder stays: simulated portals of other processes are found there.
    QDir().mkpath(path(QStringLiteral("tmp")));
    // Has to come before start(): the process gets its environment when it is launched, and a
    // later change would not reach it.
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(DORVIK_BUNDLE_DIR "/dorvik-cli"),
                  QStringList{QStringLiteral("tia")} + arguments);
    // The input is buffered and the channel closed behind it, so the program reads the input and
    // then end of file. With the default empty input it meets end of file at once instead of
    // waiting for an answer.
    process.write(input);
    process.closeWriteChannel();
    // ASSERT_TRUE can't be used in a function that returns a value. After a timeout of 60 seconds
    // the failure is recorded, the case goes on with what was collected, and the destructor of
    // QProcess kills the program.
    EXPECT_TRUE(process.waitForFinished(60000)) << qPrintable(process.errorString());
    return {process.exitCode(), QString::fromUtf8(cliOutput(process.readAllStandardOutput())),
            QString::fromUtf8(cliOutput(process.readAllStandardError()))};
}

// Joins the names found in both folders into one list. A folder that doesn't exist lists as empty,
// so an absent TiaOpenness folder counts as nothing left behind.
QStringList TiaCli::leftInTempDir() const
{
    const auto entries = [](const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    };
    return entries(path(QStringLiteral("tmp"))) +
           entries(runtimeFolder() + QStringLiteral("/TiaOpenness"));
}

// Runs the command twice on one project, first with an interface and an address and then with the
// file alone, and tells the two apart by go_online in the journal.
TEST_F(TiaCli, OpenOnlineGoesOnlineOnlyWithInterfaceAndAddress)
{
    const QString file = writeProject(QStringLiteral("plant/1001/1001.ap18"),
                                      projectJson(QStringLiteral("1001"), OnePlc));
    const CliResult online = run({QStringLiteral("open-online"), file, QStringLiteral("Eth0"),
                                  QStringLiteral("172.17.5.11")});
    EXPECT_EQ(online.status, 0) << online.err.toStdString();
    EXPECT_EQ(online.err, QString());
    // The whole sequence is compared, so an extra or missing call fails too. It ends with detach
    // where the background retrieve ends with close_portal.
    EXPECT_EQ(journalCalls(),
              (QStringList{QStringLiteral("open_portal"), QStringLiteral("open_project"),
                           QStringLiteral("get_plcs"), QStringLiteral("go_online"),
                           QStringLiteral("open_network_editor"), QStringLiteral("detach")}));
    // The version follows the project file's extension: .ap18 asks for portal 18.0.
    EXPECT_EQ(journalLine(QStringLiteral("open_portal"))
                  .value(QStringLiteral("args"))
                  .toObject()
                  .value(QStringLiteral("version")),
              QStringLiteral("18.0"));
    // Comparing the whole object also catches an argument too many.
    EXPECT_EQ(journalLine(QStringLiteral("go_online")).value(QStringLiteral("args")).toObject(),
              (QJsonObject{{QStringLiteral("mode"), QStringLiteral("PN/IE")},
                           {QStringLiteral("pci_interface"), QStringLiteral("Eth0")},
                           {QStringLiteral("ip_address"), QStringLiteral("172.17.5.11")}}));

    // Clears the first run's calls; a go_online still standing in the journal would fail the check
    // on the second run.
    QFile::remove(path(QStringLiteral("journal.jsonl")));
    const CliResult offline = run({QStringLiteral("open-online"), file});
    EXPECT_EQ(offline.status, 0) << offline.err.toStdString();
    EXPECT_FALSE(journalCalls().contains(QStringLiteral("go_online")));
}

// Separates two kinds of failure: status 1 when the portal can't do the work, with its reason on
// the same line, and status 2 when the arguments themselves are wrong.
TEST_F(TiaCli, ABoxOfTheToolboxIsOneLineOnStandardErrorAndExitStatusOne)
{
    // Neither path is ever created. The second also has an extension that belongs to no archive
    // and no project, which gives it a different reason.
    const QString missing = path(QStringLiteral("plant/none/none.ap19"));
    const QString neither = path(QStringLiteral("plant/1001.txt19"));
    const struct
    {
        QStringList arguments;
        QString line;
        QString reason; // TIA Portal's, after the line
    } cases[] = {
        {{QStringLiteral("open-online"), missing},
         QStringLiteral("Error Opening Tia project: Failed to open ") + missing,
         missing + QStringLiteral(" cannot be opened")},
        {{QStringLiteral("retrieve"), neither, path(QStringLiteral("out")), QStringLiteral("1001"),
          QStringLiteral("--background")},
         QStringLiteral("Error retrieving archive: Failed to retrieve ") + neither,
         QStringLiteral("Neither an archive nor a project: ") + neither},
        {{QStringLiteral("archive"), missing, path(QStringLiteral("9) Archive")),
          QStringLiteral("1001")},
         QStringLiteral("Error archiving project: Failed to archive ") + missing,
         missing + QStringLiteral(" cannot be opened")},
    };
    for (const auto& entry : cases) {
        const CliResult result = run(entry.arguments);
        EXPECT_EQ(result.status, 1) << entry.arguments.join(u' ').toStdString();
        if (entry.reason.isEmpty()) {
            EXPECT_EQ(result.err, entry.line + QLatin1Char('\n'));
        } else {
            // The line and the reason are joined by two spaces, as in "Failed to archive X  X
            // cannot be opened". Only the start is compared, so more text may follow, but the
            // count of line ends below keeps it to one line.
            EXPECT_TRUE(result.err.startsWith(entry.line + QStringLiteral("  ") + entry.reason))
                << result.err.toStdString();
            EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1) << result.err.toStdString();
        }
        EXPECT_EQ(result.out, QString());
    }
    // Each list is short of arguments: an interface without its address, a retrieve with two of
    // its three values, and an archive with neither folder nor name.
    for (const QStringList& wrong :
         {QStringList{QStringLiteral("open-online"), missing, QStringLiteral("Eth0")},
          QStringList{QStringLiteral("retrieve"), missing, QStringLiteral("1001")},
          QStringList{QStringLiteral("archive"), missing}})
        EXPECT_EQ(run(wrong).status, 2) << wrong.join(u' ').toStdString();
}

TEST_F(TiaCli, BackgroundRetrieveIsDoneWhenTheCommandEnds)
{
    // Three names differ on purpose: the file is "1001 old", the project inside is "Standard", and
    // the command asks for "1001". Only the last may show in the saved path.
    const QString archive = writeArchive(QStringLiteral("plant/Archives/1001 old.zap19"),
                                         projectJson(QStringLiteral("Standard"), OnePlc));
    const QString savePath = path(QStringLiteral("plant/1001 Washer/PLC"));
    const CliResult result = run({QStringLiteral("retrieve"), archive, savePath,
                                  QStringLiteral("1001"), QStringLiteral("--background")});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    // close and close_portal stand in the journal by the time the command has returned, so nobody
    // has to wait for a portal afterwards.
    EXPECT_EQ(journalCalls(),
              (QStringList{QStringLiteral("open_portal"), QStringLiteral("retrieve_archive"),
                           QStringLiteral("save_as"), QStringLiteral("save"),
                           QStringLiteral("close"), QStringLiteral("close_portal")}));
    EXPECT_EQ(journalLine(QStringLiteral("retrieve_archive"))
                  .value(QStringLiteral("args"))
                  .toObject()
                  .value(QStringLiteral("archive_file_path")),
              lib(archive));
    // The portal saves into a folder named after the project, so the name given appears twice:
    // PLC/1001/1001.ap19.
    EXPECT_TRUE(QFileInfo::exists(savePath + QStringLiteral("/1001/1001.ap19")));
    EXPECT_EQ(leftInTempDir(), QStringList());
}

// An archive already in the way is renamed with its own modification time, and the new one gets
// the plain name.
TEST_F(TiaCli, ArchiveKeepsAnArchiveOfTheSameName)
{
    const QString file = writeProject(QStringLiteral("plant/1001/1001.ap19"),
                                      projectJson(QStringLiteral("1001"), OnePlc));
    const QString archivePath = path(QStringLiteral("plant/9) Archive"));
    QDir().mkpath(archivePath);
    QFile old(archivePath + QStringLiteral("/1001.zap19"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older archive");
    // The text must reach the file before its time is set. Left in the buffer, it would be written
    // by close() and move the modification time to now.
    old.flush();
    // Gives a known suffix to expect: 31 December 2023, 23:59:58 becomes _2023-12-31_235958.
    ASSERT_TRUE(old.setFileTime(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)),
                                QFileDevice::FileModificationTime));
    old.close();

    const CliResult result =
        run({QStringLiteral("archive"), file, archivePath, QStringLiteral("1001")});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(QDir(archivePath).entryList(QDir::Files),
              (QStringList{QStringLiteral("1001.zap19"),
                           QStringLiteral("1001_2023-12-31_235958.zap19")}));
    // The names alone can't tell which file is which; the old text under the dated name shows that
    // the older archive was moved, not overwritten.
    QFile kept(archivePath + QStringLiteral("/1001_2023-12-31_235958.zap19"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("an older archive"));
}

// The source holds 1001 both as the project's name and within PLC_1001, and an address with 5 as
// third octet; the command gives 1002 and 8 to replace them.
TEST_F(TiaCli, CopyStandardMakesTheRenamedCopyOnItsOwn)
{
    const QString source = writeArchive(
        QStringLiteral("std/Standard.zap19"),
        projectJson(QStringLiteral("1001"),
                    {plcDevice(QStringLiteral("PLC_1001"), QStringLiteral("172.17.5.11"))}));
    const QString saveAsPath = path(QStringLiteral("Projects/1002 Washer/PLC"));
    const CliResult result = run({QStringLiteral("copy-standard"), source, saveAsPath,
                                  QStringLiteral("1002"), QStringLiteral("8")});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QString());

    const QStringList calls = journalCalls();
    // Only the last four calls are compared, so the calls that make the copy are judged by the
    // saved file below and not by their order.
    EXPECT_EQ(calls.mid(calls.size() - 4),
              (QStringList{QStringLiteral("open_portal"), QStringLiteral("open_project"),
                           QStringLiteral("delete"), QStringLiteral("close_portal")}));
    QFile copy(saveAsPath + QStringLiteral("/1002/1002.ap19"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QByteArray saved = copy.readAll();
    EXPECT_TRUE(saved.contains("\"PLC_1002\"")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("\"172.17.8.11\"")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("1001")) << saved.toStdString();
    EXPECT_EQ(leftInTempDir(), QStringList());
}

// Runs the same copy twice onto an occupied folder, without and then with --force. No octet is
// given, so that argument is optional.
TEST_F(TiaCli, CopyStandardRemovesAnExistingCopyOnlyWhenTold)
{
    const QString source = writeProject(QStringLiteral("std/1001/1001.ap19"),
                                        projectJson(QStringLiteral("1001"), OnePlc));
    const QString saveAsPath = path(QStringLiteral("Projects"));
    // This file marks the existing Projects/1002 folder: it must outlive the refusal and be gone
    // once the folder is replaced.
    const QString kept = saveAsPath + QStringLiteral("/1002/notes.txt");
    QDir().mkpath(saveAsPath + QStringLiteral("/1002"));
    QFile notes(kept);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();

    // No terminal to ask at: nothing is touched, not even TIA Portal.
    const CliResult refused =
        run({QStringLiteral("copy-standard"), source, saveAsPath, QStringLiteral("1002")}, "y\n");
    // The "y" waiting on standard input doesn't count as consent; the one line of error names
    // --force instead.
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err.count(QLatin1Char('\n')), 1) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("--force"))) << refused.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_EQ(journalCalls(), QStringList());

    const CliResult forced = run({QStringLiteral("copy-standard"), source, saveAsPath,
                                  QStringLiteral("1002"), QStringLiteral("--force")});
    EXPECT_EQ(forced.status, 0) << forced.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(kept));
    EXPECT_TRUE(QFileInfo::exists(saveAsPath + QStringLiteral("/1002/1002.ap19")));
    EXPECT_TRUE(QFileInfo::exists(source));
}

TEST_F(TiaCli, RenameAndCopyReportFailuresAndRefuseABadOctet)
{
    // No portal has been started in this case, so rename and dump-script find none to work on.
    const CliResult notRunning =
        run({QStringLiteral("rename"), QStringLiteral("1001"), QStringLiteral("1002")});
    EXPECT_EQ(notRunning.status, 1);
    EXPECT_EQ(notRunning.err, QStringLiteral("dorvik-cli: Tia portal not running\n"));

    const CliResult noDump = run({QStringLiteral("dump-script"), QStringLiteral("1001"),
                                  path(QStringLiteral("dump")), QStringLiteral("DbParam")});
    EXPECT_EQ(noDump.status, 1);
    EXPECT_EQ(noDump.err, QStringLiteral("dorvik-cli: Tia portal not running\n"));

    // The target folder is free here, so the failure comes from the absent source and not from an
    // existing copy.
    const CliResult missing =
        run({QStringLiteral("copy-standard"), path(QStringLiteral("none/none.ap19")),
             path(QStringLiteral("Projects")), QStringLiteral("1002")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.count(QLatin1Char('\n')), 1) << missing.err.toStdString();

    // Arguments are checked before the work starts: rename gave status 1 above for want of a
    // portal, yet with an octet of 300 or without a new name it gives 2.
    for (const QStringList& wrong :
         {QStringList{QStringLiteral("rename"), QStringLiteral("1"), QStringLiteral("2"), QString(),
                      QStringLiteral("300")},
          QStringList{QStringLiteral("rename"), QStringLiteral("1")},
          QStringList{QStringLiteral("copy-standard"), QStringLiteral("a.ap19"),
                      QStringLiteral("p"), QStringLiteral("1002"), QStringLiteral("x")}})
        EXPECT_EQ(run(wrong).status, 2) << wrong.join(u' ').toStdString();
    // The same octet rule as the window's addresses: digits only, 0-255.
    for (const char* octet : {"+5", " 5", "-0", "0x1F", "256"})
        EXPECT_EQ(run({QStringLiteral("copy-standard"), QStringLiteral("a.ap19"),
                       QStringLiteral("p"), QStringLiteral("1002"), QString::fromLatin1(octet)})
                      .status,
                  2)
            << octet;
}
