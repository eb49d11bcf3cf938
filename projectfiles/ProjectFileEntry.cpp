#include "ProjectFileEntry.h"

#include <QDateTime>

QString ProjectFileEntry::timeText() const
{
    constexpr qint64 PerSecond = 1000000;
    qint64 seconds = modifiedUs / PerSecond;
    qint64 fraction = modifiedUs % PerSecond;
    if (fraction < 0) {
        fraction += PerSecond;
        --seconds;
    }
    QString text =
        QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (fraction != 0)
        text += QStringLiteral(".%1").arg(fraction, 6, 10, QLatin1Char('0'));
    return text;
}

QString ProjectFileEntry::choiceText() const
{
    return path + QStringLiteral(" (") + timeText() + QLatin1Char(')');
}
