#pragma once

#include <QString>

// What a libpq connection string says about the server, as far as messages need it.
struct ConnectionParts
{
    QString database;
    QString host;
    QString port;
    QString user;
    bool password = false;
};

ConnectionParts connectionParts(const QString& connection);
