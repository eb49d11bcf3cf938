/*
 * Opens a single wall window on demand and ties it to the list. The wall is built over the
 * filtered rows, but its signals are read as rows of the full list, so both handlers map them
 * through the filter before touching the tree. A row the filter hides gives an invalid index and
 * is ignored.
 */
#include "PlantWallControl.h"

#include "MainWindow.h"
#include "network/PlantWall.h"
#include "network/PlantWallWindow.h"
#include "ui/MachineFilterModel.h"
#include "ui/WindowPlacement.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>

PlantWallControl::PlantWallControl(MainWindow* root, QMenu* viewMenu)
    : QObject(root), m_root(root), m_wallAction(new QAction(QStringLiteral("Plant wall"), root))
{
    m_wallAction->setObjectName(QStringLiteral("plantWallAction"));
    m_wallAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
    m_wallAction->setShortcutContext(Qt::WindowShortcut);
    viewMenu->addAction(m_wallAction);
    // Held by the window as well, so the key does not depend on the menu.
    root->addAction(m_wallAction);
    connect(m_wallAction, &QAction::triggered, this, &PlantWallControl::showWall);
}

PlantWallWindow* PlantWallControl::wallWindow() const
{
    return m_window;
}

void PlantWallControl::showWall()
{
    // The pointer turns null when the window is destroyed, so the next call builds and connects a
    // new one; a window that was merely hidden is shown again.
    if (!m_window) {
        m_window = new PlantWallWindow(m_root->shownMachines(), m_root);
        connect(m_window->wall(), &PlantWall::machineChosen, this, &PlantWallControl::selectRow);
        connect(m_window->wall(), &PlantWall::menuRequested, this, &PlantWallControl::showRowMenu);
        ui::keepOnScreen(m_window);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void PlantWallControl::selectRow(int listRow)
{
    const QModelIndex shown =
        m_root->shownMachines()->mapFromSource(m_root->machines()->index(listRow, 0));
    if (!shown.isValid())
        return;
    m_root->tree()->selectionModel()->setCurrentIndex(shown, QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
    m_root->tree()->scrollTo(shown);
}

void PlantWallControl::showRowMenu(int listRow, const QPoint& globalPos)
{
    const QModelIndex shown =
        m_root->shownMachines()->mapFromSource(m_root->machines()->index(listRow, 0));
    // popUpItemMenu also selects the row, so the menu opens with the tile's machine selected.
    if (shown.isValid())
        m_root->tree()->popUpItemMenu(shown, globalPos);
}
