/*
 * Checks how tree nodes are ordered, found by name, placed in the tree, described by schemas,
 * visited and renamed. Siblings and tree paths share a natural order in which digit runs count as
 * numbers, while lookup accepts only the exact name. Nodes built directly on a project stay loose,
 * whereas those added through the helpers get a parent folder. Two recording visitors at the top
 * show which visit operation a node's accept reaches.
 */
#include "model/ConceptNode.h"
#include "model/FileNode.h"
#include "model/FolderNode.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/TreeNodeList.h"
#include "model/VerbaPropertyVisitor.h"
#include "property/PropertyStructSchema.h"
#include "property/PropertyVisitorDefault.h"

#include "ModelTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ModelTestSupport;

namespace {

// Visits record what they were called with; the Verba visitor still walks.
class RecordingVerbaVisitor : public VerbaPropertyVisitor
{
public:
    void visitFolderNode(FolderNode* node) override
    {
        // The call is recorded before the base class walks on, so a parent is listed ahead of its
        // children. Leaving out the base call would end the walk at this node.
        calls << QStringLiteral("folder ") + node->name();
        VerbaPropertyVisitor::visitFolderNode(node);
    }
    void visitConceptNode(ConceptNode* node) override
    {
        calls << QStringLiteral("concept ") + node->name();
        VerbaPropertyVisitor::visitConceptNode(node);
    }
    void visitTranslation(Translation* translation) override
    {
        calls << QStringLiteral("translation ") + translation->language();
        VerbaPropertyVisitor::visitTranslation(translation);
    }
    // A node that arrived here instead of at its own operation would show up as "struct" in the
    // list. Overriding one visit overload hides the inherited ones, which is why the using
    // declaration follows.
    void visit(PropertyStruct*) override { calls << QStringLiteral("struct"); }
    using VerbaPropertyVisitor::visit;

    QStringList calls;
};

// Counts the structs handed to it and does not descend, so one accept on a node adds exactly one,
// whatever the node contains.
class RecordingPlainVisitor : public PropertyVisitorDefault
{
public:
    void visit(PropertyStruct*) override { ++structs; }
    using PropertyVisitorDefault::visit;

    int structs = 0;
};

} // namespace

TEST(TreeNode, SiblingsSortInNaturalOrderAndAreFoundByExactName)
{
    const QString twentyFiveDigits = QStringLiteral("id1000000000000000000000000");
    const QString twentyFourDigits = QStringLiteral("id999999999999999999999999");
    // Each list is written in the expected final order. Digit runs compare by value first, so
    // "Item2" precedes "item10". Case matters only when the rest is equal, with lower case first,
    // and code units settle what remains, as with "a01" before "a1".
    struct Case {
        const char* name;
        QStringList sorted;
    } cases[] = {
        {"numbers by value, then case, then code units",
         {QStringLiteral("item02"), QStringLiteral("item2"), QStringLiteral("Item2"), QStringLiteral("item10")}},
        {"case only breaks ties", {QStringLiteral("menu"), QStringLiteral("Menu"), QStringLiteral("menu2")}},
        {"accent after the plain letter", {QStringLiteral("a"), QStringLiteral("\u00e1"), QStringLiteral("b")}},
        {"equal numbers by code units", {QStringLiteral("a01"), QStringLiteral("a1"), QStringLiteral("a1b"), QStringLiteral("a2")}},
        // Twenty-digit IDs exist; 64-bit arithmetic would wrap past the first one.
        {"digit runs beyond 64 bits",
         {QStringLiteral("id18446744073709551615"), QStringLiteral("id18446744073709551616"), twentyFourDigits,
          twentyFiveDigits}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every insertion order ends in the same order.
        QStringList order = c.sorted;
        // next_permutation visits all orders only when it starts from the smallest one. This plain
        // string sort provides that start and is not the natural order under test. Four names give
        // 24 insertion orders, three give 6.
        std::sort(order.begin(), order.end());
        do {
            // A new project for each permutation gives an empty root folder, so nothing from the
            // previous order can affect the result.
            const ProjectPtr project = makeProject();
            FolderNode* folder = project->folderNode();
            for (const QString& name : std::as_const(order))
                addNode<ConceptNode>(folder, name);
            ASSERT_EQ(childNames(folder), c.sorted);
            for (const QString& name : c.sorted) {
                // Names that are nearly equal in the order, such as "item02", "item2" and "Item2",
                // must each lead to their own node and not to a neighbour.
                const TreeNode* found = folder->childNode(name);
                ASSERT_NE(found, nullptr) << name.toStdString();
                EXPECT_EQ(found->name(), name);
            }
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

TEST(TreeNode, LookupsMatchCaseAndWholeNumbers)
{
    const ProjectPtr project = makeProject();
    FolderNode* folder = project->folderNode();
    for (const char* name : {"menu", "Menu", "menu2", "id18446744073709551616", "id1000000000000000000000000"})
        addNode<ConceptNode>(folder, QString::fromUtf8(name));
    // Most of these come close to an existing name: "MENU" differs by case, "menu02" has the same
    // numeric value as "menu2", and the long IDs differ by one digit or by leading zeros. A lookup
    // that stopped at "equal in value" would wrongly find them.
    for (const char* missing : {"MENU", "menu02", "id18446744073709551617", "id0018446744073709551616",
                                "id2000000000000000000000000", ""}) {
        SCOPED_TRACE(missing);
        EXPECT_EQ(folder->childNode(QString::fromUtf8(missing)), nullptr);
    }
    // All five names were kept as separate children, and the failed lookups added none.
    EXPECT_EQ(folder->children()->count(), 5);
}

TEST(TreeNode, TreePathsSortElementByElementShorterFirst)
{
    // Elements are compared from the left and the first difference decides, whatever the lengths:
    // "item10" is not less than "item9", since 10 is greater than 9, even though the right path is
    // longer. If one path runs out first, it is the lesser. Equal paths are not less than each
    // other.
    struct Case {
        const char* name;
        QStringList left;
        QStringList right;
        bool less;
    } cases[] = {
        {"prefix first", {QStringLiteral("app"), QStringLiteral("menu")},
         {QStringLiteral("app"), QStringLiteral("menu"), QStringLiteral("open")}, true},
        {"longer after its prefix", {QStringLiteral("app"), QStringLiteral("menu"), QStringLiteral("open")},
         {QStringLiteral("app"), QStringLiteral("menu")}, false},
        {"first difference decides", {QStringLiteral("app"), QStringLiteral("item10")},
         {QStringLiteral("app"), QStringLiteral("item9"), QStringLiteral("a")}, false},
        {"natural order of elements", {QStringLiteral("app"), QStringLiteral("item9")},
         {QStringLiteral("app"), QStringLiteral("item10")}, true},
        {"equal paths", {QStringLiteral("app")}, {QStringLiteral("app")}, false},
        {"empty path first", {}, {QStringLiteral("app")}, true},
    };
    const ProjectPtr project = makeProject();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConceptNode left(project.data());
        ConceptNode right(project.data());
        // The paths are written straight into loose nodes with empty names, so the comparison
        // depends on the stored path alone and not on a place in the tree.
        left.treePathProperty()->setValue(c.left);
        right.treePathProperty()->setValue(c.right);
        EXPECT_EQ(left.treePathLessThan(&right), c.less);
    }
}

TEST(TreeNode, FreshNodeIsNowhereUntilAdded)
{
    const ProjectPtr project = makeProject();
    ConceptNode loose(project.data());
    EXPECT_TRUE(loose.name().isEmpty());
    EXPECT_TRUE(loose.treePath().isEmpty());
    EXPECT_EQ(loose.parentFolder(), nullptr);
    // Having no parent does not make a node the root. The real root below has a null parent as
    // well, so code that needs the root must ask isRoot.
    EXPECT_FALSE(loose.isRoot());

    FolderNode* root = project->folderNode();
    EXPECT_TRUE(root->isRoot());
    EXPECT_EQ(root->parentFolder(), nullptr);
    PackageNode* package = addNode<PackageNode>(root, QStringLiteral("app"));
    ConceptNode* concept = addNode<ConceptNode>(package, QStringLiteral("title"));
    EXPECT_FALSE(package->isRoot());
    EXPECT_EQ(package->parentFolder(), root);
    EXPECT_EQ(concept->parentFolder(), package);
    EXPECT_EQ(concept->project(), project.data());
}

TEST(TreeNode, KindsTagsAndListElementNames)
{
    const ProjectPtr project = makeProject();
    ConceptNode concept(project.data());
    FolderNode folder(project.data());
    FileNode file(project.data());
    PackageNode package(project.data());
    // The table holds references, which keeps each node's real type for the virtual calls. The
    // nodes are declared before the table and so outlive it.
    struct Case {
        const TreeNode& node;
        int kind;
        const char* tag;
        // Files and packages are folders too, so isFolder alone does not identify a plain folder;
        // the kind number or the other flags have to be checked.
        bool isFolder, isConcept, isFile, isPackage;
    } cases[] = {
        {concept, 0, "concept_node", false, true, false, false},
        {folder, 1, "folder_node", true, false, false, false},
        {file, 2, "file_node", true, false, true, false},
        {package, 3, "package_node", true, false, false, true},
    };
    const TreeNodeList* children = project->folderNode()->children();
    EXPECT_EQ(children->itemTag(), QStringLiteral("item"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(c.node.nodeKind(), c.kind);
        EXPECT_EQ(c.node.typeTag(), QString::fromUtf8(c.tag));
        // itemTagOf takes a pointer to a non-const node, hence the cast, which is legal because
        // the nodes themselves were not declared const. The tag depends on the kind of node, while
        // itemTag is the same "item" for the whole list.
        EXPECT_EQ(children->itemTagOf(const_cast<TreeNode*>(&c.node)), QString::fromUtf8(c.tag));
        EXPECT_EQ(c.node.isFolder(), c.isFolder);
        EXPECT_EQ(c.node.isConcept(), c.isConcept);
        EXPECT_EQ(c.node.isFile(), c.isFile);
        EXPECT_EQ(c.node.isPackage(), c.isPackage);
    }
}

TEST(TreeNode, SchemasListFieldsInOrderWithTransientFlags)
{
    // Both lists are compared in order, so moving a field in a schema fails here as surely as
    // removing it. The node types list the inherited name and tree_path ahead of their own fields.
    struct Case {
        const char* name;
        const PropertyStructSchema* schema;
        QStringList fields;
        QStringList transient;
    } cases[] = {
        {"TreeNode", TreeNode::classSchema(), {QStringLiteral("name"), QStringLiteral("tree_path")},
         {QStringLiteral("tree_path")}},
        {"FolderNode", FolderNode::classSchema(),
         {QStringLiteral("name"), QStringLiteral("tree_path"), QStringLiteral("children"),
          QStringLiteral("is_pluralization_folder")},
         {QStringLiteral("tree_path")}},
        {"ConceptNode", ConceptNode::classSchema(),
         {QStringLiteral("name"), QStringLiteral("tree_path"), QStringLiteral("description"), QStringLiteral("comment"),
          QStringLiteral("translations"), QStringLiteral("concept_display_name"), QStringLiteral("parameters")},
         {QStringLiteral("tree_path"), QStringLiteral("parameters")}},
        {"Translation", Translation::classSchema(),
         {QStringLiteral("language"), QStringLiteral("text"), QStringLiteral("approved"),
          QStringLiteral("source_changed"), QStringLiteral("sort_id"), QStringLiteral("plural_form")},
         {QStringLiteral("text"), QStringLiteral("source_changed"), QStringLiteral("sort_id")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.schema->names(), c.fields);
        QStringList transient;
        for (const PropertyStructSchema::Entry& entry : c.schema->entries()) {
            if (entry.flags.testFlag(PropertyFieldFlag::Transient))
                transient << entry.name;
        }
        EXPECT_EQ(transient, c.transient);
    }

    // Every field is found in the node and knows it as its parent.
    const ProjectPtr project = makeProject();
    PackageNode package(project.data());
    // The schema pointer is the very same one, so a package has exactly the fields of a folder and
    // anything added to the folder schema applies to it as well.
    EXPECT_EQ(package.schema(), FolderNode::classSchema());
    package.forEachElement([&](const QString& name, Property* field) {
        EXPECT_EQ(field->parent(), &package) << name.toStdString();
    });
    ConceptNode concept(project.data());
    // Looking a field up by its schema name must return the same object as the typed accessor; a
    // mixed-up entry would return some other property.
    EXPECT_EQ(concept.findProperty(QStringLiteral("parameters")), concept.parametersProperty());
    EXPECT_EQ(concept.findProperty(QStringLiteral("name")), concept.nameProperty());
}

TEST(TreeNode, VerbaVisitorsGetNodeOperationsOthersTheStructOverload)
{
    const ProjectPtr project = makeProject();
    FolderNode* root = project->folderNode();
    // The root gets a name only so that its visit can be recognised in the recorded list.
    root->nameProperty()->setValue(QStringLiteral("root"));
    PackageNode* package = addNode<PackageNode>(root, QStringLiteral("app"));
    // The file is expected as "folder common": files and packages are both reported through the
    // folder operation.
    addNode<FileNode>(package, QStringLiteral("common"));
    ConceptNode* concept = addNode<ConceptNode>(package, QStringLiteral("title"));
    addTranslation(concept, QStringLiteral("en"), QString(), QStringLiteral("Title"));
    // "de" is added after "en" but expected first, which shows that the walk follows the sorted
    // list and not the order of adding.
    addTranslation(concept, QStringLiteral("de"), QString(), QStringLiteral("Titel"));

    RecordingVerbaVisitor verba;
    root->accept(&verba);
    // Depth first, children in natural order, translations by language.
    EXPECT_EQ(verba.calls, (QStringList{QStringLiteral("folder root"), QStringLiteral("folder app"),
                                        QStringLiteral("folder common"), QStringLiteral("concept title"),
                                        QStringLiteral("translation de"), QStringLiteral("translation en")}));

    RecordingPlainVisitor plain;
    concept->accept(&plain);
    package->accept(&plain);
    // Index 0 is the "de" translation. With the concept and the package it makes three structs,
    // and the package's children are not counted because this visitor does not walk.
    concept->translationsProperty()->at(0)->accept(&plain);
    EXPECT_EQ(plain.structs, 3);
}

TEST(TreeNode, RenameIsOneUndoStep)
{
    const ProjectPtr project = makeProject();
    ConceptNode* concept = addNode<ConceptNode>(project->folderNode(), QStringLiteral("old"));
    QUndoStack* stack = project->undoStack();
    concept->setName(QStringLiteral("new"), QStringLiteral("rename id"));
    concept->setTreePath({QStringLiteral("new")}, QStringLiteral("update full name"));
    // The rename and the path update stay two separate steps, each with its own text, so taking
    // back both needs two undos.
    ASSERT_EQ(stack->count(), 2);
    EXPECT_EQ(stack->text(0), QStringLiteral("rename id"));
    // The key follows the name at once, and it is the key that siblings are sorted and looked up
    // by.
    EXPECT_EQ(concept->key(), QStringLiteral("new"));
    // Steps come back in reverse: first the tree path returns to empty, then the name returns to
    // "old".
    stack->undo();
    stack->undo();
    EXPECT_EQ(concept->name(), QStringLiteral("old"));
    EXPECT_TRUE(concept->treePath().isEmpty());
}
