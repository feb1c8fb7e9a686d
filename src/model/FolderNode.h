#pragma once

#include "model/IsPluralizationFolder.h"
#include "model/TreeNode.h"
#include "model/TreeNodeList.h"

#include <QSharedPointer>
#include <QString>
#include <QStringList>

class ConceptNode;
class FileNode;
class IFrameworkInfo;
class PackageNode;

// A node with children in natural order of their names: folders, file and
// package nodes, and concepts. Kind 1; PackageNode and FileNode share its
// schema (name, tree_path, children, is_pluralization_folder) and prototype.
// The project's root folder holds the package nodes.
class FolderNode : public TreeNode
{
public:
    explicit FolderNode(Project* project);
    ~FolderNode() override;

    // visitFolderNode for a VerbaPropertyVisitor.
    void accept(PropertyVisitor* visitor) override;
    const PropertyStructSchema* schema() const override { return classSchema(); }
    static const PropertyStructSchema* classSchema();
    // The registered default FolderNode; null before createDefaultPrototypes.
    PropertyStructStatic* prototype() const override;
    int nodeKind() const override;
    QString typeTag() const override;
    bool isFolder() const override;

    TreeNodeList* children() const { return const_cast<TreeNodeList*>(&m_children); }

    // The child of that exact name (case included); null if none. The typed
    // forms also give null for a child of another class; childFolder takes
    // every folder class.
    TreeNode* childNode(const QString& name) const;
    ConceptNode* childConcept(const QString& name) const;
    FolderNode* childFolder(const QString& name) const;
    FileNode* childFile(const QString& name) const;
    PackageNode* childPackage(const QString& name) const;
    // The node at a path of names relative to this folder: this folder for an
    // empty path, null when a name is missing or a name before the last is no
    // folder.
    TreeNode* nodeAtPath(const QStringList& path) const;

    IsPluralizationFolder* isPluralizationFolderProperty() const
    {
        return const_cast<IsPluralizationFolder*>(&m_isPluralizationFolder);
    }

    // Makes this folder's children the target's (replacing the target's own)
    // and gives the target this folder's name and tree path. Pushes no undo
    // command: the conversions below run it on nodes outside any tree (a
    // paste), and an undoable clear would target a list that the conversion
    // then destroys. Throws ErrorTypeConflict, before changing anything, for a
    // child that is no TreeNode.
    void moveContentTo(FolderNode* target);

private:
    TreeNodeList m_children;
    IsPluralizationFolder m_isPluralizationFolder;
};

// Replace a folder of any class in node by a FolderNode, or by a FileNode, of
// project with the same content (moveContentTo); the old folder goes with its
// last reference. Push no undo command. A node that is no folder stays.
void convertToFolderNode(QSharedPointer<TreeNode>& node, Project* project);
void convertToFileNode(QSharedPointer<TreeNode>& node, Project* project);

// The characters a file node's name may not hold: *"?<>|/\: followed by the
// framework's namespace delimiter, unless that is ":". A null framework adds
// nothing.
QString forbiddenFileNameCharacters(const IFrameworkInfo* framework);
