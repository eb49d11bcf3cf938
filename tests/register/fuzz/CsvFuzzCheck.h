#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

struct CsvRecord
{
    QStringList fields;
    qsizetype line = 0; // where the record starts, from 1
};

// Every record of bytes, its fields decoded in the system's character set as the import
// decodes them. Throws CsvError as the reader does.
QList<CsvRecord> readCsvRecords(QByteArrayView bytes);

// Runs bytes through the CSV reader and checks what must hold for any input: the reader either
// refuses with a line inside the text or returns records that the writer turns into a text the
// reader reads back to the same fields. Returns what went wrong, or the empty text.
QString csvReaderProblem(const uint8_t* data, size_t size);
