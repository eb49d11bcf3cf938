/*
 * Reads and writes CSV text. CsvReader walks once through the bytes and hands out fields as views
 * into them, so those bytes must outlive the fields; CsvField::text decodes a field on request.
 * nextRecord has to succeed before nextField yields anything. The append functions build records
 * that the reader takes apart again.
 */
#include "CsvFormat.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

constexpr char Quote = '"';
constexpr char Comma = ',';
constexpr char CR = '\r';
constexpr char LF = '\n';

// In pieces: the system's decoder copies what it is given before it appends it, and a field
// may fill the file.
QChar* appendDecoded(QStringDecoder& decoder, QChar* out, QByteArrayView bytes)
{
    // A cut may fall inside a multi-byte character; the decoder keeps the partial bytes and
    // completes it with the next piece.
    constexpr qsizetype Piece = 64 * 1024;
    for (qsizetype start = 0; start < bytes.size(); start += Piece)
        out =
            decoder.appendToBuffer(out, bytes.sliced(start, std::min(Piece, bytes.size() - start)));
    return out;
}

} // namespace

QString CsvField::text(QStringDecoder& decoder) const
{
    if (quoted.isEmpty() && rest.isEmpty())
        return QString();
    // Sized for all the bytes, doubled quotes included, so it is cut to the real length at the
    // end.
    QString result(decoder.requiredSpace(quoted.size() + rest.size()), Qt::Uninitialized);
    QChar* end = result.data();
    qsizetype start = 0;
    // For a""b the first round copies a" and jumps to index 3, and the tail adds b, giving a"b.
    for (qsizetype quote = quoted.indexOf(Quote); quote >= 0;
         quote = quoted.indexOf(Quote, start)) {
        end = appendDecoded(decoder, end, quoted.sliced(start, quote + 1 - start));
        start = quote + 2; // past the doubling one
    }
    end = appendDecoded(decoder, end, quoted.sliced(start));
    end = appendDecoded(decoder, end, rest);
    result.truncate(end - result.constData());
    return result;
}

bool CsvField::mayHaveSwallowedComma() const
{
    // An unquoted 5" pipe is reported too: this is a sign, not proof.
    if (!enclosed)
        return rest.contains(Quote);
    return !rest.isEmpty() || quoted.contains(Comma) || quoted.contains(CR) || quoted.contains(LF);
}

bool CsvReader::atLineEnd() const
{
    return !atEnd() && (current() == CR || current() == LF);
}

void CsvReader::skipLineEnd()
{
    if (current() == CR && m_pos + 1 < m_bytes.size() && m_bytes[m_pos + 1] == LF)
        ++m_pos;
    ++m_pos;
    ++m_line;
}

bool CsvReader::nextRecord()
{
    CsvField skipped;
    // Unread fields are parsed, not jumped over, because a quoted one may contain line ends; a
    // CsvError can therefore come from here as well.
    while (nextField(skipped)) {
    }
    while (atLineEnd())
        skipLineEnd();
    if (atEnd())
        return false;
    m_recordLine = m_line;
    m_fieldsLeft = true;
    return true;
}

bool CsvReader::nextField(CsvField& field)
{
    if (!m_fieldsLeft)
        return false;
    field = CsvField();
    if (!atEnd() && current() == Quote)
        readQuoted(field);
    const qsizetype start = m_pos;
    while (!atEnd() && current() != Comma && !atLineEnd())
        ++m_pos;
    field.rest = m_bytes.sliced(start, m_pos - start);
    // After a comma m_fieldsLeft stays true, so "a," yields a second, empty field even at the end
    // of the bytes.
    if (!atEnd() && current() == Comma) {
        ++m_pos;
        return true;
    }
    m_fieldsLeft = false;
    if (!atEnd())
        skipLineEnd();
    return true;
}

void CsvReader::readQuoted(CsvField& field)
{
    const qsizetype startLine = m_line;
    field.enclosed = true;
    const qsizetype start = ++m_pos;
    for (;;) {
        const qsizetype quote = m_bytes.indexOf(Quote, m_pos);
        if (quote < 0)
            throw CsvError(startLine, "a quoted field is not closed");
        // Looking one byte ahead stays in bounds, since m_pos is below quote here.
        for (; m_pos < quote; ++m_pos) {
            // A CR right before the quote is a line end of its own.
            if (current() == LF || (current() == CR && m_bytes[m_pos + 1] != LF))
                ++m_line;
        }
        m_pos = quote + 1;
        // In "a""b", the quote after a is followed by another, so the search goes on; the one
        // after b is followed by a comma and closes the field.
        if (atEnd() || current() != Quote) {
            field.quoted = m_bytes.sliced(start, quote - start);
            return;
        }
        ++m_pos; // the second of a doubled quote
    }
}

void appendCsvField(QString& out, QStringView field)
{
    out.append(QLatin1Char(Quote));
    qsizetype start = 0;
    for (qsizetype quote = field.indexOf(QLatin1Char(Quote)); quote >= 0;
         quote = field.indexOf(QLatin1Char(Quote), start)) {
        // Copies up to and including the quote, then adds its double: 5" is written as "5""".
        out.append(field.mid(start, quote + 1 - start));
        out.append(QLatin1Char(Quote));
        start = quote + 1;
    }
    out.append(field.mid(start));
    out.append(QLatin1Char(Quote));
}

void appendCsvRecord(QString& out, const QStringList& fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out.append(QLatin1Char(Comma));
        appendCsvField(out, fields[i]);
    }
    appendCsvRecordEnd(out);
}

void appendCsvRecordEnd(QString& out)
{
    out.append(QLatin1Char(CR));
    out.append(QLatin1Char(LF));
}
