/*
 * Decides by name alone whether a file belongs to a search: the ending is cut off first, then the
 * drawing number is looked for in what remains.
 */
#include "FileNameRules.h"

namespace {

// The length of name before `tag` when the name ends in tag and then exactly `count`
// characters (code points), or -1.
qsizetype stemBefore(const QString& name, QLatin1StringView tag, int count)
{
    qsizetype end = name.size();
    for (int i = 0; i < count; ++i) {
        if (end == 0)
            return -1;
        --end;
        // A surrogate pair is one character, so both halves are stepped over together.
        if (name[end].isLowSurrogate() && end > 0 && name[end - 1].isHighSurrogate())
            --end;
    }
    // For "N12 Press.ap19" with ".ap" and 2, end is 12 and stem 9, the length of "N12 Press".
    const qsizetype stem = end - tag.size();
    if (stem < 0 || QStringView(name).sliced(stem, tag.size()) != tag)
        return -1;
    return stem;
}

} // namespace

bool matchesSearch(SearchKind kind, const QString& fileName, const QString& drawingNr)
{
    qsizetype stem = -1;
    switch (kind) {
    case SearchKind::Drawing:
        stem = stemBefore(fileName, QLatin1StringView(".pdf"), 0);
        break;
    case SearchKind::Project:
        stem = stemBefore(fileName, QLatin1StringView(".ap"), 2);
        break;
    case SearchKind::Archive:
        stem = stemBefore(fileName, QLatin1StringView(".zap"), 2);
        break;
    }
    // Searching the stem alone keeps "19" from matching through the ending ".ap19". An empty
    // drawing number matches any stem.
    return stem >= 0 && QStringView(fileName).first(stem).contains(drawingNr, Qt::CaseSensitive);
}
