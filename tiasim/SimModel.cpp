/*
 * Implements the project tree behind the Openness interfaces: blocks, tag tables, devices with
 * their items and nodes, and the project itself. Getters mostly take the shared lock and hand out
 * copies of texts or shared pointers to the live objects, so a change made through one pointer is
 * seen through the others. Exports, attribute access and going online or offline run inside
 * journaled, which records success or the error text. Setting a name or address also marks the
 * project state as modified, which a later save clears.
 */
#include "SimModel.h"

#include "SimFiles.h"
#include "SimJournal.h"
#include "SimaticMl.h"

#include <QDir>

namespace tiasim {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;
using openness::DeviceItemClassifications;

// A list of pointers to a derived class does not convert to a list of pointers to its base, so a
// new list is built element by element. Only the pointers are copied, the objects stay shared. The
// lock is held while the source list is walked, so callers that merely forward to this function
// need not lock.
template <class Base, class Derived>
QList<std::shared_ptr<Base>> upcast(const QList<std::shared_ptr<Derived>>& list)
{
    Lock lock(simMutex());
    return QList<std::shared_ptr<Base>>(list.begin(), list.end());
}

// Refuses every attribute but "Name" before anything is touched, so a failed call leaves both the
// name and the modified mark as they were. It takes no lock itself; its callers already hold it.
void setName(QString& name, const QString& attribute, const QString& value, ProjectState& state)
{
    if (attribute != QLatin1String("Name"))
        throw tia::Error(QStringLiteral("The attribute %1 cannot be set here").arg(attribute));
    name = value;
    state.markModified();
}

// Appends to the list it is given, depth first: a group's own devices come before those of its
// subgroups.
void collectDevices(const SimDeviceGroup& group, QList<std::shared_ptr<SimDevice>>& into)
{
    into.append(group.devices);
    for (const auto& sub : group.groups)
        collectDevices(*sub, into);
}

} // namespace

// Blocks ---------------------------------------------------------------------------------------

SimBlock::SimBlock(std::shared_ptr<ProjectState> state, QString name, QString type, int number,
                   QList<Member> members)
    : m_state(std::move(state)), m_name(std::move(name)), m_type(std::move(type)), m_number(number),
      m_members(std::move(members))
{}

QString SimBlock::Name()
{
    // The returned copy is made before the lock is released, so a rename on another thread cannot
    // disturb it.
    Lock lock(simMutex());
    return m_name;
}

void SimBlock::Export(const QString& filePath, openness::ExportOptions options)
{
    // Locked before journaled is called, because the name is already read while its arguments are
    // built.
    Lock lock(simMutex());
    const bool withDefaults = options == openness::ExportOptions::WithDefaults;
    // The journal receives the path as the caller gave it; the conversion to "/" happens only
    // inside the body.
    journaled(QStringLiteral("Export"), QStringLiteral("block ") + m_name,
              {{QStringLiteral("path"), filePath},
               {QStringLiteral("options"),
                withDefaults ? QStringLiteral("WithDefaults") : QStringLiteral("None")}},
              [&] {
                  const QString path = fromLibraryPath(filePath);
                  // An existing file is never overwritten here, so a second export to the same
                  // path throws, and the failure is journaled.
                  if (QFileInfo::exists(path))
                      throw tia::Error(QStringLiteral("The file %1 exists already").arg(path));
                  writeFileWhole(path, simaticMl(*this, withDefaults, m_state->version));
              });
}

QString SimBlockGroup::Name()
{
    Lock lock(simMutex());
    return name;
}

QList<std::shared_ptr<openness::PlcBlock>> SimBlockGroup::Blocks()
{
    return upcast<openness::PlcBlock>(blocks);
}

QList<std::shared_ptr<openness::PlcBlockGroup>> SimBlockGroup::Groups()
{
    return upcast<openness::PlcBlockGroup>(groups);
}

QString SimSoftware::Name()
{
    Lock lock(simMutex());
    return name;
}

std::shared_ptr<openness::PlcBlockGroup> SimSoftware::BlockGroup()
{
    Lock lock(simMutex());
    return root;
}

// Tag tables -----------------------------------------------------------------------------------

namespace {

// Keeps its own copy of the constant, which nothing changes after construction. Its getters
// therefore need no lock, and later changes to the table do not show in it.
class SimUserConstant final : public openness::PlcUserConstant
{
public:
    explicit SimUserConstant(UserConstant constant) : m_constant(std::move(constant)) {}
    QString Name() override { return m_constant.name; }
    QString Value() override { return m_constant.value; }

private:
    UserConstant m_constant;
};

} // namespace

QString SimTagTable::Name()
{
    Lock lock(simMutex());
    return name;
}

// Builds new wrapper objects on each call, so compare constants by name rather than by pointer.
QList<std::shared_ptr<openness::PlcUserConstant>> SimTagTable::UserConstants()
{
    Lock lock(simMutex());
    QList<std::shared_ptr<openness::PlcUserConstant>> result;
    for (const UserConstant& constant : std::as_const(constants))
        result.append(std::make_shared<SimUserConstant>(constant));
    return result;
}

// The export option is ignored: a tag table gives the same content either way, and the journal
// line carries only the path.
void SimTagTable::Export(const QString& filePath, openness::ExportOptions)
{
    Lock lock(simMutex());
    journaled(QStringLiteral("Export"), QStringLiteral("tag table ") + name,
              {{QStringLiteral("path"), filePath}}, [&] {
                  const QString path = fromLibraryPath(filePath);
                  if (QFileInfo::exists(path))
                      throw tia::Error(QStringLiteral("The file %1 exists already").arg(path));
                  writeFileWhole(path, tagTableSimaticMl(*this, m_state->version));
              });
}

QString SimTagTableGroup::Name()
{
    Lock lock(simMutex());
    return name;
}

QList<std::shared_ptr<openness::PlcTagTable>> SimTagTableGroup::TagTables()
{
    return upcast<openness::PlcTagTable>(tables);
}

QList<std::shared_ptr<openness::PlcTagTableGroup>> SimTagTableGroup::Groups()
{
    return upcast<openness::PlcTagTableGroup>(groups);
}

std::shared_ptr<openness::PlcTagTableGroup> SimSoftware::TagTableGroup()
{
    Lock lock(simMutex());
    return tagTables;
}

// Hardware -------------------------------------------------------------------------------------

namespace {

// Works on the Cpu it shares with the device item, so the online flag outlives the provider and is
// seen by other providers of the same item. The lock for changing it comes from journaled.
class SimOnlineProvider final : public openness::OnlineProvider
{
public:
    explicit SimOnlineProvider(std::shared_ptr<Cpu> cpu) : m_cpu(std::move(cpu)) {}
    void GoOnline() override
    {
        journaled(QStringLiteral("GoOnline"), QStringLiteral("cpu ") + m_cpu->name, {}, [&] {
            // A CPU that does not answer keeps its online flag unchanged, as the error is thrown
            // before the assignment.
            if (!m_cpu->answers)
                throw tia::Error(QStringLiteral("%1 does not answer").arg(m_cpu->name));
            m_cpu->online = true;
        });
    }
    // Needs no answering CPU and also succeeds when it is already offline.
    void GoOffline() override
    {
        journaled(QStringLiteral("GoOffline"), QStringLiteral("cpu ") + m_cpu->name, {},
                  [&] { m_cpu->online = false; });
    }

private:
    std::shared_ptr<Cpu> m_cpu;
};

// The pointer is set once at construction and never replaced, so handing it out takes no lock.
class SimSoftwareContainer final : public openness::SoftwareContainer
{
public:
    explicit SimSoftwareContainer(std::shared_ptr<SimSoftware> software)
        : m_software(std::move(software))
    {}
    std::shared_ptr<openness::PlcSoftware> Software() override { return m_software; }

private:
    std::shared_ptr<SimSoftware> m_software;
};

} // namespace

SimNode::SimNode(std::shared_ptr<ProjectState> state, QString address)
    : m_state(std::move(state)), m_address(std::move(address))
{}

QString SimNode::GetAttribute(const QString& name)
{
    Lock lock(simMutex());
    // "Address" is the one attribute a node knows. Any other name throws, and the attempt still
    // appears in the journal with its error.
    return journaled(QStringLiteral("GetAttribute"), QStringLiteral("node ") + m_address,
                     {{QStringLiteral("name"), name}}, [&] {
                         if (name != QLatin1String("Address"))
                             throw tia::Error(
                                 QStringLiteral("The node has no attribute %1").arg(name));
                         return m_address;
                     });
}

void SimNode::SetAttribute(const QString& name, const QString& value)
{
    Lock lock(simMutex());
    // The text naming the node is put together before the body runs, so the journal line shows the
    // old address and the new one appears as the value.
    journaled(QStringLiteral("SetAttribute"), QStringLiteral("node ") + m_address,
              {{QStringLiteral("name"), name}, {QStringLiteral("value"), value}}, [&] {
                  if (name != QLatin1String("Address"))
                      throw tia::Error(QStringLiteral("The node has no attribute %1").arg(name));
                  m_address = value;
                  m_state->markModified();
              });
}

QList<std::shared_ptr<openness::Node>> SimNetworkInterface::Nodes()
{
    return upcast<openness::Node>(nodes);
}

QString SimDeviceItem::Name()
{
    Lock lock(simMutex());
    return name;
}

openness::DeviceItemClassifications SimDeviceItem::Classification()
{
    Lock lock(simMutex());
    return classification;
}

QList<std::shared_ptr<openness::DeviceItem>> SimDeviceItem::DeviceItems()
{
    return upcast<openness::DeviceItem>(items);
}

// The journal line names the item by its old name, because that text is built before the rename.
void SimDeviceItem::SetAttribute(const QString& attribute, const QString& value)
{
    Lock lock(simMutex());
    journaled(QStringLiteral("SetAttribute"), QStringLiteral("item ") + name,
              {{QStringLiteral("name"), attribute}, {QStringLiteral("value"), value}}, [&] {
                  setName(name, attribute, value, *m_state);
                  // The CPU carries its own copy of the name, which the online provider uses in
                  // its journal lines and errors, so it has to follow the item. A refused
                  // attribute has thrown before this point and leaves both names alone.
                  if (cpu)
                      cpu->name = value;
              });
}

std::shared_ptr<openness::OnlineProvider> SimDeviceItem::GetOnlineProvider()
{
    Lock lock(simMutex());
    // Both are required: an item with a CPU but without the online provider setting gives null, so
    // callers must check the result.
    if (!cpu || !onlineProvider)
        return nullptr;
    return std::make_shared<SimOnlineProvider>(cpu);
}

std::shared_ptr<openness::NetworkInterface> SimDeviceItem::GetNetworkInterface()
{
    Lock lock(simMutex());
    return network;
}

std::shared_ptr<openness::SoftwareContainer> SimDeviceItem::GetSoftwareContainer()
{
    Lock lock(simMutex());
    // An item without software gives null instead of an empty container.
    if (!software)
        return nullptr;
    return std::make_shared<SimSoftwareContainer>(software);
}

QString SimDevice::Name()
{
    Lock lock(simMutex());
    return name;
}

QList<std::shared_ptr<openness::DeviceItem>> SimDevice::DeviceItems()
{
    return upcast<openness::DeviceItem>(items);
}

void SimDevice::SetAttribute(const QString& attribute, const QString& value)
{
    Lock lock(simMutex());
    // Renames only the device; its items and their CPUs keep their names.
    journaled(QStringLiteral("SetAttribute"), QStringLiteral("device ") + name,
              {{QStringLiteral("name"), attribute}, {QStringLiteral("value"), value}},
              [&] { setName(name, attribute, value, *m_state); });
}

QString SimDeviceGroup::Name()
{
    Lock lock(simMutex());
    return name;
}

QList<std::shared_ptr<openness::Device>> SimDeviceGroup::Devices()
{
    return upcast<openness::Device>(devices);
}

QList<std::shared_ptr<openness::DeviceGroup>> SimDeviceGroup::Groups()
{
    return upcast<openness::DeviceGroup>(groups);
}

// Project --------------------------------------------------------------------------------------

QString SimProject::Name()
{
    Lock lock(simMutex());
    return name;
}

QString SimProject::Path()
{
    Lock lock(simMutex());
    // Only the returned copy gets the platform's separators, and filePath itself stays unchanged.
    return QDir::toNativeSeparators(filePath);
}

// Lists just the devices held directly by the project. Those in groups are reached through the
// group getters, or all together through allDevices.
QList<std::shared_ptr<openness::Device>> SimProject::Devices()
{
    return upcast<openness::Device>(devices);
}

std::shared_ptr<openness::DeviceGroup> SimProject::UngroupedDevicesGroup()
{
    Lock lock(simMutex());
    return ungrouped;
}

QList<std::shared_ptr<openness::DeviceGroup>> SimProject::DeviceGroups()
{
    return upcast<openness::DeviceGroup>(groups);
}

// The map gives an error text for each call that is to fail: with an entry for "save",
// PortalServer::save throws before it writes that project. A call without an entry passes quietly.
// The entry is not used up, so the same call fails again next time.
void SimProject::failIfAsked(const QString& call) const
{
    const auto failure = failures.constFind(call);
    if (failure != failures.constEnd())
        throw tia::Error(failure.value());
}

// Collects direct devices first, then the ungrouped ones, then each group with its subgroups: one
// direct, two ungrouped and three grouped devices give a list of six in that order. The ungrouped
// group is dereferenced without a check, so it must be set. The list is a separate copy, but its
// devices are the live ones.
QList<std::shared_ptr<SimDevice>> SimProject::allDevices() const
{
    QList<std::shared_ptr<SimDevice>> result = devices;
    collectDevices(*ungrouped, result);
    for (const auto& group : groups)
        collectDevices(*group, result);
    return result;
}

} // namespace tiasim
