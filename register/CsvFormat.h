#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <stdexcept>

class QStringDecoder;

// A CSV text that cannot be read; line is where the faulty record starts (from 1).
class CsvError : public std::runtime_error
{
public:
    CsvError(qsizetype line, const char* reason) : std::runtime_error(reason), m_line(line) {}
    qsizetype line() const { return m_line; }

private:
    qsizetype m_line;
};

// One field as it stands in the bytes, not yet decoded: a field nobody asks for costs nothing.
struct CsvField
{
    QByteArrayView quoted; // between the enclosing quotes, quotes still doubled
    QByteArrayView rest;   // the whole field when unquoted, else what follows the closing quote
    bool enclosed = false; // begins with a quote

    // The field's text: the enclosing quotes gone and each doubled quote made one.
    QString text(QStringDecoder& decoder) const;
    // A sign that a quote went astray and may have swallowed a comma: a comma or a line end
    // inside quotes, text after the closing quote, or a quote inside an unquoted field.
    bool mayHaveSwallowedComma() const;
};

// Reads the records of CSV bytes one field at a time, keeping nothing of those read. Comma
// separates fields; a field may be enclosed in double quotes, inside which two double quotes
// stand for one and commas and line ends are data; text after a closing quote belongs to the
// field. A quote inside an unquoted field and a backslash anywhere are ordinary characters.
// CR LF, LF and CR end a record; blank lines are skipped.
// The separators are ASCII bytes, which in UTF-8 and the ANSI code pages (the double-byte ones
// too) never occur inside another character, so the bytes are split before they are decoded.
class CsvReader
{
public:
    explicit CsvReader(QByteArrayView bytes) : m_bytes(bytes) {}

    // Moves to the next record, past what is left of this one; false after the last.
    bool nextRecord();
    // The line the current record starts on, from 1.
    qsizetype line() const { return m_recordLine; }
    // Reads the next field of the current record; false after its last. Throws CsvError for a
    // quoted field that is never closed.
    bool nextField(CsvField& field);
    // How far the reader is, in bytes.
    qsizetype offset() const { return m_pos; }

private:
    bool atEnd() const { return m_pos >= m_bytes.size(); }
    char current() const { return m_bytes[m_pos]; }
    bool atLineEnd() const;
    void skipLineEnd();
    void readQuoted(CsvField& field);

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    qsizetype m_line = 1;
    qsizetype m_recordLine = 0;
    bool m_fieldsLeft = false;
};

// Appends one record: every field in double quotes (quotes doubled, everything else as it
// is) and CR LF at the end.
void appendCsvRecord(QString& out, const QStringList& fields);
// The same in pieces: one field (the caller puts the commas between fields), and the end.
void appendCsvField(QString& out, QStringView field);
void appendCsvRecordEnd(QString& out);
