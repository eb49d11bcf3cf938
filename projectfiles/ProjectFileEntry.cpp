/*
 * Turns an entry's microsecond time stamp into local time text, splitting it into whole seconds
 * and a remainder.
 */
#include "ProjectFileEntry.h"

#include <QDateTime>

namespace {

constexpr qint64 PerSecond = 1000000;

// Whole seconds, the fraction cut off toward the past.
qint64 wholeSeconds(qint64 us)
{
    // Division truncates toward zero, so times before 1970 need the correction: -1 gives 0 - 1 =
    // -1 second, leaving a fraction of 999999.
    return us / PerSecond - (us % PerSecond < 0 ? 1 : 0);
}

QString secondsText(qint64 us)
{
    return QDateTime::fromSecsSinceEpoch(wholeSeconds(us))
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

QString ProjectFileEntry::timeText() const
{
    const qint64 fraction = modifiedUs - wholeSeconds(modifiedUs) * PerSecond;
    QString text = secondsText(modifiedUs);
    if (fraction != 0)
        text += QStringLiteral(".%1").arg(fraction, 6, 10, QLatin1Char('0'));
    return text;
}

QString ProjectFileEntry::choiceText() const
{
    return path + QStringLiteral(" (") + secondsText(modifiedUs) + QLatin1Char(')');
}
