/*
 * Turns the runner's job list into a row of small widgets, at most ShownJobs of them, plus a
 * button for the rest. Each jobsChanged signal leads to rebuild(), which either refreshes texts
 * and bars in place or, when the jobs shown, their cancelled state or the total changed, throws
 * the widgets away and makes new ones. m_shown and m_jobCount remember what was last built and
 * decide between the two ways.
 */
#include "JobsStatus.h"

#include "JobListWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int BarSteps = 1000;
constexpr int LeastTextWidth = 80;

QString jobText(const JobRunner::Status& job)
{
    const QString state = job.cancelled ? QStringLiteral("cancelling") : job.text;
    return state.isEmpty() ? job.title : job.title + QStringLiteral(": ") + state;
}

// The bar counts in whole steps, so a fraction of 0.25 becomes 250 of 1000, and one above 1 is
// held at 1000.
void showProgress(QProgressBar& bar, double fraction)
{
    // An unknown fraction shows a busy bar.
    bar.setRange(0, fraction < 0 ? 0 : BarSteps);
    if (fraction >= 0)
        bar.setValue(static_cast<int>(std::min(1.0, fraction) * BarSteps));
}

QWidget* jobWidget(JobRunner& runner, const JobRunner::Status& job, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    widget->setObjectName(QStringLiteral("job"));
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(jobText(job), widget);
    label->setObjectName(QStringLiteral("jobText"));
    label->setToolTip(label->text());
    // A long text gives way on a narrow window, so that the bar and Cancel stay in sight.
    label->setMinimumWidth(LeastTextWidth);
    layout->addWidget(label);
    // A cancelled job gets its text alone; the in-place update in rebuild() therefore has to look
    // whether there is a bar.
    if (job.cancelled)
        return widget;
    auto* bar = new QProgressBar(widget);
    bar->setObjectName(QStringLiteral("jobProgress"));
    bar->setMaximumWidth(100);
    bar->setTextVisible(false);
    showProgress(*bar, job.fraction);
    layout->addWidget(bar);
    auto* cancel = new QToolButton(widget);
    cancel->setObjectName(QStringLiteral("cancelJob"));
    cancel->setText(QStringLiteral("Cancel"));
    cancel->setToolTip(QStringLiteral("Cancel ") + job.title);
    // The id is copied because job refers into a list that is gone by the time of the click.
    QObject::connect(cancel, &QToolButton::clicked, widget,
                     [&runner, id = job.id] { runner.cancel(id); });
    layout->addWidget(cancel);
    return widget;
}

} // namespace

JobsStatus::JobsStatus(JobRunner& runner, QWidget* parent)
    : QWidget(parent), m_runner(runner), m_layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("jobs"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(&runner, &JobRunner::jobsChanged, this, &JobsStatus::rebuild);
    // m_jobCount starts at -1, which no list size equals, so this first call builds in full and
    // hides the widget when there are no jobs.
    rebuild();
}

void JobsStatus::rebuild()
{
    const QList<JobRunner::Status> jobs = m_runner.jobs();
    // Holds what decides which widgets exist. The total is compared as well, because a change from
    // 5 jobs to 6 can leave the first three alone and still turn "and 2 more..." into "and 3
    // more...".
    QList<QPair<JobId, bool>> shown;
    for (const JobRunner::Status& job : jobs.mid(0, ShownJobs))
        shown.append({job.id, job.cancelled});
    // Progress alone changes texts and bars in place, so a Cancel being pressed stays.
    if (shown == m_shown && jobs.size() == m_jobCount) {
        // Children come in the order they were made, which is the order of the jobs, so index i
        // means the same job in both lists.
        const QList<QWidget*> widgets =
            findChildren<QWidget*>(QStringLiteral("job"), Qt::FindDirectChildrenOnly);
        for (qsizetype i = 0; i < widgets.size() && i < jobs.size(); ++i) {
            auto* label = widgets[i]->findChild<QLabel*>(QStringLiteral("jobText"));
            label->setText(jobText(jobs[i]));
            label->setToolTip(label->text());
            if (auto* bar = widgets[i]->findChild<QProgressBar*>())
                showProgress(*bar, jobs[i].fraction);
        }
        return;
    }
    m_shown = shown;
    m_jobCount = jobs.size();
    // A layout item does not own its widget, so both are deleted. The closing label is spared,
    // since m_closing still points to it, and goes back in first, ahead of the jobs.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (item->widget() != m_closing)
            delete item->widget();
        delete item;
    }
    if (m_closing)
        m_layout->addWidget(m_closing);
    for (const JobRunner::Status& job : jobs.mid(0, ShownJobs))
        m_layout->addWidget(jobWidget(m_runner, job, this));
    // The first few are whole in the bar; the rest are reached through the list.
    if (jobs.size() > ShownJobs) {
        auto* all = new QToolButton(this);
        all->setObjectName(QStringLiteral("moreJobs"));
        all->setText(QStringLiteral("and %1 more...").arg(jobs.size() - ShownJobs));
        all->setToolTip(QStringLiteral("Every job, each with its whole text and a Cancel"));
        connect(all, &QToolButton::clicked, this, &JobsStatus::showJobList);
        m_layout->addWidget(all);
    }
    // The closing message keeps the widget in sight even when no job is left.
    setVisible(!jobs.isEmpty() || m_closing);
}

void JobsStatus::showClosing()
{
    if (!m_closing) {
        m_closing = new QLabel(QStringLiteral("Dorvik closes when the jobs end"), this);
        m_closing->setObjectName(QStringLiteral("closingWhenJobsEnd"));
        m_closing->setMinimumWidth(m_closing->sizeHint().width());
    }
    // The jobs may be the same as before, so the remembered state is made to differ; otherwise
    // rebuild() would only refresh texts and not place the label.
    m_shown.clear();
    m_jobCount = -1;
    rebuild();
}

void JobsStatus::showJobList()
{
    // Null at first and again after the window was closed, as closing deletes it; an open list is
    // only brought to the front.
    if (!m_list)
        m_list = new JobListWindow(m_runner, window());
    m_list->show();
    m_list->raise();
    m_list->activateWindow();
}
