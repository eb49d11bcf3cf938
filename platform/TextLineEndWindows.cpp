/*
 * Gives a view of a two-character literal, so nothing is allocated.
 */
#include "TextLineEnd.h"

namespace platform {

QLatin1String textLineEnd()
{
    return QLatin1String("\r\n");
}

} // namespace platform
