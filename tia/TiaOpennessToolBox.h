#pragma once

#include "Openness.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <memory>

// One project open in a running TIA Portal, as the engineer chooses among them.
struct OpenProject
{
    QString name;
    QString path;      // the project file, as TIA Portal gives it
    qint64 portal = 0; // the Id of the TIA Portal process that has it open

    // "1007 (C:\Projects\1007\1007.ap19 in TIA Portal 4242)"
    QString shown() const;
};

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
    // Every project of every running portal, in process order. Fails with "Tia portal not
    // running".
    QList<OpenProject> ListOpenProjects();
    // The one open project named `project`, or kept in that file or folder when `project` is a
    // path. Fails with "Tia portal not running", "project not found", or, when several answer to
    // it, a text that lists their paths.
    OpenProject FindOpenProject(const QString& project);
    // The project `chosen` in its own portal, which stays attached. Fails when that portal no
    // longer has it open.
    std::shared_ptr<tia::openness::Project> AttachOpenProject(const OpenProject& chosen);
    // TiaRenameDevice on `chosen`, then lets go of its portal without saving. Fails, changing
    // nothing, when no device name holds OldDrawingNr.
    void RenameDevicesIn(const OpenProject& chosen, const QString& OldDrawingNr,
                         const QString& NewDrawingNr, const QString& adres = QString());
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

    // A text with a path separator or ending in ".apNN" names a project file or folder; any
    // other text is a project name.
    static bool isProjectPath(const QString& project);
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
