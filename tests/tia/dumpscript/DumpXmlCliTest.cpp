#include "SimaticMlBuilder.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct CliRun
{
    int status;
    QString out;
};

CliRun runCli(const QTemporaryDir& home, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LOCALAPPDATA"), home.filePath(QStringLiteral("local")));
    QProcess cli;
    cli.setProcessEnvironment(environment);
    cli.start(QStringLiteral(DORVIK_BUNDLE_DIR "/dorvik-cli"), arguments);
    EXPECT_TRUE(cli.waitForFinished(30000));
    return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput())};
}

} // namespace

TEST(DumpXmlCli, WritesTheScriptBesideTheExportAndKeepsTheExport)
{
    QTemporaryDir home;
    const QString xml = home.filePath(QStringLiteral("PLC_1_DbParam.xml"));
    QFile file(xml);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(simaticMl({{"Param", "Struct", {{"Speed", "Int", {}}}}}));
    file.close();

    const CliRun run = runCli(home, {"tia", "dump-xml", xml, "DbParam"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.isEmpty()) << qPrintable(run.out);
    EXPECT_TRUE(QFile::exists(xml));
    QFile script(home.filePath(QStringLiteral("PLC_1_DbParam.txt")));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    EXPECT_EQ(script.readAll(), QByteArray("oFile.LinePrint(\"Speed\" & sDelimiter & "
                                           "SmartTags(\"DbParam.Param.Speed\") & sGap & "
                                           "sDelimiter)\n"));
}

TEST(DumpXmlCli, AFailedDumpPrintsItsLineAndExitsWithOne)
{
    QTemporaryDir home;
    const QString missing = home.filePath(QStringLiteral("missing/PLC_1_Db.xml"));
    CliRun run = runCli(home, {"tia", "dump-xml", missing, "Db"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, QStringLiteral("File not found: ") +
                           home.filePath(QStringLiteral("missing")) + QLatin1Char('\n'));

    EXPECT_EQ(runCli(home, {"tia", "dump-xml", missing}).status, 2);
}
