#include "app/SingleInstance.h"
#include "StandIn.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A second start of the program, as far as the lock goes (see InstanceHolder.cpp).
class Holder
{
public:
    explicit Holder(const QString& folder, const QStringList& options = {})
    {
        m_process.start(QStringLiteral(DORVIK_INSTANCE_HOLDER), QStringList{folder} + options);
    }
    ~Holder()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
    }
    // The holder's next line: "claimed", "refused" or "activated"; empty when it printed none.
    QString nextLine()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(10000))
                return QString();
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    // Whether the holder took the lock: its first word, whatever else it printed by then.
    QString outcome()
    {
        for (QString line = nextLine(); !line.isEmpty(); line = nextLine()) {
            if (line == QLatin1String("activated"))
                m_activated = true;
            else
                return line;
        }
        return QString();
    }
    bool activated()
    {
        while (!m_activated) {
            const QString line = nextLine();
            if (line.isEmpty())
                return false;
            m_activated = line == QLatin1String("activated");
        }
        return true;
    }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    bool m_activated = false;
};

class SingleInstanceTest : public ::testing::Test
{
protected:
    int argc = 0;
    QCoreApplication application{argc, nullptr};
    QTemporaryDir data;
};

TEST_F(SingleInstanceTest, OfTwoCopiesStartedAtTheSameMomentExactlyOneRuns)
{
    for (int round = 0; round < 5; ++round) {
        const QString folder = data.filePath(QStringLiteral("round%1").arg(round));
        Holder first(folder);
        Holder second(folder);
        const QStringList outcomes = {first.outcome(), second.outcome()};
        ASSERT_EQ(outcomes.count(QStringLiteral("claimed")), 1) << qPrintable(outcomes.join(' '));
        ASSERT_EQ(outcomes.count(QStringLiteral("refused")), 1) << qPrintable(outcomes.join(' '));
        // The refused start brought the running copy's window to the front.
        Holder& running = outcomes[0] == QLatin1String("claimed") ? first : second;
        EXPECT_TRUE(running.activated());
    }
}

TEST_F(SingleInstanceTest, ASecondStartAsksTheRunningCopyToShowItselfAndIsRefused)
{
    SingleInstance running(data.path());
    ASSERT_TRUE(running.claim());
    int activations = 0;
    QObject::connect(&running, &SingleInstance::activationRequested, [&] { ++activations; });

    Holder second(data.path());
    while (second.process().state() != QProcess::NotRunning || activations == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        second.process().waitForFinished(10);
    }
    EXPECT_EQ(second.nextLine(), QStringLiteral("refused"));
    EXPECT_EQ(activations, 1);
}

// Left by a copy that ended without letting go: killed or crashed (a zombie that its parent
// never waited for: SingleInstanceLinuxTest.cpp).
TEST_F(SingleInstanceTest, ALockLeftByACopyThatIsGoneDoesNotBlock)
{
    {
        Holder killed(data.path());
        ASSERT_EQ(killed.outcome(), QStringLiteral("claimed"));
        killed.process().kill();
        killed.process().waitForFinished();
    }
    EXPECT_TRUE(SingleInstance(data.path()).claim());
}

TEST_F(SingleInstanceTest, AnotherUsersCopyAndUnrelatedProcessesNamedLikeTheProgramDoNotCount)
{
    Holder otherUser(data.filePath(QStringLiteral("other user")));
    ASSERT_EQ(otherUser.outcome(), QStringLiteral("claimed"));

    QTemporaryDir programs;
    const QString namesake = installStandIn(programs.path(), QStringLiteral("Dorvik"));
    ASSERT_FALSE(namesake.isEmpty());
    QProcess unrelated;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DORVIK_STAND_IN_WAIT"), QStringLiteral("1"));
    unrelated.setProcessEnvironment(environment);
    unrelated.start(namesake, {});
    ASSERT_TRUE(unrelated.waitForStarted());

    EXPECT_TRUE(SingleInstance(data.filePath(QStringLiteral("this user"))).claim());
    unrelated.closeWriteChannel();
    unrelated.waitForFinished();
}

} // namespace
