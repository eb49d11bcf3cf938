#pragma once

#include "MachineStore.h"

class QWidget;

// The text of the box below, for a job that tells it from its own thread.
QString storeErrorText(const MachineStore& store, const StoreError& error);
// The error box for a store that failed an operation; the caller's action stops there.
void showStoreError(QWidget* parent, const MachineStore& store, const StoreError& error);
