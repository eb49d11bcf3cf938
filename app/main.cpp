#include "AppPaths.h"
#include "DorvikApplication.h"
#include "SingleInstance.h"
#include "ui/QtDialogs.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    nameOwnProcess(programImageName());
    ui::QtDialogs dialogs;
    ui::setDialogs(&dialogs);
    DorvikApplication dorvik(AppPaths::resolve(QCoreApplication::applicationDirPath(),
                                               QProcessEnvironment::systemEnvironment()));
    return dorvik.run();
}
