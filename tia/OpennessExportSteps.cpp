/*
 * Carries out the export steps on one attached TIA Portal project: it attaches, takes the CPUs
 * offline, exports a block and reads the user constants of the CPU that an export file came from.
 * PortalAttach has to run first, because the steps reach the project through attached(), which
 * throws while there is none. ExportBlock leaves its block name and path prefix behind, and
 * PlcUserConstants rebuilds the file names from them.
 */
#include "OpennessExportSteps.h"

#include "TiaError.h"

#include <QFileInfo>

using namespace tia::openness;

namespace {

// Every table of the group, then those of its subgroups.
void addUserConstants(PlcTagTableGroup& group, tia::dumpscript::UserConstants& constants)
{
    for (const std::shared_ptr<PlcTagTable>& table : group.TagTables())
        for (const std::shared_ptr<PlcUserConstant>& constant : table->UserConstants())
            constants.insert(constant->Name(), constant->Value());
    for (const std::shared_ptr<PlcTagTableGroup>& sub : group.Groups())
        addUserConstants(*sub, constants);
}

// Both sides are made absolute first, so a relative and an absolute spelling of one file match;
// letter case still counts.
bool samePath(const QString& a, const QString& b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

void OpennessExportSteps::PortalAttach(const QString& project)
{
    // A project picked beforehand wins, and the text in project is then not looked up at all.
    m_project =
        m_toolbox.AttachOpenProject(m_chosen ? *m_chosen : m_toolbox.FindOpenProject(project));
}

void OpennessExportSteps::GoOfflineAll()
{
    m_toolbox.GoOfflineAll(attached());
}

void OpennessExportSteps::ExportBlock(const QString& BlockName, const QString& SavePath)
{
    m_toolbox.ExportBlock(attached(), BlockName, SavePath);
    // Stored only after the export returned, so one that throws leaves the earlier name and path
    // in place.
    m_blockName = BlockName;
    m_savePath = SavePath;
}

tia::dumpscript::UserConstants OpennessExportSteps::PlcUserConstants(const QString& exportFile)
{
    tia::dumpscript::UserConstants constants;
    if (m_blockName.isEmpty())
        return constants;
    // The export's name tells the CPU, as ExportBlock named it.
    for (const std::shared_ptr<Device>& device : TiaOpennessToolBox::deviceList(attached())) {
        for (const std::shared_ptr<DeviceItem>& item : device->DeviceItems()) {
            if (item->Classification() != DeviceItemClassifications::CPU)
                continue;
            const std::shared_ptr<SoftwareContainer> container = item->GetSoftwareContainer();
            // The save path is a plain prefix: "C:/out/" with CPU "PLC_1" and block "DB10" gives
            // "C:/out/PLC_1_DB10.xml".
            const QString exported =
                m_savePath + item->Name() + QLatin1Char('_') + m_blockName + QStringLiteral(".xml");
            if (!container || !samePath(exported, exportFile))
                continue;
            if (const std::shared_ptr<PlcTagTableGroup> tables =
                    container->Software()->TagTableGroup())
                addUserConstants(*tables, constants);
            // The first CPU whose name fits ends the search, even when it has no tag tables and
            // the result stays empty.
            return constants;
        }
    }
    return constants;
}

tia::openness::Project& OpennessExportSteps::attached() const
{
    if (!m_project)
        throw tia::Error(QStringLiteral("No project is attached"));
    return *m_project;
}
