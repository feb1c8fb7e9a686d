/*
 * Feeds conflicting translation IDs to TreeConflictHandler and its Rails variant, where an ID
 * conflicts when it has a text and is also the parent of other IDs. The loaded side is a buffer
 * filled by hand and the existing side is a small project tree; handleConflicts compares the two
 * before they are merged. The base handler either flattens the project to a list format or fails.
 * The Rails handler first tries to turn plural-shaped conflicts into folders with an "other"
 * entry, and falls back to the base handling when a conflict does not fit.
 */
#include "project/TreeConflictHandler.h"
#include "project/TreeConflictHandlerRails.h"

#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/IErrorReporter.h"
#include "model/Project.h"
#include "model/VerbaError.h"
#include "project/TranslationBuffer.h"

#include "model/TreeTestSupport.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace TreeTestSupport;

namespace {

// Keeps what is reported so that tests can check codes, messages and details afterwards. Deferring
// does nothing here, so an error is recorded at once.
class RecordingReporter : public IErrorReporter
{
public:
    void reportError(const Error& error) override { errors.append(VerbaError(error)); }
    void reportWarning(const Error& warning) override { warnings.append(VerbaError(warning)); }
    void beginDeferring() override {}
    void endDeferring() override {}

    QList<VerbaError> errors;
    QList<VerbaError> warnings;
};

// Fills records the way a loader would, without files.
class FilledBuffer : public TranslationBuffer
{
public:
    explicit FilledBuffer(const ProjectPtr& project)
        : TranslationBuffer(project, nullptr)
    {
    }

    // One URL of package "app" in "en" with one text per ID (dotted paths).
    void load(const QString& urlPath, const QStringList& ids)
    {
        // Texts go to the current record, so it has to be set before the first one is added.
        // Separate URLs give separate records, which lets a test put one side of a conflict in
        // each of two files.
        setCurrent(recordFor(QStringLiteral("app"), QStringLiteral("en"), urlPath));
        // The dots split an ID into its path below the package: "a.b" becomes "a", "b".
        for (const QString& id : ids)
            addTranslation(id.split(QLatin1Char('.')), QStringLiteral("en"), QString(), QStringLiteral("loaded ") + id);
        // Closes the record, so that later additions cannot land in it by accident.
        setCurrent(nullptr);
    }
};

// Builds the full paths the handlers report, package first: "x.one" becomes "app", "x", "one".
QList<QStringList> appPaths(const QStringList& ids)
{
    QList<QStringList> paths;
    for (const QString& id : ids)
        paths.append(QStringList{QStringLiteral("app")} + id.split(QLatin1Char('.')));
    return paths;
}

// Just the beginning of the warning, since the list of conflicts follows it in the formatted
// message.
const QString flattenedStart = QStringLiteral("Tree view has been disabled due to conflicting translation IDs:\n\n");
// The "%1" stays in place because this is compared with the raw message; the conflicts are held
// apart from it as details.
const QString failedMessage = QStringLiteral(
    "Failed to load translations due to conflicting translation IDs:\n\n%1\n\nPlease fix these collisions and try again!");

} // namespace

TEST(TreeConflictHandler, CreateChoosesTheRailsHandlerByExactName)
{
    EXPECT_TRUE(TreeConflictHandler::create(QStringLiteral("rails-yaml"), nullptr).dynamicCast<TreeConflictHandlerRails>());
    // The comparison is case-sensitive, so a different spelling gets the base handler.
    EXPECT_FALSE(TreeConflictHandler::create(QStringLiteral("Rails-yaml"), nullptr).dynamicCast<TreeConflictHandlerRails>());
    EXPECT_FALSE(TreeConflictHandler::create(QStringLiteral("i18next"), nullptr).dynamicCast<TreeConflictHandlerRails>());
}

TEST(TreeConflictHandler, TreeFormatWithFallbackFlattensAndWarns)
{
    TreeProject tree;
    auto* a = addPathNode<FolderNode>(tree.app, QStringLiteral("a"));
    tree.addConcept(a, QStringLiteral("x"));
    FilledBuffer buffer(tree.project);
    // Both sides of the conflict are in the loaded file: "a.b" has a text and is also the parent
    // of "a.b.c". The tree's own "a.x" is not involved.
    buffer.load(QStringLiteral("en.json"), {QStringLiteral("a.b"), QStringLiteral("a.b.c")});
    RecordingReporter reporter;

    // Returns true although an error is reported, since in the list format both IDs can exist side
    // by side and loading may go on.
    EXPECT_TRUE(TreeConflictHandler(&reporter).handleConflicts(tree.project.data(), &buffer, false));
    EXPECT_EQ(formatKey(tree.project.data()), QStringLiteral("list"));
    // The existing nodes are flattened too: folder "a" with concept "x" becomes the single concept
    // "a.x". The loaded IDs are not in the tree yet, as merging is not the handler's task.
    EXPECT_EQ(treeShape(tree.project->folderNode()), (QStringList{QStringLiteral("app/"), QStringLiteral("app/a.x")}));
    ASSERT_EQ(reporter.errors.size(), 1);
    EXPECT_EQ(reporter.errors.first().code(), 5);
    EXPECT_TRUE(reporter.errors.first().formattedMessage().startsWith(flattenedStart));
    // One line per conflict, the ID with a text on the left and the IDs below it on the right.
    EXPECT_EQ(reporter.errors.first().details(), QStringList{QStringLiteral("  - app:a.b / app:a.b.*")});
}

TEST(TreeConflictHandler, FailsWhereTheTreeCannotBeGivenUp)
{
    // In a flat format there is no tree to give up, and without the fallback the project may not
    // be switched to a list. Both end in the same failure.
    const struct {
        const char* name;
        FrameworkOptions options;
    } cases[] = {
        {"flat format", frameworkOptions(false, QStringLiteral("list"))},
        {"tree format without fallback", frameworkOptions(false, QStringLiteral("tree"), QStringLiteral(":"), false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TreeProject tree(c.options);
        FilledBuffer buffer(tree.project);
        buffer.load(QStringLiteral("en.json"), {QStringLiteral("a.b"), QStringLiteral("a.b.c")});
        RecordingReporter reporter;
        // Read before the call, so the check below holds for either format.
        const QString formatBefore = formatKey(tree.project.data());

        EXPECT_FALSE(TreeConflictHandler(&reporter).handleConflicts(tree.project.data(), &buffer, false));
        EXPECT_EQ(formatKey(tree.project.data()), formatBefore);
        // A failed call must leave no undo entry, or the user could undo a change that did not
        // take place.
        EXPECT_EQ(tree.stack()->count(), 0);
        ASSERT_EQ(reporter.errors.size(), 1);
        EXPECT_EQ(reporter.errors.first().code(), 10);
        EXPECT_EQ(reporter.errors.first().message(), failedMessage);
        EXPECT_EQ(reporter.errors.first().details(), QStringList{QStringLiteral("  - app:a.b / app:a.b.*")});
    }
}

TEST(TreeConflictHandler, ReloadIgnoresIdsOnlyTheTreeHolds)
{
    // The existing "a" has a text and the loaded "a.b" needs it as a parent, so neither side is in
    // conflict on its own.
    TreeProject tree;
    tree.addConcept(tree.app, QStringLiteral("a"));
    FilledBuffer buffer(tree.project);
    buffer.load(QStringLiteral("en.json"), {QStringLiteral("a.b")});
    RecordingReporter reporter;

    // The last argument marks a reload, in which the files replace what the tree holds. An ID
    // found in the tree but not in the files does not count, so "a" cannot collide with "a.b".
    EXPECT_TRUE(TreeConflictHandler(&reporter).handleConflicts(tree.project.data(), &buffer, true));
    EXPECT_TRUE(reporter.errors.isEmpty());
    EXPECT_EQ(tree.stack()->count(), 0);
    EXPECT_EQ(formatKey(tree.project.data()), QStringLiteral("tree"));

    // Adding files: the same IDs conflict.
    EXPECT_TRUE(TreeConflictHandler(&reporter).handleConflicts(tree.project.data(), &buffer, false));
    ASSERT_EQ(reporter.errors.size(), 1);
    EXPECT_EQ(reporter.errors.first().code(), 5);
}

namespace {

// The name selects the Rails handler; the other options keep their defaults, with a tree format
// that can still fall back to a list.
FrameworkOptions railsOptions()
{
    FrameworkOptions options;
    options.name = QStringLiteral("rails-yaml");
    return options;
}

} // namespace

TEST(TreeConflictHandlerRails, ExistingIdBecomesAFolderWithItsTextAsOther)
{
    TreeProject tree(railsOptions());
    auto* count = addPathNode<FolderNode>(tree.app, QStringLiteral("count"));
    // The pointer is kept to show later that this very node is moved, not replaced by a copy.
    ConceptNode* items = tree.addConcept(count, QStringLiteral("items"), QStringLiteral("Items"));
    FilledBuffer buffer(tree.project);
    buffer.load(QStringLiteral("en.yml"), {QStringLiteral("count.items.one"), QStringLiteral("count.items.other")});
    RecordingReporter reporter;
    // Taken after the setup and before the conversion, as the state that undo has to bring back.
    const QStringList before = treeShape(tree.project->folderNode());

    QSharedPointer<TreeConflictHandler> handler = TreeConflictHandler::create(QStringLiteral("rails-yaml"), &reporter);
    EXPECT_TRUE(handler->handleConflicts(tree.project.data(), &buffer, false));
    EXPECT_TRUE(reporter.errors.isEmpty());
    // Only the existing text has moved, from "count.items" to "count.items.other". The loaded
    // "one" is missing because it enters the tree with the merge.
    EXPECT_EQ(treeShape(tree.project->folderNode()),
              (QStringList{QStringLiteral("app/"), QStringLiteral("app/count/"), QStringLiteral("app/count/items/"),
                           QStringLiteral("app/count/items/other")}));
    // The same node under a new path, so its text and whatever else it holds come along.
    EXPECT_EQ(tree.project->nodeAtPath(path({"app", "count", "items", "other"})), items);
    EXPECT_EQ(items->translation(QStringLiteral("en"), QString())->text(), QStringLiteral("Items"));
    // The conversion is a single undo step, and no switch to the list format appears beside it.
    EXPECT_EQ(undoTexts(tree.project.data()), QStringList{QStringLiteral("Convert pluralization IDs")});
    // The loaded forms are left for the merge as they were.
    EXPECT_EQ(buffer.allIdPaths(), appPaths({QStringLiteral("count.items.one"), QStringLiteral("count.items.other")}));

    tree.stack()->undo();
    EXPECT_EQ(treeShape(tree.project->folderNode()), before);
    EXPECT_EQ(tree.project->nodeAtPath(path({"app", "count", "items"})), items);
}

TEST(TreeConflictHandlerRails, LoadedPlainEntryBecomesOther)
{
    TreeProject tree(railsOptions());
    FilledBuffer buffer(tree.project);
    // The conflict lies between two loaded files: German has a plain text for "x", English has
    // plural forms below it.
    buffer.load(QStringLiteral("de.yml"), {QStringLiteral("x")});
    buffer.load(QStringLiteral("en.yml"), {QStringLiteral("x.one"), QStringLiteral("x.other"), QStringLiteral("y")});
    // No reporter is needed, as a conflict that can be converted is not reported.
    TreeConflictHandlerRails handler(nullptr);

    EXPECT_TRUE(handler.handleConflicts(tree.project.data(), &buffer, true));
    // The paths come record by record in load order. The German "x" is now "x.other", so that path
    // appears twice, once per file.
    EXPECT_EQ(buffer.allIdPaths(), appPaths({QStringLiteral("x.other"), QStringLiteral("x.one"),
                                             QStringLiteral("x.other"), QStringLiteral("y")}));
    // The path is listed under its old name, from before the conversion. It is a conflict of the
    // buffer because the tree holds no node.
    EXPECT_EQ(handler.bufferedConflicts(), appPaths({QStringLiteral("x")}));
    EXPECT_FALSE(handler.hasOtherConflicts());
}

TEST(TreeConflictHandlerRails, OnlyPluralShapedConflictsAreConverted)
{
    // A conflict is converted when the children include "other", lie directly below the ID and
    // number at most eight. Their names need not be plural forms: "label" and "c6" are accepted
    // beside "other", while "one" without "other" is not.
    const struct {
        const char* name;
        QStringList children;
        bool converted;
    } cases[] = {
        {"only other", {QStringLiteral("other")}, true},
        {"only one", {QStringLiteral("one")}, false},
        {"one, other and label", {QStringLiteral("one"), QStringLiteral("other"), QStringLiteral("label")}, true},
        {"a grandchild", {QStringLiteral("one"), QStringLiteral("other"), QStringLiteral("one.y")}, false},
        {"nine children",
         {QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("few"), QStringLiteral("many"),
          QStringLiteral("other"), QStringLiteral("c6"), QStringLiteral("c7"), QStringLiteral("c8"), QStringLiteral("c9")},
         false},
        {"eight children",
         {QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("few"), QStringLiteral("many"),
          QStringLiteral("other"), QStringLiteral("c6"), QStringLiteral("c7"), QStringLiteral("c8")},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TreeProject tree(railsOptions());
        // The existing plain "x" is one side of the conflict in each case, and the loaded children
        // are the other.
        tree.addConcept(tree.app, QStringLiteral("x"), QStringLiteral("X"));
        QStringList loaded;
        for (const QString& child : c.children)
            loaded << QStringLiteral("x.") + child;
        FilledBuffer buffer(tree.project);
        buffer.load(QStringLiteral("en.yml"), loaded);
        RecordingReporter reporter;
        TreeConflictHandlerRails handler(&reporter);

        // True in both outcomes: either the plural conversion solves the conflict or the project
        // is flattened to a list.
        EXPECT_TRUE(handler.handleConflicts(tree.project.data(), &buffer, false));
        EXPECT_EQ(handler.hasOtherConflicts(), !c.converted);
        if (c.converted) {
            EXPECT_TRUE(reporter.errors.isEmpty());
            EXPECT_TRUE(tree.project->nodeAtPath(path({"app", "x", "other"})));
            // Here the plain text came from the tree, so the conflict is listed as existing and
            // not as buffered.
            EXPECT_EQ(handler.existingConflicts(), appPaths({QStringLiteral("x")}));
        } else {
            // The base handling: flattened with a warning.
            ASSERT_EQ(reporter.errors.size(), 1);
            EXPECT_EQ(reporter.errors.first().code(), 5);
            EXPECT_EQ(formatKey(tree.project.data()), QStringLiteral("list"));
            // Flattening keeps "x" at its path, since a list can hold it next to "x.one".
            EXPECT_TRUE(tree.project->nodeAtPath(path({"app", "x"})));
        }
    }
}

// Conversion is all or nothing: one conflict without plural shape sends the lot to the base
// handling, which also covers those that could have been converted.
TEST(TreeConflictHandlerRails, AnyOtherConflictStopsEveryConversion)
{
    TreeProject tree(railsOptions());
    tree.addConcept(tree.app, QStringLiteral("x"));
    FilledBuffer buffer(tree.project);
    // "x" with "one" and "other" would qualify by itself, but "a" has no "other" below it, and
    // "a.b.c" lies two levels down.
    buffer.load(QStringLiteral("en.yml"), {QStringLiteral("x.one"), QStringLiteral("x.other"), QStringLiteral("a"),
                                           QStringLiteral("a.b.c")});
    RecordingReporter reporter;
    TreeConflictHandlerRails handler(&reporter);

    EXPECT_TRUE(handler.handleConflicts(tree.project.data(), &buffer, false));
    EXPECT_TRUE(handler.hasOtherConflicts());
    // The check that matters: "x" was not converted before the unsuitable conflict was noticed.
    EXPECT_FALSE(tree.project->nodeAtPath(path({"app", "x", "other"})));
    ASSERT_EQ(reporter.errors.size(), 1);
    // Both conflicts stand in one string, joined by a line break and sorted, so "a" comes first
    // although it was loaded after "x".
    EXPECT_EQ(reporter.errors.first().details(),
              QStringList{QStringLiteral("  - app:a / app:a.*\n  - app:x / app:x.*")});
}

TEST(TreeConflictHandlerRails, WithoutConflictsChangesNothing)
{
    TreeProject tree(railsOptions());
    tree.addConcept(tree.app, QStringLiteral("x"));
    FilledBuffer buffer(tree.project);
    // The same ID on both sides is an ordinary update, not a conflict. "y.one" is harmless as
    // well, because "y" itself has no text.
    buffer.load(QStringLiteral("en.yml"), {QStringLiteral("x"), QStringLiteral("y.one")});
    const QStringList before = treeShape(tree.project->folderNode());
    RecordingReporter reporter;

    EXPECT_TRUE(TreeConflictHandlerRails(&reporter).handleConflicts(tree.project.data(), &buffer, false));
    EXPECT_EQ(treeShape(tree.project->folderNode()), before);
    EXPECT_TRUE(reporter.errors.isEmpty());
    // The plural form "one" alone does not trigger a conversion; the buffer is changed only where
    // a plain entry collides with it.
    EXPECT_EQ(buffer.allIdPaths(), appPaths({QStringLiteral("x"), QStringLiteral("y.one")}));
}
