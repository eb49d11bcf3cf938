#pragma once

#include "app/Updates.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

// A clock for deadlines that stands still until run(); then each of its seconds passes on a
// short real timer, so a test sees a 5 s deadline go by in a few tens of milliseconds, after
// everything that was due before it.
class SteppingClock final : public QObject
{
public:
    SteppingClock()
    {
        QObject::connect(&m_tick, &QTimer::timeout, this, [this] { step(); });
    }

    void run(std::chrono::milliseconds realSecond = std::chrono::milliseconds(10))
    {
        m_tick.start(realSecond);
    }
    void stop() { m_tick.stop(); }

    DeadlineTimer deadlineTimer()
    {
        return [this](std::chrono::milliseconds after, QObject* context,
                      std::function<void()> expired) {
            m_deadlines.push_back({now + after, context, std::move(expired)});
        };
    }

    std::chrono::milliseconds now{0};
    std::optional<std::chrono::milliseconds> expiredAt; // when the last deadline fired
    std::function<void()> onSecond;                     // runs at every second that passes

private:
    struct Deadline
    {
        std::chrono::milliseconds due;
        QPointer<QObject> context;
        std::function<void()> expired;
    };

    void step()
    {
        now += std::chrono::seconds(1);
        if (onSecond)
            onSecond();
        const auto firstDue =
            std::stable_partition(m_deadlines.begin(), m_deadlines.end(),
                                  [this](const Deadline& deadline) { return deadline.due > now; });
        std::vector<Deadline> due(std::make_move_iterator(firstDue),
                                  std::make_move_iterator(m_deadlines.end()));
        m_deadlines.erase(firstDue, m_deadlines.end());
        for (Deadline& deadline : due) {
            if (deadline.context) {
                expiredAt = now;
                deadline.expired();
            }
        }
    }

    QTimer m_tick;
    std::vector<Deadline> m_deadlines;
};
