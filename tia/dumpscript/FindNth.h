#pragma once

#include <QString>

namespace tia::dumpscript {

// Position of the n-th non-overlapping occurrence of needle, or -1 when there are fewer;
// a count of 1 or less gives the first occurrence.
qsizetype find_nth(const QString& haystack, const QString& needle, int n);

} // namespace tia::dumpscript
