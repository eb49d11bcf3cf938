/*
 * Keeps one listening connection and turns its notifications into the signal changed. start opens
 * the connection on a worker thread, connected takes it over on the watcher's own thread, and a
 * socket notifier then calls readNotifications when data arrives. A failed attempt or a lost
 * connection starts the retry timer, which calls start again. m_attempting keeps attempts from
 * overlapping, and the coalesce timer joins a burst into one signal.
 */
#include "RegisterWatcher.h"

#include "MachineStore.h"

#include <QSocketNotifier>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Runs on a worker thread; null when the server cannot be reached now.
std::shared_ptr<PgConnection> listenOn(const QString& connection)
{
    try {
        auto server = std::make_shared<PgConnection>(connection);
        const QByteArray listen = QByteArray("LISTEN ") + RegisterChannel;
        const PgResultPtr result = server->execScript(listen.constData());
        if (PQresultStatus(result.get()) == PGRES_COMMAND_OK)
            return server;
    } catch (const StoreError&) {
    }
    return nullptr;
}

} // namespace

RegisterWatcher::RegisterWatcher(QString connection, QObject* parent)
    : QObject(parent), m_connection(std::move(connection))
{
    connect(&m_connecting, &QFutureWatcherBase::finished, this, &RegisterWatcher::connected);
    m_retry.setSingleShot(true);
    m_retry.setInterval(RetryMs);
    connect(&m_retry, &QTimer::timeout, this, &RegisterWatcher::start);
    m_coalesce.setSingleShot(true);
    m_coalesce.setInterval(CoalesceMs);
    connect(&m_coalesce, &QTimer::timeout, this, &RegisterWatcher::changed);
}

// An attempt still running ends on its own; its connection goes with its future.
RegisterWatcher::~RegisterWatcher()
{
    drop();
}

void RegisterWatcher::start()
{
    if (m_attempting)
        return;
    drop();
    m_retry.stop();
    m_attempting = true;
    m_connecting.setFuture(QtConcurrent::run(listenOn, m_connection));
}

void RegisterWatcher::connected()
{
    m_attempting = false;
    m_server = m_connecting.future().takeResult();
    if (!m_server) {
        m_retry.start();
        return;
    }
    m_notifier = new QSocketNotifier(PQsocket(m_server->get()), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &RegisterWatcher::readNotifications);
    m_coalesce.start();
}

void RegisterWatcher::readNotifications()
{
    PGconn* server = m_server->get();
    if (PQconsumeInput(server) == 0 || PQstatus(server) != CONNECTION_OK) {
        drop();
        m_retry.start();
        return;
    }
    bool any = false;
    // All are taken now, since the socket does not signal again for notifications already read
    // from it.
    while (PGnotify* notification = PQnotifies(server)) {
        any = true;
        PQfreemem(notification);
    }
    // A running timer is not restarted, so a steady stream of changes cannot put the report off:
    // it comes 100 ms after the first.
    if (any && !m_coalesce.isActive())
        m_coalesce.start();
}

void RegisterWatcher::drop()
{
    // The notifier may be the one whose signal is being handled.
    if (m_notifier) {
        // Disabled before the connection is let go, so that it does not go on watching a closed
        // socket.
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    m_server.reset();
}
