/*
 * Works on the C runtime's descriptors; bytes written before the switch to binary have already
 * been translated.
 */
#include "StandardStreams.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace platform {

bool standardInputIsTerminal()
{
    return _isatty(_fileno(stdin));
}

void setStandardOutputBinary()
{
    _setmode(_fileno(stdout), _O_BINARY);
}

} // namespace platform
