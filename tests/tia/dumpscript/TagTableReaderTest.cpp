#include "tia/dumpscript/TagTableReader.h"
#include "tia/TiaError.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace tia::dumpscript;

namespace {

const QString Fixtures = QStringLiteral(DORVIK_SOURCE_DIR "/tests/tia/dumpscript/fixtures/");

} // namespace

TEST(TagTableReader, ReadsTheUserConstantsAndNothingElse)
{
    UserConstants constants;
    constants.insert(QStringLiteral("GAIN"), QStringLiteral("old"));
    readTagTableFile(Fixtures + QStringLiteral("Constants_tagtable.xml"), constants);
    EXPECT_EQ(constants.value(QStringLiteral("MAX_ZONES")), QStringLiteral("3"));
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
            readTagTableConstants(c.xml, QStringLiteral("/t/Tags.xml"), constants);
            ADD_FAILURE() << "no failure: " << c.xml.constData();
        } catch (const tia::Error& error) {
            EXPECT_TRUE(
                error.text().startsWith(QDir::toNativeSeparators(QStringLiteral("/t/Tags.xml")) +
                                        QStringLiteral(" is not a PLC tag table export: ")))
                << qPrintable(error.text());
            EXPECT_TRUE(error.text().contains(QLatin1String(c.why))) << qPrintable(error.text());
        }
    }
    UserConstants constants;
    EXPECT_THROW(readTagTableFile(Fixtures + QStringLiteral("none.xml"), constants), tia::Error);
}
