/*
 * Turns one exported XML file into a dump script next to it. The XML is read into leaf members,
 * then their lines go to a ScriptFile that is committed last. Failures become lines in out and a
 * false return, so a caller can go on to its next file.
 */
#include "ParseXml.h"

#include "DumpBlock.h"
#include "ScriptFile.h"
#include "XmlLimits.h"
#include "tia/TiaError.h"

#include <QDir>
#include <QFile>

#include <exception>

namespace tia::dumpscript {

namespace {

// A failed dump writes nothing: a half script would replace a good one from an earlier run.
void writeDumpScript(const QString& path, const QList<LeafMember>& leaves, const QString& dbName,
                     const UserConstants& constants)
{
    ScriptFile script(path);
    dumpLeaves(leaves, dbName, constants, script);
    script.commit();
}

} // namespace

QString dumpScriptPath(const QString& folder, const QString& xmlFileName)
{
    // Cuts at the first .xml: PLC_1_Param.xml becomes PLC_1_Param.txt. A name without it just
    // gains .txt.
    const qsizetype extension = xmlFileName.indexOf(QLatin1String(".xml"));
    const QString base = extension < 0 ? xmlFileName : xmlFileName.left(extension);
    return QDir(folder).filePath(base + QStringLiteral(".txt"));
}

bool parse_xml(const QString& filepath, const QString& File, const QString& DbName,
               QTextStream& out, const UserConstants& constants)
{
    try {
        QFile file(QDir(filepath).filePath(File));
        if (!file.exists()) {
            out << "File not found: " << QDir::toNativeSeparators(file.fileName()) << Qt::endl;
            return false;
        }
        if (!file.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("cannot read %1: %2")
                            .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
        XmlInput input(file, file.fileName());
        const QList<LeafMember> leaves = readBlock(input.device(), file.fileName(), constants);
        file.close();
        writeDumpScript(dumpScriptPath(filepath, File), leaves, DbName, constants);
        return true;
    } catch (const XmlSyntaxError& error) {
        // Caught ahead of the general handler, so the text stands without the prefix used there.
        out << error.text() << Qt::endl;
        return false;
    } catch (const std::bad_alloc&) {
        // bad_alloc is a std::exception too and needs its place before that handler to get this
        // fixed text.
        out << "An error occurred: out of memory" << Qt::endl;
        return false;
    } catch (const std::exception& error) {
        out << "An error occurred: " << QString::fromUtf8(error.what()) << Qt::endl;
        return false;
    }
}

} // namespace tia::dumpscript
