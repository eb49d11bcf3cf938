#pragma once

#include "CliCommand.h"

// The File menu's "Export as csv" and "Import from csv" without choosers: the file is taken
// as given.
int exportCsv(CliContext& context, const CliArguments& arguments);
int importCsv(CliContext& context, const CliArguments& arguments);
