// libFuzzer target for the tag table reader (clang only); how to build and run it: README.md,
// "Developing". A finding is written as crash-*, timeout-* or leak-*; add it to
// tests/tia/dumpscript/fuzz/tagtable-corpus once mended, so the unit tests replay it.
#include "SimaticMlFuzzCheck.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString problem = tagTableReaderProblem(data, size);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toUtf8().constData());
        std::abort();
    }
    return 0;
}
