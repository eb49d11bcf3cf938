// PingAddress against a stand-in "ping" on PATH that records its arguments: no packet is
// sent by these tests.
#include "network/PingAddress.h"

#include "StandIn.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The default output of installPing. Its second line is the reply that has to be there on Windows
// besides status 0; the words "Reply from" alone do not suffice, as the unreachable case below
// shows.
const QByteArray WindowsReply = "\r\nPinging 172.17.12.32 with 32 bytes of data:\r\n"
                                "Reply from 172.17.12.32: bytes=32 time<1ms TTL=30\r\n";

class PingAddressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", folder.path().toLocal8Bit());
    }
    void TearDown() override
    {
        qputenv("PATH", m_oldPath);
        qunsetenv("DORVIK_STAND_IN_RECORD");
        qunsetenv("DORVIK_STAND_IN_STATUS");
        qunsetenv("DORVIK_STAND_IN_OUTPUT");
    }

    // A ping that records its arguments, one a line, and exits with status; on Windows it
    // prints output, by default the reply line of an answer.
    void installPing(int status, const QByteArray& output = WindowsReply)
    {
        if (platform::hostPingPlatform() == platform::PingPlatform::Windows) {
            ASSERT_FALSE(installStandIn(folder.path(), QStringLiteral("ping")).isEmpty());
            qputenv("DORVIK_STAND_IN_RECORD",
                    QDir::toNativeSeparators(argumentsFile()).toLocal8Bit());
            qputenv("DORVIK_STAND_IN_STATUS", QByteArray::number(status));
            qputenv("DORVIK_STAND_IN_OUTPUT", output);
            return;
        }
        QFile script(folder.filePath(QStringLiteral("ping")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // printf repeats its format for each argument, giving one line apiece, and the redirection
        // overwrites the file, so it holds the last run only. /bin/sh is named in full because
        // PATH leads to the temporary folder alone.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\nexit %2\n")
                         .arg(argumentsFile())
                         .arg(status)
                         .toLocal8Bit());
        // Closing writes the buffered script to disk before it is started; the permissions then
        // make it executable, which a newly created file is not.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The name does not begin with "ping", so removing "ping*" from the folder leaves the record
    // alone.
    QString argumentsFile() const { return folder.filePath(QStringLiteral("arguments")); }
    // "window" or "none" for the last start of the stand-in ping (Windows only).
    QString recordedConsole() const
    {
        QFile file(argumentsFile() + QStringLiteral(".console"));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }
    QStringList recordedArguments() const
    {
        QFile file(argumentsFile());
        // Without a record, because ping never ran, the list is empty. SkipEmptyParts drops the
        // empty piece after the last line break.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir folder;

private:
    QByteArray m_oldPath;
};

TEST_F(PingAddressTest, ExitStatusZeroIsReachableAndTheAddressIsOneSeparateArgument)
{
    installPing(0);
    EXPECT_TRUE(PingAddress(QStringLiteral("172.17.12.32")));
    // Comparing whole lists shows that the address arrived as an element of its own and was not
    // joined to an option.
    EXPECT_EQ(recordedArguments(),
              pingArguments(QStringLiteral("172.17.12.32"), platform::hostPingPlatform()));
}

TEST_F(PingAddressTest, WindowsPingGetsItsOwnArgumentsAndNoConsoleWindow)
{
    if (platform::hostPingPlatform() != platform::PingPlatform::Windows)
        GTEST_SKIP() << "a matter of Windows' ping";
    installPing(0);
    EXPECT_TRUE(PingAddress(QStringLiteral("172.17.12.32")));
    EXPECT_EQ(recordedArguments(),
              QStringList({QStringLiteral("-n"), QStringLiteral("1"), QStringLiteral("-w"),
                           QStringLiteral("500"), QStringLiteral("172.17.12.32")}));
    EXPECT_EQ(recordedConsole(), QStringLiteral("none"));
}

// Status 0 without a reply line: a router's answer that the machine is not there, or a send
// that failed (Wine's ping ends with 0 then).
TEST_F(PingAddressTest, WindowsPingWithStatusZeroButNoReplyLineIsUnreachable)
{
    if (platform::hostPingPlatform() != platform::PingPlatform::Windows)
        GTEST_SKIP() << "a matter of Windows' ping";
    // All three runs end with status 0, so the result can depend on the printed text only. The
    // last one prints nothing at all.
    for (const QByteArray& output :
         {QByteArray("Reply from 172.17.12.254: Destination host unreachable.\r\n"),
          QByteArray("PING: transmit failed. General failure.\r\n"), QByteArray()}) {
        installPing(0, output);
        EXPECT_FALSE(PingAddress(QStringLiteral("172.17.12.32"))) << output.constData();
    }
}

TEST_F(PingAddressTest, AnyOtherStatusOrNoPingProgramIsUnreachable)
{
    installPing(1);
    EXPECT_FALSE(PingAddress(QStringLiteral("172.17.12.32")));
    installPing(2);
    EXPECT_FALSE(PingAddress(QStringLiteral("172.17.12.32")));
    // Status 0 is installed again before the removal, so that the false below can come only from
    // the missing program. The pattern also matches a file name with an extension.
    installPing(0);
    for (const QString& entry : QDir(folder.path()).entryList({QStringLiteral("ping*")}))
        ASSERT_TRUE(QFile::remove(folder.filePath(entry)));
    EXPECT_FALSE(PingAddress(QStringLiteral("172.17.12.32")));
}

TEST_F(PingAddressTest, TextThatIsNoAddressNeverReachesPing)
{
    // This ping would report success, so a false result and a missing arguments file together show
    // that it was not started. The file cannot be left over from another test, as the folder is
    // new.
    installPing(0);
    for (const char* text : {"172.17..21", "172.17.010.11", "plc.example.com", "-f 172.17.1.1"}) {
        EXPECT_FALSE(PingAddress(QString::fromLatin1(text))) << text;
        EXPECT_FALSE(QFile::exists(argumentsFile())) << text;
    }
}

} // namespace
