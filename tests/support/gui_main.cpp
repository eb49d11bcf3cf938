// GoogleTest entry for tests that need a QApplication (offscreen platform). Nothing a test
// starts probes a machine or opens a browser or program unless the test installs the real
// probe or desktop itself.
#include "RecordingDesktop.h"
#include "network/PingAddress.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    setProbeInUse([](const QString&) { return false; });
    RecordingDesktop desktop;
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
#ifdef Q_OS_WIN
    // Under Wine some window test processes whose tests have passed stay in their teardown
    // at exit (in the libraries' detach routines); the results are final here.
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), UINT(result));
#endif
    return result;
}
