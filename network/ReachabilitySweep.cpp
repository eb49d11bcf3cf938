#include "ReachabilitySweep.h"

#include "MachineAddress.h"
#include "register/MachineStore.h"
#include "ui/MachineListModel.h"

#include <optional>
#include <vector>

namespace {

const QString Online = QStringLiteral("Online");
const QString Offline = QStringLiteral("Offline");

struct Device
{
    DeviceKind kind;
    int column;
};
constexpr Device Devices[] = {{DeviceKind::CPU, MachineListModel::CPU},
                              {DeviceKind::HMI, MachineListModel::HMI},
                              {DeviceKind::IO, MachineListModel::IO}};

QString storedGroup(const MachineStore& store, const QString& drawingNr)
{
    const std::optional<store::Value> tags = store.GetTags(drawingNr);
    return tags ? store::textOf(*tags) : QString();
}

std::optional<store::Value> storedSlave(const MachineStore& store, const QString& drawingNr)
{
    return store.GetSlaveNumber(drawingNr);
}

} // namespace

int sweepProgressMaximum(int rowCount)
{
    return 3 * rowCount + 1;
}

void sweepReachability(MachineListModel& list, const MachineStore& store, const Probe& probe,
                       const SweepStep& step)
{
    std::vector<quint64> order;
    for (int row = 0; row < list.rowCount(); ++row) {
        for (const Device& device : Devices)
            list.setCell(row, device.column, QString());
        order.push_back(list.row(row).id);
    }

    for (const quint64 id : order) {
        int row = list.rowOfId(id);
        if (row < 0)
            continue;
        const QString group = storedGroup(store, list.cell(row, MachineListModel::DrawingNr));
        if (group.isEmpty() ||
            !deviceAddress(list.cell(row, MachineListModel::IpAdres),
                           storedSlave(store, list.cell(row, MachineListModel::DrawingNr)),
                           DeviceKind::CPU))
            continue;

        for (const Device& device : Devices) {
            if (!step())
                return;
            row = list.rowOfId(id);
            if (row < 0)
                break;
            const std::optional<store::Value> slave =
                storedSlave(store, list.cell(row, MachineListModel::DrawingNr));
            const std::optional<QString> address =
                deviceAddress(list.cell(row, MachineListModel::IpAdres), slave, device.kind);
            if (!address)
                break;
            const bool reachable = probe(*address);
            row = list.rowOfId(id);
            if (row < 0)
                break;
            list.setCell(row, device.column, reachable ? Online : Offline);
            if (device.kind == DeviceKind::CPU)
                list.setTags(row, {reachable ? Online : Offline, group});
            else if (device.kind == DeviceKind::IO && reachable && *slaveNumberOf(slave) != 0)
                list.setTags(row, {Online, group});
        }
    }
}
