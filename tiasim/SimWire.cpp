/*
 * Finds simulated portals through socket files in one folder and exchanges single JSON lines with
 * them. A listening process prepares the folder first; a client lists the sockets in it, which
 * also clears dead ones, and then asks each socket over a connection of its own. Failures to
 * connect, write, read or see the portal end meet in unreachable(), which turns them into a
 * tia::Error.
 */
#include "SimWire.h"

#include "platform/OwnFolders.h"
#include "tia/TiaError.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocalSocket>

namespace tiasim {

namespace {

// Bounds each wait separately, not a whole request: the timer starts afresh for the write, for
// every pause while reading and for the portal's end.
constexpr int AnswerTimeoutMs = 10000;
constexpr int ConnectTimeoutMs = 2000;

[[noreturn]] void unreachable(const QString& socket, const QLocalSocket& connection)
{
    throw tia::Error(QStringLiteral("The simulated TIA Portal %1 does not answer: %2")
                         .arg(QFileInfo(socket).fileName(), connection.errorString()));
}

} // namespace

QString portalSocketFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return runtime + QStringLiteral("/dorvik-tia-sim");
    return QDir::tempPath() + QLatin1Char('/') +
           platform::perUserTempName(QStringLiteral("dorvik-tia-sim"));
}

void preparePortalSocketFolder()
{
    const QString folder = portalSocketFolder();
    // mkpath also succeeds when the folder already exists, so the ownership check below has to
    // cover folders this process did not create.
    if (!QDir().mkpath(folder))
        throw tia::Error(QStringLiteral("The folder %1 cannot be created").arg(folder));
    // A link planted where the folder should be is refused, never followed: following it would
    // trust and make owner-only whatever folder it points to.
    if (!platform::isOwnFolder(folder))
        throw tia::Error(
            QStringLiteral("The folder %1 is a link or belongs to another user").arg(folder));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList runningPortalSockets()
{
    const QFileInfo folder(portalSocketFolder());
    // Checked before anything is listed, because the loop below connects to the entries and may
    // delete them.
    if (!platform::isOwnFolder(folder.filePath()))
        return {};
    QStringList sockets;
    // Socket files are listed only with QDir::System. QDir::Time puts the newest first, so
    // Reversed gives oldest first.
    const QFileInfoList entries =
        QDir(folder.filePath())
            .entryInfoList(QDir::System | QDir::Hidden, QDir::Time | QDir::Reversed);
    for (const QFileInfo& entry : entries) {
        QLocalSocket connection;
        connection.connectToServer(entry.filePath());
        if (connection.waitForConnected(ConnectTimeoutMs)) {
            sockets.append(entry.filePath());
            connection.disconnectFromServer();
        } else if (connection.error() == QLocalSocket::ConnectionRefusedError ||
                   connection.error() == QLocalSocket::ServerNotFoundError) {
            // Refused or not found means that nobody listens behind the file. After another error,
            // such as a timeout, the file stays, since a slow portal may still own it.
            QFile::remove(entry.filePath());
        }
    }
    return sockets;
}

QJsonObject askPortal(const QString& socket, const QJsonObject& request, AfterAnswer after)
{
    QLocalSocket connection;
    connection.connectToServer(socket);
    if (!connection.waitForConnected(ConnectTimeoutMs))
        unreachable(socket, connection);
    connection.write(wireLine(request));
    if (!connection.waitForBytesWritten(AnswerTimeoutMs))
        unreachable(socket, connection);
    // The answer may arrive in pieces, so reading waits until a whole line is buffered.
    while (!connection.canReadLine()) {
        if (!connection.waitForReadyRead(AnswerTimeoutMs))
            unreachable(socket, connection);
    }
    const QJsonObject answer = QJsonDocument::fromJson(connection.readLine()).object();
    if (answer.contains(QLatin1String("error")))
        throw tia::Error(answer.value(QLatin1String("error")).toString());
    // The state is tested first because waitForDisconnected returns false on a socket that is
    // already disconnected, and a portal that ended quickly would be reported as unreachable.
    if (after == AfterAnswer::WaitForEnd && connection.state() != QLocalSocket::UnconnectedState &&
        !connection.waitForDisconnected(AnswerTimeoutMs))
        unreachable(socket, connection);
    return answer;
}

QByteArray wireLine(const QJsonObject& message)
{
    // Compact JSON has no line breaks of its own and escapes those inside strings, so the added
    // one marks the end of the message.
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace tiasim
