#pragma once

#include "network/EchoMethod.h"

#include <QStringList>

#include <ostream>

// Found by GoogleTest for the method in each failure's message.
inline void PrintTo(EchoMethod method, std::ostream* out)
{
    *out << qPrintable(echoMethodName(method));
}

// Text that no way of sending an echo may take for an address.
inline const QStringList NotAddresses = {QStringLiteral("172.17.010.1"),
                                         QStringLiteral("plc.example.com"),
                                         QStringLiteral("-f 172.17.3.1"), QString()};
