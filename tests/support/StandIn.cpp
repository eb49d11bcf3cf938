// A stand-in for another program (the system ping, a second copy of Dorvik), copied under that
// program's name by the tests. It records what it was started with and how, then exits with
// the status it is told:
//   DORVIK_STAND_IN_RECORD  file that receives the arguments, one a line (optional)
//   DORVIK_STAND_IN_STATUS  exit status (default 0)
//   DORVIK_STAND_IN_WAIT    when set, reads standard input to its end before exiting
//   DORVIK_STAND_IN_OUTPUT  text written to standard output (optional)
// On Windows, RECORD.console receives "window" or "none": whether the stand-in was given a
// console window.
#include "StandInConsole.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (const char* record = std::getenv("DORVIK_STAND_IN_RECORD")) {
        if (std::FILE* out = std::fopen(record, "wb")) {
            for (int i = 1; i < argc; ++i)
                std::fprintf(out, "%s\n", argv[i]);
            std::fclose(out);
        }
        recordConsole(record);
    }
    if (const char* output = std::getenv("DORVIK_STAND_IN_OUTPUT"))
        std::fputs(output, stdout);
    if (std::getenv("DORVIK_STAND_IN_WAIT")) {
        while (std::fgetc(stdin) != EOF) {
        }
    }
    const char* status = std::getenv("DORVIK_STAND_IN_STATUS");
    return status ? std::atoi(status) : 0;
}
