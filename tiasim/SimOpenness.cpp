/*
 * Presents the portals of the registry through the Openness interfaces. runningProcesses() wraps
 * each PortalState in a Process, Attach() turns that into an OpennessPortal, and Projects() hands
 * out the same models the scripting side works on. The wrappers share the PortalState, so they may
 * outlive the portal and learn of its end from its running flag.
 */
#include "SimOpenness.h"

#include "SimJournal.h"
#include "SimRegistry.h"
#include "SimRemote.h"

namespace tiasim {

namespace {

namespace openness = tia::openness;

class OpennessPortal final : public openness::Portal
{
public:
    explicit OpennessPortal(std::shared_ptr<PortalState> state) : m_state(std::move(state)) {}

    QList<std::shared_ptr<openness::Project>> Projects() override
    {
        std::lock_guard lock(simMutex());
        if (m_disposed)
            throw tia::Error(QStringLiteral("The portal has been disposed"));
        if (!m_state->running)
            throw tia::Error(QStringLiteral("TIA Portal has been closed"));
        // The list is a copy that shares ownership of the models, so a caller can go on using it
        // while a project is closed and leaves the portal.
        QList<std::shared_ptr<openness::Project>> projects;
        for (const auto& project : std::as_const(m_state->projects))
            projects.append(project->model);
        return projects;
    }

    void Dispose() override
    {
        // Disposing marks this wrapper only. The PortalState keeps running, and another Attach()
        // gives a fresh, usable portal.
        journaled(QStringLiteral("Dispose"), QStringLiteral("portal %1").arg(m_state->id), {},
                  [&] { m_disposed = true; });
    }

private:
    std::shared_ptr<PortalState> m_state;
    bool m_disposed = false;
};

class Process final : public openness::TiaPortalProcess
{
public:
    explicit Process(std::shared_ptr<PortalState> state) : m_state(std::move(state)) {}

    qint64 Id() override { return m_state->id; }

    std::shared_ptr<openness::Portal> Attach() override
    {
        return journaled(QStringLiteral("Attach"), QStringLiteral("process %1").arg(m_state->id),
                         {}, [&]() -> std::shared_ptr<openness::Portal> {
                             // A Process from an earlier listing may be attached after its portal
                             // has ended.
                             if (!m_state->running)
                                 throw tia::Error(QStringLiteral("TIA Portal has been closed"));
                             return std::make_shared<OpennessPortal>(m_state);
                         });
    }

private:
    std::shared_ptr<PortalState> m_state;
};

} // namespace

QList<std::shared_ptr<openness::TiaPortalProcess>> runningProcesses()
{
    return journaled(QStringLiteral("GetProcesses"), QStringLiteral("TiaPortal"), {}, [] {
        QList<std::shared_ptr<openness::TiaPortalProcess>> processes;
        for (const auto& portal : Registry::instance().running())
            processes.append(std::make_shared<Process>(portal));
        processes.append(remoteProcesses());
        return processes;
    });
}

} // namespace tiasim
