#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// Runs bytes through the Settings reader and checks what must hold for any input: a file it
// uses gives a record whose every known setting has its type, and whose text reads back clean to
// the same text. Returns what went wrong, or the empty text.
QString settingsReaderProblem(const uint8_t* data, size_t size);
