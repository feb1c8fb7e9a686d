/*
 * Implements child lookup by name or path, the binding of the folder's fields to the property
 * system, and the conversion of one folder class into another. Lookups end in childNode(), and the
 * typed forms only narrow its result with a dynamic cast. A conversion builds a new node, hands
 * the children over through moveContentTo() and then replaces the caller's shared pointer.
 */
#include "model/FolderNode.h"

#include "core/StringTools.h"
#include "model/ConceptNode.h"
#include "model/DefaultPrototypes.h"
#include "model/FileNode.h"
#include "model/IFrameworkInfo.h"
#include "model/ModelConstants.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/SchemaFields.h"
#include "model/VerbaPropertyVisitor.h"
#include "property/PropertyStructSchema.h"

#include <algorithm>

FolderNode::FolderNode(Project* project)
    : TreeNode(project)
    , m_children(project, true, QString(ModelConstants::childItemTag))
    , m_isPluralizationFolder(project, this)
{
    // Runs in the body, when both fields exist. The static classSchema() names the fields of this
    // class even while a derived object is being built.
    setOwnFieldsParent(this, classSchema(), this);
}

FolderNode::~FolderNode()
{
    // The fields are still alive here, since members are destroyed only after this body has run.
    setOwnFieldsParent(this, classSchema(), nullptr);
}

const PropertyStructSchema* FolderNode::classSchema()
{
    // Built on the first call and shared by all folders, so the returned pointer stays valid until
    // the program ends.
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
    // Binary search needs an ordered list, so an unsorted one is left to the list's own find().
    if (!m_children.isSorted())
        return m_children.find(name);
    // Natural order ranks some different names equal ("item1", "Item01") and
    // keeps them side by side, so the search finds the first of that rank and
    // then looks for the exact name among them. Names are compared in place:
    // a lookup among 100,000 siblings takes about 17 comparisons.
    const auto rank = [](const QSharedPointer<Property>& item, const QString& searched) {
        if (const QString* key = item->storedKey())
            return naturalRankCompare(*key, searched);
        return naturalRankCompare(item->key(), searched);
    };
    const PropertyList::Items& items = m_children.items();
    auto it = std::lower_bound(items.cbegin(), items.cend(), name,
                               [&rank](const QSharedPointer<Property>& item, const QString& searched) {
                                   return rank(item, searched) < 0;
                               });
    // Searching "Item01" among "item1", "Item01", "item2" starts at "item1", passes it because the
    // text differs, and returns the second. Searching "ITEM01" would pass both, stop at "item2"
    // because its rank differs, and give null.
    for (; it != items.cend() && rank(*it, name) == 0; ++it) {
        const QString* key = (*it)->storedKey();
        if (key ? *key == name : (*it)->key() == name)
            return dynamic_cast<TreeNode*>(it->data());
    }
    return nullptr;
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
    // Descends through all names but the last. For a/b/c it enters a and b, which must be folders;
    // a path of one name or none skips the loop.
    for (qsizetype i = 0; i + 1 < path.size(); ++i) {
        folder = folder->childFolder(path.at(i));
        if (!folder)
            return nullptr;
    }
    if (path.isEmpty())
        return const_cast<FolderNode*>(folder);
    // The last name may belong to a node of any class, hence the untyped lookup.
    return folder->childNode(path.constLast());
}

void FolderNode::moveContentTo(FolderNode* target)
{
    // These shared pointers keep the children alive while the source list is emptied below.
    QList<QSharedPointer<TreeNode>> taken;
    taken.reserve(m_children.count());
    for (int i = 0; i < m_children.count(); ++i)
        taken.append(m_children.sharedAt(i));

    // Emptied before the target takes the children, so no child sits in both lists at once.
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
    // A null pointer fails the cast as well, so an empty node is left as it is.
    auto* folder = dynamic_cast<FolderNode*>(node.data());
    if (!folder)
        return;
    QSharedPointer<TreeNode> converted(new NewFolder(project));
    folder->moveContentTo(static_cast<FolderNode*>(converted.data()));
    // Comes last, so that node still holds the old folder if moveContentTo() throws. The
    // assignment may destroy that folder, after which the raw pointer above must not be used.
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
    // The colon is already in the fixed set, so that delimiter is not added twice. A delimiter "."
    // gives the nine fixed characters and then a dot; an empty one adds nothing.
    if (namespaceDelimiter != QLatin1String(":"))
        characters += namespaceDelimiter;
    return characters;
}
