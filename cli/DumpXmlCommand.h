/*
 * Declares tia dump-xml, which returns 0 when parse_xml succeeds and otherwise 1.
 */
#pragma once

#include "CliCommand.h"

int dumpXmlCommand(CliContext& context, const CliArguments& arguments);
