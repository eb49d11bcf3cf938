#pragma once

#include <QWidget>

class MachineFilterModel;
class PlantWall;
class QAction;

// View > "Plant wall": the wall in a window of its own, for a second screen; F11 fills the
// screen with it and Escape leaves full screen, or closes the window.
class PlantWallWindow final : public QWidget
{
    Q_OBJECT

public:
    PlantWallWindow(MachineFilterModel* shown, QWidget* mainWindow);

    PlantWall* wall() const { return m_wall; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void leaveOrClose();

    PlantWall* m_wall;
    QAction* m_fullScreen;
};
