#pragma once

#include "JobRunner.h"

#include <functional>
#include <memory>
#include <optional>

// One call that may wait (a server round trip) as a job: `work` runs on the job's thread and
// `then` gets its result on the runner's thread. `dropped` comes instead when the job was
// cancelled or its work threw, so whoever waits for `then` always hears the end. Nothing starts,
// and neither comes, when a job of the same non-empty key is running.
template <typename Result>
std::optional<JobId> startCall(
    JobRunner& runner, const QString& title, const QString& key, std::function<Result()> work,
    std::function<void(Result)> then, std::function<void()> dropped = [] {})
{
    auto result = std::make_shared<std::optional<Result>>();
    return runner.start({title, key,
                         [work = std::move(work), result](JobContext&) { *result = work(); },
                         [then = std::move(then), dropped, result] {
                             if (*result)
                                 then(std::move(**result));
                             else
                                 dropped();
                         },
                         dropped});
}
