#pragma once

#include <QDateTime>
#include <QStringList>

namespace store {

// The schema version this program writes into a local register (SQLite's user_version);
// a register of a newer version is refused rather than changed.
inline constexpr int RegisterSchemaVersion = 1;

// Why a register whose tbMachines has these columns is not one this program may change
// (a column it does not know, or one missing that it cannot add), or empty when it is.
// SlaveNumber alone may be missing: older registers lack it and gain it at the first start.
QString machineTableRefusal(const QStringList& columns);

// A change's time in device_history: ISO 8601 in UTC with milliseconds and 'Z', so that the
// texts compare in time order, two changes within one second included.
QString historyTime(const QDateTime& time);
QDateTime historyTimeOf(const QString& text);
// A change's state there: "up" or "down".
QString historyState(bool answered);

} // namespace store
