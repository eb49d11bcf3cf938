#pragma once

#include "MachineListModel.h"

// The machine list as the window shows it: each group's background, reachability in a text
// colour that reads on it, and drawing numbers held by more than one machine in italics.
class ColouredMachineListModel final : public MachineListModel
{
    Q_OBJECT

public:
    using MachineListModel::MachineListModel;

    QVariant data(const QModelIndex& index, int role) const override;
};
