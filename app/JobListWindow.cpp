/*
 * Shows one row per job and keeps the rows in step with the runner. Each jobsChanged signal leads
 * to rebuild(), which matches the runner's current list with the rows by job id, updates the rows
 * that stay and adds or deletes the others. The Cancel buttons only call the runner; the rows
 * change when the runner reports back.
 */
#include "JobListWindow.h"

#include "ui/WindowFit.h"
#include "ui/WindowKeys.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum Column
{
    JobColumn,
    StateColumn,
    CancelColumn
};

// Cancelling outranks the job's own text, and a job without a text reads as running, so the State
// column is not left blank.
QString stateText(const JobRunner::Status& job)
{
    if (job.cancelled)
        return QStringLiteral("cancelling");
    return job.text.isEmpty() ? QStringLiteral("running") : job.text;
}

} // namespace

JobListWindow::JobListWindow(JobRunner& runner, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), m_runner(runner), m_list(new QTreeWidget(this)),
      m_count(new QLabel(this)), m_cancelAll(new QPushButton(QStringLiteral("Cancel all"), this))
{
    setObjectName(QStringLiteral("jobListWindow"));
    setWindowTitle(QStringLiteral("Jobs"));
    // Closing deletes the window. JobsStatus holds it through a QPointer, which turns null then,
    // and makes a new one when the list is next asked for.
    setAttribute(Qt::WA_DeleteOnClose);
    m_list->setObjectName(QStringLiteral("jobList"));
    m_list->setRootIsDecorated(false);
    m_list->setWordWrap(true);
    m_list->setHeaderLabels({QStringLiteral("Job"), QStringLiteral("State"), QString()});
    m_list->header()->setSectionResizeMode(JobColumn, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(StateColumn, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(CancelColumn, QHeaderView::ResizeToContents);
    // A tree stretches its last column by default, which would override the fit to the Cancel
    // button set above.
    m_list->header()->setStretchLastSection(false);
    m_count->setObjectName(QStringLiteral("jobCount"));
    m_cancelAll->setObjectName(QStringLiteral("cancelAllJobs"));
    connect(m_cancelAll, &QPushButton::clicked, this, [this] { m_runner.cancelAll(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_count, 1);
    bottom->addWidget(m_cancelAll);
    layout->addLayout(bottom);
    closeOnEscape(this);

    connect(&m_runner, &JobRunner::jobsChanged, this, &JobListWindow::rebuild);
    // The signal tells only of later changes, so the jobs that already run are filled in here.
    rebuild();
    fitAndCentre(this, QSize(420, 240), mainWindow, QSize(640, 320));
}

void JobListWindow::rebuild()
{
    const QList<JobRunner::Status> jobs = m_runner.jobs();
    // Rows are kept by job, so a Cancel being pressed stays where it is.
    QHash<JobId, QTreeWidgetItem*> rows;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        rows.insert(item->data(JobColumn, Qt::UserRole).value<JobId>(), item);
    }
    for (int i = 0; i < jobs.size(); ++i) {
        const JobRunner::Status& job = jobs[i];
        // take() also removes the entry, so what is left in the hash after the loop are rows whose
        // jobs are gone. With rows for jobs 1 and 2 and a runner that lists 2 and 3, row 2 is
        // reused, 3 gets a new row and 1 is left over.
        QTreeWidgetItem* item = rows.take(job.id);
        if (!item) {
            item = new QTreeWidgetItem;
            item->setData(JobColumn, Qt::UserRole, QVariant::fromValue(job.id));
            // The row has to be in the tree before setItemWidget() below can put a button in it.
            m_list->insertTopLevelItem(i, item);
        }
        item->setText(JobColumn, job.title);
        item->setToolTip(JobColumn, job.title);
        item->setText(StateColumn, stateText(job));
        item->setToolTip(StateColumn, stateText(job));
        if (!job.cancelled && !m_list->itemWidget(item, CancelColumn)) {
            auto* cancel = new QToolButton(m_list);
            cancel->setObjectName(QStringLiteral("cancelListedJob"));
            cancel->setText(QStringLiteral("Cancel"));
            cancel->setToolTip(QStringLiteral("Cancel ") + job.title);
            connect(cancel, &QToolButton::clicked, this,
                    [this, id = job.id] { m_runner.cancel(id); });
            m_list->setItemWidget(item, CancelColumn, cancel);
        } else if (job.cancelled) {
            m_list->removeItemWidget(item, CancelColumn);
        }
    }
    // Deleting an item also takes it out of the tree.
    for (QTreeWidgetItem* gone : std::as_const(rows))
        delete gone;
    m_count->setText(jobs.size() == 1 ? QStringLiteral("1 job")
                                      : QStringLiteral("%1 jobs").arg(jobs.size()));
    m_cancelAll->setEnabled(m_runner.runningCount() > 0);
}
