#include "ui/WholeFileSave.h"
#include "RecordingDialogs.h"
#include "app/AppPaths.h"
#include "register/CsvExchange.h"
#include "register/MachineStore.h"
#include "register/RegisterConnection.h"
#include "settings/GlobalSettings.h"
#include "tia/dumpscript/ParseXml.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <functional>

#ifdef Q_OS_LINUX
#include "SmallDisk.h"
#endif

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

const QString DataBlockExport =
    QStringLiteral(DORVIK_SOURCE_DIR "/tests/tia/dumpscript/fixtures/"
                                     "V21__Codyte_Tia-Portal-CLI__library_core_xml_DB_GLOBAL.xml");

// Each whole-file save of the program: it writes `path` and says whether it did.
struct Save
{
    const char* what;
    const char* file;
    std::function<bool(const QString& path)> run;
};

class WholeFileSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store.FirstStartSql();
        for (int i = 0; i < 200; ++i)
            store.InsertMachine(QStringLiteral("1000%1").arg(1000 + i),
                                QStringLiteral("Machine with a longer name %1").arg(i),
                                QStringLiteral("5"), QVariant::fromValue<qint64>(1),
                                QStringLiteral("Not started"), QStringLiteral("Not started"),
                                QStringLiteral("Not started"), QStringLiteral("Cold"),
                                QStringLiteral("1"));
    }

    QList<Save> saves()
    {
        return {
            {"CSV export", "machines.csv",
             [this](const QString& path) {
                 return ExportMachineData(store, 1, path);
             }},
            {"Settings", "Settings",
             [](const QString& path) {
                 GlobalSettings settings;
                 settings.setText(SettingKey::LocalProjectPath, QString(600, QLatin1Char('p')));
                 QString error;
                 return saveSettingsFile(path, settings, &error);
             }},
            {"Register", "Register",
             [](const QString& path) {
                 QString error;
                 return writeRegisterFile(
                     path, QStringLiteral("host=plant-db dbname=plant1 user=dorvik"), &error);
             }},
            {"dump script", "DB_GLOBAL.txt",
             [](const QString& path) {
                 // The script is named after the export beside it.
                 const QFileInfo script(path);
                 const QString xml = script.completeBaseName() + QStringLiteral(".xml");
                 QFile::remove(script.dir().filePath(xml));
                 QFile::copy(DataBlockExport, script.dir().filePath(xml));
                 QString console;
                 QTextStream out(&console);
                 return tia::dumpscript::parse_xml(script.path(), xml, QStringLiteral("DB_GLOBAL"),
                                                   out);
             }},
        };
    }

    QTemporaryDir dir;
    MachineStore store{dir.filePath(QStringLiteral("Dorvik.db"))};
    RecordingDialogs dialogs;
};

#ifdef Q_OS_LINUX
TEST_F(WholeFileSaveTest, OnAFullDiskEverySaveFailsAndLeavesTheOldFileAsItWas)
{
    for (const Save& save : saves()) {
        SmallDisk disk(dir.filePath(QStringLiteral("disk")));
        ASSERT_TRUE(disk.mounted())
            << "needs root in a mount namespace of its own (tests/run-isolated)";
        const QString path = disk.filePath(QString::fromLatin1(save.file));
        // A good save first: the operation itself works here.
        ASSERT_TRUE(save.run(path)) << save.what;
        const QByteArray good = contentOf(path);
        ASSERT_FALSE(good.isEmpty()) << save.what;

        disk.fill();
        EXPECT_FALSE(save.run(path)) << save.what;
        EXPECT_EQ(contentOf(path), good) << save.what;
    }
}
#endif

TEST_F(WholeFileSaveTest, ALinkOrSomethingOtherThanARegularFileIsRefusedAndLeftAlone)
{
    const QString target = dir.filePath(QStringLiteral("target"));
    writeFile(target, "the link's target");
    // Named as the dump script of a data block export beside them would be.
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    QFile::link(target, link);
    const QString dangling = dir.filePath(QStringLiteral("dangling.txt"));
    QFile::link(dir.filePath(QStringLiteral("nowhere")), dangling);
    const QString folder = dir.filePath(QStringLiteral("folder.txt"));
    ASSERT_TRUE(QDir().mkpath(folder));

    struct Case
    {
        QString path;
        const char* says;
    };
    QList<Case> cases = {{folder, "not a regular file"}};
#ifdef Q_OS_WIN
    // Wine's CreateSymbolicLink reports success and makes nothing.
    if (QFileInfo(link).isSymLink())
#endif
        cases.append({{link, "symbolic link"}, {dangling, "symbolic link"}});
    for (const Case& c : cases) {
        dialogs.messages.clear();
        EXPECT_FALSE(ExportMachineData(store, 1, c.path)) << qPrintable(c.path);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].text.contains(QString::fromLatin1(c.says)))
            << qPrintable(dialogs.messages[0].text);
        for (const Save& save : saves())
            EXPECT_FALSE(save.run(c.path)) << save.what << " " << qPrintable(c.path);
    }
#ifdef Q_OS_LINUX
    EXPECT_FALSE(ExportMachineData(store, 1, QStringLiteral("/dev/null")));
#endif
    EXPECT_EQ(contentOf(target), QByteArray("the link's target"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("nowhere"))));
}

TEST_F(WholeFileSaveTest, DorviksOwnFilesAndFoldersAreTheOwnersAlone)
{
    const auto ownerOnlyFile =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    const QString settings = dir.filePath(QStringLiteral("Settings"));
    writeFile(settings, "{}");
    QFile::setPermissions(settings, ownerOnlyFile | QFile::ReadGroup | QFile::ReadOther);
    QString error;
    ASSERT_TRUE(saveSettingsFile(settings, GlobalSettings(), &error)) << qPrintable(error);
    ASSERT_TRUE(writeRegisterFile(dir.filePath(QStringLiteral("Register")),
                                  QStringLiteral("host=plant-db"), &error));
#ifndef Q_OS_WIN
    EXPECT_EQ(QFile::permissions(settings), ownerOnlyFile);
    EXPECT_EQ(QFile::permissions(dir.filePath(QStringLiteral("Register"))), ownerOnlyFile);

    AppPaths paths;
    paths.DataPath = dir.filePath(QStringLiteral("data"));
    paths.SettingPath = paths.DataPath + QStringLiteral("/setting");
    ASSERT_TRUE(paths.makeDataFolders());
    const auto ownerOnlyFolder = ownerOnlyFile | QFile::ExeOwner | QFile::ExeUser;
    EXPECT_EQ(QFile::permissions(paths.DataPath), ownerOnlyFolder);
    EXPECT_EQ(QFile::permissions(paths.SettingPath), ownerOnlyFolder);
#endif
}

TEST(RegisterPassword, AConnectionStringWithAPasswordIsRefusedPointingToThePasswordFile)
{
    struct Case
    {
        const char* connection;
        bool refused;
    } cases[] = {
        {"host=plant-db dbname=plant1 user=dorvik", false},
        {"postgresql://dorvik@plant-db/plant1", false},
        {"", false},
        {"host=plant-db password=secret", true},
        {"host=plant-db password = 'se cret'", true},
        {"postgresql://dorvik:secret@plant-db/plant1", true},
        {"postgresql://dorvik@plant-db/plant1?password=secret", true},
    };
    for (const Case& c : cases) {
        const QString refusal =
            RegisterConnection(QString::fromUtf8(c.connection)).passwordRefusal();
        EXPECT_EQ(!refusal.isEmpty(), c.refused) << c.connection;
        if (c.refused) {
            EXPECT_TRUE(refusal.contains(QStringLiteral("PGPASSFILE"))) << qPrintable(refusal);
            EXPECT_FALSE(refusal.contains(QStringLiteral("secret")));
        }
    }
}

} // namespace
