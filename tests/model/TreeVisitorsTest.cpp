/*
 * Checks the operations that walk a project's node tree: collecting nodes, rewriting tree paths,
 * finding or creating folder paths, filling in or removing translations, and dropping empty
 * folders. Most tests build a fresh Tree, run an operation on all or part of it, and compare node
 * names, paths or translation keys with literal lists in the expected order. Many also read the
 * undo stack, because whether an operation leaves one step, one step per node or none is part of
 * what is checked. Those counts are absolute, so the setup helpers must not push commands of their
 * own.
 */
#include "model/TreeVisitors.h"
#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/FileNode.h"
#include "model/FolderNode.h"
#include "model/PackageNode.h"
#include "model/Project.h"

#include "ModelTestSupport.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace ModelTestSupport;

namespace {

// Builds expected lists from plain literals, so they can be compared directly with tree paths,
// child names and error details, which are all QStringLists.
QStringList path(std::initializer_list<const char*> names)
{
    QStringList result;
    for (const char* name : names)
        result.append(QString::fromUtf8(name));
    return result;
}

// The root is written as "<root>", so an expectation does not depend on which name the root node
// carries.
template <typename Node> QStringList names(const QList<Node*>& nodes)
{
    QStringList result;
    for (const Node* node : nodes)
        result << (node->isRoot() ? QStringLiteral("<root>") : node->name());
    return result;
}

// Lists the texts from the oldest step to the newest. count() also covers steps that were undone
// but can still be redone, and a macro shows up as a single entry.
QStringList undoTexts(const Project* project)
{
    QStringList texts;
    for (int i = 0; i < project->undoStack()->count(); ++i)
        texts << project->undoStack()->text(i);
    return texts;
}

// Writes each translation as language/pluralForm in list order. A base translation has an empty
// plural form and so ends in a bare slash, such as "pl/" next to "pl/one".
QStringList translationKeys(const ConceptNode* concept)
{
    QStringList keys;
    const auto* list = concept->translationsProperty();
    for (int i = 0; i < list->count(); ++i)
        keys << list->at(i)->language() + QLatin1Char('/') + list->at(i)->pluralForm();
    return keys;
}

// root / P1 (package) / {a / {b, e / f}, c}, P2 (package) / d; paths right.
struct Tree {
    // Tests that depend on project settings pass their own definition; the others get the plain
    // one.
    explicit Tree(const QString& definitionText = definition(QStringLiteral("tree")))
        : project(makeProject(definitionText))
    {
        // Each node needs its parent to exist already, so f can only follow e. Siblings are added
        // in the order the tests expect to read them back: a before c, b before e.
        FolderNode* root = project->folderNode();
        p1 = addPathNode<PackageNode>(root, QStringLiteral("P1"));
        a = addPathNode<FolderNode>(p1, QStringLiteral("a"));
        b = addPathNode<ConceptNode>(a, QStringLiteral("b"));
        e = addPathNode<FolderNode>(a, QStringLiteral("e"));
        f = addPathNode<ConceptNode>(e, QStringLiteral("f"));
        c = addPathNode<ConceptNode>(p1, QStringLiteral("c"));
        p2 = addPathNode<PackageNode>(root, QStringLiteral("P2"));
        d = addPathNode<ConceptNode>(p2, QStringLiteral("d"));
    }

    // Keeps the tree alive. The raw pointers below point into it and are usable only as long as
    // this project is.
    ProjectPtr project;
    PackageNode* p1;
    FolderNode* a;
    ConceptNode* b;
    FolderNode* e;
    ConceptNode* f;
    ConceptNode* c;
    PackageNode* p2;
    ConceptNode* d;
};

} // namespace

TEST(CollectNodesVisitor, CollectsStartNodeThenDepthFirstInChildrenOrder)
{
    Tree tree;
    CollectNodesVisitor fromRoot(tree.project->folderNode());
    // Preorder: the whole subtree of a (b, e, f) comes before its sibling c, and all of P1 before
    // P2.
    EXPECT_EQ(names(fromRoot.allNodes()), path({"<root>", "P1", "a", "b", "e", "f", "c", "P2", "d"}));
    // The root and the packages count as folders here, so they are listed along with a and e.
    EXPECT_EQ(names(fromRoot.folderNodes()), path({"<root>", "P1", "a", "e", "P2"}));
    EXPECT_EQ(names(fromRoot.conceptNodes()), path({"b", "f", "c", "d"}));
    // These paths run parallel to conceptNodes(): entry 1 is the path of f, the second concept
    // found.
    EXPECT_EQ(fromRoot.conceptTreePaths(),
              (QList<QStringList>{path({"P1", "a", "b"}), path({"P1", "a", "e", "f"}), path({"P1", "c"}),
                                  path({"P2", "d"})}));
    EXPECT_EQ(CollectNodesVisitor::collectConceptNodes(tree.a), (QList<ConceptNode*>{tree.b, tree.f}));

    // A concept as the start node is collected itself, giving one concept and no folders.
    CollectNodesVisitor fromConcept(tree.c);
    EXPECT_EQ(fromConcept.conceptNodes(), QList<ConceptNode*>{tree.c});
    EXPECT_EQ(fromConcept.allNodes(), QList<TreeNode*>{tree.c});
    EXPECT_TRUE(fromConcept.folderNodes().isEmpty());
}

// Contrasts the two ways to recompute paths: updateFullName() goes through the undo stack, while
// refreshTreePaths() writes the paths without recording anything.
TEST(TreeNode, UpdateFullNameIsOneStepAndRefreshPushesNothing)
{
    Tree tree;
    GUndoStack* stack = tree.project->undoStack();

    // Paths already right: the macro stays, though it changes nothing.
    tree.project->folderNode()->updateFullName(tree.project.data());
    ASSERT_EQ(undoTexts(tree.project.data()), QStringList{QStringLiteral("update full name")});
    EXPECT_EQ(tree.f->treePath(), path({"P1", "a", "e", "f"}));
    // The root contributes no path element, which is why the path of a package consists of its own
    // name alone.
    EXPECT_TRUE(tree.project->folderNode()->treePath().isEmpty());

    // A renamed folder: every path below it follows, and one undo restores them.
    tree.a->nameProperty()->setValue(QStringLiteral("x"));
    // Setting the name property pushed no command and left the stored paths alone. The count of 2
    // below is the macro from the first call plus the one from this call.
    tree.a->updateFullName(tree.project.data());
    ASSERT_EQ(stack->count(), 2);
    EXPECT_EQ(tree.a->treePath(), path({"P1", "x"}));
    EXPECT_EQ(tree.f->treePath(), path({"P1", "x", "e", "f"}));
    EXPECT_EQ(tree.c->treePath(), path({"P1", "c"})) << "a sibling is outside the walk";
    stack->undo();
    EXPECT_EQ(tree.f->treePath(), path({"P1", "a", "e", "f"}));

    // Started in the middle of a stale tree, raw: no command at all.
    tree.e->nameProperty()->setValue(QStringLiteral("g"));
    // The walk takes the stored path of the parent as its prefix and does not recompute it, so
    // starting at e appends "g" to whatever path a has at that moment.
    tree.e->refreshTreePaths(tree.project.data());
    EXPECT_EQ(stack->count(), 2);
    // The undo left a named "x" on its old path, which the walk starts from.
    EXPECT_EQ(tree.e->treePath(), path({"P1", "a", "g"}));
    EXPECT_EQ(tree.f->treePath(), path({"P1", "a", "g", "f"}));
    // Starting at the root also recomputes a from its current name, so the old "a" element becomes
    // "x" in every path below it.
    tree.project->folderNode()->refreshTreePaths(tree.project.data());
    EXPECT_EQ(tree.a->treePath(), path({"P1", "x"}));
    EXPECT_EQ(tree.f->treePath(), path({"P1", "x", "g", "f"}));
    EXPECT_EQ(tree.d->treePath(), path({"P2", "d"}));
}

TEST(CreateFolderPath, FindsOrCreatesAndRefusesBeforeCreating)
{
    Tree tree;
    Project* project = tree.project.data();

    // An empty path means the root folder itself. The last argument is the ID meant to go into the
    // folder; in this test it shows up only in the details of an error.
    ErrorOr<FolderNode*> root = createFolderPath(project, QStringList(), QStringLiteral("new"));
    EXPECT_FALSE(root.isError());
    EXPECT_EQ(root.value(), project->folderNode());
    EXPECT_EQ(createFolderPath(project, path({"P1", "a", "e"}), QStringLiteral("new")).value(), tree.e);

    // A missing package is refused with code 4 rather than created. In the second case b is a
    // concept and cannot hold a folder z, so the details name the ID in the way, "a.b", and the
    // full ID that was wanted, "a.b.z.new".
    const struct {
        const char* name;
        QStringList path;
        int code;
        QString message;
        QStringList details;
    } refusals[] = {
        {"no such package", path({"X", "y"}), 4, QStringLiteral("Package %1 not found"), path({"X"})},
        // Mode 3 drops the package: the project configures fewer than two.
        {"concept on the path", path({"P1", "a", "b", "z"}), 2,
         QStringLiteral("Failed to create translation '%2': There is already a "
                        "translation ID '%1'."),
         path({"a.b", "a.b.z.new"})},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        const ErrorOr<FolderNode*> result = createFolderPath(project, refusal.path, QStringLiteral("new"));
        ASSERT_TRUE(result.isError());
        EXPECT_EQ(result.value(), nullptr);
        EXPECT_EQ(result.error().code(), refusal.code);
        EXPECT_EQ(result.error().message(), refusal.message);
        EXPECT_EQ(result.error().details(), refusal.details);
        // Both cases share one tree, so a folder or command left behind by the first refusal would
        // also show up in the second.
        EXPECT_EQ(project->undoStack()->count(), 0);
        EXPECT_EQ(childNames(project->folderNode()), path({"P1", "P2"}));
    }
}

// In language-dir mode the first folder below a package becomes a file node, while the folders
// below that one stay plain. In language-file mode neither is a file node.
TEST(CreateFolderPath, FileNodeOnlyBelowPackageInLanguageDirMode)
{
    const struct {
        const char* name;
        const char* fileMode;
        bool fileNode;
    } cases[] = {
        {"language-dir", "language-dir", true},
        {"language-file", "language-file", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file mode is part of the project definition, so each case needs a tree of its own.
        Tree tree(
            definition(QStringLiteral("tree"), QStringLiteral(R"("file-mode": "%1")").arg(QLatin1String(c.fileMode))));
        Project* project = tree.project.data();
        const ErrorOr<FolderNode*> result = createFolderPath(project, path({"P2", "ns", "sub"}), QStringLiteral("id"));
        ASSERT_FALSE(result.isError());
        FolderNode* ns = tree.p2->childFolder(QStringLiteral("ns"));
        ASSERT_NE(ns, nullptr);
        EXPECT_EQ(ns->isFile(), c.fileNode);
        EXPECT_EQ(ns->treePath(), path({"P2", "ns"}));
        FolderNode* sub = ns->childFolder(QStringLiteral("sub"));
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(result.value(), sub);
        EXPECT_FALSE(sub->isFile());
        EXPECT_EQ(sub->treePath(), path({"P2", "ns", "sub"}));
        // P2 already exists, so only ns and sub are created, and each is its own undo step instead
        // of part of a macro.
        EXPECT_EQ(undoTexts(project), QStringList(2, QStringLiteral("create folder node")));
    }
}

TEST(CreateEmptyTranslations, AddsMissingBaseTranslationsInFrontOfPluralForms)
{
    Tree tree;
    Project* project = tree.project.data();
    for (const char* code : {"de", "en", "pl"})
        addLanguage(project, QString::fromUtf8(code));
    // The concept b gets a base translation for de but only plural forms for pl, so pl still
    // counts as missing its base translation.
    addTranslation(tree.b, QStringLiteral("de"), QString(), QStringLiteral("Hallo"));
    addTranslation(tree.b, QStringLiteral("pl"), QStringLiteral("one"), QStringLiteral("jeden"));
    addTranslation(tree.b, QStringLiteral("pl"), QStringLiteral("other"), QStringLiteral("wiele"));

    createEmptyTranslations(project, tree.a);
    // The new "pl/" has to land before "pl/one" and "pl/other", not at the end of the list.
    EXPECT_EQ(translationKeys(tree.b), path({"de/", "en/", "pl/", "pl/one", "pl/other"}));
    EXPECT_EQ(tree.b->translation(QStringLiteral("de"), QString())->text(), QStringLiteral("Hallo"));
    EXPECT_EQ(tree.b->translations(QStringLiteral("pl")).first()->pluralForm(), QString());
    EXPECT_EQ(translationKeys(tree.f), path({"de/", "en/", "pl/"}));
    EXPECT_TRUE(translationKeys(tree.c).isEmpty()) << "outside the start folder";
    // Five steps: b lacked en and the pl base, f lacked all three languages. Existing translations
    // such as the German "Hallo" cause no step.
    EXPECT_EQ(undoTexts(project), QStringList(5, QStringLiteral("create empty translation")));

    // This variant covers the concepts of the whole project, and "fr" works although it was not
    // added as a project language.
    createEmptyTranslationsForLanguage(project, QStringLiteral("fr"));
    for (ConceptNode* concept : {tree.b, tree.c, tree.d, tree.f})
        EXPECT_NE(concept->translation(QStringLiteral("fr"), QString()), nullptr);
    createEmptyTranslations(project);
    // The concept d already had "fr/" from the call above, and the missing languages were sorted
    // in around it.
    EXPECT_EQ(translationKeys(tree.d), path({"de/", "en/", "fr/", "pl/"}));

    // Undoing the reordered insert brings back the plural forms alone.
    while (project->undoStack()->canUndo())
        project->undoStack()->undo();
    EXPECT_EQ(translationKeys(tree.b), path({"de/", "pl/one", "pl/other"}));
}

TEST(RemoveTranslationsForLanguage, RemovesEveryPluralForm)
{
    Tree tree;
    Project* project = tree.project.data();
    addTranslation(tree.b, QStringLiteral("de"), QString(), QStringLiteral("Hallo"));
    // The empty form is the base translation, so b holds three Polish entries and one German one.
    for (const char* form : {"", "one", "other"})
        addTranslation(tree.b, QStringLiteral("pl"), QString::fromUtf8(form), QStringLiteral("x"));
    addTranslation(tree.d, QStringLiteral("pl"), QString(), QStringLiteral("y"));

    removeTranslationsForLanguage(project, QStringLiteral("pl"));
    EXPECT_EQ(translationKeys(tree.b), path({"de/"}));
    EXPECT_TRUE(translationKeys(tree.d).isEmpty());
    // Four steps: three for the forms of b and one for d.
    EXPECT_EQ(undoTexts(project), QStringList(4, QStringLiteral("remove translation")));
}

TEST(RemoveEmptyFolders, RemovesNestedEmptyFoldersKeepsPackagesAndFiles)
{
    const ProjectPtr project = makeProject();
    FolderNode* root = project->folderNode();
    auto* p1 = addPathNode<PackageNode>(root, QStringLiteral("P1"));
    addPathNode<PackageNode>(root, QStringLiteral("P2"));
    // Neither this file node nor the package P2 has children, yet both must survive: only plain
    // folders are removed.
    addPathNode<FileNode>(p1, QStringLiteral("file"));
    addPathNode<FolderNode>(p1, QStringLiteral("empty"));
    auto* outer = addPathNode<FolderNode>(p1, QStringLiteral("outer"));
    // Here outer and inner become empty only once innermost is gone, so the removal has to work
    // from the bottom up.
    addPathNode<FolderNode>(addPathNode<FolderNode>(outer, QStringLiteral("inner")), QStringLiteral("innermost"));
    auto* keep = addPathNode<FolderNode>(p1, QStringLiteral("keep"));
    addPathNode<ConceptNode>(addPathNode<FolderNode>(keep, QStringLiteral("sub")), QStringLiteral("id"));
    addPathNode<FolderNode>(keep, QStringLiteral("gone"));

    removeEmptyFolders(project.data());
    EXPECT_EQ(childNames(root), path({"P1", "P2"}));
    EXPECT_EQ(childNames(p1), path({"file", "keep"}));
    EXPECT_EQ(childNames(keep), path({"sub"}));
    // Five steps: empty, innermost, inner, outer and gone. The folder sub holds a concept, which
    // keeps both it and keep in place.
    EXPECT_EQ(undoTexts(project.data()), QStringList(5, QStringLiteral("remove empty folder")));
}
