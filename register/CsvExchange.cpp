#include "CsvExchange.h"

#include "CsvFormat.h"
#include "MachineRules.h"
#include "MachineStore.h"
#include "StoreErrorBox.h"
#include "platform/SystemCodePage.h"
#include "ui/DialogsJobContext.h"
#include "ui/WholeFileSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QString ExportTitle = QStringLiteral("Export as csv");
const QString ImportTitle = QStringLiteral("Import from csv");

// The columns an import takes, in the order InsertMachine wants them (Projectid aside).
const std::array<QString, 8> ImportColumns = {
    QStringLiteral("DrawingNr"), QStringLiteral("Name"),       QStringLiteral("ipAdres"),
    QStringLiteral("Extra1"),    QStringLiteral("Extra2"),     QStringLiteral("Extra3"),
    QStringLiteral("Tags"),      QStringLiteral("SlaveNumber")};

// Records checked between two looks at the cancel and two progress reports.
constexpr qsizetype ProgressEvery = 500;

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

bool exportFailed(JobContext& context, const QString& filePath, const QString& reason)
{
    context.tell({Notice::Kind::Error, ExportTitle,
                  QStringLiteral("%1 was not written:\n%2").arg(native(filePath), reason)});
    return false;
}

// A long list would make a box taller than the screen.
QString listedAtMost(const QStringList& items)
{
    constexpr qsizetype Shown = 20;
    QString text = items.mid(0, Shown).join(QLatin1Char('\n'));
    if (items.size() > Shown)
        text += QStringLiteral("\nand %1 more").arg(items.size() - Shown);
    return text;
}

bool importFailed(JobContext& context, const QString& filePath, const QString& reason)
{
    context.tell({Notice::Kind::Error, ImportTitle,
                  QStringLiteral("%1: %2.\nNothing was imported.").arg(native(filePath), reason)});
    return false;
}

// The file's text, or the empty optional after an error box.
std::optional<QString> readImportText(JobContext& context, const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        importFailed(context, filePath, file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.read(MaxImportBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        importFailed(context, filePath, file.errorString());
        return std::nullopt;
    }
    if (bytes.size() > MaxImportBytes) {
        importFailed(context, filePath,
                     QStringLiteral("the file is larger than %1 MB").arg(MaxImportBytes >> 20));
        return std::nullopt;
    }
    QStringDecoder decoder(QStringConverter::System);
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        importFailed(context, filePath,
                     QStringLiteral("the file is not text in the system's character set"));
        return std::nullopt;
    }
    return text;
}

// Writes the CSV text to a file in pieces in the system's character set, so that a large
// register needs no second copy of itself in memory. Nothing reaches filePath before commit().
class CsvFileWriter
{
public:
    static constexpr qsizetype PieceChars = 64 * 1024;

    explicit CsvFileWriter(const QString& filePath) : m_file(filePath)
    {
        m_piece.reserve(PieceChars + 1024);
    }

    bool open() { return m_file.open(); }
    QString errorString() const { return m_file.errorString(); }
    QString& text() { return m_piece; }

    // Call after each record. False when the piece cannot be written; unencodable() then says
    // which record of the piece (from the first since the last write) failed, or -1.
    bool endRecord()
    {
        m_recordEnds.push_back(m_piece.size());
        return m_piece.size() < PieceChars || writePiece();
    }
    bool commit() { return (m_piece.isEmpty() || writePiece()) && m_file.commit(); }
    qsizetype unencodable() const { return m_unencodable; }

private:
    bool writePiece()
    {
        m_buffer.resize(m_encoder.requiredSpace(m_piece.size()));
        const char* end = m_encoder.appendToBuffer(m_buffer.data(), m_piece);
        if (m_encoder.hasError() || !platform::systemCodePageHolds(m_piece)) {
            m_unencodable = m_written + firstUnencodable();
            return false;
        }
        const qint64 size = end - m_buffer.constData();
        if (!m_file.write(m_buffer.constData(), size))
            return false;
        m_written += static_cast<qsizetype>(m_recordEnds.size());
        m_recordEnds.clear();
        m_piece.resize(0);
        return true;
    }

    qsizetype firstUnencodable() const
    {
        qsizetype start = 0;
        for (size_t i = 0; i < m_recordEnds.size(); ++i) {
            if (!platform::systemCodePageHolds(
                    QStringView(m_piece).mid(start, m_recordEnds[i] - start)))
                return static_cast<qsizetype>(i);
            start = m_recordEnds[i];
        }
        return 0;
    }

    ui::WholeFileSave m_file;
    QStringEncoder m_encoder{QStringConverter::System};
    QString m_piece;
    QByteArray m_buffer;
    std::vector<qsizetype> m_recordEnds;
    qsizetype m_written = 0;
    qsizetype m_unencodable = -1;
};

} // namespace

bool exportMachineData(const MachineStore& store, qint64 Project, const QString& filePath,
                       JobContext& context)
{
    context.progress(QStringLiteral("Reading the register"));
    ExportRows machines;
    try {
        machines = store.SelectExportRows(Project);
    } catch (const StoreError& error) {
        context.tell({Notice::Kind::Error, QStringLiteral("Error"), storeErrorText(store, error)});
        return false;
    }

    CsvFileWriter writer(filePath);
    const auto failed = [&] {
        const qsizetype record = writer.unencodable();
        if (record < 0)
            return exportFailed(context, filePath, writer.errorString());
        // Record 0 is the header, whose names are ASCII; the others are machines.
        return exportFailed(context, filePath,
                            QStringLiteral("machine %1 (record %2) holds characters that the "
                                           "system's character set cannot represent")
                                .arg(store::textOf(machines.rows.value(record - 1).value(0)))
                                .arg(record));
    };
    if (!writer.open())
        return failed();
    appendCsvRecord(writer.text(), machines.columns);
    if (!writer.endRecord())
        return failed();
    // Backslashes are written as they are: the reader has no escape character, so any
    // doubling would come back doubled on every import.
    for (const QList<store::Value>& row : machines.rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                writer.text().append(QLatin1Char(','));
            appendCsvField(writer.text(), store::textOf(row[i]));
        }
        appendCsvRecordEnd(writer.text());
        if (!writer.endRecord())
            return failed();
    }
    if (!writer.commit())
        return failed();
    context.tell({Notice::Kind::Done, ExportTitle,
                  QStringLiteral("Exported %1 machines to %2")
                      .arg(machines.rows.size())
                      .arg(native(filePath))});
    return true;
}

bool ExportMachineData(const MachineStore& store, qint64 Project, const QString& filePath,
                       QWidget* parent)
{
    DialogsJobContext context(parent);
    return exportMachineData(store, Project, filePath, context);
}

Job exportJob(const MachineStore& store, qint64 Project, const QString& filePath)
{
    return {ExportTitle + QStringLiteral(" ") + QFileInfo(filePath).fileName(),
            QStringLiteral("export:") + filePath,
            [store, Project, filePath](JobContext& context) {
                exportMachineData(store, Project, filePath, context);
            },
            {}};
}

bool importMachineData(const MachineStore& store, qint64 Project, const QString& filePath,
                       JobContext& context)
{
    context.progress(QStringLiteral("Reading the file"));
    const std::optional<QString> text = readImportText(context, filePath);
    if (!text)
        return false;
    QList<CsvRecord> records;
    try {
        records = readCsv(*text);
    } catch (const CsvError& error) {
        return importFailed(context, filePath,
                            QStringLiteral("line %1: %2").arg(error.line()).arg(error.what()));
    }

    const QStringList header = records.isEmpty() ? QStringList() : records.first().fields;
    std::array<qsizetype, ImportColumns.size()> columnOf{};
    QStringList missing;
    for (size_t i = 0; i < ImportColumns.size(); ++i) {
        columnOf[i] = header.indexOf(ImportColumns[i]);
        if (columnOf[i] < 0)
            missing.append(ImportColumns[i]);
    }
    if (!missing.isEmpty()) {
        return importFailed(context, filePath,
                            QStringLiteral("the header lacks the column(s) %1")
                                .arg(missing.join(QStringLiteral(", "))));
    }

    const qsizetype machineCount = records.size() - 1;
    QList<StoredMachine> machines;
    QList<qsizetype> lines;
    QStringList refused;
    QStringList repeated;
    QHash<QString, qsizetype> lineOfNumber;
    machines.reserve(records.size());
    lines.reserve(records.size());
    lineOfNumber.reserve(records.size());
    for (qsizetype r = 1; r < records.size(); ++r) {
        if (r % ProgressEvery == 0) {
            if (context.isCancelled())
                return false;
            context.progress(QStringLiteral("Checking the records"),
                             static_cast<double>(r) / static_cast<double>(records.size()));
        }
        const QStringList& fields = records[r].fields;
        const qsizetype line = records[r].line;
        // More fields than names: a stray quote or comma has shifted them.
        if (fields.size() > header.size()) {
            refused.append(QStringLiteral("line %1: %2 fields where the header names %3")
                               .arg(line)
                               .arg(fields.size())
                               .arg(header.size()));
            continue;
        }
        // A field the record does not have is stored as absent (null), not as empty text.
        std::array<store::Value, ImportColumns.size()> values;
        for (size_t i = 0; i < ImportColumns.size(); ++i) {
            if (columnOf[i] < fields.size())
                values[i] = fields[columnOf[i]];
        }
        const QString drawingNr = store::textOf(values[0]);
        const QString problem =
            importedMachineProblem({drawingNr, store::textOf(values[1]), store::textOf(values[2]),
                                    store::textOf(values[7]), store::textOf(values[6])});
        if (!problem.isEmpty()) {
            refused.append(QStringLiteral("line %1: %2").arg(line).arg(problem));
            continue;
        }
        if (lineOfNumber.contains(drawingNr)) {
            repeated.append(QStringLiteral("%1 (line %2, already on line %3)")
                                .arg(drawingNr)
                                .arg(line)
                                .arg(lineOfNumber.value(drawingNr)));
            continue;
        }
        lineOfNumber.insert(drawingNr, line);
        lines.append(line);
        machines.append({values[0], values[1], values[2], QVariant::fromValue(Project), values[3],
                         values[4], values[5], values[6], values[7]});
    }
    if (!refused.isEmpty())
        return importFailed(context, filePath,
                            QStringLiteral("%1 of %2 records cannot become machines:\n%3")
                                .arg(refused.size())
                                .arg(machineCount)
                                .arg(listedAtMost(refused)));

    if (context.isCancelled())
        return false;
    context.progress(QStringLiteral("Storing %1 machines").arg(machines.size()));
    QStringList alreadyStored;
    try {
        alreadyStored = store.InsertMissingMachines(machines);
    } catch (const MachineNotStored& error) {
        return importFailed(context, filePath,
                            QStringLiteral("the register could not store the machine of line "
                                           "%1:\n%2")
                                .arg(lines.value(error.index()))
                                .arg(error.message()));
    } catch (const StoreError& error) {
        return importFailed(
            context, filePath,
            QStringLiteral("the register could not store the machines:\n%1").arg(error.message()));
    }
    const qsizetype stored = machines.size() - alreadyStored.size();
    QStringList skipped;
    for (const QString& number : alreadyStored)
        skipped.append(QStringLiteral("%1 (already in the register)").arg(number));
    skipped.append(repeated);
    if (skipped.isEmpty())
        context.tell(
            {Notice::Kind::Done, ImportTitle,
             QStringLiteral("Imported %1 machines from %2").arg(stored).arg(native(filePath))});
    else
        context.tell({Notice::Kind::Warning, ImportTitle,
                      QStringLiteral("%1: %2 of %3 machines were stored. The register keeps one "
                                     "machine per drawing number; these records were left "
                                     "out:\n%4")
                          .arg(native(filePath))
                          .arg(stored)
                          .arg(machineCount)
                          .arg(listedAtMost(skipped))});
    return true;
}

bool ImportMachineData(const MachineStore& store, qint64 Project, const QString& filePath,
                       const std::function<void()>& reload, QWidget* parent)
{
    DialogsJobContext context(parent);
    if (!importMachineData(store, Project, filePath, context))
        return false;
    if (reload)
        reload();
    return true;
}

Job importJob(const MachineStore& store, qint64 Project, const QString& filePath,
              std::function<void()> reload)
{
    // Set by the job when the register took the file; the list is reloaded only then.
    auto stored = std::make_shared<std::atomic<bool>>(false);
    return {ImportTitle + QStringLiteral(" ") + QFileInfo(filePath).fileName(),
            QStringLiteral("import"),
            [store, Project, filePath, stored](JobContext& context) {
                *stored = importMachineData(store, Project, filePath, context);
            },
            [stored, reload = std::move(reload)] {
                if (*stored && reload)
                    reload();
            }};
}

QString withCsvExtension(const QString& path)
{
    if (path.contains(QStringLiteral(".csv")))
        return path;
    return path + QStringLiteral(".csv");
}

QString userDesktopFolder(const QProcessEnvironment& environment)
{
    const QString profile = environment.value(QStringLiteral("USERPROFILE"));
    if (!profile.isEmpty())
        return QDir(profile).filePath(QStringLiteral("Desktop"));
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}
