/*
 * Sends single echo requests, or hands the address to another probe installed in their place.
 * g_probeLock guards the installed probe, and an empty one stands for EchoAddress().
 */
#include "EchoProbe.h"

#include "EchoMethod.h"
#include "EchoSession.h"
#include "PingAddress.h"

#include <mutex>

bool EchoAddress(const QString& address)
{
    if (!isIpv4Address(address))
        return false;
    const EchoMethod method = echoMethodInUse();
    return method == EchoMethod::SystemPing ? PingAddress(address) : echoOnce(method, address);
}

namespace {

std::mutex g_probeLock;
std::function<bool(const QString&)> g_probe;

bool isFunction(const std::function<bool(const QString&)>& probe, bool (*function)(const QString&))
{
    // Null when the probe holds another type, so a lambda that wraps the function does not count
    // as it.
    const auto* const target = probe.target<bool (*)(const QString&)>();
    return target && *target == function;
}

} // namespace

bool probeInUse(const QString& address)
{
    std::function<bool(const QString&)> probe;
    {
        const std::lock_guard lock(g_probeLock);
        // Copied so that the call runs with the lock free and slow probes do not hold each other
        // up.
        probe = g_probe;
    }
    return probe ? probe(address) : EchoAddress(address);
}

void setProbeInUse(std::function<bool(const QString&)> probe)
{
    const std::lock_guard lock(g_probeLock);
    g_probe = std::move(probe);
}

bool probeSendsEchoes(const std::function<bool(const QString&)>& probe)
{
    if (isFunction(probe, &EchoAddress))
        return true;
    const std::lock_guard lock(g_probeLock);
    return isFunction(probe, &probeInUse) && !g_probe;
}
