#include "ActionWiring.h"

#include "DorvikApplication.h"
#include "MainWindow.h"
#include "network/HmiActions.h"
#include "network/PingAddress.h"
#include "network/PingAllCommand.h"
#include "register/AddMachineWindow.h"
#include "register/CsvMenus.h"
#include "register/DeleteMachine.h"
#include "register/EditMachineWindow.h"

#include <QAction>
#include <QToolButton>

void wireActions(DorvikApplication& app)
{
    MainWindow* root = app.root();
    QObject::connect(root->settingsAction, &QAction::triggered, &app,
                     &DorvikApplication::show_settings_window);
    QObject::connect(root->showAllAction, &QAction::triggered, &app, &DorvikApplication::ShowAll);

    QObject::connect(root->addMachineAction, &QAction::triggered, root,
                     [&app, root] { NewRow(root, root->machines(), app.store()); });
    QObject::connect(root->editRowAction, &QAction::triggered, root,
                     [&app, root] { EditRow(root, root->tree(), root->machines(), app.store()); });
    const auto deleteSelected = [&app, root] {
        delete_machine(root, root->tree(), root->machines(), app.store());
    };
    QObject::connect(root->deleteRowAction, &QAction::triggered, root, deleteSelected);
    QObject::connect(root->deleteKeyAction, &QAction::triggered, root, deleteSelected);
    QObject::connect(root->exportCsvAction, &QAction::triggered, root,
                     [&app, root] { ExportMenu(root, app.store()); });
    QObject::connect(root->importCsvAction, &QAction::triggered, root,
                     [&app, root] { ImportMenu(root, app.store(), [&app] { app.load_data(); }); });

    auto* pingAll = new PingAllCommand(root, root->tree(), root->machines(), app.store(), root);
    QObject::connect(root->pingAllAction, &QAction::triggered, pingAll,
                     &PingAllCommand::check_reachable);
    QObject::connect(root, &MainWindow::closeRequested, pingAll, &PingAllCommand::cancel);
    QObject::connect(root->toolbar()->GetSettingbutton, &QToolButton::clicked, root,
                     [&app, root] { OpenHmiWebserver(root, root->tree(), app.store()); });
    QObject::connect(root->toolbar()->OpenSCbutton, &QToolButton::clicked, root, [&app, root] {
        OpenSmartClient(root, root->tree(), app.store(), &PingAddress);
    });
}
