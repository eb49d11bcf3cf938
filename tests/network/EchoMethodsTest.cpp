// Every way of sending an echo against the plant network (Linux) or loopback (Windows): the
// same addresses answer, stay silent or are refused, whichever method carries the request.
#include "CoreApplication.h"
#include "PlantNetwork.h"
#include "network/EchoMethod.h"
#include "network/EchoProbe.h"
#include "network/EchoSession.h"
#include "network/Prober.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <ostream>
#include <thread>

#ifndef Q_OS_WIN
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

// Found by GoogleTest for the method in each failure's message.
void PrintTo(EchoMethod method, std::ostream* out)
{
    *out << qPrintable(echoMethodName(method));
}

namespace {

const QStringList NotAddresses = {QStringLiteral("172.17.010.1"), QStringLiteral("plc.example.com"),
                                  QStringLiteral("-f 172.17.3.1"), QString()};

// Closing a session while it holds requests (the window closes during a sweep) ends each of
// them once, whether it had left or not.
TEST(EchoSessionTest, EveryRequestEndsOnceWhenTheSessionClosesEarly)
{
    const EchoMethod method = detectEchoMethod();
    if (method == EchoMethod::SystemPing)
        GTEST_SKIP() << "the system grants no echo socket here";
    std::unique_ptr<EchoSession> session = EchoSession::open(method);
    ASSERT_TRUE(session);
    constexpr int Requests = 50;
    std::mutex lock;
    std::vector<int> ends(Requests, 0);
    for (int request = 0; request < Requests; ++request) {
        session->send(QStringLiteral("127.0.0.1"), [&, request](bool) {
            const std::lock_guard guard(lock);
            ++ends[static_cast<size_t>(request)];
        });
    }
    session.reset();
    EXPECT_EQ(ends, std::vector<int>(Requests, 1));
}

#ifndef Q_OS_WIN

// The groups allowed ICMP datagram sockets in the calling thread's network namespace.
bool setPingGroups(const char* range)
{
    QFile setting(QStringLiteral("/proc/sys/net/ipv4/ping_group_range"));
    return setting.open(QIODevice::WriteOnly) && setting.write(range) > 0;
}

// For the calling thread only: capabilities are a thread's own on Linux.
bool dropRawSockets()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    data[CAP_TO_INDEX(CAP_NET_RAW)].effective &= ~CAP_TO_MASK(CAP_NET_RAW);
    return syscall(SYS_capset, &header, data) == 0;
}

TEST(EchoMethodDetection, TakesTheFirstMethodTheSystemGrantsSystemPingLast)
{
    SKIP_WITHOUT_PLANT_NETWORK();
    PlantNetwork plant;
    ASSERT_TRUE(plant.error().isEmpty()) << qPrintable(plant.error());
    const struct
    {
        const char* pingGroups;
        bool rawSockets;
        EchoMethod expected;
    } cases[] = {
        {"0 2147483647", true, EchoMethod::IcmpSocket},
        {"0 2147483647", false, EchoMethod::IcmpSocket},
        {"1 0", true, EchoMethod::RawSocket},
        {"1 0", false, EchoMethod::SystemPing},
    };
    for (const auto& example : cases) {
        ASSERT_TRUE(setPingGroups(example.pingGroups));
        std::promise<std::optional<EchoMethod>> detected;
        // Started here, so in the plant's namespace.
        std::thread([&] {
            if (!example.rawSockets && !dropRawSockets())
                detected.set_value(std::nullopt);
            else
                detected.set_value(detectEchoMethod());
        }).join();
        EXPECT_EQ(detected.get_future().get(), example.expected)
            << example.pingGroups << (example.rawSockets ? " with" : " without") << " raw sockets";
    }
}

ProbeMachine plantMachine(quint64 id, int octet)
{
    return ProbeMachine{id, QString::number(id), QString::number(octet),
                        StoredReachability{QStringLiteral("Cold"), QVariant::fromValue<qint64>(0)}};
}

class EchoMethodsTest : public ::testing::TestWithParam<EchoMethod>
{
protected:
    void SetUp() override
    {
        ensureCoreApplication();
        SKIP_WITHOUT_PLANT_NETWORK();
        plant = std::make_unique<PlantNetwork>();
        ASSERT_TRUE(plant->answer(QStringLiteral("172.17.3.1"))) << qPrintable(plant->error());
        ASSERT_TRUE(setPingGroups(GetParam() == EchoMethod::IcmpSocket ? "0 2147483647" : "1 0"));
        setEchoMethodInUse(GetParam());
    }
    void TearDown() override
    {
        setEchoMethodInUse(std::nullopt);
        if (!m_path.isNull())
            qputenv("PATH", m_path);
    }
    void hidePingProgram()
    {
        m_path = qgetenv("PATH");
        qputenv("PATH", emptyFolder.path().toLocal8Bit());
    }

    std::unique_ptr<PlantNetwork> plant;
    QTemporaryDir emptyFolder;

private:
    QByteArray m_path;
};

TEST_P(EchoMethodsTest, AnsweringAddressesAnswerSilentOnesDoNotAndTextIsRefused)
{
    EXPECT_TRUE(EchoAddress(QStringLiteral("127.0.0.1")));
    EXPECT_TRUE(EchoAddress(QStringLiteral("172.17.3.1")));
    EXPECT_FALSE(EchoAddress(QStringLiteral("172.17.3.2")));
    for (const QString& text : NotAddresses)
        EXPECT_FALSE(EchoAddress(text)) << qPrintable(text);
}

TEST_P(EchoMethodsTest, OnlyTheSystemPingNeedsAProgram)
{
    hidePingProgram();
    EXPECT_EQ(EchoAddress(QStringLiteral("172.17.3.1")), GetParam() != EchoMethod::SystemPing);
}

TEST_P(EchoMethodsTest, ASweepTakesEachDevicesOwnAnswer)
{
    Prober prober(&EchoAddress);
    QSignalSpy finished(&prober, &Prober::finished);
    std::map<QString, bool> answers;
    QObject::connect(&prober, &Prober::answered, [&](const ProbeAnswer& answer) {
        answers[QStringLiteral("%1/%2").arg(answer.machine).arg(deviceName(answer.device))] =
            answer.reachable;
    });
    prober.start({plantMachine(3, 3), plantMachine(4, 4)});
    ASSERT_TRUE(finished.count() > 0 || finished.wait(30000));
    const std::map<QString, bool> expected = {
        {"3/CPU", true},  {"3/HMI", false}, {"3/IO", false},
        {"4/CPU", false}, {"4/HMI", false}, {"4/IO", false},
    };
    EXPECT_EQ(answers, expected);
}

INSTANTIATE_TEST_SUITE_P(
    LinuxMethods, EchoMethodsTest,
    ::testing::Values(EchoMethod::IcmpSocket, EchoMethod::RawSocket, EchoMethod::SystemPing),
    [](const ::testing::TestParamInfo<EchoMethod>& row) {
        return echoMethodName(row.param).replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
    });

#else

// Only loopback: a Windows program has no plant network to probe.
TEST(EchoMethods, TheIcmpApiIsTakenAndLoopbackAnswersBothAloneAndInASession)
{
    EXPECT_EQ(detectEchoMethod(), EchoMethod::IcmpApi);
    setEchoMethodInUse(EchoMethod::IcmpApi);
    EXPECT_TRUE(EchoAddress(QStringLiteral("127.0.0.1")));
    for (const QString& text : NotAddresses)
        EXPECT_FALSE(EchoAddress(text)) << qPrintable(text);
    setEchoMethodInUse(std::nullopt);

    std::unique_ptr<EchoSession> session = EchoSession::open(EchoMethod::IcmpApi);
    ASSERT_TRUE(session);
    std::mutex lock;
    std::condition_variable ended;
    std::vector<bool> ends;
    for (int request = 0; request < 5; ++request) {
        session->send(QStringLiteral("127.0.0.1"), [&](bool answered) {
            const std::lock_guard guard(lock);
            ends.push_back(answered);
            ended.notify_all();
        });
    }
    {
        // Each request ends by itself, answered or at its wait.
        std::unique_lock guard(lock);
        ended.wait(guard, [&] { return ends.size() == 5; });
    }
    session.reset();
    EXPECT_EQ(ends, std::vector<bool>(5, true));
}

#endif

} // namespace
