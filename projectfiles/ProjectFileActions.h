#pragma once

#include <QString>

class MachineListModel;
class QWidget;

// Hands the drawing the last drawing search found to the application the system associates
// with it; nothing when none was found, a box on window when no program could be started.
void OpenDrawingNetwork(QWidget* window);

// Asks for a folder (starting in projectFolder) and makes one folder per list row in it,
// named by drawing number, a blank and machine name; existing folders are left alone. Rows
// whose folder would land elsewhere or that the file system refuses are passed over and
// listed in one error box at the end.
void CreateFolderStruct(QWidget* window, const MachineListModel& list,
                        const QString& projectFolder);
