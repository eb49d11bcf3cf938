#pragma once

#include "jobs/Queries.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <functional>

class JobRunner;
class QWidget;

// The window answers the jobs' queries: a chooser of its own for each choice (the window goes
// on working meanwhile), the program's question and message boxes for the rest. Answers the
// runner's queries while it lives.
class WindowQueries final : public QueryAnswerer
{
public:
    // showDone: where a job's confirmation goes (the status bar).
    WindowQueries(QWidget* window, JobRunner& runner, std::function<void(const QString&)> showDone);
    ~WindowQueries() override;

    void choose(JobId job, const Choice& choice,
                std::function<void(std::optional<int>)> reply) override;
    void confirm(JobId job, const Question& question, std::function<void(bool)> reply) override;
    void tell(const Notice& notice) override;
    void withdraw(JobId job) override;

private:
    QPointer<QWidget> m_window;
    JobRunner& m_runner;
    std::function<void(const QString&)> m_showDone;
    QHash<JobId, QList<QPointer<QWidget>>> m_choosers;
};
