#pragma once

// Writes into record + ".console" whether the stand-in was given a console window ("window"
// or "none"); only Windows gives programs one, and elsewhere nothing is written.
void recordConsole(const char* record);
