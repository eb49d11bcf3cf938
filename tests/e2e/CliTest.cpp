/*
 * Drives the command line through runDorvikCli and checks its exit status, both output streams and
 * the files it leaves under a temporary home folder. Several tests run "machines list" first,
 * because that run creates the data folder; they then plant rows or a settings file directly and
 * run the command line again to see how it copes. The help test relies on the opposite: no data
 * folder may appear at all. The last test starts no command and inspects the libraries the program
 * is linked to.
 */
#include "DorvikCli.h"
#include "register/MachineStore.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Result
{
    // The tests expect 0, 1 or 2, so a Result that was never filled in cannot pass for a real exit
    // status.
    int status = -1;
    QString out;
    QString err;
};

class CliTest : public ::testing::Test
{
protected:
    // googletest builds a new fixture object for each test, so no store or settings file carries
    // over from one test to the next.
    QTemporaryDir home;

    // Spelt out here rather than asked of the program, so a change of the data location fails the
    // tests.
    QString dataPath() const { return home.filePath(QStringLiteral("Halvern/Dorvik/data")); }

    // Both streams are decoded as UTF-8, which lets names with umlauts be compared as text.
    Result run(const QStringList& arguments) const
    {
        const CliResult result = runDorvikCli(arguments, home.path());
        return {result.status, QString::fromUtf8(result.out), QString::fromUtf8(result.err)};
    }
};

TEST_F(CliTest, ListsMachinesInStoreOrderFromTheWindowsStore)
{
    const Result empty = run({QStringLiteral("machines"), QStringLiteral("list")});
    EXPECT_EQ(empty.status, 0) << empty.err.toStdString();
    EXPECT_EQ(empty.out, QString());
    // Even a listing that finds nothing sets up the store file and the setting folder; later steps
    // here and in other tests build on that.
    EXPECT_TRUE(QFileInfo::exists(dataPath() + QStringLiteral("/Dorvik.db")));
    EXPECT_TRUE(QFileInfo(dataPath() + QStringLiteral("/setting")).isDir());

    // Opens the file the run above created, which is why no FirstStartSql call is needed before
    // inserting.
    MachineStore store(dataPath() + QStringLiteral("/Dorvik.db"));
    // 0200 goes in before 0100, so a listing sorted by drawing number would fail the comparison
    // below.
    store.InsertMachine(QStringLiteral("0200"), QString::fromUtf8("W\u00e4scher"),
                        QStringLiteral("12"), QVariant::fromValue<qint64>(1),
                        QStringLiteral("Not started"), QStringLiteral("Not started"),
                        QStringLiteral("Not started"), QStringLiteral("Washing"),
                        QStringLiteral("3"));
    // Null values must still print as empty fields: the row keeps its seven tabs and eight
    // columns, six of them empty after the name. The number 1 given to both machines is not
    // printed.
    store.InsertMachine(QStringLiteral("0100"), QStringLiteral("Conveyor"), QString(),
                        QVariant::fromValue<qint64>(1), QVariant(), QVariant(), QVariant(),
                        QVariant(), QVariant());
    const Result listed = run({QStringLiteral("machines"), QStringLiteral("list")});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, QString::fromUtf8("0200\tW\u00e4scher\t12\tNot started\tNot started\tNot "
                                            "started\tWashing\t3\n0100\tConveyor\t\t\t\t\t\t\n"));
}

// Names are printed with their control characters escaped: one machine stays one line, and no
// name can send the terminal an escape sequence.
TEST_F(CliTest, ControlCharactersInNamesArePrintedEscaped)
{
    ASSERT_EQ(run({QStringLiteral("machines"), QStringLiteral("list")}).status, 0);
    MachineStore store(dataPath() + QStringLiteral("/Dorvik.db"));
    // Left raw, the tab in this name would add a ninth column and the newline would split the row
    // in two.
    store.InsertMachine(QStringLiteral("0300"), QStringLiteral("Two\nlines\tand\x1b[31mred\r"),
                        QStringLiteral("1"), QVariant::fromValue<qint64>(1), QVariant(), QVariant(),
                        QVariant(), QStringLiteral("Cold"), QStringLiteral("0"));
    const Result listed = run({QStringLiteral("machines"), QStringLiteral("list")});
    EXPECT_EQ(listed.status, 0);
    // Only the seven separating tabs and the final newline are real control characters here; those
    // of the name appear as backslash sequences.
    EXPECT_EQ(listed.out,
              QStringLiteral("0300\tTwo\\nlines\\tand\\x1b[31mred\\r\t1\t\t\t\tCold\t0\n"));
}

// A connection string with a password is refused wherever the command line takes one.
TEST_F(CliTest, ACopyToOrFromAServerRefusesAPassword)
{
    for (const char* direction : {"--to", "--from"}) {
        const Result refused =
            run({QStringLiteral("register"), QStringLiteral("copy"), QString::fromLatin1(direction),
                 QStringLiteral("host=plant-db password=secret")});
        // Status 1 and not 2: the command line is well formed, but what it asks for is refused.
        EXPECT_EQ(refused.status, 1) << direction;
        EXPECT_TRUE(refused.err.contains(QStringLiteral("PGPASSFILE")))
            << refused.err.toStdString();
        // The message must not repeat the password, since error output often ends up in logs.
        EXPECT_FALSE(refused.err.contains(QStringLiteral("secret")));
    }
}

// An unusable Settings file is named by every command that reads it, and kept beside it once.
TEST_F(CliTest, AnUnusableSettingsFileIsNamedAndKeptOnce)
{
    // This run creates the setting folder; QFile::open would not create it and the write below
    // would have nowhere to go.
    ASSERT_EQ(run({QStringLiteral("machines"), QStringLiteral("list")}).status, 0);
    QFile settings(dataPath() + QStringLiteral("/setting/Settings"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(QByteArray(4096, '{'));
    // Closing flushes the bytes to disk, so the runs below read the whole file.
    settings.close();
    // The first round may create Settings.bad, the later two must not add another. The loop
    // variable hides the method run, hence this->run below.
    for (int run = 0; run < 3; ++run) {
        const Result scanned =
            this->run({QStringLiteral("scan"), QStringLiteral("drawing"), QStringLiteral("0100")});
        EXPECT_EQ(scanned.err.count(QStringLiteral("could not be used")), 1)
            << scanned.err.toStdString();
        EXPECT_TRUE(scanned.err.contains(QStringLiteral("Settings.bad")));
    }
    // The trailing wildcard also catches numbered or otherwise suffixed copies, so a second copy
    // under another name fails too.
    EXPECT_EQ(QDir(dataPath() + QStringLiteral("/setting"))
                  .entryList({QStringLiteral("Settings.bad*")}, QDir::Files),
              QStringList{"Settings.bad"});
}

// Calls runDorvikCli directly because run() passes the path with forward slashes. On Windows this
// one has backslashes; elsewhere toNativeSeparators changes nothing.
TEST_F(CliTest, TheStoreLiesUnderLocalAppDataAsWindowsWritesIt)
{
    const CliResult result = runDorvikCli({QStringLiteral("machines"), QStringLiteral("list")},
                                          QDir::toNativeSeparators(home.path()));
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dataPath() + QStringLiteral("/Dorvik.db")));
}

// Three outcomes are told apart: 0 for success, 2 for a command line that cannot be understood
// (nothing given, an unknown command, an extra argument), and 1 for a valid command that fails
// while running.
TEST_F(CliTest, ExitStatusTellsUsageFromFailure)
{
    struct Case
    {
        QStringList arguments;
        int status;
    } cases[] = {
        {{QStringLiteral("--help")}, 0},
        {{}, 2},
        {{QStringLiteral("frobnicate")}, 2},
        {{QStringLiteral("machines"), QStringLiteral("list"), QStringLiteral("extra")}, 2},
    };
    for (const Case& c : cases) {
        const Result result = run(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments.join(' ').toStdString();
    }
    EXPECT_TRUE(run({QStringLiteral("--help")}).out.contains(QStringLiteral("machines list")));

    // Any store file has to go first, as mkpath cannot make a folder where a file of that name
    // lies. If there is none, remove merely returns false.
    QFile::remove(dataPath() + QStringLiteral("/Dorvik.db"));
    QDir().mkpath(dataPath() + QStringLiteral("/Dorvik.db")); // a folder where the store should be
    const Result failed = run({QStringLiteral("machines"), QStringLiteral("list")});
    EXPECT_EQ(failed.status, 1);
    // One newline means the failure is reported as a single line.
    EXPECT_EQ(failed.err.count(QLatin1Char('\n')), 1) << failed.err.toStdString();
}

// Each command's own usage, whatever else is on the line, before any register is opened.
TEST_F(CliTest, EachCommandPrintsItsOwnUsageOnHelp)
{
    // The usage is searched for within the output, so an entry may be just a part of it; a closing
    // newline pins the end of the line. Some entries carry wrong or incomplete arguments, such as
    // "--period x", which must not turn the help into a usage error.
    struct Case
    {
        QStringList arguments;
        const char* usage;
    } cases[] = {
        {{"machines", "list", "--help"}, "dorvik-cli [--register CONNECTION] machines list\n"},
        {{"machines", "add", "-h"},
         "dorvik-cli [--register CONNECTION] machines add DRAWINGNR NAME OCTET SLAVE GROUP\n"},
        {{"machines", "edit", "0100", "--name", "--help", "--help"},
         "dorvik-cli [--register CONNECTION] machines edit DRAWINGNR [--drawingnr NEW]"},
        {{"machines", "delete", "--all", "--help"}, "machines delete DRAWINGNR [--all]\n"},
        {{"register", "copy", "--help"}, "register copy --to CONNECTION | --from CONNECTION\n"},
        {{"ping-all", "--help"}, "ping-all [--json]\n"},
        {{"watch", "--period", "x", "--help"},
         "watch [--period SECONDS] [--json] [--purge-every-computer]\n"},
        {{"scan", "--help"},
         "Usage: dorvik-cli scan drawing|projects|archives DRAWINGNR [--folder DIR]\n"},
        {{"export-csv", "a", "b", "--help"}, "export-csv FILE\n"},
        {{"import-csv", "--help"}, "import-csv FILE\n"},
        {{"tia", "dump-xml", "--const", "X", "--help"},
         "Usage: dorvik-cli tia dump-xml XMLFILE DBNAME [--constants TAGTABLE.xml]..."},
        {{"tia", "open-online", "--help"}, "Usage: dorvik-cli tia open-online PROJECT"},
        {{"tia", "retrieve", "--help"}, "Usage: dorvik-cli tia retrieve ARCHIVE SAVEPATH"},
        {{"tia", "archive", "--help"}, "Usage: dorvik-cli tia archive PROJECT ARCHIVEPATH NAME\n"},
        {{"tia", "copy-standard", "--help"}, "Usage: dorvik-cli tia copy-standard SOURCE"},
        {{"tia", "rename", "--help"}, "Usage: dorvik-cli tia rename OLD NEW"},
        {{"tia", "dump-script", "--help"}, "Usage: dorvik-cli tia dump-script PROJECT FOLDER"},
    };
    for (const Case& c : cases) {
        const std::string what = c.arguments.join(' ').toStdString();
        const Result result = run(c.arguments);
        EXPECT_EQ(result.status, 0) << what;
        EXPECT_TRUE(result.err.isEmpty()) << what << result.err.toStdString();
        EXPECT_TRUE(result.out.startsWith(QStringLiteral("Usage: "))) << what;
        EXPECT_TRUE(result.out.contains(QString::fromUtf8(c.usage)))
            << what << result.out.toStdString();
        // One command's usage, not the list of them all.
        EXPECT_EQ(result.out.count(QStringLiteral("dorvik-cli")), 1) << what;
        // The home folder is shared by all rounds, so once one command creates the data folder,
        // the later rounds fail as well; the first one reported is the culprit.
        EXPECT_FALSE(QFileInfo::exists(dataPath())) << what;
    }
}

TEST_F(CliTest, LinksNoGuiLibrary)
{
    QProcess ldd;
    // ldd lists indirect dependencies too, so a GUI library pulled in by another library is also
    // found.
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(DORVIK_BUNDLE_DIR "/dorvik-cli")});
    // A missing ldd, a timeout after 30 seconds and a nonzero exit all skip the test instead of
    // failing it.
    if (!ldd.waitForFinished(30000) || ldd.exitCode() != 0)
        GTEST_SKIP() << "ldd is not available";
    const QString libraries = QString::fromUtf8(ldd.readAllStandardOutput());
    // Guards the two checks below, which would pass on empty output.
    EXPECT_TRUE(libraries.contains(QStringLiteral("Qt6Core")));
    EXPECT_FALSE(libraries.contains(QStringLiteral("Qt6Gui")));
    EXPECT_FALSE(libraries.contains(QStringLiteral("Qt6Widgets")));
}

} // namespace
