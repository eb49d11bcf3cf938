#pragma once

#include "JobContext.h"

#include <QString>

#include <functional>

// Work that may take longer than a blink. `run` goes on a thread of its own and never
// touches a widget; `done` follows on the runner's thread unless the job was cancelled.
struct Job
{
    // What the status bar shows: the action and its machine ("Retrieve 10010001").
    QString title;
    // Jobs of the same non-empty key never run at once: the action and its machine.
    QString key;
    std::function<void(JobContext&)> run;
    std::function<void()> done = {};
    // On the runner's thread when the job is cancelled; `done` never comes then, and what
    // `run` still does is dropped.
    std::function<void()> cancelled = {};
};
