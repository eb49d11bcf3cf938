/*
 * Runs jobs on threads of their own and brings their reports back to the runner's thread. start()
 * lists an Entry and launches a thread, whose WorkerContext posts progress, queries and notices as
 * queued calls; a last queued call, finish(), takes the entry off the list. track() lists work
 * that has no thread here and is ended by id. m_entries has no lock, so the methods that use it
 * belong on the runner's thread, while state shared with job threads is atomic or guarded by
 * Shared::mutex.
 */
#include "JobRunner.h"

#include <QDebug>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <type_traits>
#include <utility>

// Held by the runner, the threads and the replies together, so the mutex is still there for a
// reply that comes late.
struct JobRunner::Shared
{
    std::mutex mutex;
    // Woken by every answer, cancel and thread end.
    std::condition_variable changed;
    // Threads started and not yet at their end; the destructor waits for 0.
    int threads = 0;
};

// One listed job, started or tracked. Queued calls and the thread hold it too, so it may live on
// after it has left m_entries.
struct JobRunner::Entry
{
    JobId id = 0;
    Job job;
    // Atomic because the job's thread also reads it without the mutex.
    std::atomic<bool> cancelled{false};
    // Guarded by Shared::mutex.
    QString text;
    double fraction = -1;
    bool progressPosted = false;
    // Tracked work: how to cancel it.
    std::function<void()> cancelTracked;
    bool endless = false;
};

class JobRunner::WorkerContext final : public JobContext
{
public:
    WorkerContext(JobRunner* runner, std::shared_ptr<Shared> shared, std::shared_ptr<Entry> entry)
        : m_runner(runner), m_shared(std::move(shared)), m_entry(std::move(entry))
    {}

    void progress(const QString& text, double fraction) override
    {
        std::lock_guard lock(m_shared->mutex);
        m_entry->text = text;
        m_entry->fraction = fraction;
        if (m_entry->progressPosted)
            return;
        // One repaint per turn of the runner's event loop, however often the job reports.
        m_entry->progressPosted = true;
        QMetaObject::invokeMethod(
            m_runner,
            [runner = m_runner, shared = m_shared, entry = m_entry] {
                {
                    // The flag falls before the signal, so a report made while the slots run posts
                    // a new repaint. The lock ends before the signal as well, because a slot that
                    // calls jobs() takes the same mutex.
                    std::lock_guard posted(shared->mutex);
                    entry->progressPosted = false;
                }
                Q_EMIT runner->jobsChanged();
            },
            Qt::QueuedConnection);
    }

    bool isCancelled() const override { return m_entry->cancelled; }

    std::optional<int> choose(const Choice& choice) override
    {
        return ask<std::optional<int>>(choice);
    }

    bool confirm(const Question& question) override { return ask<bool>(question); }

    // Does not wait: the job goes on while the notice is on its way.
    void tell(const Notice& notice) override
    {
        QMetaObject::invokeMethod(
            m_runner, [runner = m_runner, entry = m_entry, notice] { runner->tell(entry, notice); },
            Qt::QueuedConnection);
    }

private:
    // Waits for the answer, or for the cancel, which answers "cancelled" (the empty value).
    template <typename Answer, typename Query> Answer ask(const Query& query)
    {
        if (m_entry->cancelled)
            return Answer{};
        struct Pending
        {
            bool answered = false;
            Answer answer{};
        };
        // Shared with the reply, because a cancel lets this function return while the reply can
        // still be called later.
        auto pending = std::make_shared<Pending>();
        std::function<void(Answer)> reply = [shared = m_shared, pending](Answer answer) {
            std::lock_guard lock(shared->mutex);
            pending->answered = true;
            pending->answer = std::move(answer);
            shared->changed.notify_all();
        };
        QMetaObject::invokeMethod(
            m_runner,
            [runner = m_runner, entry = m_entry, query, reply] {
                runner->ask<Answer>(entry, query, reply);
            },
            Qt::QueuedConnection);
        std::unique_lock lock(m_shared->mutex);
        // The condition is checked before sleeping, so an answer that came before the wait is not
        // missed.
        m_shared->changed.wait(lock, [&] { return pending->answered || m_entry->cancelled; });
        // A cancel wins even when an answer has arrived as well.
        return m_entry->cancelled ? Answer{} : pending->answer;
    }

    JobRunner* m_runner;
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<Entry> m_entry;
};

JobRunner::JobRunner(QObject* parent) : QObject(parent), m_shared(std::make_shared<Shared>()) {}

JobRunner::~JobRunner()
{
    // Must come before the wait: a job waiting for an answer needs this thread's event loop to get
    // one, and only the cancel wakes it while the loop stands still.
    cancelAll();
    waitForThreads();
}

std::optional<JobId> JobRunner::start(Job job)
{
    if (!job.key.isEmpty() && isRunning(job.key))
        return std::nullopt;
    auto entry = std::make_shared<Entry>();
    entry->id = ++m_lastId;
    entry->job = std::move(job);
    m_entries.push_back(entry);
    {
        // Counted before the thread starts, so that waitForThreads() cannot see 0 while a job is
        // about to run.
        std::lock_guard lock(m_shared->mutex);
        ++m_shared->threads;
    }
    // The runner outlives the thread: its destructor waits for every one. A QThread, not a
    // std::thread: the TIA backend and Qt keep per-thread state that a thread of Qt's own
    // sets up and cleans up on every platform.
    QThread* thread = QThread::create([this, shared = m_shared, entry] {
        WorkerContext context(this, shared, entry);
        try {
            entry->job.run(context);
        } catch (const std::exception& failure) {
            // After this the job ends like any other, with `done` called: startCall() recognises
            // the throw by its result still being empty and calls `dropped`.
            context.tell(
                {Notice::Kind::Error, entry->job.title, QString::fromUtf8(failure.what())});
        }
        // Posted after the job's own calls, so its notices are handled before its end. It must
        // also come before the count falls: once the destructor sees 0 the runner may be gone, and
        // this thread may no longer use it.
        QMetaObject::invokeMethod(
            this, [this, entry] { finish(entry); }, Qt::QueuedConnection);
        std::lock_guard lock(shared->mutex);
        --shared->threads;
        shared->changed.notify_all();
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    Q_EMIT jobsChanged();
    return entry->id;
}

std::optional<JobId> JobRunner::track(const QString& title, const QString& key,
                                      std::function<void()> cancel, Ending ending)
{
    if (!key.isEmpty() && isRunning(key))
        return std::nullopt;
    auto entry = std::make_shared<Entry>();
    entry->id = ++m_lastId;
    entry->job.title = title;
    entry->job.key = key;
    // Only stored: the caller has the work in hand, and cancel() calls this when the job is to
    // stop.
    entry->cancelTracked = std::move(cancel);
    entry->endless = ending == Ending::Endless;
    m_entries.push_back(entry);
    Q_EMIT jobsChanged();
    return entry->id;
}

// An unknown id or a cancelled job changes nothing, so a late report does no harm to the list.
void JobRunner::report(JobId id, const QString& text, double fraction)
{
    for (const auto& entry : m_entries) {
        if (entry->id != id || entry->cancelled)
            continue;
        {
            std::lock_guard lock(m_shared->mutex);
            entry->text = text;
            entry->fraction = fraction;
        }
        Q_EMIT jobsChanged();
    }
}

void JobRunner::finish(JobId id)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [id](const auto& entry) { return entry->id == id; });
    // Passes a pointer of its own, because the other finish() takes a reference and erases the
    // element from the vector that a reference to *found would point into.
    if (found != m_entries.end())
        finish(std::shared_ptr<Entry>(*found));
}

// An entry counts until finish() removes it, so a cancelled job whose thread has not returned
// still blocks its key. An empty key would match other jobs without one, which is why start() and
// track() test for that first.
bool JobRunner::isRunning(const QString& key) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const auto& entry) { return entry->job.key == key; });
}

QList<JobRunner::Status> JobRunner::jobs() const
{
    QList<Status> statuses;
    // Job threads write text and fraction under this mutex.
    std::lock_guard lock(m_shared->mutex);
    for (const auto& entry : m_entries)
        statuses.append(
            {entry->id, entry->job.title, entry->text, entry->fraction, entry->cancelled});
    return statuses;
}

int JobRunner::runningCount() const
{
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                          [](const auto& entry) { return !entry->cancelled; }));
}

// With three jobs listed, one of them cancelled and another endless, runningCount() is 2 and this
// is 1, so endlessRunning() is true.
int JobRunner::endingCount() const
{
    return static_cast<int>(
        std::count_if(m_entries.begin(), m_entries.end(),
                      [](const auto& entry) { return !entry->cancelled && !entry->endless; }));
}

void JobRunner::cancel(JobId id)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [id](const auto& entry) { return entry->id == id; });
    // A second cancel ends here, so the callbacks below run once at most for a job.
    if (found == m_entries.end() || (*found)->cancelled)
        return;
    // Tracked work may end itself at once, which leaves m_entries.
    const std::shared_ptr<Entry> entry = *found;
    {
        // Set under the mutex although it is atomic: otherwise the change could fall between a
        // waiting thread's check and its sleep, and the wake-up would be lost.
        std::lock_guard lock(m_shared->mutex);
        entry->cancelled = true;
        m_shared->changed.notify_all();
    }
    if (m_answerer)
        m_answerer->withdraw(id);
    // The callbacks run with the mutex free, because they may call finish() or report(), whose
    // slots or own code take it.
    if (entry->cancelTracked)
        entry->cancelTracked();
    if (entry->job.cancelled)
        entry->job.cancelled();
    Q_EMIT jobsChanged();
}

void JobRunner::cancelAll()
{
    // A copy, because cancelling tracked work may remove its entry from m_entries during the loop.
    const auto entries = m_entries;
    for (const auto& entry : entries)
        cancel(entry->id);
}

void JobRunner::cancelEndless()
{
    const auto entries = m_entries;
    for (const auto& entry : entries) {
        if (entry->endless)
            cancel(entry->id);
    }
}

// On the runner's thread this stops the event loop, so a job waiting for an answer does not return
// before the timeout unless it was cancelled first.
bool JobRunner::waitForThreads(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_shared->mutex);
    return m_shared->changed.wait_for(lock, timeout, [&] { return m_shared->threads == 0; });
}

bool JobRunner::waitForThreads()
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->changed.wait(lock, [&] { return m_shared->threads == 0; });
    return true;
}

void JobRunner::finish(const std::shared_ptr<Entry>& entry)
{
    // Removed before `done` runs, so that `done` can start a new job of the same key.
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), entry), m_entries.end());
    // Tested only now, on the runner's thread: a cancel made after the work returned but before
    // this call still keeps `done` from running.
    if (!entry->cancelled && entry->job.done)
        entry->job.done();
    Q_EMIT jobsChanged();
}

template <typename Answer, typename Query>
void JobRunner::ask(const std::shared_ptr<Entry>& entry, const Query& query,
                    std::function<void(Answer)> reply)
{
    // The empty answer has to be sent, because the job's thread sleeps until the reply or a
    // cancel: no option for a choice, No for a question.
    if (entry->cancelled || !m_answerer)
        return reply(Answer{});
    // The status bar says why the job stands still, until the answer comes.
    QString before;
    {
        std::lock_guard lock(m_shared->mutex);
        before = std::exchange(entry->text, std::is_same_v<Query, Choice>
                                                ? QStringLiteral("Waiting for your choice")
                                                : QStringLiteral("Waiting for your answer"));
    }
    Q_EMIT jobsChanged();
    auto answered = [shared = m_shared, entry, before, reply = std::move(reply)](Answer answer) {
        {
            // The lock ends before reply(), which takes the same mutex and would otherwise block
            // itself.
            std::lock_guard lock(shared->mutex);
            entry->text = before;
        }
        reply(std::move(answer));
    };
    // Decided at compile time, because the two calls take replies of different types and only the
    // matching one compiles.
    if constexpr (std::is_same_v<Query, Choice>)
        m_answerer->choose(entry->id, query, std::move(answered));
    else
        m_answerer->confirm(entry->id, query, std::move(answered));
}

void JobRunner::tell(const std::shared_ptr<Entry>& entry, const Notice& notice)
{
    if (entry->cancelled)
        return;
    if (!m_answerer) {
        // Without an answerer the notice goes to the log, so a failed job still leaves a trace.
        qWarning().noquote() << notice.title << notice.text;
        return;
    }
    m_answerer->tell(notice);
}

JobRunner& jobRunner()
{
    // Destroyed at program exit, where the destructor cancels the jobs and waits for their
    // threads.
    static JobRunner runner;
    return runner;
}
