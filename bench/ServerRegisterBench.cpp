// The register on a PostgreSQL server (one the benchmark starts itself), as ratios to the bare
// libpq work underneath, over the same kind of connection:
//   load_data of 10,000 machines      vs  a bare read of the same rows
//   CSV import of 2,000 machines      vs  bare INSERT, committed per row, on one connection
// and the two directions of `register copy` with 50,000 machines, each into an empty register:
//   from the server into a local file  vs  from a local file onto the server
#include "register/CsvExchange.h"
#include "register/MachineListLoading.h"
#include "register/MachineStore.h"
#include "register/RegisterCopy.h"
#include "ui/MachineFilterModel.h"
#include "ui/MachineListModel.h"

#include "BenchRatios.h"
#include "PostgresServer.h"

#include <libpq-fe.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace {

// The row count of filledDatabase(), which both reading benchmarks use, so that their times
// compare over the same rows.
constexpr int Machines = 10000;
// Shared by the bare inserts and the CSV file: changing it changes both sides of the import ratio
// together.
constexpr int ImportRecords = 2000;
constexpr int CopiedMachines = 50000;

// Starts the server on the first call and hands out the same one after that; if it reports an
// error, the whole program ends with exit code 1, since no benchmark here can run without it.
PostgresServer& server()
{
    static PostgresServer instance;
    if (!instance.error().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(instance.error()));
        std::exit(1);
    }
    return instance;
}

// Owns one libpq connection from construction to destruction. Helpers borrow conn and must not
// finish it.
struct Session
{
    explicit Session(const QString& connection) : conn(PQconnectdb(connection.toUtf8().constData()))
    {}
    ~Session() { PQfinish(conn); }
    void exec(const char* sql) { PQclear(PQexec(conn, sql)); }
    PGconn* conn;
};

// Nine columns but eight parameters: "Projectid" is fixed at '1', the value BareLibpqRead selects
// by.
const char* const InsertSql = R"(INSERT INTO "tbMachines" ("DrawingNr", "Name", "ipAdres",
"Projectid", "Extra1", "Extra2", "Extra3", "Tags", "SlaveNumber")
VALUES ($1, $2, $3, '1', $4, $5, $6, $7, $8))";

// One row per call of PQexecParams, committed on its own.
void insertMachines(PGconn* conn, int count)
{
    // The values follow from i alone, so every fill gives the same rows. For i = 300: drawing
    // 12A1000300, "Machine 300", ipAdres 300 % 256 = 44 and slave 0.
    for (int i = 0; i < count; ++i) {
        const std::string values[] = {"12A" + std::to_string(1000000 + i),
                                      "Machine " + std::to_string(i),
                                      std::to_string(i % 256),
                                      "Not started",
                                      "Not started",
                                      "Not started",
                                      "Cold",
                                      std::to_string(i % 10)};
        // These pointers borrow the strings in values, so they hold only within this pass of the
        // loop.
        const char* pointers[8];
        for (int v = 0; v < 8; ++v)
            pointers[v] = values[v].c_str();
        // Without an open transaction each call commits by itself, which is what
        // BareServerInsertCommit measures; between BEGIN and COMMIT the same call only adds to
        // that transaction.
        PQclear(PQexecParams(conn, InsertSql, 8, nullptr, pointers, nullptr, nullptr, 0));
    }
}

QString filledDatabase()
{
    // Filled once, by whichever benchmark asks first; later calls return the same connection
    // string.
    static const QString connection = [] {
        const QString c = server().connection(server().createDatabase());
        MachineStore::forRegister(c, QString()).FirstStartSql();
        Session session(c);
        // One transaction around all the inserts saves a commit per row while filling.
        session.exec("BEGIN");
        insertMachines(session.conn, Machines);
        session.exec("COMMIT");
        return c;
    }();
    return connection;
}

// Kept apart from filledDatabase() because its users truncate "tbMachines" before each iteration,
// which would take away the rows the reading benchmarks need.
QString emptyDatabase()
{
    static const QString connection = [] {
        const QString c = server().connection(server().createDatabase());
        MachineStore::forRegister(c, QString()).FirstStartSql();
        return c;
    }();
    return connection;
}

void BareLibpqRead(benchmark::State& state)
{
    Session session(filledDatabase());
    for (auto _ : state) {
        PGresult* result = PQexecParams(session.conn,
                                        R"(SELECT "DrawingNr", "Name", "ipAdres", "Extra1",
"Extra2", "Extra3", "Tags" FROM "tbMachines" WHERE "Projectid" = '1' ORDER BY "id")",
                                        0, nullptr, nullptr, nullptr, nullptr, 0);
        // Copying into strings is part of the measured work: what PQgetvalue returns belongs to
        // the result and is gone after PQclear.
        std::vector<std::array<std::string, 7>> rows;
        rows.reserve(PQntuples(result));
        for (int r = 0; r < PQntuples(result); ++r) {
            std::array<std::string, 7> row;
            for (int c = 0; c < 7; ++c)
                row[c] = PQgetvalue(result, r, c);
            rows.push_back(std::move(row));
        }
        PQclear(result);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BareLibpqRead)->Unit(benchmark::kMillisecond);

void LoadDataFromServer(benchmark::State& state)
{
    const MachineStore store = MachineStore::forRegister(filledDatabase(), QString());
    MachineListModel model;
    MachineFilterModel shown(&model);
    // The view and filter model are attached before the loop, so what they do while
    // loadMachineList fills the model counts in its time. Declared after the model, they are also
    // destroyed before it.
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setModel(&shown);
    view.resize(800, 400);
    for (auto _ : state)
        loadMachineList(model, store);
}
BENCHMARK(LoadDataFromServer)->Unit(benchmark::kMillisecond);

void BareServerInsertCommit(benchmark::State& state)
{
    Session session(emptyDatabase());
    for (auto _ : state) {
        // Emptying the table is left out of the time, and every iteration inserts into an empty
        // one.
        state.PauseTiming();
        session.exec(R"(TRUNCATE "tbMachines")");
        state.ResumeTiming();
        insertMachines(session.conn, ImportRecords);
    }
}
BENCHMARK(BareServerInsertCommit)->Unit(benchmark::kMillisecond)->Iterations(10);

QString importFile()
{
    // Static, so the folder and the file in it last until the program ends and not just for this
    // call.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("import.csv"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            std::exit(1);
        out.write("\"DrawingNr\",\"Name\",\"ipAdres\",\"Extra1\",\"Extra2\",\"Extra3\",\"Tags\","
                  "\"SlaveNumber\"\r\n");
        // The same values as insertMachines() makes for the same i, so both sides of the ratio
        // store equal rows.
        for (int i = 0; i < ImportRecords; ++i)
            out.write(QStringLiteral("\"12A%1\",\"Machine %2\",\"%3\",\"Not started\",\"Not "
                                     "started\",\"Not started\",\"Cold\",\"%4\"\r\n")
                          .arg(1000000 + i)
                          .arg(i)
                          .arg(i % 256)
                          .arg(i % 10)
                          .toUtf8());
        // Returning destroys out, which flushes and closes the file before anyone imports it.
        return file;
    }();
    return path;
}

void ImportToServerOf2000(benchmark::State& state)
{
    const QString source = importFile();
    const MachineStore store = MachineStore::forRegister(emptyDatabase(), QString());
    // A second connection, used only to empty the table between imports; the import itself goes
    // through store.
    Session session(emptyDatabase());
    for (auto _ : state) {
        state.PauseTiming();
        session.exec(R"(TRUNCATE "tbMachines")");
        state.ResumeTiming();
        if (!ImportMachineData(store, 1, source))
            state.SkipWithError("import failed");
    }
}
BENCHMARK(ImportToServerOf2000)->Unit(benchmark::kMillisecond)->Iterations(10);

// A database of its own, so these 50,000 rows do not add to the 10,000 of filledDatabase().
QString copySource()
{
    static const QString connection = [] {
        const QString c = server().connection(server().createDatabase());
        MachineStore::forRegister(c, QString()).FirstStartSql();
        Session session(c);
        session.exec("BEGIN");
        insertMachines(session.conn, CopiedMachines);
        session.exec("COMMIT");
        return c;
    }();
    return connection;
}

void CopyFromServerOf50000(benchmark::State& state)
{
    const MachineStore from = MachineStore::forRegister(copySource(), QString());
    for (auto _ : state) {
        // Each iteration gets a new folder and so a new register file; setting them up is not
        // timed.
        state.PauseTiming();
        QTemporaryDir dir;
        const MachineStore to(dir.filePath(QStringLiteral("Dorvik.db")));
        state.ResumeTiming();
        if (copyRegister(from, to).machines != CopiedMachines)
            state.SkipWithError("not every machine was copied");
    }
}
BENCHMARK(CopyFromServerOf50000)->Unit(benchmark::kMillisecond)->Iterations(3);

void CopyToServerOf50000(benchmark::State& state)
{
    QTemporaryDir dir;
    const MachineStore from(dir.filePath(QStringLiteral("Dorvik.db")));
    // Fills the local source once, before the loop, from the same rows the other direction copies.
    copyRegister(MachineStore::forRegister(copySource(), QString()), from);
    for (auto _ : state) {
        state.PauseTiming();
        // A new database per iteration keeps the target empty; creating it is not timed.
        const MachineStore to =
            MachineStore::forRegister(server().connection(server().createDatabase()), QString());
        state.ResumeTiming();
        if (copyRegister(from, to).machines != CopiedMachines)
            state.SkipWithError("not every machine was copied");
    }
}
BENCHMARK(CopyToServerOf50000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform plugin when constructed;
    // offscreen lets the tree view work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The names must match the registered ones exactly: a fixed Iterations(10) adds
    // "/iterations:10" to the name, so changing a count above means changing it here too.
    runWithRatios(
        &argc, argv,
        {{"LoadDataFromServer", "BareLibpqRead", 3},
         {"ImportToServerOf2000/iterations:10", "BareServerInsertCommit/iterations:10", 1.3},
         {"CopyFromServerOf50000/iterations:3", "CopyToServerOf50000/iterations:3", 2}});
    return 0;
}
