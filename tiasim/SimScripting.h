/*
 * Adapts the scripting library's portal and project interfaces to state kept in the shared
 * registry. openPortal hands out a scripting::Portal; its open_project and retrieve_archive hand
 * out scripting::Project objects, and those list their PLCs. The objects hold their state through
 * shared pointers, so several of them can look at one portal or project and see each other's
 * changes.
 */
#pragma once

#include "SimRegistry.h"
#include "tia/Scripting.h"

namespace tiasim {

namespace scripting = tia::scripting;

// The scripting library's portal, project and PLC objects over the shared registry.
class ScriptingPortal final : public scripting::Portal
{
public:
    explicit ScriptingPortal(std::shared_ptr<PortalState> state) : m_state(std::move(state)) {}

    std::shared_ptr<scripting::Project> open_project(const QString& project_file_path) override;
    std::shared_ptr<scripting::Project> retrieve_archive(const QString& archive_file_path,
                                                         const QString& target_directory_path,
                                                         bool delete_existing_project) override;
    void detach() override;
    void close_portal() override;

private:
    QString on() const;
    void checkUsable() const;

    // Shared, so the state outlives this object for as long as a project made from it still holds
    // the pointer.
    std::shared_ptr<PortalState> m_state;
};

class ScriptingProject final : public scripting::Project
{
public:
    ScriptingProject(std::shared_ptr<PortalState> portal, std::shared_ptr<OpenProject> project)
        : m_portal(std::move(portal)), m_project(std::move(project))
    {}

    QString get_property(const QString& name) override;
    void open_network_editor() override;
    QString save_as(const QString& target_directory_path, const QString& project_name) override;
    void save() override;
    void close() override;
    void delete_project() override;
    QString archive(const QString& target_directory_path, const QString& archive_name,
                    bool delete_existing_archive) override;
    QList<std::shared_ptr<scripting::Plc>> get_plcs() override;

private:
    QString on() const;
    // Checks that the project can be used and fails the call when the project file asks.
    SimProject& use(const QString& call) const;
    void closeProject();

    // Held beside the project so that a call can consult the portal's state even after the
    // ScriptingPortal object is gone.
    std::shared_ptr<PortalState> m_portal;
    std::shared_ptr<OpenProject> m_project;
};

std::shared_ptr<scripting::Portal> openPortal(PortalMode mode, const QString& version);

} // namespace tiasim
