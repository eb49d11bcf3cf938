// The project folder searches on a generated tree of about 125,000 files in 47,500 folders,
// side by side with fd (Debian's fd-find) on the same tree and the same name rule. Each
// search reports its time as a ratio to one fd search measured in the same run (x_fd).
#include "projectfiles/ProjectFileResults.h"
#include "projectfiles/ProjectSearch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const QString DrawingNr = QStringLiteral("00471100");

void touch(const QByteArray& path)
{
    const int fd = open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0)
        close(fd);
}

// 47 machine folders of 10 sections of 100 leaf folders; two or three files per leaf, a
// few of them the drawing, projects and archives of DrawingNr.
struct Tree
{
    QTemporaryDir dir;
    int files = 0;
    int folders = 0;

    Tree()
    {
        const QByteArray root = QFile::encodeName(dir.path());
        int leaf = 0;
        for (int machine = 0; machine < 47; ++machine) {
            const QByteArray machineDir = root + "/" + QByteArray::number(4700000 + machine) +
                                          " Machine " + QByteArray::number(machine);
            mkdir(machineDir.constData(), 0755);
            ++folders;
            for (int section = 0; section < 10; ++section) {
                const QByteArray sectionDir =
                    machineDir + "/section " + QByteArray::number(section);
                mkdir(sectionDir.constData(), 0755);
                ++folders;
                for (int part = 0; part < 100; ++part, ++leaf) {
                    const QByteArray leafDir = sectionDir + "/part" + QByteArray::number(part);
                    mkdir(leafDir.constData(), 0755);
                    ++folders;
                    touch(leafDir + "/E" + QByteArray::number(leaf) + ".dwg");
                    touch(leafDir + "/E" + QByteArray::number(leaf) + " rev A.pdf");
                    files += 2;
                    if (leaf % 3 != 0) {
                        touch(leafDir + "/notes " + QByteArray::number(leaf) + ".txt");
                        ++files;
                    }
                    if (leaf % 9000 == 4500) {
                        const QByteArray n = QFile::encodeName(DrawingNr);
                        touch(leafDir + "/" + n + " rev " + QByteArray::number(leaf) + ".pdf");
                        touch(leafDir + "/" + n + ".ap" + QByteArray::number(10 + leaf % 10));
                        touch(leafDir + "/" + n + ".zap19");
                        files += 3;
                    }
                }
            }
        }
        // Warm the cache before anything is timed.
        scanProjectFolder(dir.path(), DrawingNr, {SearchKind::Drawing});
    }
};

const Tree& tree()
{
    static const Tree generated;
    return generated;
}

QString fdProgram()
{
    for (const char* name : {"fdfind", "fd"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty())
            return program;
    }
    return QString();
}

// One fd search for the project rule: case-sensitive, every file, hidden ones included.
double fdSeconds()
{
    QProcess fd;
    fd.setStandardOutputFile(QProcess::nullDevice());
    fd.start(fdProgram(),
             {QStringLiteral("-s"), QStringLiteral("--no-ignore"), QStringLiteral("--hidden"),
              QStringLiteral("-t"), QStringLiteral("f"),
              QStringLiteral("^.*") + DrawingNr + QStringLiteral(".*\\.ap..$"), tree().dir.path()});
    QElapsedTimer timer;
    timer.start();
    fd.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e9;
}

// The median of five fd searches: the yardstick of this run.
double fdReference()
{
    static const double seconds = [] {
        std::vector<double> runs;
        for (int i = 0; i < 5; ++i)
            runs.push_back(fdSeconds());
        std::sort(runs.begin(), runs.end());
        return runs[2];
    }();
    return seconds;
}

template <typename Search> void timeAgainstFd(benchmark::State& state, Search search)
{
    if (fdProgram().isEmpty()) {
        state.SkipWithError("fd (fd-find) is not installed");
        return;
    }
    const double reference = fdReference();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        search();
        const double seconds = timer.nsecsElapsed() / 1e9;
        total += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["x_fd"] = total / static_cast<double>(state.iterations()) / reference;
    state.counters["files"] = tree().files;
    state.counters["folders"] = tree().folders;
}

void BM_FdProjectSearch(benchmark::State& state)
{
    timeAgainstFd(state, [] { fdSeconds(); });
}

void BM_TIAV19Exists(benchmark::State& state)
{
    timeAgainstFd(state,
                  [] { benchmark::DoNotOptimize(TIAV19Exists(tree().dir.path(), DrawingNr)); });
}

// What the checks of one selected row do: one walk for the drawing, project and archive rules.
void BM_SelectionFileChecks(benchmark::State& state)
{
    timeAgainstFd(state, [] {
        benchmark::DoNotOptimize(
            scanProjectFolder(tree().dir.path(), DrawingNr,
                              {SearchKind::Drawing, SearchKind::Project, SearchKind::Archive}));
    });
}

} // namespace

BENCHMARK(BM_FdProjectSearch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TIAV19Exists)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SelectionFileChecks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
