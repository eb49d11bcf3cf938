#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QXmlStreamReader>

namespace tia::dumpscript {

// The most a SimaticML file (data block export or tag table) may hold, as for CSV files.
inline constexpr qint64 MaxXmlBytes = 64LL * 1024 * 1024;
// Real exports nest their elements about 7 deep.
inline constexpr int MaxXmlNesting = 256;

// An opened SimaticML file to read within MaxXmlBytes: a file is read as it is, after a look at
// its size; what a pipe sends is read first, up to the limit. Throws tia::Error naming source
// when the file is larger.
class XmlInput
{
public:
    XmlInput(QFile& file, const QString& source);
    QIODevice& device() { return m_piped.isOpen() ? static_cast<QIODevice&>(m_piped) : m_file; }

private:
    QFile& m_file;
    QByteArray m_bytes;
    QBuffer m_piped;
};

// A QXmlStreamReader over one SimaticML text, read from its device a piece at a time, that
// refuses texts larger than MaxXmlBytes, elements nested deeper than MaxXmlNesting and any
// document type declaration (and so every entity of one).
class BoundedXmlReader
{
public:
    // source names the file in messages; throws tia::Error when device is larger than the limit.
    BoundedXmlReader(QIODevice& device, const QString& source);

    // The next token; throws tia::Error naming the file for nesting past the limit or a
    // document type declaration.
    QXmlStreamReader::TokenType readNext();
    // The text of the element just started, to its end.
    QString readElementText();
    QXmlStreamReader& reader() { return m_reader; }

private:
    QXmlStreamReader m_reader;
    QString m_source;
    int m_depth = 0; // elements open
};

} // namespace tia::dumpscript
