#pragma once

#include <QList>
#include <QString>

struct ProcessInfo
{
    qint64 id = 0;
    qint64 parentId = 0;
    QString imageName;
};

// The program's process image name: "Dorvik.exe" on Windows, "Dorvik" elsewhere.
QString programImageName();

// Every process of the system whose image name could be read.
QList<ProcessInfo> runningProcesses();

// Gives this process the program's image name whatever name it was started by (on Linux,
// the /usr/bin/dorvik link), so that the guard of another copy sees it.
void nameOwnProcess(const QString& imageName);

qint64 ownProcessId();
qint64 parentProcessId();

// Another copy runs when a process has exactly this image name and is neither this process
// nor the one that started it (a launcher or updater may share the name).
bool anotherCopyRunning(const QList<ProcessInfo>& processes, const QString& imageName, qint64 ownId,
                        qint64 parentId);
