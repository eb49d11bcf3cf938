/*
 * Runs the command line program on a register of its own and checks its exit status, its output
 * and what it leaves in the register. Arguments go through run, which gives the program a
 * temporary folder as its home, so the SQLite file under that folder carries state from one run to
 * the next within a test. Some tests open that file directly, to compare it with the library's own
 * export or to put in rows that the program should then refuse to touch. Status 0 is success, 1 a
 * failed command and 2 a wrong call.
 */
#include "DorvikCli.h"
#include "register/CsvExchange.h"
#include "register/MachineStore.h"

#include <SQLiteCpp/Database.h>

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class CsvCliTest : public ::testing::Test
{
protected:
    CliResult run(const QStringList& arguments) const
    {
        return runDorvikCli(arguments, home.path());
    }

    QString path(const char* name) const { return home.filePath(QString::fromUtf8(name)); }

    // A file that can't be opened reads as empty, so two missing files would compare equal; a test
    // that compares files also needs a check on their contents.
    QByteArray read(const char* name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir home;
};

TEST_F(CsvCliTest, ExportAndImportRunTheMenusFunctionsOnTheGivenFile)
{
    QFile in(path("in"));
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write("Name,DrawingNr,Tags,ipAdres,Extra1,Extra2,Extra3,SlaveNumber\r\n"
             "\"a \\ \"\"b\"\"\",12345678,Cold,4,,,,2\r\n");
    in.close();

    const CliResult imported = run({QStringLiteral("import-csv"), path("in")});
    EXPECT_EQ(imported.status, 0) << imported.err.toStdString();
    EXPECT_TRUE(imported.err.isEmpty());
    const CliResult exported = run({QStringLiteral("export-csv"), path("out")});
    EXPECT_EQ(exported.status, 0) << exported.err.toStdString();

    // The file is taken as given, and holds what ExportMachineData writes of the same store.
    const MachineStore store(path("Halvern/Dorvik/data/Dorvik.db"));
    ASSERT_TRUE(ExportMachineData(store, 1, path("direct.csv")));
    EXPECT_FALSE(QFileInfo::exists(path("out.csv")));
    EXPECT_EQ(read("out"), read("direct.csv"));
    // Makes sure that the equal files hold the machine and aren't both empty.
    EXPECT_TRUE(read("out").contains("\"a \\ \"\"b\"\"\""));

    // "-" is standard output, with the same bytes.
    const CliResult printed = run({QStringLiteral("export-csv"), QStringLiteral("-")});
    EXPECT_EQ(printed.status, 0) << printed.err.toStdString();
    EXPECT_EQ(printed.out, cliOutput(read("direct.csv")));
    EXPECT_FALSE(QFileInfo::exists(path("-")));
}

TEST_F(CsvCliTest, FailureIsOneLineOnStandardErrorAndStatusOne)
{
    const CliResult missing = run({QStringLiteral("import-csv"), path("missing.csv")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.startsWith("Import from csv: ")) << missing.err.toStdString();
    // Counting line ends checks that the message stays one line, which a script reading standard
    // error can rely on.
    EXPECT_EQ(missing.err.count('\n'), 1);

    const CliResult unwritable = run({QStringLiteral("export-csv"), path("no/folder/x.csv")});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_EQ(unwritable.err.count('\n'), 1);

    // Too few or too many file names are a wrong call, told apart from a failed import or export
    // by status 2.
    EXPECT_EQ(run({QStringLiteral("export-csv")}).status, 2);
    EXPECT_EQ(run({QStringLiteral("import-csv"), path("a"), path("b")}).status, 2);
}

TEST_F(CsvCliTest, AFileWithABadRecordImportsNothingAndExitsWithOne)
{
    // The second record has its closing quote after the subnet, so "Hall 2, west,2" is one field
    // and the record has 7 where the header names 8. The third is built with + '\0' because a
    // QByteArray made from a plain literal ends at the first NUL.
    QList<QByteArray> bad = {
        "10000002,Octet,999,,,,Cold,0",
        "10000002,\"Hall 2, west,2\",,,,Cold,0",
    };
    // Under Wine the command line's file takes a NUL differently; the window's import refuses
    // it on every system (CsvExchangeTest).
    if (QSysInfo::productType() != QLatin1String("windows"))
        bad.append(QByteArray("10000002") + '\0' + ",Nul,2,,,,Cold,0");
    for (const QByteArray& record : bad) {
        SCOPED_TRACE(record.toStdString());
        QFile in(path("in.csv"));
        ASSERT_TRUE(in.open(QIODevice::WriteOnly));
        in.write("DrawingNr,Name,ipAdres,Extra1,Extra2,Extra3,Tags,SlaveNumber\r\n"
                 "10000001,Good,1,,,,Cold,0\r\n" +
                 record + "\r\n");
        in.close();
        const CliResult imported = run({QStringLiteral("import-csv"), path("in.csv")});
        EXPECT_EQ(imported.status, 1);
        EXPECT_TRUE(imported.err.contains("line 3: ")) << imported.err.toStdString();
        const CliResult listed = run({QStringLiteral("machines"), QStringLiteral("list")});
        EXPECT_EQ(listed.status, 0);
        EXPECT_TRUE(listed.out.isEmpty()) << listed.out.toStdString();
    }
}

// Older versions stored a number twice: a number alone does not say which machine is meant.
TEST_F(CsvCliTest, ANumberHeldTwiceIsRefusedByEditAndDeleteUnlessAllAreMeant)
{
    // The first run creates the database and its table, which the direct insert below needs.
    ASSERT_EQ(run({QStringLiteral("machines"), QStringLiteral("list")}).status, 0);
    {
        // The block closes this connection before the program opens the same file again.
        SQLite::Database db(path("Halvern/Dorvik/data/Dorvik.db").toStdString(),
                            SQLite::OPEN_READWRITE);
        // Written by SQL so that two machines get the same number without passing through the
        // program's own commands.
        db.exec("INSERT INTO tbMachines (DrawingNr, Name, ipAdres, Projectid, Tags, SlaveNumber) "
                "VALUES ('10000001', 'One', 1, 1, 'Cold', 1), ('10000001', 'Two', 2, 1, 'Cold', "
                "2)");
    }
    const CliResult edited =
        run({QStringLiteral("machines"), QStringLiteral("edit"), QStringLiteral("10000001"),
             QStringLiteral("--name"), QStringLiteral("Both")});
    EXPECT_EQ(edited.status, 1);
    EXPECT_TRUE(edited.err.contains("2 machines hold drawing number 10000001"))
        << edited.err.toStdString();
    const CliResult refused =
        run({QStringLiteral("machines"), QStringLiteral("delete"), QStringLiteral("10000001")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains("--all")) << refused.err.toStdString();
    // Both machines are still there after the refused edit and the refused delete.
    EXPECT_EQ(run({QStringLiteral("machines"), QStringLiteral("list")}).out.count('\n'), 2);
    const CliResult duplicates = run({QStringLiteral("machines"), QStringLiteral("duplicates")});
    EXPECT_EQ(duplicates.status, 0);
    // The first column tells the two apart where the drawing number can't.
    EXPECT_EQ(QString::fromUtf8(duplicates.out),
              QStringLiteral("1\t10000001\tOne\t1\tCold\t1\n2\t10000001\tTwo\t2\tCold\t2\n"));

    const CliResult all = run({QStringLiteral("machines"), QStringLiteral("delete"),
                               QStringLiteral("10000001"), QStringLiteral("--all")});
    EXPECT_EQ(all.status, 0) << all.err.toStdString();
    EXPECT_TRUE(run({QStringLiteral("machines"), QStringLiteral("list")}).out.isEmpty());
}

TEST_F(CsvCliTest, ARegisterConnectionWithAPasswordIsRefused)
{
    // The message must point to the password file and must not repeat the password, since error
    // output often ends up in logs.
    const CliResult refused =
        run({QStringLiteral("--register"), QStringLiteral("host=plant-db password=secret"),
             QStringLiteral("machines"), QStringLiteral("list")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains("PGPASSFILE")) << refused.err.toStdString();
    EXPECT_FALSE(refused.err.contains("secret"));
}

} // namespace
