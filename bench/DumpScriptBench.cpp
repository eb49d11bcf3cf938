// The dump script's speed, as a ratio to the bare work underneath:
//   parse_xml of an export with 50,000 members  vs  reading and parsing the same file with
//   QDomDocument
//   parse_xml of a block giving 1,000,000 lines  vs  writing the same bytes with one buffered
//   write; its peak memory over the resident size before it is printed as a counter
#include "BenchRatios.h"
#include "tia/dumpscript/ParseXml.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr int Structs = 500;
constexpr int MembersPerStruct = 99; // with its struct, 100 members each

void writeMember(QXmlStreamWriter& xml, const QString& name, const QString& datatype)
{
    xml.writeStartElement(QStringLiteral("Member"));
    xml.writeAttribute(QStringLiteral("Name"), name);
    xml.writeAttribute(QStringLiteral("Datatype"), datatype);
    xml.writeStartElement(QStringLiteral("AttributeList"));
    for (const char* attribute : {"ExternalAccessible", "ExternalVisible", "ExternalWritable"}) {
        xml.writeStartElement(QStringLiteral("BooleanAttribute"));
        xml.writeAttribute(QStringLiteral("Name"), QString::fromLatin1(attribute));
        xml.writeAttribute(QStringLiteral("SystemDefined"), QStringLiteral("true"));
        xml.writeCharacters(QStringLiteral("true"));
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// Everything of a data block export down to its Section "Static", left open.
void startStaticSection(QXmlStreamWriter& xml)
{
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Document"));
    xml.writeStartElement(QStringLiteral("SW.Blocks.GlobalDB"));
    xml.writeStartElement(QStringLiteral("AttributeList"));
    xml.writeStartElement(QStringLiteral("Interface"));
    xml.writeStartElement(QStringLiteral("Sections"));
    xml.writeDefaultNamespace(
        QStringLiteral("http://www.siemens.com/automation/Openness/SW/Interface/v5"));
    xml.writeStartElement(QStringLiteral("Section"));
    xml.writeAttribute(QStringLiteral("Name"), QStringLiteral("Static"));
}

// Structs of scalars and arrays, every tenth struct member an expanded array of a user data
// type with two members: 500 x 100 = 50,000 Member elements.
QByteArray generatedExport()
{
    const QString types[] = {QStringLiteral("Int"), QStringLiteral("Bool"), QStringLiteral("Real"),
                             QStringLiteral("Array[0..3] of Int"),
                             QStringLiteral("Array[0..1, 0..2] of Real")};
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.setAutoFormatting(true);
    startStaticSection(xml);
    for (int s = 0; s < Structs; ++s) {
        writeMember(xml, QStringLiteral("Area_%1").arg(s), QStringLiteral("Struct"));
        for (int m = 0; m < MembersPerStruct;) {
            if (m % 10 == 9 && m + 2 < MembersPerStruct) {
                writeMember(xml, QStringLiteral("Zone_%1").arg(m),
                            QStringLiteral("Array[0..3] of \"ZoneUdt\""));
                xml.writeStartElement(QStringLiteral("Sections"));
                xml.writeStartElement(QStringLiteral("Section"));
                xml.writeAttribute(QStringLiteral("Name"), QStringLiteral("None"));
                writeMember(xml, QStringLiteral("Temp"), QStringLiteral("Real"));
                xml.writeEndElement();
                writeMember(xml, QStringLiteral("On"), QStringLiteral("Bool"));
                xml.writeEndElement();
                xml.writeEndElement();
                xml.writeEndElement();
                xml.writeEndElement();
                m += 3;
            } else {
                writeMember(xml, QStringLiteral("Value_%1").arg(m), types[m % 5]);
                xml.writeEndElement();
                ++m;
            }
        }
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return QByteArray("\xEF\xBB\xBF") + body;
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    static const bool written = [] {
        QFile file(dir.filePath(QStringLiteral("PLC_1_DbBig.xml")));
        return file.open(QIODevice::WriteOnly) && file.write(generatedExport()) > 0;
    }();
    if (!written)
        std::fprintf(stderr, "cannot write the generated export\n");
    return dir;
}

bool domParse(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QDomDocument document;
    return document.setContent(file.readAll(), true);
}

void BareDomParse(benchmark::State& state)
{
    const QString path = folder().filePath(QStringLiteral("PLC_1_DbBig.xml"));
    for (auto _ : state)
        benchmark::DoNotOptimize(domParse(path));
}
BENCHMARK(BareDomParse)->Unit(benchmark::kMillisecond);

void ParseXml(benchmark::State& state)
{
    const QString path = folder().path();
    QString console;
    QTextStream out(&console);
    for (auto _ : state)
        benchmark::DoNotOptimize(tia::dumpscript::parse_xml(path, QStringLiteral("PLC_1_DbBig.xml"),
                                                            QStringLiteral("DbBig"), out));
    if (!console.isEmpty())
        state.SkipWithError(console.toUtf8().constData());
}
BENCHMARK(ParseXml)->Unit(benchmark::kMillisecond);

// One array of a million Ints: a million lines of the indexed form, about 110 MB.
QByteArray millionLineExport()
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    startStaticSection(xml);
    writeMember(xml, QStringLiteral("Log"), QStringLiteral("Struct"));
    writeMember(xml, QStringLiteral("Samples"), QStringLiteral("Array[0..999999] of Int"));
    xml.writeEndDocument();
    return body;
}

// From /proc/self/status, in kB; 0 where there is none.
long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ':';
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return 0;
}

void MillionLineScript(benchmark::State& state)
{
    const QString path = folder().path();
    {
        QFile file(folder().filePath(QStringLiteral("PLC_1_DbMillion.xml")));
        file.open(QIODevice::WriteOnly);
        file.write(millionLineExport());
    }
    // Resets the peak resident size to the current one (Linux).
    std::ofstream(std::string("/proc/self/clear_refs")) << "5";
    const long baseline = statusKb("VmRSS");
    QString console;
    QTextStream out(&console);
    for (auto _ : state)
        benchmark::DoNotOptimize(tia::dumpscript::parse_xml(
            path, QStringLiteral("PLC_1_DbMillion.xml"), QStringLiteral("DbMillion"), out));
    state.counters["peak_MB_over_baseline"] = double(statusKb("VmHWM") - baseline) / 1024.0;
    if (!console.isEmpty())
        state.SkipWithError(console.toUtf8().constData());
}
BENCHMARK(MillionLineScript)->Unit(benchmark::kMillisecond);

void PlainBufferedWrite(benchmark::State& state)
{
    QFile script(folder().filePath(QStringLiteral("PLC_1_DbMillion.txt")));
    script.open(QIODevice::ReadOnly);
    const QByteArray bytes = script.readAll();
    const std::string target = folder().filePath(QStringLiteral("plain.txt")).toStdString();
    for (auto _ : state) {
        std::FILE* file = std::fopen(target.c_str(), "wb");
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), file);
        std::fclose(file);
    }
    state.counters["MB"] = double(bytes.size()) / (1024.0 * 1024.0);
}
BENCHMARK(PlainBufferedWrite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The file is written, and the allocator grown by one parse, before timing starts.
    domParse(folder().filePath(QStringLiteral("PLC_1_DbBig.xml")));
    runWithRatios(
        &argc, argv,
        {{"ParseXml", "BareDomParse", 2}, {"MillionLineScript", "PlainBufferedWrite", 2}});
    return 0;
}
