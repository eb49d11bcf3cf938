#include "ActionWiring.h"

#include "DorvikApplication.h"
#include "MainWindow.h"

#include <QAction>

void wireActions(DorvikApplication& app)
{
    MainWindow* root = app.root();
    QObject::connect(root->settingsAction, &QAction::triggered, &app,
                     &DorvikApplication::show_settings_window);
    QObject::connect(root->showAllAction, &QAction::triggered, &app, &DorvikApplication::ShowAll);
}
