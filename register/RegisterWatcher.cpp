#include "RegisterWatcher.h"

#include "MachineStore.h"

#include <QSocketNotifier>

RegisterWatcher::RegisterWatcher(QString connection, QObject* parent)
    : QObject(parent), m_connection(std::move(connection))
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(RetryMs);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        if (start())
            m_coalesce.start();
    });
    m_coalesce.setSingleShot(true);
    m_coalesce.setInterval(CoalesceMs);
    connect(&m_coalesce, &QTimer::timeout, this, &RegisterWatcher::changed);
}

RegisterWatcher::~RegisterWatcher()
{
    drop();
}

bool RegisterWatcher::start()
{
    drop();
    try {
        m_server = connectToServer(m_connection);
    } catch (const StoreError&) {
        m_retry.start();
        return false;
    }
    const QByteArray listen = QByteArray("LISTEN ") + RegisterChannel;
    const PgResultPtr result(PQexec(m_server.get(), listen.constData()));
    if (!result || PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
        drop();
        m_retry.start();
        return false;
    }
    m_notifier = new QSocketNotifier(PQsocket(m_server.get()), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &RegisterWatcher::readNotifications);
    return true;
}

void RegisterWatcher::readNotifications()
{
    if (PQconsumeInput(m_server.get()) == 0 || PQstatus(m_server.get()) != CONNECTION_OK) {
        drop();
        m_retry.start();
        return;
    }
    bool any = false;
    while (PGnotify* notification = PQnotifies(m_server.get())) {
        any = true;
        PQfreemem(notification);
    }
    if (any && !m_coalesce.isActive())
        m_coalesce.start();
}

void RegisterWatcher::drop()
{
    // The notifier may be the one whose signal is being handled.
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    m_server.reset();
}
