#include "tia/TiaWorkers.h"

#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>

// More workers than cores all run at once (every one has started before any may finish),
// and waiting returns only after the last.
TEST(TiaWorkers, RunsEveryWorkerAtOnceAndWaitsForTheLast)
{
    constexpr int Count = 6;
    QSemaphore started;
    QSemaphore go;
    std::atomic<int> finished = 0;
    TiaWorkers workers;
    for (int i = 0; i < Count; ++i)
        workers.start([&] {
            started.release();
            if (go.tryAcquire(1, 10000))
                ++finished;
        });
    EXPECT_TRUE(started.tryAcquire(Count, 10000));
    go.release(Count);
    workers.waitForAll();
    EXPECT_EQ(finished, Count);
}
