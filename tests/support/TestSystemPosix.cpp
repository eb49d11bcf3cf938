/*
 * Changes files by POSIX calls or Qt and answers with a bool or an Unlisted value, so a failure
 * reaches the test as a result, not an exception. The calls share no state except what they set
 * for the process: its effective user and its SIGPIPE handling.
 */
#include "TestSystem.h"

#include <QFile>
#include <QStringEncoder>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsystem {

QByteArrayList tempFolderVariables()
{
    return {"TMPDIR"};
}

void endBeforeTeardown(int) {}

bool setFileTime(const QString& path, qint64 seconds, qint64 micros)
{
    // The first entry is the access time, the second the modification time. micros must stay
    // within 0 to 999999: 5 becomes 5000 ns.
    const timespec times[2] = {{seconds, micros * 1000}, {seconds, micros * 1000}};
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

bool makeSymbolicLink(const QString& target, const QString& link)
{
    return QFile::link(target, link);
}

bool canMakeSymbolicLinks()
{
    return true;
}

Unlisted withoutListing(const QString& folder, const std::function<void()>& work)
{
    const QByteArray path = QFile::encodeName(folder);
    if (chmod(path.constData(), 0) != 0)
        return Unlisted::Failed;
    // Root lists every folder; an unprivileged user does not.
    const bool root = geteuid() == 0;
    // Only the effective user changes, so root can be taken back after work.
    if (root && seteuid(65534) != 0)
        return Unlisted::Failed;
    work();
    // Root comes back before chmod, which user 65534 may not do on another's folder.
    if (root && seteuid(0) != 0)
        return Unlisted::Failed;
    return chmod(path.constData(), 0755) == 0 ? Unlisted::Ran : Unlisted::Failed;
}

bool hasOwnersAndModes()
{
    return true;
}

bool runsAsRoot()
{
    return geteuid() == 0;
}

bool giveToNobody(const QString& path)
{
    return chown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
}

QByteArray codePageBytes(const QString& text, bool* notHeld)
{
    QStringEncoder encoder(QStringConverter::System);
    const QByteArray bytes = encoder(text);
    if (notHeld)
        *notHeld = encoder.hasError();
    return bytes;
}

QString pluginFileName(const QString& base)
{
    return base + QStringLiteral(".so");
}

bool localSocketsAreFiles()
{
    return true;
}

bool makePipe(const QString& path)
{
    std::signal(SIGPIPE, SIG_IGN);
    return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

} // namespace testsystem
