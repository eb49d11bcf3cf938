#pragma once

#include <functional>

class MachineStore;
class QWidget;

// "Export as csv": asks for a file (".csv" appended unless the path has it), then exports
// project 1. Error boxes have mainWindow as parent; the chooser has none.
void ExportMenu(QWidget* mainWindow, const MachineStore& store);

// "Import from csv": asks for a file, starting on the Desktop, then imports it into project 1
// and reloads the list through reload.
void ImportMenu(QWidget* mainWindow, const MachineStore& store,
                const std::function<void()>& reload);
