#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>

// A PostgreSQL server of the test's own: a fresh cluster in a temporary folder, listening only
// on a Unix socket there, with fsync off. Run as root, it runs as the postgres user (the server
// refuses root). The role "dorvik" may do anything; no password is needed. Stopped and removed
// when the object goes.
class PostgresServer
{
public:
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // Empty while the cluster is usable; otherwise why it is not.
    const QString& error() const { return m_error; }

    bool start();
    void stop();
    // Stops every process of the server with SIGSTOP, as a machine that froze would: it
    // accepts connections and reads nothing. resume() lets them run on; so does the destructor.
    bool pause();
    void resume();

    // A new, empty database and the libpq connection string for it.
    QString createDatabase();
    QString connection(const QString& database) const;

    // The server shared by all tests of one test program, started on first use.
    static PostgresServer& shared();

private:
    bool run(const QString& program, const QStringList& arguments);

    QTemporaryDir m_dir;
    QString m_binaries;
    QString m_error;
    bool m_running = false;
    QList<qint64> m_paused;
    int m_databases = 0;
};
