#pragma once

#include "TiaError.h"

#include <QList>
#include <QString>
#include <QtPlugin>

#include <memory>

// What the toolboxes need of TIA Portal Openness (Siemens.Engineering), in our own words and
// with its member names. Every member may throw tia::Error. Lists come whole, so `Count` and
// element 0 are QList's. The attributes we read and write ("Name", "Address") are texts.
namespace tia::openness {

enum class DeviceItemClassifications
{
    None,
    CPU,
    HM
};

enum class ExportOptions
{
    None,
    WithDefaults
};

class OnlineProvider
{
public:
    virtual ~OnlineProvider() = default;
    virtual void GoOnline() = 0;
    virtual void GoOffline() = 0;
};

class Node
{
public:
    virtual ~Node() = default;
    virtual QString GetAttribute(const QString& name) = 0;
    virtual void SetAttribute(const QString& name, const QString& value) = 0;
};

class NetworkInterface
{
public:
    virtual ~NetworkInterface() = default;
    virtual QList<std::shared_ptr<Node>> Nodes() = 0;
};

class PlcBlock
{
public:
    virtual ~PlcBlock() = default;
    virtual QString Name() = 0;
    // Writes SimaticML to filePath; fails when that file exists.
    virtual void Export(const QString& filePath, ExportOptions options) = 0;
};

class PlcBlockGroup
{
public:
    virtual ~PlcBlockGroup() = default;
    virtual QString Name() = 0;
    virtual QList<std::shared_ptr<PlcBlock>> Blocks() = 0;
    virtual QList<std::shared_ptr<PlcBlockGroup>> Groups() = 0;
};

// A global constant of a PLC tag table; its value as TIA Portal shows it ("16#FF", "-4").
class PlcUserConstant
{
public:
    virtual ~PlcUserConstant() = default;
    virtual QString Name() = 0;
    virtual QString Value() = 0;
};

class PlcTagTable
{
public:
    virtual ~PlcTagTable() = default;
    virtual QString Name() = 0;
    virtual QList<std::shared_ptr<PlcUserConstant>> UserConstants() = 0;
    // Writes SimaticML to filePath; fails when that file exists.
    virtual void Export(const QString& filePath, ExportOptions options) = 0;
};

class PlcTagTableGroup
{
public:
    virtual ~PlcTagTableGroup() = default;
    virtual QString Name() = 0;
    virtual QList<std::shared_ptr<PlcTagTable>> TagTables() = 0;
    virtual QList<std::shared_ptr<PlcTagTableGroup>> Groups() = 0;
};

class PlcSoftware
{
public:
    virtual ~PlcSoftware() = default;
    virtual QString Name() = 0;
    virtual std::shared_ptr<PlcBlockGroup> BlockGroup() = 0;
    virtual std::shared_ptr<PlcTagTableGroup> TagTableGroup() = 0;
};

class SoftwareContainer
{
public:
    virtual ~SoftwareContainer() = default;
    virtual std::shared_ptr<PlcSoftware> Software() = 0;
};

class DeviceItem
{
public:
    virtual ~DeviceItem() = default;
    virtual QString Name() = 0;
    virtual DeviceItemClassifications Classification() = 0;
    virtual QList<std::shared_ptr<DeviceItem>> DeviceItems() = 0;
    virtual void SetAttribute(const QString& name, const QString& value) = 0;
    // The GetService lookups; null when the item does not offer the service.
    virtual std::shared_ptr<OnlineProvider> GetOnlineProvider() = 0;
    virtual std::shared_ptr<NetworkInterface> GetNetworkInterface() = 0;
    virtual std::shared_ptr<SoftwareContainer> GetSoftwareContainer() = 0;
};

class Device
{
public:
    virtual ~Device() = default;
    virtual QString Name() = 0;
    virtual QList<std::shared_ptr<DeviceItem>> DeviceItems() = 0;
    virtual void SetAttribute(const QString& name, const QString& value) = 0;
};

class DeviceGroup
{
public:
    virtual ~DeviceGroup() = default;
    virtual QString Name() = 0;
    virtual QList<std::shared_ptr<Device>> Devices() = 0;
    virtual QList<std::shared_ptr<DeviceGroup>> Groups() = 0;
};

class Project
{
public:
    virtual ~Project() = default;
    virtual QString Name() = 0;
    // The project file (.apNN), as TIA Portal gives it.
    virtual QString Path() = 0;
    // Root-level devices only; grouped ones are reached through DeviceGroups.
    virtual QList<std::shared_ptr<Device>> Devices() = 0;
    virtual std::shared_ptr<DeviceGroup> UngroupedDevicesGroup() = 0;
    virtual QList<std::shared_ptr<DeviceGroup>> DeviceGroups() = 0;
};

class Portal
{
public:
    virtual ~Portal() = default;
    virtual QList<std::shared_ptr<Project>> Projects() = 0;
    // Ends this attachment; TIA Portal and its projects stay open.
    virtual void Dispose() = 0;
};

class TiaPortalProcess
{
public:
    virtual ~TiaPortalProcess() = default;
    // Tells the running portals apart while they run.
    virtual qint64 Id() = 0;
    virtual std::shared_ptr<Portal> Attach() = 0;
};

// The entry point, standing for the static members of TiaPortal.
class TiaPortal
{
public:
    virtual ~TiaPortal() = default;
    virtual QList<std::shared_ptr<TiaPortalProcess>> GetProcesses() = 0;
};

} // namespace tia::openness

#define TiaOpenness_iid "org.halvern.dorvik.tia.Openness/1"
Q_DECLARE_INTERFACE(tia::openness::TiaPortal, TiaOpenness_iid)
