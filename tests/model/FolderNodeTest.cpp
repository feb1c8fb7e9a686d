/*
 * Tests the folder nodes of the project tree: finding children by name, type and path, handing
 * content to another folder, converting between folder and file nodes, and the flag for folders
 * that hold only plural forms. The trees are built without undo steps, so a count on the stack
 * shows what the tested calls pushed. Children stand in natural order, in which different names
 * can rank equal, while a lookup must match the exact name. The later tests therefore add, rename
 * and move nodes and look them up again.
 */
#include "model/ConceptNode.h"
#include "model/FileNode.h"
#include "model/FolderNode.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "project/TreeManipulator.h"
#include "property/ChangeManager.h"

#include "ModelTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace ModelTestSupport;

namespace {

// root / app (package) / {common (file), menu (folder) / open (concept), title (concept)}
struct SmallTree {
    SmallTree()
        : project(makeProject())
    {
        app = addNode<PackageNode>(project->folderNode(), QStringLiteral("app"));
        common = addNode<FileNode>(app, QStringLiteral("common"));
        menu = addNode<FolderNode>(app, QStringLiteral("menu"));
        open = addNode<ConceptNode>(menu, QStringLiteral("open"));
        title = addNode<ConceptNode>(app, QStringLiteral("title"));
    }

    // Keeps the tree alive. The raw pointers below own nothing and are valid only while their
    // nodes stay in it.
    ProjectPtr project;
    PackageNode* app;
    FileNode* common;
    FolderNode* menu;
    ConceptNode* open;
    ConceptNode* title;
};

// Raw removal; the list was the child's only holder, so it is destroyed.
void removeChild(FolderNode* folder, const QString& name)
{
    for (int i = 0; i < folder->children()->count(); ++i) {
        if (folder->children()->at(i)->name() == name) {
            // The loop has to end here, because the removal shifts the later indexes and changes
            // the count.
            folder->children()->remove(i);
            return;
        }
    }
    // A name that is not found fails the test, so a typing error can't pass for a removal.
    ADD_FAILURE() << "no child " << name.toStdString();
}

} // namespace

TEST(FolderNode, TypedChildLookups)
{
    SmallTree tree;
    FolderNode* root = tree.project->folderNode();
    EXPECT_EQ(root->childPackage(QStringLiteral("app")), tree.app);
    // A package also counts as a folder, and so does a file node below. The lookup for folders
    // accepts all three kinds, the narrower ones only their own.
    EXPECT_EQ(root->childFolder(QStringLiteral("app")), tree.app);
    EXPECT_EQ(tree.app->childFolder(QStringLiteral("common")), tree.common);
    EXPECT_EQ(tree.app->childFile(QStringLiteral("common")), tree.common);
    EXPECT_EQ(tree.app->childFolder(QStringLiteral("menu")), tree.menu);
    // A child with the right name but the wrong type is treated as not found: "menu" is a plain
    // folder, so the lookups for packages, files and concepts all give null.
    EXPECT_EQ(tree.app->childPackage(QStringLiteral("menu")), nullptr);
    EXPECT_EQ(tree.app->childFile(QStringLiteral("menu")), nullptr);
    EXPECT_EQ(tree.app->childConcept(QStringLiteral("menu")), nullptr);
    EXPECT_EQ(tree.app->childFolder(QStringLiteral("title")), nullptr);
    EXPECT_EQ(tree.app->childConcept(QStringLiteral("title")), tree.title);
    EXPECT_EQ(tree.app->childNode(QStringLiteral("missing")), nullptr);
}

TEST(FolderNode, NodeAtPath)
{
    SmallTree tree;
    FolderNode* root = tree.project->folderNode();
    // A null expected node means that the path can't be followed to its end. No partial result is
    // given: "app", "menu", "close" yields null and not the menu folder.
    struct Case {
        const char* name;
        QStringList path;
        const TreeNode* expected;
    } cases[] = {
        {"empty path is the folder", {}, root},
        {"one name", {QStringLiteral("app")}, tree.app},
        {"down to a concept", {QStringLiteral("app"), QStringLiteral("menu"), QStringLiteral("open")}, tree.open},
        {"down to a file node", {QStringLiteral("app"), QStringLiteral("common")}, tree.common},
        {"through a concept", {QStringLiteral("app"), QStringLiteral("title"), QStringLiteral("open")}, nullptr},
        {"missing folder", {QStringLiteral("app"), QStringLiteral("file"), QStringLiteral("open")}, nullptr},
        {"missing last name", {QStringLiteral("app"), QStringLiteral("menu"), QStringLiteral("close")}, nullptr},
        {"case matters", {QStringLiteral("App")}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(root->nodeAtPath(c.path), c.expected);
    }
    // Paths are relative to the folder that is asked, so the one from "app" leaves out "app"
    // itself.
    EXPECT_EQ(tree.app->nodeAtPath({QStringLiteral("menu"), QStringLiteral("open")}), tree.open);
}

TEST(FolderNode, MoveContentToHandsOverChildrenNameAndPath)
{
    const ProjectPtr project = makeProject();
    // The source stands outside the project's tree, so its name and tree path are set by hand to
    // have something to hand over.
    FolderNode source(project.data());
    source.nameProperty()->setValue(QStringLiteral("menu"));
    source.treePathProperty()->setValue({QStringLiteral("app"), QStringLiteral("menu")});
    // Added out of order on purpose. Natural order compares numbers by value, so "item2" comes
    // before "item10", and on a tie of case the small letter goes first.
    for (const char* name : {"item10", "Item2", "item2", "sub"})
        addNode<ConceptNode>(&source, QString::fromUtf8(name));
    // Kept to show later that the same node arrives in the target and not a copy of it.
    TreeNode* item2 = source.childNode(QStringLiteral("item2"));

    // The target's own children give way.
    FolderNode target(project.data());
    addNode<ConceptNode>(&target, QStringLiteral("replaced"));
    QUndoStack* stack = project->undoStack();
    source.moveContentTo(&target);

    EXPECT_TRUE(source.children()->isEmpty());
    EXPECT_EQ(childNames(&target),
              (QStringList{QStringLiteral("item2"), QStringLiteral("Item2"), QStringLiteral("item10"),
                           QStringLiteral("sub")}));
    EXPECT_EQ(target.childNode(QStringLiteral("item2")), item2);
    // The parent link has to follow the move, or the child would still refer to the emptied
    // source.
    EXPECT_EQ(item2->parentFolder(), &target);
    EXPECT_EQ(target.name(), QStringLiteral("menu"));
    EXPECT_EQ(target.treePath(), (QStringList{QStringLiteral("app"), QStringLiteral("menu")}));
    // Moving content is a raw operation that leaves undo to the caller.
    EXPECT_EQ(stack->count(), 0);
}

TEST(FolderNode, ConversionsKeepContentAndPushNothing)
{
    SmallTree tree;
    QUndoStack* stack = tree.project->undoStack();
    // An earlier step on the stack must survive the conversions, undo and redo.
    tree.title->setName(QStringLiteral("heading"), QStringLiteral("rename id"));
    ASSERT_EQ(stack->count(), 1);

    // This folder belongs to no list. The shared pointer below becomes its only owner, so the raw
    // pointer must not be used once the node has been converted.
    auto* folder = new FolderNode(tree.project.data());
    folder->nameProperty()->setValue(QStringLiteral("pasted"));
    addNode<ConceptNode>(folder, QStringLiteral("b"));
    ConceptNode* a = addNode<ConceptNode>(folder, QStringLiteral("a"));
    QSharedPointer<TreeNode> node(folder);
    // A weak pointer doesn't keep the folder alive, so it can show whether the conversion releases
    // the old object.
    const QWeakPointer<TreeNode> old = node;

    // The conversion puts a new object into the shared pointer passed to it. Pointers to the old
    // node go stale, which is why the file node is fetched from it again below.
    convertToFileNode(node, tree.project.data());
    ASSERT_TRUE(node->isFile());
    EXPECT_TRUE(old.isNull()); // released with its last reference
    auto* file = static_cast<FileNode*>(node.data());
    EXPECT_EQ(file->name(), QStringLiteral("pasted"));
    EXPECT_EQ(childNames(file), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // The children are handed over and not rebuilt, so the pointer to "a" is still good and its
    // parent is now the file node.
    EXPECT_EQ(a->parentFolder(), file);

    convertToFolderNode(node, tree.project.data());
    ASSERT_TRUE(node->isFolder());
    EXPECT_FALSE(node->isFile());
    EXPECT_EQ(childNames(static_cast<FolderNode*>(node.data())), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    // A concept is no folder and stays.
    QSharedPointer<TreeNode> concept(new ConceptNode(tree.project.data()));
    // The address is compared afterwards to show that the pointer was not exchanged.
    TreeNode* before = concept.data();
    convertToFileNode(concept, tree.project.data());
    EXPECT_EQ(concept.data(), before);

    // Still only the rename from the start. Undo and redo then show that this step works after the
    // conversions.
    EXPECT_EQ(stack->count(), 1);
    stack->undo();
    EXPECT_EQ(tree.title->name(), QStringLiteral("title"));
    stack->redo();
    EXPECT_EQ(tree.title->name(), QStringLiteral("heading"));
}

TEST(FolderNode, ForbiddenFileNameCharacters)
{
    // The extra keys go into the framework definition that the loader reads. The expected text is
    // a fixed set of characters followed by the namespace delimiter, unless the set already has
    // it: "." and "_" are appended, ":" is not.
    struct Case {
        const char* name;
        QString extraKeys;
        QString expected;
    } cases[] = {
        {"default delimiter", QString(), QStringLiteral("*\"?<>|/\\:.")},
        {"namespace delimiter colon", QStringLiteral(R"("namespace-delimiter": ":")"), QStringLiteral("*\"?<>|/\\:")},
        {"delimiter given, namespace follows it", QStringLiteral(R"("delimiter": "_")"),
         QStringLiteral("*\"?<>|/\\:_")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFileLoader loader(definition(QStringLiteral("i18next"), c.extraKeys));
        EXPECT_EQ(forbiddenFileNameCharacters(loader.frameworkInfo()), c.expected);
    }
}

TEST(FolderNode, PluralizationFolderFollowsChildren)
{
    // The flag is true when each child is a concept named zero, one, few, many or other, in
    // exactly this spelling. An empty folder has no child to break the rule, so it counts as true.
    struct Case {
        const char* name;
        QStringList concepts;
        bool expected;
    } cases[] = {
        {"no children", {}, true},
        {"one and other", {QStringLiteral("one"), QStringLiteral("other")}, true},
        {"all five", {QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("few"), QStringLiteral("many"),
                      QStringLiteral("other")}, true},
        {"another name", {QStringLiteral("one"), QStringLiteral("several")}, false},
        {"case matters", {QStringLiteral("One")}, false},
    };
    const ProjectPtr project = makeProject();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps the children of one case out of the next.
        FolderNode folder(project.data());
        for (const QString& name : c.concepts)
            addNode<ConceptNode>(&folder, name);
        EXPECT_EQ(folder.isPluralizationFolderProperty()->value(), c.expected);
    }

    // The flag follows adds, removals and renames once it has been read.
    FolderNode folder(project.data());
    addNode<ConceptNode>(&folder, QStringLiteral("one"));
    ConceptNode* other = addNode<ConceptNode>(&folder, QStringLiteral("other"));
    IsPluralizationFolder* flag = folder.isPluralizationFolderProperty();
    CountingObserver observer;
    flag->addObserver(&observer);
    // This first read makes the flag start to follow its children. It sends no notification
    // itself, as the count of 2 below covers just the two renames.
    ASSERT_TRUE(flag->value());

    // Renaming one child is enough to turn the flag, though the list of children has the same
    // members as before.
    other->nameProperty()->setValue(QStringLiteral("others"));
    EXPECT_FALSE(flag->value());
    other->nameProperty()->setValue(QStringLiteral("other"));
    EXPECT_TRUE(flag->value());
    EXPECT_EQ(observer.changes, 2);

    // The name "few" is allowed, but the child is a folder and not a concept, so the flag turns
    // false.
    addNode<FolderNode>(&folder, QStringLiteral("few"));
    EXPECT_FALSE(flag->value());
    removeChild(&folder, QStringLiteral("few"));
    EXPECT_TRUE(flag->value());

    // Together with "one" and "other" this completes the five names, and the flag stays true.
    for (const char* name : {"zero", "few", "many"})
        addNode<ConceptNode>(&folder, QString::fromUtf8(name));
    EXPECT_TRUE(flag->value());
    // The name "two" is not among the accepted ones, so a single such child turns the flag false
    // until it is removed.
    addNode<ConceptNode>(&folder, QStringLiteral("two"));
    EXPECT_FALSE(flag->value());
    removeChild(&folder, QStringLiteral("two"));
    EXPECT_TRUE(flag->value());

    // Inside a bulk operation the list change arrives after the removed child
    // is gone; the flag must not touch the dead child's name then.
    ChangeManager::instance()->startBulkOperation();
    removeChild(&folder, QStringLiteral("one"));
    ChangeManager::instance()->finishBulkOperation();
    EXPECT_TRUE(flag->value());
    // After the bulk operation the flag must still be following the children that are left, so
    // this rename has to reach it.
    other->nameProperty()->setValue(QStringLiteral("x"));
    EXPECT_FALSE(flag->value());
}

TEST(FolderNode, ChildNodeFindsExactNamesAmongNamesNaturalOrderRanksEqual)
{
    // Natural order ranks each group's names equal (case and leading zeros
    // only break ties), so they stand together in the children list.
    const QStringList ranked = {QStringLiteral("item1"), QStringLiteral("Item1"), QStringLiteral("item01"),
                                QStringLiteral("ITEM001"), QStringLiteral("iTem01")};
    // Neighbours of the group that must not be mixed up with it: no number, higher numbers, and
    // names with and without an accent.
    const QStringList others = {QStringLiteral("item"), QStringLiteral("item2"), QStringLiteral("item10"),
                                QStringLiteral("\u00e9cran1"), QStringLiteral("ecran1"), QStringLiteral("Ecran01")};
    // The same names go in with the group first, last and reversed. Lookups must not depend on the
    // order in which equally ranked names were added.
    const QList<QStringList> orders = {ranked + others, others + ranked,
                                       QStringList(ranked.crbegin(), ranked.crend()) + others};
    for (const QStringList& order : orders) {
        SCOPED_TRACE(order.join(QLatin1Char(' ')).toStdString());
        const ProjectPtr project = makeProject();
        auto* package = addNode<PackageNode>(project->folderNode(), QStringLiteral("app"));
        for (const QString& name : order)
            addNode<ConceptNode>(package, name);
        for (const QString& name : order) {
            const TreeNode* found = package->childNode(name);
            // Stops before the name is read through a null pointer.
            ASSERT_NE(found, nullptr) << name.toStdString();
            EXPECT_EQ(found->name(), name);
        }
        // "ITEM1" and "item001" rank equal to the group but were not added, so a lookup that
        // accepted the first equally ranked child would wrongly find them. The others differ in
        // number or case from names that do exist.
        for (const char* absent : {"ITEM1", "item001", "item3", "Ecran1", "\u00c9cran1"})
            EXPECT_EQ(package->childNode(QString::fromUtf8(absent)), nullptr) << absent;
    }
}

TEST(FolderNode, RenamedAndMovedNodesAreFoundUnderTheirNewNames)
{
    const ProjectPtr project = makeProject();
    auto* package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("app"));
    auto* other = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("other"));
    for (const char* name : {"a", "item1", "Item01", "item2", "zeta"})
        addPathNode<ConceptNode>(package, QString::fromLatin1(name));
    addPathNode<ConceptNode>(other, QStringLiteral("moved"));

    TreeManipulator manipulator(project);
    // The new name takes the node from the end of the list into the group around "item1". A list
    // left in its old order could miss it in a lookup that relies on the order. The next rename
    // does the same from the front.
    ASSERT_FALSE(manipulator.rename({QStringLiteral("app"), QStringLiteral("zeta")}, QStringLiteral("ITEM1")).isError());
    ASSERT_FALSE(manipulator.rename({QStringLiteral("app"), QStringLiteral("a")}, QStringLiteral("item001")).isError());
    EXPECT_EQ(package->childNode(QStringLiteral("zeta")), nullptr);
    EXPECT_EQ(package->childNode(QStringLiteral("a")), nullptr);
    // Besides the two renamed nodes, those that were there before must still be found, each under
    // its own spelling.
    for (const char* name : {"item1", "Item01", "item2", "ITEM1", "item001"}) {
        const TreeNode* found = package->childNode(QString::fromLatin1(name));
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->name(), QString::fromLatin1(name));
    }

    // This reference keeps the node alive between the two lists, since the removal drops the one
    // held by the first list.
    const QSharedPointer<Property> moved = other->children()->sharedAt(0);
    other->children()->remove(0);
    // The node is renamed while it is in no list, so its place is settled by the new name when it
    // is added to the package.
    static_cast<TreeNode*>(moved.data())->nameProperty()->setValue(QStringLiteral("iTEM01"));
    package->children()->add(moved);
    EXPECT_EQ(other->childNode(QStringLiteral("moved")), nullptr);
    EXPECT_EQ(package->childNode(QStringLiteral("iTEM01")), moved.data());
    // "Item01" differs from the new "iTEM01" only in case and must still lead to its own node.
    EXPECT_EQ(package->childNode(QStringLiteral("Item01"))->name(), QStringLiteral("Item01"));
}
