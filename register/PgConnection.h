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

// One connection to a PostgreSQL server on which nothing waits without a limit: connecting
// gives up after connect_timeout (over all of a host's addresses, not each), a statement after
// the server's statement_timeout, and the client stops waiting shortly after that on its own,
// for a server that cannot say anything at all (stopped, or its machine gone). Keepalives find
// a peer that vanished while idle. What the connection string sets wins over these defaults.
class PgConnection
{
public:
    static constexpr int ConnectTimeoutSeconds = 5;
    static constexpr int StatementTimeoutMs = 8000;
    // Lets the server's own statement timeout speak first while it can.
    static constexpr int ReplyMarginMs = 1000;
    static constexpr int KeepalivesIdleSeconds = 5;
    static constexpr int KeepalivesIntervalSeconds = 2;
    static constexpr int KeepalivesCount = 2;
    static constexpr int TcpUserTimeoutMs = 9000;

    // Connects to the server a libpq connection string (key=value or URL form) names, in
    // UTF-8. Throws StoreError with the server's reason, or naming the server when it did not
    // answer in time.
    explicit PgConnection(const QString& connection);

    PGconn* get() const { return m_server.get(); }
    // False once the server closed the connection or did not answer in time.
    bool usable() const;
    // Whether a connection that has been idle can still be used: a server that went away in
    // the meantime has closed it.
    bool stillConnected();

    // One statement with its parameters (UTF-8 texts, or null). The result may be an error
    // the server sent; a server that does not answer in time throws StoreError and leaves the
    // connection unusable.
    PgResultPtr exec(const char* sql, int count = 0, const char* const* values = nullptr);
    // Several statements in one text, without parameters; the result of the last.
    PgResultPtr execScript(const char* sql);
    // Why the last statement failed.
    QString errorMessage() const;

    // How long the client waits for the answer to one statement.
    int replyTimeoutMs() const { return m_replyTimeoutMs; }

private:
    void connectWithin(int timeoutSeconds);
    void readStatementTimeout();
    PgResultPtr awaitResult();
    PgResultPtr failure() const;
    [[noreturn]] void giveUp(const QString& reason);

    PgConnectionPtr m_server;
    QString m_description;
    int m_replyTimeoutMs = StatementTimeoutMs + ReplyMarginMs;
};

// The notification channel on which the register's table announces every change.
inline constexpr char RegisterChannel[] = "dorvik_register";
