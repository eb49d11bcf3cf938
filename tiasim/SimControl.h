#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtPlugin>

// What a test may ask the simulated TIA Portal beyond the two TIA interfaces: which portals
// are still running, and to end them all between cases.
namespace tiasim {

struct RunningPortal
{
    int id = 0;
    bool withUserInterface = true;
    QString version;
    bool attached = true; // not yet detached by the scripting side
    QStringList projectPaths;
};

class Control
{
public:
    virtual ~Control() = default;
    virtual QList<RunningPortal> runningPortals() = 0;
    virtual void closeAllPortals() = 0;
};

} // namespace tiasim

#define TiaSimControl_iid "org.halvern.dorvik.tia.SimControl/1"
Q_DECLARE_INTERFACE(tiasim::Control, TiaSimControl_iid)
