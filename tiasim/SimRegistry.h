#pragma once

#include "SimModel.h"
#include "tia/Scripting.h"

#include <QList>
#include <QString>

#include <memory>

namespace tiasim {

using tia::scripting::Enums::PortalMode;

struct OpenProject
{
    int id = 0;
    std::shared_ptr<SimProject> model;
    bool open = true;
};

// One running TIA Portal, seen by the scripting side and by Openness alike.
struct PortalState
{
    int id = 0;
    PortalMode mode = PortalMode::WithGraphicalUserInterface;
    QString version;
    bool running = true;
    bool scriptingAttached = true;
    QList<std::shared_ptr<OpenProject>> projects;
};

// The running portals of this process. Callers hold simMutex().
class Registry
{
public:
    static Registry& instance();

    std::shared_ptr<PortalState> start(PortalMode mode, const QString& version);
    std::shared_ptr<OpenProject> open(PortalState& portal, std::shared_ptr<SimProject> model,
                                      const QString& filePath);
    void end(PortalState& portal);
    const QList<std::shared_ptr<PortalState>>& running() const { return m_running; }

private:
    QList<std::shared_ptr<PortalState>> m_running;
    int m_lastPortal = 0;
    int m_lastProject = 0;
};

QString modeName(PortalMode mode);

} // namespace tiasim
