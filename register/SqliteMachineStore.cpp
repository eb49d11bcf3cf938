#include "SqliteMachineStore.h"

#include <QDir>
#include <QSet>

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <utility>

namespace {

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

const char* const CreateLastSeenSql = "CREATE TABLE IF NOT EXISTS tbLastSeen ("
                                      "DrawingNr TEXT NOT NULL, "
                                      "Device TEXT NOT NULL, "
                                      "Time TEXT NOT NULL, "
                                      "PRIMARY KEY (DrawingNr, Device))";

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
        SQLite::Database database(utf8(path), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                  MachineStore::BusyTimeoutMs);
        return operation(database);
    } catch (const SQLite::Exception& error) {
        throw StoreError(error.what());
    }
}

bool hasLastSeenTable(SQLite::Database& database)
{
    return database.tableExists("tbLastSeen");
}

bool hasSlaveNumberColumn(SQLite::Database& database)
{
    try {
        SQLite::Statement probe(database, "SELECT SlaveNumber FROM tbMachines LIMIT 0");
        return true;
    } catch (const SQLite::Exception&) {
        return false;
    }
}

} // namespace

void SqliteMachineStore::FirstStartSql()
{
    withDatabase(m_filePath, [](SQLite::Database& database) {
        database.exec(CreateTableSql);
        database.exec(CreateLastSeenSql);
        if (hasSlaveNumberColumn(database))
            return;
        SQLite::Transaction transaction(database);
        database.exec("ALTER TABLE tbMachines ADD COLUMN SlaveNumber INTEGER");
        database.exec("UPDATE tbMachines SET SlaveNumber = 0");
        transaction.commit();
    });
}

QList<MachineRecord> SqliteMachineStore::SelectMachines()
{
    return withDatabase(m_filePath, [](SQLite::Database& database) {
        SQLite::Statement query(database,
                                "SELECT DrawingNr, Name, ipAdres, Extra1, Extra2, Extra3, Tags "
                                "FROM tbMachines WHERE Projectid = ? ORDER BY id");
        query.bind(1, static_cast<int64_t>(1));
        QList<MachineRecord> machines;
        while (query.executeStep()) {
            machines.append(
                MachineRecord{readValue(query.getColumn(0)), readValue(query.getColumn(1)),
                              readValue(query.getColumn(2)), readValue(query.getColumn(3)),
                              readValue(query.getColumn(4)), readValue(query.getColumn(5)),
                              readValue(query.getColumn(6))});
        }
        return machines;
    });
}

namespace {

std::optional<store::Value> firstColumnOfDrawing(const QString& path, const char* sql,
                                                 const QString& drawingNr)
{
    return withDatabase(path, [&](SQLite::Database& database) -> std::optional<store::Value> {
        SQLite::Statement query(database, sql);
        query.bind(1, utf8(drawingNr));
        if (!query.executeStep())
            return std::nullopt;
        return readValue(query.getColumn(0));
    });
}

} // namespace

std::optional<store::Value> SqliteMachineStore::GetSlaveNumber(const QString& DrawingNr)
{
    return firstColumnOfDrawing(
        m_filePath, "SELECT SlaveNumber FROM tbMachines WHERE DrawingNr = ? ORDER BY id LIMIT 1",
        DrawingNr);
}

std::optional<store::Value> SqliteMachineStore::GetTags(const QString& DrawingNr)
{
    return firstColumnOfDrawing(
        m_filePath, "SELECT Tags FROM tbMachines WHERE DrawingNr = ? ORDER BY id LIMIT 1",
        DrawingNr);
}

bool SqliteMachineStore::DrawingNrExists(const QString& DrawingNr)
{
    return firstColumnOfDrawing(m_filePath, "SELECT 1 FROM tbMachines WHERE DrawingNr = ? LIMIT 1",
                                DrawingNr)
        .has_value();
}

namespace {

const char* const InsertSql = "INSERT INTO tbMachines (DrawingNr, Name, ipAdres, Projectid, "
                              "Extra1, Extra2, Extra3, Tags, SlaveNumber) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";

void bindMachine(SQLite::Statement& insert, const StoredMachine& machine)
{
    const store::Value* values[] = {&machine.DrawingNr, &machine.Name,   &machine.ipAdres,
                                    &machine.Projectid, &machine.Extra1, &machine.Extra2,
                                    &machine.Extra3,    &machine.Tags,   &machine.SlaveNumber};
    for (int i = 0; i < 9; ++i)
        bindValue(insert, i + 1, *values[i]);
}

} // namespace

QHash<QString, StoredReachability> SqliteMachineStore::SelectReachability()
{
    return withDatabase(m_filePath, [](SQLite::Database& database) {
        SQLite::Statement query(database, "SELECT DrawingNr, Tags, SlaveNumber FROM tbMachines "
                                          "WHERE DrawingNr IS NOT NULL ORDER BY id");
        QHash<QString, StoredReachability> byDrawingNr;
        while (query.executeStep()) {
            const QString drawingNr = store::textOf(readValue(query.getColumn(0)));
            if (!byDrawingNr.contains(drawingNr))
                byDrawingNr.insert(drawingNr, StoredReachability{readValue(query.getColumn(1)),
                                                                 readValue(query.getColumn(2))});
        }
        return byDrawingNr;
    });
}

void SqliteMachineStore::InsertMachine(const StoredMachine& machine)
{
    withDatabase(m_filePath, [&](SQLite::Database& database) {
        SQLite::Statement insert(database, InsertSql);
        bindMachine(insert, machine);
        insert.exec();
    });
}

int SqliteMachineStore::UpdateMachine(const QString& OldDrawingNr, const store::Value& DrawingNr,
                                      const store::Value& Name, const store::Value& ipAdres,
                                      const store::Value& Tags, const store::Value& SlaveNumber)
{
    return withDatabase(m_filePath, [&](SQLite::Database& database) {
        SQLite::Transaction transaction(database);
        SQLite::Statement update(database,
                                 "UPDATE tbMachines SET DrawingNr = ?, Name = ?, ipAdres = ?, "
                                 "Tags = ?, SlaveNumber = ? WHERE DrawingNr = ?");
        const store::Value values[] = {DrawingNr, Name, ipAdres, Tags, SlaveNumber};
        for (int i = 0; i < 5; ++i)
            bindValue(update, i + 1, values[i]);
        update.bind(6, utf8(OldDrawingNr));
        const int changed = update.exec();
        if (changed > 0 && hasLastSeenTable(database)) {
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

int SqliteMachineStore::DeleteMachine(const QString& DrawingNr)
{
    return withDatabase(m_filePath, [&](SQLite::Database& database) {
        SQLite::Transaction transaction(database);
        SQLite::Statement remove(database, "DELETE FROM tbMachines WHERE DrawingNr = ?");
        remove.bind(1, utf8(DrawingNr));
        const int changed = remove.exec();
        if (changed > 0 && hasLastSeenTable(database)) {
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

QStringList SqliteMachineStore::InsertMissingMachines(const QList<StoredMachine>& machines)
{
    return withDatabase(m_filePath, [&](SQLite::Database& database) {
        SQLite::Transaction transaction(database);
        // The numbers there already in one read: the column has no index, so a lookup per
        // machine made a large copy take time in the square of its size.
        QSet<QString> present;
        SQLite::Statement numbers(database,
                                  "SELECT DrawingNr FROM tbMachines WHERE DrawingNr IS NOT NULL");
        while (numbers.executeStep())
            present.insert(QString::fromUtf8(numbers.getColumn(0).getText()));
        SQLite::Statement insert(database, InsertSql);
        QStringList skipped;
        for (const StoredMachine& machine : machines) {
            // NULL equals nothing, not even another NULL.
            const bool hasNumber = machine.DrawingNr.isValid() && !machine.DrawingNr.isNull();
            const QString number = store::textOf(machine.DrawingNr);
            if (hasNumber && present.contains(number)) {
                skipped.append(number);
                continue;
            }
            if (hasNumber)
                present.insert(number);
            insert.reset();
            insert.clearBindings();
            bindMachine(insert, machine);
            insert.exec();
        }
        transaction.commit();
        return skipped;
    });
}

namespace {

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
            if (!time.isValid())
                continue;
            answers.append(DeviceAnswer{QString::fromUtf8(query.getColumn(0).getText()),
                                        QString::fromUtf8(query.getColumn(1).getText()),
                                        time.toUTC()});
        }
        return answers;
    });
}
