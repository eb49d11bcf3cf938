/*
 * Turns one exported data block into a dump script, using files only and no running TIA Portal.
 * Choosing or typing an export fills in the block name through takeBlockName, and start() then
 * passes copies of the entries to a job. The job first gathers the constants of the listed tag
 * tables, then parses the export with them, and finally opens the script in the text editor. A
 * failed parse is thrown as tia::Error, so the editor is not reached.
 */
#include "DumpExportWindow.h"

#include "TiaError.h"
#include "tia/dumpscript/ExportBlockName.h"
#include "tia/dumpscript/ParseXml.h"
#include "tia/dumpscript/TagTableReader.h"
#include "tia/dumpscript/TextEditor.h"
#include "ui/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTextStream>

namespace {

// Used both to split the entry and to append to it, so what the chooser adds can be read back.
const QChar TagTableSeparator = QLatin1Char(';');

QStringList tagTablesIn(const QString& text)
{
    QStringList tables;
    for (const QString& table : text.split(TagTableSeparator, Qt::SkipEmptyParts))
        if (!table.trimmed().isEmpty())
            tables.append(QDir::fromNativeSeparators(table.trimmed()));
    return tables;
}

} // namespace

const QString DumpExportWindow::Title = QStringLiteral("Dump script from export");

DumpExportWindow::DumpExportWindow(QWidget* parent, const QString& folder)
    : ToolWindow(parent, Title, QStringLiteral("Write script"))
{
    setObjectName(QStringLiteral("dumpExportWindow"));
    // folder is captured by value, because the callback runs after the constructor's reference has
    // gone.
    m_export = addChooserEntry(
        QStringLiteral("Data block export:"), QStringLiteral("exportEntry"), {}, [this, folder] {
            return QDir::toNativeSeparators(
                ui::dialogs().openFileName(this, QStringLiteral("Data block export"), folder,
                                           QStringLiteral("SimaticML exports (*.xml)")));
        });
    m_tagTables = addChooserEntry(QStringLiteral("Tag tables with constants:"),
                                  QStringLiteral("tagTablesEntry"), {}, [this, folder] {
                                      const QString table = ui::dialogs().openFileName(
                                          this, QStringLiteral("Tag table with constants"), folder,
                                          QStringLiteral("SimaticML tag tables (*.xml)"));
                                      // Without this, a cancelled dialog would add a separator
                                      // with no table after it.
                                      if (table.isEmpty())
                                          return QString();
                                      const QString shown = QDir::toNativeSeparators(table);
                                      return m_tagTables->text().trimmed().isEmpty()
                                                 ? shown
                                                 : m_tagTables->text().trimmed() +
                                                       TagTableSeparator + QLatin1Char(' ') + shown;
                                  });
    m_tagTables->setPlaceholderText(QStringLiteral("optional; several separated by ;"));
    m_blockName =
        addEntry(QStringLiteral("Data block name:"), QStringLiteral("blockNameEntry"), {});
    // Connected last, since the slot uses m_blockName, which must exist by then.
    connect(m_export, &QLineEdit::textChanged, this, &DumpExportWindow::takeBlockName);
}

void DumpExportWindow::takeBlockName()
{
    const QString read =
        tia::dumpscript::exportBlockName(QDir::fromNativeSeparators(m_export->text().trimmed()));
    // A name equal to the last one read counts as not edited. If "Recipe" was read and still
    // stands, a new export holding "Motor" replaces it; if the engineer typed "Mine", that stays.
    if (m_blockName->text().isEmpty() || m_blockName->text() == m_readBlockName)
        m_blockName->setText(read);
    // Remembered even when the entry was left alone, so the next comparison is with the latest
    // export.
    m_readBlockName = read;
}

void DumpExportWindow::start()
{
    const QFileInfo xml(QDir::fromNativeSeparators(m_export->text().trimmed()));
    const QString block = m_blockName->text().trimmed();
    const QStringList tables = tagTablesIn(m_tagTables->text());
    if (m_export->text().trimmed().isEmpty() || block.isEmpty())
        return refuse(QStringLiteral("Give the data block export and the data block name."));
    runWork([xml, block, tables](QTextStream&, JobContext&) -> std::optional<QString> {
        tia::dumpscript::UserConstants constants;
        for (const QString& table : tables)
            tia::dumpscript::readTagTableFile(table, constants);
        QString failure;
        QTextStream failureLine(&failure);
        // parse_xml reports failure by returning false and writing the reason to the stream; that
        // text, trimmed, becomes the error's message.
        if (!tia::dumpscript::parse_xml(xml.path(), xml.fileName(), block, failureLine,
                                        constants)) {
            failureLine.flush();
            throw tia::Error(failure.trimmed());
        }
        const QString script = tia::dumpscript::dumpScriptPath(xml.path(), xml.fileName());
        tia::dumpscript::openInTextEditor(script);
        return QStringLiteral("The dump script %1 is written.")
            .arg(QDir::toNativeSeparators(script));
    });
}
