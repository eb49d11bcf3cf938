#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// Runs bytes through the data block reader with the dump script's writing (into memory, with a
// small line limit) and through the tag table reader, and checks what must hold for any input:
// each reader either refuses with tia::Error or succeeds, the script stays within its limit and
// every line is one whole WinCC line. Returns what went wrong, or the empty text.
QString simaticMlReaderProblem(const uint8_t* data, size_t size);

// Runs bytes through the tag table reader alone: it either refuses with tia::Error naming the
// file or succeeds. Returns what went wrong, or the empty text.
QString tagTableReaderProblem(const uint8_t* data, size_t size);
