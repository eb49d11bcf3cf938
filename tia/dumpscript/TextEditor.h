#pragma once

#include <QString>

namespace tia::dumpscript {

// Opens a dump script in the text editor: "notepad" from the search path on Windows, the
// desktop's application for text files elsewhere. Throws tia::Error when none can be started.
void openInTextEditor(const QString& script);

} // namespace tia::dumpscript
