/*
 * Lists one folder with the Find API and sorts its entries into subfolders and wanted files. The
 * listing itself supplies attributes and times, so a file is opened only when it is a link and its
 * target's time is needed. Native UTF-16 paths serve the system calls, while the text paths go
 * into the results.
 */
#include "FolderLister.h"

#include "PathJoin.h"

#include <windows.h>

namespace scan {
namespace {

// A FILETIME counts 100 ns steps from 1601-01-01 UTC.
qint64 microsecondsSince1970(const FILETIME& time)
{
    const ULONGLONG steps = (ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    // Ten steps make a microsecond; the constant is the time from 1601 to 1970. 116444736000000010
    // steps give 1.
    return qint64(steps / 10) - 11644473600000000LL;
}

std::wstring nativeJoin(const std::wstring& folder, const std::wstring& name)
{
    // A drive root already ends in a separator: "C:\" and "x" give "C:\x", while "C:\a" and "x"
    // give "C:\a\x".
    if (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/'))
        return folder + name;
    return folder + L'\\' + name;
}

// The time of what a linked file points to.
bool targetTime(const std::wstring& path, FILETIME& time)
{
    // Without FILE_FLAG_OPEN_REPARSE_POINT the open goes through the link to its target. Full
    // sharing avoids getting in the way of programs that use the file.
    const HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool read = GetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
    return read;
}

} // namespace

// Holds keep by reference, so the filter must outlive the lister.
FolderLister::FolderLister(const QString& needle, const FileFilter& keep)
    : m_needle(needle.toStdWString()), m_keep(keep)
{}

Folder FolderLister::root(const QString& path)
{
    return {path.toStdWString(), path, true};
}

Folder FolderLister::child(const Folder& parent, const NativeName& name)
{
    return {nativeJoin(parent.native, name),
            joinFolder(parent.text, QString::fromStdWString(name))};
}

void FolderLister::list(const Folder& folder, Listing& into) const
{
    WIN32_FIND_DATAW entry;
    const HANDLE listing =
        FindFirstFileExW(nativeJoin(folder.native, L"*").c_str(), FindExInfoBasic, &entry,
                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (listing == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const bool linked = entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Entering linked folders could lead the walk out of the project folder or round in a
            // circle.
            if (!linked)
                into.subfolders.push_back(name);
            continue;
        }
        // An empty needle is found at position 0, so it lets each name through.
        if (name.find(m_needle) == std::wstring::npos)
            continue;
        const QString fileName = QString::fromStdWString(name);
        if (!m_keep(fileName))
            continue;
        FILETIME modified = entry.ftLastWriteTime;
        // The entry of a link carries the link's own time, so the target's replaces it; a link
        // whose target cannot be read is left out.
        if (linked && !targetTime(nativeJoin(folder.native, name), modified))
            continue;
        into.files.push_back(
            {joinFile(folder.text, fileName), fileName, microsecondsSince1970(modified)});
    } while (FindNextFileW(listing, &entry));
    FindClose(listing);
}

} // namespace scan
