/*
 * Drives CreateWriteScript end to end in a temporary folder, with a fake in place of the portal
 * and a desktop object whose editor calls can be read back. A test sets the fake's CPUs and XML,
 * calls run(), then compares the recorded steps, the files left in the folder and the texts opened
 * for editing. A dump that cannot parse its XML is expected to report on the console stream,
 * whereas a failing step or editor is expected to surface as tia::Error.
 */
#include "tia/dumpscript/CreateWriteScript.h"
#include "RecordingDesktop.h"
#include "SimaticMlBuilder.h"
#include "platform/TextEditor.h"
#include "tia/TiaError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tia::dumpscript;

namespace {

// Stands in for Openness: records the steps and writes one export per CPU holding the block.
class FakeOpenness final : public BlockExportSteps
{
public:
    void PortalAttach(const QString& project) override
    {
        // The call is recorded before the failure is thrown, so a test can still see that the
        // attach was tried.
        calls.append(QStringLiteral("PortalAttach ") + project);
        if (!attachFailure.isEmpty())
            throw tia::Error(attachFailure);
    }
    void GoOfflineAll() override { calls.append(QStringLiteral("GoOfflineAll")); }
    void ExportBlock(const QString& BlockName, const QString& SavePath) override
    {
        calls.append(QStringLiteral("ExportBlock ") + BlockName + QLatin1Char(' ') + SavePath);
        for (const QString& cpu : cpus) {
            // SavePath is joined to the file name without a separator, so it has to end in a
            // slash; with "/tmp/x/" and CPU PLC_1 the block DbParam lands in
            // "/tmp/x/PLC_1_DbParam.xml".
            QFile file(SavePath + cpu + QLatin1Char('_') + BlockName + QStringLiteral(".xml"));
            // Refusing to overwrite lets a test make the export step fail by leaving a file of the
            // same name behind.
            if (file.exists())
                throw tia::Error(QStringLiteral("The file already exists"));
            file.open(QIODevice::WriteOnly);
            file.write(xml);
        }
    }
    UserConstants PlcUserConstants(const QString& exportFile) override
    {
        calls.append(QStringLiteral("PlcUserConstants ") + QFileInfo(exportFile).fileName());
        UserConstants constants;
        // The value depends on the exporting CPU: an array [0.."MAX"] has one element for PLC_1
        // and two for any other name.
        constants.insert(QStringLiteral("MAX"),
                         QFileInfo(exportFile).fileName().left(5) == QLatin1String("PLC_1")
                             ? QStringLiteral("0")
                             : QStringLiteral("1"));
        return constants;
    }

    QStringList calls;
    QStringList cpus;
    QByteArray xml = simaticMl({{"Param", "Struct", {{"Speed", "Int", {}}}}});
    QString attachFailure;
};

class CreateWriteScriptTest : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    void writeFile(const QString& name, const QByteArray& contents)
    {
        // QFile::open does not create folders, so a name such as "a/old.xml" needs its parent made
        // first.
        QDir().mkpath(QFileInfo(path(name)).path());
        QFile file(path(name));
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // Exceptions from CreateWriteScript pass straight through; console is a fixture member, so its
    // text outlives the local stream.
    void run(const QString& block)
    {
        QTextStream out(&console);
        CreateWriteScript(openness, QStringLiteral("Line4"), dir.path(), block, out);
    }

    QTemporaryDir dir;
    FakeOpenness openness;
    RecordingDesktop desktop;
    QString console;
};

} // namespace

TEST_F(CreateWriteScriptTest, ExportsFromEveryCpuDumpsDeletesAndOpensEachScript)
{
    openness.cpus = {QStringLiteral("PLC_1"), QStringLiteral("PLC_2")};
    openness.xml = simaticMl(
        {{"Param", "Struct", {{"Speed", "Int", {}}, {"On", "Array[0..\"MAX\"] of Bool", {}}}}});
    run(QStringLiteral("DbParam"));
    // The exact list also fixes the order: attach, go offline, one export call for all CPUs, then
    // the constants once for each exported file.
    EXPECT_EQ(openness.calls, QStringList({"PortalAttach Line4", "GoOfflineAll",
                                           "ExportBlock DbParam " + dir.path() + QLatin1Char('/'),
                                           "PlcUserConstants PLC_1_DbParam.xml",
                                           "PlcUserConstants PLC_2_DbParam.xml"}));
    EXPECT_EQ(desktop.editedTexts(),
              QStringList({path("PLC_1_DbParam.txt"), path("PLC_2_DbParam.txt")}));
    EXPECT_FALSE(QFile::exists(path("PLC_1_DbParam.xml")));
    EXPECT_FALSE(QFile::exists(path("PLC_2_DbParam.xml")));
    // Each script's bounds come from the constants of the PLC that exported it.
    for (const char* name : {"PLC_1_DbParam.txt", "PLC_2_DbParam.txt"}) {
        QFile script(path(QLatin1String(name)));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        const QByteArray text = script.readAll();
        EXPECT_TRUE(text.contains("SmartTags(\"DbParam.Param.Speed\")"));
        // name[4] is the digit after "PLC_". PLC_1 has MAX = 0, so On[0..0] gives one line; PLC_2
        // has MAX = 1, so On[0..1] gives two.
        EXPECT_EQ(text.count("SmartTags(\"DbParam.Param.On\")"), name[4] == '1' ? 1 : 2) << name;
    }
    EXPECT_TRUE(console.isEmpty()) << qPrintable(console);
}

// Older exports in the folder tree are dumped as well but stay where they are; the block name
// is plain text, so "Db.1" does not match "Dbx1".
TEST_F(CreateWriteScriptTest, OnlyTheFilesThisRunExportedAreDeleted)
{
    openness.cpus = {QStringLiteral("PLC_1")};
    // This name has text on both sides of the block name and sits in a subfolder, so finding it
    // needs a recursive search that matches inside the name.
    writeFile(QStringLiteral("a/old_Db.1_copy.xml"), openness.xml);
    writeFile(QStringLiteral("PLC_1_Dbx1.xml"), openness.xml);
    // It contains the block name but does not end in ".xml", so no script is expected for it.
    writeFile(QStringLiteral("Db.1.xml.bak"), openness.xml);
    run(QStringLiteral("Db.1"));
    // Each script is written beside its export, and the folder's own files come before those of
    // subfolders.
    EXPECT_EQ(desktop.editedTexts(),
              QStringList({path("PLC_1_Db.1.txt"), path("a/old_Db.1_copy.txt")}));
    EXPECT_FALSE(QFile::exists(path("PLC_1_Db.1.xml")));
    EXPECT_TRUE(QFile::exists(path("a/old_Db.1_copy.xml")));
    EXPECT_TRUE(QFile::exists(path("PLC_1_Dbx1.xml")));
    EXPECT_FALSE(QFile::exists(path("PLC_1_Dbx1.txt")));
}

TEST_F(CreateWriteScriptTest, AFailedDumpStillDeletesTheExportAndOpensTheEditor)
{
    openness.cpus = {QStringLiteral("PLC_1")};
    // The root element is never closed, so the export step succeeds and only the parsing fails.
    openness.xml = "<Document>";
    run(QStringLiteral("DbParam"));
    EXPECT_TRUE(console.startsWith(QStringLiteral("XML parse error: "))) << qPrintable(console);
    EXPECT_FALSE(QFile::exists(path("PLC_1_DbParam.xml")));
    EXPECT_EQ(desktop.editedTexts(), QStringList{path("PLC_1_DbParam.txt")});
}

TEST_F(CreateWriteScriptTest, FailuresOfTheStepsArePassedOnAndEndTheRun)
{
    openness.attachFailure = QStringLiteral("Tia portal not running");
    try {
        run(QStringLiteral("DbParam"));
        FAIL() << "no failure";
    } catch (const tia::Error& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Tia portal not running"));
    }
    // Nothing follows the failed attach, not even GoOfflineAll.
    EXPECT_EQ(openness.calls, QStringList{"PortalAttach Line4"});

    openness.attachFailure.clear();
    openness.cpus = {QStringLiteral("PLC_1")};
    // The fixture is reused with a working attach; this leftover now makes ExportBlock throw.
    writeFile(QStringLiteral("PLC_1_DbParam.xml"), openness.xml);
    EXPECT_THROW(run(QStringLiteral("DbParam")), tia::Error);
    EXPECT_TRUE(desktop.editedTexts().isEmpty());
    // The leftover was not written by this run, so a failed export must not remove it.
    EXPECT_TRUE(QFile::exists(path("PLC_1_DbParam.xml")));
}

TEST_F(CreateWriteScriptTest, AnEditorThatDoesNotOpenEndsTheRunWithTheOtherExportsInPlace)
{
    if (!platform::textEditorProgram().isEmpty())
        GTEST_SKIP() << "the desktop opens the script only where the system has no editor of "
                        "its own";
    class RefusingDesktop final : public ui::Desktop
    {
    public:
        bool openUrl(const QUrl&) override { return false; }
        bool openDocument(const QString&) override { return false; }
        bool startDetached(const QString&, const QStringList&, QString*) override { return false; }
    } refusing;
    // The desktop is shared state and refusing is a local object, so the fixture's desktop has to
    // be put back before the test returns. EXPECT_THROW carries on after a mismatch, so that line
    // is still reached.
    ui::setDesktop(&refusing);
    openness.cpus = {QStringLiteral("PLC_1"), QStringLiteral("PLC_2")};
    EXPECT_THROW(run(QStringLiteral("DbParam")), tia::Error);
    ui::setDesktop(&desktop);
    // Both exports existed, but the files are handled one at a time: the first was dumped and
    // deleted before its editor failed, and the second was never reached.
    EXPECT_FALSE(QFile::exists(path("PLC_1_DbParam.xml")));
    EXPECT_TRUE(QFile::exists(path("PLC_2_DbParam.xml")));
}
