#include "PgConnection.h"

#include "MachineStore.h"

PgConnectionPtr connectToServer(const QString& connection)
{
    const QByteArray conninfo = connection.toUtf8();
    // Later entries win, so the string's own connect_timeout replaces the default one.
    const char* const keywords[] = {"connect_timeout", "fallback_application_name",
                                    "client_encoding", "dbname", nullptr};
    const char* const values[] = {"10", "Dorvik", "UTF8", conninfo.constData(), nullptr};
    PgConnectionPtr server(PQconnectdbParams(keywords, values, 1));
    if (!server)
        throw StoreError("out of memory");
    if (PQstatus(server.get()) != CONNECTION_OK)
        throw StoreError(QString::fromUtf8(PQerrorMessage(server.get())).trimmed().toStdString());
    // Notices ("table already exists, skipping") are not for the user; libpq would print them.
    PQsetNoticeProcessor(
        server.get(), [](void*, const char*) {}, nullptr);
    return server;
}

bool stillConnected(PGconn* connection)
{
    return PQstatus(connection) == CONNECTION_OK && PQconsumeInput(connection) == 1 &&
           PQstatus(connection) == CONNECTION_OK;
}
