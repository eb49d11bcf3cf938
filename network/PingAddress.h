#pragma once

// The window's actions find probeInUse here.
#include "EchoProbe.h"

#include "platform/PingProgram.h"

#include <QString>
#include <QStringList>

// One echo request with half a second's wait for its reply, as the platform's ping spells it.
QStringList pingArguments(const QString& address, platform::PingPlatform style);

// Four decimal fields 0-255 without leading zeros: ping reads "010" as octal and a name
// would go to the resolver, so nothing else is ever handed to it.
bool isIpv4Address(const QString& address);

// Runs the system ping from PATH (never a shell) and blocks until it ends; true when it
// exited with status 0. Any failure, including an address that is not IPv4, is false.
// Safe on any thread.
bool PingAddress(const QString& address);
