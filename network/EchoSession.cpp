/*
 * Sends echo requests from a queue at a steady pace on one socket and reports the end of each
 * through its callback. send() converts the address, queues it and wakes the loop in run(), which
 * sends what is due, ends what has timed out and then waits for a reply, a deadline or the next
 * batch. The queue and the stop flag are shared under m_lock; the pending requests belong to the
 * loop's thread until the destructor has joined it.
 */
#include "EchoSession.h"

#include "PingAddress.h"

#include <QStringList>

#include <algorithm>
#include <future>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::optional<quint32> ipv4Of(const QString& address)
{
    if (!isIpv4Address(address))
        return std::nullopt;
    quint32 value = 0;
    for (const QString& field : address.split(QLatin1Char('.')))
        value = (value << 8) | field.toUInt();
    return value;
}

} // namespace

std::unique_ptr<EchoSession> EchoSession::open(EchoMethod method)
{
    auto socket = std::make_unique<EchoSocket>(method);
    if (!socket->isOpen())
        return nullptr;
    return std::unique_ptr<EchoSession>(new EchoSession(std::move(socket)));
}

EchoSession::EchoSession(std::unique_ptr<EchoSocket> socket) : m_socket(std::move(socket))
{
    m_thread = std::thread([this] { run(); });
}

EchoSession::~EchoSession()
{
    {
        const std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_socket->wake();
    m_thread.join();
    // The joined thread no longer touches the requests, so these callbacks run on the thread that
    // destroys the session.
    for (auto& [sequence, pending] : m_pending)
        pending.done(false);
    for (Request& request : m_queue)
        request.done(false);
}

void EchoSession::send(const QString& address, Done done)
{
    const std::optional<quint32> ipv4 = ipv4Of(address);
    if (!ipv4) {
        done(false);
        return;
    }
    bool wasEmpty = false;
    {
        const std::lock_guard lock(m_lock);
        wasEmpty = m_queue.empty();
        m_queue.push_back(Request{*ipv4, std::move(done), std::nullopt});
    }
    // A queue that holds requests already has the thread wake for the next one.
    if (wasEmpty)
        m_socket->wake();
}

quint16 EchoSession::freeSequence()
{
    // Skips numbers still in flight; the counter wraps from 65535 to 0. About 1,000 requests are
    // pending at full pace (500 ms of wait, one each 500 µs), so a free number is found.
    while (m_pending.contains(m_nextSequence))
        ++m_nextSequence;
    return m_nextSequence++;
}

void EchoSession::run()
{
    Clock::time_point nextSend = Clock::now();
    std::vector<std::pair<Done, bool>> ended;
    std::vector<Request> due;
    for (;;) {
        const Clock::time_point now = Clock::now();
        bool queued = false;
        {
            const std::lock_guard lock(m_lock);
            if (m_stopping)
                break;
            // An idle session saves up no more than one batch.
            nextSend = std::max(nextSend, now - (Batch - 1) * Spacing);
            // After a pause nextSend lies 3.5 ms back, so the turns at -3.5, -3.0 and so on up to
            // 0 ms let 8 requests leave at once.
            while (!m_queue.empty() && nextSend <= now && std::ssize(due) < Batch) {
                due.push_back(std::move(m_queue.front()));
                m_queue.pop_front();
                nextSend += Spacing;
            }
            queued = !m_queue.empty();
        }
        for (auto request = due.begin(); request != due.end(); ++request) {
            const quint16 sequence = freeSequence();
            const EchoSend sent = m_socket->send(request->address, sequence);
            if (sent == EchoSend::Sent) {
                m_pending.emplace(sequence,
                                  Pending{request->address, now + Wait, std::move(request->done)});
                m_deadlines.emplace_back(now + Wait, sequence);
            } else if (sent == EchoSend::Busy && now - request->busySince.value_or(now) < Wait) {
                request->busySince = request->busySince.value_or(now);
                nextSend = now + BusyPause;
                // This one and the rest of the batch go back in their order.
                const std::lock_guard lock(m_lock);
                m_queue.insert(m_queue.begin(), std::make_move_iterator(request),
                               std::make_move_iterator(due.end()));
                queued = true;
                break;
            } else {
                ended.emplace_back(std::move(request->done), false);
            }
        }
        due.clear();
        std::optional<Clock::time_point> until;
        while (!m_deadlines.empty() && m_deadlines.front().first <= now) {
            const auto found = m_pending.find(m_deadlines.front().second);
            // The sequence may have been answered and taken again by a later request.
            if (found != m_pending.end() && found->second.deadline <= now) {
                ended.emplace_back(std::move(found->second.done), false);
                m_pending.erase(found);
            }
            m_deadlines.pop_front();
        }
        if (!m_deadlines.empty())
            until = m_deadlines.front().first;
        if (queued) {
            // Woken when a whole batch has its turn.
            const Clock::time_point batchDue = nextSend + (Batch - 1) * Spacing;
            // Right after a full batch this is 0.5 + 3.5 = 4 ms ahead: 8 requests per 4 ms keep
            // the pace of 2,000 a second.
            until = std::min(until.value_or(batchDue), batchDue);
        }
        // Callbacks run with m_lock free, since one that calls send() takes it. None may destroy
        // the session, whose destructor joins this very thread.
        for (auto& [done, answered] : ended)
            done(answered);
        ended.clear();

        // The clock is read again because the callbacks took time; a moment already past gives 0.
        // With no deadline and no queue, -1 waits for a reply or a wake.
        const std::chrono::nanoseconds timeout =
            until ? std::max(std::chrono::nanoseconds(0), *until - Clock::now())
                  : std::chrono::nanoseconds(-1);
        for (const EchoReply& reply : m_socket->wait(timeout)) {
            const auto found = m_pending.find(reply.sequence);
            // A reply from another address leaves the request pending for the right one.
            if (found == m_pending.end() || found->second.address != reply.source)
                continue;
            ended.emplace_back(std::move(found->second.done), true);
            m_pending.erase(found);
        }
        for (auto& [done, answered] : ended)
            done(answered);
        ended.clear();
    }
    m_socket->abandonRequests();
}

bool echoOnce(EchoMethod method, const QString& address)
{
    const std::unique_ptr<EchoSession> session = EchoSession::open(method);
    if (!session)
        return false;
    std::promise<bool> answer;
    std::future<bool> answered = answer.get_future();
    session->send(address, [&answer](bool reached) { answer.set_value(reached); });
    // Blocks until done has run, which for text that is not an IPv4 address was already inside
    // send().
    return answered.get();
}
