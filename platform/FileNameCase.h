#pragma once

#include <Qt>

// Whether two file names that differ only in case name one file: they do on Windows.
namespace platform {

Qt::CaseSensitivity fileNameCase();

} // namespace platform
