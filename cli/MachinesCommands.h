/*
 * The commands on the register's machines and the copy of a whole register; they return 0 or 1 and
 * throw UsageError for wrong arguments.
 */
#pragma once

#include "CliCommand.h"

int listMachines(CliContext& context, const CliArguments& arguments);
int listDuplicateMachines(CliContext& context, const CliArguments& arguments);
int addMachineCommand(CliContext& context, const CliArguments& arguments);
int editMachineCommand(CliContext& context, const CliArguments& arguments);
int deleteMachineCommand(CliContext& context, const CliArguments& arguments);
int copyRegisterCommand(CliContext& context, const CliArguments& arguments);
