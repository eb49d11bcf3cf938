/*
 * Feeds the PLC tag table reader a fixture, hand-made XML and a replayed corpus, and checks which
 * user constants it delivers and how it refuses the rest. The reader fills a UserConstants that
 * the caller owns, either from bytes with a source name or from a path. Refusals are expected as
 * tia::Error whose text begins with the file's native path, so the tests compare message text as
 * well as type. Wherever a throw is expected inside a try block, an ADD_FAILURE after the call
 * catches a reader that returns normally.
 */
#include "tia/dumpscript/TagTableReader.h"
#include "FuzzCorpus.h"
#include "fuzz/SimaticMlFuzzCheck.h"
#include "tia/TiaError.h"
#include "tia/dumpscript/XmlLimits.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tia::dumpscript;

namespace {

const QString Fixtures = QStringLiteral(DORVIK_SOURCE_DIR "/tests/tia/dumpscript/fixtures/");

} // namespace

TEST(TagTableReader, ReadsTheUserConstantsAndNothingElse)
{
    UserConstants constants;
    // Put in before the read so that the file's 1.5 has to replace it: reading adds to the
    // caller's constants and overwrites a name already there.
    constants.insert(QStringLiteral("GAIN"), QStringLiteral("old"));
    readTagTableFile(Fixtures + QStringLiteral("Constants_tagtable.xml"), constants);
    EXPECT_EQ(constants.value(QStringLiteral("MAX_ZONES")), QStringLiteral("3"));
    // Values stay the text of the export: 16#2 is expected back as written, not converted to 2.
    EXPECT_EQ(constants.value(QStringLiteral("max_valves")), QStringLiteral("16#2"));
    EXPECT_EQ(constants.value(QStringLiteral("GAIN")), QStringLiteral("1.5"));
    EXPECT_EQ(constants.value(QStringLiteral("MAX_PUMPS")), std::nullopt);
    EXPECT_EQ(constants.value(QStringLiteral("Constants")), std::nullopt);
}

TEST(TagTableReader, WhatIsNoTagTableExportFailsNamingTheFile)
{
    struct Case
    {
        QByteArray xml;
        const char* why;
    };
    // In order: a document cut short, a whole document of another kind, a constant without a
    // Value, and a Name holding an element where only text may stand.
    const Case cases[] = {
        {"<Document><SW.Tags.PlcTagTable>", "Premature end of document"},
        {"<Document><SW.Blocks.GlobalDB ID=\"0\"/></Document>", "no SW.Tags.PlcTagTable"},
        {"<Document><SW.Tags.PlcTagTable><ObjectList><SW.Tags.PlcUserConstant><AttributeList>"
         "<Name>X</Name></AttributeList></SW.Tags.PlcUserConstant></ObjectList>"
         "</SW.Tags.PlcTagTable></Document>",
         "has no Value"},
        {"<Document><SW.Tags.PlcTagTable><ObjectList><SW.Tags.PlcUserConstant><AttributeList>"
         "<Name>X<b/></Name><Value>1</Value></AttributeList></SW.Tags.PlcUserConstant>"
         "</ObjectList></SW.Tags.PlcTagTable></Document>",
         "Expected character data"},
    };
    for (const Case& c : cases) {
        UserConstants constants;
        try {
            // The path only names the source in messages; the XML comes from the bytes passed
            // beside it.
            readTagTableConstants(c.xml, QStringLiteral("/t/Tags.xml"), constants);
            ADD_FAILURE() << "no failure: " << c.xml.constData();
        } catch (const tia::Error& error) {
            // The expected prefix goes through toNativeSeparators because the message shows the
            // path with the platform's own separators, backslashes on Windows.
            EXPECT_TRUE(
                error.text().startsWith(QDir::toNativeSeparators(QStringLiteral("/t/Tags.xml")) +
                                        QStringLiteral(" is not a PLC tag table export: ")))
                << qPrintable(error.text());
            EXPECT_TRUE(error.text().contains(QLatin1String(c.why))) << qPrintable(error.text());
        }
    }
    UserConstants constants;
    // A file that cannot be opened ends in the same error type as a malformed one, so callers need
    // a single catch.
    EXPECT_THROW(readTagTableFile(Fixtures + QStringLiteral("none.xml"), constants), tia::Error);
}

TEST(TagTableReader, TablesPastTheLimitsAreRefusedNamingFileAndLimit)
{
    const QString source = QStringLiteral("/t/Tags.xml");
    // Document and SW.Tags.PlcTagTable are two levels, so MaxXmlNesting - 1 further elements end
    // one level past the limit: with 256, 2 + 255 = 257. All tags are closed, which leaves depth
    // as the only reason to refuse.
    const QByteArray deep =
        "<Document><SW.Tags.PlcTagTable>" + QByteArray("<a>").repeated(MaxXmlNesting - 1) +
        QByteArray("</a>").repeated(MaxXmlNesting - 1) + "</SW.Tags.PlcTagTable></Document>";
    UserConstants constants;
    try {
        readTagTableConstants(deep, source, constants);
        ADD_FAILURE() << "nesting past the limit was read";
    } catch (const tia::Error& error) {
        EXPECT_EQ(error.text(), QDir::toNativeSeparators(source) +
                                    QStringLiteral(" nests its elements deeper than 256 levels, "
                                                   "more than any export holds"));
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tags.xml"));
    {
        // The inner block closes the file before the reader opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(MaxXmlBytes + 1)); // sparse: its size alone must refuse it
    }
    try {
        readTagTableFile(path, constants);
        ADD_FAILURE() << "a file past the size limit was read";
    } catch (const tia::Error& error) {
        EXPECT_EQ(error.text(), QDir::toNativeSeparators(path) +
                                    QStringLiteral(" is larger than 64 MB, the most a SimaticML "
                                                   "file may hold"));
    }
}

// The fuzz target's seeds and findings, replayed on every test run.
TEST(TagTableReader, FuzzCorpusKeepsTheReadersInvariants)
{
    // The check returns an empty text for an input that behaved and a description of the problem
    // otherwise.
    expectCorpusKeepsInvariants("/tests/tia/dumpscript/fuzz/tagtable-corpus",
                                tagTableReaderProblem);
}
