#pragma once

#include "tia/Openness.h"

#include <QList>
#include <memory>

namespace tiasim {

// TiaPortal.GetProcesses(): one process for each running portal of the registry, then the
// portals of dorvik-tia-sim processes.
QList<std::shared_ptr<tia::openness::TiaPortalProcess>> runningProcesses();

} // namespace tiasim
