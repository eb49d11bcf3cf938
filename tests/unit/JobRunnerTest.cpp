// The runner that owns the jobs: every job at once on a thread of its own, one per key,
// progress and queries handed to the runner's thread, and cancels that end waits at once and
// drop what a job reports afterwards.
#include "JobsInTests.h"
#include "RecordingDialogs.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace {

class JobRunnerTest : public ::testing::Test
{
protected:
    ~JobRunnerTest() override { waitForJobs(runner); }

    int argc = 0;
    QCoreApplication application{argc, nullptr};
    RecordingDialogs dialogs;
    JobRunner runner;
    TestAnswerer answerer{runner};
};

Job job(const QString& key, std::function<void(JobContext&)> run, std::function<void()> done = {})
{
    return {QStringLiteral("Job ") + key, key, std::move(run), std::move(done)};
}

} // namespace

// More jobs than cores all run at once (every one has started before any may finish), and
// waiting returns only after the last.
TEST_F(JobRunnerTest, RunsEveryJobAtOnceAndWaitsForTheLast)
{
    constexpr int Count = 6;
    QSemaphore started;
    QSemaphore go;
    std::atomic<int> finished = 0;
    for (int i = 0; i < Count; ++i)
        runner.start(job(QString::number(i), [&](JobContext&) {
            started.release();
            if (go.tryAcquire(1, 10000))
                ++finished;
        }));
    EXPECT_TRUE(started.tryAcquire(Count, 10000));
    EXPECT_EQ(runner.runningCount(), Count);
    go.release(Count);
    EXPECT_TRUE(runner.waitForThreads());
    EXPECT_EQ(finished, Count);
    waitForJobs(runner);
    EXPECT_EQ(runner.runningCount(), 0);
}

// An action already running for a machine is not started again; once it ended, it may.
TEST_F(JobRunnerTest, AKeyRunsOnceAtATime)
{
    QSemaphore go;
    int done = 0;
    const auto blocked = [&](JobContext&) {
        go.tryAcquire(1, 10000);
    };
    ASSERT_TRUE(runner.start(job(QStringLiteral("retrieve:1001"), blocked, [&] { ++done; })));
    EXPECT_FALSE(runner.start(job(QStringLiteral("retrieve:1001"), blocked, [&] { ++done; })));
    EXPECT_TRUE(runner.start(job(QStringLiteral("retrieve:1002"), blocked, [&] { ++done; })));
    go.release(2);
    waitForJobs(runner);
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(runner.start(job(QStringLiteral("retrieve:1001"), [](JobContext&) {})));
}

// Progress reaches jobs() on the runner's thread; a failure thrown by a job is an error box
// named after it; choices and questions come back with the user's answers, and the job says it
// waits for one meanwhile.
TEST_F(JobRunnerTest, ProgressQueriesAndFailuresReachTheRunnersThread)
{
    QSemaphore reported;
    QSemaphore go;
    std::optional<int> chosen;
    bool confirmed = false;
    QString shownWhileAsked;
    answerer.onChoice = [&](const Choice& choice) {
        shownWhileAsked = runner.jobs().value(0).text;
        return std::optional<int>(choice.options.size() - 1);
    };
    dialogs.answers = {true};
    runner.start(job(QStringLiteral("a"), [&](JobContext& context) {
        context.progress(QStringLiteral("Half way"), 0.5);
        reported.release();
        go.tryAcquire(1, 10000);
        chosen = context.choose({QStringLiteral("Retrieve 1001"),
                                 QString(),
                                 {QStringLiteral("old"), QStringLiteral("new")}});
        confirmed = context.confirm({QStringLiteral("Replace?"), QStringLiteral("Replace it?")});
        throw std::runtime_error("Disk full");
    }));
    ASSERT_TRUE(reported.tryAcquire(1, 10000));
    QSignalSpy changed(&runner, &JobRunner::jobsChanged);
    ASSERT_TRUE(changed.wait(10000));
    ASSERT_EQ(runner.jobs().size(), 1);
    EXPECT_EQ(runner.jobs()[0].text, QStringLiteral("Half way"));
    EXPECT_EQ(runner.jobs()[0].fraction, 0.5);
    go.release();
    waitForJobs(runner);

    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(shownWhileAsked, QStringLiteral("Waiting for your choice"));
    EXPECT_TRUE(confirmed);
    ASSERT_EQ(answerer.choices.size(), 1);
    EXPECT_EQ(answerer.choices[0].title, QStringLiteral("Retrieve 1001"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].kind, ui::MessageKind::Error);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Job a"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Disk full"));
}

// A job waiting for an answer is released by the cancel with "cancelled", its open query is
// withdrawn, and what it tells afterwards and its end are dropped. Its key stays taken until
// its thread has returned.
TEST_F(JobRunnerTest, CancelReleasesAWaitingQueryAndDropsWhatFollows)
{
    // The answerer keeps the reply: the user has not answered yet.
    std::function<void(std::optional<int>)> pendingReply;
    struct Holding final : QueryAnswerer
    {
        std::function<void(std::optional<int>)>* pending;
        QList<JobId> withdrawn;
        void choose(JobId, const Choice&, std::function<void(std::optional<int>)> reply) override
        {
            *pending = std::move(reply);
        }
        void confirm(JobId, const Question&, std::function<void(bool)> reply) override
        {
            reply(true);
        }
        void tell(const Notice& notice) override { DialogsJobContext().tell(notice); }
        void withdraw(JobId job) override { withdrawn.append(job); }
    } holding;
    holding.pending = &pendingReply;
    runner.setAnswerer(&holding);

    QSemaphore answered;
    QSemaphore release;
    std::optional<int> chosen = 7;
    bool done = false;
    const std::optional<JobId> id = runner.start(job(
        QStringLiteral("retrieve:1001"),
        [&](JobContext& context) {
            chosen = context.choose(
                {QStringLiteral("t"), QString(), {QStringLiteral("a"), QStringLiteral("b")}});
            answered.release();
            release.tryAcquire(1, 10000);
            context.tell({Notice::Kind::Error, QStringLiteral("Late"), QStringLiteral("dropped")});
        },
        [&] { done = true; }));
    ASSERT_TRUE(id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(pendingReply); }, 30000));

    runner.cancel(*id);
    EXPECT_TRUE(answered.tryAcquire(1, 10000));
    EXPECT_EQ(chosen, std::nullopt);
    EXPECT_EQ(holding.withdrawn, QList<JobId>{*id});
    EXPECT_EQ(runner.runningCount(), 0);
    ASSERT_EQ(runner.jobs().size(), 1);
    EXPECT_TRUE(runner.jobs()[0].cancelled);
    EXPECT_FALSE(runner.start(job(QStringLiteral("retrieve:1001"), [](JobContext&) {})));
    // The user's late answer changes nothing.
    pendingReply(1);

    release.release();
    waitForJobs(runner);
    EXPECT_FALSE(done);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // Positive control: the same job not cancelled tells and ends.
    pendingReply = {};
    runner.start(job(
        QStringLiteral("retrieve:1001"),
        [&](JobContext& context) {
            context.tell({Notice::Kind::Error, QStringLiteral("Late"), QStringLiteral("shown")});
        },
        [&] { done = true; }));
    waitForJobs(runner);
    EXPECT_TRUE(done);
    EXPECT_EQ(dialogs.messages.size(), 1);
    runner.setAnswerer(&answerer);
}

// Work that is asynchronous already (the sweep) is tracked without a thread: listed with its
// progress, its key taken, cancelled through its own stop, and gone once it says it ended.
TEST_F(JobRunnerTest, TrackedWorkIsListedCancelledThroughItsStopAndEndedByIt)
{
    std::optional<JobId> id;
    int stops = 0;
    id = runner.track(QStringLiteral("Ping all"), QStringLiteral("ping"), [&] {
        ++stops;
        // A sweep ends at once when it is stopped.
        runner.finish(*id);
    });
    ASSERT_TRUE(id);
    EXPECT_FALSE(runner.track(QStringLiteral("Ping all"), QStringLiteral("ping"), [] {}));
    runner.report(*id, QStringLiteral("12 of 300 devices"), 0.04);
    ASSERT_EQ(runner.jobs().size(), 1);
    EXPECT_EQ(runner.jobs()[0].text, QStringLiteral("12 of 300 devices"));
    EXPECT_EQ(runner.runningCount(), 1);
    EXPECT_TRUE(runner.waitForThreads(std::chrono::milliseconds(0)));

    runner.cancelAll();
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(runner.jobs().isEmpty());
    const std::optional<JobId> again =
        runner.track(QStringLiteral("Ping all"), QStringLiteral("ping"), [] {});
    ASSERT_TRUE(again);
    runner.finish(*again);
    EXPECT_TRUE(runner.jobs().isEmpty());
}
