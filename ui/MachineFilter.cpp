/*
 * Splits the typed text into words once, then tests each row against them. A row passes when every
 * word is found somewhere in it, and words may be found in different places.
 */
#include "MachineFilter.h"

#include "MachineGroups.h"
#include "Reachability.h"

#include <QRegularExpression>

// Skipping empty parts makes "  cold  1001 " two words and blank text none, so blank text keeps
// every row.
MachineFilter::MachineFilter(const QString& typed)
    : m_words(typed.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
{}

namespace {

// The name the windows show for a stored group; empty for a group they do not know.
QLatin1String groupName(const QString& group)
{
    // The two arrays are paired by position: "Chicks" at index 2 gives "Chick process".
    for (std::size_t i = 0; i < MachineGroups.size(); ++i) {
        if (group == MachineGroups[i])
            return MachineGroupNames[i];
    }
    return QLatin1String();
}

} // namespace

bool MachineFilter::matches(const MachineListModel::Row& row) const
{
    const auto anyColumnHolds = [&row](const QString& word) {
        // Only the full word counts here; a part of it is still looked for in the columns and tags
        // below.
        if (row.sharedBy > 1 && word.compare(SharedNumberWord, Qt::CaseInsensitive) == 0)
            return true;
        for (const int column : {MachineListModel::DrawingNr, MachineListModel::MachineName,
                                 MachineListModel::IpAdres})
            if (row.cells[column].contains(word, Qt::CaseInsensitive))
                return true;
        for (const QString& tag : row.tags) {
            if (isReachabilityTag(tag))
                continue;
            if (tag.contains(word, Qt::CaseInsensitive) ||
                groupName(tag).contains(word, Qt::CaseInsensitive))
                return true;
        }
        return false;
    };
    for (const QString& word : m_words)
        if (!anyColumnHolds(word))
            return false;
    return true;
}
