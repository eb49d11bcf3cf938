#pragma once

#include "tia/Openness.h"

#include <QList>
#include <memory>

namespace tiasim {

// TiaPortal.GetProcesses(): one process for each running portal of the registry.
QList<std::shared_ptr<tia::openness::TiaPortalProcess>> runningProcesses();

} // namespace tiasim
