#pragma once

#include "jobs/JobContext.h"

#include "TiaOpennessToolBox.h"
#include "jobs/Queries.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextStream;

// What the Tools windows share: a form of entries, one button that starts the work, a busy
// bar while it runs on a worker, and its outcome as a box. The window stays open after a
// failure, so the entries can be mended, and closes after a success.
class ToolWindow : public QDialog
{
    Q_OBJECT

public:
    // Returns the text of the success box, or nothing when the user declined a question of the
    // job's (the window stays as it was); throws tia::Error with the failure's text. Lines the
    // toolbox writes to `out` (its walks' failures) are added to the success box.
    using Work = std::function<std::optional<QString>(QTextStream& out, JobContext& job)>;

    ToolWindow(QWidget* parent, const QString& title, const QString& runText);

    bool busy() const { return m_busy; }
    QPushButton* runButton() const { return m_runButton; }

Q_SIGNALS:
    // The work has ended, or the engineer let it not start; emitted after any box.
    void workFinished();

protected:
    QLineEdit* addEntry(const QString& label, const QString& objectName, const QString& text);
    // An entry with a "Browse..." button that puts the chooser's answer into it.
    QLineEdit* addChooserEntry(const QString& label, const QString& objectName, const QString& text,
                               std::function<QString()> choose);
    // The projects open in running portals, each with its path and its portal, asked for at
    // once and again by its "Refresh" button; editable, so a project can be named (or its path
    // given) while its portal is still starting.
    QComboBox* addOpenProjectChoice(tia::openness::TiaPortal& openness);
    // What the engineer chose there: a listed project, or the text typed in its place.
    struct ProjectChoice
    {
        std::optional<OpenProject> listed;
        QString typed;
    };
    ProjectChoice chosenProject() const;
    // The listed project, or the one the typed text names when the work runs.
    static OpenProject resolve(TiaOpennessToolBox& toolbox, const ProjectChoice& choice);
    QFormLayout* form() const { return m_form; }

    // Reads the entries when the button is pressed; shows the boxes of wrong input itself.
    virtual void start() = 0;
    // The window's work: its success box, then the window closes.
    void runWork(Work work);
    // Work whose answer the window uses itself; a failure is a box and the window stays.
    using Task = std::function<QStringList(QTextStream& out, JobContext& job)>;
    void runTask(Task task,
                 std::function<void(const QStringList& answer, const QString& notes)> done);
    void refuse(const QString& text);
    // For the work: whether the engineer has given it up by closing the window. Safe to ask
    // from the work's thread.
    std::function<bool()> givenUp() const
    {
        return [flag = m_givenUp] {
            return flag->load();
        };
    }

    void reject() override;
    // Sized and placed once, when the subclass has added its rows.
    void showEvent(QShowEvent* event) override;

private:
    void setBusy(bool busy);

    QFormLayout* m_form;
    QProgressBar* m_busyBar;
    QDialogButtonBox* m_buttons;
    QPushButton* m_runButton;
    QComboBox* m_projectChoice = nullptr;
    // The entries of m_projectChoice, in its order.
    QList<OpenProject> m_openProjects;
    bool m_busy = false;
    bool m_placed = false;
    std::optional<JobId> m_job;
    std::shared_ptr<std::atomic<bool>> m_givenUp = std::make_shared<std::atomic<bool>>(false);
};
