#include "HmiActions.h"

#include "MachineAddress.h"
#include "SelectedRows.h"
#include "SmartClient.h"
#include "register/MachineStore.h"
#include "ui/Desktop.h"
#include "ui/Dialogs.h"
#include "ui/MachineListModel.h"

#include <QTreeView>

#include <optional>

namespace {

const QString InfoTitle = QStringLiteral("Info");

// The HMI address of one row, or the box that says why there is none.
std::optional<QString> hmiAddressOrTell(QWidget* parent, const MachineListModel& list, int row,
                                        const MachineStore& store)
{
    const QString drawingNr = list.cell(row, MachineListModel::DrawingNr);
    const QString octet = list.cell(row, MachineListModel::IpAdres);
    if (!subnetOctetOf(octet)) {
        ui::showInformation(parent, InfoTitle, QStringLiteral("No Ip adres"));
        return std::nullopt;
    }
    std::optional<store::Value> slave;
    try {
        slave = store.GetSlaveNumber(drawingNr);
    } catch (const StoreError& error) {
        ui::showError(parent, QStringLiteral("Error"),
                      QStringLiteral("The machine store could not be read:\n") + error.message());
        return std::nullopt;
    }
    const std::optional<QString> address = deviceAddress(octet, slave, DeviceKind::HMI);
    if (!address)
        ui::showInformation(parent, InfoTitle, QStringLiteral("No slave number"));
    return address;
}

const MachineListModel* listOf(const QTreeView* tree)
{
    return tree ? qobject_cast<const MachineListModel*>(tree->model()) : nullptr;
}

} // namespace

void OpenHmiWebserver(QWidget* parent, const QTreeView* tree, const MachineStore& store)
{
    const MachineListModel* list = listOf(tree);
    const QList<int> rows = selectedRows(tree);
    if (!list || rows.size() != 1)
        return;
    if (const std::optional<QString> address = hmiAddressOrTell(parent, *list, rows.first(), store))
        ui::desktop().openUrl(hmiWebPage(*address));
}

void OpenSmartClient(QWidget* parent, const QTreeView* tree, const MachineStore& store,
                     const Probe& probe)
{
    const MachineListModel* list = listOf(tree);
    if (!list)
        return;
    for (const int row : selectedRows(tree)) {
        const std::optional<QString> address = hmiAddressOrTell(parent, *list, row, store);
        if (address && probe(*address))
            ui::desktop().startDetached(smartClientProgram(), {*address}, nullptr);
    }
}
