/*
 * Runs a simulated portal that answers JSON requests, one per line, on a local socket.
 * openHeldProject loads the projects, the constructor takes them over, and listen opens the
 * socket; after that the event loop drives everything. serve reads the lines of a connection and
 * passes each to answer, which picks the handler and turns a tia::Error into an error reply.
 * Changed projects live in memory until a save request writes them to their files.
 */
#include "PortalServer.h"

#include "SimFiles.h"
#include "SimJournal.h"
#include "SimProjectJson.h"
#include "SimWire.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QRegularExpression>

namespace tiasim {

namespace {

// The process id keeps the journal lines of several portals apart.
QString on()
{
    return QStringLiteral("dorvik-tia-sim ") + QString::number(QCoreApplication::applicationPid());
}

QJsonObject failure(const QString& text)
{
    return {{QStringLiteral("error"), text}};
}

} // namespace

// The extension alone decides the version: line.ap19 gives "19" and so "19.0". The format entry
// inside the file is checked as well, and a file without one is refused because the missing value
// reads as an empty text.
HeldProject openHeldProject(const QString& filePath)
{
    const QString path = QFileInfo(fromLibraryPath(filePath)).absoluteFilePath();
    // Exactly two digits must follow, and case counts, so neither .ap9 nor .AP19 matches.
    static const QRegularExpression projectExtension(QStringLiteral("\\.ap(\\d\\d)$"));
    const QRegularExpressionMatch match = projectExtension.match(path);
    if (!match.hasMatch())
        throw tia::Error(QStringLiteral("%1 is not a TIA Portal project (*.apNN)")
                             .arg(QDir::toNativeSeparators(path)));
    const QString version = match.captured(1) + QStringLiteral(".0");
    const QJsonObject json = readJsonFile(path);
    if (json.value(QLatin1String("format")).toString() != ProjectFormat)
        throw tia::Error(QStringLiteral("%1 is not a %2 file")
                             .arg(QDir::toNativeSeparators(path), ProjectFormat));
    auto model = projectFromJson(json, version, path);
    // This can only come after loading, because the call is looked up in the failures of the model
    // itself.
    model->failIfAsked(QStringLiteral("open_project"));
    return {path, version, model};
}

PortalServer::PortalServer(QList<HeldProject> projects) : m_projects(std::move(projects))
{
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so they are taken until none is
        // left.
        while (QLocalSocket* connection = m_server.nextPendingConnection())
            serve(connection);
    });
}

void PortalServer::listen()
{
    preparePortalSocketFolder();
    const QString socket = portalSocketFolder() + QLatin1Char('/') +
                           QString::number(QCoreApplication::applicationPid());
    // On Unix, a socket file left by a crashed process that had the same id would make listen
    // fail.
    QLocalServer::removeServer(socket);
    // The access option takes effect when the socket is created, so it has to be set before
    // listen.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(socket))
        throw tia::Error(QStringLiteral("The socket %1 cannot be opened: %2")
                             .arg(socket, m_server.errorString()));
    QJsonArray files;
    for (const HeldProject& project : std::as_const(m_projects))
        files.append(QDir::toNativeSeparators(project.filePath));
    // Written after listening succeeded, so a "run" line means that the socket was open.
    journal(QStringLiteral("run"), on(), {{QStringLiteral("projects"), files}});
}

void PortalServer::serve(QLocalSocket* connection)
{
    connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
    connect(connection, &QLocalSocket::readyRead, this, [this, connection] {
        // The data may arrive as half a line or as several lines at once. A partial line stays
        // buffered until the next readyRead completes it.
        while (connection->canReadLine()) {
            // Text that is not a JSON object becomes an empty request, which answer rejects as
            // unknown.
            const QJsonObject request = QJsonDocument::fromJson(connection->readLine()).object();
            connection->write(wireLine(answer(request)));
            // Sends the reply before a possible quit, after which the event loop would no longer
            // write it.
            connection->flush();
            if (m_stopping) {
                // The connection stays open until the process ends, so "stop" can wait for it.
                QCoreApplication::quit();
                return;
            }
        }
    });
}

// The handlers journal their own success as their last step, so a request that throws gets only
// the error line written in the catch below. An unknown request is answered without a journal
// line.
QJsonObject PortalServer::answer(const QJsonObject& request)
{
    const QString kind = request.value(QLatin1String("request")).toString();
    try {
        if (kind == QLatin1String("attach"))
            return attach();
        if (kind == QLatin1String("change"))
            return change(request);
        if (kind == QLatin1String("save"))
            return save();
        if (kind == QLatin1String("dispose")) {
            journal(QStringLiteral("Dispose"), on(), {});
            return {};
        }
        if (kind == QLatin1String("stop")) {
            journal(QStringLiteral("stop"), on(), {});
            m_stopping = true;
            return {};
        }
        return failure(QStringLiteral("Unknown request %1").arg(kind));
    } catch (const tia::Error& error) {
        journal(kind, on(), {}, error.text());
        return failure(error.text());
    }
}

QJsonObject PortalServer::attach()
{
    // The position in this array is the index that a later change request must name.
    QJsonArray projects;
    for (const HeldProject& project : std::as_const(m_projects))
        projects.append(QJsonObject{{QStringLiteral("path"), project.filePath},
                                    {QStringLiteral("version"), project.version},
                                    {QStringLiteral("project"), projectToJson(*project.model)}});
    journal(QStringLiteral("Attach"), on(), {});
    return {{QStringLiteral("process"), QCoreApplication::applicationPid()},
            {QStringLiteral("projects"), projects}};
}

QJsonObject PortalServer::change(const QJsonObject& request)
{
    // A missing or non-numeric index becomes -1 and fails the range check. With two projects held,
    // only 0 and 1 pass.
    const int index = request.value(QLatin1String("index")).toInt(-1);
    if (index < 0 || index >= m_projects.size())
        throw tia::Error(QStringLiteral("The portal holds no project %1").arg(index));
    HeldProject& held = m_projects[index];
    // The whole model is replaced, while path and version stay those of the held project whatever
    // the request contains. If the conversion throws, the assignment does not happen and the old
    // model remains.
    held.model = projectFromJson(request.value(QLatin1String("project")).toObject(), held.version,
                                 held.filePath);
    held.model->state->modified = true;
    journal(QStringLiteral("change"), on(),
            {{QStringLiteral("project"), QDir::toNativeSeparators(held.filePath)}});
    return {};
}

QJsonObject PortalServer::save()
{
    QJsonArray saved;
    // Projects are saved in list order and the first failure ends the loop: if the second of three
    // fails, the first is already written and the third is untouched.
    for (const HeldProject& project : std::as_const(m_projects)) {
        project.model->failIfAsked(QStringLiteral("save"));
        writeJsonFile(project.filePath, projectToJson(*project.model));
        // Reached only when the file was written, since writeJsonFile throws otherwise.
        project.model->state->modified = false;
        saved.append(QDir::toNativeSeparators(project.filePath));
    }
    journal(QStringLiteral("save"), on(), {{QStringLiteral("projects"), saved}});
    return {{QStringLiteral("saved"), saved}};
}

} // namespace tiasim
