/*
 * Gives a tool dialog its form rows, run button and busy bar, and carries its work to a background
 * job and back. The run button calls start(), and work given to runWork() goes through runTask(),
 * which marks the window busy and starts the job. The job leaves its notes, answer or failure in a
 * shared outcome, which the end callback shows or passes on. Widgets stay out of the job's
 * function, so chosenProject() has to be read before the work starts, while resolve() belongs
 * inside it.
 */
#include "ToolWindow.h"

#include "TiaError.h"
#include "TiaOpennessToolBox.h"
#include "jobs/JobRunner.h"
#include "ui/Dialogs.h"
#include "ui/PathEntry.h"
#include "ui/WindowFit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTextStream>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int EntryCharacters = 60;
constexpr int ShortEntryCharacters = 36;
// What an entry keeps on a small screen: the window gives way before the screen does.
constexpr int LeastEntryCharacters = 16;

// Both widths are counted in average characters of the entry's own font: at 7 pixels each, 60
// characters give 420 pixels and the least width is 112.
QLineEdit* newPathEntry(const QString& text, int characters, QWidget* parent)
{
    auto* entry = new PathEntry(parent);
    entry->setText(text);
    const int character = entry->fontMetrics().averageCharWidth();
    entry->setWidths(character * characters, character * LeastEntryCharacters);
    return entry;
}

} // namespace

// m_buttons creates m_runButton, and members initialise in their order of declaration, so the
// class has to declare m_buttons first.
ToolWindow::ToolWindow(QWidget* parent, const QString& title, const QString& runText)
    : QDialog(parent), m_form(new QFormLayout), m_busyBar(new QProgressBar(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Cancel, this)),
      m_runButton(m_buttons->addButton(runText, QDialogButtonBox::AcceptRole))
{
    setWindowTitle(title);
    setModal(true);
    // Closing deletes the window, so a plain pointer to it must not be used after accept() or
    // reject().
    setAttribute(Qt::WA_DeleteOnClose);
    m_runButton->setObjectName(QStringLiteral("runButton"));
    m_runButton->setDefault(true);
    // A range of 0..0 makes the bar show that work goes on without saying how far it is.
    m_busyBar->setRange(0, 0);
    m_busyBar->setTextVisible(false);
    m_busyBar->setObjectName(QStringLiteral("busyBar"));
    m_busyBar->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    layout->addWidget(m_busyBar);
    layout->addWidget(m_buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    connect(m_runButton, &QPushButton::clicked, this, [this] {
        if (!m_busy)
            start();
    });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &ToolWindow::reject);
}

QLineEdit* ToolWindow::addEntry(const QString& label, const QString& objectName,
                                const QString& text)
{
    QLineEdit* entry = newPathEntry(text, ShortEntryCharacters, this);
    entry->setObjectName(objectName);
    m_form->addRow(label, entry);
    return entry;
}

QLineEdit* ToolWindow::addChooserEntry(const QString& label, const QString& objectName,
                                       const QString& text, std::function<QString()> choose)
{
    QLineEdit* entry = newPathEntry(text, EntryCharacters, this);
    entry->setObjectName(objectName);
    auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
    browse->setObjectName(objectName + QStringLiteral("Browse"));
    connect(browse, &QPushButton::clicked, this, [entry, choose = std::move(choose)] {
        const QString chosen = choose();
        if (!chosen.isEmpty())
            entry->setText(chosen);
    });
    auto* row = new QHBoxLayout;
    row->addWidget(entry);
    row->addWidget(browse);
    m_form->addRow(label, row);
    return entry;
}

// The listing runs as a job, once at creation and again on each Refresh, so the box is still
// unfilled when this returns. openness is captured by reference and has to outlive the window.
QComboBox* ToolWindow::addOpenProjectChoice(tia::openness::TiaPortal& openness)
{
    auto* choice = new QComboBox(this);
    choice->setEditable(true);
    // A typed text stays a text; the entries keep step with m_openProjects.
    choice->setInsertPolicy(QComboBox::NoInsert);
    choice->setObjectName(QStringLiteral("projectChoice"));
    // Paths are long: the window keeps its width and the list shows them whole.
    choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    choice->setMinimumContentsLength(EntryCharacters);
    choice->setMinimumWidth(choice->fontMetrics().averageCharWidth() * LeastEntryCharacters);
    auto* refresh = new QPushButton(QStringLiteral("Refresh"), this);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    auto* row = new QHBoxLayout;
    row->addWidget(choice, 1);
    row->addWidget(refresh);
    m_form->addRow(QStringLiteral("Project open in TIA Portal:"), row);
    m_projectChoice = choice;

    const auto list = [this, choice, &openness] {
        // Filled on the worker before the answer is handed to the UI thread.
        auto found = std::make_shared<QList<OpenProject>>();
        runTask(
            [&openness, found](QTextStream& out, JobContext&) {
                *found = TiaOpennessToolBox(openness, out).ListOpenProjects();
                return QStringList();
            },
            [this, choice, found](const QStringList&, const QString&) {
                // clear() also empties the edit line, and the first item added becomes the current
                // one. The typed text is therefore saved here and put back when no project was
                // found.
                const QString typed = choice->currentText();
                m_openProjects = *found;
                choice->clear();
                for (const OpenProject& open : std::as_const(m_openProjects))
                    choice->addItem(open.shown());
                if (m_openProjects.isEmpty())
                    choice->setEditText(typed);
                Q_EMIT workFinished();
            });
    };
    connect(refresh, &QPushButton::clicked, this, list);
    list();
    return choice;
}

ToolWindow::ProjectChoice ToolWindow::chosenProject() const
{
    if (!m_projectChoice)
        return {};
    // Editing the text leaves currentIndex where it was, so the index alone cannot tell a listed
    // project from a typed one. With entry 0 picked and its text cut down to "1007", the index is
    // still 0 but the texts differ, and "1007" is returned as typed.
    const int index = m_projectChoice->currentIndex();
    const QString text = m_projectChoice->currentText();
    if (index >= 0 && index < m_openProjects.size() && text == m_projectChoice->itemText(index))
        return {m_openProjects[index], {}};
    return {std::nullopt, text.trimmed()};
}

// A listed project is taken as it was found, even if it has been closed since. A typed text is
// looked up now, and the lookup fails when no project or several match; inside a task, runTask()
// shows that failure.
OpenProject ToolWindow::resolve(TiaOpennessToolBox& toolbox, const ProjectChoice& choice)
{
    return choice.listed ? *choice.listed : toolbox.FindOpenProject(choice.typed);
}

void ToolWindow::refuse(const QString& text)
{
    ui::showError(this, windowTitle(), text);
    Q_EMIT workFinished();
}

void ToolWindow::runWork(Work work)
{
    runTask(
        [work = std::move(work)](QTextStream& out, JobContext& job) {
            // No value means there is nothing to announce: the window stays open and the notes are
            // not shown. An empty string still counts as an answer, since it makes a list of one.
            const std::optional<QString> answer = work(out, job);
            return answer ? QStringList{*answer} : QStringList();
        },
        [this](const QStringList& answer, const QString& notes) {
            if (answer.isEmpty()) {
                Q_EMIT workFinished();
                return;
            }
            ui::showInformation(this, windowTitle(),
                                notes.isEmpty() ? answer.value(0)
                                                : answer.value(0) + QStringLiteral("\n\n") + notes);
            Q_EMIT workFinished();
            accept();
        });
}

// Only a task that ends without throwing reaches done, which then has to emit workFinished itself;
// a failure or a refused start emits it without done.
void ToolWindow::runTask(Task task,
                         std::function<void(const QStringList& answer, const QString& notes)> done)
{
    setBusy(true);
    // Filled by the job, read on the runner's thread once it has ended.
    struct Outcome
    {
        QString notes;
        QStringList answer;
        std::optional<QString> failure;
    };
    // Both callbacks share ownership, so the job can still write here after the window is gone.
    auto outcome = std::make_shared<Outcome>();
    QPointer<ToolWindow> window(this);
    m_job = jobRunner().start({windowTitle(), QStringLiteral("tool:") + windowTitle(),
                               [task = std::move(task), outcome](JobContext& context) {
                                   context.progress(QStringLiteral("Working in TIA Portal"));
                                   try {
                                       // Notes written before an exception are kept and shown
                                       // below the failure text.
                                       QTextStream out(&outcome->notes);
                                       outcome->answer = task(out, context);
                                   } catch (const tia::Error& error) {
                                       outcome->failure = error.text();
                                   } catch (const std::exception& error) {
                                       outcome->failure = QString::fromLocal8Bit(error.what());
                                   }
                               },
                               [window, done = std::move(done), outcome] {
                                   if (!window)
                                       return;
                                   // The busy state ends before the message or done, since done
                                   // may close the window or start other work, and reject() asks
                                   // about cancelling as long as m_busy is set.
                                   window->m_job.reset();
                                   window->setBusy(false);
                                   const QString notes = outcome->notes.trimmed();
                                   if (outcome->failure) {
                                       ui::showError(window, window->windowTitle(),
                                                     notes.isEmpty()
                                                         ? *outcome->failure
                                                         : *outcome->failure +
                                                               QStringLiteral("\n\n") + notes);
                                       Q_EMIT window->workFinished();
                                       return;
                                   }
                                   done(outcome->answer, notes);
                               }});
    // No job means no end callback will come, so the busy state has to be undone here.
    if (!m_job) {
        setBusy(false);
        refuse(QStringLiteral("%1 is running already.").arg(windowTitle()));
    }
}

void ToolWindow::setBusy(bool busy)
{
    m_busy = busy;
    m_busyBar->setVisible(busy);
    // Direct children are enough, because disabling a widget also disables those inside it.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != m_busyBar)
            child->setEnabled(!busy);
}

void ToolWindow::reject()
{
    // Closing while the work runs gives it up: TIA Portal's call cannot be interrupted, so its
    // job drops whatever it returns.
    if (m_busy) {
        if (!ui::askBeforeDestroying(
                this, windowTitle(),
                QStringLiteral("%1 is running: cancel it and close?").arg(windowTitle())))
            return;
        *m_givenUp = true;
        // The end callback empties m_job, which may have happened while the question was open.
        if (m_job)
            jobRunner().cancel(*m_job);
        m_job.reset();
        setBusy(false);
        Q_EMIT workFinished();
    }
    QDialog::reject();
}

void ToolWindow::showEvent(QShowEvent* event)
{
    // Only the first show places the window, so a later one keeps the position and size the user
    // gave it.
    if (!m_placed) {
        m_placed = true;
        fitAndCentre(this, QSize(), parentWidget() ? parentWidget()->window() : nullptr);
    }
    QDialog::showEvent(event);
}
