#include "AppPaths.h"
#include "DorvikApplication.h"
#include "GuardedApplication.h"
#include "ui/QtDialogs.h"

int main(int argc, char** argv)
{
    GuardedApplication application(argc, argv);
    ui::QtDialogs dialogs;
    ui::setDialogs(&dialogs);
    DorvikApplication dorvik(AppPaths::resolve(QCoreApplication::applicationDirPath(),
                                               QProcessEnvironment::systemEnvironment()));
    return dorvik.run();
}
