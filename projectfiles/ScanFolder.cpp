#include "ScanFolder.h"

#include "FolderLister.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <iterator>
#include <mutex>

using scan::Folder;
using scan::FolderLister;
using scan::Listing;
using scan::NativeName;

namespace {

// Subtrees handed out to the walking threads, at most this many levels below the root.
constexpr int SplitDepth = 3;
constexpr size_t SubtreesPerThread = 8;

// One stretch of the walk: the files of one folder, or, until walked, a whole subtree.
struct Stretch
{
    std::vector<WalkedFile> files;
    bool subtree = false;
    Folder folder;
};

class Walk
{
public:
    Walk(const QString& needle, const FileFilter& keep, const WalkStopped& stopped)
        : m_lister(needle, keep), m_stopped(stopped)
    {}

    // Lists folder unless the walk has been stopped.
    Listing list(const Folder& folder) const
    {
        Listing listing;
        if (!m_stopped || !m_stopped())
            m_lister.list(folder, listing);
        return listing;
    }

    // The folder and everything below it, in walk order.
    void walk(const Folder& folder, std::vector<WalkedFile>& found) const
    {
        Listing listing = list(folder);
        std::move(listing.files.begin(), listing.files.end(), std::back_inserter(found));
        for (const NativeName& name : listing.subfolders)
            walk(FolderLister::child(folder, name), found);
    }

    // Replaces a subtree stretch by its folder's files and one subtree stretch per subfolder.
    void split(const Stretch& subtree, std::vector<Stretch>& into) const
    {
        Listing listing = list(subtree.folder);
        into.push_back({std::move(listing.files), false, {}});
        for (const NativeName& name : listing.subfolders)
            into.push_back({{}, true, FolderLister::child(subtree.folder, name)});
    }

private:
    FolderLister m_lister;
    const WalkStopped& m_stopped;
};

// Walks only ever wait for walk helpers, never for other work: a pool of their own cannot
// be filled by tasks that wait for a walk, as Qt's global pool could.
QThreadPool& walkHelpers()
{
    static QThreadPool pool;
    return pool;
}

} // namespace

std::vector<WalkedFile> ScanFolder(const QString& root, const QString& needle,
                                   const FileFilter& keep, const WalkStopped& stopped)
{
    std::vector<WalkedFile> found;
    if (root.isEmpty())
        return found;

    const Walk walk(needle, keep, stopped);
    const size_t threads = size_t(std::max(1, QThread::idealThreadCount()));
    // The upper levels are listed here; the subtrees below them are walked side by side.
    std::vector<Stretch> stretches;
    stretches.push_back({{}, true, FolderLister::root(root)});
    for (int depth = 0; depth < SplitDepth; ++depth) {
        size_t subtrees = 0;
        for (const Stretch& stretch : stretches)
            subtrees += stretch.subtree ? 1 : 0;
        if (subtrees == 0 || subtrees >= threads * SubtreesPerThread)
            break;
        std::vector<Stretch> finer;
        for (Stretch& stretch : stretches) {
            if (stretch.subtree)
                walk.split(stretch, finer);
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
            walk.walk(subtrees[i]->folder, subtrees[i]->files);
    };
    // This thread walks as well, so the walk goes on while every helper is busy elsewhere.
    const size_t helpers = std::max<size_t>(std::min(threads, subtrees.size()), 1) - 1;
    size_t helpersRunning = helpers;
    std::mutex helpersMutex;
    std::condition_variable helpersDone;
    for (size_t i = 0; i < helpers; ++i) {
        walkHelpers().start([&] {
            walkSubtrees();
            // Told under the lock: the walk's state must outlive this helper's last touch.
            const std::lock_guard lock(helpersMutex);
            if (--helpersRunning == 0)
                helpersDone.notify_all();
        });
    }
    walkSubtrees();
    std::unique_lock lock(helpersMutex);
    helpersDone.wait(lock, [&] { return helpersRunning == 0; });

    for (Stretch& stretch : stretches)
        std::move(stretch.files.begin(), stretch.files.end(), std::back_inserter(found));
    return found;
}
