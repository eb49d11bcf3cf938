#pragma once

#include <functional>

class MachineStore;

// "Export as csv": asks for a file (".csv" appended unless the path has it), then exports
// project 1 as a job.
void ExportMenu(const MachineStore& store);

// "Import from csv": asks for a file, starting on the Desktop, then imports it into project 1
// as a job, which reloads the list through reload when the register took the file.
void ImportMenu(const MachineStore& store, const std::function<void()>& reload);
