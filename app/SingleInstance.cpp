#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>

#include <tlhelp32.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

QString programImageName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Dorvik.exe");
#else
    return QStringLiteral("Dorvik");
#endif
}

void nameOwnProcess(const QString& imageName)
{
#ifdef Q_OS_LINUX
    ::prctl(PR_SET_NAME, QFile::encodeName(imageName).constData());
#else
    Q_UNUSED(imageName);
#endif
}

qint64 ownProcessId()
{
    return QCoreApplication::applicationPid();
}

bool anotherCopyRunning(const QList<ProcessInfo>& processes, const QString& imageName, qint64 ownId,
                        qint64 parentId)
{
    for (const ProcessInfo& process : processes) {
        if (process.imageName == imageName && process.id != ownId && process.id != parentId)
            return true;
    }
    return false;
}

#ifdef Q_OS_WIN

QList<ProcessInfo> runningProcesses()
{
    QList<ProcessInfo> processes;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return processes;
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        processes.append({static_cast<qint64>(entry.th32ProcessID),
                          static_cast<qint64>(entry.th32ParentProcessID),
                          QString::fromWCharArray(entry.szExeFile)});
    }
    CloseHandle(snapshot);
    return processes;
}

qint64 parentProcessId()
{
    const qint64 own = ownProcessId();
    for (const ProcessInfo& process : runningProcesses()) {
        if (process.id == own)
            return process.parentId;
    }
    return -1;
}

#else

namespace {

// /proc/<id>/stat: "id (name) state parent-id ..."; the name may itself hold ") ".
bool readProcStat(const QString& statPath, ProcessInfo* info)
{
    QFile file(statPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stat = file.readAll();
    const qsizetype open = stat.indexOf('(');
    const qsizetype close = stat.lastIndexOf(')');
    if (open < 0 || close < open)
        return false;
    const QList<QByteArray> rest = stat.mid(close + 2).split(' ');
    if (rest.size() < 2)
        return false;
    bool ok = false;
    info->id = stat.left(open).trimmed().toLongLong(&ok);
    if (!ok)
        return false;
    info->parentId = rest[1].toLongLong(&ok);
    info->imageName = QString::fromUtf8(stat.mid(open + 1, close - open - 1));
    return ok;
}

} // namespace

QList<ProcessInfo> runningProcesses()
{
    QList<ProcessInfo> processes;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool numeric = false;
        entry.toLongLong(&numeric);
        ProcessInfo info;
        if (numeric &&
            readProcStat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"), &info))
            processes.append(info);
    }
    return processes;
}

qint64 parentProcessId()
{
    ProcessInfo self;
    return readProcStat(QStringLiteral("/proc/self/stat"), &self) ? self.parentId : -1;
}

#endif
