#include "EchoSocket.h"

#include "IcmpPacket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <linux/icmp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>

namespace {

// The kernel caps it at net.core.wmem_max.
constexpr int SendBufferBytes = 4 << 20;

} // namespace

struct EchoSocket::Handles
{
    int socket = -1;
    int wakeup = -1;
    bool raw = false;
    // A datagram socket's identifier is the kernel's, which delivers it only its own replies;
    // a raw socket sees every reply on the host and keeps its own by this one.
    quint16 identifier = 0;
    // Kept between reads: a wait that allocated and cleared its own buffer cost a watch more
    // than the reads themselves.
    QByteArray datagram = QByteArray(4096, '\0');
};

EchoSocket::EchoSocket(EchoMethod method) : m_handles(std::make_unique<Handles>())
{
    if (method != EchoMethod::IcmpSocket && method != EchoMethod::RawSocket)
        return;
    m_handles->raw = method == EchoMethod::RawSocket;
    const int fd =
        socket(AF_INET, (m_handles->raw ? SOCK_RAW : SOCK_DGRAM) | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0)
        return;
    if (m_handles->raw) {
        icmp_filter onlyEchoReplies{~(1U << ICMP_ECHOREPLY)};
        setsockopt(fd, SOL_RAW, ICMP_FILTER, &onlyEchoReplies, sizeof onlyEchoReplies);
        m_handles->identifier = static_cast<quint16>(std::random_device()());
    }
    // Each request to a silent device stays charged to the socket while its link address is
    // looked up (seconds): the default buffer holds a few hundred, a large plant needs more.
    const int sendBuffer = SendBufferBytes;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    m_handles->wakeup = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_handles->wakeup < 0) {
        close(fd);
        return;
    }
    m_handles->socket = fd;
}

EchoSocket::~EchoSocket()
{
    if (m_handles->socket >= 0)
        close(m_handles->socket);
    if (m_handles->wakeup >= 0)
        close(m_handles->wakeup);
}

bool EchoSocket::isOpen() const
{
    return m_handles->socket >= 0;
}

EchoSend EchoSocket::send(quint32 address, quint16 sequence)
{
    if (!isOpen())
        return EchoSend::Refused;
    const QByteArray request = echoRequest(m_handles->identifier, sequence);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(address);
    ssize_t sent = 0;
    do
        sent = sendto(m_handles->socket, request.constData(), static_cast<size_t>(request.size()),
                      MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    while (sent < 0 && errno == EINTR);
    if (sent == request.size())
        return EchoSend::Sent;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS ? EchoSend::Busy
                                                                       : EchoSend::Refused;
}

std::vector<EchoReply> EchoSocket::wait(std::chrono::nanoseconds timeout)
{
    std::vector<EchoReply> replies;
    if (!isOpen())
        return replies;
    pollfd ready[2] = {{m_handles->socket, POLLIN, 0}, {m_handles->wakeup, POLLIN, 0}};
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    const timespec limit{seconds.count(), (timeout - seconds).count()};
    if (ppoll(ready, 2, timeout.count() < 0 ? nullptr : &limit, nullptr) <= 0)
        return replies;
    if (ready[1].revents) {
        eventfd_t ignored = 0;
        eventfd_read(m_handles->wakeup, &ignored);
    }
    QByteArray& datagram = m_handles->datagram;
    for (;;) {
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t size =
            recvfrom(m_handles->socket, datagram.data(), static_cast<size_t>(datagram.size()),
                     MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (size < 0 && errno == EINTR)
            continue;
        if (size < 0)
            break;
        const std::optional<EchoReplyFields> reply =
            readEchoReply(datagram.first(size), m_handles->raw);
        if (!reply || (m_handles->raw && reply->identifier != m_handles->identifier))
            continue;
        replies.push_back(EchoReply{m_handles->raw ? reply->source : ntohl(from.sin_addr.s_addr),
                                    reply->sequence});
    }
    return replies;
}

void EchoSocket::wake()
{
    if (m_handles->wakeup >= 0)
        eventfd_write(m_handles->wakeup, 1);
}

void EchoSocket::abandonRequests()
{
    // A socket's requests hold nothing of this process once sent.
}
