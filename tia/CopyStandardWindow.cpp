/*
 * Collects the entries for copying a standard project, checks them and hands the copy to a job.
 * start() reads each entry once into a plain value; the job works on those values and touches no
 * entry of the window. Input that fails a check is refused before a job exists. The job asks
 * before an existing target folder is removed, then lets KestoToolBoxTia make the copy, with a
 * TiaOpennessToolBox to rename the devices.
 */
#include "CopyStandardWindow.h"

#include "KestoToolBoxTia.h"
#include "TiaOpennessToolBox.h"
#include "register/MachineRules.h"
#include "ui/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

const QString CopyStandardWindow::Title = QStringLiteral("Copy standard project");

CopyStandardWindow::CopyStandardWindow(QWidget* parent,
                                       std::shared_ptr<const KestoToolBoxTia> toolbox,
                                       tia::openness::TiaPortal& openness,
                                       const QString& targetFolder, const QString& drawingNr,
                                       const QString& octet)
    : ToolWindow(parent, Title, QStringLiteral("Copy")), m_toolbox(std::move(toolbox)),
      m_openness(openness)
{
    setObjectName(QStringLiteral("copyStandardWindow"));
    // The callback reads m_standard, which is assigned only when addChooserEntry returns, so it
    // may run only after that.
    m_standard = addChooserEntry(QStringLiteral("Standard project or archive:"),
                                 QStringLiteral("standardEntry"), QString(), [this] {
                                     return QDir::toNativeSeparators(ui::dialogs().openFileName(
                                         this, QStringLiteral("Standard project or archive"),
                                         QFileInfo(m_standard->text()).path(),
                                         QStringLiteral("TIA Portal projects and archives "
                                                        "(*.ap?\? *.zap?\?)")));
                                 });
    m_targetFolder =
        addChooserEntry(QStringLiteral("Target folder:"), QStringLiteral("targetFolderEntry"),
                        QDir::toNativeSeparators(targetFolder), [this] {
                            return QDir::toNativeSeparators(ui::dialogs().folderName(
                                this, QStringLiteral("Target folder"), m_targetFolder->text()));
                        });
    m_drawingNr = addEntry(QStringLiteral("New drawing number:"), QStringLiteral("drawingNrEntry"),
                           drawingNr);
    m_octet = addEntry(QStringLiteral("Subnet octet:"), QStringLiteral("octetEntry"), octet);
    m_octet->setPlaceholderText(QStringLiteral("empty: addresses unchanged"));
}

void CopyStandardWindow::start()
{
    const QString standard = m_standard->text().trimmed();
    const QString folder = m_targetFolder->text().trimmed();
    const QString drawingNr = m_drawingNr->text().trimmed();
    const QString octet = m_octet->text().trimmed();
    // The octet is not required here, because leaving it empty is a choice: the addresses then
    // stay as they are.
    if (standard.isEmpty() || folder.isEmpty() || drawingNr.isEmpty())
        return refuse(QStringLiteral("Give the standard, the target folder and the new drawing "
                                     "number."));
    if (!validate_ipadres(octet))
        return refuse(QStringLiteral("The subnet octet must be a number from 0 to 255."));
    try {
        // Checked before the job starts: a standard in D:/M/4711 cannot be copied to folder D:/M
        // as 4711, since the copy would remove its own source.
        KestoToolBoxTia::requireStandardOutsideTarget(standard, folder, drawingNr);
    } catch (const tia::Error& error) {
        return refuse(error.text());
    }
    const QString target = QDir::toNativeSeparators(QDir(folder).filePath(drawingNr));
    // The job shares ownership of the toolbox, so that lives as long as the job does. openness is
    // bound to the TiaPortal itself, not to this window's member, and must outlive the job.
    runWork([toolbox = m_toolbox, &openness = m_openness, standard, folder, drawingNr, octet,
             target,
             givenUp = givenUp()](QTextStream& out, JobContext& job) -> std::optional<QString> {
        // Asked from the job: the target may be on a share that is slow to answer.
        if (QFileInfo::exists(target) &&
            !job.confirm({Title,
                          QStringLiteral("The folder %1 exists. Remove it with all its contents?")
                              .arg(target),
                          true}))
            return std::nullopt;
        TiaOpennessToolBox renaming(openness, out);
        // The entries show native separators; the toolbox gets "/" paths. givenUp goes along so
        // that the copy can stop between portal calls.
        toolbox->CopyKestoStandaard(renaming, QDir::fromNativeSeparators(standard),
                                    QDir::fromNativeSeparators(folder), drawingNr, octet, givenUp);
        return QStringLiteral("The project %1 is saved in %2 and open in TIA Portal.")
            .arg(drawingNr, target);
    });
}
