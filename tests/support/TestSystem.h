#pragma once

#include <QByteArrayList>
#include <QString>

#include <functional>

// What the tests do differently on each system; TestSystemPosix.cpp and TestSystemWindows.cpp
// implement it, and the tests themselves never ask which system they run on.
namespace testsystem {

// The environment variables that name the temp folder.
QByteArrayList tempFolderVariables();

// Ends a window test process with result once its results are out. Under Wine some such
// processes whose tests have passed stay in the libraries' teardown at exit; elsewhere this
// returns and the process ends normally.
void endBeforeTeardown(int result);

// Sets the modification (and access) time of the file to seconds + micros after 1970 UTC.
bool setFileTime(const QString& path, qint64 seconds, qint64 micros);

// Makes a symbolic link at link to target (QFile::link makes a shortcut file on Windows).
bool makeSymbolicLink(const QString& target, const QString& link);

// Whether this system lets the test make symbolic links: Windows asks for a privilege or
// developer mode, and Wine's CreateSymbolicLink reports success without making one.
bool canMakeSymbolicLinks();

// Runs work while this process cannot list folder, then allows the listing again. Work does
// not run when this system lists the folder whatever it is told (Wine does) or the listing
// could not be taken away. The folders above folder must be open to everyone: root loses its
// privilege for work.
enum class Unlisted
{
    Ran,
    ListedAnyway,
    Failed,
};
Unlisted withoutListing(const QString& folder, const std::function<void()>& work);

// Whether files and folders have owners and POSIX modes (Windows has access rules instead).
bool hasOwnersAndModes();

// Whether the test runs with the privileges of root (and can give files to other users).
bool runsAsRoot();

// Gives path to the user and group "nobody" (65534); needs root.
bool giveToNobody(const QString& path);

// Text in the system's code page as the system itself converts it: Windows' own converter
// for the ANSI code page, the locale's encoding elsewhere. notHeld tells whether a character
// had no place in it.
QByteArray codePageBytes(const QString& text, bool* notHeld = nullptr);

// The file name of the plugin called base: "base.dll" on Windows, "base.so" elsewhere.
QString pluginFileName(const QString& base);

// Whether a local socket is a file in a folder (on Windows it is a named pipe).
bool localSocketsAreFiles();

// Makes a named pipe at path, which a reader waits on until a writer fills it; a write into
// a pipe whose reader has gone fails instead of ending the process. False where the file
// system holds no pipes (Windows).
bool makePipe(const QString& path);

} // namespace testsystem
