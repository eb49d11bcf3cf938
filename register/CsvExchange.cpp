/*
 * Moves machines between the register and CSV files. An export reads all rows first, then sends
 * them record by record through CsvFileWriter, which encodes them in pieces and replaces the
 * target only at commit. An import has the whole file read and checked by readImportFile before
 * one call stores its machines. Both work through a JobContext, so the direct calls and the
 * background jobs share the same two functions and differ in the context they pass and in how the
 * reload is called.
 */
#include "CsvExchange.h"

#include "CsvFormat.h"
#include "CsvImportFile.h"
#include "MachineStore.h"
#include "StoreErrorBox.h"
#include "platform/SystemCodePage.h"
#include "ui/DialogsJobContext.h"
#include "ui/WholeFileSave.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringEncoder>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QString ExportTitle = QStringLiteral("Export as csv");
const QString ImportTitle = QStringLiteral("Import from csv");

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The result is always false, so that a caller can report the failure and leave in one statement.
bool exportFailed(JobContext& context, const QString& filePath, const QString& reason)
{
    context.tell({Notice::Kind::Error, ExportTitle,
                  QStringLiteral("%1 was not written:\n%2").arg(native(filePath), reason)});
    return false;
}

bool importFailed(JobContext& context, const QString& filePath, const QString& reason)
{
    context.tell({Notice::Kind::Error, ImportTitle,
                  QStringLiteral("%1: %2.\nNothing was imported.").arg(native(filePath), reason)});
    return false;
}

// Writes the CSV text to a file in pieces in the system's character set, so that a large
// register needs no second copy of itself in memory. Nothing reaches filePath before commit().
class CsvFileWriter
{
public:
    static constexpr qsizetype PieceChars = 64 * 1024;

    explicit CsvFileWriter(const QString& filePath) : m_file(filePath)
    {
        // endRecord compares the size only after a whole record, so a piece can grow past
        // PieceChars by part of one; the extra room takes a short overshoot without a new
        // allocation.
        m_piece.reserve(PieceChars + 1024);
    }

    bool open() { return m_file.open(); }
    QString errorString() const { return m_file.errorString(); }
    QString& text() { return m_piece; }

    // Call after each record. False when the piece cannot be written; unencodable() then says
    // which record of the piece (from the first since the last write) failed, or -1.
    bool endRecord()
    {
        // Ends are kept as positions in the piece, so that firstUnencodable can cut it back into
        // records.
        m_recordEnds.push_back(m_piece.size());
        return m_piece.size() < PieceChars || writePiece();
    }
    // Writes the last, partly filled piece first; with nothing left over, only the file is
    // committed.
    bool commit() { return (m_piece.isEmpty() || writePiece()) && m_file.commit(); }
    qsizetype unencodable() const { return m_unencodable; }

private:
    // Encodes and checks the piece before any of its bytes go to the file. A character problem
    // sets m_unencodable, while a failed file write leaves it at -1; by that difference the export
    // chooses its message.
    bool writePiece()
    {
        m_buffer.resize(m_encoder.requiredSpace(m_piece.size()));
        const char* end = m_encoder.appendToBuffer(m_buffer.data(), m_piece);
        if (m_encoder.hasError() || !platform::systemCodePageHolds(m_piece)) {
            // m_written counts the records of earlier pieces: with 900 written, a fault in the
            // record at index 5 of this piece gives 905.
            m_unencodable = m_written + firstUnencodable();
            return false;
        }
        const qint64 size = end - m_buffer.constData();
        if (!m_file.write(m_buffer.constData(), size))
            return false;
        m_written += static_cast<qsizetype>(m_recordEnds.size());
        m_recordEnds.clear();
        // resize(0) keeps the allocated memory for the next piece.
        m_piece.resize(0);
        return true;
    }

    qsizetype firstUnencodable() const
    {
        qsizetype start = 0;
        for (size_t i = 0; i < m_recordEnds.size(); ++i) {
            // Each end is also the next start: ends of 40 and 95 make the second record characters
            // 40 to 94.
            if (!platform::systemCodePageHolds(
                    QStringView(m_piece).mid(start, m_recordEnds[i] - start)))
                return static_cast<qsizetype>(i);
            start = m_recordEnds[i];
        }
        // No record failed on its own, which can happen when only the encoder reported an error;
        // the piece's first record is named then.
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
        // Record 905 is row 904 of machines.rows, because the header takes number 0; the row's
        // first column names the machine in the message. value() gives a default instead of
        // failing when there is no such row.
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
            // Fields go straight into the writer's piece, so no list of strings is built for each
            // machine.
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
    // The second string contains the path, so exports to different files differ in it, whereas
    // importJob gives the same one for every file.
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
    // Without a value the import ends with no message from here; a file that came back with a
    // refusal is reported with that reason.
    const std::optional<ImportFile> file = readImportFile(filePath, Project, context);
    if (!file)
        return false;
    if (!file->refusal.isEmpty())
        return importFailed(context, filePath, file->refusal);
    const QList<StoredMachine>& machines = file->machines;

    // Cancellation is last looked at here, before the register is touched.
    if (context.isCancelled())
        return false;
    context.progress(QStringLiteral("Storing %1 machines").arg(machines.size()));
    QStringList alreadyStored;
    try {
        alreadyStored = store.InsertMissingMachines(machines);
    } catch (const MachineNotStored& error) {
        // error.index() is a position in machines, and file->lines holds the line number at the
        // same position.
        return importFailed(context, filePath,
                            QStringLiteral("the register could not store the machine of line "
                                           "%1:\n%2")
                                .arg(file->lines.value(error.index()))
                                .arg(error.message()));
    } catch (const StoreError& error) {
        return importFailed(
            context, filePath,
            QStringLiteral("the register could not store the machines:\n%1").arg(error.message()));
    }
    // With 10 machines of which 3 were in the register already, 7 count as stored.
    const qsizetype stored = machines.size() - alreadyStored.size();
    ShortList skipped;
    for (const QString& number : alreadyStored)
        skipped.append(QStringLiteral("%1 (already in the register)").arg(number));
    // Repeats within the file are listed too, which is why the total in the warning is
    // file->records and not machines.size().
    skipped.append(file->repeated);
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
                          .arg(file->records)
                          .arg(skipped.text())});
    // Left-out records bring a warning, not a failure, so the caller reloads the list even when
    // every machine was there already.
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
    // The work and its follow-up are separate calls that may run on different threads, so they
    // share the flag through a shared_ptr and it is atomic.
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
    // "list" becomes "list.csv", and "list.CSV" becomes "list.CSV.csv" because the case has to
    // match.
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
