#pragma once

#include "TiaError.h"

#include <QList>
#include <QString>
#include <QtPlugin>

#include <memory>

// What the toolboxes need of the TIA Portal scripting library, in our own words. Argument
// names are the library's keyword names. Every call may throw tia::Error. Objects may be used
// from any thread; each operation opens portals of its own.
namespace tia::scripting {

namespace Enums {
enum class PortalMode
{
    WithGraphicalUserInterface,
    WithoutGraphicalUserInterface
};
} // namespace Enums

class Plc
{
public:
    virtual ~Plc() = default;
    virtual void go_online(const QString& mode, const QString& pci_interface,
                           const QString& ip_address) = 0;
};

class Project
{
public:
    virtual ~Project() = default;
    // name: "Path" (the project file, accepted again by open_project) or "Name".
    virtual QString get_property(const QString& name) = 0;
    virtual void open_network_editor() = 0;
    // Returns the folder written; the project object then stands for the copy.
    virtual QString save_as(const QString& target_directory_path, const QString& project_name) = 0;
    virtual void save() = 0;
    virtual void close() = 0;
    // The library's `delete`: removes the project from disk.
    virtual void delete_project() = 0;
    // Returns the archive file written.
    virtual QString archive(const QString& target_directory_path, const QString& archive_name,
                            bool delete_existing_archive) = 0;
    virtual QList<std::shared_ptr<Plc>> get_plcs() = 0;
};

class Portal
{
public:
    virtual ~Portal() = default;
    virtual std::shared_ptr<Project> open_project(const QString& project_file_path) = 0;
    virtual std::shared_ptr<Project> retrieve_archive(const QString& archive_file_path,
                                                      const QString& target_directory_path,
                                                      bool delete_existing_project) = 0;
    // Lets go of the portal; TIA Portal stays open for the user.
    virtual void detach() = 0;
    virtual void close_portal() = 0;
};

class Library
{
public:
    virtual ~Library() = default;
    virtual std::shared_ptr<Portal> open_portal(Enums::PortalMode portal_mode,
                                                const QString& version) = 0;
};

} // namespace tia::scripting

#define TiaScriptingLibrary_iid "org.halvern.dorvik.tia.ScriptingLibrary/1"
Q_DECLARE_INTERFACE(tia::scripting::Library, TiaScriptingLibrary_iid)
