#pragma once

#include <QString>

#include <functional>

// One echo request with half a second's wait for its reply, by echoMethodInUse(): through a
// socket or the ICMP API without a process, else the system ping. True only for a reply from
// that address; false for anything but an IPv4 address. Safe on any thread.
bool EchoAddress(const QString& address);

// The probe the window's actions use: EchoAddress unless another was installed (tests).
// Safe on any thread.
bool probeInUse(const QString& address);
// An empty probe brings EchoAddress back.
void setProbeInUse(std::function<bool(const QString&)> probe);

// Whether probe is EchoAddress, itself or as the probe in use with none installed: the
// requests of a whole sweep may then share one socket.
bool probeSendsEchoes(const std::function<bool(const QString&)>& probe);
