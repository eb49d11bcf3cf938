#pragma once

#include "PgConnection.h"

#include <QFutureWatcher>
#include <QObject>
#include <QTimer>

#include <memory>

class QSocketNotifier;

// Listens on a server register's change channel on a connection of its own and says when
// another Dorvik (or this one) changed the register. A burst of changes is reported once.
// It connects on a worker thread, so a server that does not answer costs the calling thread
// nothing; while the server is away it tries again every few seconds. Whenever it starts
// listening it reports a change, since changes made before went unannounced to it.
class RegisterWatcher final : public QObject
{
    Q_OBJECT

public:
    static constexpr int CoalesceMs = 100;
    static constexpr int RetryMs = 2000;

    explicit RegisterWatcher(QString connection, QObject* parent = nullptr);
    ~RegisterWatcher() override;

    // Starts connecting in the background and returns at once.
    void start();
    bool listening() const { return m_server != nullptr; }

Q_SIGNALS:
    void changed();

private:
    void connected();
    void readNotifications();
    void drop();

    QString m_connection;
    std::shared_ptr<PgConnection> m_server;
    QSocketNotifier* m_notifier = nullptr;
    QFutureWatcher<std::shared_ptr<PgConnection>> m_connecting;
    bool m_attempting = false;
    QTimer m_retry;
    QTimer m_coalesce;
};
