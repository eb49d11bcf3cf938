#include "EchoSocket.h"

// clang-format off
#include <winsock2.h>
#include <windows.h>
#include <winternl.h>
#include <iphlpapi.h>
#include <icmpapi.h>
// clang-format on

#include <list>
#include <utility>
#include <vector>

namespace {

constexpr WORD PayloadSize = 32;
// The session ends each request at its own wait; the API's wait only has to be longer.
constexpr DWORD ApiWaitMs = 1000;

} // namespace

struct EchoSocket::Handles
{
    // One request the API still holds: its reply lands in buffer, then the API calls back on
    // the thread that sent it, in its next alertable wait.
    struct Request
    {
        Handles* handles = nullptr;
        quint32 address = 0;
        quint16 sequence = 0;
        std::vector<char> buffer;
    };

    static void NTAPI replied(PVOID context, PIO_STATUS_BLOCK, ULONG)
    {
        auto* request = static_cast<Request*>(context);
        Handles& handles = *request->handles;
        const auto* reply = reinterpret_cast<const ICMP_ECHO_REPLY*>(request->buffer.data());
        if (IcmpParseReplies(request->buffer.data(), static_cast<DWORD>(request->buffer.size())) >
                0 &&
            reply->Status == IP_SUCCESS && ntohl(reply->Address) == request->address)
            handles.replies.push_back(EchoReply{request->address, request->sequence});
        handles.requests.remove_if([request](const Request& held) { return &held == request; });
    }

    HANDLE icmp = INVALID_HANDLE_VALUE;
    HANDLE wakeup = nullptr;
    std::list<Request> requests;
    std::vector<EchoReply> replies;
};

EchoSocket::EchoSocket(EchoMethod method) : m_handles(std::make_unique<Handles>())
{
    if (method != EchoMethod::IcmpApi)
        return;
    m_handles->wakeup = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (m_handles->wakeup)
        m_handles->icmp = IcmpCreateFile();
}

EchoSocket::~EchoSocket()
{
    if (m_handles->icmp != INVALID_HANDLE_VALUE)
        IcmpCloseHandle(m_handles->icmp);
    if (m_handles->wakeup)
        CloseHandle(m_handles->wakeup);
}

void EchoSocket::abandonRequests()
{
    if (m_handles->icmp == INVALID_HANDLE_VALUE)
        return;
    // Closing cancels them; each still calls back, on this thread, before its buffer may go.
    IcmpCloseHandle(m_handles->icmp);
    m_handles->icmp = INVALID_HANDLE_VALUE;
    while (!m_handles->requests.empty() && SleepEx(ApiWaitMs, TRUE) == WAIT_IO_COMPLETION) {
    }
}

bool EchoSocket::isOpen() const
{
    return m_handles->icmp != INVALID_HANDLE_VALUE;
}

EchoSend EchoSocket::send(quint32 address, quint16 sequence)
{
    if (!isOpen())
        return EchoSend::Refused;
    Handles::Request& request = m_handles->requests.emplace_back();
    request.handles = m_handles.get();
    request.address = address;
    request.sequence = sequence;
    request.buffer.resize(sizeof(ICMP_ECHO_REPLY) + PayloadSize + 8 + sizeof(IO_STATUS_BLOCK));
    char payload[PayloadSize];
    for (WORD at = 0; at < PayloadSize; ++at)
        payload[at] = static_cast<char>('a' + at % 23);
    // MinGW declares the routine as FARPROC; the API calls it as an I/O completion routine.
    const auto replied = reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&Handles::replied));
    const DWORD result = IcmpSendEcho2(m_handles->icmp, nullptr, replied, &request, htonl(address),
                                       payload, PayloadSize, nullptr, request.buffer.data(),
                                       static_cast<DWORD>(request.buffer.size()), ApiWaitMs);
    if (result == 0 && GetLastError() == ERROR_IO_PENDING)
        return EchoSend::Sent;
    m_handles->requests.pop_back();
    return EchoSend::Refused;
}

std::vector<EchoReply> EchoSocket::wait(std::chrono::nanoseconds timeout)
{
    const DWORD ms =
        timeout.count() < 0
            ? INFINITE
            : static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(timeout).count());
    WaitForSingleObjectEx(m_handles->wakeup, ms, TRUE);
    return std::exchange(m_handles->replies, {});
}

void EchoSocket::wake()
{
    if (m_handles->wakeup)
        SetEvent(m_handles->wakeup);
}
