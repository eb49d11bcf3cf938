#pragma once

#include "JobListWindow.h"
#include "jobs/JobRunner.h"

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;

// The running jobs in the status bar: each with its title, its progress and a Cancel; after
// a few, how many more run. A cancelled job that is still returning says so, without Cancel.
// A button opens the list of every job.
class JobsStatus final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ShownJobs = 3;

    JobsStatus(JobRunner& runner, QWidget* parent);

    // Says, ahead of the jobs and never squeezed, that Dorvik closes when they end.
    void showClosing();
    void showJobList();
    JobListWindow* jobList() const { return m_list; }

private:
    void rebuild();

    JobRunner& m_runner;
    QHBoxLayout* m_layout;
    QList<QPair<JobId, bool>> m_shown;
    qsizetype m_jobCount = -1;
    QLabel* m_closing = nullptr;
    QPointer<JobListWindow> m_list;
};
