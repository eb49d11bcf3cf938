#pragma once

#include "CliCommand.h"
#include "settings/GlobalSettings.h"

// The Settings file as the window reads it; a file that cannot be used completely is named in
// one line on standard error, as the window names it in a box.
void loadCliSettings(CliContext& context, GlobalSettings& settings);
