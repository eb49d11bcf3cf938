#pragma once

#include "ScanFolder.h"

#include <QString>

#include <filesystem>
#include <vector>

// What the walk needs of the file system: one folder listed at a time. FolderListerPosix.cpp
// and FolderListerWindows.cpp implement it; the walk itself (ScanFolder.cpp) is shared.
namespace scan {

// The system's own spelling of a file name: UTF-16 on Windows, bytes elsewhere.
using NativeName = std::filesystem::path::string_type;

struct Folder
{
    NativeName native; // for listing
    QString text;      // for the results
    bool followLink = false;
};

struct Listing
{
    std::vector<WalkedFile> files;      // the wanted files, in listing order
    std::vector<NativeName> subfolders; // in listing order; links to folders are left out
};

class FolderLister
{
public:
    FolderLister(const QString& needle, const FileFilter& keep);

    // The project folder as the setting holds it; it alone may be a link to a folder.
    static Folder root(const QString& path);
    static Folder child(const Folder& parent, const NativeName& name);

    // Appends what folder holds: the files whose name contains the needle and that keep
    // wants, with their modification times (following links; a file whose time cannot be
    // read is left out), and the subfolders. Nothing when the folder cannot be listed.
    void list(const Folder& folder, Listing& into) const;

private:
    NativeName m_needle;
    const FileFilter& m_keep;
};

} // namespace scan
