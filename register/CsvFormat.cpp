#include "CsvFormat.h"

namespace {

constexpr char16_t Quote = u'"';
constexpr char16_t Comma = u',';
constexpr char16_t CR = u'\r';
constexpr char16_t LF = u'\n';

class CsvScanner
{
public:
    explicit CsvScanner(QStringView text) : m_text(text) {}

    QList<CsvRecord> records()
    {
        QList<CsvRecord> result;
        while (!atEnd()) {
            if (atLineEnd()) {
                skipLineEnd();
                continue;
            }
            result.append(record());
        }
        return result;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    char16_t current() const { return m_text[m_pos].unicode(); }
    bool atLineEnd() const { return !atEnd() && (current() == CR || current() == LF); }

    void skipLineEnd()
    {
        if (current() == CR && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == LF)
            ++m_pos;
        ++m_pos;
        ++m_line;
    }

    CsvRecord record()
    {
        CsvRecord result;
        result.line = m_line;
        // Records of a file mostly have as many fields as the one before.
        result.fields.reserve(m_fieldsBefore);
        for (;;) {
            result.fields.append(field());
            if (atEnd() || current() != Comma)
                break;
            ++m_pos;
        }
        if (!atEnd())
            skipLineEnd();
        m_fieldsBefore = result.fields.size();
        return result;
    }

    QString field()
    {
        QString value;
        if (!atEnd() && current() == Quote)
            readQuoted(value);
        const qsizetype start = m_pos;
        while (!atEnd() && current() != Comma && !atLineEnd())
            ++m_pos;
        value.append(m_text.mid(start, m_pos - start));
        return value;
    }

    void readQuoted(QString& value)
    {
        const qsizetype startLine = m_line;
        ++m_pos;
        for (;;) {
            if (atEnd())
                throw CsvError(startLine, "a quoted field is not closed");
            const qsizetype start = m_pos;
            while (!atEnd() && current() != Quote) {
                if (current() == LF ||
                    (current() == CR && (m_pos + 1 >= m_text.size() || m_text[m_pos + 1] != LF)))
                    ++m_line;
                ++m_pos;
            }
            value.append(m_text.mid(start, m_pos - start));
            if (atEnd())
                continue;
            ++m_pos; // the quote
            if (atEnd() || current() != Quote)
                return;
            value.append(Quote);
            ++m_pos;
        }
    }

    QStringView m_text;
    qsizetype m_pos = 0;
    qsizetype m_line = 1;
    qsizetype m_fieldsBefore = 0;
};

} // namespace

QList<CsvRecord> readCsv(QStringView text)
{
    return CsvScanner(text).records();
}

void appendCsvField(QString& out, QStringView field)
{
    out.append(Quote);
    qsizetype start = 0;
    for (qsizetype quote = field.indexOf(Quote); quote >= 0; quote = field.indexOf(Quote, start)) {
        out.append(field.mid(start, quote + 1 - start));
        out.append(Quote);
        start = quote + 1;
    }
    out.append(field.mid(start));
    out.append(Quote);
}

void appendCsvRecord(QString& out, const QStringList& fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out.append(Comma);
        appendCsvField(out, fields[i]);
    }
    appendCsvRecordEnd(out);
}

void appendCsvRecordEnd(QString& out)
{
    out.append(CR);
    out.append(LF);
}
