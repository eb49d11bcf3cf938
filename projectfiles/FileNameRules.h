#pragma once

#include <QString>

enum class SearchKind
{
    Drawing, // any text, N, any text, ".pdf"
    Project, // any text, N, any text, ".ap" and exactly two more characters
    Archive, // any text, N, any text, ".zap" and exactly two more characters
};

// Whether a file name (the last path component) matches the search's rule for the drawing
// number. N is literal text; the comparison is case-sensitive.
bool matchesSearch(SearchKind kind, const QString& fileName, const QString& drawingNr);
