#pragma once

#include "MachineStore.h"

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include <functional>
#include <optional>
#include <utility>

// A write to the register that waits for the disk or the server runs on `pool`, off the
// window's thread; `done` follows on `context`'s thread with the failure, if any.
inline void writeInBackground(QThreadPool& pool, QObject* context, std::function<void()> write,
                              std::function<void(const std::optional<StoreError>&)> done)
{
    pool.start([context, write = std::move(write), done = std::move(done)] {
        std::optional<StoreError> failure;
        try {
            write();
        } catch (const StoreError& error) {
            failure = error;
        }
        QMetaObject::invokeMethod(
            context, [done, failure] { done(failure); }, Qt::QueuedConnection);
    });
}
