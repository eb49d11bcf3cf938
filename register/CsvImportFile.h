#pragma once

#include "MachineStore.h"
#include "ShortList.h"

#include <QList>
#include <QString>

#include <optional>

class JobContext;

// What an import takes from a CSV file, checked whole before the register sees any of it.
struct ImportFile
{
    // Why nothing can be imported, in words that follow the file's name; empty when the
    // machines can be stored.
    QString refusal;
    QList<StoredMachine> machines;
    QList<qsizetype> lines; // the line each machine's record starts on
    qsizetype records = 0;  // the file's machine records, those left out included
    ShortList repeated;     // records left out for a number an earlier record holds
};

// Reads filePath as machines of project `Project` by the rules ImportMachineData states, one
// record at a time: what it keeps of a record is the machine it becomes. Tells its progress
// through context; the empty optional when the context cancels it.
std::optional<ImportFile> readImportFile(const QString& filePath, qint64 Project,
                                         JobContext& context);
