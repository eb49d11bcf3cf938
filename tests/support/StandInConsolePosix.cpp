#include "StandInConsole.h"

void recordConsole(const char*) {}
