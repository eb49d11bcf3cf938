#pragma once

#include "SelectionToolbar.h"

#include <QObject>
#include <QPointer>

class MachineListModel;
class QAction;
class QMenu;

// The entries of the row menu after "Edit", "Delete", "Ping" and the separator, rebuilt for the
// row under each right-click. The actions are connected by whoever owns what they do.
class ItemMenu final : public QObject
{
    Q_OBJECT

public:
    static constexpr int FixedEntries = 4;

    ItemMenu(QMenu* menu, const MachineListModel* list, ProjectFolderSource projectFolder,
             QObject* parent = nullptr);

    // The right-clicked row is already the only selected row; the menu pops up after.
    void on_RightClick(int row);

    QAction* getHmiSettingsAction;
    QAction* openSmartClientAction;
    QAction* openDrawingAction;
    QAction* openPlcProgramAction;

private:
    QPointer<QMenu> m_menu;
    QPointer<const MachineListModel> m_list;
    ProjectFolderSource m_projectFolder;
};
