#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <stdexcept>

// A CSV text that cannot be read; line is where the faulty record starts (from 1).
class CsvError : public std::runtime_error
{
public:
    CsvError(qsizetype line, const char* reason) : std::runtime_error(reason), m_line(line) {}
    qsizetype line() const { return m_line; }

private:
    qsizetype m_line;
};

struct CsvRecord
{
    QStringList fields;
    qsizetype line = 0; // where the record starts, from 1
};

// Reads every record of text. Comma separates fields; a field may be enclosed in double
// quotes, inside which two double quotes stand for one and commas and line ends are data;
// text after a closing quote belongs to the field. A quote inside an unquoted field and a
// backslash anywhere are ordinary characters. CR LF, LF and CR end a record; blank lines
// are skipped. Throws CsvError for a quoted field that is never closed.
QList<CsvRecord> readCsv(QStringView text);

// Appends one record: every field in double quotes (quotes doubled, everything else as it
// is) and CR LF at the end.
void appendCsvRecord(QString& out, const QStringList& fields);
// The same in pieces: one field (the caller puts the commas between fields), and the end.
void appendCsvField(QString& out, QStringView field);
void appendCsvRecordEnd(QString& out);
