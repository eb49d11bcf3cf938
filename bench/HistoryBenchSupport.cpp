/*
 * Fills a register file with generated device changes, and keeps the application's running total
 * of time spent in event handling. A caller reads the total before and after a step, and the
 * difference is the time spent on events. The fill creates the tables first, then writes all rows
 * on a second connection to the same file.
 */
#include "HistoryBenchSupport.h"

#include "register/MachineStore.h"
#include "register/RegisterSchema.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <string>

bool BusyClockApplication::notify(QObject* receiver, QEvent* event)
{
    // A nested call already lies inside the outer call's interval, so timing it would count it
    // twice. Other threads pass straight through, which leaves both counters to one thread without
    // a lock.
    if (m_depth > 0 || QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    ++m_depth;
    QElapsedTimer clock;
    clock.start();
    const bool handled = QApplication::notify(receiver, event);
    m_busyNs += clock.nsecsElapsed();
    --m_depth;
    return handled;
}

namespace {

constexpr int Machines = 1000;
const char* const Devices[] = {"CPU", "HMI", "IO"};
const char* const Computers[] = {"ENG-PC1", "ENG-PC2", "WATCH-PC"};

} // namespace

// One prepared insert in one transaction.
void fillHistory(const QString& file, int changes)
{
    MachineStore(file).FirstStartSql();
    SQLite::Database database(file.toStdString(), SQLite::OPEN_READWRITE);
    SQLite::Transaction transaction(database);
    SQLite::Statement insert(database,
                             "INSERT INTO device_history (DrawingNr, Device, Address, State, Time, "
                             "Computer) VALUES (?, ?, ?, ?, ?, ?)");
    const QDateTime end = QDateTime::currentDateTimeUtc();
    const qint64 weekMs = 7LL * 24 * 3600 * 1000;
    for (int i = 0; i < changes; ++i) {
        const int device = i % (Machines * 3);
        const int machine = device / 3;
        insert.bind(1, std::to_string(10000000 + machine));
        insert.bind(2, Devices[device % 3]);
        insert.bind(3, "172.17." + std::to_string(1 + machine % 250) + "." +
                           std::to_string(1 + device % 3));
        insert.bind(4, (i / (Machines * 3)) % 2 == 0 ? "down" : "up");
        // Multiplying before dividing keeps the fraction.
        insert.bind(5,
                    store::historyTime(end.addMSecs(-weekMs + weekMs * i / changes)).toStdString());
        insert.bind(6, Computers[machine % 3]);
        insert.exec();
        insert.reset();
    }
    transaction.commit();
}
