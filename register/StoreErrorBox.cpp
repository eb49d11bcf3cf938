/*
 * Turns a failed store operation into one text, shown in a box or passed on by a caller without
 * one.
 */
#include "StoreErrorBox.h"

#include "ui/Dialogs.h"

QString storeErrorText(const MachineStore& store, const StoreError& error)
{
    return QStringLiteral("The machine store %1 could not be used:\n%2")
        .arg(store.location(), error.message());
}

void showStoreError(QWidget* parent, const MachineStore& store, const StoreError& error)
{
    ui::showError(parent, QStringLiteral("Error"), storeErrorText(store, error));
}
