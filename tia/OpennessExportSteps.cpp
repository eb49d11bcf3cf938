#include "OpennessExportSteps.h"

#include "TiaError.h"

void OpennessExportSteps::PortalAttach(const QString& project)
{
    m_project = m_toolbox.PortalAttach(project);
}

void OpennessExportSteps::GoOfflineAll()
{
    m_toolbox.GoOfflineAll(attached());
}

void OpennessExportSteps::ExportBlock(const QString& BlockName, const QString& SavePath)
{
    m_toolbox.ExportBlock(attached(), BlockName, SavePath);
}

tia::openness::Project& OpennessExportSteps::attached() const
{
    if (!m_project)
        throw tia::Error(QStringLiteral("No project is attached"));
    return *m_project;
}
