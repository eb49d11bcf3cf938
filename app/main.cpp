#include "AppPaths.h"
#include "DorvikApplication.h"
#include "GuardedApplication.h"
#include "ui/QtDialogs.h"
#include "ui/SystemDesktop.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    GuardedApplication application(argc, argv);
    ui::QtDialogs dialogs;
    ui::setDialogs(&dialogs);
    ui::SystemDesktop desktop;
    ui::setDesktop(&desktop);
    DorvikApplication dorvik(AppPaths::resolve(QCoreApplication::applicationDirPath(),
                                               QProcessEnvironment::systemEnvironment()));
    // Options Dorvik does not know are left alone: a desktop's launcher may add its own.
    dorvik.setStartOnWall(QCoreApplication::arguments().contains(QStringLiteral("--wall")));
    const int exitCode = dorvik.run();
    // A TIA Portal call that outlived its cancelled job holds a thread no one can end.
    if (dorvik.jobsLeftBehind()) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}
