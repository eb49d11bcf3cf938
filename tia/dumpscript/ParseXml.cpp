#include "ParseXml.h"

#include "DumpEntries.h"
#include "ScriptLines.h"
#include "tia/TiaError.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>

#include <exception>

namespace tia::dumpscript {

namespace {

#ifdef Q_OS_WIN
const QString LineEnd = QStringLiteral("\r\n");
#else
const QString LineEnd = QStringLiteral("\n");
#endif

// The script is written whole (even when its lines stop at a failure), in the system's code
// page: the ANSI code page on Windows, the locale's encoding elsewhere.
void writeScript(const QString& path, const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + LineEnd;
    QStringEncoder encoder(QStringConverter::System);
    const QByteArray bytes = encoder.encode(text);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("cannot write %1: %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
}

void writeDumpScript(const QString& path, const QList<SettingEntry>& settings,
                     const QString& dbName)
{
    QStringList lines;
    try {
        for (const SettingEntry& entry : settings)
            appendScriptLines(entry, dbName, lines);
    } catch (const Error&) {
        writeScript(path, lines);
        throw;
    }
    writeScript(path, lines);
}

} // namespace

QString dumpScriptPath(const QString& folder, const QString& xmlFileName)
{
    const qsizetype extension = xmlFileName.indexOf(QLatin1String(".xml"));
    const QString base = extension < 0 ? xmlFileName : xmlFileName.left(extension);
    return QDir(folder).filePath(base + QStringLiteral(".txt"));
}

std::optional<QDomElement> parse_xml(const QString& filepath, const QString& File,
                                     const QString& DbName, QTextStream& out)
{
    try {
        QFile file(QDir(filepath).filePath(File));
        if (!file.exists()) {
            out << "File not found: " << filepath << Qt::endl;
            return std::nullopt;
        }
        if (!file.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("cannot read %1: %2")
                            .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
        QDomDocument document;
        QString message;
        int line = 0;
        int column = 0;
        if (!document.setContent(file.readAll(), true, &message, &line, &column)) {
            out << "XML parse error: " << message << ": line " << line << ", column " << column
                << Qt::endl;
            return std::nullopt;
        }
        const QDomElement root = document.documentElement();
        const QList<SettingEntry> settings = settingEntries(memberEntries(root));
        writeDumpScript(dumpScriptPath(filepath, File), settings, DbName);
        return root;
    } catch (const std::exception& error) {
        out << "An error occurred: " << QString::fromUtf8(error.what()) << Qt::endl;
        return std::nullopt;
    }
}

} // namespace tia::dumpscript
