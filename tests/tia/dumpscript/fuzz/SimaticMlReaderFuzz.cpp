// libFuzzer target for the data block and tag table readers (clang only). Build and run it for
// a minute:
//   cmake --preset fuzz
//   cmake --build --preset fuzz --target dorvik_simaticml_fuzz
//   mkdir -p build/fuzz/simaticml-corpus
//   build/fuzz/bin/dorvik_simaticml_fuzz -max_total_time=60 -timeout=1 -rss_limit_mb=2048 \
//       build/fuzz/simaticml-corpus tests/tia/dumpscript/fuzz/corpus
// A finding is written as crash-*, timeout-* or leak-*; add it to
// tests/tia/dumpscript/fuzz/corpus once mended, so the unit tests replay it.
#include "SimaticMlFuzzCheck.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString problem = simaticMlReaderProblem(data, size);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toUtf8().constData());
        std::abort();
    }
    return 0;
}
