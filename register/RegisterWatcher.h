#pragma once

#include "PgConnection.h"

#include <QObject>
#include <QTimer>

class QSocketNotifier;

// Listens on a server register's change channel on a connection of its own and says when
// another Dorvik (or this one) changed the register. A burst of changes is reported once.
// While the server is away it tries again every few seconds, and reports a change when it is
// back, since changes may have been missed meanwhile.
class RegisterWatcher final : public QObject
{
    Q_OBJECT

public:
    static constexpr int CoalesceMs = 100;
    static constexpr int RetryMs = 2000;

    explicit RegisterWatcher(QString connection, QObject* parent = nullptr);
    ~RegisterWatcher() override;

    // Starts listening; false (and retrying in the background) when the server cannot be
    // reached now.
    bool start();
    bool listening() const { return m_server != nullptr; }

Q_SIGNALS:
    void changed();

private:
    void readNotifications();
    void drop();

    QString m_connection;
    PgConnectionPtr m_server;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_retry;
    QTimer m_coalesce;
};
