#pragma once

#include "SelectionToolbar.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

class MachineListModel;
class QAction;
class QMenu;

// The entries of the row menu after "Edit", "Delete", "Ping" and the separator, rebuilt for the
// row under each right-click: the toolbar's actions, named as there, that the row has
// something for. The actions are connected by whoever owns what they do.
class ItemMenu final : public QObject
{
    Q_OBJECT

public:
    static constexpr int FixedEntries = 4;

    ItemMenu(QMenu* menu, const MachineListModel* list, ProjectFolderSource projectFolder,
             QObject* parent = nullptr);

    // The right-clicked row is already the only selected row; the menu pops up after.
    void on_RightClick(int row);
    // The window's keys for the toolbar's actions, in the toolbar's order, shown beside them.
    void showKeys(const QList<QKeySequence>& keys);

    QAction* getHmiSettingsAction;
    QAction* openSmartClientAction;
    QAction* openDrawingAction;
    QAction* openPlcProgramAction;
    QAction* retrieveAction;
    QAction* archiveAction;

private:
    QPointer<QMenu> m_menu;
    QPointer<const MachineListModel> m_list;
    ProjectFolderSource m_projectFolder;
};
