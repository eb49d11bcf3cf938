#pragma once

#include "ui/Machine.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class KestoToolBoxTia;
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
    // The machine the user chose, whose drawing number and subnet octet the windows start with.
    using ChosenMachine = std::function<std::optional<Machine>()>;

    // projectFolder: LocalProjectPath as the settings hold it now.
    TiaToolsMenu(QMenu* menu, QWidget* window, ChosenMachine chosen,
                 std::function<QString()> projectFolder,
                 std::shared_ptr<const KestoToolBoxTia> toolbox,
                 tia::openness::TiaPortal& openness);

    QAction* copyStandardAction;
    QAction* renameDevicesAction;
    QAction* dumpExportAction;
    QAction* dumpProjectAction;

private:
    QPointer<QWidget> m_window;
    ChosenMachine m_chosen;
    std::function<QString()> m_projectFolder;
    std::shared_ptr<const KestoToolBoxTia> m_toolbox;
    tia::openness::TiaPortal& m_openness;
};
