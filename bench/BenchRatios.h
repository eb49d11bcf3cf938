#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>

// Each figure is reported as a ratio to its baseline, both measured in the same run, so the
// numbers mean the same on a fast or a busy machine.
struct Ratio
{
    std::string what;
    std::string base;
    double limit;
};

// Runs the benchmarks selected on the command line, then prints what/base for each ratio
// whose two sides ran.
inline void runWithRatios(int* argc, char** argv, std::initializer_list<Ratio> ratios)
{
    class Reporter : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns(const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& run : runs)
                perIteration[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        std::map<std::string, double> perIteration;
    };

    benchmark::Initialize(argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Ratio& ratio : ratios) {
        const auto what = reporter.perIteration.find(ratio.what);
        const auto base = reporter.perIteration.find(ratio.base);
        if (what == reporter.perIteration.end() || base == reporter.perIteration.end())
            continue;
        std::printf("%-36s / %-36s = %.2f (target at most %.2f)\n", ratio.what.c_str(),
                    ratio.base.c_str(), what->second / base->second, ratio.limit);
    }
    benchmark::Shutdown();
}
