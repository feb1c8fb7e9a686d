#include "model/TreeNode.h"

#include "model/FolderNode.h"
#include "model/Project.h"
#include "model/SchemaFields.h"
#include "model/StringOrders.h"
#include "model/TranslationId.h"
#include "model/VerbaPropertyVisitor.h"
#include "property/PropertyList.h"
#include "property/PropertyStructSchema.h"

TreeNode::TreeNode(Project* project)
    : PropertyStructStatic(project)
    , m_name(project, QString())
    , m_treePath(project, QStringList())
{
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
    return stringLessThan(m_name.value(), other, 0);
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
