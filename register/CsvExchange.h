#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <functional>

class MachineStore;
class QWidget;

// Exchange of the register with CSV files in the system's character set (the ANSI code page
// on Windows, UTF-8 elsewhere): a header of column names, then one record per machine.
// Failures are error boxes with `parent`; the functions return false after one.

// Writes every machine of project `Project` to filePath, creating or replacing it whole:
// a file that cannot be written completely is left as it was.
bool ExportMachineData(const MachineStore& store, qint64 Project, const QString& filePath,
                       QWidget* parent = nullptr);

// Stores every record of filePath as a machine of project `Project`, taking the columns by
// name, each record committed on its own, then calls reload (when given). A file that cannot
// be read, decoded or parsed, or lacks a column, stores nothing; when a record cannot be
// stored, the records before it stay stored and the list is reloaded. A register that keeps
// drawing numbers unique (a server) leaves out the records of numbers it holds, and one
// warning lists them.
bool ImportMachineData(const MachineStore& store, qint64 Project, const QString& filePath,
                       const std::function<void()>& reload = {}, QWidget* parent = nullptr);

// The file name the menus use: path with ".csv" appended unless it contains ".csv" anywhere
// (case-sensitive, folders included).
QString withCsvExtension(const QString& path);

// Where the import chooser starts: the Desktop under USERPROFILE when that is set, else the
// user's Desktop folder.
QString userDesktopFolder(const QProcessEnvironment& environment);

// A register file is far smaller; a larger file is refused before it is read into memory.
inline constexpr qint64 MaxImportBytes = 64LL * 1024 * 1024;
