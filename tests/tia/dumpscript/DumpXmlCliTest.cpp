/*
 * Runs the built dorvik-cli as a separate process and checks the exit status, both output streams
 * and the script that "tia dump-xml" leaves on disk. A test builds an export in a temporary home
 * folder, starts the program through runCli and reads the tags back through scriptTags.
 * writeExport and scriptTags agree on the base name PLC_1_Db, since the script lies beside the
 * export with the ending .txt. A failing dump is expected to end with status 1 and a wrong command
 * line with 2.
 */
#include "CliOutput.h"
#include "SimaticMlBuilder.h"
#include "platform/TextLineEnd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString Fixtures = QStringLiteral(DORVIK_SOURCE_DIR "/tests/tia/dumpscript/fixtures/");

// The two streams are kept apart so that a test can show that a message went to standard error
// while standard output stayed empty.
struct CliRun
{
    int status;
    QString out;
    QString err;
};

CliRun runCli(const QTemporaryDir& home, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Moves the program's local data below the temporary home. The register test at the end puts
    // its broken file under this same "local" folder, so the two paths must change together.
    environment.insert(QStringLiteral("LOCALAPPDATA"), home.filePath(QStringLiteral("local")));
    QProcess cli;
    cli.setProcessEnvironment(environment);
    cli.start(QStringLiteral(DORVIK_BUNDLE_DIR "/dorvik-cli"), arguments);
    // Gives false after 30 seconds and also when the program could not be started, so a missing
    // binary shows up here first.
    EXPECT_TRUE(cli.waitForFinished(30000));
    return {cli.exitCode(), QString::fromUtf8(cliOutput(cli.readAllStandardOutput())),
            QString::fromUtf8(cliOutput(cli.readAllStandardError()))};
}

// Wraps the members in a Struct named P, so their tags start with "Db.P." when the block is given
// as Db. Each call replaces the export of the call before, and the file is closed on return, so
// the text is on disk before the program starts.
QString writeExport(const QTemporaryDir& home, const QList<Member>& members)
{
    const QString xml = home.filePath(QStringLiteral("PLC_1_Db.xml"));
    QFile file(xml);
    file.remove();
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(simaticMl({{"P", "Struct", members}}));
    return xml;
}

// Takes the tag of each script line with its quotes: the offset 10 skips SmartTags( but not the
// quote after it, and the text ends before the first closing bracket. An index behind the tag is
// therefore lost, so SmartTags("Db.P.Zones")(0) and the same tag with (1) both give "Db.P.Zones".
// A script that cannot be opened gives a marker, which differs from the empty list of an empty
// script.
QStringList scriptTags(const QTemporaryDir& home)
{
    QFile script(home.filePath(QStringLiteral("PLC_1_Db.txt")));
    if (!script.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no script>")};
    QStringList tags;
    for (const QByteArray& line : script.readAll().split('\n')) {
        const qsizetype start = line.indexOf("SmartTags(\"");
        if (start >= 0)
            tags.append(
                QString::fromUtf8(line.mid(start + 10, line.indexOf(')', start) - start - 10)));
    }
    return tags;
}

} // namespace

TEST(DumpXmlCli, WritesTheScriptBesideTheExportAndKeepsTheExport)
{
    QTemporaryDir home;
    const QString xml = home.filePath(QStringLiteral("PLC_1_DbParam.xml"));
    QFile file(xml);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(simaticMl({{"Param", "Struct", {{"Speed", "Int", {}}}}}));
    // Flushes the export, which another process is about to read while this object still exists.
    file.close();

    const CliRun run = runCli(home, {"tia", "dump-xml", xml, "DbParam"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.isEmpty()) << qPrintable(run.out);
    EXPECT_TRUE(QFile::exists(xml));
    QFile script(home.filePath(QStringLiteral("PLC_1_DbParam.txt")));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    // Script lines end as text files do on the system: CR LF on Windows.
    const QByteArray lineEnd(platform::textLineEnd().data(), platform::textLineEnd().size());
    EXPECT_EQ(script.readAll(), QByteArray("oFile.LinePrint(\"Speed\" & sDelimiter & "
                                           "SmartTags(\"DbParam.Param.Speed\") & sGap & "
                                           "sDelimiter)") +
                                    lineEnd);
}

TEST(DumpXmlCli, AFailedDumpNamesTheMissingFileOnStandardErrorAndExitsWithOne)
{
    QTemporaryDir home;
    const QString missing = home.filePath(QStringLiteral("missing/PLC_1_Db.xml"));
    CliRun run = runCli(home, {"tia", "dump-xml", missing, "Db"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              QStringLiteral("File not found: ") + QDir::toNativeSeparators(missing) + u'\n');
    EXPECT_TRUE(run.out.isEmpty()) << qPrintable(run.out);

    // Without the block name the command line is incomplete. That gives 2 even though the file is
    // missing as well.
    EXPECT_EQ(runCli(home, {"tia", "dump-xml", missing}).status, 2);
}

TEST(DumpXmlCli, BoundsNameConstantsOfTagTablesAndOfTheCommandLine)
{
    QTemporaryDir home;
    const QString table = Fixtures + QStringLiteral("Constants_tagtable.xml");
    const QString xml = writeExport(
        home, {{"Zones", "Array[0..\"MAX_ZONES\"] of Int", {}},
               {"Valves", "Array[0..\"MAX_VALVES\"] of Struct", {{"Open", "Bool", {}}}}});
    struct Case
    {
        const char* what;
        QStringList options;
        int status;
        QStringList tags;
        const char* err;
    };
    // Four Zones lines and three Valves elements mean upper bounds of 3 and 2 from the tag table.
    // The Zones lines look alike because their index stands behind the tag, where scriptTags does
    // not look.
    const QStringList fromTable = {"\"Db.P.Zones\"",          "\"Db.P.Zones\"",
                                   "\"Db.P.Zones\"",          "\"Db.P.Zones\"",
                                   "\"Db.P.Valves[0].Open\"", "\"Db.P.Valves[1].Open\"",
                                   "\"Db.P.Valves[2].Open\""};
    // A bound of 0 still gives one element, and -16#0 counts as 0. With MAX_ZONES=16#0 over the
    // table, one Zones line is left of four, which is what fromTable.mid(3) keeps; that case also
    // puts --const before --constants, so the precedence does not come from the order of the
    // options.
    const QList<Case> cases = {
        {"from the tag table, one in hexadecimal", {"--constants", table}, 0, fromTable, ""},
        {"from the command line",
         {"--const", "MAX_ZONES=0", "--const", "MAX_VALVES=-16#0"},
         0,
         {"\"Db.P.Zones\"", "\"Db.P.Valves[0].Open\""},
         ""},
        {"the command line wins over the tag table",
         {"--const", "MAX_ZONES=16#0", "--constants", table},
         0,
         fromTable.mid(3),
         ""},
        {"a missing constant",
         {"--const", "MAX_ZONES=1"},
         1,
         {},
         "An error occurred: array bound is not a whole number: \"MAX_VALVES\" (no user constant "
         "of that name) in Array[0..\"MAX_VALVES\"] of Struct\n"},
        {"a constant that is no whole number",
         {"--constants", table, "--const", "MAX_VALVES=GAIN"},
         1,
         {},
         "An error occurred: array bound is not a whole number: \"MAX_VALVES\" (its value is GAIN) "
         "in Array[0..\"MAX_VALVES\"] of Struct\n"},
    };
    for (const Case& c : cases) {
        // Without this, a run that wrote no script could pass on the script of the case before.
        QFile::remove(home.filePath(QStringLiteral("PLC_1_Db.txt")));
        const CliRun run = runCli(home, QStringList{"tia", "dump-xml", xml, "Db"} + c.options);
        EXPECT_EQ(run.status, c.status) << c.what << qPrintable(run.err);
        EXPECT_EQ(run.err, QString::fromUtf8(c.err)) << c.what;
        EXPECT_TRUE(run.out.isEmpty()) << c.what;
        if (c.status == 0) {
            EXPECT_EQ(scriptTags(home), c.tags) << c.what;
        }
    }
}

TEST(DumpXmlCli, UnreadableInputEndsWithExitStatusOne)
{
    QTemporaryDir home;
    const QString xml = writeExport(home, {{"A", "Int", {}}});
    const QString noTable = home.filePath(QStringLiteral("none.xml"));
    CliRun run = runCli(home, {"tia", "dump-xml", xml, "Db", "--constants", noTable});
    EXPECT_EQ(run.status, 1);
    // Paths are named as the system writes them: with backslashes on Windows.
    EXPECT_TRUE(run.err.contains(QDir::toNativeSeparators(noTable))) << qPrintable(run.err);

    // The export serves as its own constants file: it exists and is well-formed XML, so only its
    // kind can be refused.
    run = runCli(home, {"tia", "dump-xml", xml, "Db", "--constants", xml});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QDir::toNativeSeparators(xml) +
                                 QStringLiteral(" is not a PLC tag table export")))
        << qPrintable(run.err);

    // The reverse mix-up: a tag table is copied into the home folder and given as the export.
    QFile noBlock(home.filePath(QStringLiteral("PLC_1_Tags.xml")));
    ASSERT_TRUE(noBlock.open(QIODevice::WriteOnly));
    QFile table(Fixtures + QStringLiteral("Constants_tagtable.xml"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    noBlock.write(table.readAll());
    noBlock.close();
    run = runCli(home, {"tia", "dump-xml", noBlock.fileName(), "Db"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, QStringLiteral("An error occurred: ") +
                           QDir::toNativeSeparators(noBlock.fileName()) +
                           QStringLiteral(" holds no global data block (SW.Blocks.GlobalDB)\n"));

    // A constant without "=" and a --constants without a file are faults of the command line, so
    // they give 2 and not 1.
    for (const QStringList& wrong : {QStringList{"tia", "dump-xml", xml, "Db", "--const", "X"},
                                     QStringList{"tia", "dump-xml", xml, "Db", "--constants"}})
        EXPECT_EQ(runCli(home, wrong).status, 2) << qPrintable(wrong.join(u' '));
}

// The count is known before any line of the member is made, so this ends at once and small.
TEST(DumpXmlCli, AHugeBoundFailsWithTheCountAndExitStatusOne)
{
    QTemporaryDir home;
    // The bounds 0 to 2147483647 make 2147483648 elements, one more than a signed 32-bit count can
    // hold.
    const QString xml = writeExport(home, {{"Big", "Array[0..2147483647] of Int", {}}});
    const CliRun run = runCli(home, {"tia", "dump-xml", xml, "Db"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, QStringLiteral("An error occurred: P.Big gives 2147483648 lines, which "
                                      "makes 2147483648 in all; a dump script holds at most "
                                      "1000000\n"));
    // QFileInfo gives size 0 for a missing file too, so this holds whether no script or an empty
    // one was left.
    EXPECT_EQ(QFileInfo(home.filePath(QStringLiteral("PLC_1_Db.txt"))).size(), 0);
}

// dump-xml never reads the register, so a register that cannot be opened does not stop it.
TEST(DumpXmlCli, ARegisterThatCannotBeOpenedIsNotOpened)
{
    QTemporaryDir home;
    // Lies below the folder that runCli passes as LOCALAPPDATA. The last check of this test shows
    // that the program does look here.
    const QString data = home.filePath(QStringLiteral("local/Halvern/Dorvik/data"));
    ASSERT_TRUE(QDir().mkpath(data));
    QFile broken(data + QStringLiteral("/Dorvik.db"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(4096, 'x'));
    broken.close();

    const CliRun run =
        runCli(home, {"tia", "dump-xml", writeExport(home, {{"A", "Int", {}}}), "Db"});
    EXPECT_EQ(run.status, 0) << qPrintable(run.err);
    EXPECT_EQ(scriptTags(home), QStringList{"\"Db.P.A\""});
    // The same register stops a command that reads it.
    EXPECT_EQ(runCli(home, {"machines", "list"}).status, 1);
}
