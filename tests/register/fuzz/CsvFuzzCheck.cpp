/*
 * Checks the CSV reader against the writer on arbitrary bytes. csvReaderProblem() reads the input
 * with readCsvRecords(), writes the records out again with appendCsvRecord(), and reads that text
 * once more, expecting the same fields. A refusal of the input is a valid outcome if its line is
 * plausible, but a refusal of the writer's own text is a problem.
 */
#include "CsvFuzzCheck.h"

#include "register/CsvFormat.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

QString describe(const QList<CsvRecord>& records)
{
    QStringList lines;
    for (const CsvRecord& record : records)
        lines.append(QString::number(record.line) + QLatin1Char(':') +
                     record.fields.join(QStringLiteral("|")));
    return lines.join(QStringLiteral(" / "));
}

} // namespace

QList<CsvRecord> readCsvRecords(QByteArrayView bytes)
{
    // The flag keeps a leading byte order mark as a character instead of dropping it.
    QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::ConvertInitialBom);
    CsvReader reader(bytes);
    QList<CsvRecord> records;
    while (reader.nextRecord()) {
        CsvRecord record{{}, reader.line()};
        for (CsvField field; reader.nextField(field);)
            record.fields.append(field.text(decoder));
        records.append(record);
    }
    return records;
}

QString csvReaderProblem(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    // An upper bound, not an exact count: "\r\n" counts twice, so "a\r\nb" allows 3 lines.
    const qsizetype lineCount = bytes.count('\n') + bytes.count('\r') + 1;

    QList<CsvRecord> records;
    try {
        records = readCsvRecords(bytes);
    } catch (const CsvError& error) {
        if (error.line() < 1 || error.line() > lineCount)
            return QStringLiteral("refusal names line %1 of %2").arg(error.line()).arg(lineCount);
        return QString();
    }

    qsizetype previousLine = 0;
    QString written;
    for (const CsvRecord& record : records) {
        if (record.fields.isEmpty())
            return QStringLiteral("a record without fields at line %1").arg(record.line);
        // Records must start on strictly rising lines.
        if (record.line <= previousLine || record.line > lineCount)
            return QStringLiteral("record line %1 after line %2")
                .arg(record.line)
                .arg(previousLine);
        previousLine = record.line;
        appendCsvRecord(written, record.fields);
    }

    QStringEncoder encoder(QStringConverter::System);
    const QByteArray writtenBytes = encoder(written);
    QList<CsvRecord> reread;
    try {
        reread = readCsvRecords(writtenBytes);
    } catch (const CsvError& error) {
        return QStringLiteral("the writer's text is refused at line %1").arg(error.line());
    }
    bool same = reread.size() == records.size();
    // Unequal sizes skip the loop, so no index runs past the shorter list. Line numbers are not
    // compared, only fields.
    for (qsizetype i = 0; same && i < records.size(); ++i)
        same = reread[i].fields == records[i].fields;
    if (!same)
        return QStringLiteral("written and read again: %1, was %2")
            .arg(describe(reread), describe(records));
    return QString();
}
