// Saves against what only Linux gives a test: a disk that fills up, the null device.
#include "SmallDisk.h"
#include "WholeFileSaveFixture.h"
#include "ui/WholeFileSave.h"

namespace {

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

TEST_F(WholeFileSaveTest, TheNullDeviceIsNoFileToExportInto)
{
    EXPECT_FALSE(ExportMachineData(store, 1, QStringLiteral("/dev/null")));
}

} // namespace
