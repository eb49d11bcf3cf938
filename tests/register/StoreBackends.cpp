#include "StoreBackends.h"

#include <SQLiteCpp/Database.h>

#ifdef DORVIK_WITH_POSTGRESQL
#include "PostgresServer.h"

#include <libpq-fe.h>
#endif

namespace {

void dropLocalHistory(const QString&, const QString& localFile)
{
    SQLite::Database(localFile.toStdString(), SQLite::OPEN_READWRITE)
        .exec("DROP TABLE device_history");
}

#ifdef DORVIK_WITH_POSTGRESQL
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
    PQclear(result);
    PQfinish(session);
}
#endif

} // namespace

std::vector<StoreBackend> storeBackends()
{
    std::vector<StoreBackend> backends{{"LocalFile", [] { return QString(); }, dropLocalHistory}};
#ifdef DORVIK_WITH_POSTGRESQL
    backends.push_back({"Server", newServerDatabase, dropServerHistory});
#endif
    return backends;
}
