/*
 * Checks the search below a project folder for the drawings, projects and archives of one drawing
 * number. A ProjectTree is filled with files of chosen times, scanProjectFolder walks it, and the
 * ProjectScan is compared with the expected paths. Where the system decides the order of a
 * folder's entries, the expected order is built from tree.listing(). CheckDrawingExists,
 * TIAV19Exists and TIAV19ZAPExists run the searches one at a time, and a drawing found that way is
 * published in the shared projectFileResults(). The joining of paths and the time texts of
 * ProjectFileEntry are checked as well.
 */
#include "projectfiles/ProjectSearch.h"
#include "ProjectTree.h"
#include "platform/FileNameCase.h"
#include "projectfiles/PathJoin.h"
#include "projectfiles/ProjectFileResults.h"

#include <QDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Both are in seconds, as tree.file() takes them, while modifiedUs counts microseconds.
constexpr qint64 Day = 86400;
constexpr qint64 T = 1700000000;

// Keeps the order of the entries, as many tests compare the order along with the paths.
QStringList paths(const ProjectFileEntries& entries)
{
    QStringList list;
    for (const ProjectFileEntry& entry : entries)
        list.append(entry.path);
    return list;
}

// Runs the three searches in one walk, with no stop callback, so the walk goes on to its end.
ProjectScan scanAll(const QString& folder, const QString& drawingNr)
{
    return scanProjectFolder(folder, drawingNr,
                             {SearchKind::Drawing, SearchKind::Project, SearchKind::Archive});
}

// The number may stand anywhere before the extension, even between other digits as in X94711Y. The
// extension must match in case and have exactly two characters after "ap" or "zap", which need not
// be digits: ap19 and apXY count, ap1 and ap190 do not.
TEST(ProjectSearch, NameRulesOfTheThreeSearches)
{
    if (platform::fileNameCase() == Qt::CaseInsensitive)
        GTEST_SKIP() << "the table holds names that differ only in case, which one folder here "
                        "cannot hold side by side";
    ProjectTree tree;
    const struct
    {
        const char* name;
        const char* found; // "d" drawing, "p" project, "a" archive, "" none
    } cases[] = {
        {"4711.pdf", "d"},         {"Backup of 4711 rev B.pdf", "d"},
        {"X94711Y.pdf", "d"},      {"4711.PDF", ""},
        {"4711.pdf.txt", ""},      {"471.pdf", ""},
        {"4711.ap19", "p"},        {"4711.apXY", "p"},
        {"old 4711 v2.ap17", "p"}, {"4711.ap1", ""},
        {"4711.ap190", ""},        {"4711.AP19", ""},
        {"4711.zap19", "a"},       {"a4711b.zap15", "a"},
        {"4711.zap1", ""},         {"4711.zap190", ""},
        {"4711.ZAP19", ""},        {"ap19.4711", ""},
    };
    // Each file is a day newer than the one before it in the table. The drawings stand first, at T
    // plus one, two and three days, so the third, X94711Y.pdf, must win.
    qint64 time = T;
    for (const auto& c : cases)
        tree.file(QString::fromLatin1(c.name), time += Day);
    // A folder is no result even if its name matches, but it is still searched: the ap18 file
    // inside the second one must be found.
    tree.folderAt(QStringLiteral("dirs/4711.pdf"));
    tree.folderAt(QStringLiteral("dirs/4711.ap19"));
    tree.file(QStringLiteral("dirs/4711.ap19/inner 4711.ap18"), T);

    const ProjectScan scan = scanAll(tree.root(), QStringLiteral("4711"));

    QStringList projects = paths(scan.projects);
    QStringList archives = paths(scan.archives);
    for (const auto& c : cases) {
        const QString full = tree.shown(QString::fromLatin1(c.name));
        // removeAll returns how often the path was listed, so 1 rules out duplicates too. What
        // remains in the lists after the loop can only be files outside the table.
        EXPECT_EQ(projects.removeAll(full), QByteArray(c.found) == "p" ? 1 : 0) << c.name;
        EXPECT_EQ(archives.removeAll(full), QByteArray(c.found) == "a" ? 1 : 0) << c.name;
    }
    EXPECT_EQ(projects, QStringList{tree.shown(QStringLiteral("dirs/4711.ap19/inner 4711.ap18"))});
    EXPECT_TRUE(archives.isEmpty());
    // The newest of the three drawings.
    EXPECT_EQ(scan.drawingPath, tree.shown(QStringLiteral("X94711Y.pdf")));
}

// The second file differs at the dot and the third at the plus sign. Read as a regular expression
// the number would not even match its own file: after "1.2" it would want a 3 where the name has
// "+".
TEST(ProjectSearch, DrawingNumberIsLiteralText)
{
    ProjectTree tree;
    tree.file(QStringLiteral("A-1.2+(3).ap19"), T);
    tree.file(QStringLiteral("A-1x2+(3).ap19"), T);
    tree.file(QStringLiteral("A-1.22(3).ap19"), T);
    EXPECT_EQ(paths(scanAll(tree.root(), QStringLiteral("1.2+(3)")).projects),
              QStringList{tree.shown(QStringLiteral("A-1.2+(3).ap19"))});
}

TEST(ProjectSearch, WalkTakesEachFoldersFilesBeforeItsSubfoldersDepthFirst)
{
    ProjectTree tree;
    // Equal times, so the order of the results is the walk's order.
    tree.file(QStringLiteral("a/deep/N3.ap19"), T);
    tree.file(QStringLiteral("a/deep/x/y/z/N3z.ap19"), T);
    tree.file(QStringLiteral("a/deep/x/y/N3y.ap19"), T);
    tree.file(QStringLiteral("a/N2.ap19"), T);
    tree.file(QStringLiteral("b/N4.ap19"), T);
    tree.file(QStringLiteral("N1.ap19"), T);
    tree.file(QStringLiteral("N0.ap19"), T);

    // The system decides whether N0 or N1 is listed first, so their order is taken from the
    // listing.
    QStringList rootFiles;
    for (const QString& name : tree.listing()) {
        if (name.endsWith(QLatin1String(".ap19")))
            rootFiles.append(tree.shown(name));
    }
    // Within a, the file N2 comes before those of deep, and N3y before N3z one level further down,
    // although the files were created in another order.
    const QStringList a = {tree.shown(QStringLiteral("a/N2.ap19")),
                           tree.shown(QStringLiteral("a/deep/N3.ap19")),
                           tree.shown(QStringLiteral("a/deep/x/y/N3y.ap19")),
                           tree.shown(QStringLiteral("a/deep/x/y/z/N3z.ap19"))};
    const QStringList b = {tree.shown(QStringLiteral("b/N4.ap19"))};
    // The order of a and b depends on the listing too, but the results of one must come as a
    // block, never mixed with those of the other.
    const bool aFirst =
        tree.listing().indexOf(QStringLiteral("a")) < tree.listing().indexOf(QStringLiteral("b"));
    const QStringList expected = rootFiles + (aFirst ? a + b : b + a);

    EXPECT_EQ(paths(scanAll(tree.root(), QStringLiteral("N")).projects), expected);
}

// All times are equal, so only the walk sets the order. Folders that are walked side by side may
// finish in any order, yet the results must follow the listing of the root.
TEST(ProjectSearch, ManyFoldersSideBySideKeepTheirListingOrder)
{
    ProjectTree tree;
    for (int i = 0; i < 40; ++i)
        tree.file(QStringLiteral("f%1/g/N.ap19").arg(i), T);
    QStringList expected;
    for (const QString& name : tree.listing())
        expected.append(tree.shown(name + QStringLiteral("/g/N.ap19")));
    EXPECT_EQ(paths(scanAll(tree.root(), QStringLiteral("N")).projects), expected);
}

// The window searches from Qt's global pool; walks filling every one of its threads must
// still get their helpers and all end with the whole result.
TEST(ProjectSearch, WalksFillingTheGlobalPoolAllFinish)
{
    ProjectTree tree;
    for (int i = 0; i < 12; ++i)
        tree.file(QStringLiteral("f%1/g/N.ap19").arg(i), T);
    // Walked once before the pool is loaded, as the measure for the walks that compete for
    // threads.
    const QStringList expected = paths(scanAll(tree.root(), QStringLiteral("N")).projects);
    ASSERT_EQ(expected.size(), 12);

    QThreadPool& pool = *QThreadPool::globalInstance();
    // Twice as many walks as threads, so the pool can be full of walks while others still queue.
    const int walks = 2 * pool.maxThreadCount();
    // Atomic because walks on several threads add to it. The lambdas use it, tree and expected by
    // reference, which holds because waitForDone returns only after they have ended.
    std::atomic<int> whole{0};
    for (int i = 0; i < walks; ++i) {
        pool.start([&] {
            if (paths(scanAll(tree.root(), QStringLiteral("N")).projects) == expected)
                ++whole;
        });
    }
    pool.waitForDone();
    EXPECT_EQ(whole, walks);
}

TEST(ProjectSearch, NewestFirstWithEqualTimesInWalkOrderAndTheFirstNewestDrawingWins)
{
    ProjectTree tree;
    // The last argument adds microseconds. Both files share the second T + 10 and differ by 5 and
    // 6, so y comes before x only if the fraction is compared as well.
    tree.file(QStringLiteral("x/7.ap17"), T + 10, 5);
    tree.file(QStringLiteral("y/7.ap19"), T + 10, 6);
    tree.file(QStringLiteral("7 old.ap19"), T);
    tree.file(QStringLiteral("sub/7 a.pdf"), T + 20);
    tree.file(QStringLiteral("sub/7 b.pdf"), T + 20);
    tree.file(QStringLiteral("7 older.pdf"), T);

    const ProjectScan scan = scanAll(tree.root(), QStringLiteral("7"));

    EXPECT_EQ(paths(scan.projects), (QStringList{tree.shown(QStringLiteral("y/7.ap19")),
                                                 tree.shown(QStringLiteral("x/7.ap17")),
                                                 tree.shown(QStringLiteral("7 old.ap19"))}));
    // The seconds are turned into microseconds and the 6 is added: 1700000010 gives
    // 1700000010000006.
    EXPECT_EQ(scan.projects.first().modifiedUs, (T + 10) * 1000000 + 6);
    // The two drawings in sub are equally new, so the one listed first must win; which one that is
    // depends on the system.
    const QStringList sub = tree.listing(QStringLiteral("sub"));
    EXPECT_EQ(scan.drawingPath, tree.shown(QStringLiteral("sub/") + sub.first()));
}

// The file is the only match, but its time is 0, the very start of 1970, so the search must return
// no drawing at all.
TEST(ProjectSearch, ADrawingNotNewerThan1970IsNeverTheNewest)
{
    ProjectTree tree;
    tree.file(QStringLiteral("5.pdf"), 0);
    EXPECT_TRUE(scanAll(tree.root(), QStringLiteral("5")).drawingPath.isEmpty());
}

TEST(ProjectSearch, LinkedFoldersAreNotFollowedAndUnreadableTimesAreSkipped)
{
    SKIP_WITHOUT_LINKS();
    ProjectTree tree;
    tree.file(QStringLiteral("p/8.ap19"), T);
    // This link leads back to the root. Following it would bring the walk round to p again and
    // list the same projects under longer paths.
    tree.link(QStringLiteral("p/loop"), tree.root());
    // The name matches, but the target does not exist, so there is no time to read. The entry is
    // left out and the walk goes on, as "8 later.ap19" shows.
    tree.link(QStringLiteral("p/8 gone.ap19"), tree.path(QStringLiteral("missing")));
    tree.file(QStringLiteral("p/8 later.ap19"), T - 1);

    EXPECT_EQ(paths(scanAll(tree.root(), QStringLiteral("8")).projects),
              (QStringList{tree.shown(QStringLiteral("p/8.ap19")),
                           tree.shown(QStringLiteral("p/8 later.ap19"))}));
}

// The folder the search starts from may be a link, unlike the folders met on the way. The results
// keep the path through plantlink and do not switch to that of its target.
TEST(ProjectSearch, AProjectFolderThatIsALinkIsSearchedLikeItsTarget)
{
    SKIP_WITHOUT_LINKS();
    ProjectTree tree;
    tree.file(QStringLiteral("plant/5.pdf"), T);
    tree.file(QStringLiteral("plant/a/5.ap19"), T);
    tree.file(QStringLiteral("plant/b/5.zap19"), T);
    tree.link(QStringLiteral("plant/b/inner"), tree.path(QStringLiteral("plant/a")));
    tree.link(QStringLiteral("plantlink"), tree.path(QStringLiteral("plant")));
    // A slash at the end must change nothing: shown is built without it and serves both rounds.
    for (const QString& suffix : {QString(), QStringLiteral("/")}) {
        const QString root = tree.path(QStringLiteral("plantlink")) + suffix;
        SCOPED_TRACE(root.toStdString());
        const QString shown = tree.path(QStringLiteral("plantlink"));
        // The link inside the tree is still not followed: one project, not two.
        const ProjectScan scan = scanAll(root, QStringLiteral("5"));
        EXPECT_EQ(scan.drawingPath, ProjectTree::shownUnder(shown, QStringLiteral("5.pdf")));
        EXPECT_EQ(paths(scan.projects),
                  QStringList{ProjectTree::shownUnder(shown, QStringLiteral("a/5.ap19"))});
        EXPECT_EQ(paths(scan.archives),
                  QStringList{ProjectTree::shownUnder(shown, QStringLiteral("b/5.zap19"))});
        // The single searches must accept the same two forms of the folder.
        EXPECT_TRUE(CheckDrawingExists(root, QStringLiteral("5")));
        EXPECT_TRUE(TIAV19Exists(root, QStringLiteral("5")));
        EXPECT_TRUE(TIAV19ZAPExists(root, QStringLiteral("5")));
    }
}

#ifdef DORVIK_LINKED_TREE
// Links that the build machine made (see CMakeLists.txt), as the Windows lister meets them
// under Wine: the project folder that is a link is walked like its target, the link inside it
// is not followed and the dangling one is left out.
TEST(ProjectSearch, LinksMadeOutsideWine)
{
    // This tree is ready made, so nothing is created here and no check for link support is needed.
    const QString tree = QStringLiteral(DORVIK_LINKED_TREE);
    for (const QString& suffix : {QString(), QStringLiteral("/")}) {
        const QString root = tree + QStringLiteral("/plantlink") + suffix;
        SCOPED_TRACE(root.toStdString());
        const ProjectScan scan = scanAll(root, QStringLiteral("5"));
        EXPECT_EQ(scan.drawingPath, ProjectTree::shownUnder(root, QStringLiteral("5.pdf")));
        EXPECT_EQ(paths(scan.projects),
                  QStringList{ProjectTree::shownUnder(root, QStringLiteral("a/5.ap19"))});
        EXPECT_EQ(paths(scan.archives),
                  QStringList{ProjectTree::shownUnder(root, QStringLiteral("b/5.zap19"))});
    }
}
#endif

TEST(ProjectSearch, AStoppedWalkListsNoFurtherFolder)
{
    ProjectTree tree;
    tree.file(QStringLiteral("4.ap19"), T);
    for (const char* folder : {"a", "b", "c", "a/d", "a/e"})
        tree.file(QString::fromLatin1(folder) + QStringLiteral("/4.ap19"), T);

    // Atomic, so that the count stays right if threads that help with the walk ask as well.
    std::atomic<int> asked{0};
    // The question comes before the first folder is listed, so not even 4.ap19 in the root is
    // found. After one true the walk does not ask again, which leaves asked at 1.
    const auto stopAtOnce = [&] {
        ++asked;
        return true;
    };
    EXPECT_TRUE(
        scanProjectFolder(tree.root(), QStringLiteral("4"), {SearchKind::Project}, stopAtOnce)
            .projects.isEmpty());
    EXPECT_EQ(asked, 1);

    // Stopped after the root was listed: only its own file is found.
    std::atomic<int> opened{0};
    // The first call compares 1 > 1 and lets the root be listed. From the second call on the
    // answer is true, so none of the folders below it is opened.
    const auto stopAfterRoot = [&] {
        return ++opened > 1;
    };
    EXPECT_EQ(paths(scanProjectFolder(tree.root(), QStringLiteral("4"), {SearchKind::Project},
                                      stopAfterRoot)
                        .projects),
              QStringList{tree.shown(QStringLiteral("4.ap19"))});
}

// Only shut is closed to listing. The file in deeper is lost along with it, because the walk
// learns of deeper only from the listing of shut.
TEST(ProjectSearch, AFolderThatCannotBeListedIsSkippedWithEverythingBelowIt)
{
    ProjectTree tree;
    tree.file(QStringLiteral("open/9.ap19"), T);
    tree.file(QStringLiteral("shut/9.ap19"), T);
    tree.file(QStringLiteral("shut/deeper/9.ap19"), T);
    // The root and open can be read and entered by everyone, so that nothing but shut can keep the
    // walk out.
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QFile::setPermissions(tree.root(), everyone);
    QFile::setPermissions(tree.path(QStringLiteral("open")), everyone);
    ProjectScan scan;
    // The scan has to run inside the callback, while shut cannot be listed; its result is kept in
    // scan for the check afterwards.
    const testsystem::Unlisted unlisted =
        testsystem::withoutListing(tree.path(QStringLiteral("shut")),
                                   [&] { scan = scanAll(tree.root(), QStringLiteral("9")); });
    ASSERT_NE(unlisted, testsystem::Unlisted::Failed);
    if (unlisted == testsystem::Unlisted::ListedAnyway)
        GTEST_SKIP() << "this system lists a folder whatever its access rules say (Wine does)";

    EXPECT_EQ(paths(scan.projects), QStringList{tree.shown(QStringLiteral("open/9.ap19"))});
}

// Simply adding "/" and the name to such a folder would give "//3.zap19". The archive in m is a
// second older and therefore comes last.
TEST(ProjectSearch, FolderEndingInSlashGivesSingleSlashPaths)
{
    ProjectTree tree;
    tree.file(QStringLiteral("3.zap19"), T);
    tree.file(QStringLiteral("m/3.zap18"), T - 1);
    EXPECT_EQ(paths(scanAll(tree.root() + QLatin1Char('/'), QStringLiteral("3")).archives),
              (QStringList{tree.root() + QStringLiteral("/3.zap19"),
                           tree.root() + QStringLiteral("/m/3.zap18")}));
}

// joinFolder adds the separator of the platform and joinFile a forward slash, so where the
// separator is a backslash the first case gives "C:/Projects\x" and "C:/Projects/x". After a
// folder that already ends in a slash neither adds one.
TEST(PathJoin, OneSeparatorBetweenFolderAndName)
{
    const QString sep = QDir::separator();
    struct Case
    {
        QString folder;
        QString folderJoin; // a folder below it
        QString fileJoin;   // a file in it
    } cases[] = {
        {QStringLiteral("C:/Projects"), QStringLiteral("C:/Projects") + sep + QStringLiteral("x"),
         QStringLiteral("C:/Projects/x")},
        {QStringLiteral("C:/"), QStringLiteral("C:/x"), QStringLiteral("C:/x")},
        {QStringLiteral("/"), QStringLiteral("/x"), QStringLiteral("/x")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(joinFolder(c.folder, QStringLiteral("x")), c.folderJoin);
        EXPECT_EQ(joinFile(c.folder, QStringLiteral("x")), c.fileJoin);
    }
}

// The projects in a and b have equal times, so the combined walk and the single one must also
// agree on the order of a tie.
TEST(ProjectSearch, TheCombinedWalkGivesWhatEachSearchGivesAlone)
{
    ProjectTree tree;
    tree.file(QStringLiteral("6.pdf"), T);
    tree.file(QStringLiteral("a/6.ap19"), T + 5);
    tree.file(QStringLiteral("a/6.zap19"), T + 3);
    tree.file(QStringLiteral("b/6 x.pdf"), T + 9);
    tree.file(QStringLiteral("b/6.ap18"), T + 5);
    const ProjectScan all = scanAll(tree.root(), QStringLiteral("6"));
    EXPECT_EQ(
        all.drawingPath,
        scanProjectFolder(tree.root(), QStringLiteral("6"), {SearchKind::Drawing}).drawingPath);
    EXPECT_EQ(all.projects,
              scanProjectFolder(tree.root(), QStringLiteral("6"), {SearchKind::Project}).projects);
    EXPECT_EQ(all.archives,
              scanProjectFolder(tree.root(), QStringLiteral("6"), {SearchKind::Archive}).archives);
    // Two empty lists would be equal as well; this makes sure that there was something to compare.
    EXPECT_EQ(all.projects.size(), 2);
}

TEST(ProjectSearch, PublishedResultsFollowTheRulesOfEachSearch)
{
    ProjectTree tree;
    tree.file(QStringLiteral("12.pdf"), T);
    tree.file(QStringLiteral("12.ap19"), T);
    tree.file(QStringLiteral("12.zap19"), T);
    tree.file(QStringLiteral("a file"), T);
    ProjectFileResults& results = projectFileResults();

    // Filled by the searches that succeed, so that the failing ones below have something to empty.
    ProjectFileEntries projects;
    ProjectFileEntries archives;
    EXPECT_TRUE(CheckDrawingExists(tree.root(), QStringLiteral("12")));
    EXPECT_TRUE(TIAV19Exists(tree.root(), QStringLiteral("12"), &projects));
    EXPECT_TRUE(TIAV19ZAPExists(tree.root(), QStringLiteral("12"), &archives));
    EXPECT_EQ(projects.size(), 1);
    EXPECT_EQ(archives.size(), 1);
    EXPECT_EQ(results.GlobalDrawingPath(), tree.shown(QStringLiteral("12.pdf")));

    // Empty, missing and a file instead of a folder: nothing found, the lists emptied, the
    // drawing of the earlier search kept.
    for (const QString& folder :
         {QString(), tree.path(QStringLiteral("missing")), tree.path(QStringLiteral("a file"))}) {
        EXPECT_FALSE(CheckDrawingExists(folder, QStringLiteral("12")));
        EXPECT_FALSE(TIAV19Exists(folder, QStringLiteral("12"), &projects));
        EXPECT_FALSE(TIAV19ZAPExists(folder, QStringLiteral("12"), &archives));
        EXPECT_EQ(results.GlobalDrawingPath(), tree.shown(QStringLiteral("12.pdf")));
        EXPECT_TRUE(projects.isEmpty());
        EXPECT_TRUE(archives.isEmpty());
    }

    // A selection check of an earlier generation publishes nothing.
    const auto earlier = results.startGeneration();
    results.startGeneration();
    EXPECT_FALSE(results.publishDrawing(QStringLiteral("late.pdf"), earlier));
    EXPECT_EQ(results.GlobalDrawingPath(), tree.shown(QStringLiteral("12.pdf")));
}

// timeText writes a fraction with six digits, so half a second is .500000, and drops it only when
// it is zero. choiceText cuts the fraction off without rounding: .999999 after 07:08:09 stays
// 07:08:09.
TEST(ProjectFileEntry, ListTimesKeepANonZeroFractionChooserTimesStopAtTheSecond)
{
    const QByteArray oldZone = qgetenv("TZ");
    // The expected texts are in UTC, and tzset makes the C library read the changed variable.
    qputenv("TZ", "UTC");
    tzset();
    EXPECT_EQ((ProjectFileEntry{QString(), 1709622489000123}).timeText(),
              QStringLiteral("2024-03-05 07:08:09.000123"));
    EXPECT_EQ((ProjectFileEntry{QString(), 1709622489000000}).timeText(),
              QStringLiteral("2024-03-05 07:08:09"));
    EXPECT_EQ((ProjectFileEntry{QString(), 1709622489500000}).timeText(),
              QStringLiteral("2024-03-05 07:08:09.500000"));
    // Before 1970 the fraction still counts forward from the second before.
    EXPECT_EQ((ProjectFileEntry{QString(), -1500000}).timeText(),
              QStringLiteral("1969-12-31 23:59:58.500000"));
    EXPECT_EQ((ProjectFileEntry{QStringLiteral("/p/1.ap19"), 1709622489999999}).choiceText(),
              QStringLiteral("/p/1.ap19 (2024-03-05 07:08:09)"));
    // -1500000 is 1.5 seconds before 1970: two whole seconds back, 23:59:58, and half a second
    // forward. Cutting the division towards zero would give 23:59:59 instead.
    EXPECT_EQ((ProjectFileEntry{QStringLiteral("/p/1.ap19"), -1500000}).choiceText(),
              QStringLiteral("/p/1.ap19 (1969-12-31 23:59:58)"));
    // qgetenv returns a null array for a variable that was not set; TZ is then removed again, so
    // that later tests see the environment as it was.
    if (oldZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldZone);
    tzset();
}

} // namespace
