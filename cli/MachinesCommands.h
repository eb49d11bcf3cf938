#pragma once

#include "CliCommand.h"

int listMachines(CliContext& context, const QStringList& arguments);
int addMachineCommand(CliContext& context, const QStringList& arguments);
int editMachineCommand(CliContext& context, const QStringList& arguments);
int deleteMachineCommand(CliContext& context, const QStringList& arguments);
int copyRegisterCommand(CliContext& context, const QStringList& arguments);
