#pragma once

#include "CliCommand.h"

int listMachines(CliContext& context, const QStringList& arguments);
