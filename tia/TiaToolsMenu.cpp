/*
 * Fills the menu with four actions, each of which opens a new window when triggered. The chosen
 * machine and the project folder are asked for through the stored functions at that moment, so a
 * window starts with the values of its own opening, not those of the menu's creation. The toolbox
 * is shared with the copy window, while openness is held by reference and has to outlive this
 * object.
 */
#include "TiaToolsMenu.h"

#include "CopyStandardWindow.h"
#include "DumpExportWindow.h"
#include "DumpProjectWindow.h"
#include "RenameDevicesWindow.h"
#include <QAction>
#include <QMenu>

// The actions join the menu while the members initialise, so their order of declaration in the
// class is their order in the menu. With the menu as parent, this object and its connections end
// together with it.
TiaToolsMenu::TiaToolsMenu(QMenu* menu, QWidget* window, ChosenMachine chosen,
                           std::function<QString()> projectFolder,
                           std::shared_ptr<const KestoToolBoxTia> toolbox,
                           tia::openness::TiaPortal& openness)
    : QObject(menu),
      copyStandardAction(menu->addAction(QStringLiteral("Copy standard project..."))),
      renameDevicesAction(menu->addAction(QStringLiteral("Rename devices..."))),
      dumpExportAction(menu->addAction(QStringLiteral("Dump script from export..."))),
      dumpProjectAction(menu->addAction(QStringLiteral("Dump scripts for project..."))),
      m_window(window), m_chosen(std::move(chosen)), m_projectFolder(std::move(projectFolder)),
      m_toolbox(std::move(toolbox)), m_openness(openness)
{
    copyStandardAction->setObjectName(QStringLiteral("copyStandardAction"));
    renameDevicesAction->setObjectName(QStringLiteral("renameDevicesAction"));
    dumpExportAction->setObjectName(QStringLiteral("dumpExportAction"));
    dumpProjectAction->setObjectName(QStringLiteral("dumpProjectAction"));
    // Without one chosen machine the windows start empty.
    connect(copyStandardAction, &QAction::triggered, this, [this] {
        const Machine machine = m_chosen().value_or(Machine{});
        (new CopyStandardWindow(m_window, m_toolbox, m_openness, m_projectFolder(),
                                machine.drawingNr, machine.octet))
            ->show();
    });
    connect(renameDevicesAction, &QAction::triggered, this, [this] {
        (new RenameDevicesWindow(m_window, m_openness, m_chosen().value_or(Machine{})))->show();
    });
    connect(dumpExportAction, &QAction::triggered, this,
            [this] { (new DumpExportWindow(m_window, m_projectFolder()))->show(); });
    connect(dumpProjectAction, &QAction::triggered, this,
            [this] { (new DumpProjectWindow(m_window, m_openness, m_projectFolder()))->show(); });
}
