/*
 * Answers case-sensitive, so "A.pdf" and "a.pdf" are two files here.
 */
#include "FileNameCase.h"

namespace platform {

Qt::CaseSensitivity fileNameCase()
{
    return Qt::CaseSensitive;
}

} // namespace platform
