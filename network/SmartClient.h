#pragma once

#include <QString>
#include <QUrl>

// The panel's storage-card page on its web server.
QUrl hmiWebPage(const QString& hmiAddress);

// The remote-screen viewer. On Windows the Sm@rtClient of WinCC Runtime Advanced; elsewhere
// a VNC viewer from PATH, since the panel's Sm@rt server speaks VNC.
QString smartClientProgram();
