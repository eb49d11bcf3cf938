/*
 * Carries out two actions started from the window: opening the drawing found last, and making
 * folders for the machines in the list. The drawing's path comes from the shared
 * projectFileResults(), so a drawing search must have published one before OpenDrawingNetwork has
 * something to open. CreateFolderStruct reads its rows straight from the list model and gathers
 * failures as it goes, so one bad row does not stop the rest.
 */
#include "ProjectFileActions.h"

#include "MachineFolder.h"
#include "ProjectFileResults.h"
#include "ui/Desktop.h"
#include "ui/Dialogs.h"
#include "ui/MachineListModel.h"

#include <QDir>
#include <QFileInfo>

void OpenDrawingNetwork(QWidget* window)
{
    const QString path = projectFileResults().GlobalDrawingPath();
    if (!path.isEmpty() && !ui::desktop().openDocument(path))
        ui::showError(window, QStringLiteral("Drawing"),
                      QStringLiteral("No program for PDF files could be started for %1.\n"
                                     "Install a PDF viewer (and xdg-utils on Linux), or open "
                                     "the drawing yourself.")
                          .arg(QDir::toNativeSeparators(path)));
}

void CreateFolderStruct(QWidget* window, const MachineListModel& list, const QString& projectFolder)
{
    const QString chosen =
        ui::dialogs().folderName(window, QStringLiteral("Create folders"), projectFolder);
    // An empty choice ends the action before a row is read or a folder made.
    if (chosen.isEmpty())
        return;

    QStringList skipped;
    for (int row = 0; row < list.rowCount(); ++row) {
        const QString drawingNr = list.cell(row, MachineListModel::DrawingNr);
        const QString name = list.cell(row, MachineListModel::MachineName);
        const QString folderName = machineFolderName(drawingNr, name);
        // Checked before the path is built, so a name with a problem never reaches mkpath, which
        // would also create missing parent folders.
        if (const std::optional<QString> problem = machineFolderProblem(drawingNr, name)) {
            skipped.append(folderName + QStringLiteral(": ") + *problem);
            continue;
        }
        const QString path = QDir(chosen).filePath(folderName);
        // mkpath also succeeds when the folder is already there, so running this twice over the
        // same list reports no existing folder as skipped.
        if (!QDir().mkpath(path) || !QFileInfo(path).isDir())
            skipped.append(folderName + QStringLiteral(": the folder could not be created"));
    }
    if (!skipped.isEmpty())
        ui::showError(window, QStringLiteral("Create folders"),
                      QStringLiteral("These folders were not created in %1:\n")
                              .arg(QDir::toNativeSeparators(chosen)) +
                          skipped.join(QLatin1Char('\n')));
}
