/*
 * Gives Openness callers the portals of other processes, each reached through its socket.
 * RemoteProcess::Attach() asks for the projects held there and builds a local copy of each, which
 * RemotePortal then hands out. A change to a copy runs its changed callback, which sends the whole
 * project back under its index in the attach answer. The set of projects is fixed when attaching.
 */
#include "SimRemote.h"

#include "SimJournal.h"
#include "SimProjectJson.h"
#include "SimWire.h"

#include <QFileInfo>
#include <QJsonArray>

namespace tiasim {

namespace {

namespace openness = tia::openness;

// A socket file named 4711 gives "process 4711" in the journal.
QString processName(const QString& socket)
{
    return QStringLiteral("process ") + QFileInfo(socket).fileName();
}

class RemotePortal final : public openness::Portal
{
public:
    RemotePortal(QString socket, QList<std::shared_ptr<SimProject>> projects)
        : m_socket(std::move(socket)), m_projects(std::move(projects))
    {}

    QList<std::shared_ptr<openness::Project>> Projects() override
    {
        std::lock_guard lock(simMutex());
        if (m_disposed)
            throw tia::Error(QStringLiteral("The portal has been disposed"));
        return {m_projects.begin(), m_projects.end()};
    }

    void Dispose() override
    {
        journaled(QStringLiteral("Dispose"), processName(m_socket), {}, [&] {
            // Set before the request, so this portal counts as disposed whatever the other side
            // answers.
            m_disposed = true;
            // A portal that has ended meanwhile has nothing left to let go of.
            try {
                askPortal(m_socket, {{QStringLiteral("request"), QStringLiteral("dispose")}});
            } catch (const tia::Error&) {
            }
        });
    }

private:
    QString m_socket;
    QList<std::shared_ptr<SimProject>> m_projects;
    bool m_disposed = false;
};

std::shared_ptr<SimProject> attachedProject(const QString& socket, int index,
                                            const QJsonObject& held)
{
    auto project = projectFromJson(held.value(QLatin1String("project")).toObject(),
                                   held.value(QLatin1String("version")).toString(),
                                   held.value(QLatin1String("path")).toString());
    project->filePath = held.value(QLatin1String("path")).toString();
    // The callback is stored in the project's own state, so a strong pointer would make a cycle
    // and the project would never be freed.
    std::weak_ptr<SimProject> weak = project;
    // Set only after the project has been read and given its path, so building the copy sends
    // nothing back through it.
    project->state->changed = [socket, index, weak] {
        if (const auto changed = weak.lock())
            askPortal(socket, {{QStringLiteral("request"), QStringLiteral("change")},
                               {QStringLiteral("index"), index},
                               {QStringLiteral("project"), projectToJson(*changed)}});
    };
    return project;
}

class RemoteProcess final : public openness::TiaPortalProcess
{
public:
    explicit RemoteProcess(QString socket) : m_socket(std::move(socket)) {}

    // The socket is named by the portal's process id.
    qint64 Id() override { return QFileInfo(m_socket).fileName().toLongLong(); }

    std::shared_ptr<openness::Portal> Attach() override
    {
        return journaled(
            QStringLiteral("Attach"), processName(m_socket), {},
            [&]() -> std::shared_ptr<openness::Portal> {
                // An error from the request is not caught here, unlike in Dispose(), so attaching
                // to a portal that has gone fails.
                const QJsonObject answer =
                    askPortal(m_socket, {{QStringLiteral("request"), QStringLiteral("attach")}});
                QList<std::shared_ptr<SimProject>> projects;
                const QJsonArray held = answer.value(QLatin1String("projects")).toArray();
                // The position in the answer is kept as the project's index, so the order must not
                // be changed or entries skipped here.
                for (qsizetype index = 0; index < held.size(); ++index)
                    projects.append(
                        attachedProject(m_socket, int(index), held.at(index).toObject()));
                return std::make_shared<RemotePortal>(m_socket, projects);
            });
    }

private:
    QString m_socket;
};

} // namespace

QList<std::shared_ptr<openness::TiaPortalProcess>> remoteProcesses()
{
    QList<std::shared_ptr<openness::TiaPortalProcess>> processes;
    for (const QString& socket : runningPortalSockets())
        processes.append(std::make_shared<RemoteProcess>(socket));
    return processes;
}

} // namespace tiasim
