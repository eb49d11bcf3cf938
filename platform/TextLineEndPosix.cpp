/*
 * Gives a view of a one-character literal, so nothing is allocated.
 */
#include "TextLineEnd.h"

namespace platform {

QLatin1String textLineEnd()
{
    return QLatin1String("\n");
}

} // namespace platform
