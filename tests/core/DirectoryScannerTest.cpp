/*
 * Tests the recursive file search on real folders: its order, filters, treatment of links,
 * cancelling and progress. Each test builds a Tree of small files in a temporary folder and runs
 * the scanner on it. Found paths are usually made relative to the root before comparing, so the
 * expected lists do not depend on where the folder lies. Where whole lists are compared, the order
 * of the walk is tested along with the contents.
 */
#include "core/DirectoryScanner.h"

#include "core/IAbortCheck.h"
#include "core/IProgressReporter.h"
#include "core/WorkPulse.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using TestSupport::writeBytes;

namespace {

// Owns its folder: the files are written on construction and removed from disk with the object, so
// paths taken from a tree are of use only while it lives.
class Tree
{
public:
    explicit Tree(const QStringList& files)
    {
        // A name may contain folders, as in c/a.txt, so writeBytes has to create the missing
        // folder c as well.
        for (const QString& f : files)
            writeBytes(path(f), "x");
    }
    // Without an argument this is the root itself, which the tests pass to the scanner as the
    // start.
    QString path(const QString& relative = QString()) const
    {
        return relative.isEmpty() ? m_dir.path() : m_dir.filePath(relative);
    }
    // Keeps order and duplicates, so a file that the walk lists twice stays visible to the
    // comparison.
    QStringList relative(const QStringList& paths) const
    {
        QStringList result;
        for (const QString& p : paths)
            result << QDir(m_dir.path()).relativeFilePath(p);
        return result;
    }

private:
    QTemporaryDir m_dir;
};

// Handed to the scanner by pointer, so a test can change the value between two scans. The tests
// use 0 to go on and 2 to stop.
struct FixedAbort : IAbortCheck {
    int value = 0;
    int abortRequested() const override { return value; }
};

struct Recorder : IProgressReporter {
    QStringList statuses;
    void reportStatus(const QString& status) override { statuses << status; }
};

} // namespace

TEST(DirectoryScanner, SearchesDepthFirstInCaseInsensitiveNameOrder)
{
    // Given out of order on purpose. A folder's own files come before those of its subfolders, so
    // c/a.txt is last.
    Tree tree({QStringLiteral("b.txt"), QStringLiteral("A.txt"), QStringLiteral("c/a.txt")});
    EXPECT_EQ(tree.relative(DirectoryScanner().findFilesRecursive(tree.path())),
              QStringList({QStringLiteral("A.txt"), QStringLiteral("b.txt"), QStringLiteral("c/a.txt")}));
}

TEST(DirectoryScanner, IncludePatternsMatchTheWholeAbsolutePathIgnoringCase)
{
    Tree tree({QStringLiteral("app.ts"), QStringLiteral("BETA.Ts"), QStringLiteral("src/x.ts"), QStringLiteral("y.js")});
    // The star also matches slashes, which is how one pattern covers both the folders before the
    // name and the file in src.
    EXPECT_EQ(tree.relative(DirectoryScanner({QStringLiteral("*.ts")}, {}).findFilesRecursive(tree.path())),
              QStringList({QStringLiteral("app.ts"), QStringLiteral("BETA.Ts"), QStringLiteral("src/x.ts")}));
    // The pattern has to match from the first character of the absolute path, and that path does
    // not start with src, so nothing is found.
    EXPECT_TRUE(DirectoryScanner(QStringLiteral("src/*.ts")).findFilesRecursive(tree.path()).isEmpty());

    DirectoryScanner none(QStringLiteral("*.nothing"));
    EXPECT_TRUE(none.findFilesRecursive(tree.path()).isEmpty());

    DirectoryScanner extensions;
    // An empty list means no filter, so the four files are found; extensions are given without the
    // dot.
    extensions.setIncludeExtensions({});
    EXPECT_EQ(extensions.findFilesRecursive(tree.path()).size(), 4);
    extensions.setIncludeExtensions({QStringLiteral("js")});
    EXPECT_EQ(tree.relative(extensions.findFilesRecursive(tree.path())), QStringList({QStringLiteral("y.js")}));
}

TEST(DirectoryScanner, BracketsStayACharacterClass)
{
    Tree tree({QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")});
    EXPECT_EQ(tree.relative(DirectoryScanner(QStringLiteral("*/[ab].txt")).findFilesRecursive(tree.path())),
              QStringList({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
}

TEST(DirectoryScanner, ExcludedNamesAndPatterns)
{
    Tree tree({QStringLiteral("node_modules/skip.js"), QStringLiteral("Node_Modules/keep.js"),
               QStringLiteral("lib/node_modules"), QStringLiteral("lib/drop.min.js"), QStringLiteral("lib/keep.js")});
    // Excluded folder names are compared with case, so Node_Modules is still walked. Sorting
    // ignores case, which puts lib before Node_Modules although a capital N has the lower
    // character code.
    DirectoryScanner scanner({}, {QStringLiteral("node_modules")});
    scanner.setExcludePatterns({QStringLiteral("*.min.js"), QStringLiteral("*/lib")});
    // A file named like an excluded folder is still returned, and a pattern that
    // matches a folder's path does not stop the descent into it.
    EXPECT_EQ(tree.relative(scanner.findFilesRecursive(tree.path())),
              QStringList({QStringLiteral("lib/keep.js"), QStringLiteral("lib/node_modules"),
                           QStringLiteral("Node_Modules/keep.js")}));
}

TEST(DirectoryScanner, HiddenEntriesOnlyWhenAsked)
{
    Tree tree({QStringLiteral(".hidden.txt"), QStringLiteral(".git/config"), QStringLiteral("shown.txt")});
    DirectoryScanner scanner;
    EXPECT_EQ(tree.relative(scanner.findFilesRecursive(tree.path())), QStringList({QStringLiteral("shown.txt")}));
    // Without this flag a hidden folder is not entered either, which is why .git/config was absent
    // above. With it, the hidden file in the root still comes before the contents of .git.
    scanner.setIncludeHidden(true);
    EXPECT_EQ(tree.relative(scanner.findFilesRecursive(tree.path())),
              QStringList({QStringLiteral(".hidden.txt"), QStringLiteral("shown.txt"), QStringLiteral(".git/config")}));
}

TEST(DirectoryScanner, EntriesIncludeDotsAndRelativeStartGivesRelativePaths)
{
    Tree tree({QStringLiteral("sub/f.txt")});
    // Unlike the recursive search, this returns the folder itself and its parent as "." and "..",
    // so a caller that descends into the entries has to leave these two out.
    const QList<QFileInfo> entries = DirectoryScanner().entries(QDir(tree.path()));
    QStringList names;
    for (const QFileInfo& e : entries)
        names << e.fileName();
    EXPECT_EQ(names, QStringList({QStringLiteral("."), QStringLiteral(".."), QStringLiteral("sub")}));

    // The working directory belongs to the whole process and is put back afterwards, before the
    // temporary folder is removed.
    const QString saved = QDir::currentPath();
    QDir::setCurrent(tree.path());
    EXPECT_EQ(DirectoryScanner().findFilesRecursive(QStringLiteral("sub")), QStringList({QStringLiteral("sub/f.txt")}));
    QDir::setCurrent(saved);
}

TEST(DirectoryScanner, AbortAndProgress)
{
    Tree tree({QStringLiteral("a.txt")});
    FixedAbort abort;
    Recorder progress;
    DirectoryScanner scanner;
    scanner.setAbortCheck(&abort);
    scanner.setProgressReporter(&progress);

    // Set before the scan starts: no status is reported even for the root, so the abort check
    // comes before the report.
    abort.value = 2;
    EXPECT_TRUE(scanner.findFilesRecursive(tree.path()).isEmpty());
    EXPECT_TRUE(progress.statuses.isEmpty());

    abort.value = 0;
    // One slash and 40 letters make 41 characters, one too many: the status keeps the last 40
    // after three dots, and the slash is lost. The second path has exactly 40 and is shown whole.
    const QString long41 = QStringLiteral("/") + QString(40, QLatin1Char('x'));
    const QString long40 = QString(40, QLatin1Char('y'));
    // The test creates neither path and ignores the results, since only the reported statuses
    // matter.
    scanner.findFilesRecursive(long41);
    scanner.findFilesRecursive(long40);
    EXPECT_EQ(progress.statuses, QStringList({QStringLiteral("Scanning directory '...%1'").arg(QString(40, QLatin1Char('x'))),
                                              QStringLiteral("Scanning directory '%1'").arg(long40)}));
}

TEST(DirectoryScanner, SkipsALinkBackToADirectoryOnTheDescent)
{
    Tree tree({QStringLiteral("a/f.txt"), QStringLiteral("b/g.txt")});
    // The links up and self lead back to folders the walk is already inside, so following them
    // would go round in circles. The link to-b leads sideways, to a folder that is also reached
    // directly.
    ASSERT_TRUE(QFile::link(tree.path(), tree.path(QStringLiteral("a/up"))));
    ASSERT_TRUE(QFile::link(tree.path(QStringLiteral("a")), tree.path(QStringLiteral("a/self"))));
    ASSERT_TRUE(QFile::link(tree.path(QStringLiteral("b")), tree.path(QStringLiteral("a/to-b"))));
    // Links back up are not followed, and a link to a sibling that the walk
    // reaches anyway lists nothing twice: each file under its own path.
    EXPECT_EQ(tree.relative(DirectoryScanner().findFilesRecursive(tree.path())),
              QStringList({QStringLiteral("a/f.txt"), QStringLiteral("b/g.txt")}));
    EXPECT_EQ(tree.relative(DirectoryScanner::allSubdirectories(tree.path())),
              QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    // A folder that only a link reaches (its name is excluded) is still
    // walked once, after the direct walk.
    DirectoryScanner scanner;
    // The exclusion applies to the name met on the walk. The link is called to-b, so it is
    // followed although its target is called b.
    scanner.setExcludedDirectoryNames({QStringLiteral("b")});
    EXPECT_EQ(tree.relative(scanner.findFilesRecursive(tree.path())),
              QStringList({QStringLiteral("a/f.txt"), QStringLiteral("a/to-b/g.txt")}));
}

TEST(DirectoryScanner, FollowsALinkOncePerRealFolderAndNeverOutOfTheRoot)
{
    // Four folders of two files, each linking to every other: followed
    // freely, the links multiply the listing past a hundred thousand files.
    QStringList files;
    for (int i = 0; i < 4; ++i)
        files << QStringLiteral("f%1/a.js").arg(i) << QStringLiteral("f%1/b.js").arg(i);
    Tree tree(files);
    for (int i = 0; i < 4; ++i) {
        // Links each folder to the three others but not to itself, 12 links in all.
        for (int j = 0; j < 4; ++j) {
            if (i != j) {
                ASSERT_TRUE(QFile::link(tree.path(QStringLiteral("f%1").arg(j)),
                                        tree.path(QStringLiteral("f%1/to%2").arg(i).arg(j))));
            }
        }
    }
    // A second temporary folder, so the link made next points to a place outside the root being
    // searched.
    Tree outside({QStringLiteral("secret/key.js")});
    ASSERT_TRUE(QFile::link(outside.path(QStringLiteral("secret")), tree.path(QStringLiteral("f0/out"))));

    const QStringList found = tree.relative(DirectoryScanner().findFilesRecursive(tree.path()));
    // There are eight real files. The bound leaves room for each to appear once more under a link,
    // but not for the listing to multiply.
    EXPECT_LE(found.size(), 16) << found.join(QLatin1Char(' ')).toStdString();
    for (const QString& file : files)
        EXPECT_TRUE(found.contains(file)) << file.toStdString();
    // Searching the joined list for the bare file name catches it under whatever path it might
    // have been listed.
    EXPECT_FALSE(found.join(QLatin1Char(' ')).contains(QStringLiteral("key.js"))) << "a link out of the root";
    const QStringList folders = tree.relative(DirectoryScanner::allSubdirectories(tree.path()));
    // The same allowance for the four real folders: twice their number.
    EXPECT_LE(folders.size(), 8);
    EXPECT_FALSE(folders.contains(QStringLiteral("f0/out")));
}

TEST(DirectoryScanner, FindFileRecursiveIsAPlainSuffixTest)
{
    Tree tree({QStringLiteral("x/foobar.txt")});
    // Only the end of the path is compared, so bar.txt finds foobar.txt; the match need not begin
    // at a file name.
    EXPECT_EQ(DirectoryScanner::findFileRecursive(tree.path(), QStringLiteral("bar.txt")),
              tree.path(QStringLiteral("x/foobar.txt")));
    // The comparison takes in the folders too, so the text searched for may contain a slash.
    EXPECT_EQ(DirectoryScanner::findFileRecursive(tree.path(), QStringLiteral("x/foobar.txt")),
              tree.path(QStringLiteral("x/foobar.txt")));
    EXPECT_TRUE(DirectoryScanner::findFileRecursive(tree.path(), QStringLiteral("nothing.txt")).isEmpty());
    // A start folder that does not exist gives an empty result, and so does a start that is a
    // file, on the next line.
    EXPECT_TRUE(DirectoryScanner::findFileRecursive(tree.path(QStringLiteral("missing")), QStringLiteral("a")).isEmpty());
    EXPECT_TRUE(DirectoryScanner::findFileRecursive(tree.path(QStringLiteral("x/foobar.txt")), QStringLiteral("a")).isEmpty());
}

TEST(DirectoryScanner, InvalidPatternsMatchNothing)
{
    Tree tree({QStringLiteral("a.txt")});
    DirectoryScanner scanner;
    // The parenthesis is never closed, so the expression is invalid. As the only include filter it
    // still counts as a filter, and nothing passes it.
    scanner.setIncludeExpressions({QRegularExpression(QStringLiteral("(("))});
    EXPECT_TRUE(scanner.findFilesRecursive(tree.path()).isEmpty());
    // The include filter has to go first, or it would hide what the exclude filter does. An
    // invalid exclude expression excludes nothing, so the one file is found.
    scanner.setIncludeExpressions({});
    scanner.setExcludeExpressions({QRegularExpression(QStringLiteral("(("))});
    EXPECT_EQ(scanner.findFilesRecursive(tree.path()).size(), 1);
}

// A dropped tree of many folders is walked on the window's thread: the walk
// beats at each folder, and a cancel from the window stops it there.
TEST(DirectoryScanner, TheWalkBeatsAtEachFolderAndACancelStopsIt)
{
    Tree tree({QStringLiteral("a/1.txt"), QStringLiteral("b/c/2.txt"), QStringLiteral("d/3.txt")});
    int beats = 0;
    {
        // The scanner is not handed the pulse; being alive during the walk is enough. The block
        // ends this one before the next is made.
        const WorkPulse pulse([&] { ++beats; }, 0);
        EXPECT_EQ(DirectoryScanner().findFilesRecursive(tree.path()).size(), 3);
    }
    // The four folders are a, b, b/c and d, so with the root at least five beats are due; more are
    // allowed.
    EXPECT_GE(beats, 5) << "the root and its four folders";
    const WorkPulse cancelling([] { throw WorkPulse::Cancelled(); }, 0);
    // The exception thrown by the callback passes through the walk to the caller, so a cancelled
    // search returns no partial list.
    EXPECT_THROW(DirectoryScanner().findFilesRecursive(tree.path()), WorkPulse::Cancelled);
}
