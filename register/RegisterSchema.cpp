/*
 * Holds the rules for a register's machine table and for the texts in its history. The column
 * check compares the table with the known list in both directions and words one reason from what
 * it finds. The history functions turn times and states into the stored texts, and times back
 * again.
 */
#include "RegisterSchema.h"

namespace store {

QString machineTableRefusal(const QStringList& columns)
{
    static const QStringList Known = {
        QStringLiteral("id"),      QStringLiteral("DrawingNr"),  QStringLiteral("Name"),
        QStringLiteral("ipAdres"), QStringLiteral("Projectid"),  QStringLiteral("Extra1"),
        QStringLiteral("Extra2"),  QStringLiteral("Extra3"),     QStringLiteral("Tags"),
        QStringLiteral("PosNr"),   QStringLiteral("SlaveNumber")};
    QStringList unknown;
    // Case is ignored, so a column spelled drawingnr counts as DrawingNr.
    for (const QString& column : columns) {
        if (!Known.contains(column, Qt::CaseInsensitive))
            unknown.append(column);
    }
    QStringList missing;
    for (const QString& column : Known) {
        if (column != QLatin1String("SlaveNumber") &&
            !columns.contains(column, Qt::CaseInsensitive))
            missing.append(column);
    }
    if (unknown.isEmpty() && missing.isEmpty())
        return QString();
    QString reason = QStringLiteral("its table tbMachines is not one this version of Dorvik knows");
    if (!unknown.isEmpty())
        reason += QStringLiteral(" (unknown columns: %1)").arg(unknown.join(QStringLiteral(", ")));
    if (!missing.isEmpty())
        reason += QStringLiteral(" (missing columns: %1)").arg(missing.join(QStringLiteral(", ")));
    return reason + QStringLiteral("; it was left unchanged");
}

QString historyTime(const QDateTime& time)
{
    // 12:30:05.250 in a zone two hours ahead of UTC ends as 10:30:05.250Z.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

QDateTime historyTimeOf(const QString& text)
{
    // Text that is no ISO time gives an invalid QDateTime, not an error.
    return QDateTime::fromString(text, Qt::ISODateWithMs).toUTC();
}

QString historyState(bool answered)
{
    return answered ? QStringLiteral("up") : QStringLiteral("down");
}

} // namespace store
