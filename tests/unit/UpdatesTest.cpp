#include "app/Updates.h"
#include "LoopbackHttpServer.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

TEST(UpdateScript, TheLastVersionTextCounts)
{
    struct Case
    {
        QByteArray script;
        std::optional<QString> last;
    } cases[] = {
        {"[Update]\nVersion=V1.9.9\nVersion=V1.2.0\n", QStringLiteral("V1.2.0")},
        {"V1.3.0", QStringLiteral("V1.3.0")},
        {"old=V1.1.9 ", QStringLiteral("V1.1.9")},
        {"V1-2x0", QStringLiteral("V1-2x0")},
        {"V12.34.567 V1.2", QStringLiteral("V12.34.567")},
        {"no version here v1.2.0", std::nullopt},
        {"", std::nullopt},
        {"V1.2.0 \xff\xfe", std::nullopt}, // not UTF-8
    };
    for (const Case& c : cases)
        EXPECT_EQ(lastVersionIn(c.script), c.last) << c.script.toStdString();
}

TEST(UpdateServer, EnvironmentReplacesTheBuiltInAddress)
{
    QProcessEnvironment environment;
    EXPECT_EQ(updateServer(environment).scheme(), QStringLiteral("https"));
    environment.insert(QStringLiteral("DORVIK_UPDATE_URL"), QStringLiteral("http://127.0.0.1:8/"));
    const QUrl server = updateServer(environment);
    EXPECT_EQ(updateScriptUrl(server).toString(),
              QStringLiteral("http://127.0.0.1:8/Dorvik/updatescript.ini"));
    EXPECT_EQ(whatIsNewUrl(server).toString(),
              QStringLiteral("http://127.0.0.1:8/Dorvik/whatisnew.html"));
}

// Whatever a server sends, the check reads a bounded amount and ends by itself; the deadline
// here never comes.
TEST(UpdateScript, AnyAnswerIsReadWithinBoundsAndEndsWithoutTheDeadline)
{
    int argc = 0;
    QCoreApplication application(argc, nullptr);
    const QByteArray head = "HTTP/1.1 200 X\r\nContent-Type: text/plain\r\n";
    QByteArray headerFlood = head;
    while (headerFlood.size() < 4 * 1024 * 1024)
        headerFlood += "X-Filler: " + QByteArray(1000, 'a') + "\r\n";
    struct Case
    {
        const char* what;
        QByteArray raw;
        bool endless;
        std::optional<QByteArray> script;
    } cases[] = {
        {"whole", head + "Content-Length: 6\r\n\r\nV9.9.9", false, "V9.9.9"},
        {"until closed", head + "\r\nV9.9.9", false, "V9.9.9"},
        {"chunked",
         head + "Transfer-Encoding: chunked\r\n\r\n2\r\nV9\r\n4;x=y\r\n.9.9\r\n0\r\n\r\n", false,
         "V9.9.9"},
        {"endless headers", headerFlood, true, std::nullopt},
        {"endless body", head + "\r\n" + QByteArray(1024 * 1024, 'V'), true, std::nullopt},
        {"chunks past the limit",
         head + "Transfer-Encoding: chunked\r\n\r\n" +
             QByteArray::number(MaxUpdateScriptBytes + 1, 16) + "\r\n" +
             QByteArray(MaxUpdateScriptBytes + 1, 'V') + "\r\n0\r\n\r\n",
         true, std::nullopt},
        {"cut off", head + "Content-Length: 100\r\n\r\nV9.9.9", false, std::nullopt},
        {"no HTTP", "V9.9.9\r\n\r\n", false, std::nullopt},
        {"redirected forever", "HTTP/1.1 302 X\r\nLocation: /again\r\nContent-Length: 0\r\n\r\n",
         false, std::nullopt},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server;
        server.raw = c.raw;
        server.endless = c.endless;
        const std::optional<QByteArray> script = fetchUpdateScript(
            server.url(), std::chrono::seconds(5), [](auto, QObject*, std::function<void()>) {});
        EXPECT_EQ(script, c.script) << c.what;
    }
}

} // namespace
