/*
 * Lists one folder through a file descriptor and sorts its entries into subfolders and wanted
 * files. Names stay raw bytes for system calls and are decoded to text for the filter and the
 * results. Tests run from cheap to costly: entry type, needle, filter, and last the file's status.
 */
#include "FolderLister.h"

#include "PathJoin.h"

#include <QFile>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scan {

// Holds keep by reference, so the filter must outlive the lister.
FolderLister::FolderLister(const QString& needle, const FileFilter& keep)
    : m_needle(QFile::encodeName(needle).toStdString()), m_keep(keep)
{}

Folder FolderLister::root(const QString& path)
{
    return {QFile::encodeName(path).toStdString(), path, true};
}

Folder FolderLister::child(const Folder& parent, const NativeName& name)
{
    // The native path grows from undecoded bytes, so a name that does not survive decoding can
    // still be opened. followLink stays false.
    return {parent.native + '/' + name, joinFolder(parent.text, QFile::decodeName(name.c_str()))};
}

void FolderLister::list(const Folder& folder, Listing& into) const
{
    // Below the project folder a link is never opened, even one put in place of a folder
    // after it was listed.
    const int fd = ::open(folder.native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC |
                                                     (folder.followLink ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return;
    // On success the stream takes over fd and closedir closes it; on failure it must be closed
    // here.
    DIR* listing = fdopendir(fd);
    if (!listing) {
        close(fd);
        return;
    }
    while (const dirent* entry = readdir(listing)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        unsigned char type = entry->d_type;
        // Some file systems do not report the type. Asking without following links keeps a link to
        // a folder from passing as a folder.
        if (type == DT_UNKNOWN) {
            struct stat status;
            if (fstatat(fd, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISLNK(status.st_mode) ? DT_LNK : DT_REG;
        }
        if (type == DT_DIR) {
            into.subfolders.emplace_back(name);
            continue;
        }
        if (!m_needle.empty() && !std::strstr(name, m_needle.c_str()))
            continue;
        const QString fileName = QFile::decodeName(name);
        if (!m_keep(fileName))
            continue;
        struct stat status;
        // This time links are followed: a dangling link fails here, and one to a folder is
        // dropped.
        if (fstatat(fd, name, &status, 0) != 0 || S_ISDIR(status.st_mode))
            continue;
        // Time in microseconds: 5 s and 1500000 ns give 5001500.
        into.files.push_back(
            {joinFile(folder.text, fileName), fileName,
             qint64(status.st_mtim.tv_sec) * 1000000 + status.st_mtim.tv_nsec / 1000});
    }
    closedir(listing);
}

} // namespace scan
