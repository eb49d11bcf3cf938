// The row menu and the toolbar together on the window's own list.
#include "ProjectTree.h"
#include "StoredMachines.h"
#include "app/MachineTreeView.h"
#include "projectfiles/ItemMenu.h"
#include "projectfiles/SelectionToolbar.h"
#include "ui/SelectedRows.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The three-row state is settled before the right-click, so the last checks can't pass on
// leftovers of the selection made by selectAll.
TEST(RowMenuInWindow, RightClickWhileThreeRowsAreSelectedLeavesOnlyThatRowForMenuAndToolbar)
{
    ProjectTree files;
    files.file(QStringLiteral("31.ap19"), 1700000000);
    StoredMachines machines;
    // Added in this order, 31 stands at row 1 between two machines that have no project file, so
    // the enabled buttons at the end must come from 31 itself.
    for (const char* drawingNr : {"30", "31", "32"})
        machines.add(drawingNr, "", StoredMachines::slave(0), "Cold");
    machines.load();

    QWidget window;
    auto* tree = new MachineTreeView(&machines.list, &window);
    tree->setGeometry(0, 0, 600, 400);
    tree->itemMenu()->addAction(QStringLiteral("Edit"));
    tree->itemMenu()->addAction(QStringLiteral("Delete"));
    tree->itemMenu()->addAction(QStringLiteral("Ping"));
    tree->itemMenu()->addSeparator();
    QList<QAbstractButton*> buttons;
    for (int i = 0; i < 6; ++i)
        buttons.append(new QToolButton(&window));
    // Captures files by reference and is asked at the time of a search, so files must outlive the
    // toolbar and the item menu.
    const ProjectFolderSource folder = [&] {
        return files.root();
    };
    auto* toolbar = new SelectionToolbar(
        &window, [tree] { return selectedMachines(tree); },
        SelectionButtons{buttons[0], buttons[1], buttons[2], buttons[3], buttons[4], buttons[5]},
        machines.store, folder, &window);
    followSelection(tree, toolbar, [toolbar] { toolbar->on_treeSelect(); });
    auto* items = new ItemMenu(tree->itemMenu(), &machines.list, folder, &window);
    QObject::connect(tree, &MachineTreeView::itemMenuAboutToShow, items, &ItemMenu::on_RightClick);
    window.show();
    tree->setCurrentIndex(machines.list.index(0, 0));
    tree->selectAll();
    // Delivers the queued selection change, which starts the checks for three rows; waiting for
    // them here keeps their results out of the state read after the right-click.
    QApplication::processEvents();
    ASSERT_TRUE(toolbar->waitForChecks(10000));

    const QPoint point = tree->visualRect(machines.list.index(1, 0)).center();
    // No mouse press goes before this event, so the tree has to narrow the selection in its own
    // context menu handling.
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, tree->viewport()->mapToGlobal(point));
    QApplication::sendEvent(tree->viewport(), &event);
    // The event has returned with the menu still open, so it is closed here before the selection's
    // checks are awaited.
    tree->itemMenu()->hide();
    QApplication::processEvents();
    ASSERT_TRUE(toolbar->waitForChecks(10000));
    QApplication::processEvents();

    const QModelIndexList selected = tree->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().row(), 1);
    EXPECT_EQ(tree->itemMenu()->actions().last()->text(), QStringLiteral("Archive"));
    // As for one selected row "31": its project enables "Tia portal" and "Archive" only.
    QList<bool> enabled;
    for (const QAbstractButton* button : buttons)
        enabled.append(button->isEnabled());
    EXPECT_EQ(enabled, (QList<bool>{false, false, false, true, false, true}));
}

} // namespace
