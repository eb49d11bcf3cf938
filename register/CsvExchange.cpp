#include "CsvExchange.h"

#include "CsvFormat.h"
#include "MachineStore.h"
#include "StoreErrorBox.h"
#include "ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <optional>

namespace {

const QString ExportTitle = QStringLiteral("Export as csv");
const QString ImportTitle = QStringLiteral("Import from csv");

// The columns an import takes, in the order InsertMachine wants them (Projectid aside).
const std::array<QString, 8> ImportColumns = {
    QStringLiteral("DrawingNr"), QStringLiteral("Name"),       QStringLiteral("ipAdres"),
    QStringLiteral("Extra1"),    QStringLiteral("Extra2"),     QStringLiteral("Extra3"),
    QStringLiteral("Tags"),      QStringLiteral("SlaveNumber")};

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

bool exportFailed(QWidget* parent, const QString& filePath, const QString& reason)
{
    ui::showError(parent, ExportTitle,
                  QStringLiteral("%1 was not written:\n%2").arg(native(filePath), reason));
    return false;
}

bool importFailed(QWidget* parent, const QString& filePath, const QString& reason)
{
    ui::showError(parent, ImportTitle,
                  QStringLiteral("%1: %2.\nNothing was imported.").arg(native(filePath), reason));
    return false;
}

// The file's text, or the empty optional after an error box.
std::optional<QString> readImportText(QWidget* parent, const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        importFailed(parent, filePath, file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.read(MaxImportBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        importFailed(parent, filePath, file.errorString());
        return std::nullopt;
    }
    if (bytes.size() > MaxImportBytes) {
        importFailed(parent, filePath,
                     QStringLiteral("the file is larger than %1 MB").arg(MaxImportBytes >> 20));
        return std::nullopt;
    }
    QStringDecoder decoder(QStringConverter::System);
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        importFailed(parent, filePath,
                     QStringLiteral("the file is not text in the system's character set"));
        return std::nullopt;
    }
    return text;
}

} // namespace

bool ExportMachineData(const MachineStore& store, qint64 Project, const QString& filePath,
                       QWidget* parent)
{
    ExportRows machines;
    try {
        machines = store.SelectExportRows(Project);
    } catch (const StoreError& error) {
        showStoreError(parent, store, error);
        return false;
    }

    // Backslashes are written as they are: the reader has no escape character, so any
    // doubling would come back doubled on every import.
    QStringEncoder encoder(QStringConverter::System);
    QString record;
    appendCsvRecord(record, machines.columns);
    QByteArray bytes = encoder(record);
    QStringList fields;
    for (qsizetype i = 0; i < machines.rows.size(); ++i) {
        fields.clear();
        for (const store::Value& value : machines.rows[i])
            fields.append(store::textOf(value));
        record.clear();
        appendCsvRecord(record, fields);
        bytes.append(encoder(record));
        if (encoder.hasError()) {
            return exportFailed(parent, filePath,
                                QStringLiteral("machine %1 (record %2) holds characters that the "
                                               "system's character set cannot represent")
                                    .arg(fields.value(0))
                                    .arg(i + 1));
        }
    }

    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return exportFailed(parent, filePath, file.errorString());
    return true;
}

bool ImportMachineData(const MachineStore& store, qint64 Project, const QString& filePath,
                       const std::function<void()>& reload, QWidget* parent)
{
    const std::optional<QString> text = readImportText(parent, filePath);
    if (!text)
        return false;
    QList<CsvRecord> records;
    try {
        records = readCsv(*text);
    } catch (const CsvError& error) {
        return importFailed(parent, filePath,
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
        return importFailed(parent, filePath,
                            QStringLiteral("the header lacks the column(s) %1")
                                .arg(missing.join(QStringLiteral(", "))));
    }

    const auto done = [&reload] {
        if (reload)
            reload();
    };
    const qsizetype machineCount = records.size() - 1;
    for (qsizetype r = 1; r < records.size(); ++r) {
        const QStringList& fields = records[r].fields;
        // A field the record does not have is stored as absent (null), not as empty text.
        std::array<store::Value, ImportColumns.size()> values;
        for (size_t i = 0; i < ImportColumns.size(); ++i) {
            if (columnOf[i] < fields.size())
                values[i] = fields[columnOf[i]];
        }
        try {
            store.InsertMachine(values[0], values[1], values[2], QVariant::fromValue(Project),
                                values[3], values[4], values[5], values[6], values[7]);
        } catch (const StoreError& error) {
            done();
            ui::showError(parent, ImportTitle,
                          QStringLiteral("%1: record %2 (line %3) could not be stored:\n%4\n"
                                         "%5 of %6 machines were stored.")
                              .arg(native(filePath))
                              .arg(r)
                              .arg(records[r].line)
                              .arg(error.message())
                              .arg(r - 1)
                              .arg(machineCount));
            return false;
        }
    }
    done();
    return true;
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
