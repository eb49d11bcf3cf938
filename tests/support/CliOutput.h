#pragma once

#include "platform/TextLineEnd.h"

#include <QByteArray>

// What dorvik-cli printed, with the system's text-mode line ends (CR LF on Windows) made "\n".
inline QByteArray cliOutput(QByteArray printed)
{
    const QLatin1String lineEnd = platform::textLineEnd();
    printed.replace(QByteArrayView(lineEnd.data(), lineEnd.size()), "\n");
    return printed;
}
