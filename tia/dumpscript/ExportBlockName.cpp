/*
 * Streams an export just far enough to read its block's name, following one fixed element path and
 * skipping all else.
 */
#include "ExportBlockName.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

namespace tia::dumpscript {

QString exportBlockName(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QStringList NamePath{QStringLiteral("Document"),
                                      QStringLiteral("SW.Blocks.GlobalDB"),
                                      QStringLiteral("AttributeList"), QStringLiteral("Name")};
    QXmlStreamReader xml(&file);
    qsizetype matched = 0; // elements of NamePath open now; any other element is skipped whole
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() != NamePath[matched]) {
                // This also consumes the element's end tag, so the end tags seen below belong to
                // matched elements only and matched cannot fall below 0.
                xml.skipCurrentElement();
                continue;
            }
            // The first name found ends the search.
            if (++matched == NamePath.size())
                return xml.readElementText().trimmed();
        } else if (token == QXmlStreamReader::EndElement) {
            --matched;
        }
    }
    return {};
}

} // namespace tia::dumpscript
