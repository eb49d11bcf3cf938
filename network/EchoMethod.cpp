/*
 * Finds a way of sending echo requests that the system allows and keeps it for the process. A
 * forced method goes before the detected one, and one mutex guards both.
 */
#include "EchoMethod.h"

#include "EchoSocket.h"

#include <mutex>

QString echoMethodName(EchoMethod method)
{
    switch (method) {
    case EchoMethod::IcmpSocket:
        return QStringLiteral("ICMP socket");
    case EchoMethod::RawSocket:
        return QStringLiteral("raw ICMP socket");
    case EchoMethod::IcmpApi:
        return QStringLiteral("Windows ICMP API");
    case EchoMethod::SystemPing:
        return QStringLiteral("system ping");
    }
    return QString();
}

EchoMethod detectEchoMethod()
{
    for (const EchoMethod method :
         {EchoMethod::IcmpSocket, EchoMethod::RawSocket, EchoMethod::IcmpApi}) {
        // Opening is itself the test, so the list's order is the order of preference.
        if (EchoSocket(method).isOpen())
            return method;
    }
    return EchoMethod::SystemPing;
}

namespace {

std::mutex g_methodLock;
std::optional<EchoMethod> g_detected;
std::optional<EchoMethod> g_forced;

} // namespace

EchoMethod echoMethodInUse()
{
    const std::lock_guard lock(g_methodLock);
    if (g_forced)
        return *g_forced;
    // Detected under the lock, so two first callers cannot both run the detection.
    if (!g_detected)
        g_detected = detectEchoMethod();
    return *g_detected;
}

void setEchoMethodInUse(std::optional<EchoMethod> method)
{
    const std::lock_guard lock(g_methodLock);
    // Leaves g_detected alone, so clearing the forced method needs no new detection.
    g_forced = method;
}
