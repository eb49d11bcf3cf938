#pragma once

#include "CliCommand.h"

// The toolbox operations that the window does not offer: the copy of a standard project and
// the renaming of the devices of a project open in TIA Portal.
int tiaCopyStandard(CliContext& context, const CliArguments& arguments);
int tiaRename(CliContext& context, const CliArguments& arguments);
