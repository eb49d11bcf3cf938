/*
 * Answers case-insensitive, so "A.pdf" and "a.pdf" are one file here.
 */
#include "FileNameCase.h"

namespace platform {

Qt::CaseSensitivity fileNameCase()
{
    return Qt::CaseInsensitive;
}

} // namespace platform
