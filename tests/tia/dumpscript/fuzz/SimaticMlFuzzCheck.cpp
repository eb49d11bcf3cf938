/*
 * Runs arbitrary bytes through the tag table and data block readers and reports the first broken
 * promise as text, for fuzz targets and unit tests alike. The full check reads the bytes as a tag
 * table, then as a block, and writes the leaves into a sink that inspects each finished line. A
 * tia::Error is an accepted outcome; another exception is not caught and so ends the run.
 */
#include "SimaticMlFuzzCheck.h"

#include "tia/TiaError.h"
#include "tia/dumpscript/DumpBlock.h"
#include "tia/dumpscript/TagTableReader.h"

#include <QBuffer>

namespace {

using namespace tia::dumpscript;

// Handed to dumpLeaves as its limit and compared with the sink's count afterwards; exactly 10,000
// lines still pass.
constexpr qint64 FuzzLines = 10'000;

// The writer fills the buffer behind text() and calls lineEnded() after each line, which checks
// the line and empties the buffer for the next.
class LineCheck final : public LineSink
{
public:
    QString& text() override { return m_line; }
    void lineEnded() override
    {
        ++lines;
        QString line = m_line;
        m_line.clear();
        // The two-character ending is tried first: chopping only the \n of \r\n would leave a \r,
        // and a good line would be reported as broken.
        if (line.endsWith(QLatin1String("\r\n")))
            line.chop(2);
        else if (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        // Just one line ending was removed, so a break still in the text means that a name or
        // value from the input split the line.
        const bool whole = line.startsWith(QLatin1String("oFile.LinePrint(\"")) &&
                           line.endsWith(QLatin1String("sDelimiter)")) &&
                           !line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r'));
        // Keeps the first broken line; later ones are often only its consequence.
        if (!whole && problem.isEmpty())
            problem = QStringLiteral("a broken line: ") + line;
    }

    qint64 lines = 0;
    QString problem;

private:
    QString m_line;
};

} // namespace

QString simaticMlReaderProblem(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    UserConstants constants;
    try {
        readTagTableConstants(bytes, QStringLiteral("fuzz.xml"), constants);
    } catch (const tia::Error&) {
    }
    // Lets a block refer to a constant MAX even though the same bytes held no tag table.
    constants.insert(QStringLiteral("MAX"), QStringLiteral("3"));

    // Declared outside the try block so that lines written before a refusal are checked too.
    LineCheck sink;
    try {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        const QList<LeafMember> leaves = readBlock(buffer, QStringLiteral("fuzz.xml"), constants);
        dumpLeaves(leaves, QStringLiteral("Db"), constants, sink, FuzzLines);
    } catch (const tia::Error&) {
    }
    if (!sink.problem.isEmpty())
        return sink.problem;
    if (sink.lines > FuzzLines)
        return QStringLiteral("%1 lines, more than the limit").arg(sink.lines);
    return QString();
}

QString tagTableReaderProblem(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    UserConstants constants;
    try {
        readTagTableConstants(bytes, QStringLiteral("fuzz.xml"), constants);
    } catch (const tia::Error& error) {
        // The space belongs to the check: the message must go on after the file name.
        if (!error.text().startsWith(QLatin1String("fuzz.xml ")))
            return QStringLiteral("a refusal that does not name the file: ") + error.text();
    }
    return QString();
}
