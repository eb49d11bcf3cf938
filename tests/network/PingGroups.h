#pragma once

#include "network/EchoMethod.h"
#include "network/EchoProbe.h"

#include <QFile>

// The groups allowed ICMP datagram sockets in the calling thread's network namespace.
inline bool setPingGroups(const char* range)
{
    QFile setting(QStringLiteral("/proc/sys/net/ipv4/ping_group_range"));
    return setting.open(QIODevice::WriteOnly) && setting.write(range) > 0;
}

// Makes the probes send their echoes by method: ICMP datagram sockets open to every group, or
// to none, so that the raw socket is the way left.
inline bool sendEchoesBy(EchoMethod method)
{
    if (!setPingGroups(method == EchoMethod::IcmpSocket ? "0 2147483647" : "1 0"))
        return false;
    setEchoMethodInUse(method);
    return true;
}
