#include "CreateWriteScript.h"

#include "ParseXml.h"
#include "TextEditor.h"
#include "tia/TiaError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace tia::dumpscript {

namespace {

// Every file under folder whose name holds blockName (as plain text) and ends in ".xml"
// after it; top down, each folder's files by name before its subfolders.
QStringList matchingExports(const QString& folder, const QString& blockName)
{
    const QRegularExpression pattern(QRegularExpression::escape(blockName) +
                                     QStringLiteral(".*\\.xml$"));
    QStringList found;
    QStringList pending{folder};
    while (!pending.isEmpty()) {
        const QDir dir(pending.takeFirst());
        for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
            if (pattern.match(file.fileName()).hasMatch())
                found.append(file.filePath());
        }
        QStringList subfolders;
        for (const QFileInfo& sub : dir.entryInfoList(
                 QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name))
            subfolders.append(sub.filePath());
        pending = subfolders + pending;
    }
    return found;
}

} // namespace

void CreateWriteScript(BlockExportSteps& openness, const QString& project, const QString& filepath,
                       const QString& DbName, QTextStream& out)
{
    openness.PortalAttach(project);
    openness.GoOfflineAll();
    const QStringList earlier = matchingExports(filepath, DbName);
    openness.ExportBlock(DbName, filepath + QLatin1Char('/'));
    const QSet<QString> older(earlier.cbegin(), earlier.cend());
    for (const QString& path : matchingExports(filepath, DbName)) {
        const QFileInfo xml(path);
        parse_xml(xml.path(), xml.fileName(), DbName, out, openness.PlcUserConstants(path));
        // Files that were there before belong to someone else.
        if (!older.contains(path)) {
            QFile file(path);
            if (!file.remove())
                throw Error(QStringLiteral("cannot delete %1: %2")
                                .arg(QDir::toNativeSeparators(path), file.errorString()));
        }
        openInTextEditor(dumpScriptPath(xml.path(), xml.fileName()));
    }
}

} // namespace tia::dumpscript
