/*
 * Bounds what the XML parser is given and how deep it goes. XmlInput turns a file or a pipe into a
 * device whose size can be asked for, and BoundedXmlReader checks that size once and then watches
 * each token. Its depth count is right only while tokens are taken through its own methods, not
 * through reader().
 */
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

XmlInput::XmlInput(QFile& file, const QString& source) : m_file(file)
{
    // m_piped stays closed here, which makes device() return the file itself.
    if (!file.isSequential())
        return;
    while (true) {
        const QByteArray piece = file.read(1024 * 1024);
        if (piece.isEmpty())
            break;
        // Tested before appending, so m_bytes never grows past the limit; exactly 64 MB still
        // passes.
        if (m_bytes.size() + piece.size() > MaxXmlBytes)
            throw tooLarge(source);
        m_bytes += piece;
    }
    m_piped.setBuffer(&m_bytes);
    m_piped.open(QIODevice::ReadOnly);
}

BoundedXmlReader::BoundedXmlReader(QIODevice& device, const QString& source)
    : m_reader(&device), m_source(source)
{
    if (device.size() > MaxXmlBytes)
        throw tooLarge(source);
}

QXmlStreamReader::TokenType BoundedXmlReader::readNext()
{
    const QXmlStreamReader::TokenType token = m_reader.readNext();
    // Entities would let a few bytes stand for gigabytes, or name files elsewhere.
    if (token == QXmlStreamReader::DTD)
        throw Error(QStringLiteral("%1 holds a document type declaration, which no export has")
                        .arg(QDir::toNativeSeparators(m_source)));
    // The count rises for start elements only, as && skips it otherwise. Level 256 is accepted and
    // level 257 throws.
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
    // The parser has consumed the end element, which readNext() will therefore not count down.
    --m_depth;
    return text;
}

} // namespace tia::dumpscript
