#include "HmiActions.h"

#include "MachineAddress.h"
#include "SmartClient.h"
#include "register/MachineStore.h"
#include "register/StoreErrorBox.h"
#include "ui/Desktop.h"
#include "ui/Dialogs.h"
#include "ui/MachineListModel.h"
#include "ui/SelectedRows.h"

#include <QTreeView>

#include <optional>

namespace {

const QString InfoTitle = QStringLiteral("Info");

// What the actions need of a row, taken before any box can let the list change.
struct HmiMachine
{
    QString drawingNr;
    QString octet;
};

HmiMachine hmiMachineAt(const MachineListModel& list, int row)
{
    return {list.cell(row, MachineListModel::DrawingNr), list.cell(row, MachineListModel::IpAdres)};
}

// The HMI address of one machine, or the box that says why there is none. Throws
// StoreError when the store cannot be read.
std::optional<QString> hmiAddressOrTell(QWidget* parent, const HmiMachine& machine,
                                        const MachineStore& store)
{
    if (!subnetOctetOf(machine.octet)) {
        ui::showInformation(parent, InfoTitle, QStringLiteral("No Ip adres"));
        return std::nullopt;
    }
    const std::optional<store::Value> slave = store.GetSlaveNumber(machine.drawingNr);
    const std::optional<QString> address = deviceAddress(machine.octet, slave, DeviceKind::HMI);
    if (!address)
        ui::showInformation(parent, InfoTitle, QStringLiteral("No slave number"));
    return address;
}

} // namespace

void OpenHmiWebserver(QWidget* parent, const QTreeView* tree, const MachineStore& store)
{
    const MachineListModel* list = machineListOf(tree);
    const std::optional<int> row = chosenMachineRow(tree);
    if (!list || !row)
        return;
    try {
        if (const std::optional<QString> address =
                hmiAddressOrTell(parent, hmiMachineAt(*list, *row), store))
            ui::desktop().openUrl(hmiWebPage(*address));
    } catch (const StoreError& error) {
        showStoreError(parent, store, error);
    }
}

void OpenSmartClient(QWidget* parent, const QTreeView* tree, const MachineStore& store,
                     const Probe& probe)
{
    const MachineListModel* list = machineListOf(tree);
    if (!list)
        return;
    QList<HmiMachine> machines;
    for (const int row : selectedRows(tree))
        machines.append(hmiMachineAt(*list, row));
    try {
        for (const HmiMachine& machine : machines) {
            const std::optional<QString> address = hmiAddressOrTell(parent, machine, store);
            if (address && probe(*address))
                ui::desktop().startDetached(smartClientProgram(), {*address}, nullptr);
        }
    } catch (const StoreError& error) {
        showStoreError(parent, store, error);
    }
}
