// Windows sends an echo through its ICMP API.
#include "CoreApplication.h"
#include "EchoMethodsInTests.h"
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
#include <thread>

namespace {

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

} // namespace
