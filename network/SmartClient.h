#pragma once

#include <QString>
#include <QUrl>

// The panel's storage-card page on its web server.
QUrl hmiWebPage(const QString& hmiAddress);
