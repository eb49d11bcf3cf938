#pragma once

#include <QLatin1String>

// How the system's text files end a line: CR LF on Windows, LF elsewhere.
namespace platform {

QLatin1String textLineEnd();

} // namespace platform
