#include "ParseXml.h"

#include "DumpBlock.h"
#include "ScriptFile.h"
#include "tia/TiaError.h"

#include <QDir>
#include <QDomDocument>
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
    const qsizetype extension = xmlFileName.indexOf(QLatin1String(".xml"));
    const QString base = extension < 0 ? xmlFileName : xmlFileName.left(extension);
    return QDir(folder).filePath(base + QStringLiteral(".txt"));
}

std::optional<QDomElement> parse_xml(const QString& filepath, const QString& File,
                                     const QString& DbName, QTextStream& out,
                                     const UserConstants& constants)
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
        writeDumpScript(dumpScriptPath(filepath, File), readBlock(root, file.fileName(), constants),
                        DbName, constants);
        return root;
    } catch (const std::bad_alloc&) {
        out << "An error occurred: out of memory" << Qt::endl;
        return std::nullopt;
    } catch (const std::exception& error) {
        out << "An error occurred: " << QString::fromUtf8(error.what()) << Qt::endl;
        return std::nullopt;
    }
}

} // namespace tia::dumpscript
