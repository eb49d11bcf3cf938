/*
 * Wraps a thread pool with its limit raised so far that started work does not queue behind running
 * work.
 */
#include "TiaWorkers.h"

#include <limits>

TiaWorkers::TiaWorkers()
{
    m_pool.setMaxThreadCount(std::numeric_limits<int>::max());
}

TiaWorkers::~TiaWorkers()
{
    m_pool.waitForDone();
}

void TiaWorkers::start(std::function<void()> work)
{
    m_pool.start(std::move(work));
}

void TiaWorkers::waitForAll()
{
    m_pool.waitForDone();
}

TiaWorkers& tiaWorkers()
{
    static TiaWorkers workers;
    return workers;
}
