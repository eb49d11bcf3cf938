#include "AppPaths.h"
#include "DorvikApplication.h"
#include "ui/QtDialogs.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ui::QtDialogs dialogs;
    ui::setDialogs(&dialogs);
    DorvikApplication dorvik(AppPaths::resolve(QCoreApplication::applicationDirPath(),
                                               QProcessEnvironment::systemEnvironment()));
    return dorvik.run();
}
