#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What a job may ask or tell the user. The window answers with its own windows, the command
// line from its arguments or its terminal; neither runs on the job's thread.

// Pick one of several options; the title names the action and the machine.
struct Choice
{
    QString title;
    QString prompt;
    QStringList options;
};

// A yes/no question. `destroys`: Return must answer No.
struct Question
{
    QString title;
    QString text;
    bool destroys = false;
};

// A box the user reads: what went wrong, or a result worth a box. `Done` confirms that the
// work succeeded: the window says it in its status bar, without a box.
struct Notice
{
    enum class Kind
    {
        Information,
        Warning,
        Error,
        Done
    };
    Kind kind = Kind::Error;
    QString title;
    QString text;
};

using JobId = quint64;

// Answers a job's queries on the answerer's own thread. Each query is answered exactly once
// through its reply, or withdrawn when its job was cancelled meanwhile.
class QueryAnswerer
{
public:
    virtual ~QueryAnswerer() = default;

    virtual void choose(JobId job, const Choice& choice,
                        std::function<void(std::optional<int>)> reply) = 0;
    virtual void confirm(JobId job, const Question& question, std::function<void(bool)> reply) = 0;
    virtual void tell(const Notice& notice) = 0;
    // The job was cancelled: its open queries go away unanswered.
    virtual void withdraw(JobId job) = 0;
};
