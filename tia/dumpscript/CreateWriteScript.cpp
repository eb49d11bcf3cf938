/*
 * Runs the whole way from a block in a project to dump scripts open in an editor. The export steps
 * come through an interface and must run in order: attach, go offline, export. The folder is
 * searched before and after the export, and comparing the two lists decides which XML files are
 * deleted once parse_xml has handled them.
 */
#include "CreateWriteScript.h"

#include "ParseXml.h"
#include "tia/TiaError.h"
#include "ui/Desktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

namespace tia::dumpscript {

namespace {

// Every file under folder whose name holds blockName (as plain text) and ends in ".xml"
// after it; top down, each folder's files by name before its subfolders.
QStringList matchingExports(const QString& folder, const QString& blockName)
{
    // Not anchored at the front, since exports carry the CPU name first: Param matches
    // PLC_1_Param.xml, and also PLC_1_Param2.xml.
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
        // Putting the subfolders in front finishes one folder's whole subtree before its next
        // sibling; links to folders are left out above, so a link cannot lead the walk round in a
        // circle.
        pending = subfolders + pending;
    }
    return found;
}

void openInTextEditor(const QString& script)
{
#ifdef Q_OS_WIN
    const QString notepad = QStandardPaths::findExecutable(QStringLiteral("notepad"));
    if (notepad.isEmpty())
        throw Error(QStringLiteral("notepad not found on the search path"));
    QString reason;
    if (!ui::desktop().startDetached(notepad, {QDir::toNativeSeparators(script)}, &reason))
        throw Error(QStringLiteral("cannot start notepad: %1").arg(reason));
#else
    if (!ui::desktop().openDocument(script))
        throw Error(QStringLiteral("no text editor opens %1").arg(script));
#endif
}

} // namespace

void CreateWriteScript(BlockExportSteps& openness, const QString& project, const QString& filepath,
                       const QString& DbName, QTextStream& out)
{
    openness.PortalAttach(project);
    openness.GoOfflineAll();
    // Must be taken before the export, or this run's files would count as earlier ones and stay. A
    // path already listed here is kept even if the export writes to it again.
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
