#include "SingleInstance.h"

#include "platform/InstanceLock.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

namespace {

// How long a copy that holds the lock may take to answer before it counts as gone: it
// listens a moment after it takes the lock, and a copy that hangs longer is no use anyway.
constexpr int AnswerWaitMs = 3000;

} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent), m_lockPath(QDir(folder).filePath(platform::instanceLockFileName())),
      m_serverName(QStringLiteral("Dorvik-") +
                   QString::fromLatin1(
                       QCryptographicHash::hash(m_lockPath.toUtf8(), QCryptographicHash::Sha256)
                           .toHex()
                           .left(24))),
      m_lock(m_lockPath)
{
    QDir().mkpath(folder);
    // Stale only when its process is gone, never by age: a copy may run for months.
    m_lock.setStaleLockTime(0);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            socket->write("shown\n");
            socket->flush();
            socket->disconnectFromServer();
            Q_EMIT activationRequested();
        }
    });
}

bool SingleInstance::claim()
{
    m_failure.clear();
    if (m_lock.tryLock(0))
        return listen();
    if (m_lock.error() != QLockFile::LockFailedError)
        return lockFailed();
    if (askRunningCopyToShow())
        return false;
    // The holder does not answer: a zombie or a hung process whose lock the operating system
    // no longer backs. removeStaleLockFile() leaves a lock that a live process still holds.
    if (!m_lock.removeStaleLockFile() || !m_lock.tryLock(0))
        return lockFailed();
    return listen();
}

bool SingleInstance::lockFailed()
{
    QString reason;
    if (QFileInfo(m_lockPath).isDir())
        reason = QStringLiteral("a folder of that name is in the way");
    else if (m_lock.error() == QLockFile::PermissionError)
        reason = QStringLiteral("its folder may not be written to");
    else if (m_lock.error() != QLockFile::LockFailedError)
        reason = QStringLiteral("it could not be written (is the disk full?)");
    if (!reason.isEmpty())
        m_failure = QStringLiteral("Dorvik cannot make its lock file %1: %2.")
                        .arg(QDir::toNativeSeparators(m_lockPath), reason);
    return false;
}

bool SingleInstance::listen()
{
    QFile::setPermissions(m_lockPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A socket file of a copy that died may still be there; the lock says it is ours now.
    QLocalServer::removeServer(m_serverName);
    m_server.listen(m_serverName);
    return true;
}

bool SingleInstance::askRunningCopyToShow() const
{
    const QDeadlineTimer deadline(AnswerWaitMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(m_serverName);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime())) &&
            socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return true;
        // The copy that won the lock a moment ago may not listen yet.
        QThread::msleep(20);
    }
    return false;
}
