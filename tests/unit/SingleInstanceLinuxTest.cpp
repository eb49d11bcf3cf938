// The one-copy lock against a zombie, which only a POSIX system makes.
#include "SmallDisk.h"
#include "app/SingleInstance.h"
#include "platform/InstanceLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Left by a zombie that its parent never waited for: the lock is the operating system's no
// longer.
TEST(SingleInstanceLinuxTest, ALockLeftByAZombieDoesNotBlock)
{
    int argc = 0;
    QCoreApplication application(argc, nullptr);
    QTemporaryDir data;
    // The shell becomes `sleep`, which never waits for the holder: it stays a zombie.
    const QString zombieFolder = data.filePath(QStringLiteral("zombie"));
    QProcess parent;
    parent.start(QStringLiteral("sh"),
                 {QStringLiteral("-c"), QStringLiteral("\"$0\" \"$1\" --vanish & exec sleep 60"),
                  QStringLiteral(DORVIK_INSTANCE_HOLDER), zombieFolder});
    ASSERT_TRUE(parent.waitForReadyRead(10000));
    EXPECT_EQ(QString::fromUtf8(parent.readLine()).trimmed(), QStringLiteral("claimed"));
    EXPECT_TRUE(SingleInstance(zombieFolder).claim());
    parent.kill();
    parent.waitForFinished();
}

// No other copy runs, but the lock file cannot be made: the claim fails and says why, rather
// than taking the place of another copy.
TEST(SingleInstanceLinuxTest, ALockFileThatCannotBeMadeIsNamedWithItsReason)
{
    int argc = 0;
    QCoreApplication application(argc, nullptr);
    QTemporaryDir data;
    const QString inTheWay = data.filePath(QStringLiteral("in the way"));
    ASSERT_TRUE(QDir(inTheWay).mkpath(platform::instanceLockFileName()));
    SmallDisk disk(data.filePath(QStringLiteral("full")));
    ASSERT_TRUE(disk.mounted()) << "needs root in a mount namespace: tests/run-isolated";
    disk.fill();

    const struct
    {
        QString folder;
        const char* reason;
    } cases[] = {{inTheWay, "a folder of that name is in the way"},
                 {data.filePath(QStringLiteral("full")), "is the disk full?"}};
    for (const auto& c : cases) {
        SingleInstance instance(c.folder);
        EXPECT_FALSE(instance.claim()) << qPrintable(c.folder);
        EXPECT_TRUE(
            instance.failure().contains(QDir(c.folder).filePath(platform::instanceLockFileName())))
            << qPrintable(instance.failure());
        EXPECT_TRUE(instance.failure().contains(QLatin1String(c.reason)))
            << qPrintable(instance.failure());
    }
}

} // namespace
