#pragma once

#include <QString>

#include <functional>
#include <vector>

struct WalkedFile
{
    QString path; // the folder's path, "/" and the name (no second "/" after one)
    QString name;
    qint64 modifiedUs; // microseconds since 1970 UTC, following links
};

// Whether a file with this name is wanted. Called from several threads at once.
using FileFilter = std::function<bool(const QString& name)>;
// True once nobody wants the walk's result any more. Called from several threads at once.
using WalkStopped = std::function<bool()>;

// The walk under root, depth-first: in each folder its files in listing order, then each
// subfolder in listing order with everything below it. Folders that cannot be listed are
// skipped with everything below them; links to folders are not followed; folders are never
// files. Returns, in walk order, the files whose name contains needle and that keep wants,
// with their modification times; a file whose time cannot be read is left out. Only such
// files cost a system call of their own. Separate subtrees are walked on several threads.
// root itself may be a link to a folder. Once stopped says so, no further folder is listed
// and what was found so far is returned.
std::vector<WalkedFile> ScanFolder(const QString& root, const QString& needle,
                                   const FileFilter& keep, const WalkStopped& stopped = {});
