// dorvik-cli's tia commands end to end: the program started as a user would, the simulated TIA
// Portal loaded from beside it, its calls read back from the journal.
#include "TiaCliTest.h"

#include <QDir>
#include <QFile>

namespace {

QString lib(QString path)
{
    return path.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

const QJsonArray OnePlc{plcDevice(QStringLiteral("PLC_1"), QStringLiteral("172.17.5.11"))};

} // namespace

CliResult TiaCli::run(const QStringList& arguments, const QByteArray& input) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LOCALAPPDATA"), path(QStringLiteral("home")));
    environment.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp")));
    QDir().mkpath(path(QStringLiteral("tmp")));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(DORVIK_BUNDLE_DIR "/dorvik-cli"),
                  QStringList{QStringLiteral("tia")} + arguments);
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QStringList TiaCli::leftInTempDir() const
{
    return QDir(path(QStringLiteral("tmp/TiaOpenness")))
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

TEST_F(TiaCli, OpenOnlineGoesOnlineOnlyWithInterfaceAndAddress)
{
    const QString file = writeProject(QStringLiteral("plant/1001/1001.ap18"),
                                      projectJson(QStringLiteral("1001"), OnePlc));
    const CliResult online = run({QStringLiteral("open-online"), file, QStringLiteral("Eth0"),
                                  QStringLiteral("172.17.5.11")});
    EXPECT_EQ(online.status, 0) << online.err.toStdString();
    EXPECT_EQ(online.err, QString());
    EXPECT_EQ(journalCalls(),
              (QStringList{QStringLiteral("open_portal"), QStringLiteral("open_project"),
                           QStringLiteral("get_plcs"), QStringLiteral("go_online"),
                           QStringLiteral("open_network_editor"), QStringLiteral("detach")}));
    EXPECT_EQ(journalLine(QStringLiteral("open_portal"))
                  .value(QStringLiteral("args"))
                  .toObject()
                  .value(QStringLiteral("version")),
              QStringLiteral("18.0"));
    EXPECT_EQ(journalLine(QStringLiteral("go_online")).value(QStringLiteral("args")).toObject(),
              (QJsonObject{{QStringLiteral("mode"), QStringLiteral("PN/IE")},
                           {QStringLiteral("pci_interface"), QStringLiteral("Eth0")},
                           {QStringLiteral("ip_address"), QStringLiteral("172.17.5.11")}}));

    QFile::remove(path(QStringLiteral("journal.jsonl")));
    const CliResult offline = run({QStringLiteral("open-online"), file});
    EXPECT_EQ(offline.status, 0) << offline.err.toStdString();
    EXPECT_FALSE(journalCalls().contains(QStringLiteral("go_online")));
}

TEST_F(TiaCli, ABoxOfTheToolboxIsOneLineOnStandardErrorAndExitStatusOne)
{
    const QString missing = path(QStringLiteral("plant/none/none.ap19"));
    const QString neither = path(QStringLiteral("plant/1001.txt19"));
    const struct
    {
        QStringList arguments;
        QString line;
    } cases[] = {
        {{QStringLiteral("open-online"), missing},
         QStringLiteral("Error Opening Tia project: ") + missing +
             QStringLiteral("Failed to open")},
        {{QStringLiteral("retrieve"), neither, path(QStringLiteral("out")), QStringLiteral("1001"),
          QStringLiteral("--background")},
         QStringLiteral("Error retrieving archive: Failed to retrieve ") + neither},
        {{QStringLiteral("archive"), missing, path(QStringLiteral("9) Archive")),
          QStringLiteral("1001")},
         QStringLiteral("Error archiving project: Failed to archive ") + missing},
    };
    for (const auto& entry : cases) {
        const CliResult result = run(entry.arguments);
        EXPECT_EQ(result.status, 1) << entry.arguments.join(u' ').toStdString();
        EXPECT_EQ(result.err, entry.line + QLatin1Char('\n'));
        EXPECT_EQ(result.out, QString());
    }
    for (const QStringList& wrong :
         {QStringList{QStringLiteral("open-online"), missing, QStringLiteral("Eth0")},
          QStringList{QStringLiteral("retrieve"), missing, QStringLiteral("1001")},
          QStringList{QStringLiteral("archive"), missing}})
        EXPECT_EQ(run(wrong).status, 2) << wrong.join(u' ').toStdString();
}

TEST_F(TiaCli, BackgroundRetrieveIsDoneWhenTheCommandEnds)
{
    const QString archive = writeArchive(QStringLiteral("plant/Archives/1001 old.zap19"),
                                         projectJson(QStringLiteral("Standard"), OnePlc));
    const QString savePath = path(QStringLiteral("plant/1001 Washer/PLC"));
    const CliResult result = run({QStringLiteral("retrieve"), archive, savePath,
                                  QStringLiteral("1001"), QStringLiteral("--background")});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(journalCalls(),
              (QStringList{QStringLiteral("open_portal"), QStringLiteral("retrieve_archive"),
                           QStringLiteral("save_as"), QStringLiteral("save"),
                           QStringLiteral("close"), QStringLiteral("close_portal")}));
    EXPECT_EQ(journalLine(QStringLiteral("retrieve_archive"))
                  .value(QStringLiteral("args"))
                  .toObject()
                  .value(QStringLiteral("archive_file_path")),
              lib(archive));
    EXPECT_TRUE(QFileInfo::exists(savePath + QStringLiteral("/1001/1001.ap19")));
    EXPECT_EQ(leftInTempDir(), QStringList());
}

TEST_F(TiaCli, ArchiveReplacesAnArchiveOfTheSameName)
{
    const QString file = writeProject(QStringLiteral("plant/1001/1001.ap19"),
                                      projectJson(QStringLiteral("1001"), OnePlc));
    const QString archivePath = path(QStringLiteral("plant/9) Archive"));
    for (int time = 0; time < 2; ++time) {
        const CliResult result =
            run({QStringLiteral("archive"), file, archivePath, QStringLiteral("1001")});
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(archivePath + QStringLiteral("/1001.zap19")));
    EXPECT_EQ(journalCalls().count(QStringLiteral("archive")), 2);
}
