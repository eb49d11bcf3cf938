#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class KestoToolBoxTia;
class QAbstractItemView;
class QAction;
class QMenu;
class QWidget;
namespace tia::openness {
class TiaPortal;
}

// The Tools menu: the TIA toolboxes' own operations, each in a window of its own.
class TiaToolsMenu final : public QObject
{
    Q_OBJECT

public:
    // tree: the machine list, whose single selected machine gives the windows their drawing
    // number and subnet octet. projectFolder: LocalProjectPath as the settings hold it now.
    TiaToolsMenu(QMenu* menu, QWidget* window, QAbstractItemView* tree,
                 std::function<QString()> projectFolder,
                 std::shared_ptr<const KestoToolBoxTia> toolbox,
                 tia::openness::TiaPortal& openness);

    QAction* copyStandardAction;
    QAction* renameDevicesAction;
    QAction* dumpExportAction;
    QAction* dumpProjectAction;

private:
    // The selected machine's drawing number and subnet octet; empty unless one is selected.
    QString selectedCell(int column) const;

    QPointer<QWidget> m_window;
    QPointer<QAbstractItemView> m_tree;
    std::function<QString()> m_projectFolder;
    std::shared_ptr<const KestoToolBoxTia> m_toolbox;
    tia::openness::TiaPortal& m_openness;
};
