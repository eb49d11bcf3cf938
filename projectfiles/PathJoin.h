#pragma once

#include <QString>

// A folder below another, joined with the system's path separator; no separator is added
// after one the folder already ends in ("C:/" as a folder chooser gives a drive root).
QString joinFolder(const QString& folder, const QString& name);
// A file in a folder, always joined with "/", again never doubling one.
QString joinFile(const QString& folder, const QString& name);
