/*
 * Checks the lookups a Project offers over its tree, languages, packages and translation URLs.
 * Each test builds a small project in memory, adding nodes with their tree paths already set, and
 * then asks for nodes, codes or file paths. Two kinds of project occur: the default one, where a
 * package's URL is the translation file itself, and the language-dir one, where the URL is a
 * folder and the file node supplies the file name.
 */
#include "core/Error.h"
#include "model/FileNode.h"
#include "model/PackageNode.h"

#include "ModelTestSupport.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace ModelTestSupport;

namespace {

// Takes an initializer list so that the tables can write path({"P", "A"}) for a tree path or any
// other list of strings.
QStringList path(std::initializer_list<const char*> names)
{
    QStringList result;
    for (const char* name : names)
        result.append(QString::fromUtf8(name));
    return result;
}

ProjectPtr languageDirProject()
{
    // The shared definition already holds "file-mode": "language-file". The extra keys follow it,
    // and in a JavaScript object literal the last of two equal keys counts, so language-dir takes
    // effect. Placing the extra keys first would undo that.
    return makeProject(definition(QStringLiteral("dirs"),
                                  QStringLiteral(R"("file-mode": "language-dir", "file-extensions": ["json", "js"])")));
}

} // namespace

// A lookup either matches the whole path or yields an empty list, never the part that did match.
// P, A, B fails because A is a concept and cannot have children, so neither the root nor P is
// returned.
TEST(ProjectLookups, NodesOnPathPreferFoldersAndTakeConceptsLast)
{
    const ProjectPtr project = makeProject();
    FolderNode* root = project->folderNode();
    auto* package = addPathNode<PackageNode>(root, QStringLiteral("P"));
    auto* concept = addPathNode<ConceptNode>(package, QStringLiteral("A"));
    auto* folder = addPathNode<FolderNode>(package, QStringLiteral("F"));
    auto* inner = addPathNode<ConceptNode>(folder, QStringLiteral("x"));
    // A concept sharing the folder's name loses to the folder.
    addPathNode<ConceptNode>(package, QStringLiteral("F"));

    const struct
    {
        const char* name;
        QStringList path;
        // Starts with the root, which has no name in the path, so a full match has one node more
        // than the path has names.
        QList<TreeNode*> nodes;
    } cases[] = {
        {"empty path", QStringList(), {root}},
        {"package", path({"P"}), {root, package}},
        {"concept", path({"P", "A"}), {root, package, concept}},
        {"folder wins", path({"P", "F"}), {root, package, folder}},
        {"through a folder", path({"P", "F", "x"}), {root, package, folder, inner}},
        {"concept in the middle", path({"P", "A", "B"}), {}},
        {"missing", path({"P", "B"}), {}},
        {"case matters", path({"p"}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(project->nodesOnPath(c.path), c.nodes);
        // The single-node lookup has to agree with the list: its last node, or null where the list
        // is empty.
        EXPECT_EQ(project->nodeAtPath(c.path), c.nodes.isEmpty() ? nullptr : c.nodes.last());
    }
    EXPECT_EQ(project->folderNodeAtPath(path({"P", "F"})), folder);
    // A concept does exist at this path, but it is no folder, so the result is null.
    EXPECT_EQ(project->folderNodeAtPath(path({"P", "A"})), nullptr);
    EXPECT_EQ(project->parentFolderOf(package), root);
    EXPECT_EQ(project->parentFolderOf(inner), folder);
    EXPECT_EQ(project->parentFolderOf(nullptr), nullptr);
}

// Packages alone do not count as tree nodes: the project still reports none after app and lib are
// added, and only content below a package changes that.
TEST(ProjectLookups, PackageNodesAndFileNodes)
{
    const ProjectPtr project = languageDirProject();
    EXPECT_FALSE(project->hasTreeNodes());
    auto* app = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("app"));
    auto* lib = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("lib"));
    EXPECT_EQ(project->packageNodes(), (QList<PackageNode*>{app, lib}));
    EXPECT_FALSE(project->hasTreeNodes());
    auto* common = addPathNode<FileNode>(lib, QStringLiteral("common"));
    auto* folder = addPathNode<FolderNode>(common, QStringLiteral("menu"));
    auto* open = addPathNode<ConceptNode>(folder, QStringLiteral("open"));
    EXPECT_TRUE(project->hasTreeNodes());
    // Found by going up from the concept: open, then menu, then common. The search begins with the
    // node itself, so common yields common, while lib lies above any file node and yields null.
    EXPECT_EQ(project->fileNodeOnPath(open), common);
    EXPECT_EQ(project->fileNodeOnPath(common), common);
    EXPECT_EQ(project->fileNodeOnPath(lib), nullptr);
}

// The primary language drops out of the codes only when source texts are embedded, and then only
// for argument 0; with 1 the full list stays. Setting the primary language alone leaves both
// results complete.
TEST(ProjectLookups, LanguageCodesLeaveOutEmbeddedSourceLanguage)
{
    const ProjectPtr project = makeProject();
    for (const char* code : {"fr", "en", "de"})
        addLanguage(project.data(), QString::fromUtf8(code));
    EXPECT_TRUE(project->hasLanguages());
    EXPECT_FALSE(project->hasPrimaryLanguage());
    // While no primary language is set, an empty code must not pass for it.
    EXPECT_FALSE(project->isPrimaryLanguage(QString()));
    project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
    EXPECT_TRUE(project->isPrimaryLanguage(QStringLiteral("en")));
    EXPECT_FALSE(project->isPrimaryLanguage(QStringLiteral("EN")));

    // Sorted by code, although the languages were added as fr, en, de.
    const QStringList all = path({"de", "en", "fr"});
    EXPECT_EQ(project->languageCodes(0), all);
    EXPECT_EQ(project->languageCodes(1), all);
    project->embeddedSourceTextsProperty()->setValue(true);
    EXPECT_EQ(project->languageCodes(0), path({"de", "fr"}));
    EXPECT_EQ(project->languageCodes(1), all);
    EXPECT_FALSE(makeProject()->hasLanguages());
}

// Names, codes and paths are compared as they stand, and results follow the order of the lists,
// not the order of insertion.
TEST(ProjectLookups, PackagesAndUrlsMatchExactly)
{
    const ProjectPtr project = makeProject();
    // Added first but listed second: natural order compares the numbers 2 and 10, where a
    // comparison by character would put p10 ahead of p2.
    addTranslationPackage(project.data(), QStringLiteral("p10"),
                          {{QStringLiteral("de"), QStringLiteral("/t/p10/de.po")}, {QStringLiteral("fr"), QString()}});
    addTranslationPackage(project.data(), QStringLiteral("p2"),
                          {{QStringLiteral("en"), QStringLiteral("/t/p2/en.po")},
                           {QStringLiteral("de"), QStringLiteral("/t/p10/de.po")}});

    EXPECT_EQ(project->translationPackages()->at(0)->name(), QStringLiteral("p2")) << "natural order";
    EXPECT_EQ(project->translationPackage(QStringLiteral("p10"))->name(), QStringLiteral("p10"));
    EXPECT_EQ(project->translationPackage(QStringLiteral("P2")), nullptr);
    EXPECT_EQ(project->translationUrl(QStringLiteral("p2"), QStringLiteral("en"))->path(),
              QStringLiteral("/t/p2/en.po"));
    // The package exists but has no URL for French; in the next check the package itself is
    // missing. Both give null.
    EXPECT_EQ(project->translationUrl(QStringLiteral("p2"), QStringLiteral("fr")), nullptr);
    EXPECT_EQ(project->translationUrl(QStringLiteral("p3"), QStringLiteral("en")), nullptr);

    // Packages in list order: p2 holds the shared path first.
    QString packageName = QStringLiteral("untouched");
    // Both packages hold this path, so the answer depends on the list order and changes if the
    // sorting does.
    const TranslationUrl* url = project->findTranslationUrl(QStringLiteral("/t/p10/de.po"), &packageName);
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(packageName, QStringLiteral("p2"));
    EXPECT_EQ(url->language(), QStringLiteral("de"));
    packageName = QStringLiteral("untouched");
    // The search neither folds case, nor collapses double slashes, nor converts backslashes, so
    // callers must pass the path in the stored form.
    for (const char* other : {"/t/p10/DE.po", "/t//p10/de.po", "\\t\\p10\\de.po"})
        EXPECT_EQ(project->findTranslationUrl(QString::fromUtf8(other), &packageName), nullptr) << other;
    // The output argument is written only on a match, so a caller can keep its earlier value after
    // a failed search.
    EXPECT_EQ(packageName, QStringLiteral("untouched"));

    // Comes from p2 with de before en, then from p10. The French URL without a path is left out,
    // and the path that both packages share is listed twice.
    EXPECT_EQ(project->translationFilePaths(),
              path({"/t/p10/de.po", "/t/p2/en.po", "/t/p10/de.po"}));
}

// The file path is the URL's folder, a slash, the file node's name and the first extension of the
// framework: /t/de, common and json make /t/de/common.json. A language whose URL has no path, or
// that has no URL, gives an empty result instead of a bare file name.
TEST(ProjectLookups, TranslationFilePathJoinsTheFileNodeInLanguageDirMode)
{
    const ProjectPtr project = languageDirProject();
    addTranslationPackage(project.data(), QStringLiteral("app"),
                          {{QStringLiteral("de"), QStringLiteral("/t/de")}, {QStringLiteral("fr"), QString()}});
    auto* package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("app"));
    auto* common = addPathNode<FileNode>(package, QStringLiteral("common"));
    EXPECT_EQ(project->translationFilePath(QStringLiteral("de"), common), QStringLiteral("/t/de/common.json"));
    EXPECT_EQ(project->translationFilePath(QStringLiteral("fr"), common), QString());
    EXPECT_EQ(project->translationFilePath(QStringLiteral("it"), common), QString());

    const ProjectPtr files = makeProject();
    addTranslationPackage(files.data(), QStringLiteral("app"), {{QStringLiteral("de"), QStringLiteral("/t/de.po")}});
    auto* filePackage = addPathNode<PackageNode>(files->folderNode(), QStringLiteral("app"));
    // Without language-dir mode nothing is appended: the package's URL is already the file.
    EXPECT_EQ(files->translationFilePath(QStringLiteral("de"), filePackage), QStringLiteral("/t/de.po"));
}

// A node name becomes part of a file name, so a name that holds a separator or is just dots has to
// raise an Error before a path is built from it. The backslash is refused like the slash.
TEST(ProjectLookups, TranslationFilePathRefusesNamesLeavingTheFolder)
{
    const ProjectPtr project = languageDirProject();
    addTranslationPackage(project.data(), QStringLiteral("app"), {{QStringLiteral("de"), QStringLiteral("/t/de")}});
    auto* package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("app"));
    for (const char* name : {"../secret", "sub/file", "sub\\file", ".", "..", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        FileNode* node = addPathNode<FileNode>(package, QString::fromUtf8(name));
        try {
            project->translationFilePath(QStringLiteral("de"), node);
            // Reached only if the call did not throw. The failure is recorded without leaving the
            // test, so the remaining names are tried as well.
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            // The message must name the node in the form package, colon, node name, within quotes,
            // as in 'app:../secret', so that a user can find it in the tree.
            EXPECT_TRUE(error.message().contains(QStringLiteral("'app:") + QString::fromUtf8(name) + QLatin1Char('\'')))
                << error.message().toStdString();
        }
    }
    // An ordinary name with dots stays inside.
    FileNode* dotted = addPathNode<FileNode>(package, QStringLiteral("a.b"));
    // The part after the dot is not taken for an extension, so .json is appended and not
    // substituted.
    EXPECT_EQ(project->translationFilePath(QStringLiteral("de"), dotted), QStringLiteral("/t/de/a.b.json"));
}

// The tree node and the translation package belong together by their common name, app. Only file
// nodes count, so the concept loose, which lies directly in the package, adds no file name.
TEST(ProjectLookups, PackageFileNamesFollowTheTree)
{
    const ProjectPtr project = languageDirProject();
    TranslationPackage* app = addTranslationPackage(project.data(), QStringLiteral("app"));
    auto* package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("app"));
    addPathNode<FileNode>(package, QStringLiteral("menu"));
    addPathNode<ConceptNode>(package, QStringLiteral("loose"));
    addPathNode<FileNode>(package, QStringLiteral("common"));
    // The package's list is not expected to follow the tree by itself; this call brings it up to
    // date.
    project->updatePackageFileNames();
    // In sorted order, although menu was added before common.
    EXPECT_EQ(app->fileNames(), path({"common", "menu"}));
}
