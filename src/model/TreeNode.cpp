/*
 * Implements what the nodes of the ID tree share: a name, a stored tree path, the way up to the
 * parent folder and the orderings. The path is a stored copy, not derived on reading, so after a
 * rename or a move updateFullName or refreshTreePaths has to run before paths, IDs or path
 * comparisons are right again.
 */
#include "model/TreeNode.h"

#include "core/StringTools.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/ModelConstants.h"
#include "model/Project.h"
#include "model/SchemaFields.h"
#include "model/StringOrders.h"
#include "model/TranslationId.h"
#include "model/UpdateFullNameVisitor.h"
#include "model/VerbaPropertyVisitor.h"
#include "property/BulkOperation.h"
#include "property/GUndoStack.h"
#include "property/PropertyList.h"
#include "property/PropertyStructSchema.h"

namespace {

QString shownText(const TreeNode* node)
{
    if (const auto* conceptNode = dynamic_cast<const ConceptNode*>(node))
        return conceptNode->displayName();
    return node->name();
}

} // namespace

TreeNode::TreeNode(Project* project)
    : PropertyStructStatic(project)
    , m_name(project, QString())
    , m_treePath(project, QStringList())
{
    // The fields are plain members, so they are linked to the node by hand; the destructor unlinks
    // them while they still exist.
    setOwnFieldsParent(this, classSchema(), this);
}

TreeNode::~TreeNode()
{
    setOwnFieldsParent(this, classSchema(), nullptr);
}

const PropertyStructSchema* TreeNode::classSchema()
{
    static const PropertyStructSchema schema({
        field(&TreeNode::m_name, QStringLiteral("name")),
        field(&TreeNode::m_treePath, QStringLiteral("tree_path"), PropertyFieldFlag::Transient),
    });
    return &schema;
}

void TreeNode::accept(PropertyVisitor* visitor)
{
    schema();
    if (auto* verbaVisitor = dynamic_cast<VerbaPropertyVisitor*>(visitor))
        verbaVisitor->visitTreeNode(this);
    else
        visitor->visit(static_cast<PropertyStruct*>(this));
}

QString TreeNode::key() const
{
    return m_name.value();
}

bool TreeNode::keyLessThan(const QString& other) const
{
    // Compares digit runs by value, so "p2" comes before "p10"; this order is the siblings' sort
    // order and differs from the view's order in displayLessThan.
    return naturalCompare(m_name.valueRef(), other) < 0;
}

bool TreeNode::isFolder() const
{
    return false;
}

bool TreeNode::isConcept() const
{
    return false;
}

bool TreeNode::isFile() const
{
    return false;
}

bool TreeNode::isPackage() const
{
    return false;
}

void TreeNode::setName(const QString& name, const QString& undoText)
{
    m_name.setValue(name, undoText);
}

void TreeNode::setTreePath(const QStringList& treePath, const QString& undoText)
{
    m_treePath.setValue(treePath, undoText);
}

bool TreeNode::treePathLessThan(const TreeNode* other) const
{
    return stringListNaturalLessThan(m_treePath.value(), other->m_treePath.value());
}

bool TreeNode::isRoot() const
{
    const Project* owner = project();
    return owner && owner->folderNode() == this;
}

FolderNode* TreeNode::parentFolder() const
{
    // A node's direct parent is the children list, and the folder is the parent of that list.
    const auto* list = dynamic_cast<PropertyList*>(parent());
    return list ? dynamic_cast<FolderNode*>(list->parent()) : nullptr;
}

Project* TreeNode::project() const
{
    // Every node is constructed with a Project.
    return static_cast<Project*>(Property::project());
}

QString TreeNode::translationId(int mode) const
{
    return buildTranslationId(project(), treePath(), mode);
}

void TreeNode::updateFullName(Project* project)
{
    // Lives until the function returns, so each path the visitor sets falls into the one undo
    // step.
    BulkOperation operation(project->undoStack(), QStringLiteral("update full name"), true);
    UpdateFullNameVisitor visitor(this, project->folderNode(), true);
    accept(&visitor);
}

void TreeNode::refreshTreePaths(Project* project)
{
    UpdateFullNameVisitor visitor(this, project->folderNode(), false);
    accept(&visitor);
}

bool TreeNode::displayLessThan(const TreeNode* other, int mode) const
{
    FolderNode* parent = parentFolder();
    // The null test matters: two nodes outside any folder would otherwise pass as siblings.
    if (parent && parent == other->parentFolder()) {
        const QString left = shownText(this);
        const QString right = shownText(other);
        if (parent->isPluralizationFolderProperty()->value()) {
            const QStringList& categories = ModelConstants::pluralCategories();
            // A name that is no plural category has index -1 and so sorts before the first
            // category at 0; two such names count as equal.
            return categories.indexOf(left) < categories.indexOf(right);
        }
        return stringLessThan(left, right, mode);
    }
    return stringListLessThan(m_treePath.value(), other->m_treePath.value(), mode);
}
