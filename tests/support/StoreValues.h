#pragma once

#include "register/MachineStore.h"
#include "register/StoreValue.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// Stored values as a test writes them (a text, or a whole number as the store reads it back),
// and the last answers as it reads them.
namespace store_values {

inline store::Value text(const char* s)
{
    return QString::fromUtf8(s);
}

inline store::Value integer(qint64 n)
{
    return QVariant::fromValue<qint64>(n);
}

// Each answer as "DrawingNr/Device time", sorted.
inline QStringList lastAnswers(const MachineStore& store)
{
    QStringList answers;
    for (const DeviceAnswer& answer : store.SelectLastAnswers())
        answers << answer.DrawingNr + "/" + answer.Device + " " + answer.Time.toString(Qt::ISODate);
    answers.sort();
    return answers;
}

// A time on one day, by the hour.
inline QDateTime at(int hour)
{
    return QDateTime(QDate(2026, 12, 16), QTime(hour, 3), Qt::UTC);
}

} // namespace store_values
