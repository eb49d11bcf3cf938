// GoogleTest entry for tests that need a QApplication (offscreen platform). Nothing a test
// starts probes a machine or opens a browser or program unless the test installs the real
// probe or desktop itself.
#include "RecordingDesktop.h"
#include "TestSystem.h"
#include "network/PingAddress.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // The screen of the engineers' laptops, 1280 x 800, rather than the offscreen default of
    // 800 x 600: windows are kept inside the screen, and the tests know its size. Runs that
    // try another screen and scale set DORVIK_TEST_SCREEN, as "1024x768@2" (one variable: a
    // test's environment property keeps only its first).
    QTemporaryFile screens(QStringLiteral("screens-XXXXXX.json"));
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const QList<QByteArray> screen = qgetenv("DORVIK_TEST_SCREEN").split('@');
    const QList<QByteArray> size =
        (screen[0].isEmpty() ? QByteArray("1280x800") : screen[0]).split('x');
    if (screen.size() == 2)
        qputenv("QT_SCALE_FACTOR", screen[1]);
    if ((platform.isEmpty() || platform == "offscreen") && size.size() == 2 && screens.open()) {
        screens.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": )" + size[0] +
                      R"(, "height": )" + size[1] +
                      R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screens.flush();
        // Relative: the platform's options are split at colons, as in "C:".
        qputenv("QT_QPA_PLATFORM",
                "offscreen:configfile=" +
                    QDir::current().relativeFilePath(screens.fileName()).toLocal8Bit());
    }
    // Port 1 of loopback is closed: an update check that a test forgot to point at a server of
    // its own fails at once instead of asking the real one.
    if (qEnvironmentVariableIsEmpty("DORVIK_UPDATE_URL"))
        qputenv("DORVIK_UPDATE_URL", "http://127.0.0.1:1");
    QApplication application(argc, argv);
    setProbeInUse([](const QString&) { return false; });
    RecordingDesktop desktop;
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    screens.remove();
    testsystem::endBeforeTeardown(result);
    return result;
}
