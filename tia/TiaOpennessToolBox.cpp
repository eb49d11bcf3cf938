/*
 * Works on projects open in running TIA Portals through Openness: it lists and finds them, renames
 * devices, moves addresses to another subnet, switches CPUs online or offline and exports blocks.
 * A search visits the portal processes one after another, attaching to each and disposing of it
 * before the next. The attach methods instead leave the portal that holds the project attached in
 * TIA, and their caller disposes of it when the work is done. The methods that take a Project need
 * such an attachment to be alive. Renaming and the online and offline switches write
 * std::exception failures to the output stream instead of passing them on.
 */
#include "TiaOpennessToolBox.h"

#include "TiaError.h"
#include "platform/FileNameCase.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

using namespace tia::openness;

namespace {

// Depth first, with a group's own devices before those of its subgroups; the list is appended to,
// so the caller's earlier entries stay in front.
void RecurciveGetDeviceList(DeviceGroup& group, QList<std::shared_ptr<Device>>& devices)
{
    devices.append(group.Devices());
    for (const std::shared_ptr<DeviceGroup>& sub : group.Groups())
        RecurciveGetDeviceList(*sub, devices);
}

// A group's own blocks before those of its subgroups.
void RecurciveGetBlockList(PlcBlockGroup& group, QList<std::shared_ptr<PlcBlock>>& blocks)
{
    blocks.append(group.Blocks());
    for (const std::shared_ptr<PlcBlockGroup>& sub : group.Groups())
        RecurciveGetBlockList(*sub, blocks);
}

// A name counts only when the old number occurs in it after its first character.
bool holdsOldNumber(const QString& name, const QString& OldDrawingNr)
{
    // For the old number "1234", "PLC_1234" counts because the match is at 4, while "1234_PLC"
    // does not. The first match decides, so "1234_1234" does not count either.
    return name.indexOf(OldDrawingNr) >= 1;
}

QString renamed(QString name, const QString& OldDrawingNr, const QString& NewDrawingNr)
{
    // Replaces every occurrence, not just the one that made the name count: "A1234_1234" becomes
    // "A5678_5678" for the new number 5678.
    return name.replace(OldDrawingNr, NewDrawingNr);
}

bool isCpuOrPanel(DeviceItem& item)
{
    const DeviceItemClassifications kind = item.Classification();
    return kind == DeviceItemClassifications::CPU || kind == DeviceItemClassifications::HM;
}

// Whether TiaRenameDevice would rename anything.
bool someNameHolds(Project& project, const QString& OldDrawingNr)
{
    for (const std::shared_ptr<Device>& device : TiaOpennessToolBox::deviceList(project)) {
        if (holdsOldNumber(device->Name(), OldDrawingNr))
            return true;
        for (const std::shared_ptr<DeviceItem>& item : device->DeviceItems())
            if (isCpuOrPanel(*item) && holdsOldNumber(item->Name(), OldDrawingNr))
                return true;
    }
    return false;
}

QString absolutePath(const QString& path)
{
    // Backslashes are turned into slashes where they are the native separator, so a path typed in
    // Windows style compares equal to one with slashes.
    return QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath();
}

bool samePath(const QString& a, const QString& b)
{
    return absolutePath(a).compare(absolutePath(b), platform::fileNameCase()) == 0;
}

// The project file itself, or the folder that holds it.
bool keptIn(const OpenProject& project, const QString& path)
{
    return samePath(project.path, path) ||
           samePath(QFileInfo(absolutePath(project.path)).path(), path);
}

// Position of the n-th (from 1) "." in text, or -1.
qsizetype nthDot(const QString& text, int n)
{
    qsizetype at = -1;
    for (int found = 0; found < n; ++found) {
        at = text.indexOf(QLatin1Char('.'), at + 1);
        if (at < 0)
            return -1;
    }
    return at;
}

void moveNodesToSubnet(Device& device, const QString& adres)
{
    // The interfaces are looked for among the sub-items of the second device item only, so a
    // device with fewer than two items is an error.
    const QList<std::shared_ptr<DeviceItem>> items = device.DeviceItems();
    if (items.size() < 2)
        throw tia::Error(
            QStringLiteral("The device %1 has no second device item").arg(device.Name()));
    for (const std::shared_ptr<DeviceItem>& item : items[1]->DeviceItems()) {
        const std::shared_ptr<NetworkInterface> network = item->GetNetworkInterface();
        if (!network)
            continue;
        const QList<std::shared_ptr<Node>> nodes = network->Nodes();
        if (nodes.isEmpty())
            throw tia::Error(
                QStringLiteral("The network interface of %1 has no node").arg(item->Name()));
        // Only the first node of an interface is moved; further nodes keep their addresses.
        const QString address = nodes[0]->GetAttribute(QStringLiteral("Address"));
        const qsizetype second = nthDot(address, 2);
        const qsizetype third = nthDot(address, 3);
        // Text with fewer than three dots has no third part with something after it to replace,
        // and is left as it is.
        if (third < 0)
            continue;
        nodes[0]->SetAttribute(QStringLiteral("Address"),
                               address.left(second + 1) + adres + address.mid(third));
    }
}

} // namespace

QString OpenProject::shown() const
{
    return QStringLiteral("%1 (%2 in TIA Portal %3)")
        .arg(name, QDir::toNativeSeparators(path))
        .arg(portal);
}

TiaOpennessToolBox::TiaOpennessToolBox(TiaPortal& openness, QTextStream& out)
    : m_openness(openness), m_out(out)
{}

void TiaOpennessToolBox::report(const std::exception& failure)
{
    // A tia::Error already carries its text as a QString; for other exceptions what() is read as
    // UTF-8. The flush hands the line on at once instead of leaving it in the stream's buffer.
    const auto* error = dynamic_cast<const tia::Error*>(&failure);
    m_out << (error ? error->text() : QString::fromUtf8(failure.what())) << '\n';
    m_out.flush();
}

// On success TIA stays attached to the portal of the returned project, and the caller has to
// dispose of it. A portal without a match is disposed of before the next one is tried.
std::shared_ptr<Project> TiaOpennessToolBox::PortalAttach(const QString& ProjectName)
{
    const QList<std::shared_ptr<TiaPortalProcess>> processes = m_openness.GetProcesses();
    if (processes.isEmpty())
        throw tia::Error(QStringLiteral("Tia portal not running"));
    for (const std::shared_ptr<TiaPortalProcess>& process : processes) {
        TIA = process->Attach();
        const QList<std::shared_ptr<Project>> projects = TIA->Projects();
        // Only a portal with exactly one project is considered, so a project that shares its
        // portal with another is not found here.
        if (projects.size() == 1 && projects[0]->Name() == ProjectName)
            return projects[0];
        TIA->Dispose();
    }
    throw tia::Error(QStringLiteral("project not found"));
}

QStringList TiaOpennessToolBox::FindOpenProjects()
{
    const QList<std::shared_ptr<TiaPortalProcess>> processes = m_openness.GetProcesses();
    if (processes.isEmpty())
        throw tia::Error(QStringLiteral("Tia portal not running"));
    QStringList names;
    for (const std::shared_ptr<TiaPortalProcess>& process : processes) {
        TIA = process->Attach();
        const QList<std::shared_ptr<Project>> projects = TIA->Projects();
        // The same limit as in PortalAttach, so the names listed are ones it can attach to while
        // those portals stay open.
        if (projects.size() == 1)
            names.append(projects[0]->Name());
        TIA->Dispose();
    }
    return names;
}

QList<OpenProject> TiaOpennessToolBox::ListOpenProjects()
{
    const QList<std::shared_ptr<TiaPortalProcess>> processes = m_openness.GetProcesses();
    if (processes.isEmpty())
        throw tia::Error(QStringLiteral("Tia portal not running"));
    QList<OpenProject> open;
    for (const std::shared_ptr<TiaPortalProcess>& process : processes) {
        // The process id is stored with the name and path. An entry is plain data, stays usable
        // after the Dispose below, and lets AttachOpenProject return to the same portal.
        const qint64 portal = process->Id();
        TIA = process->Attach();
        for (const std::shared_ptr<Project>& project : TIA->Projects())
            open.append({project->Name(), project->Path(), portal});
        TIA->Dispose();
    }
    return open;
}

bool TiaOpennessToolBox::isProjectPath(const QString& project)
{
    // A slash or backslash anywhere makes the text a path, and so does an ending of ".ap" and two
    // digits: "Plant.ap19" is a path, "Plant" and "Plant.ap1" are names.
    static const QRegularExpression projectFile(QStringLiteral("\\.ap\\d\\d$"));
    return project.contains(QLatin1Char('/')) || project.contains(QLatin1Char('\\')) ||
           projectFile.match(project).hasMatch();
}

OpenProject TiaOpennessToolBox::FindOpenProject(const QString& project)
{
    const bool byPath = isProjectPath(project);
    QList<OpenProject> found;
    // A path may name the project file or its folder, while a name must match exactly, including
    // letter case.
    for (const OpenProject& open : ListOpenProjects())
        if (byPath ? keptIn(open, project) : open.name == project)
            found.append(open);
    if (found.isEmpty())
        throw tia::Error(QStringLiteral("project not found"));
    if (found.size() == 1)
        return found.first();
    // A path that fits several entries leaves nothing more exact for the user to type, so this is
    // an error. For a name, the message below lists the paths to pick from.
    if (byPath)
        throw tia::Error(QStringLiteral("%1 is open in several TIA Portals")
                             .arg(QDir::toNativeSeparators(project)));
    QStringList paths;
    for (const OpenProject& open : std::as_const(found))
        paths.append(QLatin1Char('"') + QDir::toNativeSeparators(open.path) + QLatin1Char('"'));
    throw tia::Error(QStringLiteral("Several open projects are named %1; give the path of one: %2")
                         .arg(project, paths.join(QStringLiteral(", "))));
}

// Finds a listed project again by portal and path, since it may have been closed since the list
// was made. On success the portal stays attached for the caller to dispose of, as with
// PortalAttach.
std::shared_ptr<Project> TiaOpennessToolBox::AttachOpenProject(const OpenProject& chosen)
{
    const QList<std::shared_ptr<TiaPortalProcess>> processes = m_openness.GetProcesses();
    if (processes.isEmpty())
        throw tia::Error(QStringLiteral("Tia portal not running"));
    for (const std::shared_ptr<TiaPortalProcess>& process : processes) {
        // Compared before attaching, so other portals are not attached to at all.
        if (process->Id() != chosen.portal)
            continue;
        TIA = process->Attach();
        for (const std::shared_ptr<Project>& project : TIA->Projects())
            if (samePath(project->Path(), chosen.path))
                return project;
        TIA->Dispose();
    }
    throw tia::Error(QStringLiteral("%1 is no longer open in TIA Portal %2")
                         .arg(QDir::toNativeSeparators(chosen.path))
                         .arg(chosen.portal));
}

void TiaOpennessToolBox::RenameDevicesIn(const OpenProject& chosen, const QString& OldDrawingNr,
                                         const QString& NewDrawingNr, const QString& adres)
{
    const std::shared_ptr<Project> project = AttachOpenProject(chosen);
    bool holds = false;
    // The check reads names through Openness and may throw. The portal is let go of before the
    // exception travels on, because the Dispose further down would be skipped.
    try {
        holds = someNameHolds(*project, OldDrawingNr);
    } catch (...) {
        TIA->Dispose();
        throw;
    }
    // Skipped as a whole when no name matches, so in that case the addresses are not moved either,
    // even if an octet was given.
    if (holds)
        TiaRenameDevice(*project, OldDrawingNr, NewDrawingNr, adres);
    // Comes before the throw below, so the portal is released whether or not something was
    // renamed.
    TIA->Dispose();
    if (!holds)
        throw tia::Error(QStringLiteral("No device name in %1 holds %2 after its first character; "
                                        "nothing was renamed")
                             .arg(QDir::toNativeSeparators(chosen.path), OldDrawingNr));
}

QList<std::shared_ptr<Device>> TiaOpennessToolBox::deviceList(Project& project)
{
    // The devices directly under the project come first, then the ungrouped ones, then each group
    // with its subgroups. The renaming, online, offline and export methods all walk this order.
    QList<std::shared_ptr<Device>> devices = project.Devices();
    if (const std::shared_ptr<DeviceGroup> ungrouped = project.UngroupedDevicesGroup())
        devices.append(ungrouped->Devices());
    for (const std::shared_ptr<DeviceGroup>& group : project.DeviceGroups())
        RecurciveGetDeviceList(*group, devices);
    return devices;
}

void TiaOpennessToolBox::TiaRenameDevice(Project& project, const QString& OldDrawingNr,
                                         const QString& NewDrawingNr, const QString& adres)
{
    // The try surrounds the whole loop, so the first std::exception ends it and is reported.
    // Devices handled before it keep their new names and addresses, and the caller carries on
    // normally, which lets it reach its Dispose.
    try {
        for (const std::shared_ptr<Device>& device : deviceList(project)) {
            // The device takes the new name of its last renamed CPU or panel item.
            std::optional<QString> itemName;
            for (const std::shared_ptr<DeviceItem>& item : device->DeviceItems()) {
                if (!isCpuOrPanel(*item))
                    continue;
                const QString name = item->Name();
                if (!holdsOldNumber(name, OldDrawingNr))
                    continue;
                // With 1234 replaced by 5678, the item "PLC_1234" becomes "PLC_5678". The name is
                // remembered, so the device gets exactly this text below.
                itemName = renamed(name, OldDrawingNr, NewDrawingNr);
                item->SetAttribute(QStringLiteral("Name"), *itemName);
            }
            // That name holds the new number already, which may hold the old one again.
            if (itemName) {
                device->SetAttribute(QStringLiteral("Name"), *itemName);
            } else {
                // No CPU or panel item was renamed, so the device's own name is judged by the same
                // rule and changed by itself.
                const QString deviceName = device->Name();
                if (holdsOldNumber(deviceName, OldDrawingNr))
                    device->SetAttribute(QStringLiteral("Name"),
                                         renamed(deviceName, OldDrawingNr, NewDrawingNr));
            }
            // Applies to every device once an octet is given, including those whose names did not
            // hold the old number.
            if (!adres.isEmpty())
                moveNodesToSubnet(*device, adres);
        }
    } catch (const std::exception& failure) {
        report(failure);
    }
}

void TiaOpennessToolBox::TiaChangeDrawingNr(const QString& OldDrawingNr,
                                            const QString& NewDrawingNr, const QString& ProjecName,
                                            const QString& Ipadres)
{
    // Without a project name the project is expected to be named after the old drawing number.
    const std::shared_ptr<Project> project =
        PortalAttach(ProjecName.isEmpty() ? OldDrawingNr : ProjecName);
    TiaRenameDevice(*project, OldDrawingNr, NewDrawingNr, Ipadres);
    TIA->Dispose();
}

void TiaOpennessToolBox::GoOfflineAll(Project& project)
{
    try {
        // A CPU without an online provider is passed over here, as there is nothing to take
        // offline; GoOnlineAll treats the same case as an error.
        for (const std::shared_ptr<Device>& device : deviceList(project))
            for (const std::shared_ptr<DeviceItem>& item : device->DeviceItems())
                if (item->Classification() == DeviceItemClassifications::CPU)
                    if (const std::shared_ptr<OnlineProvider> online = item->GetOnlineProvider())
                        online->GoOffline();
    } catch (const std::exception& failure) {
        report(failure);
    }
}

void TiaOpennessToolBox::GoOnlineAll(Project& project)
{
    try {
        for (const std::shared_ptr<Device>& device : deviceList(project)) {
            for (const std::shared_ptr<DeviceItem>& item : device->DeviceItems()) {
                if (item->Classification() != DeviceItemClassifications::CPU)
                    continue;
                const std::shared_ptr<OnlineProvider> online = item->GetOnlineProvider();
                // Thrown inside the try, so it ends the loop and is reported there. CPUs that went
                // online before it stay online.
                if (!online)
                    throw tia::Error(
                        QStringLiteral("The CPU %1 offers no online service").arg(item->Name()));
                online->GoOnline();
            }
        }
    } catch (const std::exception& failure) {
        report(failure);
    }
}

// Exports the named block from every CPU that has it, searching the block groups with their
// subgroups. Unlike the online and offline switches it catches nothing, so a failed export reaches
// the caller. If no block has the name, nothing is written and no error is raised.
void TiaOpennessToolBox::ExportBlock(Project& project, const QString& BlockName,
                                     const QString& SavePath)
{
    QList<std::shared_ptr<DeviceItem>> cpus;
    for (const std::shared_ptr<Device>& device : deviceList(project))
        for (const std::shared_ptr<DeviceItem>& item : device->DeviceItems())
            if (item->Classification() == DeviceItemClassifications::CPU)
                cpus.append(item);
    for (const std::shared_ptr<DeviceItem>& cpu : std::as_const(cpus)) {
        const std::shared_ptr<SoftwareContainer> container = cpu->GetSoftwareContainer();
        // A CPU without a software container has no blocks to search.
        if (!container)
            continue;
        QList<std::shared_ptr<PlcBlock>> blocks;
        RecurciveGetBlockList(*container->Software()->BlockGroup(), blocks);
        const QString cpuName = cpu->Name();
        // The CPU name is part of the file name so that the same block from two CPUs gives two
        // files. SavePath is put in front as it is, so a folder must end with its separator.
        // OpennessExportSteps::PlcUserConstants builds the same name, and the two must stay alike.
        for (const std::shared_ptr<PlcBlock>& block : std::as_const(blocks))
            if (block->Name() == BlockName)
                block->Export(SavePath + cpuName + QLatin1Char('_') + BlockName +
                                  QStringLiteral(".xml"),
                              ExportOptions::WithDefaults);
    }
}

// Takes the third part of an address, the one that moveNodesToSubnet replaces.
QString TiaOpennessToolBox::Ipadres(const QString& address)
{
    const qsizetype second = nthDot(address, 2);
    // Fewer than two dots means there is no third part: "172.17" gives an empty string.
    if (second < 0)
        return QString();
    const qsizetype third = nthDot(address, 3);
    return address.mid(second + 1, third < 0 ? -1 : third - second - 1);
}
