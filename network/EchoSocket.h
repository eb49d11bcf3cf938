#pragma once

#include "EchoMethod.h"

#include <QtGlobal>

#include <chrono>
#include <memory>
#include <vector>

// An echo reply that matched a request of this socket: the address it came from and the
// request's sequence number.
struct EchoReply
{
    quint32 source = 0;
    quint16 sequence = 0;
};

enum class EchoSend
{
    Sent,
    // The system holds too many requests yet (a send buffer full of requests to devices whose
    // link address is still being looked up); a later try may pass.
    Busy,
    Refused
};

// The operating system's handle for one echo method: sends requests and collects the replies
// that belong to them. Opened in the network namespace of the thread that makes it. One thread
// sends and waits; wake() may come from any thread.
class EchoSocket
{
public:
    // Not open for a method this platform lacks or that the system refuses here.
    explicit EchoSocket(EchoMethod method);
    ~EchoSocket();
    EchoSocket(const EchoSocket&) = delete;
    EchoSocket& operator=(const EchoSocket&) = delete;

    bool isOpen() const;
    // address in host byte order.
    EchoSend send(quint32 address, quint16 sequence);
    // Replies that came until the time passed or wake() was called, whichever is first.
    std::vector<EchoReply> wait(std::chrono::nanoseconds timeout);
    void wake();
    // Gives up every request the system still holds and waits until it lets go of them; on
    // the sending thread, before it ends.
    void abandonRequests();

private:
    struct Handles;
    std::unique_ptr<Handles> m_handles;
};
