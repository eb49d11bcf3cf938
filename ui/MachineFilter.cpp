#include "MachineFilter.h"

#include "Reachability.h"

#include <QRegularExpression>

MachineFilter::MachineFilter(const QString& typed)
    : m_words(typed.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
{}

bool MachineFilter::matches(const MachineListModel::Row& row) const
{
    const auto anyColumnHolds = [&row](const QString& word) {
        if (row.sharedBy > 1 && word.compare(SharedNumberWord, Qt::CaseInsensitive) == 0)
            return true;
        for (const int column : {MachineListModel::DrawingNr, MachineListModel::MachineName,
                                 MachineListModel::IpAdres})
            if (row.cells[column].contains(word, Qt::CaseInsensitive))
                return true;
        for (const QString& tag : row.tags)
            if (!isReachabilityTag(tag) && tag.contains(word, Qt::CaseInsensitive))
                return true;
        return false;
    };
    for (const QString& word : m_words)
        if (!anyColumnHolds(word))
            return false;
    return true;
}
