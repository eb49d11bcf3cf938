/*
 * Keeps the register in one SQLite file. Apart from the path the store holds no state:
 * withDatabase opens a connection for each operation, runs a lambda on it and turns SQLite's
 * exceptions into StoreError. FirstStartSql makes and checks the file and adds missing tables,
 * columns and indexes; it must run before the machine methods, which take tbMachines for granted.
 * Writes that first look at what is stored do both in one transaction. Last answers lie in a table
 * of their own, found by drawing number, so UpdateMachine and DeleteMachine tend them as well.
 */
#include "SqliteMachineStore.h"

#include "HistoryQuery.h"
#include "RegisterSchema.h"
#include "TimelineQuery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <array>
#include <string>
#include <utility>

namespace {

// DrawingNr has no UNIQUE rule, so several rows may hold one number; the insert methods check for
// it themselves. A column added here must also be added to the list in machineTableRefusal, or
// checkSchema refuses the register at its next start.
const char* const CreateTableSql = "CREATE TABLE IF NOT EXISTS tbMachines ("
                                   "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                   "DrawingNr TEXT, "
                                   "Name TEXT, "
                                   "ipAdres INTEGER, "
                                   "Projectid INTEGER, "
                                   "Extra1 TEXT, "
                                   "Extra2 TEXT, "
                                   "Extra3 TEXT, "
                                   "Tags TEXT, "
                                   "PosNr INTEGER, "
                                   "SlaveNumber INTEGER)";

// One row for each device of a drawing number. RecordAnswers needs this primary key for its ON
// CONFLICT, and UpdateMachine for its OR REPLACE.
const char* const CreateLastSeenSql = "CREATE TABLE IF NOT EXISTS tbLastSeen ("
                                      "DrawingNr TEXT NOT NULL, "
                                      "Device TEXT NOT NULL, "
                                      "Time TEXT NOT NULL, "
                                      "PRIMARY KEY (DrawingNr, Device))";

// One row for each change of state, not for each check. MachineId may be NULL, for a change whose
// machine is not known. Time holds the text made by historyTime, so comparing texts orders the
// rows.
const char* const CreateHistorySql = "CREATE TABLE IF NOT EXISTS device_history ("
                                     "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                     "DrawingNr TEXT NOT NULL, "
                                     "Device TEXT NOT NULL, "
                                     "Address TEXT NOT NULL, "
                                     "State TEXT NOT NULL, "
                                     "Time TEXT NOT NULL, "
                                     "Computer TEXT NOT NULL, "
                                     "MachineId INTEGER)";

void bindValue(SQLite::Statement& statement, int index, const store::Value& value)
{
    if (!value.isValid() || value.isNull()) {
        statement.bind(index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
        statement.bind(index, static_cast<int64_t>(value.toLongLong()));
        return;
    case QMetaType::Double:
        statement.bind(index, value.toDouble());
        return;
    default:
        statement.bind(index, value.toString().toStdString());
        return;
    }
}

// Goes by the type of the value in this row, not by the column's declared type, since SQLite lets
// an INTEGER column hold text. NULL gives an invalid value, which bindValue turns back into NULL.
store::Value readValue(const SQLite::Column& column)
{
    const int type = column.getType();
    if (type == SQLite::INTEGER)
        return QVariant::fromValue<qint64>(column.getInt64());
    if (type == SQLite::FLOAT)
        return column.getDouble();
    if (type == SQLite::TEXT)
        return QString::fromUtf8(column.getText(), column.getBytes());
    if (type == SQLite::BLOB)
        return QByteArray(static_cast<const char*>(column.getBlob()), column.getBytes());
    return store::Value();
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

} // namespace

SqliteMachineStore::SqliteMachineStore(QString filePath) : m_filePath(std::move(filePath)) {}

QString SqliteMachineStore::location() const
{
    return QDir::toNativeSeparators(m_filePath);
}

namespace {

// Opens the store for one operation; SQLite's exceptions become StoreError.
template <typename Operation> auto withDatabase(const QString& path, Operation&& operation)
{
    try {
        // The connection closes when this returns, so operation must hand back finished values,
        // never a statement or column. The timeout makes SQLite wait for a lock held elsewhere
        // before it gives up with an error.
        SQLite::Database database(utf8(path), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                  MachineStore::BusyTimeoutMs);
        // An exception first leaves through the operation's Transaction, where it has one, which
        // rolls back. Only SQLite's own type is translated; a StoreError thrown inside passes as
        // it is.
        return operation(database);
    } catch (const SQLite::Exception& error) {
        throw StoreError(error.what());
    }
}

bool hasLastSeenTable(SQLite::Database& database)
{
    return database.tableExists("tbLastSeen");
}

bool hasColumn(SQLite::Database& database, const char* table, const char* column)
{
    try {
        // Only prepares the query: SQLite rejects an unknown column at that point. The name stays
        // unquoted, because SQLite may take an unknown name in double quotes for a text, and the
        // probe would then succeed.
        SQLite::Statement probe(database,
                                std::string("SELECT ") + column + " FROM " + table + " LIMIT 0");
        return true;
    } catch (const SQLite::Exception&) {
        // A missing table gives false as well, so the callers create the table before they ask.
        return false;
    }
}

// History written before machines of one number were told apart gains the machine's row.
void createHistoryTable(SQLite::Database& database)
{
    database.exec(CreateHistorySql);
    // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so the column needs a step of
    // its own. Rows already there get NULL, which readChanges returns as machine 0.
    if (!hasColumn(database, "device_history", "MachineId"))
        database.exec("ALTER TABLE device_history ADD COLUMN MachineId INTEGER");
}

} // namespace

namespace {

QStringList machineColumns(SQLite::Database& database)
{
    SQLite::Statement query(database, "SELECT name FROM pragma_table_info('tbMachines')");
    QStringList columns;
    while (query.executeStep())
        columns.append(QString::fromUtf8(query.getColumn(0).getText()));
    return columns;
}

// Refuses, before anything is written, a register that is not one this version may change.
void checkSchema(SQLite::Database& database)
{
    // SQLite gives 0 for a database that never set user_version, so a new file passes. An equal or
    // older version goes on to the column check.
    const int version = database.execAndGet("PRAGMA user_version").getInt();
    if (version > store::RegisterSchemaVersion)
        throw StoreError(QStringLiteral("it was written by a newer version of Dorvik (schema "
                                        "version %1, this version knows %2); it was left unchanged")
                             .arg(version)
                             .arg(store::RegisterSchemaVersion)
                             .toStdString());
    if (!database.tableExists("tbMachines"))
        return;
    const QString refusal = store::machineTableRefusal(machineColumns(database));
    if (!refusal.isEmpty())
        throw StoreError(refusal.toStdString());
}

// A new register file is its owner's alone; SQLite takes an empty file as a new database.
void createOwnerOnlyFile(const QString& path)
{
    if (QFileInfo::exists(path))
        return;
    QFile file(path);
    // NewOnly fails if another process made the file since the test above, and that file's
    // permissions are then left alone. A failure is not reported here: the database open that
    // follows succeeds or throws.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

void SqliteMachineStore::FirstStartSql()
{
    // Comes before the database is opened, as SQLite would otherwise create the file with the
    // default permissions.
    createOwnerOnlyFile(m_filePath);
    withDatabase(m_filePath, [](SQLite::Database& database) {
        // Throws before the transaction starts, so a refused register keeps its tables and
        // version.
        checkSchema(database);
        // SQLite can roll back table changes and user_version too, so a failure on the way leaves
        // no half-updated register.
        SQLite::Transaction transaction(database);
        database.exec(CreateTableSql);
        database.exec(CreateLastSeenSql);
        // An older register gains the history beside what it holds; older versions of Dorvik
        // read it as before, so the schema version stays.
        createHistoryTable(database);
        database.exec("CREATE INDEX IF NOT EXISTS device_history_Device ON device_history "
                      "(DrawingNr, Device, Computer, Time)");
        database.exec("CREATE INDEX IF NOT EXISTS device_history_Time ON device_history (Time)");
        // One machine's history, newest first, a page at a time.
        database.exec("CREATE INDEX IF NOT EXISTS device_history_DrawingNr_Time ON device_history "
                      "(DrawingNr, Time)");
        // The timelines step from device to device and find each one's state at a time.
        database.exec("CREATE INDEX IF NOT EXISTS device_history_Address ON device_history "
                      "(DrawingNr, Device, Address, Time)");
        // Every add and import looks its number up first.
        database.exec("CREATE INDEX IF NOT EXISTS tbMachines_DrawingNr ON tbMachines (DrawingNr)");
        // A table made above has the column already. An older table gets 0 in its existing rows,
        // once: later runs find the column and leave the values.
        if (!hasColumn(database, "tbMachines", "SlaveNumber")) {
            database.exec("ALTER TABLE tbMachines ADD COLUMN SlaveNumber INTEGER");
            database.exec("UPDATE tbMachines SET SlaveNumber = 0");
        }
        if (database.execAndGet("PRAGMA user_version").getInt() < store::RegisterSchemaVersion)
            database.exec("PRAGMA user_version = " + std::to_string(store::RegisterSchemaVersion));
        transaction.commit();
    });
}

// Lists the machines whose Projectid is 1, in the order of their ids; rows with another or no
// Projectid are left out.
QList<MachineRecord> SqliteMachineStore::SelectMachines()
{
    return withDatabase(m_filePath, [](SQLite::Database& database) {
        SQLite::Statement query(database,
                                "SELECT DrawingNr, Name, ipAdres, Extra1, Extra2, Extra3, Tags, "
                                "SlaveNumber, id FROM tbMachines WHERE Projectid = ? ORDER BY id");
        query.bind(1, static_cast<int64_t>(1));
        QList<MachineRecord> machines;
        while (query.executeStep()) {
            // Fields are filled by position, so the SELECT list and MachineRecord must keep the
            // same order.
            machines.append(
                MachineRecord{readValue(query.getColumn(0)), readValue(query.getColumn(1)),
                              readValue(query.getColumn(2)), readValue(query.getColumn(3)),
                              readValue(query.getColumn(4)), readValue(query.getColumn(5)),
                              readValue(query.getColumn(6)), readValue(query.getColumn(7)),
                              query.getColumn(8).getInt64()});
        }
        return machines;
    });
}

namespace {

// sql's ?1 is the drawing number, ?2 the row or EveryRow.
std::optional<store::Value> firstColumnOfDrawing(const QString& path, const char* sql,
                                                 const QString& drawingNr,
                                                 qint64 rowId = MachineStore::EveryRow)
{
    // The result has two kinds of nothing: nullopt when no row matches, and an invalid value
    // inside the optional when the row is there but its column is NULL.
    return withDatabase(path, [&](SQLite::Database& database) -> std::optional<store::Value> {
        SQLite::Statement query(database, sql);
        query.bind(1, utf8(drawingNr));
        // DrawingNrExists passes a query with one parameter, and binding a second to it would
        // throw.
        if (query.getBindParameterCount() > 1)
            query.bind(2, static_cast<int64_t>(rowId));
        if (!query.executeStep())
            return std::nullopt;
        return readValue(query.getColumn(0));
    });
}

} // namespace

// A rowId of 0 switches the id test off. With A1 in rows 4 and 9, 0 gives row 4's slave number, 9
// gives row 9's, and 5 gives nullopt.
std::optional<store::Value> SqliteMachineStore::GetSlaveNumber(const QString& DrawingNr,
                                                               qint64 rowId)
{
    return firstColumnOfDrawing(m_filePath,
                                "SELECT SlaveNumber FROM tbMachines WHERE DrawingNr = ?1 AND "
                                "(?2 = 0 OR id = ?2) ORDER BY id LIMIT 1",
                                DrawingNr, rowId);
}

std::optional<store::Value> SqliteMachineStore::GetTags(const QString& DrawingNr, qint64 rowId)
{
    return firstColumnOfDrawing(m_filePath,
                                "SELECT Tags FROM tbMachines WHERE DrawingNr = ?1 AND "
                                "(?2 = 0 OR id = ?2) ORDER BY id LIMIT 1",
                                DrawingNr, rowId);
}

// Selects the constant 1 and no column, so has_value depends on the row alone and not on a NULL in
// it.
bool SqliteMachineStore::DrawingNrExists(const QString& DrawingNr)
{
    return firstColumnOfDrawing(m_filePath, "SELECT 1 FROM tbMachines WHERE DrawingNr = ? LIMIT 1",
                                DrawingNr)
        .has_value();
}

namespace {

// The order of the columns is the order of the array in BoundTexts::bind. id and PosNr are not
// named: SQLite numbers the row, and PosNr becomes NULL.
const char* const InsertSql = "INSERT INTO tbMachines (DrawingNr, Name, ipAdres, Projectid, "
                              "Extra1, Extra2, Extra3, Tags, SlaveNumber) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";

// The texts of one machine, kept until its insert has run so that SQLite reads them in place:
// an import binds hundreds of thousands of them.
class BoundTexts
{
public:
    // The texts are bound by address, so until insert has run this object must not be moved,
    // destroyed or bound to another machine.
    void bind(SQLite::Statement& insert, const StoredMachine& machine)
    {
        const store::Value* values[] = {&machine.DrawingNr, &machine.Name,   &machine.ipAdres,
                                        &machine.Projectid, &machine.Extra1, &machine.Extra2,
                                        &machine.Extra3,    &machine.Tags,   &machine.SlaveNumber};
        for (int i = 0; i < 9; ++i) {
            const store::Value& value = *values[i];
            if (value.typeId() == QMetaType::QString) {
                const QByteArray utf8 = value.toString().toUtf8();
                m_texts[i].assign(utf8.constData(), static_cast<size_t>(utf8.size()));
                insert.bindNoCopy(i + 1, m_texts[i]);
            } else {
                bindValue(insert, i + 1, value);
            }
        }
    }

private:
    std::array<std::string, 9> m_texts;
};

} // namespace

// Unlike SelectMachines, this reads machines of every Projectid; rows without a drawing number are
// left out.
ReachabilityTable SqliteMachineStore::SelectReachability()
{
    return withDatabase(m_filePath, [](SQLite::Database& database) {
        SQLite::Statement query(database, "SELECT id, DrawingNr, Tags, SlaveNumber FROM "
                                          "tbMachines WHERE DrawingNr IS NOT NULL");
        ReachabilityTable table;
        while (query.executeStep())
            table.add(
                query.getColumn(0).getInt64(), store::textOf(readValue(query.getColumn(1))),
                StoredReachability{readValue(query.getColumn(2)), readValue(query.getColumn(3))});
        return table;
    });
}

void SqliteMachineStore::InsertMachine(const StoredMachine& machine)
{
    withDatabase(m_filePath, [&](SQLite::Database& database) {
        // The write lock from the start: two copies adding one number at the same moment
        // cannot both find it missing.
        SQLite::Transaction transaction(database, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement exists(database, "SELECT 1 FROM tbMachines WHERE DrawingNr = ? LIMIT 1");
        // A NULL number equals nothing in SQL, so a machine without a number passes this test each
        // time.
        bindValue(exists, 1, machine.DrawingNr);
        if (exists.executeStep())
            throw DuplicateDrawingNr(QStringLiteral("drawing number %1 is already stored")
                                         .arg(store::textOf(machine.DrawingNr))
                                         .toStdString());
        SQLite::Statement insert(database, InsertSql);
        BoundTexts texts;
        texts.bind(insert, machine);
        insert.exec();
        transaction.commit();
    });
}

namespace {

// The machines of a number, or the one row of them when rowId names it.
const char* const OfNumberSql = "DrawingNr = ?1 AND (?2 = 0 OR id = ?2)";

// Sees the changes made so far in the caller's transaction, so it must be asked after the update
// or delete, not before.
bool numberStillHeld(SQLite::Database& database, const QString& drawingNr)
{
    SQLite::Statement query(database, "SELECT 1 FROM tbMachines WHERE DrawingNr = ? LIMIT 1");
    query.bind(1, utf8(drawingNr));
    return query.executeStep();
}

} // namespace

// Returns how many rows were changed: 0 when none matches, and more than 1 when rowId is 0 and
// several rows share the number.
int SqliteMachineStore::UpdateMachine(const QString& OldDrawingNr, const store::Value& DrawingNr,
                                      const store::Value& Name, const store::Value& ipAdres,
                                      const store::Value& Tags, const store::Value& SlaveNumber,
                                      qint64 rowId)
{
    return withDatabase(m_filePath, [&](SQLite::Database& database) {
        SQLite::Transaction transaction(database);
        // OfNumberSql uses ?1 and ?2, so the new values begin at ?3.
        SQLite::Statement update(database,
                                 std::string("UPDATE tbMachines SET DrawingNr = ?3, Name = ?4, "
                                             "ipAdres = ?5, Tags = ?6, SlaveNumber = ?7 WHERE ") +
                                     OfNumberSql);
        update.bind(1, utf8(OldDrawingNr));
        update.bind(2, static_cast<int64_t>(rowId));
        const store::Value values[] = {DrawingNr, Name, ipAdres, Tags, SlaveNumber};
        for (int i = 0; i < 5; ++i)
            bindValue(update, i + 3, values[i]);
        const int changed = update.exec();
        // Last answers are kept by number, not by row. If rows 4 and 9 hold A1 and row 9 becomes
        // B2, row 4 still holds A1 and the answers stay with it; once row 4 is renumbered too,
        // they move. An edit that keeps the number skips this step, since the number is still
        // held. Rows of device_history keep the old number.
        if (changed > 0 && hasLastSeenTable(database) && !numberStillHeld(database, OldDrawingNr)) {
            // A number taken over from another machine takes over its answers, too.
            SQLite::Statement rename(
                database, "UPDATE OR REPLACE tbLastSeen SET DrawingNr = ? WHERE DrawingNr = ?");
            rename.bind(1, utf8(store::textOf(DrawingNr)));
            rename.bind(2, utf8(OldDrawingNr));
            rename.exec();
        }
        transaction.commit();
        return changed;
    });
}

// Entries in device_history stay, so a deleted machine's past can still be read.
int SqliteMachineStore::DeleteMachine(const QString& DrawingNr, qint64 rowId)
{
    return withDatabase(m_filePath, [&](SQLite::Database& database) {
        SQLite::Transaction transaction(database);
        SQLite::Statement remove(database,
                                 std::string("DELETE FROM tbMachines WHERE ") + OfNumberSql);
        remove.bind(1, utf8(DrawingNr));
        remove.bind(2, static_cast<int64_t>(rowId));
        const int changed = remove.exec();
        // The last answers go only with the last machine of the number; until then they still
        // belong to the others.
        if (changed > 0 && hasLastSeenTable(database) && !numberStillHeld(database, DrawingNr)) {
            SQLite::Statement forget(database, "DELETE FROM tbLastSeen WHERE DrawingNr = ?");
            forget.bind(1, utf8(DrawingNr));
            forget.exec();
        }
        transaction.commit();
        return changed;
    });
}

ExportRows SqliteMachineStore::SelectExportRows(qint64 Projectid)
{
    return withDatabase(m_filePath, [&](SQLite::Database& database) {
        SQLite::Statement query(database,
                                "SELECT DrawingNr, Name, ipAdres, Extra1, Extra2, Extra3, Tags, "
                                "SlaveNumber FROM tbMachines WHERE Projectid = ? ORDER BY id");
        query.bind(1, static_cast<int64_t>(Projectid));
        ExportRows result;
        // The headings come from the query itself, so names and values keep the same order when
        // the SELECT list changes.
        for (int i = 0; i < query.getColumnCount(); ++i)
            result.columns.append(QString::fromUtf8(query.getColumnName(i)));
        while (query.executeStep()) {
            QList<store::Value> row;
            row.reserve(result.columns.size());
            for (int i = 0; i < query.getColumnCount(); ++i)
                row.append(readValue(query.getColumn(i)));
            result.rows.append(std::move(row));
        }
        return result;
    });
}

// Reads the machines of every Projectid in id order, so copyRegister stores them in the target in
// the same order.
QList<StoredMachine> SqliteMachineStore::SelectAllMachines()
{
    return withDatabase(m_filePath, [](SQLite::Database& database) {
        SQLite::Statement query(database,
                                "SELECT DrawingNr, Name, ipAdres, Projectid, Extra1, Extra2, "
                                "Extra3, Tags, SlaveNumber FROM tbMachines ORDER BY id");
        QList<StoredMachine> machines;
        while (query.executeStep()) {
            machines.append({readValue(query.getColumn(0)), readValue(query.getColumn(1)),
                             readValue(query.getColumn(2)), readValue(query.getColumn(3)),
                             readValue(query.getColumn(4)), readValue(query.getColumn(5)),
                             readValue(query.getColumn(6)), readValue(query.getColumn(7)),
                             readValue(query.getColumn(8))});
        }
        return machines;
    });
}

// With A1 stored, and A1, B2, B2 and a machine without a number given, this inserts the first B2
// and the unnumbered one and returns A1, B2.
QStringList SqliteMachineStore::InsertMissingMachines(const QList<StoredMachine>& machines)
{
    return withDatabase(m_filePath, [&](SQLite::Database& database) {
        // The write lock from the start: the numbers read next stay the only ones until commit.
        SQLite::Transaction transaction(database, SQLite::TransactionBehavior::IMMEDIATE);
        QSet<QString> held;
        held.reserve(machines.size());
        SQLite::Statement numbers(database,
                                  "SELECT DrawingNr FROM tbMachines WHERE DrawingNr IS NOT NULL");
        while (numbers.executeStep())
            held.insert(QString::fromUtf8(numbers.getColumn(0).getText()));
        SQLite::Statement insert(database, InsertSql);
        BoundTexts texts;
        QStringList skipped;
        for (qsizetype i = 0; i < machines.size(); ++i) {
            const StoredMachine& machine = machines[i];
            // A machine without a number takes none from another, as NULL equals nothing.
            const bool numbered = machine.DrawingNr.isValid() && !machine.DrawingNr.isNull();
            const QString number = store::textOf(machine.DrawingNr);
            if (numbered && held.contains(number)) {
                skipped.append(number);
                continue;
            }
            // Makes a second machine with this number further down the list count as a duplicate,
            // too.
            if (numbered)
                held.insert(number);
            // A statement that has run must be reset before it takes new values. Old bindings need
            // no clearing, since bind sets all nine.
            insert.reset();
            texts.bind(insert, machine);
            try {
                insert.exec();
            } catch (const SQLite::Exception& error) {
                // i tells the caller which machine failed. The throw also rolls back the inserts
                // before it, so either the whole list is handled or nothing is stored.
                throw MachineNotStored(i, error.what());
            }
        }
        transaction.commit();
        return skipped;
    });
}

namespace {

// Unlike historyTime this drops the milliseconds: 12:30:05.900 two hours ahead of UTC ends as
// 10:30:05Z.
QString isoUtc(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODate);
}

} // namespace

void SqliteMachineStore::RecordAnswers(const QList<DeviceAnswer>& answers)
{
    if (answers.isEmpty())
        return;
    withDatabase(m_filePath, [&](SQLite::Database& database) {
        SQLite::Transaction transaction(database);
        database.exec(CreateLastSeenSql);
        // ISO 8601 times in UTC with 'Z' compare as texts in time order.
        // A machine deleted meanwhile gets no rows back.
        SQLite::Statement record(
            database, "INSERT INTO tbLastSeen (DrawingNr, Device, Time) SELECT ?1, ?2, ?3 "
                      "WHERE EXISTS (SELECT 1 FROM tbMachines WHERE DrawingNr = ?1) "
                      "ON CONFLICT (DrawingNr, Device) DO UPDATE SET Time = excluded.Time "
                      "WHERE excluded.Time > tbLastSeen.Time");
        // With 10:05:00 stored, an answer of 10:03:00 changes nothing and one of 10:07:00 replaces
        // it, so the order of the list does not matter.
        for (const DeviceAnswer& answer : answers) {
            record.bind(1, utf8(answer.DrawingNr));
            record.bind(2, utf8(answer.Device));
            record.bind(3, utf8(isoUtc(answer.Time)));
            record.exec();
            record.reset();
        }
        transaction.commit();
    });
}

QList<DeviceAnswer> SqliteMachineStore::SelectLastAnswers()
{
    return withDatabase(m_filePath, [](SQLite::Database& database) {
        QList<DeviceAnswer> answers;
        if (!hasLastSeenTable(database))
            return answers;
        SQLite::Statement query(database, "SELECT DrawingNr, Device, Time FROM tbLastSeen");
        while (query.executeStep()) {
            QDateTime time =
                QDateTime::fromString(QString::fromUtf8(query.getColumn(2).getText()), Qt::ISODate);
            // One time that cannot be read costs its own row, not the whole list.
            if (!time.isValid())
                continue;
            answers.append(DeviceAnswer{QString::fromUtf8(query.getColumn(0).getText()),
                                        QString::fromUtf8(query.getColumn(1).getText()),
                                        time.toUTC()});
        }
        return answers;
    });
}

namespace {

// readChanges reads by position, so this order and its column numbers must change together.
const char* const HistoryColumns = "DrawingNr, Device, Address, State, Time, Computer, "
                                   "MachineId";

QList<DeviceChange> readChanges(SQLite::Statement& query)
{
    QList<DeviceChange> changes;
    while (query.executeStep()) {
        const auto textAt = [&query](int column) {
            return QString::fromUtf8(query.getColumn(column).getText());
        };
        // A State other than the text for up counts as not answered. getInt64 gives 0 for NULL,
        // the mark for a change without a known machine.
        changes.append(DeviceChange{
            textAt(0), textAt(1), textAt(2), textAt(3) == store::historyState(true),
            store::historyTimeOf(textAt(4)), textAt(5), query.getColumn(6).getInt64()});
    }
    return changes;
}

} // namespace

// Stores only the changes that differ from the state stored last for the same number, device,
// computer and machine, and returns those. With up stored last, the list down, down, up stores the
// first and the third.
QList<DeviceChange> SqliteMachineStore::RecordChanges(const QList<DeviceChange>& changes)
{
    if (changes.isEmpty())
        return {};
    return withDatabase(m_filePath, [&](SQLite::Database& database) {
        // The write lock from the start: two watches of one computer compare with the same
        // last state.
        SQLite::Transaction transaction(database, SQLite::TransactionBehavior::IMMEDIATE);
        createHistoryTable(database);
        // A change stored before machines were told apart counts for each machine of its
        // number.
        SQLite::Statement record(
            database, "INSERT INTO device_history (DrawingNr, Device, Address, State, Time, "
                      "Computer, MachineId) SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7 WHERE "
                      "COALESCE((SELECT State FROM device_history WHERE DrawingNr = ?1 AND "
                      "Device = ?2 AND Computer = ?6 AND (?7 IS NULL OR MachineId IS NULL OR "
                      "MachineId = ?7) ORDER BY Time DESC, id DESC LIMIT 1), '') <> ?4");
        QList<DeviceChange> stored;
        // Each comparison already sees the rows added before it in this list. COALESCE covers a
        // device without history: a comparison with NULL is not true, and its first change would
        // never be stored. The address is not compared, so a new address alone adds no row.
        for (const DeviceChange& change : changes) {
            record.bind(1, utf8(change.DrawingNr));
            record.bind(2, utf8(change.Device));
            record.bind(3, utf8(change.Address));
            record.bind(4, utf8(store::historyState(change.Answered)));
            record.bind(5, utf8(store::historyTime(change.Time)));
            record.bind(6, utf8(change.Computer));
            // Machine 0 is stored as NULL. That must be bound, as bindings outlive reset and the
            // id of the change before would stay in place.
            if (change.MachineId != 0)
                record.bind(7, static_cast<int64_t>(change.MachineId));
            else
                record.bind(7);
            // exec returns 0 when the WHERE found the state unchanged and nothing was inserted.
            if (record.exec() > 0)
                stored.append(change);
            record.reset();
        }
        transaction.commit();
        return stored;
    });
}

QList<DeviceChange> SqliteMachineStore::SelectHistory(const QString& DrawingNr)
{
    return withDatabase(m_filePath, [&](SQLite::Database& database) {
        // An older register without the table has no history; the read does not add it.
        if (!database.tableExists("device_history"))
            return QList<DeviceChange>();
        SQLite::Statement query(database, std::string("SELECT ") + HistoryColumns +
                                              " FROM device_history WHERE ?1 = '' OR "
                                              "DrawingNr = ?1 ORDER BY Time DESC, id DESC");
        query.bind(1, utf8(DrawingNr));
        return readChanges(query);
    });
}

QList<DeviceChange> SqliteMachineStore::SelectLastChanges(const QString& Computer)
{
    return withDatabase(m_filePath, [&](SQLite::Database& database) {
        if (!database.tableExists("device_history"))
            return QList<DeviceChange>();
        // Numbers the changes of each drawing number, device and machine from the newest and keeps
        // number 1. Rows without a MachineId form a group of their own: changes at 10:00 and 11:00
        // for machine 4 and one at 09:00 without a machine give 11:00 and 09:00.
        SQLite::Statement query(
            database, std::string("SELECT ") + HistoryColumns + " FROM (SELECT " + HistoryColumns +
                          ", ROW_NUMBER() OVER (PARTITION BY DrawingNr, Device, MachineId ORDER BY "
                          "Time DESC, id DESC) AS newest FROM device_history WHERE ?1 = '' OR "
                          "Computer = ?1) WHERE newest = 1 ORDER BY DrawingNr, Device, MachineId");
        query.bind(1, utf8(Computer));
        return readChanges(query);
    });
}

// Removes at most batch rows and returns how many, so a long clean-up can go in short calls that
// hold the write lock only briefly. With a batch above 0, a smaller result means that no matching
// row was left.
int SqliteMachineStore::RemoveChangesBefore(const QDateTime& cutoff, const QString& Computer,
                                            int batch)
{
    return withDatabase(m_filePath, [&](SQLite::Database& database) {
        if (!database.tableExists("device_history"))
            return 0;
        // The ids are picked by a subquery because SQLite accepts LIMIT directly on DELETE only
        // when built with that option. A change exactly at the cutoff stays.
        SQLite::Statement remove(database,
                                 "DELETE FROM device_history WHERE id IN (SELECT id FROM "
                                 "device_history WHERE Time < ?1 AND (?2 = '' OR Computer = ?2) "
                                 "LIMIT ?3)");
        remove.bind(1, utf8(store::historyTime(cutoff)));
        remove.bind(2, utf8(Computer));
        remove.bind(3, batch);
        return remove.exec();
    });
}

namespace {

// The changes of the filter's machine that hold each of `words` patterns, bound from
// ?firstWord on; ?1 is the drawing number.
std::string historyWhere(const HistoryFilter& filter, qsizetype words, int firstWord)
{
    // 1 = 1 gives the AND parts below something to follow. ?1 is then absent from the text, which
    // is why bindFilter makes the same test before binding it.
    std::string sql = filter.DrawingNr.isEmpty() ? "1 = 1" : "DrawingNr = ?1";
    for (qsizetype i = 0; i < words; ++i) {
        // A numbered parameter serves all six columns, and a second copy of the text, with a
        // single binding.
        const std::string word = "?" + std::to_string(firstWord + i);
        // Each word must match in some column, but two words may match in different ones: the
        // columns are joined by OR and the words by AND. ESCAPE lets a pattern hold % and _ as
        // plain characters.
        sql += " AND (";
        const char* separator = "";
        for (const char* column : {"DrawingNr", "Device", "Address", "State", "Computer", "Time"}) {
            sql += std::string(separator) + column + " LIKE " + word + " ESCAPE '\\'";
            separator = " OR ";
        }
        sql += ")";
    }
    return sql;
}

// words and firstWord must be the ones given to historyWhere, or patterns land on other
// parameters.
void bindFilter(SQLite::Statement& query, const HistoryFilter& filter, const QStringList& words,
                int firstWord)
{
    if (!filter.DrawingNr.isEmpty())
        query.bind(1, utf8(filter.DrawingNr));
    for (qsizetype i = 0; i < words.size(); ++i)
        query.bind(firstWord + static_cast<int>(i), utf8(words[i]));
}

} // namespace

// after holds the time at which the last page ended and how many entries of that time were already
// given. If two entries at 10:05 closed a page, the next query takes Time <= 10:05 and skips 2.
// Changes recorded since with newer times do not shift the pages, as they would with an offset
// counted from the start.
QList<DeviceChange> SqliteMachineStore::SelectHistoryPage(const HistoryFilter& filter,
                                                          const std::optional<HistoryCursor>& after,
                                                          int count)
{
    return withDatabase(m_filePath, [&](SQLite::Database& database) {
        if (!database.tableExists("device_history"))
            return QList<DeviceChange>();
        const QStringList words = historyWordPatterns(filter.words);
        // ?1 to ?4 are taken by the number, the time, the count and the offset.
        constexpr int FirstWord = 5;
        SQLite::Statement query(database, std::string("SELECT ") + HistoryColumns +
                                              " FROM device_history WHERE " +
                                              historyWhere(filter, words.size(), FirstWord) +
                                              (after ? " AND Time <= ?2" : "") +
                                              " ORDER BY Time DESC, id DESC LIMIT ?3 OFFSET ?4");
        bindFilter(query, filter, words, FirstWord);
        if (after)
            query.bind(2, utf8(store::historyTime(after->Time)));
        query.bind(3, count);
        query.bind(4, after ? after->sameTime : 0);
        return readChanges(query);
    });
}

// Counts in one pass the changes that match the words and all changes of the filter's machine: 40
// entries for the number, 3 of them matching, give {3, 40}.
HistoryCount SqliteMachineStore::CountHistory(const HistoryFilter& filter)
{
    return withDatabase(m_filePath, [&](SQLite::Database& database) {
        if (!database.tableExists("device_history"))
            return HistoryCount();
        const QStringList words = historyWordPatterns(filter.words);
        constexpr int FirstWord = 2;
        const HistoryFilter ofMachine{filter.DrawingNr, QString()};
        // A condition is 1 or 0 in SQLite, so SUM counts the rows where it holds. Over no rows SUM
        // gives NULL, which COALESCE makes 0.
        SQLite::Statement query(database, "SELECT COALESCE(SUM(" +
                                              historyWhere(filter, words.size(), FirstWord) +
                                              "), 0), COUNT(*) FROM device_history WHERE " +
                                              historyWhere(ofMachine, 0, FirstWord));
        bindFilter(query, filter, words, FirstWord);
        query.executeStep();
        return HistoryCount{query.getColumn(0).getInt64(), query.getColumn(1).getInt64()};
    });
}

// Returns the matching changes in the span and each device's last matching one before it, which
// tells the state at the start. Changes at 08:00, 09:00 and 11:00 with a start of 10:00 give 11:00
// and 09:00. No order is asked for, so callers must not count on one.
QList<DeviceChange> SqliteMachineStore::SelectHistorySince(const HistoryFilter& filter,
                                                           const QDateTime& from)
{
    return withDatabase(m_filePath, [&](SQLite::Database& database) {
        if (!database.tableExists("device_history"))
            return QList<DeviceChange>();
        const QStringList words = historyWordPatterns(filter.words);
        constexpr int FirstWord = 3;
        const std::string where = historyWhere(filter, words.size(), FirstWord);
        // The list of devices leaves the words out; the inner query applies them. A device with
        // nothing earlier yields a NULL id, which IN never matches.
        const HistoryFilter ofMachine{filter.DrawingNr, QString()};
        // Each device's last change before the span from its own entries, newest first.
        SQLite::Statement query(
            database,
            std::string("SELECT ") + HistoryColumns + " FROM device_history WHERE " + where +
                " AND Time >= ?2 UNION ALL SELECT " + HistoryColumns +
                " FROM device_history WHERE id IN (SELECT (SELECT id FROM device_history WHERE "
                "DrawingNr = devices.DrawingNr AND Device = devices.Device AND Address = "
                "devices.Address AND Time < ?2 AND " +
                where +
                " ORDER BY Time DESC, id DESC LIMIT 1) FROM (SELECT DISTINCT DrawingNr, Device, "
                "Address FROM device_history WHERE " +
                historyWhere(ofMachine, 0, FirstWord) + ") AS devices)");
        bindFilter(query, filter, words, FirstWord);
        query.bind(2, utf8(store::historyTime(from)));
        return readChanges(query);
    });
}

// Taken from the history, not from tbMachines, so numbers of deleted or renumbered machines can be
// among them.
QStringList SqliteMachineStore::SelectHistoryDrawingNrs()
{
    return withDatabase(m_filePath, [](SQLite::Database& database) {
        QStringList numbers;
        if (!database.tableExists("device_history"))
            return numbers;
        SQLite::Statement query(database,
                                "SELECT DISTINCT DrawingNr FROM device_history ORDER BY DrawingNr");
        while (query.executeStep())
            numbers.append(QString::fromUtf8(query.getColumn(0).getText()));
        return numbers;
    });
}

namespace {

// The intervals of the devices of ?3 (every machine's when it is empty) over [?1, ?2): from
// each change in the span, and each device's last one before it, to the device's next change.
// A change that repeats the state before it starts an interval of its own. Columns DrawingNr,
// Device, Address, Machine, State, Start, End.
std::string timelineIntervalsSql(bool oneMachine)
{
    // Every machine: step through the index from device to device rather than read it whole.
    const std::string devices =
        oneMachine
            ? "devices(id) AS (SELECT MIN(id) FROM device_history WHERE DrawingNr = ?3 "
              "GROUP BY Device, Address)"
            : "devices(id) AS (SELECT (SELECT id FROM device_history ORDER BY DrawingNr, Device, "
              "Address LIMIT 1) UNION ALL SELECT (SELECT h.id FROM device_history AS h WHERE "
              "(h.DrawingNr, h.Device, h.Address) > (p.DrawingNr, p.Device, p.Address) ORDER BY "
              "h.DrawingNr, h.Device, h.Address LIMIT 1) FROM devices JOIN device_history AS p "
              "ON p.id = devices.id)";
    // before finds each device's last change ahead of ?1, and span joins it to the changes inside.
    // For 10:00 to 12:00 with up at 09:00, down at 10:30 and up at 11:15, the result is up from
    // 10:00, down from 10:30 and up from 11:15 to 12:00: MAX cuts the start to ?1, LEAD takes the
    // next change's time, and ?2 ends the last interval. Time ahead of a device's first known
    // change has no interval. ?3 is named in both forms, so it can be bound in either case.
    return "WITH RECURSIVE " + devices +
           ", before(id) AS (SELECT (SELECT b.id FROM device_history AS b WHERE b.DrawingNr = "
           "p.DrawingNr AND b.Device = p.Device AND b.Address = p.Address AND b.Time < ?1 ORDER "
           "BY b.Time DESC, b.id DESC LIMIT 1) FROM devices JOIN device_history AS p ON p.id = "
           "devices.id), "
           "span AS (SELECT id, DrawingNr, Device, Address, State, Time, MachineId FROM "
           "device_history WHERE " +
           std::string(oneMachine ? "DrawingNr = ?3 AND " : "?3 = '' AND ") +
           "Time >= ?1 AND Time < ?2 UNION ALL SELECT h.id, h.DrawingNr, h.Device, h.Address, "
           "h.State, h.Time, h.MachineId FROM before JOIN device_history AS h ON h.id = "
           "before.id), "
           "intervals AS (SELECT DrawingNr, Device, Address, COALESCE(MachineId, 0) AS Machine, "
           "State, MAX(Time, ?1) AS Start, COALESCE(LEAD(Time) OVER (PARTITION BY DrawingNr, "
           "Device, Address ORDER BY Time, id), ?2) AS End FROM span) ";
}

} // namespace

QList<DeviceTimeline> SqliteMachineStore::SelectDeviceTimelines(const QString& DrawingNr,
                                                                const QDateTime& from,
                                                                const QDateTime& until)
{
    return withDatabase(m_filePath, [&](SQLite::Database& database) {
        QList<DeviceTimeline> devices;
        if (!database.tableExists("device_history"))
            return devices;
        // Start < End drops intervals of no length, left by two changes in the same millisecond.
        // The order brings each device's intervals together, in time order, to
        // appendDeviceInterval.
        SQLite::Statement query(database, timelineIntervalsSql(!DrawingNr.isEmpty()) +
                                              "SELECT DrawingNr, Device, Address, State, Start, "
                                              "End FROM intervals WHERE Start < End ORDER BY "
                                              "DrawingNr, Device, Address, Start");
        query.bind(1, utf8(store::historyTime(from)));
        query.bind(2, utf8(store::historyTime(until)));
        query.bind(3, utf8(DrawingNr));
        while (query.executeStep()) {
            const auto textAt = [&query](int column) {
                return QString::fromUtf8(query.getColumn(column).getText());
            };
            appendDeviceInterval(devices, textAt(0), textAt(1), textAt(2),
                                 StateInterval{store::historyTimeOf(textAt(4)),
                                               store::historyTimeOf(textAt(5)),
                                               textAt(3) == store::historyState(true)});
        }
        sortDeviceTimelines(devices);
        return devices;
    });
}

QList<MachineTimeline> SqliteMachineStore::SelectMachineTimelines(const QDateTime& from,
                                                                  const QDateTime& until,
                                                                  int buckets)
{
    return withDatabase(m_filePath, [&](SQLite::Database& database) {
        const double spanMs = static_cast<double>(from.msecsTo(until));
        MachineTimelineRows rows(buckets, spanMs / buckets);
        // Without buckets, or with a span that is empty or reversed, there is nothing to divide
        // up, so the query is not run.
        if (!database.tableExists("device_history") || buckets <= 0 || spanMs <= 0)
            return rows.take();
        // ?4 the number of buckets, ?5 the span in milliseconds. An interval adds its first and
        // last bucket's parts; the whole buckets between, it covers.
        SQLite::Statement query(
            database,
            timelineIntervalsSql(false) +
                ", placed AS MATERIALIZED (SELECT DrawingNr, Machine, Up, S, E, CAST(S * ?4 / ?5 "
                "AS INTEGER) AS First, MIN(CAST(E * ?4 / ?5 AS INTEGER), ?4 - 1) AS Last FROM "
                "(SELECT DrawingNr, Machine, State = 'up' AS Up, (julianday(Start) - "
                "julianday(?1)) * 86400000.0 AS S, (julianday(End) - julianday(?1)) * 86400000.0 "
                "AS E FROM intervals WHERE Start < End)), "
                "parts AS (SELECT DrawingNr, Machine, First AS Bucket, Up * (MIN(E, (First + 1) * "
                "?5 / ?4) - S) AS UpMs, (1 - Up) * (MIN(E, (First + 1) * ?5 / ?4) - S) AS DownMs, "
                "0 AS UpCovers, 0 AS DownCovers FROM placed UNION ALL SELECT DrawingNr, Machine, "
                "Last, Up * (E - Last * ?5 / ?4), (1 - Up) * (E - Last * ?5 / ?4), 0, 0 FROM "
                "placed WHERE Last > First UNION ALL SELECT DrawingNr, Machine, First + 1, 0, 0, "
                "Up, 1 - Up FROM placed WHERE Last > First + 1 UNION ALL SELECT DrawingNr, "
                "Machine, Last, 0, 0, -Up, Up - 1 FROM placed WHERE Last > First + 1) "
                "SELECT DrawingNr, Machine, Bucket, SUM(UpMs), SUM(DownMs), SUM(UpCovers), "
                "SUM(DownCovers) FROM parts GROUP BY DrawingNr, Machine, Bucket ORDER BY "
                "DrawingNr, Machine, Bucket");
        // Take 60 minutes in 6 buckets and a device up from minute 5 to 38. First is 0 and Last is
        // 3: bucket 0 gets 5 minutes and bucket 3 gets 8. The cover is +1 at bucket 1 and -1 at
        // bucket 3, so its running sum is 1 in buckets 1 and 2. An interval thus makes at most
        // four rows however many buckets it spans. One that ends with the span would fall in
        // bucket 6, which MIN brings back to 5.
        query.bind(1, utf8(store::historyTime(from)));
        query.bind(2, utf8(store::historyTime(until)));
        query.bind(3, std::string());
        query.bind(4, buckets);
        query.bind(5, spanMs);
        // Rows come in bucket order within a machine, as a running sum of the covers needs; the
        // two cover columns are steps up or down, not totals.
        while (query.executeStep())
            rows.add(QString::fromUtf8(query.getColumn(0).getText()), query.getColumn(1).getInt64(),
                     query.getColumn(2).getInt(), query.getColumn(3).getDouble(),
                     query.getColumn(4).getDouble(), query.getColumn(5).getInt64(),
                     query.getColumn(6).getInt64());
        return rows.take();
    });
}
