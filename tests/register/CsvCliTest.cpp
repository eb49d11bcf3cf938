#include "DorvikCli.h"
#include "register/CsvExchange.h"
#include "register/MachineStore.h"

#include <QFile>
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
    EXPECT_EQ(missing.err.count('\n'), 1);

    const CliResult unwritable = run({QStringLiteral("export-csv"), path("no/folder/x.csv")});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_EQ(unwritable.err.count('\n'), 1);

    EXPECT_EQ(run({QStringLiteral("export-csv")}).status, 2);
    EXPECT_EQ(run({QStringLiteral("import-csv"), path("a"), path("b")}).status, 2);
}

} // namespace
