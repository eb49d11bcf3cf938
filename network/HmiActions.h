#pragma once

#include "Probe.h"
#include "jobs/JobRunner.h"
#include "ui/Machine.h"

#include <optional>

class MachineStore;
class QWidget;

// Opens the HMI's web page of the chosen machine in the browser; without a machine it does
// nothing, without a browser it says so.
void OpenHmiWebserver(QWidget* parent, const std::optional<Machine>& machine,
                      const MachineStore& store);

// A job for each machine: probes its HMI and starts a viewer when it answers; a viewer that
// cannot be started is named in a box.
void OpenSmartClient(QWidget* parent, const Machines& machines, const MachineStore& store,
                     const Probe& probe, JobRunner& runner = jobRunner());
