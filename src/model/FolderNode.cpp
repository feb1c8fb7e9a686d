#include "model/FolderNode.h"

#include "frameworks/IFrameworkInfo.h"
#include "model/ConceptNode.h"
#include "model/DefaultPrototypes.h"
#include "model/FileNode.h"
#include "model/ModelConstants.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/SchemaFields.h"
#include "model/VerbaPropertyVisitor.h"
#include "property/PropertyStructSchema.h"

FolderNode::FolderNode(Project* project)
    : TreeNode(project)
    , m_children(project, true, QString(ModelConstants::childItemTag))
    , m_isPluralizationFolder(project, this)
{
    setOwnFieldsParent(this, classSchema(), this);
}

FolderNode::~FolderNode()
{
    setOwnFieldsParent(this, classSchema(), nullptr);
}

const PropertyStructSchema* FolderNode::classSchema()
{
    static const PropertyStructSchema schema(
        {
            field(&FolderNode::m_children, QStringLiteral("children")),
            field(&FolderNode::m_isPluralizationFolder, QStringLiteral("is_pluralization_folder")),
        },
        TreeNode::classSchema());
    return &schema;
}

void FolderNode::accept(PropertyVisitor* visitor)
{
    schema();
    if (auto* verbaVisitor = dynamic_cast<VerbaPropertyVisitor*>(visitor))
        verbaVisitor->visitFolderNode(this);
    else
        visitor->visit(static_cast<PropertyStruct*>(this));
}

PropertyStructStatic* FolderNode::prototype() const
{
    return folderNodePrototype();
}

int FolderNode::nodeKind() const
{
    return 1;
}

QString FolderNode::typeTag() const
{
    return QString(ModelConstants::folderNodeTypeTag);
}

bool FolderNode::isFolder() const
{
    return true;
}

TreeNode* FolderNode::childNode(const QString& name) const
{
    return m_children.find(name);
}

ConceptNode* FolderNode::childConcept(const QString& name) const
{
    return dynamic_cast<ConceptNode*>(childNode(name));
}

FolderNode* FolderNode::childFolder(const QString& name) const
{
    return dynamic_cast<FolderNode*>(childNode(name));
}

FileNode* FolderNode::childFile(const QString& name) const
{
    return dynamic_cast<FileNode*>(childNode(name));
}

PackageNode* FolderNode::childPackage(const QString& name) const
{
    return dynamic_cast<PackageNode*>(childNode(name));
}

TreeNode* FolderNode::nodeAtPath(const QStringList& path) const
{
    const FolderNode* folder = this;
    for (qsizetype i = 0; i + 1 < path.size(); ++i) {
        folder = folder->childFolder(path.at(i));
        if (!folder)
            return nullptr;
    }
    if (path.isEmpty())
        return const_cast<FolderNode*>(folder);
    return folder->childNode(path.constLast());
}

void FolderNode::moveContentTo(FolderNode* target)
{
    QList<QSharedPointer<TreeNode>> taken;
    taken.reserve(m_children.count());
    for (int i = 0; i < m_children.count(); ++i)
        taken.append(m_children.sharedAt(i));

    m_children.setItems(TreeNodeList::Items());
    // The typed raw setter puts the children in key order for a sorted list.
    target->m_children.setItems(taken);
    target->nameProperty()->setValue(name());
    target->treePathProperty()->setValue(treePath());
}

namespace {

template <typename NewFolder>
void convertFolder(QSharedPointer<TreeNode>& node, Project* project)
{
    auto* folder = dynamic_cast<FolderNode*>(node.data());
    if (!folder)
        return;
    QSharedPointer<TreeNode> converted(new NewFolder(project));
    folder->moveContentTo(static_cast<FolderNode*>(converted.data()));
    node = converted;
}

} // namespace

void convertToFolderNode(QSharedPointer<TreeNode>& node, Project* project)
{
    convertFolder<FolderNode>(node, project);
}

void convertToFileNode(QSharedPointer<TreeNode>& node, Project* project)
{
    convertFolder<FileNode>(node, project);
}

QString forbiddenFileNameCharacters(const IFrameworkInfo* framework)
{
    QString characters = QStringLiteral("*\"?<>|/\\:");
    const QString namespaceDelimiter = framework ? framework->namespaceDelimiter() : QString();
    if (namespaceDelimiter != QLatin1String(":"))
        characters += namespaceDelimiter;
    return characters;
}
