/*
 * Finds the n-th occurrence by repeated search, each resuming behind the previous match so that
 * matches cannot overlap.
 */
#include "FindNth.h"

namespace tia::dumpscript {

qsizetype find_nth(const QString& haystack, const QString& needle, int n)
{
    qsizetype position = haystack.indexOf(needle);
    for (int i = 1; i < n && position >= 0; ++i)
        position = haystack.indexOf(needle, position + needle.size());
    return position;
}

} // namespace tia::dumpscript
