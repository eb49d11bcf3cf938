#pragma once

#include "MachineRules.h"
#include "MachineStore.h"

// The machine as the Edit window shows it. Drawing number, name and subnet are what the list
// shows; slave number and group come from the store, "0" and the default group until they are
// read or when the store holds none.
MachineInput editViewBeforeRead(const QString& drawingNr, const QString& name,
                                const QString& ipAdres);

// shown with the slave number and group the store holds: those of the stored row storeId, or,
// for EveryRow, of the first machine of the drawing number. Throws StoreError.
MachineInput withStoredValues(const MachineStore& store, MachineInput shown,
                              qint64 storeId = MachineStore::EveryRow);
