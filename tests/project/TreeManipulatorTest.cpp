/*
 * Exercises TreeManipulator on small projects built in memory: turning flat delimited IDs into
 * nested folders and back, and adding, duplicating, renaming and removing nodes. The usual pattern
 * is to take a treeShape snapshot, run one operation and compare the shape again, so structure is
 * checked as a list of paths. The undo stack is the second witness: its count and texts show
 * whether a refusal pushed nothing or an edit became one step, and undoing has to bring the
 * earlier snapshot back. Tables of cases build a new project per entry, so no case sees the
 * changes of another.
 */
#include "project/TreeManipulator.h"

#include "model/ConceptNode.h"
#include "model/DefaultPrototypes.h"
#include "model/FileNode.h"
#include "model/FolderNode.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/ProjectWriteFormat.h"
#include "model/TranslationId.h"
#include "property/BulkOperation.h"
#include "property/GUndoStack.h"

#include "model/TreeTestSupport.h"
#include "support/QtPrinters.h"

#include <QUndoCommand>

#include <gtest/gtest.h>

using namespace TreeTestSupport;

namespace {

// Message and details are compared separately because message() returns the template with its %1
// and %2 still in place, while details() holds the values for them. A change in either one, or in
// the order of the details, makes the calling test fail.
void expectError(const VerbaError& error, int code, const QString& message, const QStringList& details)
{
    EXPECT_EQ(error.code(), code);
    EXPECT_EQ(error.message(), message);
    EXPECT_EQ(error.details(), details);
}

// A flat project: every ID a concept directly below "app" (file mode 0) or
// below the file node "common" of "app" (file mode 1).
struct FlatProject : TreeProject {
    // The IDs are stored as given, delimiters included, and are not split into folders. That
    // permits invalid sets such as "a.b" next to "a", which the refusal tests need as their
    // starting point.
    explicit FlatProject(bool languageDir, const QStringList& ids)
        : TreeProject(options(languageDir))
    {
        holder = app;
        if (languageDir)
            holder = addPathNode<FileNode>(app, QStringLiteral("common"));
        // Each text names its original ID, so a concept can still be recognised after a conversion
        // has moved it and shortened its name to the last segment.
        for (const QString& id : ids)
            addConcept(holder, id, QStringLiteral("text of ") + id);
    }

    // Has to be static: it supplies the argument of the base class constructor, which runs before
    // the members of FlatProject exist.
    static FrameworkOptions options(bool languageDir)
    {
        FrameworkOptions result;
        result.languageDir = languageDir;
        return result;
    }

    // The node that directly holds the IDs: "app" itself in file mode 0, the file node "common" in
    // file mode 1. Tests that need the package in either mode use app instead.
    FolderNode* holder = nullptr;
};

} // namespace

// --- Flat and tree shape ---

TEST(TreeManipulatorShape, BuildTreeRefusesBadIdsBeforeChangingAnything)
{
    // The IDs are written without package or file, but a conflict is reported with them: "a" below
    // app appears as "app:a", and "m" below common as "app:common:m". Conflicts are already
    // written into the message and leave two empty details, whereas the delimiter errors pass the
    // delimiter and the bare ID as details.
    const struct {
        const char* name;
        bool languageDir;
        QStringList ids;
        int code;
        QString message;
        QStringList details;
    } cases[] = {
        {"an ID that is also a prefix", false, {QStringLiteral("a.b"), QStringLiteral("a")}, 2,
         QStringLiteral("Conflicting translation IDs:\n\n  - app:a / app:a.*"), {QString(), QString()}},
        {"ends with the delimiter", false, {QStringLiteral("a.")}, 2,
         QStringLiteral("ID may not start/end with '%1': %2"), {QStringLiteral("."), QStringLiteral("a.")}},
        // The checked path starts with the package, so a leading delimiter
        // shows up as an empty segment inside it.
        {"starts with the delimiter", false, {QStringLiteral(".a")}, 2,
         QStringLiteral("ID may not contain two consecutive '%1': %2"), {QStringLiteral("."), QStringLiteral(".a")}},
        {"two delimiters in a row", false, {QStringLiteral("a..b")}, 2,
         QStringLiteral("ID may not contain two consecutive '%1': %2"), {QStringLiteral("."), QStringLiteral("a..b")}},
        {"file mode 1 conflict", true, {QStringLiteral("m.x"), QStringLiteral("m")}, 2,
         QStringLiteral("Conflicting translation IDs:\n\n  - app:common:m / app:common:m.*"), {QString(), QString()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FlatProject flat(c.languageDir, c.ids);
        // The snapshot is taken after the fixture is filled, so the later comparison shows that
        // the refused call moved nothing, not even those IDs of the set that were valid.
        const QStringList before = treeShape(flat.project->folderNode());
        expectError(TreeManipulator(flat.project).buildTree(), c.code, c.message, c.details);
        EXPECT_EQ(treeShape(flat.project->folderNode()), before);
        EXPECT_EQ(flat.stack()->count(), 0);
    }

    // File mode 1: a concept directly below a package sits at the wrong depth.
    FlatProject wrongDepth(true, {QStringLiteral("a.b")});
    // In file mode 1 a concept needs a file node between itself and the package. The path app/x
    // has only two segments, so it is reported as "app:x", although "a.b" below common is well
    // formed.
    wrongDepth.addConcept(wrongDepth.app, QStringLiteral("x"));
    expectError(TreeManipulator(wrongDepth.project).checkIdsForTree(), 16, QStringLiteral("Invalid ID found: %1"),
                {QStringLiteral("app:x")});
    // buildTree must hand on the code that checkIdsForTree reports and stop there, which the empty
    // stack below confirms.
    EXPECT_EQ(TreeManipulator(wrongDepth.project).buildTree().code(), 16);
    EXPECT_EQ(wrongDepth.stack()->count(), 0);
}

// Here the name is checked alone, with no package in front. A leading delimiter is therefore
// reported as a start/end error, while buildTree reports the same ".a" as two consecutive
// delimiters.
TEST(TreeManipulatorShape, CheckIdDelimitersOfOneName)
{
    const struct {
        const char* name;
        QString id;
        int code;
        QString message;
    } cases[] = {
        {"plain", QStringLiteral("a.b"), 0, QStringLiteral("No error")},
        {"leading", QStringLiteral(".a"), 2, QStringLiteral("ID may not start/end with '%1': %2")},
        {"trailing", QStringLiteral("a."), 2, QStringLiteral("ID may not start/end with '%1': %2")},
        {"doubled", QStringLiteral("a..b"), 2, QStringLiteral("ID may not contain two consecutive '%1': %2")},
    };
    TreeProject tree;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const VerbaError error = TreeManipulator(tree.project).checkIdDelimiters(c.id);
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.message(), c.message);
        // Code 0 stands for success, and the details are compared only for the failing cases,
        // where they hold the delimiter first and the unchanged ID second.
        if (c.code) {
            EXPECT_EQ(error.details(), (QStringList{QStringLiteral("."), c.id}));
        }
    }
}

TEST(TreeManipulatorShape, BuildThenFlattenRestoresEveryIdInBothFileModes)
{
    for (const bool languageDir : {false, true}) {
        SCOPED_TRACE(languageDir ? "language-dir" : "language-file");
        // The set covers the different depths of sharing: "a.b.c" and "a.b.d" share two folders,
        // "a.e" shares only the first of them, and "x" has no delimiter and must stay where it is.
        FlatProject flat(languageDir, {QStringLiteral("a.b.c"), QStringLiteral("a.b.d"), QStringLiteral("a.e"),
                                       QStringLiteral("x")});
        // A package without concepts must survive both conversions; flattening may drop folders
        // that become empty, but not this one.
        flat.addPackage(QStringLiteral("lib"));
        const QStringList flatShape = treeShape(flat.project->folderNode());
        const QString top = languageDir ? QStringLiteral("app/common") : QStringLiteral("app");

        TreeManipulator manipulator(flat.project);
        ASSERT_FALSE(manipulator.buildTree().isError());
        // Entries ending in a slash are containers, the others are concepts. In file mode 1 the
        // extra line "app/common/" comes before its contents, and all paths built from top move
        // one level down.
        QStringList expected{QStringLiteral("app/")};
        if (languageDir)
            expected << top + QLatin1Char('/');
        expected << top + QStringLiteral("/a/") << top + QStringLiteral("/a/b/") << top + QStringLiteral("/a/b/c")
                 << top + QStringLiteral("/a/b/d") << top + QStringLiteral("/a/e") << top + QStringLiteral("/x")
                 << QStringLiteral("lib/");
        EXPECT_EQ(treeShape(flat.project->folderNode()), expected);
        // The cast checks the kind of node as well as its position: a folder at a/b/c would give
        // null here. Splitting top yields one segment in file mode 0 and two in file mode 1, so
        // the same lookup serves both.
        auto* moved = dynamic_cast<ConceptNode*>(flat.project->nodeAtPath(QStringList{top.split('/')} << "a" << "b" << "c"));
        ASSERT_TRUE(moved);
        // Finding the old ID in the text shows that the concept kept its content during the move
        // and was not replaced by an empty one.
        EXPECT_EQ(moved->translation(QStringLiteral("en"), QString())->text(), QStringLiteral("text of a.b.c"));
        EXPECT_EQ(undoTexts(flat.project.data()), QStringList{QStringLiteral("build tree")});

        // The same manipulator runs the reverse conversion, so it has to work on the tree as it is
        // now and not on anything remembered from before buildTree.
        manipulator.flattenTree();
        EXPECT_EQ(treeShape(flat.project->folderNode()), flatShape);
        EXPECT_EQ(undoTexts(flat.project.data()), (QStringList{QStringLiteral("build tree"), QStringLiteral("flatten tree")}));

        // Both conversions are one step each.
        flat.stack()->undo();
        EXPECT_EQ(treeShape(flat.project->folderNode()), expected);
        flat.stack()->undo();
        EXPECT_EQ(treeShape(flat.project->folderNode()), flatShape);
    }
}

// flattenTree adds its undo entry even when there is no folder to dissolve. The entry count
// therefore says nothing about whether the tree changed; only the shape does.
TEST(TreeManipulatorShape, FlattenOfAFlatProjectPushesAnEntryWithoutChanges)
{
    FlatProject flat(false, {QStringLiteral("a.b")});
    const QStringList before = treeShape(flat.project->folderNode());
    TreeManipulator(flat.project).flattenTree();
    EXPECT_EQ(treeShape(flat.project->folderNode()), before);
    EXPECT_EQ(undoTexts(flat.project.data()), QStringList{QStringLiteral("flatten tree")});
}

TEST(TreeManipulatorShape, ClashWhileInsertingLeavesTheMovesInTheCallersMacro)
{
    // A folder a/b beside the flat ID a.b: the checks of buildTree would
    // refuse this mixed tree, so the moves run directly.
    FlatProject flat(false, {QStringLiteral("a.b"), QStringLiteral("c.d")});
    // Splitting the flat "a.b" would need a concept b inside folder a, and that place is taken by
    // the concept added on the next line. "c.d" has no such rival and can be moved.
    auto* folder = addPathNode<FolderNode>(flat.app, QStringLiteral("a"));
    flat.addConcept(folder, QStringLiteral("b"));
    const QStringList before = treeShape(flat.project->folderNode());
    TreeManipulator manipulator(flat.project);
    {
        // The inner block matters: the macro stays open as long as this object lives, so the stack
        // can be counted and undone only after the closing brace. insertConcepts relies on its
        // caller for this grouping.
        BulkOperation operation(flat.stack(), QStringLiteral("build tree"), true);
        expectError(manipulator.insertConcepts(flat.app), 2, QStringLiteral("Conflicting translation IDs: %2"),
                    {QStringLiteral("a.b.*"), QStringLiteral("a.b")});
        // c.d went first (the walk is backwards) and is already moved.
        EXPECT_TRUE(flat.project->nodeAtPath(path({"app", "c", "d"})));
    }
    // The failed run still leaves one entry, which contains the move of c.d. Undoing that single
    // entry is how a caller gets back to the mixed tree it started with.
    ASSERT_EQ(flat.stack()->count(), 1);
    flat.stack()->undo();
    EXPECT_EQ(treeShape(flat.project->folderNode()), before);
}

TEST(TreeManipulatorShape, FindConflictingIdsListsSortedConflictsInModeZero)
{
    // The project holds no IDs because findConflictingIds judges the paths passed to it; the
    // project is there for the settings that decide how an ID is written.
    FlatProject flat(false, {});
    TreeManipulator manipulator(flat.project);
    // The output string starts with old content to show that a call without conflicts clears it
    // and does not leave it as it was.
    QString text = QStringLiteral("stale");
    EXPECT_FALSE(manipulator.findConflictingIds({}, text));
    EXPECT_TRUE(text.isEmpty());

    // A conflict is a path that is also the beginning of a longer one: p/a, p/B and p/a/b qualify.
    // q/a does not, since the longer paths through "a" belong to package p, and p/x/y has no
    // shorter counterpart. The input is unordered, and "B" is expected before "a", so the sorting
    // is case sensitive.
    const QList<QStringList> paths{path({"p", "a", "b"}), path({"p", "a"}), path({"p", "B", "c"}), path({"p", "B"}),
                                   path({"p", "a", "b", "c"}), path({"q", "a"}), path({"p", "x", "y"})};
    EXPECT_TRUE(manipulator.findConflictingIds(paths, text));
    EXPECT_EQ(text, QStringLiteral("  - p:B / p:B.*\n  - p:a / p:a.*\n  - p:a.b / p:a.b.*"));

    // File mode 1: the prefixes are written like buildTranslationId writes them.
    FrameworkOptions options;
    options.languageDir = true;
    TreeProject languageDir(options);
    // The three paths are nested in one another, so the two shorter ones are both conflicts: p/f
    // begins p/f/k, which in turn begins p/f/k/l. The result lists the shorter prefix first.
    const QList<QStringList> filePaths{path({"p", "f", "k", "l"}), path({"p", "f", "k"}), path({"p", "f"})};
    EXPECT_TRUE(TreeManipulator(languageDir.project).findConflictingIds(filePaths, text));
    const QString fileId = buildTranslationId(languageDir.project.data(), path({"p", "f"}), 0);
    const QString keyId = buildTranslationId(languageDir.project.data(), path({"p", "f", "k"}), 0);
    EXPECT_EQ(text, QStringLiteral("  - %1 / %1.*\n  - %2 / %2.*").arg(fileId, keyId));
    // The comparison above takes its expected text from buildTranslationId, so it shows only that
    // the two agree. This line pins the actual notation, with the file separated from the key by a
    // colon.
    EXPECT_EQ(keyId, QStringLiteral("p:f:k"));
}

// --- Node edits ---

TEST(TreeManipulatorEdits, UniqueNameCountsUpFromTheTakenName)
{
    // The number is counted up until no sibling has the name: "Foo" with "Foo" and "Foo (2)" taken
    // ends at "Foo (3)". An existing suffix is raised and not repeated, so "Foo (2)" becomes "Foo
    // (3)" and not "Foo (2) (2)". In the last case 10 must rank above 9, although as plain text
    // "10" sorts before "9".
    const struct {
        const char* name;
        QString nodeName;
        QStringList siblings;
        QString expected;
    } cases[] = {
        {"first copy", QStringLiteral("Foo"), {QStringLiteral("Foo")}, QStringLiteral("Foo (2)")},
        {"numbered copy", QStringLiteral("Foo (2)"), {QStringLiteral("Foo (2)")}, QStringLiteral("Foo (3)")},
        {"next free number", QStringLiteral("Foo"), {QStringLiteral("Foo"), QStringLiteral("Foo (2)")},
         QStringLiteral("Foo (3)")},
        {"free name kept", QStringLiteral("Bar"), {QStringLiteral("Foo")}, QStringLiteral("Bar")},
        {"digit runs by value", QStringLiteral("Foo (9)"), {QStringLiteral("Foo (9)"), QStringLiteral("Foo (10)")},
         QStringLiteral("Foo (11)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TreeProject tree;
        for (const QString& sibling : c.siblings)
            tree.addConcept(tree.app, sibling);
        // The node is never inserted into the tree; the siblings come from the folder passed as
        // second argument. Naming it is thus no undoable edit, which is why the stack must remain
        // empty.
        QSharedPointer<TreeNode> node(new ConceptNode(tree.project.data()));
        node->nameProperty()->setValue(c.nodeName);
        TreeManipulator(tree.project).uniqueName(node, tree.app);
        EXPECT_EQ(node->name(), c.expected);
        EXPECT_EQ(tree.stack()->count(), 0);
    }
}

TEST(TreeManipulatorEdits, AddConceptRefusalsLeaveTheStackClean)
{
    // Paths begin with the package, but the IDs in the details leave it out, so {"app", "x", "y"}
    // is reported as "x.y". The case with the empty last segment also runs through the existing
    // concept x, yet yields code 6 and not 2: the form of the ID is checked before its place in
    // the tree.
    const struct {
        const char* name;
        QStringList path;
        int code;
        QString message;
        QStringList details;
    } cases[] = {
        {"existing ID", path({"app", "x"}), 15, QStringLiteral("Translation ID '%1' already exists"),
         {QStringLiteral("x")}},
        {"existing folder", path({"app", "f"}), 2,
         QStringLiteral("Failed to create translation '%2': There are already other translation IDs starting with '%1'"),
         {QStringLiteral("f.*"), QStringLiteral("f")}},
        {"empty last segment", path({"app", "x", ""}), 6,
         QStringLiteral("Invalid translation ID: '%1' (ID must not end with '.')"), {QStringLiteral("x.")}},
        {"missing package", path({"lib", "y"}), 4, QStringLiteral("Package %1 not found"), {QStringLiteral("lib")}},
        {"concept on the path", path({"app", "x", "y"}), 2,
         QStringLiteral("Failed to create translation '%2': There is already a translation ID '%1'."),
         {QStringLiteral("x"), QStringLiteral("x.y")}},
    };
    // With a full history the stack drops its oldest step whenever a macro
    // closes, so a refusal must come before one opens.
    for (const bool fullHistory : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(fullHistory ? "full history" : "empty history");
            TreeProject tree;
            tree.addConcept(tree.app, QStringLiteral("x"));
            auto* folder = addPathNode<FolderNode>(tree.app, QStringLiteral("f"));
            tree.addConcept(folder, QStringLiteral("g"));
            // Filling the stack up to its limit puts it in the state where one more entry pushes
            // out the oldest. Qt treats a limit of 0 as unlimited, so this half of the test
            // depends on the project's stack having a limit.
            const int steps = fullHistory ? tree.stack()->undoLimit() : 0;
            for (int i = 0; i < steps; ++i)
                pushUndoCommand(tree.stack(), new QUndoCommand(QStringLiteral("step %1").arg(i)));
            // With an empty history command(0) is null, so the comparison after the call works for
            // both halves of the loop.
            const QUndoCommand* oldest = tree.stack()->command(0);
            // The filler steps count as changes, so the clean mark is set after them. From here
            // on, anything the refused call pushes would show up as a modified project.
            tree.stack()->setClean();
            const QStringList before = treeShape(tree.project->folderNode());

            const ErrorOr<ConceptNode*> result = TreeManipulator(tree.project).addConcept(c.path);
            EXPECT_EQ(result.value(), nullptr);
            expectError(result.error(), c.code, c.message, c.details);
            EXPECT_EQ(treeShape(tree.project->folderNode()), before);
            EXPECT_EQ(tree.stack()->count(), steps);
            // The count alone would not reveal a macro that was opened and closed on a full stack:
            // one entry comes in, one drops out, and the number stays the same. The identity of
            // the oldest entry does reveal it.
            EXPECT_EQ(tree.stack()->command(0), oldest);
            EXPECT_TRUE(undoStackIsEffectivelyClean(tree.stack()));
        }
    }
}

TEST(TreeManipulatorEdits, AddConceptRefusesNamesTheFilesCouldNotHold)
{
    // In these cases the folder or namespace is at fault, not the last segment, which is a plain
    // "x" throughout. The message carries the reason in brackets and leaves the ID as %1.
    const struct {
        const char* name;
        FrameworkOptions options;
        QStringList path;
        QString message;
    } cases[] = {
        // "app:..:x" with ":" as namespace delimiter.
        {"namespace '..'", frameworkOptions(true, QStringLiteral("list")), path({"app", "..", "x"}),
         QStringLiteral("Invalid translation ID: '%1' (Invalid namespace (namespace must not contain *\"?<>|/\\:))")},
        {"control character in a new folder", {}, QStringList{QStringLiteral("app"), QStringLiteral("a\x01"), QStringLiteral("x")},
         QStringLiteral("Invalid translation ID: '%1' (Name must not contain control characters!)")},
        {"line feed in a new folder", {}, QStringList{QStringLiteral("app"), QStringLiteral("a\nb"), QStringLiteral("x")},
         QStringLiteral("Invalid translation ID: '%1' (Name must not contain control characters!)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TreeProject tree(c.options);
        const ErrorOr<ConceptNode*> result = TreeManipulator(tree.project).addConcept(c.path);
        ASSERT_TRUE(result.isError());
        EXPECT_EQ(result.error().code(), 6);
        EXPECT_EQ(result.error().message(), c.message);
        // Only the package may be left: the new folders on the path must not be created before the
        // whole path has been accepted.
        EXPECT_EQ(treeShape(tree.project->folderNode()), QStringList{QStringLiteral("app/")});
        EXPECT_EQ(tree.stack()->count(), 0);
    }

    // A gettext msgid is the ID and often ends in a line break.
    TreeProject list(frameworkOptions(false, QStringLiteral("list")));
    // The line feed that was refused above in a folder name is accepted here at the end of the
    // concept's own name in a list format. Tightening the control character check for concepts in
    // general would break this.
    const ErrorOr<ConceptNode*> msgid = TreeManipulator(list.project).addConcept(path({"app", "Usage: %s\n"}));
    ASSERT_FALSE(msgid.isError());
}

TEST(TreeManipulatorEdits, AddConceptCreatesFoldersAndOneEmptyTextPerLanguageInOneStep)
{
    TreeProject tree;
    TreeManipulator manipulator(tree.project);
    // Neither "menu" nor "file" exists yet, so one call has to create two folders and the concept,
    // and all three must end up under a single undo entry.
    const ErrorOr<ConceptNode*> added = manipulator.addConcept(path({"app", "menu", "file", "open"}));
    ASSERT_FALSE(added.isError());
    ConceptNode* concept = added.value();
    EXPECT_EQ(concept->treePath(), path({"app", "menu", "file", "open"}));
    EXPECT_EQ(concept->translationLanguages(), (QStringList{QStringLiteral("de"), QStringLiteral("en")}));
    // The expected list has one element, an empty string: the language has a translation with no
    // text, which differs from having no translation.
    EXPECT_EQ(texts(concept->translations(QStringLiteral("en"))), QStringList{QString()});
    EXPECT_EQ(treeShape(tree.project->folderNode()),
              (QStringList{QStringLiteral("app/"), QStringLiteral("app/menu/"), QStringLiteral("app/menu/file/"),
                           QStringLiteral("app/menu/file/open")}));
    EXPECT_EQ(undoTexts(tree.project.data()), QStringList{QStringLiteral("add translation id")});

    // Found again unchanged; a new one beside it reuses the folders.
    const ErrorOr<ConceptNode*> found = manipulator.findOrAddConcept(path({"app", "menu", "file", "open"}));
    EXPECT_EQ(found.value(), concept);
    EXPECT_FALSE(found.isError());
    EXPECT_EQ(tree.stack()->count(), 1);
    EXPECT_EQ(manipulator.findConcept(path({"app", "menu", "file", "open"})), concept);
    // The path exists but leads to a folder, and findConcept answers null for that just as for a
    // missing node.
    EXPECT_EQ(manipulator.findConcept(path({"app", "menu"})), nullptr);
    ASSERT_FALSE(manipulator.findOrAddConcept(path({"app", "menu", "file", "close"})).isError());
    EXPECT_EQ(tree.stack()->count(), 2);

    // The first undo takes away "close" and leaves the shared folders, the second takes "open"
    // together with both folders. The folders belong to the step that created them.
    tree.stack()->undo();
    tree.stack()->undo();
    EXPECT_EQ(treeShape(tree.project->folderNode()), QStringList{QStringLiteral("app/")});
}

// A refusal inside a larger operation must neither close the caller's macro nor roll back what it
// already contains: y stays, and the single entry keeps the caller's text "import".
TEST(TreeManipulatorEdits, AddConceptRefusedInsideACallersMacroKeepsThatMacro)
{
    TreeProject tree;
    tree.addConcept(tree.app, QStringLiteral("x"));
    {
        BulkOperation outer(tree.stack(), QStringLiteral("import"), true);
        TreeManipulator manipulator(tree.project);
        EXPECT_FALSE(manipulator.addConcept(path({"app", "y"})).isError());
        EXPECT_EQ(manipulator.addConcept(path({"app", "x"})).error().code(), 15);
    }
    EXPECT_EQ(undoTexts(tree.project.data()), QStringList{QStringLiteral("import")});
    EXPECT_TRUE(tree.project->nodeAtPath(path({"app", "y"})));
    tree.stack()->undo();
    EXPECT_FALSE(tree.project->nodeAtPath(path({"app", "y"})));
}

TEST(TreeManipulatorEdits, DuplicateOfAFolderCarriesTheCopysPathInBothWriteFormats)
{
    createDefaultPrototypes();
    const ProjectWriteFormat original = defaultProjectWriteFormat();
    for (const ProjectWriteFormat format : {ProjectWriteFormat::Xml, ProjectWriteFormat::Ptf}) {
        SCOPED_TRACE(format == ProjectWriteFormat::Xml ? "xml" : "text");
        setDefaultProjectWriteFormat(format);
        TreeProject tree;
        // The folder has a subfolder with its own concept, so the copy has to carry the new name
        // into paths two levels down and not only into its direct children.
        auto* folder = addPathNode<FolderNode>(tree.app, QStringLiteral("f"));
        tree.addConcept(folder, QStringLiteral("c"), QStringLiteral("Hello"));
        auto* sub = addPathNode<FolderNode>(folder, QStringLiteral("g"));
        tree.addConcept(sub, QStringLiteral("h"), QStringLiteral("World"));

        TreeNode* copy = TreeManipulator(tree.project).duplicate(folder);
        ASSERT_TRUE(copy);
        EXPECT_NE(copy, folder);
        // Only the top of the copy is renamed, to "f (2)"; c, g and h keep their names because
        // their new parent has no children to clash with. The original must be listed unchanged
        // beside it.
        EXPECT_EQ(treeShape(tree.project->folderNode()),
                  (QStringList{QStringLiteral("app/"), QStringLiteral("app/f/"), QStringLiteral("app/f/c"),
                               QStringLiteral("app/f/g/"), QStringLiteral("app/f/g/h"), QStringLiteral("app/f (2)/"),
                               QStringLiteral("app/f (2)/c"), QStringLiteral("app/f (2)/g/"),
                               QStringLiteral("app/f (2)/g/h")}));
        auto* copied = dynamic_cast<ConceptNode*>(tree.project->nodeAtPath(path({"app", "f (2)", "g", "h"})));
        ASSERT_TRUE(copied);
        EXPECT_EQ(copied->translation(QStringLiteral("de"), QString())->text(), QStringLiteral("World"));
        EXPECT_EQ(undoTexts(tree.project.data()), QStringList{QStringLiteral("duplicate")});
    }
    setDefaultProjectWriteFormat(original);
}

TEST(TreeManipulatorEdits, RemoveNodeTakesTheEmptiedFoldersUpToThePackage)
{
    TreeProject tree;
    auto* a = addPathNode<FolderNode>(tree.app, QStringLiteral("a"));
    auto* b = addPathNode<FolderNode>(a, QStringLiteral("b"));
    ConceptNode* c = tree.addConcept(b, QStringLiteral("c"));
    TreeManipulator manipulator(tree.project);

    // With false as second argument only the concept itself goes, and a and b stay behind as empty
    // folders.
    manipulator.removeNode(c, false);
    EXPECT_EQ(treeShape(tree.project->folderNode()),
              (QStringList{QStringLiteral("app/"), QStringLiteral("app/a/"), QStringLiteral("app/a/b/")}));
    // The pointer c is used again below, so undoing has to put the same node object back into the
    // tree and not a newly made equal one.
    tree.stack()->undo();

    // With true the removal climbs: c leaves b empty, b leaves a empty, and both go as well. The
    // package stays even though it is empty now.
    manipulator.removeNode(c, true);
    EXPECT_EQ(treeShape(tree.project->folderNode()), QStringList{QStringLiteral("app/")});
    // No macro surrounds the call here, so the removed nodes are not promised to be one step.
    // Three undos are enough for c, b and a; callers who want a single step open a BulkOperation,
    // as the batch test below does.
    tree.stack()->undo();
    tree.stack()->undo();
    tree.stack()->undo();
    EXPECT_EQ(treeShape(tree.project->folderNode()).size(), 4);

    // A folder that keeps another child stops the removal.
    tree.addConcept(a, QStringLiteral("z"));
    manipulator.removeNodeAtPath(path({"app", "a", "b", "c"}), true);
    EXPECT_EQ(treeShape(tree.project->folderNode()),
              (QStringList{QStringLiteral("app/"), QStringLiteral("app/a/"), QStringLiteral("app/a/z")}));

    // Paths that do not resolve change nothing.
    const int count = tree.stack()->count();
    manipulator.removeNodeAtPath(path({"app", "nothing"}), true);
    EXPECT_EQ(tree.stack()->count(), count);
    // A path that resolves only in part gives an empty list, not the nodes found up to that point.
    // A path that resolves fully starts with the project's root folder, ahead of the package.
    EXPECT_TRUE(manipulator.nodesAlongPath(path({"app", "a", "nothing"})).isEmpty());
    EXPECT_EQ(manipulator.nodesAlongPath(path({"app", "a"})),
              (QList<TreeNode*>{tree.project->folderNode(), tree.app, a}));
}

TEST(TreeManipulatorEdits, RemoveNodesLeavesTheTreeRemoveNodeLeavesInOneUndoStep)
{
    // app: 20 concepts, folder "few" with 3 concepts (2 go), folder "deep/b"
    // with 12 concepts (all go, so both folders go), folder "gone" selected
    // together with one of its concepts.
    struct Tree : TreeProject {
        Tree()
        {
            for (int i = 0; i < 20; ++i)
                addConcept(app, QStringLiteral("id%1").arg(i));
            few = addPathNode<FolderNode>(app, QStringLiteral("few"));
            for (const char* name : {"x", "y", "z"})
                addConcept(few, QString::fromLatin1(name));
            auto* deep = addPathNode<FolderNode>(app, QStringLiteral("deep"));
            b = addPathNode<FolderNode>(deep, QStringLiteral("b"));
            for (int i = 0; i < 12; ++i)
                addConcept(b, QStringLiteral("n%1").arg(i));
            gone = addPathNode<FolderNode>(app, QStringLiteral("gone"));
            addConcept(gone, QStringLiteral("inside"));
        }
        // The nodes are collected before anything is removed, since the child lists shrink during
        // removal and positions in them would shift. The order at the end is deliberate for the
        // comparison: removing "inside" empties "gone" and takes it along, and then "gone" comes
        // up as an entry of its own.
        QList<TreeNode*> selection() const
        {
            QList<TreeNode*> nodes;
            for (int i = 0; i < 20; i += 2)
                nodes << app->childNode(QStringLiteral("id%1").arg(i));
            nodes << few->childNode(QStringLiteral("x")) << few->childNode(QStringLiteral("z"));
            for (int i = 0; i < b->children()->count(); ++i)
                nodes << b->children()->at(i);
            nodes << gone->childNode(QStringLiteral("inside")) << gone;
            return nodes;
        }
        FolderNode* few = nullptr;
        FolderNode* b = nullptr;
        FolderNode* gone = nullptr;
    };

    // This tree supplies the expected result: removing the nodes singly defines what the batch
    // call has to match, so the two paths cannot drift apart unnoticed.
    Tree oneByOne;
    {
        BulkOperation operation(oneByOne.stack(), QStringLiteral("remove"), true);
        TreeManipulator manipulator(oneByOne.project);
        for (TreeNode* node : oneByOne.selection())
            manipulator.removeNode(node, true);
    }
    Tree batched;
    const QStringList before = treeShape(batched.project->folderNode());
    {
        BulkOperation operation(batched.stack(), QStringLiteral("remove"), true);
        TreeManipulator(batched.project).removeNodes(batched.selection(), true);
    }
    EXPECT_EQ(treeShape(batched.project->folderNode()), treeShape(oneByOne.project->folderNode()));
    EXPECT_EQ(batched.app->childNode(QStringLiteral("deep")), nullptr);
    // Of x, y and z only y was not selected, and this one remaining child keeps the folder "few"
    // in the tree.
    EXPECT_EQ(batched.few->children()->count(), 1);
    EXPECT_EQ(batched.stack()->count(), 1);
    batched.stack()->undo();
    EXPECT_EQ(treeShape(batched.project->folderNode()), before);
    // Redo is checked too, because replaying the batch must remove the emptied folders again and
    // not just the selected nodes.
    batched.stack()->redo();
    EXPECT_EQ(treeShape(batched.project->folderNode()), treeShape(oneByOne.project->folderNode()));
}

TEST(TreeManipulatorEdits, RenameRefusalsInCheckOrder)
{
    // All cases run on the same tree: f with the concept c and the folder g, which holds h. Code 6
    // marks a name that is invalid in itself, code 3 one that is taken. A node's own current name
    // counts as taken, and the wording depends on which kind of node is renamed and which kind
    // holds the name. For file nodes the namespace delimiter joins the forbidden characters, so
    // "." is appended to the list in that case.
    const struct {
        const char* name;
        FrameworkOptions options;
        QStringList path;
        QString newName;
        int code;
        QString message;
    } cases[] = {
        {"blank", {}, path({"app", "f", "c"}), QStringLiteral("   "), 6, QStringLiteral("Name must not be empty!")},
        {"delimiter in a tree format", {}, path({"app", "f", "c"}), QStringLiteral("x.y"), 6,
         QStringLiteral("Name may not contain '.' !")},
        {"concept to a sibling folder", {}, path({"app", "f", "c"}), QStringLiteral("g"), 3,
         QStringLiteral("A translation ID starting with this name already exists!")},
        {"folder to a sibling concept", {}, path({"app", "f", "g"}), QStringLiteral("c"), 3,
         QStringLiteral("A translation ID with this name already exists!")},
        {"concept to its own name", {}, path({"app", "f", "c"}), QStringLiteral("c"), 3,
         QStringLiteral("A translation ID with this name already exists!")},
        {"folder to its own name", {}, path({"app", "f", "g"}), QStringLiteral("g"), 3,
         QStringLiteral("A folder with this name already exists!")},
        {"file node with a slash", frameworkOptions(true, QStringLiteral("tree")), path({"app", "f"}), QStringLiteral("a/b"), 6,
         QStringLiteral("Name may not contain the characters *\"?<>|/\\:")},
        {"file node, namespace delimiter '.'", frameworkOptions(true, QStringLiteral("tree"), QStringLiteral(".")),
         path({"app", "f"}), QStringLiteral("a/b"), 6, QStringLiteral("Name may not contain the characters *\"?<>|/\\:.")},
        // A list format has no delimiter to refuse them for.
        {"file node to '..'", frameworkOptions(true, QStringLiteral("list")), path({"app", "f"}), QStringLiteral(".."), 6,
         QStringLiteral("Name must not be '.' or '..'!")},
        {"file node to '.'", frameworkOptions(true, QStringLiteral("list")), path({"app", "f"}), QStringLiteral("."), 6,
         QStringLiteral("Name must not be '.' or '..'!")},
        {"folder with a line feed", {}, path({"app", "f", "g"}), QStringLiteral("a\nb"), 6,
         QStringLiteral("Name must not contain control characters!")},
        {"concept with a NUL", {}, path({"app", "f", "c"}), QStringLiteral("a") + QChar(0) + QStringLiteral("b"), 6,
         QStringLiteral("Name must not contain control characters!")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TreeProject tree(c.options);
        // With languageDir the node f must be a file node, as concepts may not sit directly below
        // the package there; the tree beneath it is the same either way.
        FolderNode* f = c.options.languageDir ? static_cast<FolderNode*>(addPathNode<FileNode>(tree.app, QStringLiteral("f")))
                                              : addPathNode<FolderNode>(tree.app, QStringLiteral("f"));
        tree.addConcept(f, QStringLiteral("c"));
        addPathNode<FolderNode>(f, QStringLiteral("g"));
        tree.addConcept(f->childFolder(QStringLiteral("g")), QStringLiteral("h"));
        const QStringList before = treeShape(tree.project->folderNode());

        // The details always hold the requested name exactly as it was passed, blanks and control
        // characters included, even where the message has no placeholder for it.
        expectError(TreeManipulator(tree.project).rename(c.path, c.newName), c.code, c.message, {c.newName});
        EXPECT_EQ(treeShape(tree.project->folderNode()), before);
        EXPECT_EQ(tree.stack()->count(), 0);
    }
}

TEST(TreeManipulatorEdits, RenameResortsAndMovesThePathsBelowInOneStep)
{
    TreeProject tree;
    auto* a = addPathNode<FolderNode>(tree.app, QStringLiteral("a"));
    tree.addConcept(a, QStringLiteral("b"));
    tree.addConcept(tree.app, QStringLiteral("m"));
    const QStringList before = treeShape(tree.project->folderNode());

    // The new name changes the order as well: a stood before m, z belongs after it. The concept b
    // is not touched itself, but its path has to become app/z/b.
    ASSERT_FALSE(TreeManipulator(tree.project).rename(path({"app", "a"}), QStringLiteral("z")).isError());
    EXPECT_EQ(treeShape(tree.project->folderNode()),
              (QStringList{QStringLiteral("app/"), QStringLiteral("app/m"), QStringLiteral("app/z/"),
                           QStringLiteral("app/z/b")}));
    EXPECT_EQ(undoTexts(tree.project.data()), QStringList{QStringLiteral("rename id")});
    tree.stack()->undo();
    EXPECT_EQ(treeShape(tree.project->folderNode()), before);

    // A flat format takes the delimiter in a name.
    FrameworkOptions list;
    list.format = QStringLiteral("list");
    TreeProject flat(list);
    flat.addConcept(flat.app, QStringLiteral("a.b"));
    // In the list format "a.b" is one name and not a path, so renaming it to "a.c" must succeed.
    // The same kind of name is refused in the tree format by the table above.
    EXPECT_FALSE(TreeManipulator(flat.project).rename(path({"app", "a.b"}), QStringLiteral("a.c")).isError());
    EXPECT_TRUE(flat.project->nodeAtPath(path({"app", "a.c"})));
}

TEST(TreeManipulatorEdits, RemoveTranslationsForLanguageAndCreateEmptyTranslations)
{
    TreeProject tree;
    auto* f = addPathNode<FolderNode>(tree.app, QStringLiteral("f"));
    ConceptNode* c = tree.addConcept(f, QStringLiteral("c"), QStringLiteral("text"));
    TreeManipulator manipulator(tree.project);
    // The project has the languages de and en, so en is all that may remain. The concept sits
    // inside a folder, which shows that the removal reaches below the package level.
    manipulator.removeTranslationsForLanguage(QStringLiteral("de"));
    EXPECT_EQ(c->translationLanguages(), QStringList{QStringLiteral("en")});
    // Only the missing language is filled in for the concepts below f. The en text is checked
    // afterwards because an existing translation must not be overwritten with an empty one.
    manipulator.createEmptyTranslations(f);
    EXPECT_EQ(c->translationLanguages(), (QStringList{QStringLiteral("de"), QStringLiteral("en")}));
    EXPECT_EQ(c->translation(QStringLiteral("en"), QString())->text(), QStringLiteral("text"));
}
