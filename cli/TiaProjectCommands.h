#pragma once

#include "CliCommand.h"

// The window's TIA project actions without the window: the scripting toolbox's operations on
// paths given on the command line.
int tiaOpenOnline(CliContext& context, const CliArguments& arguments);
int tiaRetrieve(CliContext& context, const CliArguments& arguments);
int tiaArchive(CliContext& context, const CliArguments& arguments);
