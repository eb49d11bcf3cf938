/*
 * Keeps the portals that run in this process and numbers portals and projects. Objects that still
 * hold a portal or project after it has ended see that from the flags cleared in end().
 */
#include "SimRegistry.h"

namespace tiasim {

Registry& Registry::instance()
{
    static Registry registry;
    return registry;
}

std::shared_ptr<PortalState> Registry::start(PortalMode mode, const QString& version)
{
    auto portal = std::make_shared<PortalState>();
    // Ids count up from 1 and are not reused: after portal 1 ends, the next one is 2.
    portal->id = ++m_lastPortal;
    portal->mode = mode;
    portal->version = version;
    m_running.append(portal);
    return portal;
}

std::shared_ptr<OpenProject> Registry::open(PortalState& portal, std::shared_ptr<SimProject> model,
                                            const QString& filePath)
{
    auto project = std::make_shared<OpenProject>();
    project->id = ++m_lastProject;
    model->filePath = filePath;
    project->model = std::move(model);
    portal.projects.append(project);
    return project;
}

void Registry::end(PortalState& portal)
{
    portal.running = false;
    for (const auto& project : std::as_const(portal.projects))
        project->open = false;
    portal.projects.clear();
    // Comes last, because dropping the registry's reference may destroy the portal.
    m_running.removeIf([&](const auto& entry) { return entry.get() == &portal; });
}

QString modeName(PortalMode mode)
{
    return mode == PortalMode::WithGraphicalUserInterface
               ? QStringLiteral("WithGraphicalUserInterface")
               : QStringLiteral("WithoutGraphicalUserInterface");
}

} // namespace tiasim
