#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// Runs bytes through the import's decoding and the CSV reader and checks what must hold for
// any input: the reader either refuses with a line inside the text or returns records that
// the writer turns into a text the reader reads back to the same fields. Returns what went
// wrong, or the empty text.
QString csvReaderProblem(const uint8_t* data, size_t size);
