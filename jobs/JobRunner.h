#pragma once

#include "Job.h"

#include <QList>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

// Owns the program's jobs. Each job runs at once on a thread of its own (a TIA Portal call
// holds its thread for minutes, so a bounded pool would make later jobs wait); its progress,
// queries and end come back to the runner's thread. A cancelled job is told so and its
// queries are withdrawn; a call that cannot be interrupted is abandoned: the job stays listed
// as cancelled until its thread returns, and nothing it reports after the cancel is shown.
class JobRunner final : public QObject
{
    Q_OBJECT

public:
    struct Status
    {
        JobId id = 0;
        QString title;
        QString text;
        double fraction = -1;
        bool cancelled = false;
    };

    explicit JobRunner(QObject* parent = nullptr);
    // Cancels every job and waits for their threads.
    ~JobRunner() override;

    // Not owned; queries that arrive without one are answered "cancelled".
    void setAnswerer(QueryAnswerer* answerer) { m_answerer = answerer; }

    // Nothing when a job of the same key is still running (or still returning after a cancel).
    std::optional<JobId> start(Job job);
    // A job whose work is already asynchronous on the runner's thread (the sweep's probes):
    // listed, counted and cancelled like the others, without a thread. `cancel` is called on
    // the runner's thread when the user or closing cancels it; the work then ends it with
    // finish(), as it does when it is done. Nothing when a job of the same key runs.
    // Work that never ends by itself (the plant watch) is `endless`: closing does not wait for it.
    enum class Ending
    {
        Ends,
        Endless
    };
    std::optional<JobId> track(const QString& title, const QString& key,
                               std::function<void()> cancel, Ending ending = Ending::Ends);
    void report(JobId id, const QString& text, double fraction = -1);
    void finish(JobId id);
    bool isRunning(const QString& key) const;
    // In the order they started.
    QList<Status> jobs() const;
    // Jobs not cancelled.
    int runningCount() const;
    // Of those, the ones that end by themselves.
    int endingCount() const;
    bool endlessRunning() const { return runningCount() > endingCount(); }

    void cancel(JobId id);
    void cancelAll();
    void cancelEndless();
    // Waits on the calling thread until every job's thread has returned, abandoned ones
    // included; false when the timeout came first. Their ends are handled by the event loop.
    bool waitForThreads(std::chrono::milliseconds timeout);
    bool waitForThreads();

Q_SIGNALS:
    // A job started, reported progress, was cancelled or ended.
    void jobsChanged();

private:
    struct Entry;
    struct Shared;
    class WorkerContext;

    void finish(const std::shared_ptr<Entry>& entry);
    // A choice or a question, handed to the answerer; "cancelled" when there is none.
    template <typename Answer, typename Query>
    void ask(const std::shared_ptr<Entry>& entry, const Query& query,
             std::function<void(Answer)> reply);
    void tell(const std::shared_ptr<Entry>& entry, const Notice& notice);

    std::shared_ptr<Shared> m_shared;
    std::vector<std::shared_ptr<Entry>> m_entries;
    QueryAnswerer* m_answerer = nullptr;
    JobId m_lastId = 0;
};

// The program's one runner; made on first use, on the thread that uses it first (the UI
// thread).
JobRunner& jobRunner();
