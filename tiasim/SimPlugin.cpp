/*
 * Joins both TIA interfaces and the tests' control interface to the code behind them. Portals
 * listed or closed for tests come from this process's registry, while GetProcesses() also reaches
 * portals of other processes.
 */
#include "SimPlugin.h"

#include "SimJournal.h"
#include "SimOpenness.h"
#include "SimRegistry.h"
#include "SimScripting.h"

namespace tiasim {

QList<std::shared_ptr<tia::openness::TiaPortalProcess>> SimPlugin::GetProcesses()
{
    return runningProcesses();
}

std::shared_ptr<tia::scripting::Portal>
SimPlugin::open_portal(tia::scripting::Enums::PortalMode portal_mode, const QString& version)
{
    return openPortal(portal_mode, version);
}

QList<RunningPortal> SimPlugin::runningPortals()
{
    std::lock_guard lock(simMutex());
    QList<RunningPortal> result;
    for (const auto& portal : Registry::instance().running()) {
        RunningPortal entry;
        entry.id = portal->id;
        entry.withUserInterface = portal->mode == PortalMode::WithGraphicalUserInterface;
        entry.version = portal->version;
        entry.attached = portal->scriptingAttached;
        for (const auto& project : std::as_const(portal->projects))
            entry.projectPaths.append(project->model->filePath);
        result.append(entry);
    }
    return result;
}

void SimPlugin::closeAllPortals()
{
    std::lock_guard lock(simMutex());
    // end() shortens the very list read here, so the loop takes the first entry until none is
    // left. The copied pointer keeps the PortalState alive meanwhile.
    while (!Registry::instance().running().isEmpty())
        Registry::instance().end(*std::shared_ptr(Registry::instance().running().constFirst()));
}

} // namespace tiasim
