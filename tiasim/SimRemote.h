#pragma once

#include "tia/Openness.h"

#include <QList>
#include <memory>

namespace tiasim {

// The simulated portals that dorvik-tia-sim processes of this user run, as Openness processes.
// Attaching copies their projects into this process; every change made here goes back to the
// portal at once, as changes made through Openness show in TIA Portal.
QList<std::shared_ptr<tia::openness::TiaPortalProcess>> remoteProcesses();

} // namespace tiasim
