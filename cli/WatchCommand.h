#pragma once

#include "CliCommand.h"

// Watches every stored machine until Ctrl+C: one line per change of a device's state.
int watchPlant(CliContext& context, const CliArguments& arguments);
