// The block name a Tools window proposes for an export: read from the file, never guessed from
// its name.
#include "tia/dumpscript/ExportBlockName.h"

#include <gtest/gtest.h>

namespace {

const QString Fixtures = QStringLiteral(DORVIK_SOURCE_DIR "/tests/tia/dumpscript/fixtures/");

TEST(ExportBlockName, IsTheGlobalDataBlocksOwnNameOrNothing)
{
    const struct
    {
        QString file;
        QString name;
    } cases[] = {
        {QStringLiteral("V21__Codyte_Tia-Portal-CLI__library_core_xml_DB_GLOBAL.xml"),
         QStringLiteral("DB GLOBAL")},
        {QStringLiteral("V16__Maroder1_openness__Core_repositories_xmls_db_falhas.xml"),
         QStringLiteral("0070_Falhas")},
        // A tag table has names of its own, none of them a block's.
        {QStringLiteral("Constants_tagtable.xml"), QString()},
        {QStringLiteral("missing.xml"), QString()},
        {QStringLiteral("SOURCES.md"), QString()},
    };
    for (const auto& each : cases)
        EXPECT_EQ(tia::dumpscript::exportBlockName(Fixtures + each.file), each.name)
            << each.file.toStdString();
}

} // namespace
