/*
 * Declares ping-all, which returns 0 even when machines do not answer.
 */
#pragma once

#include "CliCommand.h"

int pingAll(CliContext& context, const CliArguments& arguments);
