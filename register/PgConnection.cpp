#include "PgConnection.h"

#include "MachineStore.h"
#include "RegisterConnection.h"

#include <QByteArrayList>
#include <QDeadlineTimer>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include <poll.h>

namespace {

// Waits until the socket is ready for events; false when the deadline passed first.
bool waitForSocket(int socket, short events, const QDeadlineTimer& deadline, short* ready = nullptr)
{
    pollfd watched{socket, events, 0};
    for (;;) {
        const qint64 left = deadline.remainingTime();
        const int result =
            ::poll(&watched, 1, left < 0 ? -1 : int(std::min<qint64>(left, INT_MAX)));
        if (result > 0) {
            if (ready)
                *ready = watched.revents;
            return true;
        }
        if (result == 0 || errno != EINTR)
            return false;
    }
}

QByteArray optionValue(PQconninfoOption* options, const char* keyword)
{
    QByteArray value;
    for (const PQconninfoOption* option = options; option && option->keyword; ++option) {
        if (qstrcmp(option->keyword, keyword) == 0 && option->val)
            value = option->val;
    }
    PQconninfoFree(options);
    return value;
}

// What the user passes to the server: the connection string's options, else libpq's variable.
QByteArray userOptions(const QByteArray& conninfo)
{
    const QByteArray own = optionValue(PQconninfoParse(conninfo.constData(), nullptr), "options");
    return own.isEmpty() ? qgetenv("PGOPTIONS") : own;
}

bool libpqKnows(const char* keyword)
{
    PQconninfoOption* options = PQconndefaults();
    bool known = false;
    for (const PQconninfoOption* option = options; option && option->keyword; ++option)
        known = known || qstrcmp(option->keyword, keyword) == 0;
    PQconninfoFree(options);
    return known;
}

int secondsOf(int ms)
{
    return (ms + 999) / 1000;
}

} // namespace

PgConnection::PgConnection(const QString& connection)
    : m_description(RegisterConnection(connection).description())
{
    const QByteArray conninfo = connection.toUtf8();
    // A statement_timeout among the user's options comes later, and so wins.
    QByteArray options = "-c statement_timeout=" + QByteArray::number(StatementTimeoutMs);
    const QByteArray own = userOptions(conninfo);
    if (!own.isEmpty())
        options += ' ' + own;

    QByteArrayList keywords{"connect_timeout",     "keepalives",       "keepalives_idle",
                            "keepalives_interval", "keepalives_count", "fallback_application_name",
                            "client_encoding"};
    QByteArrayList values{QByteArray::number(ConnectTimeoutSeconds),
                          "1",
                          QByteArray::number(KeepalivesIdleSeconds),
                          QByteArray::number(KeepalivesIntervalSeconds),
                          QByteArray::number(KeepalivesCount),
                          "Dorvik",
                          "UTF8"};
    static const bool userTimeout = libpqKnows("tcp_user_timeout");
    if (userTimeout) {
        keywords.append("tcp_user_timeout");
        values.append(QByteArray::number(TcpUserTimeoutMs));
    }
    // Entries after the connection string replace its values; those before give way to them.
    keywords << "dbname"
             << "options";
    values << conninfo << options;
    std::vector<const char*> keywordPointers;
    std::vector<const char*> valuePointers;
    for (qsizetype i = 0; i < keywords.size(); ++i) {
        keywordPointers.push_back(keywords[i].constData());
        valuePointers.push_back(values[i].constData());
    }
    keywordPointers.push_back(nullptr);
    valuePointers.push_back(nullptr);

    m_server.reset(PQconnectStartParams(keywordPointers.data(), valuePointers.data(), 1));
    if (!m_server)
        throw StoreError("out of memory");
    bool valid = false;
    const int seconds = optionValue(PQconninfo(m_server.get()), "connect_timeout").toInt(&valid);
    connectWithin(valid ? seconds : ConnectTimeoutSeconds);
    // Notices ("table already exists, skipping") are not for the user; libpq would print them.
    PQsetNoticeProcessor(
        m_server.get(), [](void*, const char*) {}, nullptr);
    // So that no send waits on a server that stopped reading.
    PQsetnonblocking(m_server.get(), 1);
    readStatementTimeout();
}

void PgConnection::connectWithin(int timeoutSeconds)
{
    // As libpq counts connect_timeout: zero or less waits for ever, less than two means two.
    const int seconds = timeoutSeconds > 0 ? std::max(timeoutSeconds, 2) : 0;
    const QDeadlineTimer deadline =
        seconds > 0 ? QDeadlineTimer(seconds * 1000) : QDeadlineTimer(QDeadlineTimer::Forever);
    PGconn* server = m_server.get();
    PostgresPollingStatusType status = PGRES_POLLING_WRITING;
    while (PQstatus(server) != CONNECTION_BAD && status != PGRES_POLLING_OK &&
           status != PGRES_POLLING_FAILED) {
        const short events = status == PGRES_POLLING_READING ? POLLIN : POLLOUT;
        if (!waitForSocket(PQsocket(server), events, deadline))
            giveUp(QStringLiteral("No answer within %1 seconds from %2 while connecting; the "
                                  "server may be stopped or out of reach.")
                       .arg(seconds)
                       .arg(m_description));
        status = PQconnectPoll(server);
    }
    if (PQstatus(server) != CONNECTION_OK)
        throw StoreError(errorMessage().toStdString());
}

// The client waits as long as the server's own limit, which the user may have set, allows.
void PgConnection::readStatementTimeout()
{
    const PgResultPtr result =
        exec("SELECT setting FROM pg_settings WHERE name = 'statement_timeout'");
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK || PQntuples(result.get()) != 1)
        return;
    const qint64 ms = QByteArray(PQgetvalue(result.get(), 0, 0)).toLongLong();
    // A server without a limit still has to answer within the default one.
    const qint64 limit =
        ms > 0 ? std::min<qint64>(ms, INT_MAX - ReplyMarginMs) : StatementTimeoutMs;
    m_replyTimeoutMs = int(limit) + ReplyMarginMs;
}

bool PgConnection::usable() const
{
    return m_server && PQstatus(m_server.get()) == CONNECTION_OK;
}

bool PgConnection::stillConnected()
{
    // A server that ends a session sends its reason before it closes the socket: read until
    // both are in, or the reason alone passes for a live connection.
    for (int reads = 0; usable() && reads < 8; ++reads) {
        if (!waitForSocket(PQsocket(get()), POLLIN, QDeadlineTimer(0)))
            return true;
        if (!PQconsumeInput(get()))
            return false;
    }
    return usable();
}

PgResultPtr PgConnection::exec(const char* sql, int count, const char* const* values)
{
    if (!PQsendQueryParams(get(), sql, count, nullptr, values, nullptr, nullptr, 0))
        return failure();
    return awaitResult();
}

PgResultPtr PgConnection::execScript(const char* sql)
{
    if (!PQsendQuery(get(), sql))
        return failure();
    return awaitResult();
}

PgResultPtr PgConnection::awaitResult()
{
    PGconn* server = get();
    const QDeadlineTimer deadline(m_replyTimeoutMs);
    const auto late = [this] {
        return QStringLiteral("No answer within %1 seconds from %2; the server may be stopped or "
                              "overloaded.")
            .arg(secondsOf(m_replyTimeoutMs))
            .arg(m_description);
    };
    // A long statement may not fit into the socket at once.
    for (int unsent = PQflush(server); unsent != 0; unsent = PQflush(server)) {
        short ready = 0;
        if (unsent < 0)
            return failure();
        if (!waitForSocket(PQsocket(server), POLLIN | POLLOUT, deadline, &ready))
            giveUp(late());
        if ((ready & POLLIN) && !PQconsumeInput(server))
            return failure();
    }
    PgResultPtr last;
    for (;;) {
        while (PQisBusy(server)) {
            if (!waitForSocket(PQsocket(server), POLLIN, deadline))
                giveUp(late());
            // A lost connection makes the next result the error.
            if (!PQconsumeInput(server))
                break;
        }
        PgResultPtr next(PQgetResult(server));
        if (!next)
            break;
        last = std::move(next);
        if (PQstatus(server) != CONNECTION_OK)
            break;
    }
    return last ? std::move(last) : failure();
}

PgResultPtr PgConnection::failure() const
{
    return PgResultPtr(PQmakeEmptyPGresult(get(), PGRES_FATAL_ERROR));
}

QString PgConnection::errorMessage() const
{
    if (!m_server)
        return QStringLiteral("the connection to the server was lost");
    return QString::fromUtf8(PQerrorMessage(get())).trimmed();
}

void PgConnection::giveUp(const QString& reason)
{
    // A cancel request would wait for the same silent server; closing is what ends the
    // statement there once it runs again.
    m_server.reset();
    throw StoreError(reason.toStdString());
}
