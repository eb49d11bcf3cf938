/*
 * Builds the Edit window's input in two steps: first from the list with placeholders, then with
 * the store's values.
 */
#include "MachineEditView.h"

#include "ui/MachineGroups.h"

MachineInput editViewBeforeRead(const QString& drawingNr, const QString& name,
                                const QString& ipAdres)
{
    return {drawingNr, name, ipAdres, QStringLiteral("0"), QString(DefaultGroup)};
}

MachineInput withStoredValues(const MachineStore& store, MachineInput shown, qint64 storeId)
{
    // The two lookups are independent: one that finds nothing keeps the value passed in.
    if (const auto slave = store.GetSlaveNumber(shown.drawingNr, storeId))
        shown.slaveNr = store::textOf(*slave);
    if (const auto tags = store.GetTags(shown.drawingNr, storeId))
        shown.group = store::textOf(*tags);
    return shown;
}
