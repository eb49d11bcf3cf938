#include "XmlLimits.h"

#include "tia/TiaError.h"

#include <QDir>

namespace tia::dumpscript {

namespace {

Error tooLarge(const QString& source)
{
    return Error(QStringLiteral("%1 is larger than %2 MB, the most a SimaticML file may hold")
                     .arg(QDir::toNativeSeparators(source))
                     .arg(MaxXmlBytes / (1024 * 1024)));
}

} // namespace

QByteArray readXmlBytes(QIODevice& device, const QString& source)
{
    if (!device.isSequential() && device.size() > MaxXmlBytes)
        throw tooLarge(source);
    QByteArray bytes;
    while (true) {
        const QByteArray piece = device.read(1024 * 1024);
        if (piece.isEmpty())
            break;
        if (bytes.size() + piece.size() > MaxXmlBytes)
            throw tooLarge(source);
        bytes += piece;
    }
    return bytes;
}

BoundedXmlReader::BoundedXmlReader(const QByteArray& xml, const QString& source)
    : m_reader(xml), m_source(source)
{
    if (xml.size() > MaxXmlBytes)
        throw tooLarge(source);
}

QXmlStreamReader::TokenType BoundedXmlReader::readNext()
{
    const QXmlStreamReader::TokenType token = m_reader.readNext();
    if (token == QXmlStreamReader::StartElement && ++m_depth > MaxXmlNesting)
        throw Error(QStringLiteral("%1 nests its elements deeper than %2 levels, more than any "
                                   "export holds")
                        .arg(QDir::toNativeSeparators(m_source))
                        .arg(MaxXmlNesting));
    if (token == QXmlStreamReader::EndElement)
        --m_depth;
    return token;
}

QString BoundedXmlReader::readElementText()
{
    const QString text = m_reader.readElementText();
    --m_depth;
    return text;
}

} // namespace tia::dumpscript
