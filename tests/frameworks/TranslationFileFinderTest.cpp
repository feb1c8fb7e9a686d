/*
 * Runs the finder's free functions, mostly over small folder trees made on disk, and compares what
 * they return, the order of lists included. The tests go from collecting files, by a framework
 * definition or by wildcard, to reducing paths to their folders, finding the folder that holds a
 * package manifest, and comparing two folders.
 */
#include "frameworks/TranslationFileFinder.h"

#include "frameworks/DefinitionSupport.h"
#include "frameworks/FileTreeSupport.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

using DefinitionSupport::parse;
using DefinitionSupport::withKeys;

TEST(TranslationFileFinder, SkipsDependencyFoldersAndConfigFiles)
{
    FileTree tree;
    tree.add({"a/x.json", "a/package.json", "a/package-lock.json", "a/composer.json", "a/tsconfig.app.json",
              "a/tslint.json", "a/app.metadata.json", "a/proxy.conf.json", "a/angular.json", "a/b/vendor/q.json",
              "node_modules/m/en.json", "vendor/y.json", "Vendor/z.json", "dist/d.json", "api/schema.json/inner.json",
              "a/readme.md"});
    // The key names only "dist", yet "node_modules" and "vendor" are skipped too: the list adds to
    // the skipped folders and does not replace them.
    const auto framework = parse(withKeys(QStringLiteral(R"("exclude-dirs": ["dist"])")));
    // A folder "vendor" is skipped at any depth, "Vendor" is not; a path that
    // merely contains "/schema.json" is no translation file either.
    EXPECT_EQ(scanForTranslationFiles({tree.root()}, *framework), tree.paths({"a/x.json", "Vendor/z.json"}));
}

TEST(TranslationFileFinder, MatchesExtensionsCaseSensitivelyAndKeepsDuplicates)
{
    FileTree tree;
    tree.add({"X.JSON", "y.json", "z.json5", "d/de.json", "d/fr.JSON"});
    // The whole path list is scanned once per extension entry, so "json" given twice yields y.json
    // and d/de.json, then both again.
    const auto twice = parse(withKeys(QStringLiteral(R"("file-extensions": ["json", "json"])")));
    const QStringList dropped = tree.paths({"X.JSON", "y.json", "z.json5", "missing.json", "d"});
    EXPECT_EQ(scanForTranslationFiles(dropped, *twice),
              tree.paths({"y.json", "d/de.json", "y.json", "d/de.json"}));
}

TEST(TranslationFileFinder, FindsFilesByWildcardAcrossFolders)
{
    FileTree tree;
    tree.add({"en/app.arb", "en/deep/more.arb", "skip/s.arb", "de/app.arb", "de/app.arb.bak"});
    // "*" spans "/", so a pattern may name folders too.
    EXPECT_EQ(findFilesRecursively({tree.root()}, QStringLiteral("*/de/*.arb"), {}), tree.paths({"de/app.arb"}));
    EXPECT_EQ(findFilesRecursively({tree.path(QStringLiteral("en")), tree.path(QStringLiteral("skip"))},
                                   QStringLiteral("*.arb"), {QStringLiteral("deep")}),
              tree.paths({"en/app.arb", "skip/s.arb"}));
    EXPECT_EQ(findFilesRecursively({tree.path(QStringLiteral("nothing"))}, QStringLiteral("*"), {}), QStringList());
}

// A folder is dropped when another one from the list lies inside it, so /p/, /p/q/ and /p/q/r/
// leave just /p/q/r/. The closing slash matters for names such as c and cd: "/c/" is no prefix of
// "/cd/", while "/c" would be.
TEST(TranslationFileFinder, TopLevelDirectoriesKeepTheDeepestFolders)
{
    FileTree tree;
    tree.add({"a/1.json", "a/b/2.json", "c/3.json", "cd/4.json", "e/"});
    const QString root = tree.root();
    struct Case {
        const char* name;
        QStringList paths;
        QStringList expected;
    } cases[] = {
        {"nested folders", tree.paths({"a/1.json", "a/b/2.json", "c/3.json"}), {root + "/a/b/", root + "/c/"}},
        {"folders and repeats", tree.paths({"c/3.json", "e", "c/3.json"}), {root + "/c/", root + "/e/"}},
        {"a name that extends another", tree.paths({"c/3.json", "cd/4.json"}), {root + "/c/", root + "/cd/"}},
        // Paths need not exist; one lying inside another as text only is no sub-folder.
        {"same tail elsewhere", {"/r/a/1.json", "/x/r/a/2.json"}, {"/r/a/", "/x/r/a/"}},
        {"shorter path inside a longer one", {"/a/b/1.json", "/b/2.json"}, {"/a/b/", "/b/"}},
        {"three levels", {"/p/1.json", "/p/q/2.json", "/p/q/r/3.json"}, {"/p/q/r/"}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(topLevelDirectories(c.paths), c.expected);
    }
}

TEST(TranslationFileFinder, FindsThePackageRootBelowTheStopFolder)
{
    FileTree tree;
    // The manifest in the root must not be found while the root is the stop folder; with a stop
    // folder that does not exist, the search climbs from lib/x up to it.
    tree.add({"composer.json", "app/package.json", "app/src/i18n/en.json", "lib/x/y.json", "lib/x/composer.json/"});
    struct Case {
        const char* name;
        QString path;
        QString stop;
        // Empty when there is no package root; QString compares null and empty as equal, so either
        // passes.
        QString expected;
    } cases[] = {
        {"from a file", tree.path(QStringLiteral("app/src/i18n/en.json")), tree.root(), tree.path(QStringLiteral("app"))},
        {"from a folder", tree.path(QStringLiteral("app/src")), tree.root(), tree.path(QStringLiteral("app"))},
        {"in the start folder", tree.path(QStringLiteral("app")), tree.root(), tree.path(QStringLiteral("app"))},
        // A folder named like a manifest is none; the stop folder itself is never examined.
        {"only in the stop folder", tree.path(QStringLiteral("lib/x/y.json")), tree.root(), QString()},
        {"above a missing stop folder", tree.path(QStringLiteral("lib/x")), tree.path(QStringLiteral("gone")), tree.root()},
        {"empty path", QString(), tree.root(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findPackageRootDir(c.path, c.stop), c.expected);
    }
}

TEST(TranslationFileFinder, SameDirectoryComparesCanonicalPaths)
{
    FileTree tree;
    // The folder b has to exist, or "a/b/.." would have no canonical path.
    tree.add({"a/b/"});
    const QDir a(tree.path(QStringLiteral("a")));
    EXPECT_TRUE(isSameDirectory(a, tree.path(QStringLiteral("a/b/.."))));
    EXPECT_FALSE(isSameDirectory(a, tree.path(QStringLiteral("a/b"))));
    // QDir gives an empty canonical path for a folder that does not exist, so comparing those
    // strings alone would call the two equal.
    EXPECT_FALSE(isSameDirectory(QDir(tree.path(QStringLiteral("gone"))), tree.path(QStringLiteral("gone"))));
    EXPECT_TRUE(isSameDirectory(QDir::current(), QString()));
}
