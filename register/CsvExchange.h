#pragma once

#include "jobs/Job.h"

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

// The same as jobs, telling the user through their context; the import's job reloads the
// list through reload (on the runner's thread) when the register took the file.
bool exportMachineData(const MachineStore& store, qint64 Project, const QString& filePath,
                       JobContext& context);
Job exportJob(const MachineStore& store, qint64 Project, const QString& filePath);
bool importMachineData(const MachineStore& store, qint64 Project, const QString& filePath,
                       JobContext& context);
Job importJob(const MachineStore& store, qint64 Project, const QString& filePath,
              std::function<void()> reload);

// Stores the records of filePath as machines of project `Project`, taking the columns by name,
// all in one transaction, then calls reload (when given). The whole file is checked first: a
// file that cannot be read, decoded or parsed, lacks a column, or holds a record that cannot
// become a machine (the windows' rules; more fields than the header, or fewer with a quote
// that may have swallowed a comma; a control character in a taken field, line ends aside
// outside the drawing number) stores nothing, and the box names every such record by its
// line. A drawing number is taken without the blanks around it. The register keeps one
// machine per drawing number: records of numbers it holds, or that an earlier record of the
// file holds, are left out and one warning lists them.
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
// A plant's register is far smaller too. A file of more machines is refused once its reader
// meets one more: what is kept of each machine is many times its few bytes in the file, so
// without the bound a file of short records would take gigabytes.
inline constexpr qsizetype MaxImportMachines = 100000;
