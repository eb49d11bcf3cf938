#pragma once

#include "EchoSocket.h"

#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Every probe of a sweep on one socket: requests leave one spacing apart on average, a few at
// a time, in the order given, and each ends once, answered by a reply from its address or
// unanswered when the wait has passed since it left. A thread of its own sends, reads and ends
// them.
class EchoSession
{
public:
    // As long as the system ping's wait.
    static constexpr std::chrono::milliseconds Wait{500};
    // 2,000 requests a second: a plant of a few hundred devices leaves well within one wait,
    // yet the network never sees a burst of address lookups that a switch would cut short.
    static constexpr std::chrono::microseconds Spacing{500};
    // Requests whose turns have come leave together: a thread woken for each one cost a watch
    // of thousands of devices more than the sends.
    static constexpr int Batch = 8;
    // A request the system is too busy to take is tried again after this, for at most one
    // wait; then it ends unanswered.
    static constexpr std::chrono::milliseconds BusyPause{5};

    using Done = std::function<void(bool answered)>;

    // None when the method sends no echoes itself or the system refuses its socket here. The
    // socket belongs to the calling thread's network namespace.
    static std::unique_ptr<EchoSession> open(EchoMethod method);
    // Ends every request not yet ended as unanswered.
    ~EchoSession();
    EchoSession(const EchoSession&) = delete;
    EchoSession& operator=(const EchoSession&) = delete;

    // done runs once, on the session's thread; for text that is not an IPv4 address at once,
    // on the calling thread. Safe on any thread.
    void send(const QString& address, Done done);

private:
    struct Request
    {
        quint32 address = 0;
        Done done;
        // When the system first found itself too busy to take it.
        std::optional<std::chrono::steady_clock::time_point> busySince;
    };
    struct Pending
    {
        quint32 address = 0;
        std::chrono::steady_clock::time_point deadline;
        Done done;
    };

    explicit EchoSession(std::unique_ptr<EchoSocket> socket);
    void run();
    quint16 freeSequence();

    std::unique_ptr<EchoSocket> m_socket;
    std::mutex m_lock;
    std::deque<Request> m_queue;
    bool m_stopping = false;
    // The session's thread alone touches these.
    std::map<quint16, Pending> m_pending;
    // Each sent request's deadline and sequence, in the order sent, which is the order of the
    // deadlines: the next to end is found without a walk over every pending request. An entry
    // whose request was answered stays until its deadline.
    std::deque<std::pair<std::chrono::steady_clock::time_point, quint16>> m_deadlines;
    quint16 m_nextSequence = 0;
    std::thread m_thread;
};

// One echo request by method, waiting for its end; false when it cannot be sent.
bool echoOnce(EchoMethod method, const QString& address);
