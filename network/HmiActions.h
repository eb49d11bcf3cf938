#pragma once

#include "Prober.h"

class MachineStore;
class QTreeView;
class QWidget;

// Opens the HMI's web page of the one selected row in the browser; with no or several
// selected rows it does nothing.
void OpenHmiWebserver(QWidget* parent, const QTreeView* tree, const MachineStore& store);

// Starts one viewer for each selected row, top to bottom, whose HMI answers a probe.
void OpenSmartClient(QWidget* parent, const QTreeView* tree, const MachineStore& store,
                     const Probe& probe);
