#pragma once

#include <QString>

#include <optional>

// The folder of one machine: its drawing number, a blank and its machine name.
QString machineFolderName(const QString& drawingNr, const QString& machineName);

// Why the machine's folder must not be made directly inside a chosen folder, if it must
// not: the row values are outside input, and a separator, "." or "..", a drive or root
// prefix, or a character no file system accepts would put the folder elsewhere or make
// the system cut its name.
std::optional<QString> machineFolderProblem(const QString& drawingNr, const QString& machineName);
