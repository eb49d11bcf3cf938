#pragma once

#include <QString>

#include <functional>
#include <optional>

// A file met by the walk whose name contains the needle.
class FoundFile
{
public:
    virtual QString name() const = 0;
    // The folder's path, "/" and the name; no second "/" after a folder that ends in "/".
    virtual QString path() const = 0;
    // Microseconds since 1970 UTC, following links; none when it cannot be read.
    virtual std::optional<qint64> modifiedUs() const = 0;

protected:
    ~FoundFile() = default;
};

using FileVisitor = std::function<void(const FoundFile& file)>;

// Walks the tree under root depth-first: in each folder its files in listing order, then
// each subfolder in listing order with everything below it. Folders that cannot be listed
// are skipped with everything below them; links to folders are not followed; folders are
// never visited as files. Only files whose name contains needle reach visit; the rest are
// passed over without a system call of their own.
void ScanFolder(const QString& root, const QString& needle, const FileVisitor& visit);
