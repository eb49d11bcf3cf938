// The CSV exchange's speed, as ratios to the bare work underneath, in one run:
//   ExportMachineData of 10,000 machines  vs  the sqlite3 shell's own CSV export (.mode csv,
//                                              .once) of the same table
//   ImportMachineData of 10,000 records    vs  a bare insert of the same 10,000 rows in one
//                                              transaction
#include "register/CsvExchange.h"
#include "register/MachineStore.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "BenchRatios.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>

namespace {

constexpr int ExportMachines = 10000;
constexpr int ImportRecords = 10000;

QTemporaryDir& workDir()
{
    // Created on first use and removed with its files at the program's end.
    static QTemporaryDir dir;
    return dir;
}

// Makes a new register with the given number of rows in project 1, deleting an older file of that
// name first so that repeated calls start alike. With 0 machines it serves as the empty target of
// an import.
QString filled(const char* name, int machines)
{
    const QString file = workDir().filePath(QString::fromLatin1(name));
    QFile::remove(file);
    MachineStore store(file);
    store.FirstStartSql();
    SQLite::Database db(file.toStdString(), SQLite::OPEN_READWRITE);
    SQLite::Transaction transaction(db);
    SQLite::Statement insert(db, "INSERT INTO tbMachines (DrawingNr, Name, ipAdres, Projectid, "
                                 "Extra1, Extra2, Extra3, Tags, SlaveNumber) VALUES "
                                 "(?, ?, ?, 1, 'Not started', 'Not started', 'Not started', ?, ?)");
    // The fixed seed gives the same ipAdres values in each run, which keeps runs comparable.
    std::mt19937 random(42);
    const char* groups[] = {"Cold", "Transfer", "Chicks", "Washing", "Utility"};
    // 7919 shares no factor with 9000000, so no number repeats before i reaches 9000000, and each
    // keeps seven digits after "12A". For example, i = 1 gives 12A1007919, and i = 1137 wraps
    // round to 12A1003903.
    for (int i = 0; i < machines; ++i) {
        // Scattered but unique, as a register's numbers are.
        insert.bind(1, "12A" + std::to_string(1000000 + (i * 7919LL) % 9000000));
        // The quote and the comma make a CSV writer quote the field and double the quotes inside
        // it.
        insert.bind(2, "Machine \"" + std::to_string(i) + "\", hall 2");
        insert.bind(3, static_cast<int>(random() % 256));
        insert.bind(4, groups[i % 5]);
        insert.bind(5, static_cast<int>(i % 10));
        insert.exec();
        insert.reset();
    }
    // Without the commit, the transaction's destructor would roll back all the rows.
    transaction.commit();
    return file;
}

const QString& exportStore()
{
    // Filled on the first call; both export benchmarks read this same file.
    static const QString path = filled("export.db", ExportMachines);
    return path;
}

void SqliteShellCsvExport(benchmark::State& state)
{
    const QString out = workDir().filePath(QStringLiteral("shell.csv"));
    for (auto _ : state) {
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"),
                    {exportStore(), QStringLiteral(".headers on"), QStringLiteral(".mode csv"),
                     QStringLiteral(".once ") + out,
                     QStringLiteral("SELECT DrawingNr, Name, ipAdres, Extra1, Extra2, Extra3, "
                                    "Tags, SlaveNumber FROM tbMachines WHERE Projectid = 1")});
        // False also when the shell could not be started or ran past the default wait of 30
        // seconds. The time measured includes starting the process.
        if (!shell.waitForFinished() || shell.exitCode() != 0)
            state.SkipWithError("sqlite3 failed");
    }
}
BENCHMARK(SqliteShellCsvExport)->Unit(benchmark::kMillisecond);

void ExportMachineDataOf10000(benchmark::State& state)
{
    // Opened before the loop, so only the export itself is timed.
    const MachineStore store(exportStore());
    const QString out = workDir().filePath(QStringLiteral("export.csv"));
    for (auto _ : state) {
        if (!ExportMachineData(store, 1, out))
            state.SkipWithError("export failed");
    }
}
BENCHMARK(ExportMachineDataOf10000)->Unit(benchmark::kMillisecond);

const QString& importFile()
{
    // The import's source is written by the program's own export, once, and then reused by each
    // iteration.
    static const QString path = [] {
        const QString file = workDir().filePath(QStringLiteral("import.csv"));
        ExportMachineData(MachineStore(filled("import-source.db", ImportRecords)), 1, file);
        return file;
    }();
    return path;
}

void BareInsertInOneTransaction(benchmark::State& state)
{
    for (auto _ : state) {
        // Each iteration needs an empty register, since the last one left its rows behind;
        // building it is kept off the clock.
        state.PauseTiming();
        const QString file = filled("bare.db", 0);
        state.ResumeTiming();
        SQLite::Database db(file.toStdString(), SQLite::OPEN_READWRITE, 5000);
        // One transaction for all rows; otherwise SQLite would commit after each insert, and those
        // commits would weigh on the baseline.
        SQLite::Transaction transaction(db);
        SQLite::Statement insert(db, "INSERT INTO tbMachines (DrawingNr, Name, ipAdres, "
                                     "Projectid, Extra1, Extra2, Extra3, Tags, SlaveNumber) "
                                     "VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?)");
        for (int i = 0; i < ImportRecords; ++i) {
            insert.bind(1, "12A" + std::to_string(1000000 + i));
            insert.bind(2, "Machine \"" + std::to_string(i) + "\", hall 2");
            insert.bind(3, std::to_string(i % 256));
            insert.bind(4, "Not started");
            insert.bind(5, "Not started");
            insert.bind(6, "Not started");
            insert.bind(7, "Cold");
            insert.bind(8, std::to_string(i % 10));
            insert.exec();
            insert.reset();
        }
        transaction.commit();
    }
}
// A fixed iteration count becomes part of the reported name, here
// "BareInsertInOneTransaction/iterations:5".
BENCHMARK(BareInsertInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(5);

void ImportMachineDataOf10000(benchmark::State& state)
{
    const QString source = importFile();
    for (auto _ : state) {
        // As in the bare insert, the clock stands still while the empty register is made.
        state.PauseTiming();
        const MachineStore store(filled("import.db", 0));
        state.ResumeTiming();
        if (!ImportMachineData(store, 1, source))
            state.SkipWithError("import failed");
    }
}
BENCHMARK(ImportMachineDataOf10000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // The names must match the reported ones exactly, "/iterations:5" included: a pair with a name
    // that did not run is skipped without a message. Renaming a benchmark or changing its
    // iteration count therefore needs the same change here. The 2 is only printed as a target; a
    // higher ratio does not change the exit status.
    runWithRatios(
        &argc, argv,
        {{"ExportMachineDataOf10000", "SqliteShellCsvExport", 2},
         {"ImportMachineDataOf10000/iterations:5", "BareInsertInOneTransaction/iterations:5", 2}});
    return 0;
}
