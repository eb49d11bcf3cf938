#pragma once

#include "CliCommand.h"

// Dump scripts of a data block of a project open in TIA Portal.
int tiaDumpScript(CliContext& context, const CliArguments& arguments);
