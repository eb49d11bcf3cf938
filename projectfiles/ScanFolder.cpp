#include "ScanFolder.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#else
#include <QThread>

#include <atomic>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#endif

namespace {

// A folder path joined as the system joins paths: no separator is added after one.
QString joinFolder(const QString& folder, const QString& name)
{
#ifdef Q_OS_WIN
    const bool endsInSeparator =
        folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'));
    const QChar separator = QLatin1Char('\\');
#else
    const bool endsInSeparator = folder.endsWith(QLatin1Char('/'));
    const QChar separator = QLatin1Char('/');
#endif
    if (endsInSeparator)
        return folder + name;
    return folder + separator + name;
}

QString joinFile(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace

#ifdef Q_OS_WIN

namespace {

void walk(const QString& folder, const QString& needle, const FileFilter& keep,
          const WalkStopped& stopped, std::vector<WalkedFile>& found)
{
    if (stopped && stopped())
        return;
    QDir dir(folder);
    if (!dir.isReadable())
        return;
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    QStringList subfolders;
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            if (!entry.isSymLink() && !entry.isJunction())
                subfolders.append(entry.fileName());
            continue;
        }
        const QString name = entry.fileName();
        if (!name.contains(needle) || !keep(name))
            continue;
        const QFileInfo target(entry.absoluteFilePath());
        if (!target.exists())
            continue;
        found.push_back(
            {joinFile(folder, name), name, target.lastModified().toMSecsSinceEpoch() * 1000});
    }
    for (const QString& name : subfolders)
        walk(joinFolder(folder, name), needle, keep, stopped, found);
}

} // namespace

std::vector<WalkedFile> ScanFolder(const QString& root, const QString& needle,
                                   const FileFilter& keep, const WalkStopped& stopped)
{
    std::vector<WalkedFile> found;
    if (!root.isEmpty() && QFileInfo(root).isDir())
        walk(root, needle, keep, stopped, found);
    return found;
}

#else

namespace {

// Subtrees handed out to the walking threads, at most this many levels below the root.
constexpr int SplitDepth = 3;
constexpr size_t SubtreesPerThread = 8;

struct Folder
{
    std::string native; // for opening
    QString text;       // for the results
    bool followLink = false;
};

// One stretch of the walk: the files of one folder, or, until walked, a whole subtree.
struct Stretch
{
    std::vector<WalkedFile> files;
    bool subtree = false;
    Folder folder;
};

class Walker
{
public:
    Walker(const QString& needle, const FileFilter& keep, const WalkStopped& stopped)
        : m_needle(QFile::encodeName(needle).toStdString()), m_keep(keep), m_stopped(stopped)
    {}

    // Lists the folder open on fd (taken over): its wanted files into files, its
    // subfolders into subfolders, both in listing order.
    void list(int fd, const QString& text, std::vector<WalkedFile>& files,
              std::vector<std::string>& subfolders) const
    {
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
            if (type == DT_UNKNOWN) {
                struct stat status;
                if (fstatat(fd, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISLNK(status.st_mode) ? DT_LNK : DT_REG;
            }
            if (type == DT_DIR) {
                subfolders.emplace_back(name);
                continue;
            }
            if (!m_needle.empty() && !std::strstr(name, m_needle.c_str()))
                continue;
            const QString fileName = QFile::decodeName(name);
            if (!m_keep(fileName))
                continue;
            struct stat status;
            if (fstatat(fd, name, &status, 0) != 0 || S_ISDIR(status.st_mode))
                continue;
            files.push_back(
                {joinFile(text, fileName), fileName,
                 qint64(status.st_mtim.tv_sec) * 1000000 + status.st_mtim.tv_nsec / 1000});
        }
        closedir(listing);
    }

    int open(const Folder& folder) const
    {
        if (m_stopped && m_stopped())
            return -1;
        return ::open(folder.native.c_str(),
                      O_RDONLY | O_DIRECTORY | O_CLOEXEC | (folder.followLink ? 0 : O_NOFOLLOW));
    }

    static Folder child(const Folder& parent, const std::string& name)
    {
        return {parent.native + '/' + name,
                joinFolder(parent.text, QFile::decodeName(name.c_str()))};
    }

    // The folder and everything below it, in walk order.
    void walk(const Folder& folder, std::vector<WalkedFile>& found) const
    {
        const int fd = open(folder);
        if (fd < 0)
            return;
        std::vector<std::string> subfolders;
        list(fd, folder.text, found, subfolders);
        for (const std::string& name : subfolders)
            walk(child(folder, name), found);
    }

    // Replaces a subtree stretch by its folder's files and one subtree stretch per subfolder.
    void split(const Stretch& subtree, std::vector<Stretch>& into) const
    {
        Stretch files;
        std::vector<std::string> subfolders;
        const int fd = open(subtree.folder);
        if (fd >= 0)
            list(fd, subtree.folder.text, files.files, subfolders);
        into.push_back(std::move(files));
        for (const std::string& name : subfolders)
            into.push_back({{}, true, child(subtree.folder, name)});
    }

private:
    std::string m_needle;
    const FileFilter& m_keep;
    const WalkStopped& m_stopped;
};

} // namespace

std::vector<WalkedFile> ScanFolder(const QString& root, const QString& needle,
                                   const FileFilter& keep, const WalkStopped& stopped)
{
    std::vector<WalkedFile> found;
    if (root.isEmpty())
        return found;

    const Walker walker(needle, keep, stopped);
    const size_t threads = size_t(std::max(1, QThread::idealThreadCount()));
    // The upper levels are listed here; the subtrees below them are walked side by side.
    std::vector<Stretch> stretches;
    // The project folder itself may be reached through a link; links below it are not.
    stretches.push_back({{}, true, {QFile::encodeName(root).toStdString(), root, true}});
    for (int depth = 0; depth < SplitDepth; ++depth) {
        size_t subtrees = 0;
        for (const Stretch& stretch : stretches)
            subtrees += stretch.subtree ? 1 : 0;
        if (subtrees == 0 || subtrees >= threads * SubtreesPerThread)
            break;
        std::vector<Stretch> finer;
        for (Stretch& stretch : stretches) {
            if (stretch.subtree)
                walker.split(stretch, finer);
            else
                finer.push_back(std::move(stretch));
        }
        stretches = std::move(finer);
    }

    std::vector<Stretch*> subtrees;
    for (Stretch& stretch : stretches) {
        if (stretch.subtree)
            subtrees.push_back(&stretch);
    }
    std::atomic<size_t> next{0};
    const auto walkSubtrees = [&] {
        for (size_t i = next++; i < subtrees.size(); i = next++)
            walker.walk(subtrees[i]->folder, subtrees[i]->files);
    };
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < std::min(threads, subtrees.size()); ++i)
        helpers.emplace_back(walkSubtrees);
    walkSubtrees();
    for (std::thread& helper : helpers)
        helper.join();

    for (Stretch& stretch : stretches)
        std::move(stretch.files.begin(), stretch.files.end(), std::back_inserter(found));
    return found;
}

#endif
