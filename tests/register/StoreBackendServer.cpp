/*
 * Supplies the server backend: each new register is a fresh database on the one shared
 * PostgresServer, and its history table is dropped over a separate libpq session.
 */
#include "PostgresServer.h"
#include "StoreBackends.h"

#include <libpq-fe.h>

namespace {

QString newServerDatabase()
{
    PostgresServer& server = PostgresServer::shared();
    EXPECT_EQ(server.error(), QString());
    return server.connection(server.createDatabase());
}

// Through a session of the test's own, as no Dorvik would do it.
void dropServerHistory(const QString& connection, const QString&)
{
    PGconn* session = PQconnectdb(connection.toUtf8().constData());
    PGresult* result = PQexec(session, R"(DROP TABLE "device_history")");
    EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(session);
    // The error text above belongs to the session, so it is read before both are released.
    PQclear(result);
    PQfinish(session);
}

} // namespace

std::optional<StoreBackend> serverBackend()
{
    return StoreBackend{"Server", newServerDatabase, dropServerHistory};
}
