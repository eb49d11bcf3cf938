// The three ways Linux sends an echo against the plant network: an ICMP datagram socket where
// the group may have one, a raw socket with CAP_NET_RAW, else the system ping.
#include "CoreApplication.h"
#include "EchoMethodsInTests.h"
#include "PingGroups.h"
#include "PlantNetwork.h"
#include "network/EchoMethod.h"
#include "network/EchoProbe.h"
#include "network/EchoSession.h"
#include "network/Prober.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// For the calling thread only: capabilities are a thread's own on Linux.
bool dropRawSockets()
{
    // Pid 0 in the header means the calling thread. Version 3 passes each capability set as two
    // 32-bit words, hence the array below.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    // capset replaces all the sets at once, so the ones just read are written back with a single
    // effective bit cleared. CAP_NET_RAW is 13, which is bit 13 of word 0.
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
        // Lowest and highest group that may open an ICMP datagram socket. "1 0" has its low end
        // above its high end, so it admits no group.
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
            // The drop ends with this thread, so the next row starts with the test thread's
            // capabilities again. A failed drop gives nullopt, which equals no expected method and
            // so fails the row.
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
        ASSERT_TRUE(sendEchoesBy(GetParam()));
    }
    // GoogleTest runs this even when SetUp skipped or failed, so m_path may still be null; PATH is
    // then left alone.
    void TearDown() override
    {
        setEchoMethodInUse(std::nullopt);
        if (!m_path.isNull())
            qputenv("PATH", m_path);
    }
    // Call it once per test: a second call would save the empty folder as the PATH to restore.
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
    // With PATH leading to an empty folder, the two socket methods must still get the answer and
    // the system ping must fail.
    EXPECT_EQ(EchoAddress(QStringLiteral("172.17.3.1")), GetParam() != EchoMethod::SystemPing);
}

TEST_P(EchoMethodsTest, ASweepTakesEachDevicesOwnAnswer)
{
    Prober prober(&EchoAddress);
    QSignalSpy finished(&prober, &Prober::finished);
    std::map<QString, bool> answers;
    // Keyed by machine and device, as in "3/CPU", so a missing, extra or misattributed answer
    // makes the maps differ.
    QObject::connect(&prober, &Prober::answered, [&](const ProbeAnswer& answer) {
        answers[QStringLiteral("%1/%2").arg(answer.machine).arg(deviceName(answer.device))] =
            answer.reachable;
    });
    prober.start({plantMachine(3, 3), plantMachine(4, 4)});
    // wait() only sees signals that come after it is called, so a sweep that has already finished
    // is checked for first.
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
        // GoogleTest allows only letters, digits and underscores in these names, so spaces are
        // replaced.
        return echoMethodName(row.param).replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
    });

} // namespace
