#pragma once

#include "Openness.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <memory>

// The Openness toolbox, TiaChangeDrawingNr: attaches to the running TIA Portal that holds a
// project, renames its devices to a new drawing number, moves their nodes to another subnet
// and brings its CPUs offline or online. It keeps one attached portal, so only one operation
// may run at a time. The walks never fail to their caller: their first failure ends them and
// its text goes to `out` (standard output in the program).
class TiaOpennessToolBox
{
public:
    TiaOpennessToolBox(tia::openness::TiaPortal& openness, QTextStream& out);

    // The open project of the first running portal whose single project is named ProjectName;
    // that portal stays attached. Fails with "Tia portal not running" or "project not found".
    std::shared_ptr<tia::openness::Project> PortalAttach(const QString& ProjectName);
    // The name of each running portal's single open project, in process order.
    QStringList FindOpenProjects();
    // adres: the new subnet octet; empty leaves every address as it is.
    void TiaRenameDevice(tia::openness::Project& project, const QString& OldDrawingNr,
                         const QString& NewDrawingNr, const QString& adres = QString());
    // Attaches to ProjecName (OldDrawingNr when empty), renames and lets go of the portal
    // again without saving. Attach failures go to the caller.
    void TiaChangeDrawingNr(const QString& OldDrawingNr, const QString& NewDrawingNr,
                            const QString& ProjecName = QString(),
                            const QString& Ipadres = QString());
    void GoOfflineAll(tia::openness::Project& project);
    // Exports block BlockName of every CPU that holds it, with defaults, to SavePath + cpu
    // name + "_" + BlockName + ".xml" (SavePath ends with a separator). Failures go to the
    // caller.
    void ExportBlock(tia::openness::Project& project, const QString& BlockName,
                     const QString& SavePath);
    void GoOnlineAll(tia::openness::Project& project);

    // The text between the second and the third "." (25 for 172.17.25.11).
    static QString Ipadres(const QString& address);
    // Root devices, ungrouped devices, then each group's devices before its subgroups'.
    static QList<std::shared_ptr<tia::openness::Device>>
    deviceList(tia::openness::Project& project);

private:
    void report(const std::exception& failure);

    tia::openness::TiaPortal& m_openness;
    QTextStream& m_out;
    // The portal of the most recent attachment.
    std::shared_ptr<tia::openness::Portal> TIA;
};
