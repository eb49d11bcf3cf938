#pragma once

#include <QString>

#include <libpq-fe.h>

#include <memory>

struct PgConnectionDeleter
{
    void operator()(PGconn* connection) const { PQfinish(connection); }
};
using PgConnectionPtr = std::unique_ptr<PGconn, PgConnectionDeleter>;

struct PgResultDeleter
{
    void operator()(PGresult* result) const { PQclear(result); }
};
using PgResultPtr = std::unique_ptr<PGresult, PgResultDeleter>;

// Connects to the server a libpq connection string (key=value or URL form) names, in UTF-8,
// giving up after ten seconds unless the string says otherwise. Throws StoreError with the
// server's reason.
PgConnectionPtr connectToServer(const QString& connection);

// Whether a connection that has been idle can still be used: a server that went away in the
// meantime has closed it.
bool stillConnected(PGconn* connection);

// The notification channel on which the register's table announces every change.
inline constexpr char RegisterChannel[] = "dorvik_register";
