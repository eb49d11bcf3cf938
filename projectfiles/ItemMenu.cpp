/*
 * Rebuilds the variable part of a row's context menu on each right-click. The six actions are made
 * once and belong to this object; the menu merely borrows them, so they can be removed and added
 * again with their connections intact. What is added depends on the row's IP address and on
 * searches of the project folder for its drawing number.
 */
#include "ItemMenu.h"

#include "projectfiles/ProjectFileResults.h"
#include "ui/MachineListModel.h"

#include <QAction>
#include <QMenu>

namespace {

QAction* newAction(QObject* parent, const char* name, const QString& text)
{
    auto* action = new QAction(text, parent);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

ItemMenu::ItemMenu(QMenu* menu, const MachineListModel* list, ProjectFolderSource projectFolder,
                   QObject* parent)
    : QObject(parent), getHmiSettingsAction(newAction(this, "getHmiSettingsAction",
                                                      QStringLiteral("Get HMI settings"))),
      openSmartClientAction(
          newAction(this, "openSmartClientAction", QStringLiteral("Sm@rt Client"))),
      openDrawingAction(newAction(this, "openDrawingAction", QStringLiteral("Drawing"))),
      openPlcProgramAction(newAction(this, "openPlcProgramAction", QStringLiteral("Tia portal"))),
      retrieveAction(newAction(this, "retrieveRowAction", QStringLiteral("Retrieve"))),
      archiveAction(newAction(this, "archiveRowAction", QStringLiteral("Archive"))), m_menu(menu),
      m_list(list), m_projectFolder(std::move(projectFolder))
{}

// Keys are matched to actions by position, so the list below must keep the toolbar's order. Where
// keys is shorter, value() gives an empty sequence and clears that action's shortcut.
void ItemMenu::showKeys(const QList<QKeySequence>& keys)
{
    const QList<QAction*> entries = {getHmiSettingsAction, openSmartClientAction, openDrawingAction,
                                     openPlcProgramAction, retrieveAction,        archiveAction};
    for (qsizetype i = 0; i < entries.size(); ++i) {
        entries[i]->setShortcut(keys.value(i));
        // Shown as a reminder; the window's own actions answer these keys.
        entries[i]->setShortcutContext(Qt::WidgetShortcut);
    }
}

void ItemMenu::on_RightClick(int row)
{
    // Both pointers turn null when the menu or the model is destroyed; a row may also have gone
    // since the click.
    if (!m_menu || !m_list || row < 0 || row >= m_list->rowCount())
        return;
    // The walks below publish for this row; checks still running for the previous
    // selection must not publish over them.
    projectFileResults().startGeneration();
    const QList<QAction*> entries = m_menu->actions();
    // Removing does not delete the actions. With 7 entries, indices 4 to 6 go and the fixed ones
    // at 0 to 3 stay.
    for (qsizetype i = FixedEntries; i < entries.size(); ++i)
        m_menu->removeAction(entries[i]);

    const QString drawingNr = m_list->cell(row, MachineListModel::DrawingNr);
    // Both entries are offered only for a row that has an address.
    if (!m_list->cell(row, MachineListModel::IpAdres).isEmpty()) {
        m_menu->addAction(getHmiSettingsAction);
        m_menu->addAction(openSmartClientAction);
    }
    if (CheckDrawingExists(m_projectFolder(), drawingNr))
        m_menu->addAction(openDrawingAction);
    // Kept for the archive entry below, so that one search serves both while the retrieve entry
    // keeps its place between them.
    const bool hasProject = TIAV19Exists(m_projectFolder(), drawingNr);
    if (hasProject)
        m_menu->addAction(openPlcProgramAction);
    if (TIAV19ZAPExists(m_projectFolder(), drawingNr))
        m_menu->addAction(retrieveAction);
    if (hasProject)
        m_menu->addAction(archiveAction);
}
