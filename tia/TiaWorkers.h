#pragma once

#include <QThreadPool>

#include <functional>

// The Retrieve and Archive workers: each runs at once on a thread of its own, however many
// run already (each drives its own TIA Portal), and the process waits for the last of them
// before it removes TempDir and ends.
class TiaWorkers
{
public:
    TiaWorkers();
    ~TiaWorkers();

    void start(std::function<void()> work);
    void waitForAll();

private:
    QThreadPool m_pool;
};

// The program's one set of workers.
TiaWorkers& tiaWorkers();
