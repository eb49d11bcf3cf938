/*
 * Builds a throwaway PostgreSQL cluster and drives it through the server's own command-line
 * programs, using libpq only to create databases. The constructor finds the programs, prepares the
 * temporary folder, runs initdb and starts the server; a step that fails leaves its reason in
 * m_error and ends the setup there. Starting and stopping both go through run(), which switches
 * user when the test is root. pause() and resume() share m_paused, the list of processes to wake.
 */
#include "PostgresServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

#include <libpq-fe.h>

#include <algorithm>

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Debian's server programs are not on PATH; the newest installed version is taken.
QString serverBinaries()
{
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, since as text "9" would sort after "16" and be taken as the newest.
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    return versions.isEmpty() ? QString()
                              : QStringLiteral("/usr/lib/postgresql/%1/bin").arg(versions.last());
}

void chownTree(const QString& path, uid_t uid, gid_t gid)
{
    if (::chown(QFile::encodeName(path).constData(), uid, gid) != 0)
        return;
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        (void)::chown(QFile::encodeName(it.next()).constData(), uid, gid);
}

// The processes whose parent is parent, from /proc.
QList<qint64> childrenOf(qint64 parent)
{
    QList<qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...", where the name may hold anything.
        const QByteArray line = stat.readAll();
        // Cutting after the last ')' and its space puts the state at index 0 and the parent at 1:
        // "812 (postgres) S 790 ..." gives "S", "790".
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == parent)
            children.append(pid);
    }
    return children;
}

} // namespace

PostgresServer::PostgresServer() : m_dir(QDir::tempPath() + QStringLiteral("/pg-XXXXXX"))
{
    m_binaries = serverBinaries();
    if (m_binaries.isEmpty()) {
        m_error = QStringLiteral("no PostgreSQL server programs in /usr/lib/postgresql");
        return;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    // run() starts the server programs as postgres in this case, and that user could not write
    // into a temporary folder that root owns.
    if (::geteuid() == 0) {
        const passwd* postgres = ::getpwnam("postgres");
        if (!postgres) {
            m_error = QStringLiteral("running as root, but there is no postgres user");
            return;
        }
        chownTree(m_dir.path(), postgres->pw_uid, postgres->pw_gid);
    }
    if (!run(m_binaries + QStringLiteral("/initdb"),
             {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-U"),
              QStringLiteral("dorvik"), QStringLiteral("-A"), QStringLiteral("trust"),
              QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
              QStringLiteral("--no-sync")}))
        return;
    start();
}

// Wakes the processes first, as a stopped postmaster cannot act on the shutdown request. The
// folder is removed after this body, when m_dir is destroyed, so stop() still finds the cluster's
// files.
PostgresServer::~PostgresServer()
{
    resume();
    stop();
}

bool PostgresServer::run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    if (::geteuid() == 0) {
        process.setProgram(QStringLiteral("setpriv"));
        process.setArguments(QStringList{QStringLiteral("--reuid=postgres"),
                                         QStringLiteral("--regid=postgres"),
                                         QStringLiteral("--clear-groups"), program} +
                             arguments);
    } else {
        process.setProgram(program);
        process.setArguments(arguments);
    }
    process.setWorkingDirectory(m_dir.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        m_error = QFileInfo(program).fileName() + QStringLiteral(" failed: ") +
                  QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

bool PostgresServer::start()
{
    if (m_running)
        return true;
    // With no TCP address the port only forms part of the socket's file name, so servers in
    // different folders can all use 5432.
    const QString options =
        QStringLiteral("-k %1 -c listen_addresses= -p 5432 -F -c max_connections=60")
            .arg(m_dir.path());
    // -w holds pg_ctl until the server is ready, so a caller can connect as soon as this returns
    // true.
    m_running = run(m_binaries + QStringLiteral("/pg_ctl"),
                    {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")),
                     QStringLiteral("-l"), m_dir.filePath(QStringLiteral("server.log")),
                     QStringLiteral("-o"), options, QStringLiteral("-w"), QStringLiteral("start")});
    if (m_running)
        m_error.clear();
    return m_running;
}

void PostgresServer::stop()
{
    if (!m_running)
        return;
    // The fast mode ends open sessions instead of waiting for clients to disconnect.
    run(m_binaries + QStringLiteral("/pg_ctl"),
        {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
         QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
    m_running = false;
}

bool PostgresServer::pause()
{
    QFile pidFile(m_dir.filePath(QStringLiteral("data/postmaster.pid")));
    // A second pause() before resume() is refused, so m_paused holds each process once.
    if (!m_running || !m_paused.isEmpty() || !pidFile.open(QIODevice::ReadOnly))
        return false;
    const qint64 postmaster = pidFile.readLine().trimmed().toLongLong();
    // Text that is no number converts to 0, and kill() with 0 would stop the test's own process
    // group.
    if (postmaster <= 0)
        return false;
    // The postmaster first, so that it starts no process after the others were found.
    if (::kill(pid_t(postmaster), SIGSTOP) != 0)
        return false;
    m_paused.append(postmaster);
    for (const qint64 pid : childrenOf(postmaster)) {
        // A child that has ended meanwhile is left out, so resume() does not signal its number.
        if (::kill(pid_t(pid), SIGSTOP) == 0)
            m_paused.append(pid);
    }
    return true;
}

void PostgresServer::resume()
{
    for (const qint64 pid : m_paused)
        ::kill(pid_t(pid), SIGCONT);
    m_paused.clear();
}

// A host that begins with a slash is taken by libpq as the folder of a Unix socket.
QString PostgresServer::connection(const QString& database) const
{
    return QStringLiteral("host=%1 port=5432 user=dorvik dbname=%2").arg(m_dir.path(), database);
}

// Returns the name even when the creation failed; error() then tells why. The counter gives
// register1, register2 and so on, so tests sharing a server get separate databases.
QString PostgresServer::createDatabase()
{
    const QString name = QStringLiteral("register%1").arg(++m_databases);
    PGconn* admin = PQconnectdb(connection(QStringLiteral("postgres")).toUtf8().constData());
    // The name is ours, never input: a database name cannot be a bound parameter.
    PGresult* result =
        PQexec(admin, QStringLiteral("CREATE DATABASE %1").arg(name).toUtf8().constData());
    if (PQresultStatus(result) != PGRES_COMMAND_OK)
        m_error = QString::fromUtf8(PQerrorMessage(admin));
    PQclear(result);
    PQfinish(admin);
    return name;
}

PostgresServer& PostgresServer::shared()
{
    static PostgresServer server;
    return server;
}
