// Every way of sending an echo, on every system: EchoMethodsLinuxTest.cpp and
// EchoMethodsWindowsTest.cpp hold what each system sends its echoes with.
#include "network/EchoMethod.h"
#include "network/EchoSession.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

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

} // namespace
