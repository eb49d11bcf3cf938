/*
 * Declares the scan command: 0 when something is found, otherwise 1.
 */
#pragma once

#include "CliCommand.h"

int scanProjectFolderCommand(CliContext& context, const CliArguments& arguments);
