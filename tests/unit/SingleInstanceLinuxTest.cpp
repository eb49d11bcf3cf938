// The one-copy lock against a zombie, which only a POSIX system makes.
#include "app/SingleInstance.h"

#include <QCoreApplication>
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

} // namespace
