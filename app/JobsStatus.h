#pragma once

#include "jobs/JobRunner.h"

#include <QWidget>

class QHBoxLayout;

// The running jobs in the status bar: each with its title, its progress and a Cancel; after
// a few, how many more run. A cancelled job that is still returning says so, without Cancel.
class JobsStatus final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ShownJobs = 3;

    JobsStatus(JobRunner& runner, QWidget* parent);

private:
    void rebuild();

    JobRunner& m_runner;
    QHBoxLayout* m_layout;
    QList<QPair<JobId, bool>> m_shown;
    qsizetype m_jobCount = -1;
};
