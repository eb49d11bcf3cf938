/*
 * Connects the main window's actions, buttons, tree and list to the functions that do the work,
 * and creates the helper objects that need to follow the selection or the jobs. Handlers read the
 * selection, the project folder and the store when they are triggered, not when they are
 * connected. Toolbar buttons and their menu counterparts end in the same calls. The connections
 * run in one direction, from the window's signals to the actions, while ping, selection and job
 * changes come back to update what the window offers.
 */
#include "ActionWiring.h"

#include "DorvikApplication.h"
#include "MainWindow.h"
#include "PlantWallControl.h"
#include "PlantWatchControl.h"
#include "network/HmiActions.h"
#include "network/PingAddress.h"
#include "network/PingAllCommand.h"
#include "projectfiles/ItemMenu.h"
#include "projectfiles/ProjectFileActions.h"
#include "projectfiles/SelectionToolbar.h"
#include "register/AddMachineWindow.h"
#include "register/CsvMenus.h"
#include "register/DeleteMachine.h"
#include "register/EditMachineWindow.h"
#include "tia/KestoToolBoxTia.h"
#include "tia/ProjectActions.h"
#include "tia/TiaBackend.h"
#include "tia/TiaToolsMenu.h"
#include "ui/MachineListModel.h"
#include "ui/SelectedRows.h"

#include <QAction>
#include <QToolButton>

#include <memory>

namespace {

// The chosen machine's HMI cell, as the watch and the sweeps write it, drives its buttons.
void followChosenHmi(MainWindow* root, const SelectedMachines& selection, SelectionToolbar* toolbar)
{
    // The list reports a change as a rectangle of cells, so the handler first tests the columns,
    // then the selection, then the row, and passes on a single cell value.
    MachineListModel* list = root->machines();
    QObject::connect(
        list, &MachineListModel::dataChanged, toolbar,
        [list, selection, toolbar](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
            // The change is skipped when it lies wholly to the right or wholly to the left of the
            // HMI column. A change that merely spans the column passes, even if another cell
            // caused it.
            if (topLeft.column() > MachineListModel::HMI ||
                bottomRight.column() < MachineListModel::HMI)
                return;
            const Machines chosen = selection();
            // The buttons can mirror the cell of one machine only, so with none or several chosen
            // the change is ignored.
            if (chosen.size() != 1)
                return;
            // The row is looked up by list id at the moment of the change. A change of rows 3 to 7
            // reaches the toolbar when the chosen machine is in row 5, but not when it is in row
            // 8.
            const int row = list->rowOfId(chosen.first().listId);
            if (row >= topLeft.row() && row <= bottomRight.row())
                toolbar->followHmiCell(list->cell(row, MachineListModel::HMI));
        });
}

} // namespace

void wireActions(DorvikApplication& app)
{
    // Many handlers below capture app by reference and use the window as their context, so app
    // must outlive the window. The application's destructor deletes the window, which keeps that
    // order.
    MainWindow* root = app.root();
    // The one place where actions learn which machines are chosen.
    const SelectedMachines selection = [root] {
        return selectedMachines(root->tree());
    };
    QObject::connect(root->settingsAction, &QAction::triggered, &app,
                     &DorvikApplication::show_settings_window);
    QObject::connect(root->copyRegisterAction, &QAction::triggered, &app,
                     &DorvikApplication::copyRegisterToServer);
    QObject::connect(root->showAllAction, &QAction::triggered, &app, &DorvikApplication::ShowAll);
    QObject::connect(root->aboutAction, &QAction::triggered, &app, &DorvikApplication::about);
    QObject::connect(root->updateAction, &QAction::triggered, &app,
                     &DorvikApplication::updateFromHelpMenu);
    QObject::connect(root->whatIsNewAction, &QAction::triggered, &app,
                     &DorvikApplication::OpenWhatisNewWebsite);

    QObject::connect(root->addMachineAction, &QAction::triggered, root,
                     [&app, root] { NewRow(root, root->machines(), app.store()); });
    QObject::connect(root->editRowAction, &QAction::triggered, root, [&app, root, selection] {
        EditRow(root, selection(), root->machines(), app.store());
    });
    // One handler serves both the menu entry and the key, so that both delete the same way.
    const auto deleteSelected = [&app, root, selection] {
        delete_machine(root, selection(), root->machines(), app.store());
    };
    QObject::connect(root->deleteRowAction, &QAction::triggered, root, deleteSelected);
    QObject::connect(root->deleteKeyAction, &QAction::triggered, root, deleteSelected);
    QObject::connect(root->exportCsvAction, &QAction::triggered, root,
                     [&app] { ExportMenu(app.store()); });
    // The import gets load_data() as a callback, so that the list can be read again from the
    // store.
    QObject::connect(root->importCsvAction, &QAction::triggered, root,
                     [&app] { ImportMenu(app.store(), [&app] { app.load_data(); }); });

    // A single command object serves all the ping actions, so that they share one running state,
    // and stopping works whichever action started the sweep.
    auto* pingAll = new PingAllCommand(
        root, root->machines(), app.store(), selection,
        [root] { deselectFirstSelectedRow(root->tree()); }, root);
    // The same action starts and stops: a second trigger during a run cancels it instead of
    // starting another.
    QObject::connect(root->pingAllAction, &QAction::triggered, pingAll, [pingAll] {
        if (pingAll->isRunning())
            pingAll->cancel();
        else
            pingAll->check_reachable();
    });
    QObject::connect(root->pingSelectedAction, &QAction::triggered, pingAll,
                     &PingAllCommand::pingSelected);
    QObject::connect(root->pingRowAction, &QAction::triggered, pingAll,
                     &PingAllCommand::pingSelected);
    QObject::connect(root->stopPingAction, &QAction::triggered, pingAll, &PingAllCommand::cancel);
    QObject::connect(pingAll, &PingAllCommand::runningChanged, root, &MainWindow::showPingRunning);
    // The present selection is applied once by hand; the next statement takes care of later
    // changes.
    root->showSelection(!selection().isEmpty());
    followSelection(root->tree(), root,
                    [root, selection] { root->showSelection(!selection().isEmpty()); });
    // The same signal ends the event loop in run(), after which on_closing() waits a limited time
    // for job threads. Cancelling here lets a sweep stop early.
    QObject::connect(&app, &DorvikApplication::quitRequested, pingAll, &PingAllCommand::cancel);
    // The watch comes first because the wall control on the next line needs its view menu. start()
    // later finds the wall control as a child of the window, so it must be created under root.
    auto* watch = new PlantWatchControl(root, app.store(), app.global_settings());
    new PlantWallControl(root, watch->viewMenu());
    QObject::connect(root->toolbar()->GetSettingbutton, &QToolButton::clicked, root, [&app, root] {
        OpenHmiWebserver(root, chosenMachine(root->tree()), app.store());
    });
    QObject::connect(
        root->toolbar()->OpenSCbutton, &QToolButton::clicked, root,
        [&app, root, selection] { OpenSmartClient(root, selection(), app.store(), &probeInUse); });

    // The folder is passed as a function, not as a text, so that a folder changed in the settings
    // window counts at the next use without new wiring.
    const ProjectFolderSource projectFolder = [&app] {
        return app.global_settings().text(SettingKey::LocalProjectPath);
    };
    const MachineToolbar* bar = root->toolbar();
    auto* selectionToolbar = new SelectionToolbar(
        root, selection,
        SelectionButtons{bar->GetSettingbutton, bar->OpenSCbutton, bar->OpenDrawingbutton,
                         bar->OpenTiabutton, bar->RetrieveTiaButton, bar->ArchiveTiaButton},
        app.store(), projectFolder, root);
    followSelection(root->tree(), selectionToolbar,
                    [selectionToolbar] { selectionToolbar->on_treeSelect(); });
    followChosenHmi(root, selection, selectionToolbar);
    // A job that ended may have made or removed what the buttons offer (Retrieve makes a
    // project): the chosen machine is checked again.
    QObject::connect(&jobRunner(), &JobRunner::jobsChanged, selectionToolbar,
                     [selectionToolbar, running = std::make_shared<int>(0)] {
                         // The previous count sits behind a shared pointer because the lambda is
                         // not mutable and could not change a plain captured number.
                         const int now = jobRunner().endingCount();
                         // The exchange stores the new count and returns the old one. Going from 2
                         // to 1 refreshes the buttons; going from 1 to 2 only records the 2.
                         if (now < std::exchange(*running, now))
                             selectionToolbar->on_treeSelect();
                     });
    QObject::connect(bar->OpenDrawingbutton, &QToolButton::clicked, root,
                     [root] { OpenDrawingNetwork(root); });
    QObject::connect(root->createFoldersAction, &QAction::triggered, root, [&app, root] {
        CreateFolderStruct(root, *root->machines(),
                           app.global_settings().text(SettingKey::LocalProjectPath));
    });

    auto* itemMenu = new ItemMenu(root->tree()->itemMenu(), root->machines(), projectFolder, root);
    itemMenu->showKeys(MainWindow::toolbarKeys());
    QObject::connect(root->tree(), &MachineTreeView::itemMenuAboutToShow, itemMenu,
                     &ItemMenu::on_RightClick);
    QObject::connect(itemMenu->getHmiSettingsAction, &QAction::triggered, root, [&app, root] {
        OpenHmiWebserver(root, chosenMachine(root->tree()), app.store());
    });
    QObject::connect(
        itemMenu->openSmartClientAction, &QAction::triggered, root,
        [&app, root, selection] { OpenSmartClient(root, selection(), app.store(), &probeInUse); });
    QObject::connect(itemMenu->openDrawingAction, &QAction::triggered, root,
                     [root] { OpenDrawingNetwork(root); });

    // Start-up stops before the window when the TIA backend cannot be loaded; a window built
    // without start-up (in tests) has no TIA actions.
    if (const tia::Backend* backend = tia::backend()) {
        // TempDir is read here, so start() has to claim the folder before it calls wireActions().
        // The toolbox is shared between the project actions and the tools menu, and neither owns
        // it alone.
        auto toolbox = std::make_shared<const KestoToolBoxTia>(*backend->scripting,
                                                               app.paths().TempDir, root, root);
        // The handlers below hold the only lasting references to this object. It lives as long as
        // one of their connections does, so a handler must capture the pointer by value.
        auto tiaActions = std::make_shared<const ProjectActions>(
            root, selection, app.store(), projectFolder, toolbox, &probeInUse);
        QObject::connect(bar->OpenTiabutton, &QToolButton::clicked, root,
                         [tiaActions] { tiaActions->OpenTIALocal(); });
        QObject::connect(itemMenu->openPlcProgramAction, &QAction::triggered, root,
                         [tiaActions] { tiaActions->OpenTIALocal(); });
        QObject::connect(bar->RetrieveTiaButton, &QToolButton::clicked, root,
                         [tiaActions] { tiaActions->OpenTIADataSiemens(); });
        QObject::connect(bar->ArchiveTiaButton, &QToolButton::clicked, root,
                         [tiaActions] { tiaActions->ArchiveProject(); });
        QObject::connect(itemMenu->retrieveAction, &QAction::triggered, root,
                         [tiaActions] { tiaActions->OpenTIADataSiemens(); });
        QObject::connect(itemMenu->archiveAction, &QAction::triggered, root,
                         [tiaActions] { tiaActions->ArchiveProject(); });
        // The tools menu works on one machine, fetched when asked for, where the project actions
        // above receive the whole selection.
        new TiaToolsMenu(
            root->toolsMenu, root, [root] { return chosenMachine(root->tree()); }, projectFolder,
            toolbox, *backend->openness);
    }
}
