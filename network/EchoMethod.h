#pragma once

#include <QString>

#include <optional>

// How an echo request reaches a device.
enum class EchoMethod
{
    // Linux: an unprivileged ICMP datagram socket (net.ipv4.ping_group_range).
    IcmpSocket,
    // Linux: a raw socket, with CAP_NET_RAW.
    RawSocket,
    // Windows: IcmpSendEcho2 of iphlpapi.
    IcmpApi,
    // The system's ping program, one process a probe.
    SystemPing
};

// As shown to the user: "ICMP socket", "raw ICMP socket", "Windows ICMP API", "system ping".
QString echoMethodName(EchoMethod method);

// The first method that the operating system grants this thread now, system ping last.
EchoMethod detectEchoMethod();

// The method every echo probe uses: detected on first use, then kept for the process.
// Safe on any thread.
EchoMethod echoMethodInUse();
// Tests force a method; none brings the detected one back.
void setEchoMethodInUse(std::optional<EchoMethod> method);
