/*
 * Runs the machine store against a real SQLite file in a temporary folder. Tests fill the file
 * through the store or, for states the store would refuse or no longer creates, through SQL on a
 * second connection, and then check what the store reads, changes or throws. FirstStartSql()
 * creates or upgrades the tables, so most tests call it first; others run the store on an older
 * table before or without it. Machines, last answers and the history of changes share the file,
 * and an edit or deletion of a machine can also move or remove its answers.
 */
#include "register/MachineStore.h"
#include "StoreValues.h"
#include "TestSystem.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using store::Value;

using store_values::at;
using store_values::integer;
using store_values::lastAnswers;
using store_values::text;

class MachineStoreTest : public ::testing::Test
{
protected:
    // The order of these three matters: the path needs the folder and the store needs the path.
    // Destruction runs backwards, so the folder is removed last.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Dorvik.db"));
    MachineStore store{path};

    void insert(const char* drawing, const char* octet, const char* slave,
                const char* group = "Cold")
    {
        // The octet and slave number go in as text. The INTEGER columns of the table turn numeric
        // text into integers, which is why tests that insert "2" read back integer(2).
        store.InsertMachine(text(drawing), text("Machine"), text(octet), integer(1),
                            text("Not started"), text("Not started"), text("Not started"),
                            text(group), text(slave));
    }

    void raw(const char* sql)
    {
        // Creates the file when it is absent, because some tests build an older register before
        // the store has run. The connection closes on return, so it holds no lock while the store
        // works.
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(sql);
    }

    // As older versions stored machines: a number may already be held.
    void olderInsert(const char* drawing, const char* octet, const char* slave,
                     const char* group = "Cold")
    {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement insert(db, "INSERT INTO tbMachines (DrawingNr, Name, ipAdres, Projectid, "
                                     "Extra1, Extra2, Extra3, Tags, SlaveNumber) VALUES (?, "
                                     "'Machine', ?, 1, 'Not started', 'Not started', 'Not "
                                     "started', ?, ?)");
        // SQLite numbers parameters from 1. The fixed values in the statement take no place in the
        // count, so the octet is 2 and the slave number 4.
        insert.bind(1, drawing);
        insert.bind(2, octet);
        insert.bind(3, group);
        insert.bind(4, slave);
        insert.exec();
    }

    QByteArray fileBytes() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(MachineStoreTest, FirstStartCreatesTableWithAllColumnsInOrder)
{
    store.FirstStartSql();
    store.FirstStartSql(); // a second start changes nothing
    SQLite::Database db(path.toStdString());
    SQLite::Statement info(db, "SELECT name, type FROM pragma_table_info('tbMachines')");
    QStringList columns;
    while (info.executeStep())
        columns << QString::fromStdString(info.getColumn(0).getString() + " " +
                                          info.getColumn(1).getString());
    EXPECT_EQ(columns.join(QLatin1Char(',')),
              QStringLiteral("id INTEGER,DrawingNr TEXT,Name TEXT,ipAdres INTEGER,"
                             "Projectid INTEGER,Extra1 TEXT,Extra2 TEXT,Extra3 TEXT,Tags TEXT,"
                             "PosNr INTEGER,SlaveNumber INTEGER"));
    EXPECT_TRUE(store.SelectMachines().isEmpty());
}

TEST_F(MachineStoreTest, MigrationAddsSlaveNumberZero)
{
    raw("CREATE TABLE tbMachines (id INTEGER PRIMARY KEY AUTOINCREMENT, DrawingNr TEXT, Name "
        "TEXT, ipAdres INTEGER, Projectid INTEGER, Extra1 TEXT, Extra2 TEXT, Extra3 TEXT, Tags "
        "TEXT, PosNr INTEGER)");
    raw("INSERT INTO tbMachines (DrawingNr, Name, ipAdres, Projectid, Tags) VALUES "
        "('A1', 'One', 5, 1, 'Cold'), ('A2', 'Two', '', 1, 'Washing')");
    store.FirstStartSql();
    // The column is added with 0 for rows that were already there, including A2, whose octet is
    // empty text.
    EXPECT_EQ(store.GetSlaveNumber(QStringLiteral("A1")), integer(0));
    EXPECT_EQ(store.GetSlaveNumber(QStringLiteral("A2")), integer(0));
    insert("A3", "7", "2");
    const ExportRows rows = store.SelectExportRows(1);
    ASSERT_EQ(rows.rows.size(), 3);
    // Cell 7 of an export row is the slave number. The two migrated machines come first, so the
    // new one is at index 2.
    EXPECT_EQ(rows.rows[2][7], integer(2));
}

TEST_F(MachineStoreTest, ARegisterOfAnotherSchemaIsRefusedBeforeAnythingIsWritten)
{
    // Left without its closing parenthesis so that a case can add a column or close the table and
    // set a schema version.
    const char* const OlderTable =
        "CREATE TABLE tbMachines (id INTEGER PRIMARY KEY AUTOINCREMENT, DrawingNr TEXT, Name "
        "TEXT, ipAdres INTEGER, Projectid INTEGER, Extra1 TEXT, Extra2 TEXT, Extra3 TEXT, Tags "
        "TEXT, PosNr INTEGER";
    struct Case
    {
        std::string sql;
        const char* says;
    } cases[] = {
        {std::string(OlderTable) + ", Remark TEXT)", "unknown columns: Remark"},
        {"CREATE TABLE tbMachines (id INTEGER PRIMARY KEY, DrawingNr TEXT, Name TEXT)",
         "missing columns: ipAdres"},
        {std::string(OlderTable) + "); PRAGMA user_version = 7", "newer version of Dorvik"},
    };
    for (const Case& c : cases) {
        // Starts with no file, since CREATE TABLE would fail on the table of the previous case.
        QFile::remove(path);
        raw(c.sql.c_str());
        // Taken after the setup connection has closed. The comparison below is byte for byte, so
        // even a changed version number in the file header would show.
        const QByteArray before = fileBytes();
        try {
            store.FirstStartSql();
            ADD_FAILURE() << c.sql << " was taken";
        } catch (const StoreError& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.says))) << error.what();
            EXPECT_TRUE(error.message().contains(QStringLiteral("left unchanged")));
        }
        EXPECT_EQ(fileBytes(), before) << c.sql;
    }
}

TEST_F(MachineStoreTest, ANewRegisterFileIsItsOwnersAlone)
{
    if (!testsystem::hasOwnersAndModes())
        GTEST_SKIP() << "files have no POSIX modes here";
    store.FirstStartSql();
    // Qt reports the owner's rights and those of the current user separately. For a file the test
    // itself owns, mode 0600 therefore gives four flags, and a right for group or others would add
    // more.
    EXPECT_EQ(QFile::permissions(path),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

TEST_F(MachineStoreTest, TwoAddsOfOneNumberAtTheSameMomentStoreItOnce)
{
    store.FirstStartSql();
    for (int round = 0; round < 30; ++round) {
        // Gives a fresh eight-digit number per round, from 10001000 to 10001029, so that an
        // earlier round cannot cause the refusal.
        const std::string number = "1000" + std::to_string(1000 + round);
        std::atomic<int> ready = 0;
        std::atomic<int> refused = 0;
        const auto add = [&] {
            const MachineStore own(path); // a copy of its own, as a second program has
            ++ready;
            // Both threads spin until the other has its store open, which brings the two inserts
            // close enough together to compete.
            while (ready < 2) {
            }
            try {
                own.InsertMachine(text(number.c_str()), text("M"), text("1"), integer(1), Value(),
                                  Value(), Value(), text("Cold"), text("0"));
            } catch (const DuplicateDrawingNr&) {
                ++refused;
            }
        };
        std::thread first(add);
        std::thread second(add);
        first.join();
        second.join();
        // Exactly one refusal means one insert won. Zero would mean the number was stored twice,
        // two that it was not stored at all.
        EXPECT_EQ(refused, 1) << number;
    }
    QHash<QString, int> held;
    for (const MachineRecord& machine : store.SelectMachines())
        ++held[store::textOf(machine.DrawingNr)];
    EXPECT_EQ(held.size(), 30);
    for (const int count : held)
        EXPECT_EQ(count, 1);
}

TEST_F(MachineStoreTest, EditAndDeleteOfOneStoredRowLeaveItsNamesakesAlone)
{
    store.FirstStartSql();
    olderInsert("10000001", "1", "1");
    olderInsert("10000001", "2", "2");
    olderInsert("10000001", "3", "3");
    // Answers are kept by drawing number and device, not by row, so this one belongs to all three
    // machines alike.
    store.RecordAnswers({{"10000001", "CPU", at(14)}});
    const QList<MachineRecord> held = store.SelectMachines();
    ASSERT_EQ(held.size(), 3);

    // The row id narrows the edit to one of the three; the result is the number of rows changed.
    EXPECT_EQ(store.UpdateMachine(QStringLiteral("10000001"), text("10000002"), text("Moved"),
                                  text("9"), text("Cold"), text("4"), held[1].id),
              1);
    EXPECT_EQ(store.DeleteMachine(QStringLiteral("10000001"), held[2].id), 1);
    const QList<MachineRecord> after = store.SelectMachines();
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[0].id, held[0].id);
    EXPECT_EQ(after[0].ipAdres, integer(1));
    EXPECT_EQ(after[1].DrawingNr, text("10000002"));
    // The answers stay with the number as long as a machine holds it.
    EXPECT_EQ(lastAnswers(store), QStringList{"10000001/CPU 2026-12-16T14:03:00Z"});

    // Number and row must both match. This row still exists but now holds 10000002, so nothing is
    // deleted.
    EXPECT_EQ(store.DeleteMachine(QStringLiteral("10000001"), held[1].id), 0);
    // Without a row id the deletion takes all rows of the number, of which one is left. With its
    // last holder gone, the answers go too.
    EXPECT_EQ(store.DeleteMachine(QStringLiteral("10000001")), 1);
    EXPECT_TRUE(lastAnswers(store).isEmpty());
}

// Older versions stored a number twice: lookups answer from its first row, and an edit or a
// deletion by number takes every row of it.
TEST_F(MachineStoreTest, LookupsOfANumberHeldTwiceAnswerFromItsFirstRow)
{
    store.FirstStartSql();
    insert("12A1234567", "1", "1", "Cold");
    olderInsert("12A1234567", "2", "2", "Chicks");
    // Accepted by the store although 12A1234567 is held: drawing numbers differ by case.
    insert("12a1234567", "3", "3", "Utility");
    EXPECT_EQ(store.GetSlaveNumber(QStringLiteral("12A1234567")), integer(1));
    EXPECT_EQ(store.GetTags(QStringLiteral("12A1234567")), text("Cold"));

    // No row id is given, so both rows of the number become "B", while the lower-case one stays as
    // it was.
    store.UpdateMachine(QStringLiteral("12A1234567"), text("B"), text("New"), text("9"),
                        text("Washing"), text("5"));
    EXPECT_FALSE(store.DrawingNrExists(QStringLiteral("12A1234567")));
    const ExportRows rows = store.SelectExportRows(1);
    EXPECT_EQ(rows.rows[0][0], text("B"));
    EXPECT_EQ(rows.rows[1][0], text("B"));
    EXPECT_EQ(rows.rows[1][2], integer(9));
    EXPECT_EQ(rows.rows[1][3], text("Not started")); // Extra1 untouched

    EXPECT_EQ(store.DeleteMachine(QStringLiteral("B")), 2);
    ASSERT_EQ(store.SelectMachines().size(), 1);
    EXPECT_EQ(store.SelectMachines().value(0).DrawingNr, text("12a1234567"));
}

// Each machine of a number held twice is read by its own row; the number alone reads the first.
TEST_F(MachineStoreTest, ReachabilityOfANumberHeldTwiceIsEachRowsOwn)
{
    store.FirstStartSql();
    insert("12A1234567", "1", "1", "Cold");
    olderInsert("12A1234567", "2", "2", "Chicks");
    insert("12a1234567", "3", "", "");
    const QList<MachineRecord> machines = store.SelectMachines();
    ASSERT_EQ(machines.size(), 3);
    // Reads the whole table once; find() then answers from it. The loop puts the same questions to
    // the store directly, and both ways must agree.
    const ReachabilityTable all = store.SelectReachability();
    const struct
    {
        qint64 row;
        const char* tags;
        qint64 slave;
    } cases[] = {{machines[0].id, "Cold", 1},
                 {machines[1].id, "Chicks", 2},
                 {MachineStore::EveryRow, "Cold", 1}};
    // EveryRow stands for no particular machine and gives the first row's values, Cold and 1,
    // while the id of the second row gives Chicks and 2.
    for (const auto& c : cases) {
        EXPECT_EQ(all.find("12A1234567", c.row)->Tags, text(c.tags)) << c.row;
        EXPECT_EQ(*store.GetTags("12A1234567", c.row), text(c.tags)) << c.row;
        EXPECT_EQ(*store.GetSlaveNumber("12A1234567", c.row), QVariant::fromValue<qint64>(c.slave))
            << c.row;
    }
}

// The local file lets an edit take a number another machine holds; that machine's answers then
// give way to the edited one's.
TEST_F(MachineStoreTest, LastAnswersAreUtcTextsAndFollowANumberTakenOver)
{
    store.FirstStartSql();
    insert("A", "1", "0");
    insert("C", "3", "0");
    store.RecordAnswers({{"A", "CPU", at(14)}, {"A", "IO", at(11)}, {"C", "CPU", at(8)}});
    // Times in the table are ISO 8601 in UTC.
    SQLite::Database db(path.toStdString());
    EXPECT_EQ(db.execAndGet("SELECT Time FROM tbLastSeen WHERE DrawingNr = 'C'").getString(),
              "2026-12-16T08:03:00Z");

    // Machine A takes the number C. C's own CPU answer of 08:03 is replaced by A's of 14:03, and
    // A's IO answer moves along, so nothing remains under A.
    store.UpdateMachine("A", text("C"), text("Machine"), text("1"), text("Cold"), integer(0));
    EXPECT_EQ(lastAnswers(store),
              (QStringList{"C/CPU 2026-12-16T14:03:00Z", "C/IO 2026-12-16T11:03:00Z"}));
}

TEST_F(MachineStoreTest, AStoreWithoutLastAnswersReadsNoneAndEditsAsBefore)
{
    // This register has the current machine columns but no table for last answers. Reading,
    // editing and deleting must work without it, although an edit or deletion otherwise looks
    // after the answers as well.
    raw("CREATE TABLE tbMachines (id INTEGER PRIMARY KEY AUTOINCREMENT, DrawingNr TEXT, "
        "Name TEXT, ipAdres INTEGER, Projectid INTEGER, Extra1 TEXT, Extra2 TEXT, Extra3 TEXT, "
        "Tags TEXT, PosNr INTEGER, SlaveNumber INTEGER)");
    insert("A", "1", "0");
    EXPECT_TRUE(store.SelectLastAnswers().isEmpty());
    EXPECT_EQ(store.UpdateMachine("A", text("B"), text("M"), text("1"), text("Cold"), integer(0)),
              1);
    EXPECT_EQ(store.DeleteMachine("B"), 1);
    insert("A", "1", "0");
    store.RecordAnswers({{"A", "CPU", at(14)}}); // the table comes with the first answer
    EXPECT_EQ(lastAnswers(store), QStringList{"A/CPU 2026-12-16T14:03:00Z"});
}

TEST_F(MachineStoreTest, AnOlderRegisterGainsTheHistoryAndKeepsEverythingElse)
{
    raw("CREATE TABLE tbMachines (id INTEGER PRIMARY KEY AUTOINCREMENT, DrawingNr TEXT, "
        "Name TEXT, ipAdres INTEGER, Projectid INTEGER, Extra1 TEXT, Extra2 TEXT, Extra3 TEXT, "
        "Tags TEXT, PosNr INTEGER, SlaveNumber INTEGER); PRAGMA user_version = 1");
    insert("A", "1", "0");
    store.RecordAnswers({{"A", "CPU", at(14)}});
    // FirstStartSql() has not run yet, so there is no history table. Reads then give empty lists
    // and the removal gives 0 instead of an error.
    EXPECT_TRUE(store.SelectHistory().isEmpty());
    EXPECT_TRUE(store.SelectLastChanges().isEmpty());
    EXPECT_EQ(store.RemoveChangesBefore(at(14)), 0);

    store.FirstStartSql();
    EXPECT_EQ(store.SelectMachines().size(), 1);
    EXPECT_EQ(lastAnswers(store), QStringList{"A/CPU 2026-12-16T14:03:00Z"});
    const DeviceChange seen{"A", "CPU", "172.17.1.1", true, at(15), "pc1"};
    // RecordChanges() returns the changes it stored. This is the first known state of the device,
    // so it counts as a change.
    EXPECT_EQ(store.RecordChanges({seen}), QList<DeviceChange>{seen});
    EXPECT_EQ(store.SelectHistory("A"), QList<DeviceChange>{seen});
    // Versions that know no history still open it.
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    // The upgrade adds tables but leaves the schema version at 1; a higher one would make older
    // versions refuse the register.
    EXPECT_EQ(db.execAndGet("PRAGMA user_version").getInt(), 1);
}

// History written before machines of one number were told apart gains the machine's row;
// its changes read as no machine's, and still count as the last state of every machine.
TEST_F(MachineStoreTest, AnOlderHistoryGainsTheMachineRowAndKeepsItsStates)
{
    store.FirstStartSql();
    // Rebuilds the history table without the column for the machine's row and puts in one "up" for
    // A's CPU.
    raw("DROP TABLE device_history; CREATE TABLE device_history (id INTEGER PRIMARY KEY "
        "AUTOINCREMENT, DrawingNr TEXT NOT NULL, Device TEXT NOT NULL, Address TEXT NOT NULL, "
        "State TEXT NOT NULL, Time TEXT NOT NULL, Computer TEXT NOT NULL); INSERT INTO "
        "device_history (DrawingNr, Device, Address, State, Time, Computer) VALUES ('A', 'CPU', "
        "'172.17.1.1', 'up', '2026-12-16T08:03:00.000Z', 'pc1')");
    store.FirstStartSql();
    ASSERT_EQ(store.SelectHistory().size(), 1);
    // The old entry names no machine and reads as 0.
    EXPECT_EQ(store.SelectHistory().first().MachineId, 0);
    DeviceChange same{"A", "CPU", "172.17.1.1", true, at(9), "pc1"};
    same.MachineId = 7;
    // The device was already up according to the old entry, so an "up" for machine 7 is no change
    // and nothing is stored. That entry must count for machine 7 even though it carries no row of
    // its own.
    EXPECT_TRUE(store.RecordChanges({same}).isEmpty());
    same.Answered = false;
    EXPECT_EQ(store.RecordChanges({same}), QList<DeviceChange>{same});
    // History comes newest first, so the change just stored stands before the old entry.
    EXPECT_EQ(store.SelectHistory().first(), same);
}

// Removing many old changes lets go of the write lock between batches: an add made meanwhile
// goes through within the store's wait.
TEST_F(MachineStoreTest, ALongPurgeLetsAnAddThrough)
{
    store.FirstStartSql();
    // Large enough that the purge is still at work when the add arrives; with few rows it could
    // finish first and addedDuringPurge would be false.
    constexpr int OldChanges = 500000;
    {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        // One transaction for all rows; without it SQLite would commit after every insert and the
        // filling would take far longer.
        SQLite::Transaction fill(db);
        SQLite::Statement add(db, "INSERT INTO device_history (DrawingNr, Device, Address, State, "
                                  "Time, Computer) VALUES ('A', 'CPU', '172.17.1.1', 'up', "
                                  "'2026-01-01T00:00:00.000Z', 'pc1')");
        for (int i = 0; i < OldChanges; ++i) {
            add.exec();
            // A finished statement has to be reset before it can run again.
            add.reset();
        }
        fill.commit();
    }
    // Stays at -1 until RemoveChangesBefore() has returned, so a negative value means the purge is
    // still running.
    std::atomic<int> removed{-1};
    std::thread purge([&] { removed = store.RemoveChangesBefore(at(1)); });
    // Once the purge has begun, an add asks for the lock it keeps taking.
    const auto left = [&] {
        // Opens a fresh read-only connection per count and waits for locks as long as the store
        // does, since the purge may be writing just then.
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY, MachineStore::BusyTimeoutMs);
        return db.execAndGet("SELECT count(*) FROM device_history").getInt();
    };
    // A lower count shows that a first batch is committed and visible to others, so the add below
    // falls between batches and not before the purge.
    while (left() == OldChanges)
        std::this_thread::yield();
    EXPECT_NO_THROW(insert("B", "1", "1"));
    // Read before the join; afterwards the purge has always ended and the value would say nothing
    // about the add.
    const bool addedDuringPurge = removed < 0;
    purge.join();
    EXPECT_EQ(removed, OldChanges);
    EXPECT_TRUE(addedDuringPurge);
    EXPECT_TRUE(store.DrawingNrExists(QStringLiteral("B")));
}

TEST_F(MachineStoreTest, FailuresBecomeStoreErrors)
{
    // Constructing a store on an impossible path does not throw; the error comes with the first
    // use of the file.
    MachineStore missingFolder(dir.filePath(QStringLiteral("no/such/folder/Dorvik.db")));
    EXPECT_THROW(missingFolder.FirstStartSql(), StoreError);

    store.FirstStartSql();
    SQLite::Database locker(path.toStdString(), SQLite::OPEN_READWRITE);
    // An exclusive lock held by a second connection keeps the store from writing until it is
    // released.
    locker.exec("BEGIN EXCLUSIVE");
    // The wait is bounded; shorten nothing, just prove it fails rather than hangs forever.
    EXPECT_THROW(insert("L", "1", "1"), StoreError);
    locker.exec("ROLLBACK");
    // The same number goes in now, so the failed attempt left no row behind that would make it a
    // duplicate.
    EXPECT_NO_THROW(insert("L", "1", "1"));
}

TEST_F(MachineStoreTest, WriterWaitsForAShortLock)
{
    store.FirstStartSql();
    SQLite::Database locker(path.toStdString(), SQLite::OPEN_READWRITE);
    // Taken before the thread starts, so the insert is certain to meet the lock.
    locker.exec("BEGIN EXCLUSIVE");
    std::thread release([&] {
        // The lock lasts 300 ms, which must stay below the store's busy timeout for the waiting
        // insert to succeed.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        locker.exec("COMMIT");
    });
    EXPECT_NO_THROW(insert("W", "1", "1"));
    // The thread uses the locker connection, so it has to end before that connection is destroyed.
    release.join();
    EXPECT_TRUE(store.DrawingNrExists(QStringLiteral("W")));
}

} // namespace
