#include "ScanFolder.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <QDir>
#include <QFileInfo>
#else
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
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

class WindowsFile final : public FoundFile
{
public:
    WindowsFile(const QString& folder, const QFileInfo& info) : m_folder(folder), m_info(info) {}
    QString name() const override { return m_info.fileName(); }
    QString path() const override { return joinFile(m_folder, m_info.fileName()); }
    std::optional<qint64> modifiedUs() const override
    {
        QFileInfo target(m_info.absoluteFilePath());
        if (!target.exists())
            return std::nullopt;
        return target.lastModified().toMSecsSinceEpoch() * 1000;
    }

private:
    const QString& m_folder;
    const QFileInfo& m_info;
};

void walk(const QString& folder, const QString& needle, const FileVisitor& visit)
{
    QDir dir(folder);
    if (!dir.isReadable())
        return;
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    QStringList subfolders;
    for (const QFileInfo& entry : entries) {
        const bool link = entry.isSymLink() || entry.isJunction();
        if (entry.isDir()) {
            if (!link)
                subfolders.append(entry.fileName());
            continue;
        }
        if (entry.fileName().contains(needle))
            visit(WindowsFile(folder, entry));
    }
    for (const QString& name : subfolders)
        walk(joinFolder(folder, name), needle, visit);
}

} // namespace

void ScanFolder(const QString& root, const QString& needle, const FileVisitor& visit)
{
    if (QFileInfo(root).isDir())
        walk(root, needle, visit);
}

#else

namespace {

class PosixFile final : public FoundFile
{
public:
    PosixFile(int folderFd, const QString& folder, const char* name)
        : m_folderFd(folderFd), m_folder(folder), m_name(name)
    {}
    QString name() const override { return QFile::decodeName(m_name); }
    QString path() const override { return joinFile(m_folder, name()); }
    std::optional<qint64> modifiedUs() const override
    {
        struct stat status;
        if (fstatat(m_folderFd, m_name, &status, 0) != 0)
            return std::nullopt;
        return qint64(status.st_mtim.tv_sec) * 1000000 + status.st_mtim.tv_nsec / 1000;
    }

private:
    int m_folderFd;
    const QString& m_folder;
    const char* m_name;
};

struct Walk
{
    std::string needle;
    const FileVisitor& visit;

    // fd: the open folder, owned by this call.
    void folder(int fd, const QString& folderText)
    {
        DIR* listing = fdopendir(fd);
        if (!listing) {
            close(fd);
            return;
        }
        std::vector<std::string> subfolders;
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
            if (!needle.empty() && !std::strstr(name, needle.c_str()))
                continue;
            if (type == DT_LNK) {
                struct stat target;
                if (fstatat(fd, name, &target, 0) == 0 && S_ISDIR(target.st_mode))
                    continue;
            }
            visit(PosixFile(fd, folderText, name));
        }
        for (const std::string& name : subfolders) {
            const int child =
                openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0)
                folder(child, joinFolder(folderText, QFile::decodeName(name.c_str())));
        }
        closedir(listing);
    }
};

} // namespace

void ScanFolder(const QString& root, const QString& needle, const FileVisitor& visit)
{
    if (root.isEmpty())
        return;
    const int fd = open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    Walk walk{QFile::encodeName(needle).toStdString(), visit};
    walk.folder(fd, root);
}

#endif
