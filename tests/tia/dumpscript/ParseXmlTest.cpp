/*
 * Calls parse_xml within the test process and compares the script it writes, byte by byte or line
 * by line, with expected text. Most tests write an export made by simaticMl into the fixture's
 * temporary folder, run parse and read the result through script or scriptBytes; others copy a
 * real export from the fixtures folder. F, B and E build the expected lines for the three ways an
 * element is addressed. Failing dumps are checked by the false result, the message collected in
 * console and, where an older script was put in place first, its unchanged bytes.
 */
#include "tia/dumpscript/ParseXml.h"
#include "SimaticMlBuilder.h"
#include "TestSystem.h"
#include "platform/TextLineEnd.h"
#include "tia/dumpscript/XmlLimits.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace tia::dumpscript;

namespace {

const QString Fixtures = QStringLiteral(DORVIK_SOURCE_DIR "/tests/tia/dumpscript/fixtures/");

// The line of a single value, with no index at all. The label is given apart from the path because
// it leaves out the block's first member: F("Speed", "Param.Speed") prints Speed but reads
// DbParam.Param.Speed.
QString F(const QString& label, const QString& path)
{
    return QStringLiteral("oFile.LinePrint(\"%1\" & sDelimiter & SmartTags(\"DbParam.%2\") & sGap "
                          "& sDelimiter)")
        .arg(label, path);
}

// The line of an element whose index stands outside the tag. %3 occurs twice, so x = 2 gives both
// the (2) behind SmartTags and a column "2" of its own.
QString B(const QString& label, const QString& path, int x)
{
    return QStringLiteral("oFile.LinePrint(\"%1\" & sDelimiter & SmartTags(\"DbParam.%2\")(%3) & "
                          "sDelimiter & \"%3\" & sGap & sDelimiter)")
        .arg(label, path, QString::number(x));
}

// Forms A, C, D and E: the element named inside the tag.
QString E(const QString& label, const QString& path, const QString& index)
{
    // The index comes with its brackets, such as "[0,1]", and is added to the label and to the tag
    // alike.
    return QStringLiteral("oFile.LinePrint(\"%1%3\" & sDelimiter & SmartTags(\"DbParam.%2%3\") & "
                          "sGap & sDelimiter)")
        .arg(label, path, index);
}

// GoogleTest makes a new object for each test, so each starts with an empty folder and an empty
// console.
class ParseXmlTest : public ::testing::Test
{
protected:
    // Replaces the export of an earlier call, which lets one test run through many cases. A failed
    // assertion here ends only this helper, not the test that called it.
    void writeExport(const QByteArray& xml)
    {
        QFile file(dir.filePath(QStringLiteral("PLC_1_DbParam.xml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml);
    }

    // Clears the console first, so that checks see the messages of this run alone. An empty folder
    // stands for the temporary one. The block name is fixed to DbParam and no constants are
    // passed; tests that need others call parse_xml themselves.
    bool parse(const QString& file = QStringLiteral("PLC_1_DbParam.xml"),
               const QString& folder = QString())
    {
        console.clear();
        QTextStream out(&console);
        return parse_xml(folder.isEmpty() ? dir.path() : folder, file, QStringLiteral("DbParam"),
                         out);
    }

    // Puts a script where the dump would write its own, so that a failing dump can be shown to
    // have left it alone.
    void writeOlderScript()
    {
        QFile file(dir.filePath(QStringLiteral("PLC_1_DbParam.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(OlderScript);
    }
    static constexpr const char* OlderScript = "a good script of an earlier run\n";

    // A missing script gives a marker and not empty bytes, because an empty script is a valid
    // result that some tests expect.
    QByteArray scriptBytes(const QString& name = QStringLiteral("PLC_1_DbParam.txt"))
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Script lines as the system's text files end them: CR LF on Windows.
    static QByteArray asWritten(QByteArray lines)
    {
        // Expected text is written with plain line feeds and converted here, so one literal serves
        // each system.
        const QLatin1String lineEnd = platform::textLineEnd();
        return lines.replace('\n', QByteArrayView(lineEnd.data(), lineEnd.size()));
    }

    // Decodes with the system encoding, the one scripts are written in. Every line, the last
    // included, must end with the system's line end; that last one is cut off before the split,
    // which would otherwise add an empty entry.
    QStringList script(const QString& name = QStringLiteral("PLC_1_DbParam.txt"))
    {
        QStringDecoder decoder(QStringConverter::System);
        QString text = decoder.decode(scriptBytes(name));
        if (text.isEmpty())
            return {};
        const QString lineEnd = platform::textLineEnd();
        EXPECT_TRUE(text.endsWith(lineEnd));
        text.chop(lineEnd.size());
        return text.split(lineEnd);
    }

    // Puts the members in a Struct named Param, so a member X is expected with the label X and the
    // path Param.X.
    QStringList dumpOf(const QList<Member>& members)
    {
        writeExport(simaticMl({{"Param", "Struct", members}}));
        EXPECT_TRUE(parse()) << qPrintable(console);
        return script();
    }

    QTemporaryDir dir;
    QString console;
};

} // namespace

// The lines add up as 1 for Speed, 3 for Limits, 3 for Labels, 6 for Grid and 4 for Zones. Labels
// is declared from 1 to 2 but its lines start at 0. In Grid the first index moves fastest: [0,0],
// [1,0], [0,1]. For Zones the members form the outer order, so both Temp lines come before the
// first On.
TEST_F(ParseXmlTest, WorkedExampleGivesItsSeventeenLines)
{
    writeExport(simaticMl(
        {{"Param",
          "Struct",
          {{"Speed", "Int", {}},
           {"Limits", "Array[0..2] of Real", {}},
           {"Labels", "Array[1..2] of String", {}},
           {"Grid", "Array[0..1, 0..2] of Int", {}},
           {"Zones", "Array[0..1] of \"ZoneUdt\"", {{"Temp", "Real", {}}, {"On", "Bool", {}}}}}}}));
    EXPECT_TRUE(parse());
    EXPECT_TRUE(console.isEmpty()) << qPrintable(console);
    const QByteArray expected =
        "oFile.LinePrint(\"Speed\" & sDelimiter & SmartTags(\"DbParam.Param.Speed\") & sGap & "
        "sDelimiter)\n"
        "oFile.LinePrint(\"Limits\" & sDelimiter & SmartTags(\"DbParam.Param.Limits\")(0) & "
        "sDelimiter & \"0\" & sGap & sDelimiter)\n"
        "oFile.LinePrint(\"Limits\" & sDelimiter & SmartTags(\"DbParam.Param.Limits\")(1) & "
        "sDelimiter & \"1\" & sGap & sDelimiter)\n"
        "oFile.LinePrint(\"Limits\" & sDelimiter & SmartTags(\"DbParam.Param.Limits\")(2) & "
        "sDelimiter & \"2\" & sGap & sDelimiter)\n"
        "oFile.LinePrint(\"Labels[0]\" & sDelimiter & SmartTags(\"DbParam.Param.Labels[0]\") & "
        "sGap & sDelimiter)\n"
        "oFile.LinePrint(\"Labels[1]\" & sDelimiter & SmartTags(\"DbParam.Param.Labels[1]\") & "
        "sGap & sDelimiter)\n"
        "oFile.LinePrint(\"Labels[2]\" & sDelimiter & SmartTags(\"DbParam.Param.Labels[2]\") & "
        "sGap & sDelimiter)\n"
        "oFile.LinePrint(\"Grid[0,0]\" & sDelimiter & SmartTags(\"DbParam.Param.Grid[0,0]\") & "
        "sGap & sDelimiter)\n"
        "oFile.LinePrint(\"Grid[1,0]\" & sDelimiter & SmartTags(\"DbParam.Param.Grid[1,0]\") & "
        "sGap & sDelimiter)\n"
        "oFile.LinePrint(\"Grid[0,1]\" & sDelimiter & SmartTags(\"DbParam.Param.Grid[0,1]\") & "
        "sGap & sDelimiter)\n"
        "oFile.LinePrint(\"Grid[1,1]\" & sDelimiter & SmartTags(\"DbParam.Param.Grid[1,1]\") & "
        "sGap & sDelimiter)\n"
        "oFile.LinePrint(\"Grid[0,2]\" & sDelimiter & SmartTags(\"DbParam.Param.Grid[0,2]\") & "
        "sGap & sDelimiter)\n"
        "oFile.LinePrint(\"Grid[1,2]\" & sDelimiter & SmartTags(\"DbParam.Param.Grid[1,2]\") & "
        "sGap & sDelimiter)\n"
        "oFile.LinePrint(\"Zones[0].Temp\" & sDelimiter & "
        "SmartTags(\"DbParam.Param.Zones[0].Temp\") & sGap & sDelimiter)\n"
        "oFile.LinePrint(\"Zones[1].Temp\" & sDelimiter & "
        "SmartTags(\"DbParam.Param.Zones[1].Temp\") & sGap & sDelimiter)\n"
        "oFile.LinePrint(\"Zones[0].On\" & sDelimiter & SmartTags(\"DbParam.Param.Zones[0].On\") & "
        "sGap & sDelimiter)\n"
        "oFile.LinePrint(\"Zones[1].On\" & sDelimiter & SmartTags(\"DbParam.Param.Zones[1].On\") & "
        "sGap & sDelimiter)\n";
    // Compares bytes and not split lines, so the line ends are checked too.
    EXPECT_EQ(scriptBytes(), asWritten(expected));
}

// Each case dumps one member X. dumpOf also expects the dump to succeed, so the five-dimensional
// array, which gives no lines, must not count as a failure.
TEST_F(ParseXmlTest, EachDatatypeGivesItsLineForm)
{
    struct Case
    {
        QString datatype;
        QStringList expected;
    };
    // Elements are counted from 0 whatever the lower bound, so 1..1 gives two values and [0..0,
    // 0..1, 1..1] gives 1 * 2 * 2 = 4 lines. Strings and arrays of two to four dimensions carry
    // the index inside the tag, while other one-dimensional arrays carry it behind. An array of a
    // user type without listed members is treated like one of plain values. "ArrayHolder" merely
    // begins like an array and must give one line.
    const QList<Case> cases = {
        {"Int", {F("X", "Param.X")}},
        {"Array[1..2] of Int", {B("X", "Param.X", 0), B("X", "Param.X", 1), B("X", "Param.X", 2)}},
        {"Array[0..1] of String[20]", {E("X", "Param.X", "[0]"), E("X", "Param.X", "[1]")}},
        {"Array[0..1] of WString", {E("X", "Param.X", "[0]"), E("X", "Param.X", "[1]")}},
        {"Array[0..0, 0..1, 1..1] of Bool",
         {E("X", "Param.X", "[0,0,0]"), E("X", "Param.X", "[0,1,0]"), E("X", "Param.X", "[0,0,1]"),
          E("X", "Param.X", "[0,1,1]")}},
        {"Array[0..1, 0..0, 0..0, 0..1] of Byte",
         {E("X", "Param.X", "[0,0,0,0]"), E("X", "Param.X", "[1,0,0,0]"),
          E("X", "Param.X", "[0,0,0,1]"), E("X", "Param.X", "[1,0,0,1]")}},
        {"Array[0..1, 0..1, 0..1, 0..1, 0..1] of Int", {}},
        {"Array[0..1] of \"ZoneUdt\"", {B("X", "Param.X", 0), B("X", "Param.X", 1)}},
        {"\"ArrayHolder\"", {F("X", "Param.X")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dumpOf({{"X", c.datatype, {}}}), c.expected) << qPrintable(c.datatype);
}

TEST_F(ParseXmlTest, AConstantBoundEndsTheDumpAndLeavesTheOlderScriptAsItWas)
{
    // The older script has to be there before the dump. A stands before the member that fails, so
    // lines for it could already have been made, and still none may reach the file.
    writeOlderScript();
    writeExport(simaticMl(
        {{"Param",
          "Struct",
          {{"A", "Int", {}}, {"Names", "Array[0..\"MAX\"] of Int", {}}, {"C", "Int", {}}}}}));
    EXPECT_FALSE(parse());
    EXPECT_TRUE(console.startsWith(QStringLiteral("An error occurred: "))) << qPrintable(console);
    EXPECT_TRUE(console.contains(QStringLiteral("\"MAX\"")));
    // One line break means one message: the dump stops at the first bound it cannot resolve.
    EXPECT_EQ(console.count(QLatin1Char('\n')), 1);
    EXPECT_EQ(scriptBytes(), QByteArray(OlderScript));
}

// The versions differ only in the namespace on the interface's Sections element, so the parser
// must find members under each of them. An inline Struct and a user type are both included because
// the builder nests their members differently.
TEST_F(ParseXmlTest, TheSameBlockInEveryInterfaceVersionGivesTheSameScript)
{
    const QList<Member> members = {
        {"Param",
         "Struct",
         {{"Speed", "Int", {}},
          {"Arr", "Array[0..1] of Struct", {{"A", "Int", {}}}},
          {"Zones", "Array[0..1] of \"ZoneUdt\"", {{"On", "Bool", {}}}}}}};
    const QStringList expected = {
        F("Speed", "Param.Speed"), F("Arr[0].A", "Param.Arr[0].A"), F("Arr[1].A", "Param.Arr[1].A"),
        F("Zones[0].On", "Param.Zones[0].On"), F("Zones[1].On", "Param.Zones[1].On")};
    for (const char* version : {"v3", "v4", "v5", "v12"}) {
        writeExport(simaticMl(
            members, QStringLiteral("http://www.siemens.com/automation/Openness/SW/Interface/") +
                         QLatin1String(version)));
        EXPECT_TRUE(parse()) << qPrintable(console);
        EXPECT_EQ(script(), expected) << version;
    }
}

TEST_F(ParseXmlTest, ABlockWithAnEmptyInterfaceGivesAnEmptyScript)
{
    writeExport(simaticMl({}));
    EXPECT_TRUE(parse()) << qPrintable(console);
    // The script must exist and be empty; a missing one would read as "<missing>".
    EXPECT_EQ(scriptBytes(), QByteArray());
}

// The expansion is refused before anything is written, and a failed dump writes nothing.
TEST_F(ParseXmlTest, AMemberExpandingPastAMillionLinesFailsWithItsCount)
{
    struct Case
    {
        QList<Member> members;
        QString message;
    };
    // The total is one more than the member's own count because First adds a line: 65536 * 65536 =
    // 4294967296 gives 4294967297 in all. Nested arrays multiply, so 100000 rows of 100000 columns
    // make 10000000000. In the last case a single dimension already has 2^63 elements, one more
    // than a signed 64-bit number holds; the count must stay at 9223372036854775807 and not wrap
    // round to a small or negative number that would pass the limit.
    const QList<Case> cases = {
        {{{"Big", "Array[0..2147483647] of Int", {}}},
         "Param.Big gives 2147483648 lines, which makes 2147483649 in all"},
        {{{"Grid", "Array[0..65535, 0..65535] of Int", {}}},
         "Param.Grid gives 4294967296 lines, which makes 4294967297 in all"},
        {{{"Rows", "Array[0..99999] of Struct", {{"Cols", "Array[0..99999] of Real", {}}}}},
         "Param.Rows.Cols gives 10000000000 lines, which makes 10000000001 in all"},
        {{{"Deep",
           "Array[0..9223372036854775807, 0..9223372036854775807] of \"U\"",
           {{"V", "Array[0..9223372036854775807] of Int", {}}}}},
         "Param.Deep.V gives 9223372036854775807 lines"},
    };
    for (const Case& c : cases) {
        QList<Member> members = {{"First", "Int", {}}};
        members.append(c.members);
        // Written anew for each case, so that a case cannot fail because of what an earlier one
        // left.
        writeOlderScript();
        writeExport(simaticMl({{"Param", "Struct", members}}));
        EXPECT_FALSE(parse());
        EXPECT_TRUE(console.startsWith(QStringLiteral("An error occurred: ") + c.message))
            << qPrintable(console);
        EXPECT_TRUE(console.contains(QStringLiteral("at most 1000000"))) << qPrintable(console);
        EXPECT_EQ(scriptBytes(), QByteArray(OlderScript));
    }
}

// 16#2 is 2, so Zones gives the indexes 0 to 2. LAST = 1 makes the bounds 1..1, and since elements
// are counted from 0 that is Arr[0] and Arr[1].
TEST_F(ParseXmlTest, BoundsMayNameTheUserConstantsGiven)
{
    writeExport(simaticMl({{"Param",
                            "Struct",
                            {{"Zones", "Array[0..\"MAX_ZONES\"] of Int", {}},
                             {"Arr", "Array[1..\"LAST\"] of Struct", {{"A", "Int", {}}}}}}}));
    UserConstants constants;
    constants.insert(QStringLiteral("MAX_ZONES"), QStringLiteral("16#2"));
    constants.insert(QStringLiteral("LAST"), QStringLiteral("1"));
    QTextStream out(&console);
    EXPECT_TRUE(parse_xml(dir.path(), QStringLiteral("PLC_1_DbParam.xml"),
                          QStringLiteral("DbParam"), out, constants));
    EXPECT_EQ(script(), QStringList({B("Zones", "Param.Zones", 0), B("Zones", "Param.Zones", 1),
                                     B("Zones", "Param.Zones", 2), F("Arr[0].A", "Param.Arr[0].A"),
                                     F("Arr[1].A", "Param.Arr[1].A")}));
}

TEST_F(ParseXmlTest, AMissingFileIsNamed)
{
    // This folder is never created, so the path fails at the folder and not just at the file. The
    // message must still name the full path, with the separators of the system.
    const QString folder = dir.filePath(QStringLiteral("sub"));
    EXPECT_FALSE(parse(QStringLiteral("PLC_1_DbParam.xml"), folder));
    EXPECT_EQ(console, QStringLiteral("File not found: ") +
                           QDir::toNativeSeparators(folder + QStringLiteral("/PLC_1_DbParam.xml")) +
                           u'\n');
}

// Members nested in Structs, depth levels deep from the block's own members.
QByteArray nestedExport(int depth)
{
    QList<Member> members = {{"Leaf", "Int", {}}};
    // Starts at 1 because Leaf is itself the first level: a depth of 1 gives Leaf alone, a depth
    // of 3 gives S, S and Leaf.
    for (int level = 1; level < depth; ++level)
        members = {{"S", "Struct", members}};
    return simaticMl(members);
}

TEST_F(ParseXmlTest, FilesPastTheLimitsAreRefusedNamingFileAndLimit)
{
    const QString path =
        QDir::toNativeSeparators(dir.filePath(QStringLiteral("PLC_1_DbParam.xml")));
    // The members start 6 elements below the document's own; each has its attributes 2 below.
    const int deepest = MaxXmlNesting - 8;
    // With the 256 levels named in the message, deepest is 248. Leaf then lies 253 elements below
    // Document and its BooleanAttribute 255 below, which is level 256 when Document is counted.
    // One more Struct must be refused. If simaticMl adds or drops an enclosing element, the 8 has
    // to change with it.
    writeExport(nestedExport(deepest));
    EXPECT_TRUE(parse()) << qPrintable(console);
    // Structs give no line of their own, so Leaf alone is printed.
    EXPECT_EQ(script().size(), 1);

    writeExport(nestedExport(deepest + 1));
    EXPECT_FALSE(parse());
    EXPECT_EQ(console, QStringLiteral("An error occurred: %1 nests its elements deeper than 256 "
                                      "levels, more than any export holds\n")
                           .arg(path));

    // A sparse file: its size alone must refuse it, before anything is read.
    {
        QFile file(dir.filePath(QStringLiteral("PLC_1_DbParam.xml")));
        // Grows the file to one byte over the limit. It still begins with the export nested too
        // deeply, so getting the size message also shows that the size is checked before the
        // content.
        ASSERT_TRUE(file.resize(MaxXmlBytes + 1));
    }
    EXPECT_FALSE(parse());
    EXPECT_EQ(console, QStringLiteral("An error occurred: %1 is larger than 64 MB, the most a "
                                      "SimaticML file may hold\n")
                           .arg(path));
}

TEST_F(ParseXmlTest, EntitiesAreRefusedBeforeAnyIsExpanded)
{
    // Each entity repeats the one before ten times: c is 10 * 10 * 10 = 1000 characters, and the
    // comment would grow to 4000. The text is kept this small on purpose of the check, which looks
    // for the refusal of the declaration and not for memory use.
    const QByteArray laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE Document [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c "
        "\"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "]><Document><Comment>&c;&c;&c;&c;</Comment></Document>";
    // Expanding this one would pull a file of the machine into the document.
    const QByteArray external = "<?xml version=\"1.0\"?><!DOCTYPE Document [<!ENTITY x SYSTEM "
                                "\"file:///etc/passwd\">]><Document>&x;</Document>";
    for (const QByteArray& xml : {laughs, external}) {
        writeOlderScript();
        writeExport(xml);
        EXPECT_FALSE(parse());
        // Both inputs must be refused for the declaration itself, whatever the entities in it
        // hold.
        EXPECT_TRUE(console.contains(QStringLiteral("document type declaration")))
            << qPrintable(console);
        EXPECT_EQ(scriptBytes(), QByteArray(OlderScript));
    }
}

// An export that never ends (a pipe here; /dev/zero or a device alike) is cut off at the limit.
TEST_F(ParseXmlTest, AnExportWithoutEndIsCutOffAtTheLimit)
{
    // The pipe takes the export's name. It has no size to check beforehand, so the limit has to
    // hold while reading.
    const QString pipe = dir.filePath(QStringLiteral("PLC_1_DbParam.xml"));
    if (!testsystem::makePipe(pipe))
        GTEST_SKIP() << "this file system holds no named pipes";
    // Opening a pipe for writing waits for a reader, so it needs a thread of its own; on the
    // test's thread it would block before parse is ever reached.
    std::thread writer([&pipe] {
        QFile out(pipe);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        // Opens a comment that is never closed. The text stays well-formed as far as it goes, so
        // nothing but the limit can end the reading.
        out.write("<?xml version=\"1.0\" encoding=\"utf-8\"?><Document><!--");
        const QByteArray comment(64 * 1024, 'x');
        // Ends at the first write that does not take the whole block.
        while (out.write(comment) == comment.size()) {
        }
    });
    EXPECT_FALSE(parse());
    // Must be reached on every path, since destroying a running std::thread ends the program and
    // the thread uses pipe by reference. The check above therefore uses EXPECT, which goes on
    // after a failure.
    writer.join();
    EXPECT_TRUE(console.contains(QStringLiteral("64 MB"))) << qPrintable(console);
}

TEST_F(ParseXmlTest, ScriptIsNamedFromTheFirstXmlOfTheExportName)
{
    struct Case
    {
        const char* xml;
        const char* script;
    };
    // The name is cut at the first ".xml", so a doubled ending goes as a whole. The match minds
    // case: ".XML" is not found, and ".txt" is added after it.
    const Case cases[] = {
        {"PLC_1_DbParam.xml", "PLC_1_DbParam.txt"},
        {"PLC_1_Db.xml.xml", "PLC_1_Db.txt"},
        {"PLC_1_Db.XML", "PLC_1_Db.XML.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dumpScriptPath(QStringLiteral("/x"), QString::fromLatin1(c.xml)),
                  QStringLiteral("/x/") + QString::fromLatin1(c.script));
}

TEST_F(ParseXmlTest, ScriptIsInTheSystemEncodingAndReplacesAnOlderOne)
{
    QFile old(dir.filePath(QStringLiteral("PLC_1_DbParam.txt")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old line\nold line\nold line\nold line\nold line\n");
    // The object lives until the end of the test, so its text has to be written out before the
    // dump runs.
    old.close();
    writeExport(
        simaticMl({{"Param", "Struct", {{QStringLiteral("Temperatur_\u00e9"), "Real", {}}}}}));
    EXPECT_TRUE(parse());
    // Encodes the expected line as the system does, so the accented name is compared rightly under
    // UTF-8 and under other system encodings.
    QStringEncoder encoder(QStringConverter::System);
    const QByteArray expected = encoder.encode(
        F(QStringLiteral("Temperatur_\u00e9"), QStringLiteral("Param.Temperatur_\u00e9")) +
        QLatin1Char('\n'));
    EXPECT_EQ(scriptBytes(), asWritten(expected));
}

TEST_F(ParseXmlTest, RealExportsGivePathsOfRealTags)
{
    QTextStream out(&console);
    const QString v21 =
        QStringLiteral("V21__Codyte_Tia-Portal-CLI__library_core_xml_DB_GLOBAL.xml");
    // The copy gets a name with a space, which the script's name must keep.
    ASSERT_TRUE(QFile::copy(Fixtures + v21, dir.filePath(QStringLiteral("PLC_1_DB GLOBAL.xml"))));
    EXPECT_TRUE(parse_xml(dir.path(), QStringLiteral("PLC_1_DB GLOBAL.xml"),
                          QStringLiteral("DB GLOBAL"), out));
    const QStringList lines = script(QStringLiteral("PLC_1_DB GLOBAL.txt"));
    // 8 alarm words, 27 pump and 20 valve values, 2 words in each of the 2 modules.
    ASSERT_EQ(lines.size(), 8 + 27 + 20 + 4);
    // F has DbParam built in, so real blocks need a line builder with their own block name.
    const auto line = [](const char* label, const char* path) {
        return QStringLiteral("oFile.LinePrint(\"%1\" & sDelimiter & SmartTags(\"DB GLOBAL.%2\") & "
                              "sGap & sDelimiter)")
            .arg(QString::fromUtf8(label), QString::fromUtf8(path));
    };
    EXPECT_EQ(lines.first(), line("ALARMES.WORD_ALARMES_1", "AREA_01.ALARMES.WORD_ALARMES_1"));
    EXPECT_TRUE(lines.contains(line("BOMBA_01.STS_VELOCIDADE", "AREA_01.BOMBA_01.STS_VELOCIDADE")));
    EXPECT_TRUE(
        lines.contains(line("VALVULA_01.SP_TEMPO_CURSO", "AREA_01.VALVULA_01.SP_TEMPO_CURSO")));
    // The label leaves out HARDWARE_INTERRUPT, the first member, and keeps the rest of the path,
    // hyphen included.
    EXPECT_EQ(lines.last(), line("ALARMES_MODULOS.QA-01.WORD_2",
                                 "HARDWARE_INTERRUPT.ALARMES_MODULOS.QA-01.WORD_2"));
    // An empty name in a path would show as two dots in a row, or as a dot right after a quote.
    for (const QString& text : lines)
        EXPECT_FALSE(text.contains(QLatin1String("..")) || text.contains(QLatin1String("\".")))
            << qPrintable(text);

    EXPECT_TRUE(console.isEmpty()) << qPrintable(console);
}

TEST_F(ParseXmlTest, TheEmptyRealExportGivesAnEmptyScript)
{
    const QString name = QStringLiteral(
        "V17__Repsay_tia-openness-api-client__exported_blocks_Data_block_1__empty.xml");
    ASSERT_TRUE(QFile::copy(Fixtures + name, dir.filePath(name)));
    EXPECT_TRUE(parse(name)) << qPrintable(console);
    // With an empty folder dumpScriptPath gives the bare script name, which scriptBytes then looks
    // up in the temporary folder.
    EXPECT_EQ(scriptBytes(dumpScriptPath(QString(), name)), QByteArray());
}

// A V16 export (interface v4): structs in structs, names with dots and accents.
TEST_F(ParseXmlTest, TheV16ExportGivesPathsOfRealTags)
{
    const QString name =
        QStringLiteral("V16__Maroder1_openness__Core_repositories_xmls_db_falhas.xml");
    ASSERT_TRUE(QFile::copy(Fixtures + name, dir.filePath(name)));
    QTextStream out(&console);
    EXPECT_TRUE(parse_xml(dir.path(), name, QStringLiteral("0070_Falhas"), out));
    EXPECT_TRUE(console.isEmpty()) << qPrintable(console);
    const QStringList lines = script(dumpScriptPath(QString(), name));
    // 120 alarms, then the faults of nine stations.
    ASSERT_EQ(lines.size(), 605);
    const auto line = [](const QString& label, const QString& path) {
        return QStringLiteral("oFile.LinePrint(\"%1\" & sDelimiter & SmartTags(\"0070_Falhas.%2\") "
                              "& sGap & sDelimiter)")
            .arg(label, path);
    };
    EXPECT_EQ(lines.first(), line("Alarme_1", "Alarmes.Alarme_1"));
    // The 120 alarms take the places 0 to 119, so this is the first fault. Dots inside a member's
    // name, as in F.Sys.1, are passed on unchanged.
    EXPECT_EQ(lines[120], line("Sistema.F.Sys.1", "Falhas.Sistema.F.Sys.1"));
    // The label leaves out Falhas, so this text can match in the tag alone. The closing dot keeps
    // out stations whose names merely begin the same way.
    EXPECT_EQ(lines.filter(QStringLiteral("Falhas.Seguran\u00e7a.")).size(), 49);
    EXPECT_EQ(lines.last(), line("ES01.F.ES01.31", "Falhas.ES01.F.ES01.31"));
}
