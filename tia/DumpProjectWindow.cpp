/*
 * Writes the dump scripts of one data block for a project that is open in TIA Portal. start()
 * checks the entries and gives copies to a job, which finds the chosen project, exports the block
 * and writes the scripts through CreateWriteScript. The export steps pass through
 * ExportsOfThisRun, which forwards them and notes which files are new. Its list of scripts is what
 * the closing message shows, so it is read only after CreateWriteScript has returned.
 */
#include "DumpProjectWindow.h"

#include "OpennessExportSteps.h"
#include "TiaError.h"
#include "TiaOpennessToolBox.h"
#include "tia/dumpscript/CreateWriteScript.h"
#include "tia/dumpscript/ParseXml.h"
#include "ui/Dialogs.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSet>

namespace {

// The export of a block that no CPU holds writes nothing, and the run would only go on to
// older files; here that is a failure the engineer must see.
class ExportsOfThisRun final : public tia::dumpscript::BlockExportSteps
{
public:
    // Keeps a reference to steps, which must outlive this object; project is used only in the
    // error message.
    ExportsOfThisRun(BlockExportSteps& steps, QString project)
        : m_steps(steps), m_project(std::move(project))
    {}

    void PortalAttach(const QString& project) override { m_steps.PortalAttach(project); }
    void GoOfflineAll() override { m_steps.GoOfflineAll(); }
    void ExportBlock(const QString& BlockName, const QString& SavePath) override
    {
        // Listed before the export so that new files can be told from older ones. If the folder
        // holds A_Recipe.xml and the export adds B_Recipe.xml, only the script of B_Recipe.xml is
        // noted.
        const QStringList before = exports(BlockName, SavePath);
        m_steps.ExportBlock(BlockName, SavePath);
        const QSet<QString> older(before.cbegin(), before.cend());
        for (const QString& file : exports(BlockName, SavePath))
            if (!older.contains(file))
                scripts.append(tia::dumpscript::dumpScriptPath(SavePath, file));
        if (scripts.isEmpty())
            throw tia::Error(QStringLiteral("No CPU of the project %1 holds the block %2")
                                 .arg(m_project, BlockName));
    }
    tia::dumpscript::UserConstants PlcUserConstants(const QString& exportFile) override
    {
        return m_steps.PlcUserConstants(exportFile);
    }

    // The script paths derived from the new exports, noted when the export is done and before the
    // scripts themselves are written.
    QStringList scripts;

private:
    static QStringList exports(const QString& BlockName, const QString& SavePath)
    {
        // Matches a prefix, an underscore and the block name: for Recipe, PLC1_Recipe.xml is found
        // and Recipe.xml is not.
        return QDir(SavePath).entryList({QStringLiteral("*_") + BlockName + QStringLiteral(".xml")},
                                        QDir::Files);
    }

    BlockExportSteps& m_steps;
    QString m_project;
};

} // namespace

const QString DumpProjectWindow::Title = QStringLiteral("Dump scripts for project");

DumpProjectWindow::DumpProjectWindow(QWidget* parent, tia::openness::TiaPortal& openness,
                                     const QString& folder)
    : ToolWindow(parent, Title, QStringLiteral("Write scripts")), m_openness(openness)
{
    setObjectName(QStringLiteral("dumpProjectWindow"));
    m_project = addOpenProjectChoice(openness);
    m_folder =
        addChooserEntry(QStringLiteral("Folder for the scripts:"), QStringLiteral("folderEntry"),
                        QDir::toNativeSeparators(folder), [this] {
                            return QDir::toNativeSeparators(ui::dialogs().folderName(
                                this, QStringLiteral("Folder for the scripts"), m_folder->text()));
                        });
    m_blockName =
        addEntry(QStringLiteral("Data block name:"), QStringLiteral("blockNameEntry"), {});
}

void DumpProjectWindow::start()
{
    const ProjectChoice project = chosenProject();
    const QString folder = QDir::fromNativeSeparators(m_folder->text().trimmed());
    const QString block = m_blockName->text().trimmed();
    // A project picked from the list needs no typed text; otherwise the typed text must not be
    // empty.
    if ((!project.listed && project.typed.isEmpty()) || folder.isEmpty() || block.isEmpty())
        return refuse(QStringLiteral("Give the project, the folder and the data block name."));
    runWork([&openness = m_openness, project, folder,
             block](QTextStream& out, JobContext&) -> std::optional<QString> {
        // mkpath also succeeds when the folder exists already. Doing this first ends the job
        // before the portal is used if the folder cannot be made.
        if (!QDir().mkpath(folder))
            throw tia::Error(QStringLiteral("The folder %1 cannot be created")
                                 .arg(QDir::toNativeSeparators(folder)));
        TiaOpennessToolBox toolbox(openness, out);
        const OpenProject chosen = resolve(toolbox, project);
        // The wrapper below refers to this object, so it has to be declared first and is destroyed
        // last.
        OpennessExportSteps openness_steps(toolbox, chosen);
        const QString shown = QDir::toNativeSeparators(chosen.path);
        ExportsOfThisRun steps(openness_steps, shown);
        // Given the wrapper, not openness_steps, or steps.scripts would stay empty and a block
        // held by no CPU would go unnoticed.
        tia::dumpscript::CreateWriteScript(steps, shown, folder, block, out);
        QStringList scripts;
        // as_const keeps the loop from detaching the shared list.
        for (const QString& script : std::as_const(steps.scripts))
            scripts.append(QDir::toNativeSeparators(script));
        return QStringLiteral("Dump scripts written:\n") + scripts.join(QLatin1Char('\n'));
    });
}
