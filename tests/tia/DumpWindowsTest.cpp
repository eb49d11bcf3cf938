// The dump-script windows of the Tools menu on the simulated TIA Portal: the scripts they
// write and open, and the box each failure gives.
#include "RecordingDesktop.h"
#include "ToolWindowFixture.h"

#include "tia/DumpExportWindow.h"
#include "tia/DumpProjectWindow.h"
#include "tia/TiaOpennessToolBox.h"

#include <QComboBox>
#include <QDir>
#include <QFile>

namespace {

// The scripts are compared by this start only, since their first line goes on after it.
const QString FirstLine =
    QStringLiteral("oFile.LinePrint(\"Speed\" & sDelimiter & SmartTags(\"DbParam.Param.Speed\")");

// Checks each window by what it leaves behind: the boxes in dialogs, the files on disk and the
// scripts handed to desktop. GoogleTest builds the fixture anew for each test, so these lists
// start fresh.
class DumpWindows : public ToolWindowFixture
{
protected:
    // The example plant's project 10010001, whose CPU PLC_10010001 holds the data block DbParam.
    QString examplePlantProject()
    {
        // Works on a copy, so the example in the source tree stays as it is. QFile::copy makes no
        // folders and overwrites nothing: the folder comes first, and a test can call this just
        // once.
        const QString copy = path(QStringLiteral("10010001/10010001.ap19"));
        QDir().mkpath(QFileInfo(copy).path());
        EXPECT_TRUE(QFile::copy(
            QStringLiteral(DORVIK_SOURCE_DIR "/examples/plant/Projects/10010001/10010001.ap19"),
            copy));
        return copy;
    }

    // An export of DbParam as Openness writes it, in folder.
    QString exportOfDbParam(const QString& folder)
    {
        // The export needs a running portal with the project open; the returned name is made of
        // the CPU and the block.
        runPortalWith(examplePlantProject());
        QString ignored;
        QTextStream out(&ignored);
        TiaOpennessToolBox toolbox(openness(), out);
        QDir().mkpath(folder);
        toolbox.ExportBlock(*toolbox.PortalAttach(QStringLiteral("10010001")),
                            QStringLiteral("DbParam"), folder + QLatin1Char('/'));
        // With the portals closed, the export window has nothing but the file to work from.
        control().closeAllPortals();
        return folder + QStringLiteral("/PLC_10010001_DbParam.xml");
    }

    // The bytes are compared undecoded, and the line keeps its line end, so callers test how it
    // starts.
    static QByteArray firstLine(const QString& file)
    {
        QFile script(file);
        EXPECT_TRUE(script.open(QIODevice::ReadOnly)) << file.toStdString();
        return script.readLine();
    }

    RecordingDesktop desktop;
};

TEST_F(DumpWindows, FromAnExportTheScriptIsWrittenBesideItAndOpened)
{
    const QString xml = exportOfDbParam(path(QStringLiteral("exports")));
    auto* window = new DumpExportWindow(&m_main, path(QStringLiteral("exports")));
    expectFits(window);
    // The answer of the file dialog is queued before the click, because the click asks for it at
    // once.
    dialogs.files.push_back(xml);
    window->findChild<QPushButton*>(QStringLiteral("exportEntryBrowse"))->click();
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("blockNameEntry"))->text(),
              QStringLiteral("DbParam"))
        << "read from the export";
    press(window);

    // The script takes the export's folder and base name, with .txt for .xml.
    const QString script = path(QStringLiteral("exports/PLC_10010001_DbParam.txt"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].kind, ui::MessageKind::Information);
    // The box shows the path with the system's separators, while the test builds it with slashes.
    EXPECT_TRUE(dialogs.messages[0].text.contains(QDir::toNativeSeparators(script)));
    EXPECT_TRUE(firstLine(script).startsWith(FirstLine.toUtf8()));
    EXPECT_EQ(desktop.editedTexts(), QStringList{script});
    EXPECT_TRUE(QFileInfo::exists(xml)) << "the export is the engineer's and stays";
}

TEST_F(DumpWindows, FromAnExportEachFailureIsABoxWithItsText)
{
    const QString xml = exportOfDbParam(path(QStringLiteral("exports")));
    const QString brokenTable = path(QStringLiteral("broken_tagtable.xml"));
    QFile broken(brokenTable);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Neither element is closed, so parsing fails at the end of the file.
    broken.write("<Document><SW.Tags.PlcTagTable>");
    broken.close();
    // The broken file serves first as the export and then as the tag table. In the last case the
    // export is good, so the error must come from the tag table and name its file.
    const struct
    {
        QString xml;
        QString tables;
        QString text;
    } cases[] = {
        {path(QStringLiteral("none/PLC_1_DbParam.xml")), QString(), QStringLiteral("not found")},
        {brokenTable, QString(), QStringLiteral("XML parse error")},
        {xml, brokenTable, QStringLiteral("broken_tagtable.xml")},
    };
    for (const auto& wrong : cases) {
        // Each case counts its own boxes, so those of the case before are dropped.
        dialogs.messages.clear();
        auto* window = new DumpExportWindow(&m_main, path(QString()));
        entry(window, "exportEntry", wrong.xml);
        entry(window, "tagTablesEntry", wrong.tables);
        entry(window, "blockNameEntry", QStringLiteral("DbParam"));
        press(window);
        ASSERT_EQ(dialogs.messages.size(), 1) << wrong.text.toStdString();
        EXPECT_EQ(dialogs.messages[0].kind, ui::MessageKind::Error);
        EXPECT_TRUE(dialogs.messages[0].text.contains(wrong.text))
            << dialogs.messages[0].text.toStdString();
        delete window;
    }
    // A failure must not open a script, not even one written in part.
    EXPECT_TRUE(desktop.editedTexts().isEmpty());
}

TEST_F(DumpWindows, ForAProjectEachCpusScriptIsWrittenAndOpened)
{
    // The portal runs before the window is made, so its project is there to be listed.
    runPortalWith(examplePlantProject());
    auto* window = new DumpProjectWindow(&m_main, openness(), path(QStringLiteral("scripts")));
    settle(window);
    expectFits(window);
    // An entry is the project's name followed by its path in brackets, which keeps projects of the
    // same name apart.
    EXPECT_TRUE(
        window->findChild<QComboBox*>(QStringLiteral("projectChoice"))
            ->currentText()
            .startsWith(QStringLiteral("10010001 (") +
                        QDir::toNativeSeparators(path(QStringLiteral("10010001/10010001.ap19")))));
    entry(window, "blockNameEntry", QStringLiteral("DbParam"));
    press(window);

    const QString script = path(QStringLiteral("scripts/PLC_10010001_DbParam.txt"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].kind, ui::MessageKind::Information)
        << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(dialogs.messages[0].text.contains(QDir::toNativeSeparators(script)));
    EXPECT_TRUE(firstLine(script).startsWith(FirstLine.toUtf8()));
    EXPECT_EQ(desktop.editedTexts(), QStringList{script});
    // The export made on the way to the script is removed, unlike one that the engineer chose.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("scripts/PLC_10010001_DbParam.xml"))));
}

TEST_F(DumpWindows, ForAProjectTheChosenOfTwoOfTheSameNameIsExported)
{
    runPortalWith(examplePlantProject());
    // The same project under another folder, its CPU named otherwise.
    const QString other = path(QStringLiteral("other/10010001/10010001.ap19"));
    QDir().mkpath(QFileInfo(other).path());
    QFile source(path(QStringLiteral("10010001/10010001.ap19")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QFile copy(other);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    // Only the CPU's name changes. The project is still called 10010001, and the script's file
    // name will tell which of the two was exported.
    copy.write(source.readAll().replace("PLC_10010001", "PLC_2002"));
    copy.close();
    runPortalWith(other);

    auto* window = new DumpProjectWindow(&m_main, openness(), path(QStringLiteral("scripts")));
    settle(window);
    auto* choice = window->findChild<QComboBox*>(QStringLiteral("projectChoice"));
    ASSERT_EQ(choice->count(), 2);
    entry(window, "blockNameEntry", QStringLiteral("DbParam"));
    // Typing leaves the combo box's current index alone. A window that went by the index would
    // export the listed project without noticing that the typed name fits two.
    choice->setEditText(QStringLiteral("10010001"));
    press(window);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].kind, ui::MessageKind::Error);
    // The box has to give the paths, as the names alone cannot tell the user what to choose from.
    EXPECT_TRUE(dialogs.messages[0].text.contains(QDir::toNativeSeparators(other)))
        << dialogs.messages[0].text.toStdString();

    // Index 1 is the project opened second, the one with PLC_2002.
    choice->setCurrentIndex(1);
    press(window);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1].kind, ui::MessageKind::Information)
        << dialogs.messages[1].text.toStdString();
    // One file in the folder shows two things: the refused press wrote nothing, and the export
    // used for the script was removed.
    EXPECT_EQ(QDir(path(QStringLiteral("scripts"))).entryList(QDir::Files),
              QStringList{QStringLiteral("PLC_2002_DbParam.txt")});
}

TEST_F(DumpWindows, ForAProjectEachFailureIsABoxWithItsText)
{
    auto* window = new DumpProjectWindow(&m_main, openness(), path(QStringLiteral("scripts")));
    settle(window);
    // A box that came up while the window opened without a portal does not count below.
    dialogs.messages.clear();
    auto* project = window->findChild<QComboBox*>(QStringLiteral("projectChoice"));
    // Nothing is running that could be listed, so the name is typed.
    project->setEditText(QStringLiteral("10010001"));
    entry(window, "blockNameEntry", QStringLiteral("DbParam"));
    press(window);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Tia portal not running"));

    // The portal starts after the window was made, so the press has to look for the typed project
    // anew.
    runPortalWith(examplePlantProject());
    // An older export of the unknown block must not pass for one of this run.
    QDir().mkpath(path(QStringLiteral("scripts")));
    // The name has the form CPU_block.xml, just as a real export of DbNone would. Opening it for
    // writing is enough to create the file, and the temporary object closes it at once.
    QFile(path(QStringLiteral("scripts/PLC_9_DbNone.xml"))).open(QIODevice::WriteOnly);
    entry(window, "blockNameEntry", QStringLiteral("DbNone"));
    press(window);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1].kind, ui::MessageKind::Error);
    // The message gives the full path of the project although only its name was typed.
    EXPECT_EQ(dialogs.messages[1].text,
              QStringLiteral("No CPU of the project %1 holds the block DbNone")
                  .arg(QDir::toNativeSeparators(path(QStringLiteral("10010001/10010001.ap19")))));

    // The project is still valid here, so the box can only be about the empty block name.
    entry(window, "blockNameEntry", QString());
    press(window);
    ASSERT_EQ(dialogs.messages.size(), 3);
    EXPECT_TRUE(dialogs.messages[2].text.contains(QStringLiteral("data block name")));
    EXPECT_TRUE(desktop.editedTexts().isEmpty());
    delete window;
}

} // namespace
