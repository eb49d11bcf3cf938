#pragma once

#include "SimControl.h"
#include "tia/Openness.h"
#include "tia/Scripting.h"

#include <QObject>

namespace tiasim {

// The simulated TIA Portal as the backend plugin: both TIA interfaces over one registry of
// running portals, plus the control interface for tests.
class SimPlugin final : public QObject,
                        public tia::openness::TiaPortal,
                        public tia::scripting::Library,
                        public Control
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TiaScriptingLibrary_iid)
    Q_INTERFACES(tia::openness::TiaPortal tia::scripting::Library tiasim::Control)

public:
    QList<std::shared_ptr<tia::openness::TiaPortalProcess>> GetProcesses() override;
    std::shared_ptr<tia::scripting::Portal>
    open_portal(tia::scripting::Enums::PortalMode portal_mode, const QString& version) override;
    QList<RunningPortal> runningPortals() override;
    void closeAllPortals() override;
};

} // namespace tiasim
