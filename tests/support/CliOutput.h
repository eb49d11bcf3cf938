#pragma once

#include <QByteArray>

// What dorvik-cli printed, with Windows' text-mode line ends (CR LF) made "\n".
inline QByteArray cliOutput(QByteArray printed)
{
#ifdef Q_OS_WIN
    printed.replace("\r\n", "\n");
#endif
    return printed;
}
