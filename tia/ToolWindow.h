#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextStream;
namespace tia::openness {
class TiaPortal;
}

// What the Tools windows share: a form of entries, one button that starts the work, a busy
// bar while it runs on a worker, and its outcome as a box. The window stays open after a
// failure, so the entries can be mended, and closes after a success.
class ToolWindow : public QDialog
{
    Q_OBJECT

public:
    // Returns the text of the success box; throws tia::Error with the failure's text. Lines
    // the toolbox writes to `out` (its walks' failures) are added to the success box.
    using Work = std::function<QString(QTextStream& out)>;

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
    // The projects open in running portals, asked for at once and again by its "Refresh"
    // button; editable, so a project can be named while its portal is still starting.
    QComboBox* addOpenProjectChoice(tia::openness::TiaPortal& openness);
    QFormLayout* form() const { return m_form; }

    // Reads the entries when the button is pressed; shows the boxes of wrong input itself.
    virtual void start() = 0;
    // The window's work: its success box, then the window closes.
    void runWork(Work work);
    // Work whose answer the window uses itself; a failure is a box and the window stays.
    using Task = std::function<QStringList(QTextStream& out)>;
    void runTask(Task task,
                 std::function<void(const QStringList& answer, const QString& notes)> done);
    void refuse(const QString& text);

    void reject() override;

private:
    void setBusy(bool busy);

    QFormLayout* m_form;
    QProgressBar* m_busyBar;
    QDialogButtonBox* m_buttons;
    QPushButton* m_runButton;
    bool m_busy = false;
};
