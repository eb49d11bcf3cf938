#include "ui/WholeFileSave.h"
#include "RecordingDialogs.h"
#include "TestSystem.h"
#include "WholeFileSaveFixture.h"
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

namespace {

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
    // Wine's CreateSymbolicLink reports success and makes nothing.
    if (QFileInfo(link).isSymLink())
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
    if (!testsystem::hasOwnersAndModes())
        GTEST_SKIP() << "files have no POSIX modes here";
    EXPECT_EQ(QFile::permissions(settings), ownerOnlyFile);
    EXPECT_EQ(QFile::permissions(dir.filePath(QStringLiteral("Register"))), ownerOnlyFile);

    AppPaths paths;
    paths.DataPath = dir.filePath(QStringLiteral("data"));
    paths.SettingPath = paths.DataPath + QStringLiteral("/setting");
    ASSERT_TRUE(paths.makeDataFolders());
    const auto ownerOnlyFolder = ownerOnlyFile | QFile::ExeOwner | QFile::ExeUser;
    EXPECT_EQ(QFile::permissions(paths.DataPath), ownerOnlyFolder);
    EXPECT_EQ(QFile::permissions(paths.SettingPath), ownerOnlyFolder);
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
