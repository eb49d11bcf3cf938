#pragma once

#include "TiaOpennessToolBox.h"
#include "tia/dumpscript/CreateWriteScript.h"

#include <optional>

// The Openness steps of the dump-script run, taken by the Openness toolbox on the project it
// attaches to. The attachment is kept, as the run wants.
class OpennessExportSteps final : public tia::dumpscript::BlockExportSteps
{
public:
    // chosen: the project picked from the list of open ones; without it, PortalAttach looks
    // its project up by name or path.
    explicit OpennessExportSteps(TiaOpennessToolBox& toolbox,
                                 std::optional<OpenProject> chosen = std::nullopt)
        : m_toolbox(toolbox), m_chosen(std::move(chosen))
    {}

    void PortalAttach(const QString& project) override;
    void GoOfflineAll() override;
    void ExportBlock(const QString& BlockName, const QString& SavePath) override;
    tia::dumpscript::UserConstants PlcUserConstants(const QString& exportFile) override;

private:
    tia::openness::Project& attached() const;

    TiaOpennessToolBox& m_toolbox;
    std::optional<OpenProject> m_chosen;
    std::shared_ptr<tia::openness::Project> m_project;
    QString m_blockName;
    QString m_savePath;
};
