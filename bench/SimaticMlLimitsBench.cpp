// How reading a data block export grows, up to the limits a SimaticML file is held to:
//   NestedChains/D   chains of D nested Structs (depth up to 256) with one Int at the bottom,
//                    the same number of members for every D: time should not grow with D
//   FlatExport/MB    exports of 4, 16 and 64 MB of Int members: time per MB should stay the same
// Each reports its time per member or per MB and, fitted over its sizes, its order
// (benchmark's BigO line; O(N) is linear). Last, the peak resident size of a fresh process that
// reads the 64 MB export, less that of one that reads a tiny export, over the file's size.
#include "tia/dumpscript/ParseXml.h"
#include "tia/dumpscript/XmlLimits.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int MembersPerRun = 128 * 1024;

QByteArray exportHead()
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Document><SW.Blocks.GlobalDB ID=\"0\">"
           "<AttributeList><Interface><Sections xmlns=\"http://www.siemens.com/automation/"
           "Openness/SW/Interface/v5\"><Section Name=\"Static\">\n";
}

QByteArray exportTail()
{
    return "</Section></Sections></Interface></AttributeList></SW.Blocks.GlobalDB></Document>\n";
}

// Sections, Interface and the rest above the members take 8 levels.
QByteArray nestedChains(int depth)
{
    QByteArray xml = exportHead();
    const QByteArray open = "<Member Name=\"S\" Datatype=\"Struct\">";
    for (int chain = 0; chain < MembersPerRun / depth; ++chain) {
        for (int level = 1; level < depth; ++level)
            xml += open;
        xml += "<Member Name=\"V\" Datatype=\"Int\"/>";
        for (int level = 1; level < depth; ++level)
            xml += "</Member>";
        xml += '\n';
    }
    return xml + exportTail();
}

// Int members up to bytes, in 100 Structs so that the script's paths stay short.
QByteArray flatExport(qint64 bytes)
{
    QByteArray xml = exportHead();
    const QByteArray member =
        "<Member Name=\"Value\" Datatype=\"Int\"><AttributeList><BooleanAttribute "
        "Name=\"ExternalAccessible\" SystemDefined=\"true\">true</BooleanAttribute>"
        "</AttributeList></Member>\n";
    const qint64 perStruct = bytes / 100;
    for (int s = 0; s < 100; ++s) {
        const qint64 end = xml.size() + perStruct - 200;
        xml += "<Member Name=\"Area\" Datatype=\"Struct\">\n";
        while (xml.size() + member.size() < end)
            xml += member;
        xml += "</Member>\n";
    }
    return xml + exportTail();
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString written(const QString& name, const QByteArray& xml)
{
    QFile file(folder().filePath(name));
    if (!file.exists() && (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size()))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
    return name;
}

bool parse(const QString& name, QString& console)
{
    QTextStream out(&console);
    return tia::dumpscript::parse_xml(folder().path(), name, QStringLiteral("Db"), out);
}

void NestedChains(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    const QString name = written(QStringLiteral("Nested%1.xml").arg(depth), nestedChains(depth));
    QString console;
    for (auto _ : state)
        benchmark::DoNotOptimize(parse(name, console));
    if (!console.isEmpty())
        state.SkipWithError(console.toUtf8().constData());
    state.SetComplexityN(depth);
    state.counters["members"] = (MembersPerRun / depth) * depth;
}
BENCHMARK(NestedChains)
    ->Arg(16)
    ->Arg(64)
    ->Arg(tia::dumpscript::MaxXmlNesting - 8)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::o1);

qint64 flatBytes(qint64 megabytes)
{
    // The largest case stays just below the limit.
    return std::min(megabytes * 1024 * 1024, tia::dumpscript::MaxXmlBytes - 4096);
}

void FlatExport(benchmark::State& state)
{
    const QString name = written(QStringLiteral("Flat%1.xml").arg(state.range(0)),
                                 flatExport(flatBytes(state.range(0))));
    QString console;
    for (auto _ : state)
        benchmark::DoNotOptimize(parse(name, console));
    if (!console.isEmpty())
        state.SkipWithError(console.toUtf8().constData());
    state.SetComplexityN(state.range(0));
    state.counters["MB_per_s"] = benchmark::Counter(double(state.range(0)) * state.iterations(),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(FlatExport)
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The peak resident size, in kB, of this program run as "--read-once FILE".
long childPeakKb(const char* program, const QString& file)
{
    const std::string path = file.toStdString();
    const pid_t child = fork();
    if (child == 0) {
        execl(program, program, "--read-once", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--read-once") {
        const QFileInfo file(QString::fromLocal8Bit(argv[2]));
        QString console;
        QTextStream out(&console);
        return tia::dumpscript::parse_xml(file.path(), file.fileName(), QStringLiteral("Db"), out)
                   ? 0
                   : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const QString tiny = folder().filePath(written(QStringLiteral("Tiny.xml"), flatExport(4096)));
    const QString large =
        folder().filePath(written(QStringLiteral("Flat64.xml"), flatExport(flatBytes(64))));
    const long base = childPeakKb(argv[0], tiny);
    const long peak = childPeakKb(argv[0], large);
    const double fileMb = double(QFileInfo(large).size()) / (1024 * 1024);
    if (base < 0 || peak < 0) {
        std::printf("the peak of the 64 MB export could not be measured\n");
        return 1;
    }
    std::printf("64 MB export: peak %.0f MB over a tiny one's, %.1f times its %.1f MB "
                "(target at most 4)\n",
                double(peak - base) / 1024, double(peak - base) / 1024 / fileMb, fileMb);
    return 0;
}
