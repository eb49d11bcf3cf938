/*
 * Tests standard input's descriptor; output needs no switch, having no text mode.
 */
#include "StandardStreams.h"

#include <cstdio>
#include <unistd.h>

namespace platform {

bool standardInputIsTerminal()
{
    return isatty(fileno(stdin));
}

void setStandardOutputBinary() {}

} // namespace platform
