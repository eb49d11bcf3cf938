#include "CsvImportFile.h"

#include "CsvExchange.h"
#include "CsvFormat.h"
#include "MachineRules.h"
#include "jobs/JobContext.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <variant>

namespace {

// The columns an import takes, in the order of StoredMachine (Projectid aside).
const std::array<QString, 8> ImportColumns = {
    QStringLiteral("DrawingNr"), QStringLiteral("Name"),       QStringLiteral("ipAdres"),
    QStringLiteral("Extra1"),    QStringLiteral("Extra2"),     QStringLiteral("Extra3"),
    QStringLiteral("Tags"),      QStringLiteral("SlaveNumber")};
constexpr size_t DrawingNr = 0;

// Records checked between two looks at the cancel and two progress reports.
constexpr qsizetype ProgressEvery = 500;

// Decoded in pieces: a decoded copy of the whole file would take twice its size.
bool isSystemText(QByteArrayView bytes)
{
    constexpr qsizetype Piece = 64 * 1024;
    QStringDecoder decoder(QStringConverter::System);
    QString decoded(decoder.requiredSpace(Piece), Qt::Uninitialized);
    for (qsizetype start = 0; start < bytes.size(); start += Piece)
        decoder.appendToBuffer(decoded.data(),
                               bytes.sliced(start, std::min(Piece, bytes.size() - start)));
    return !decoder.hasError();
}

// The file's bytes, or why they cannot be imported.
std::variant<QByteArray, QString> readBytes(const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    QByteArray bytes = file.read(MaxImportBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    if (bytes.size() > MaxImportBytes)
        return QStringLiteral("the file is larger than %1 MB").arg(MaxImportBytes >> 20);
    if (!isSystemText(bytes))
        return QStringLiteral("the file is not text in the system's character set");
    return bytes;
}

// A decoder of the system's character set drops a byte order mark (UTF-8's) that begins the
// text; the reader must not take it for part of the first column's name.
QByteArrayView withoutByteOrderMark(QByteArrayView bytes)
{
    const QByteArrayView mark("\xEF\xBB\xBF");
    QStringDecoder decoder(QStringConverter::System);
    if (bytes.startsWith(mark) && QString(decoder(mark)).isEmpty())
        return bytes.sliced(mark.size());
    return bytes;
}

QString codePoint(QChar c)
{
    return QStringLiteral("%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0')).toUpper();
}

class RecordReader
{
public:
    RecordReader(QByteArrayView bytes, qint64 Project) : m_reader(bytes), m_project(Project)
    {
        m_columnOf.fill(-1);
    }

    // False when the header lacks a column; the refusal says which.
    bool readHeader(ImportFile& file)
    {
        CsvField field;
        if (m_reader.nextRecord()) {
            for (; m_reader.nextField(field); ++m_headerSize) {
                const QString name = field.text(m_decoder);
                for (size_t i = 0; i < ImportColumns.size(); ++i) {
                    if (m_columnOf[i] < 0 && name == ImportColumns[i])
                        m_columnOf[i] = m_headerSize;
                }
            }
        }
        QStringList missing;
        for (size_t i = 0; i < ImportColumns.size(); ++i) {
            if (m_columnOf[i] < 0)
                missing.append(ImportColumns[i]);
        }
        m_lastColumn = *std::max_element(m_columnOf.begin(), m_columnOf.end());
        if (missing.isEmpty())
            return true;
        file.refusal = QStringLiteral("the header lacks the column(s) %1")
                           .arg(missing.join(QStringLiteral(", ")));
        return false;
    }

    // False when the context cancels.
    bool readMachines(ImportFile& file, JobContext& context, qsizetype size)
    {
        while (m_reader.nextRecord()) {
            ++file.records;
            if (file.records % ProgressEvery == 0) {
                if (context.isCancelled())
                    return false;
                context.progress(QStringLiteral("Checking the records"),
                                 static_cast<double>(m_reader.offset()) /
                                     static_cast<double>(size));
            }
            readMachine(file);
            if (file.machines.size() > MaxImportMachines) {
                file = ImportFile{};
                file.refusal = QStringLiteral("the file holds more than %L1 machines; a "
                                              "register is far smaller")
                                   .arg(MaxImportMachines);
                return true;
            }
        }
        if (!m_refused.isEmpty())
            file.refusal = QStringLiteral("%1 of %2 records cannot become machines:\n%3")
                               .arg(m_refused.size())
                               .arg(file.records)
                               .arg(m_refused.text());
        return true;
    }

private:
    void readMachine(ImportFile& file)
    {
        const qsizetype line = m_reader.line();
        std::array<std::optional<CsvField>, ImportColumns.size()> fields;
        qsizetype count = 0;
        qsizetype swallowing = -1;
        for (CsvField field; m_reader.nextField(field); ++count) {
            if (swallowing < 0 && field.mayHaveSwallowedComma())
                swallowing = count;
            for (size_t i = 0; count <= m_lastColumn && i < ImportColumns.size(); ++i) {
                if (m_columnOf[i] == count)
                    fields[i] = field;
            }
        }
        // A stray quote or comma has shifted the fields: there are more than names, or fewer
        // with a quote that may have taken the commas between them.
        if (count > m_headerSize)
            return refuse(file, QStringLiteral("line %1: %2 fields where the header names %3")
                                    .arg(line)
                                    .arg(count)
                                    .arg(m_headerSize));
        if (count < m_headerSize && swallowing >= 0)
            return refuse(file, QStringLiteral("line %1: %2 fields where the header names %3, "
                                               "and a quote in field %4 may have swallowed a "
                                               "comma")
                                    .arg(line)
                                    .arg(count)
                                    .arg(m_headerSize)
                                    .arg(swallowing + 1));

        // A field the record does not have is stored as absent (null), not as empty text.
        std::array<store::Value, ImportColumns.size()> values;
        for (size_t i = 0; i < ImportColumns.size(); ++i) {
            if (!fields[i])
                continue;
            const QString text = fields[i]->text(m_decoder);
            if (text.size() > MaxFieldLength)
                return refuse(file, QStringLiteral("line %1: %2 is longer than %3 characters")
                                        .arg(line)
                                        .arg(ImportColumns[i])
                                        .arg(MaxFieldLength));
            const qsizetype at =
                controlCharacterAt(text, i == DrawingNr ? LineEnds::Refused : LineEnds::Allowed);
            if (at >= 0)
                return refuse(file, QStringLiteral("line %1: %2 holds a control character (U+%3)")
                                        .arg(line)
                                        .arg(ImportColumns[i], codePoint(text[at])));
            // Blanks around a number would make it another machine's number.
            values[i] = i == DrawingNr ? text.trimmed() : text;
        }
        const QString drawingNr = store::textOf(values[DrawingNr]);
        const QString problem =
            importedMachineProblem({drawingNr, store::textOf(values[1]), store::textOf(values[2]),
                                    store::textOf(values[7]), store::textOf(values[6])});
        if (!problem.isEmpty())
            return refuse(file, QStringLiteral("line %1: %2").arg(line).arg(problem));
        if (!m_refused.isEmpty())
            return;
        if (const auto earlier = m_lineOfNumber.constFind(drawingNr);
            earlier != m_lineOfNumber.cend()) {
            file.repeated.append(QStringLiteral("%1 (line %2, already on line %3)")
                                     .arg(drawingNr)
                                     .arg(line)
                                     .arg(*earlier));
            return;
        }
        m_lineOfNumber.insert(drawingNr, line);
        file.lines.append(line);
        file.machines.append({values[0], values[1], values[2], QVariant::fromValue(m_project),
                              values[3], values[4], values[5], values[6], values[7]});
    }

    // The file will store nothing: what was kept for storing goes.
    void refuse(ImportFile& file, const QString& reason)
    {
        if (m_refused.isEmpty()) {
            file.machines = {};
            file.lines = {};
            file.repeated = {};
            m_lineOfNumber = {};
        }
        m_refused.append(reason);
    }

    CsvReader m_reader;
    qint64 m_project;
    // Each field decodes on its own: the file is known to be text, and no separator ends a
    // character. A byte order mark past the file's start is a character like any other.
    QStringDecoder m_decoder{QStringConverter::System, QStringConverter::Flag::ConvertInitialBom};
    std::array<qsizetype, ImportColumns.size()> m_columnOf;
    qsizetype m_headerSize = 0;
    qsizetype m_lastColumn = 0;
    QHash<QString, qsizetype> m_lineOfNumber;
    ShortList m_refused;
};

} // namespace

std::optional<ImportFile> readImportFile(const QString& filePath, qint64 Project,
                                         JobContext& context)
{
    ImportFile file;
    const std::variant<QByteArray, QString> read = readBytes(filePath);
    if (const QString* reason = std::get_if<QString>(&read)) {
        file.refusal = *reason;
        return file;
    }
    const QByteArrayView bytes = withoutByteOrderMark(std::get<QByteArray>(read));
    RecordReader records(bytes, Project);
    try {
        if (records.readHeader(file) && !records.readMachines(file, context, bytes.size()))
            return std::nullopt;
    } catch (const CsvError& error) {
        file.refusal = QStringLiteral("line %1: %2").arg(error.line()).arg(error.what());
    }
    return file;
}
