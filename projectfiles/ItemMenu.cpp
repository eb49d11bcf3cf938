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
          newAction(this, "openSmartClientAction", QStringLiteral("Open Sm@rtClient"))),
      openDrawingAction(newAction(this, "openDrawingAction", QStringLiteral("Open Drawing"))),
      openPlcProgramAction(
          newAction(this, "openPlcProgramAction", QStringLiteral("Open PLC Program"))),
      m_menu(menu), m_list(list), m_projectFolder(std::move(projectFolder))
{}

void ItemMenu::on_RightClick(int row)
{
    if (!m_menu || !m_list || row < 0 || row >= m_list->rowCount())
        return;
    // The walks below publish for this row; checks still running for the previous
    // selection must not publish over them.
    projectFileResults().startGeneration();
    const QList<QAction*> entries = m_menu->actions();
    for (qsizetype i = FixedEntries; i < entries.size(); ++i)
        m_menu->removeAction(entries[i]);

    const QString drawingNr = m_list->cell(row, MachineListModel::DrawingNr);
    if (!m_list->cell(row, MachineListModel::IpAdres).isEmpty()) {
        m_menu->addAction(getHmiSettingsAction);
        m_menu->addAction(openSmartClientAction);
    }
    if (CheckDrawingExists(m_projectFolder(), drawingNr))
        m_menu->addAction(openDrawingAction);
    if (TIAV19Exists(m_projectFolder(), drawingNr))
        m_menu->addAction(openPlcProgramAction);
}
