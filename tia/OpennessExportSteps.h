#pragma once

#include "TiaOpennessToolBox.h"
#include "tia/dumpscript/CreateWriteScript.h"

// The Openness steps of the dump-script run, taken by the Openness toolbox on the project it
// attaches to. The attachment is kept, as the run wants.
class OpennessExportSteps final : public tia::dumpscript::BlockExportSteps
{
public:
    explicit OpennessExportSteps(TiaOpennessToolBox& toolbox) : m_toolbox(toolbox) {}

    void PortalAttach(const QString& project) override;
    void GoOfflineAll() override;
    void ExportBlock(const QString& BlockName, const QString& SavePath) override;
    tia::dumpscript::UserConstants PlcUserConstants(const QString& exportFile) override;

private:
    tia::openness::Project& attached() const;

    TiaOpennessToolBox& m_toolbox;
    std::shared_ptr<tia::openness::Project> m_project;
    QString m_blockName;
    QString m_savePath;
};
