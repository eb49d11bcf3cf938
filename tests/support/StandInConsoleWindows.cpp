/*
 * Leaves the console finding in a side file, apart from the recorded arguments.
 */
#include "StandInConsole.h"

#include <cstdio>
#include <string>

#include <windows.h>

void recordConsole(const char* record)
{
    if (std::FILE* out = std::fopen((std::string(record) + ".console").c_str(), "wb")) {
        std::fputs(GetConsoleWindow() ? "window" : "none", out);
        std::fclose(out);
    }
}
