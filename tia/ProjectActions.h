#pragma once

#include "KestoToolBoxTia.h"
#include "jobs/JobRunner.h"
#include "network/Probe.h"
#include "projectfiles/ProjectFileEntry.h"
#include "register/MachineStore.h"
#include "ui/Machine.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

// The window's TIA Portal actions as jobs: open the chosen machine's project (online when its
// PLC answers), retrieve the selected machines' archives into their machine folders, archive
// their projects into "9) Archive". Each machine gets a job of its own, and an action already
// running for a machine is not started again. A job searches, asks the user to choose among
// several files, and works in TIA Portal off the window's thread; a machine deleted from the
// register while its chooser waited, or whose chooser was cancelled, is skipped. What a job
// achieved is confirmed in the status bar; a failure is a box with the reason.
class ProjectActions
{
public:
    static const QString PgPcInterface;
    static const QString ChooserPrompt;
    static const QString ArchiveFolderName;

    // The machines the user chose, read from the list when an action starts.
    using Selection = std::function<Machines()>;

    // projectFolder: LocalProjectPath as the settings hold it now.
    ProjectActions(QWidget* window, Selection selection, MachineStore store,
                   std::function<QString()> projectFolder,
                   std::shared_ptr<const KestoToolBoxTia> toolbox, Probe probe,
                   JobRunner& runner = jobRunner());

    // "Tia portal": only with exactly one machine selected.
    void OpenTIALocal() const;
    void OpenTIADataSiemens() const;
    void ArchiveProject() const;

    // The only option without asking; nothing when the chooser was cancelled. The chooser is
    // titled "<title>: choose the <what>".
    static std::optional<ProjectFileEntry> choose(JobContext& context, const QString& title,
                                                  const QString& what,
                                                  const ProjectFileEntries& options);

private:
    QPointer<QWidget> m_window;
    Selection m_selection;
    MachineStore m_store;
    std::function<QString()> m_projectFolder;
    std::shared_ptr<const KestoToolBoxTia> m_toolbox;
    Probe m_probe;
    JobRunner& m_runner;
};
