/*
 * Puts the jobs' questions and notices in front of the user and hands the answers to the reply
 * callbacks. A confirmation is answered before the call returns, while choosers stay open and are
 * kept per job so that withdraw can close them. The object registers with the runner when built
 * and deregisters when destroyed, so the runner must outlive it.
 */
#include "WindowQueries.h"

#include "jobs/JobRunner.h"
#include "projectfiles/MultipleChoice.h"
#include "ui/DialogsJobContext.h"

#include <QWidget>

#include <iterator>

WindowQueries::WindowQueries(QWidget* window, JobRunner& runner,
                             std::function<void(const QString&)> showDone)
    : m_window(window), m_runner(runner), m_showDone(std::move(showDone))
{
    m_runner.setAnswerer(this);
}

WindowQueries::~WindowQueries()
{
    m_runner.setAnswerer(nullptr);
}

void WindowQueries::choose(JobId job, const Choice& choice,
                           std::function<void(std::optional<int>)> reply)
{
    if (QWidget* chooser =
            openChooser(m_window, choice.title, choice.prompt, choice.options, std::move(reply)))
        m_choosers[job].append(chooser);
    // Answered choosers are gone; so are their entries.
    for (auto open = m_choosers.begin(); open != m_choosers.end();) {
        open->removeIf([](const QPointer<QWidget>& chooser) { return chooser.isNull(); });
        // erase returns the next entry, so only a kept one is stepped over.
        open = open->isEmpty() ? m_choosers.erase(open) : std::next(open);
    }
}

void WindowQueries::confirm(JobId, const Question& question, std::function<void(bool)> reply)
{
    reply(DialogsJobContext(m_window).confirm(question));
}

void WindowQueries::tell(const Notice& notice)
{
    if (notice.kind == Notice::Kind::Done) {
        if (m_showDone)
            m_showDone(notice.text);
        return;
    }
    DialogsJobContext(m_window).tell(notice);
}

void WindowQueries::withdraw(JobId job)
{
    // take empties the job's entry before anything closes, so the list walked here is no longer
    // the shared one.
    for (const QPointer<QWidget>& chooser : m_choosers.take(job)) {
        if (chooser)
            chooser->close();
    }
}
