// The machine list's speed with the filter in place (a view on the filter over the list), as
// ratios to the bare work underneath:
//   load_data of 10,000 machines      vs  a bare SQLite read of the same rows
//   sortMachineView of 10,000 rows    vs  std::stable_sort of the same (text, id) pairs
//   one keystroke in the filter       vs  a plain loop testing the same rows with the same rule
#include "register/MachineListLoading.h"
#include "register/MachineStore.h"
#include "ui/MachineFilter.h"
#include "ui/MachineFilterModel.h"
#include "ui/MachineListModel.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeView>

#include "BenchRatios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

namespace {

constexpr int Machines = 10000;

QString storePath()
{
    // Declared before the path because the lambda below uses it. Both are built on the first call,
    // so every benchmark reads the same file, and the folder goes when the process ends.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("Dorvik.db"));
        MachineStore store(file);
        store.FirstStartSql();
        SQLite::Database db(file.toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Transaction transaction(db);
        SQLite::Statement insert(db, "INSERT INTO tbMachines (DrawingNr, Name, ipAdres, Projectid, "
                                     "Extra1, Extra2, Extra3, Tags, SlaveNumber) VALUES "
                                     "(?, ?, ?, 1, 'Not started', 'Not started', 'Not started', "
                                     "?, ?)");
        // The fixed seed gives the same drawing numbers and addresses on every run, so results can
        // be compared.
        std::mt19937 random(42);
        const char* groups[] = {"Cold", "Transfer", "Chicks", "Washing", "Utility"};
        for (int i = 0; i < Machines; ++i) {
            insert.bind(1, "12A" + std::to_string(1000000 + random() % 9000000));
            insert.bind(2, "Machine " + std::to_string(i));
            insert.bind(3, static_cast<int>(random() % 256));
            insert.bind(4, groups[i % 5]);
            insert.bind(5, static_cast<int>(i % 10));
            insert.exec();
            insert.reset();
        }
        // Without the commit the transaction would roll back when the lambda returns, leaving an
        // empty table.
        transaction.commit();
        return file;
    }();
    return path;
}

void BareSqliteRead(benchmark::State& state)
{
    const std::string path = storePath().toStdString();
    for (auto _ : state) {
        // Opening the file and preparing the query are inside the timed loop, so the baseline
        // includes them. 5000 is the wait in milliseconds on a locked database.
        SQLite::Database db(path, SQLite::OPEN_READWRITE, 5000);
        SQLite::Statement query(db, "SELECT DrawingNr, Name, ipAdres, Extra1, Extra2, Extra3, "
                                    "Tags FROM tbMachines WHERE Projectid = 1 ORDER BY id");
        std::vector<std::array<std::string, 7>> rows;
        while (query.executeStep()) {
            std::array<std::string, 7> row;
            for (int i = 0; i < 7; ++i)
                row[i] = query.getColumn(i).getString();
            rows.push_back(std::move(row));
        }
        // Keeps the compiler from dropping the rows as unused.
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BareSqliteRead)->Unit(benchmark::kMillisecond);

// The list as the window has it: a view showing the filter over the model.
struct ShownList
{
    ShownList()
    {
        // With equal heights the view needs to measure only one row instead of each of them.
        view.setUniformRowHeights(true);
        view.setModel(&shown);
        view.resize(800, 400);
    }
    // The order of these members matters: the filter takes the model's address, and the view,
    // destroyed first, never outlives what it shows.
    MachineListModel model;
    MachineFilterModel shown{&model};
    QTreeView view;
};

// One list is reloaded each time, so from the second iteration on the load replaces rows already
// there. The filter and view are attached, so their direct reactions to the model's changes count
// as well.
void LoadData(benchmark::State& state)
{
    const MachineStore store(storePath());
    ShownList list;
    for (auto _ : state)
        loadMachineList(list.model, store);
}
BENCHMARK(LoadData)->Unit(benchmark::kMillisecond);

// Loads the rows once and shares them between the benchmarks below, so whatever one of them leaves
// changed is seen by the next. The first call needs a QApplication, because the list holds a
// widget.
ShownList& filledList()
{
    static ShownList list;
    if (list.model.rowCount() == 0)
        loadMachineList(list.model, MachineStore(storePath()));
    return list;
}

MachineListModel& filledModel()
{
    return filledList().model;
}

// Typing on from "machine 4" to "machine 45", and back as the next keystroke.
const QString Keystrokes[] = {QStringLiteral("machine 4"), QStringLiteral("machine 45")};

void PlainFilterLoop(benchmark::State& state)
{
    const MachineListModel& model = filledModel();
    int keystroke = 0;
    for (auto _ : state) {
        // Built inside the loop so that preparing the filter from its text is part of the
        // keystroke's cost.
        const MachineFilter filter(Keystrokes[keystroke++ % 2]);
        std::vector<int> kept;
        for (int row = 0; row < model.rowCount(); ++row) {
            if (filter.matches(model.row(row)))
                kept.push_back(row);
        }
        benchmark::DoNotOptimize(kept);
    }
}
BENCHMARK(PlainFilterLoop)->Unit(benchmark::kMillisecond);

void FilterKeystroke(benchmark::State& state)
{
    ShownList& list = filledList();
    int keystroke = 0;
    for (auto _ : state)
        list.shown.setFilterText(Keystrokes[keystroke++ % 2]);
    // Clears the filter on the shared list, so that later benchmarks find all rows shown.
    list.shown.setFilterText(QString());
}
BENCHMARK(FilterKeystroke)->Unit(benchmark::kMillisecond);

void StableSortPairs(benchmark::State& state)
{
    const MachineListModel& model = filledModel();
    std::vector<std::pair<QString, quint64>> pairs;
    // The pairs are gathered before the timing starts. The id settles equal names, so the order is
    // fully determined. Names compare as text, which puts "Machine 10" before "Machine 2".
    for (int row = 0; row < model.rowCount(); ++row)
        pairs.emplace_back(model.cell(row, MachineListModel::MachineName), model.row(row).id);
    bool reverse = false;
    for (auto _ : state) {
        // The sort works in place, so each iteration needs a fresh copy; its cost is part of the
        // baseline.
        auto copy = pairs;
        std::stable_sort(copy.begin(), copy.end(),
                         [&](const auto& a, const auto& b) { return reverse ? b < a : a < b; });
        benchmark::DoNotOptimize(copy);
        reverse = !reverse;
    }
}
BENCHMARK(StableSortPairs)->Unit(benchmark::kMillisecond);

void SortMachineView(benchmark::State& state)
{
    MachineListModel& model = filledModel();
    bool reverse = false;
    for (auto _ : state) {
        // Alternating the direction keeps an iteration from asking for the order the one before it
        // already produced.
        model.sortMachineView(MachineListModel::MachineName, reverse);
        reverse = !reverse;
    }
}
BENCHMARK(SortMachineView)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to precede the QApplication, which picks its platform plugin while it is constructed. It
    // also replaces a value set by the caller.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Each entry pairs a benchmark with its baseline by name, so renaming a function above means
    // renaming it here.
    runWithRatios(&argc, argv,
                  {{"LoadData", "BareSqliteRead", 3},
                   {"SortMachineView", "StableSortPairs", 3},
                   {"FilterKeystroke", "PlainFilterLoop", 3}});
    return 0;
}
