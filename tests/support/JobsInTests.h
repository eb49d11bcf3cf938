#pragma once

#include "jobs/JobRunner.h"
#include "ui/DialogsJobContext.h"

#include <QList>
#include <QTest>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

// Answers the queries of a runner's jobs as a test says, and shows their notices through the
// program's dialogs (a test's RecordingDialogs), as the window does.
class TestAnswerer final : public QueryAnswerer
{
public:
    explicit TestAnswerer(JobRunner& runner) : m_runner(runner) { m_runner.setAnswerer(this); }
    ~TestAnswerer() override { m_runner.setAnswerer(nullptr); }

    void choose(JobId, const Choice& choice, std::function<void(std::optional<int>)> reply) override
    {
        choices.append(choice);
        reply(onChoice ? onChoice(choice) : std::optional<int>(0));
    }
    void confirm(JobId, const Question& question, std::function<void(bool)> reply) override
    {
        reply(DialogsJobContext().confirm(question));
    }
    void tell(const Notice& notice) override
    {
        if (notice.kind == Notice::Kind::Done)
            done.append(notice.text);
        DialogsJobContext().tell(notice);
    }
    void withdraw(JobId job) override { withdrawn.append(job); }

    // The answer to each choice; the first option when not set.
    std::function<std::optional<int>(const Choice&)> onChoice;
    QList<Choice> choices;
    QList<JobId> withdrawn;
    // The confirmations the status bar would show.
    QStringList done;

private:
    JobRunner& m_runner;
};

// Handles the runner's events until its last job has ended and its end was handled. Waiting
// for more events alone does not always wake under Wine; the guard only ends a hung test.
inline void waitForJobs(JobRunner& runner)
{
    EXPECT_TRUE(QTest::qWaitFor([&runner] { return runner.jobs().isEmpty(); }, 100000));
}
