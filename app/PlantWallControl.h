#pragma once

#include <QObject>
#include <QPointer>

class MainWindow;
class PlantWallWindow;
class QAction;
class QMenu;

// View > "Plant wall": opens the wall over the machines the list shows; a tile chosen on the
// wall is the row selected in the list, and its menu is the list's row menu.
class PlantWallControl final : public QObject
{
    Q_OBJECT

public:
    PlantWallControl(MainWindow* root, QMenu* viewMenu);

    QAction* wallAction() const { return m_wallAction; }
    PlantWallWindow* wallWindow() const;
    void showWall();

private:
    void selectRow(int listRow);
    void showRowMenu(int listRow, const QPoint& globalPos);

    MainWindow* m_root;
    QAction* m_wallAction;
    QPointer<PlantWallWindow> m_window;
};
