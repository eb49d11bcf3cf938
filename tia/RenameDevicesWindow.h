#pragma once

#include "ToolWindow.h"
#include "ui/Machine.h"

class QComboBox;
class QLineEdit;
namespace tia::openness {
class TiaPortal;
}

// Tools > "Rename devices...": puts a new drawing number into the device names of a project
// open in a running TIA Portal and, when an octet is given, moves its nodes to that subnet.
// The project is not saved; the engineer saves it in TIA Portal.
class RenameDevicesWindow final : public ToolWindow
{
    Q_OBJECT

public:
    static const QString Title;

    // newDrawingNr: what the entry for the new number starts with.
    // The machine chosen in the list gives the new drawing number and the subnet octet.
    RenameDevicesWindow(QWidget* parent, tia::openness::TiaPortal& openness,
                        const Machine& machine);

private:
    void start() override;

    tia::openness::TiaPortal& m_openness;
    QComboBox* m_project;
    QLineEdit* m_oldDrawingNr;
    QLineEdit* m_newDrawingNr;
    QLineEdit* m_octet;
};
