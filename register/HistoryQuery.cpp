/*
 * Turns the typed words and the last page of a history listing into what the next query needs.
 */
#include "HistoryQuery.h"

#include "MachineStore.h"

QStringList historyWordPatterns(const QString& words)
{
    QStringList patterns;
    for (QString word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The backslash must go first, or it would double those added for % and _. The word 50%_a
        // becomes %50\%\_a%.
        word.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('%'), QLatin1String("\\%"))
            .replace(QLatin1Char('_'), QLatin1String("\\_"));
        patterns.append(QLatin1Char('%') + word + QLatin1Char('%'));
    }
    return patterns;
}

HistoryCursor historyCursorAfter(const QList<DeviceChange>& page,
                                 const std::optional<HistoryCursor>& at)
{
    const QDateTime last = page.last().Time;
    int sameTime = 0;
    for (auto change = page.crbegin(); change != page.crend() && change->Time == last; ++change)
        ++sameTime;
    // The whole page shares the cursor's time, so the counts add up: 3 changes after 2 listed
    // earlier give 5.
    if (sameTime == page.size() && at && at->Time == last)
        sameTime += at->sameTime;
    return HistoryCursor{last, sameTime};
}
