#pragma once

#include "tia/Openness.h"

#include <QMap>
#include <QString>

#include <functional>
#include <memory>

// The simulator's project: what the .apNN file holds, as the Openness objects that stand for
// it. Every member takes the simulator's lock; the scripting side shares the same objects.
namespace tiasim {

namespace openness = tia::openness;

// What the objects of one open project share.
struct ProjectState
{
    QString version; // "19.0"
    bool modified = false;
    // Set when the project is held by a simulated portal in another process, so that every
    // change made here reaches it as a change made in TIA Portal would.
    std::function<void()> changed;

    void markModified()
    {
        modified = true;
        if (changed)
            changed();
    }
};

struct Member
{
    QString name;
    QString datatype;
    QList<Member> members;
};

class SimBlock final : public openness::PlcBlock
{
public:
    SimBlock(std::shared_ptr<ProjectState> state, QString name, QString type, int number,
             QList<Member> members);
    QString Name() override;
    void Export(const QString& filePath, openness::ExportOptions options) override;

    const QString& name() const { return m_name; }
    const QString& type() const { return m_type; }
    int number() const { return m_number; }
    const QList<Member>& members() const { return m_members; }

private:
    std::shared_ptr<ProjectState> m_state;
    QString m_name;
    QString m_type;
    int m_number;
    QList<Member> m_members;
};

class SimBlockGroup final : public openness::PlcBlockGroup
{
public:
    QString Name() override;
    QList<std::shared_ptr<openness::PlcBlock>> Blocks() override;
    QList<std::shared_ptr<openness::PlcBlockGroup>> Groups() override;

    QString name;
    QList<std::shared_ptr<SimBlock>> blocks;
    QList<std::shared_ptr<SimBlockGroup>> groups;
};

struct UserConstant
{
    QString name;
    QString dataType;
    QString value;
};

class SimTagTable final : public openness::PlcTagTable
{
public:
    explicit SimTagTable(std::shared_ptr<ProjectState> state) : m_state(std::move(state)) {}
    QString Name() override;
    QList<std::shared_ptr<openness::PlcUserConstant>> UserConstants() override;
    void Export(const QString& filePath, openness::ExportOptions options) override;

    QString name;
    QList<UserConstant> constants;

private:
    std::shared_ptr<ProjectState> m_state;
};

class SimTagTableGroup final : public openness::PlcTagTableGroup
{
public:
    QString Name() override;
    QList<std::shared_ptr<openness::PlcTagTable>> TagTables() override;
    QList<std::shared_ptr<openness::PlcTagTableGroup>> Groups() override;

    QString name;
    QList<std::shared_ptr<SimTagTable>> tables;
    QList<std::shared_ptr<SimTagTableGroup>> groups;
};

class SimSoftware final : public openness::PlcSoftware
{
public:
    QString Name() override;
    std::shared_ptr<openness::PlcBlockGroup> BlockGroup() override;
    std::shared_ptr<openness::PlcTagTableGroup> TagTableGroup() override;

    QString name;
    std::shared_ptr<SimBlockGroup> root;
    std::shared_ptr<SimTagTableGroup> tagTables;
};

// The online state of one CPU, shared by Openness' online provider and the scripting PLC.
struct Cpu
{
    QString name;
    bool answers = true;
    bool online = false;
};

class SimNode final : public openness::Node
{
public:
    SimNode(std::shared_ptr<ProjectState> state, QString address);
    QString GetAttribute(const QString& name) override;
    void SetAttribute(const QString& name, const QString& value) override;

    const QString& address() const { return m_address; }

private:
    std::shared_ptr<ProjectState> m_state;
    QString m_address;
};

class SimNetworkInterface final : public openness::NetworkInterface
{
public:
    QList<std::shared_ptr<openness::Node>> Nodes() override;

    QList<std::shared_ptr<SimNode>> nodes;
};

class SimDeviceItem final : public openness::DeviceItem
{
public:
    explicit SimDeviceItem(std::shared_ptr<ProjectState> state) : m_state(std::move(state)) {}
    QString Name() override;
    openness::DeviceItemClassifications Classification() override;
    QList<std::shared_ptr<openness::DeviceItem>> DeviceItems() override;
    void SetAttribute(const QString& name, const QString& value) override;
    std::shared_ptr<openness::OnlineProvider> GetOnlineProvider() override;
    std::shared_ptr<openness::NetworkInterface> GetNetworkInterface() override;
    std::shared_ptr<openness::SoftwareContainer> GetSoftwareContainer() override;

    QString name;
    openness::DeviceItemClassifications classification = openness::DeviceItemClassifications::None;
    QList<std::shared_ptr<SimDeviceItem>> items;
    std::shared_ptr<Cpu> cpu;                     // CPU items only
    bool onlineProvider = false;                  // CPU items that offer the service
    std::shared_ptr<SimNetworkInterface> network; // items with a network interface
    std::shared_ptr<SimSoftware> software;        // CPU items with PLC software

private:
    std::shared_ptr<ProjectState> m_state;
};

class SimDevice final : public openness::Device
{
public:
    explicit SimDevice(std::shared_ptr<ProjectState> state) : m_state(std::move(state)) {}
    QString Name() override;
    QList<std::shared_ptr<openness::DeviceItem>> DeviceItems() override;
    void SetAttribute(const QString& name, const QString& value) override;

    QString name;
    QList<std::shared_ptr<SimDeviceItem>> items;

private:
    std::shared_ptr<ProjectState> m_state;
};

class SimDeviceGroup final : public openness::DeviceGroup
{
public:
    QString Name() override;
    QList<std::shared_ptr<openness::Device>> Devices() override;
    QList<std::shared_ptr<openness::DeviceGroup>> Groups() override;

    QString name;
    QList<std::shared_ptr<SimDevice>> devices;
    QList<std::shared_ptr<SimDeviceGroup>> groups;
};

class SimProject final : public openness::Project
{
public:
    QString Name() override;
    QString Path() override;
    QList<std::shared_ptr<openness::Device>> Devices() override;
    std::shared_ptr<openness::DeviceGroup> UngroupedDevicesGroup() override;
    QList<std::shared_ptr<openness::DeviceGroup>> DeviceGroups() override;

    // Throws the failure the project file asks for on this call, if any.
    void failIfAsked(const QString& call) const;
    // Every device in project order: root devices, ungrouped ones, then groups depth first.
    QList<std::shared_ptr<SimDevice>> allDevices() const;

    QString name;
    QString filePath; // the .apNN file, with "/"
    std::shared_ptr<ProjectState> state;
    QMap<QString, QString> failures;
    QList<std::shared_ptr<SimDevice>> devices;
    std::shared_ptr<SimDeviceGroup> ungrouped;
    QList<std::shared_ptr<SimDeviceGroup>> groups;
};

} // namespace tiasim
