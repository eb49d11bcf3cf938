// libFuzzer target for the CSV reader (clang only). Build and run it for a minute:
//   cmake --preset fuzz
//   cmake --build --preset fuzz --target dorvik_csv_fuzz
//   mkdir -p build/fuzz/corpus
//   build/fuzz/bin/dorvik_csv_fuzz -max_total_time=60 build/fuzz/corpus tests/register/fuzz/corpus
// A finding is written as crash-*; add it to tests/register/fuzz/corpus once mended, so the
// unit tests replay it.
#include "CsvFuzzCheck.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString problem = csvReaderProblem(data, size);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toUtf8().constData());
        std::abort();
    }
    return 0;
}
