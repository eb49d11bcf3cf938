#include "app/Updates.h"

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

} // namespace
