#pragma once

#include <QString>

// The program that opens a text file for editing: notepad on Windows. Empty elsewhere, where
// the desktop's application for text files opens it.
namespace platform {

QString textEditorProgram();

} // namespace platform
