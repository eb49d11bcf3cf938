#pragma once

#include "jobs/Queries.h"

#include <QHash>
#include <QList>
#include <QPointer>

class JobRunner;
class QWidget;

// The window answers the jobs' queries: a chooser of its own for each choice (the window goes
// on working meanwhile), the program's question and message boxes for the rest. Answers the
// runner's queries while it lives.
class WindowQueries final : public QueryAnswerer
{
public:
    WindowQueries(QWidget* window, JobRunner& runner);
    ~WindowQueries() override;

    void choose(JobId job, const Choice& choice,
                std::function<void(std::optional<int>)> reply) override;
    void confirm(JobId job, const Question& question, std::function<void(bool)> reply) override;
    void tell(const Notice& notice) override;
    void withdraw(JobId job) override;

private:
    QPointer<QWidget> m_window;
    JobRunner& m_runner;
    QHash<JobId, QList<QPointer<QWidget>>> m_choosers;
};
