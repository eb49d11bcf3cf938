#pragma once

#include "MachineStore.h"

class QWidget;

// The error box for a store that failed an operation; the caller's action stops there.
void showStoreError(QWidget* parent, const MachineStore& store, const StoreError& error);
