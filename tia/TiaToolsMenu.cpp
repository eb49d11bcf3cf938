#include "TiaToolsMenu.h"

#include "CopyStandardWindow.h"
#include "DumpExportWindow.h"
#include "DumpProjectWindow.h"
#include "RenameDevicesWindow.h"
#include "ui/MachineListModel.h"
#include "ui/SelectedRows.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>

TiaToolsMenu::TiaToolsMenu(QMenu* menu, QWidget* window, QAbstractItemView* tree,
                           std::function<QString()> projectFolder,
                           std::shared_ptr<const KestoToolBoxTia> toolbox,
                           tia::openness::TiaPortal& openness)
    : QObject(menu),
      copyStandardAction(menu->addAction(QStringLiteral("Copy standard project..."))),
      renameDevicesAction(menu->addAction(QStringLiteral("Rename devices..."))),
      dumpExportAction(menu->addAction(QStringLiteral("Dump script from export..."))),
      dumpProjectAction(menu->addAction(QStringLiteral("Dump scripts for project..."))),
      m_window(window), m_tree(tree), m_projectFolder(std::move(projectFolder)),
      m_toolbox(std::move(toolbox)), m_openness(openness)
{
    copyStandardAction->setObjectName(QStringLiteral("copyStandardAction"));
    renameDevicesAction->setObjectName(QStringLiteral("renameDevicesAction"));
    dumpExportAction->setObjectName(QStringLiteral("dumpExportAction"));
    dumpProjectAction->setObjectName(QStringLiteral("dumpProjectAction"));
    connect(copyStandardAction, &QAction::triggered, this, [this] {
        (new CopyStandardWindow(m_window, m_toolbox, m_openness, m_projectFolder(),
                                selectedCell(MachineListModel::DrawingNr),
                                selectedCell(MachineListModel::IpAdres)))
            ->show();
    });
    connect(renameDevicesAction, &QAction::triggered, this, [this] {
        (new RenameDevicesWindow(m_window, m_openness, selectedCell(MachineListModel::DrawingNr)))
            ->show();
    });
    connect(dumpExportAction, &QAction::triggered, this,
            [this] { (new DumpExportWindow(m_window, m_projectFolder()))->show(); });
    connect(dumpProjectAction, &QAction::triggered, this,
            [this] { (new DumpProjectWindow(m_window, m_openness, m_projectFolder()))->show(); });
}

QString TiaToolsMenu::selectedCell(int column) const
{
    const MachineListModel* list = m_tree ? machineListOf(m_tree) : nullptr;
    const std::optional<int> row = m_tree ? chosenMachineRow(m_tree) : std::nullopt;
    return list && row ? list->cell(*row, column) : QString();
}
