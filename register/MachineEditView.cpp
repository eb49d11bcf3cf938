#include "MachineEditView.h"

#include "ui/MachineGroups.h"

MachineInput editViewBeforeRead(const QString& drawingNr, const QString& name,
                                const QString& ipAdres)
{
    return {drawingNr, name, ipAdres, QStringLiteral("0"), QString(DefaultGroup)};
}

MachineInput withStoredValues(const MachineStore& store, MachineInput shown, qint64 storeId)
{
    if (storeId != MachineStore::EveryRow) {
        for (const MachineRecord& machine : store.SelectMachines()) {
            if (machine.id == storeId) {
                shown.slaveNr = store::textOf(machine.SlaveNumber);
                shown.group = store::textOf(machine.Tags);
            }
        }
        return shown;
    }
    if (const auto slave = store.GetSlaveNumber(shown.drawingNr))
        shown.slaveNr = store::textOf(*slave);
    if (const auto tags = store.GetTags(shown.drawingNr))
        shown.group = store::textOf(*tags);
    return shown;
}
