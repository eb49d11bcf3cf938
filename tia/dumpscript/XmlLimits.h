#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QXmlStreamReader>

namespace tia::dumpscript {

// The most a SimaticML file (data block export or tag table) may hold, as for CSV files.
inline constexpr qint64 MaxXmlBytes = 64LL * 1024 * 1024;
// Real exports nest their elements about 7 deep.
inline constexpr int MaxXmlNesting = 256;

// The whole of device, named source in messages. Throws tia::Error for more than MaxXmlBytes:
// a file's size is looked at before reading, what a pipe sends is counted while reading.
QByteArray readXmlBytes(QIODevice& device, const QString& source);

// A QXmlStreamReader over one SimaticML text that refuses elements nested deeper than
// MaxXmlNesting and texts larger than MaxXmlBytes.
class BoundedXmlReader
{
public:
    // source names the file in messages.
    BoundedXmlReader(const QByteArray& xml, const QString& source);

    // The next token; throws tia::Error naming the file for nesting past the limit.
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
