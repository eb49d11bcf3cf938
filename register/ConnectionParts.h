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

// Takes one keyword's value into parts; keywords that say nothing about the server are ignored.
// A database named outright wins over a service, whichever comes first.
void takeConnectionPart(ConnectionParts& parts, const QString& keyword, const QString& value);
