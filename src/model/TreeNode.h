#pragma once

#include "property/PropertyStructStatic.h"
#include "property/PropertyValues.h"

#include <QString>
#include <QStringList>

class FolderNode;
class Project;
class PropertyStructSchema;

// The base of the nodes of the translation-ID tree: a name, the tree path and
// the node's kind. Concrete classes are ConceptNode (kind 0), FolderNode (1),
// FileNode (2) and PackageNode (3). A node belongs to one project for its
// whole life and is held by shared pointer in the children list of its folder
// (or is the project's root folder).
//
// Siblings sort by name in natural order (digit runs by value, lower case
// before upper case) and only identical names are equal, so a folder's
// children have unique, exactly matched names. GUI thread only.
class TreeNode : public PropertyStructStatic
{
public:
    explicit TreeNode(Project* project);
    ~TreeNode() override;

    // A VerbaPropertyVisitor gets the operation of the node's class; any other
    // visitor the struct overload.
    void accept(PropertyVisitor* visitor) override;
    // The name.
    QString key() const override;
    // Natural order of the name against other.
    bool keyLessThan(const QString& other) const override;
    // The name.
    const QString* storedKey() const override { return &m_name.valueRef(); }
    const PropertyStructSchema* schema() const override { return classSchema(); }
    // Fields "name", then "tree_path" (Transient).
    static const PropertyStructSchema* classSchema();

    virtual int nodeKind() const = 0;
    // "concept_node", "folder_node", "file_node" or "package_node": the element
    // name of the node inside its folder's children.
    virtual QString typeTag() const = 0;
    virtual bool isFolder() const;
    virtual bool isConcept() const;
    virtual bool isFile() const;
    virtual bool isPackage() const;

    QString name() const { return m_name.value(); }
    PropertyString* nameProperty() const { return const_cast<PropertyString*>(&m_name); }
    // Undoable; the caller names the step ("rename id").
    void setName(const QString& name, const QString& undoText);

    // The names from the package down to this node; the root folder adds
    // nothing, so the package name comes first.
    QStringList treePath() const { return m_treePath.value(); }
    PropertyStringList* treePathProperty() const { return const_cast<PropertyStringList*>(&m_treePath); }
    void setTreePath(const QStringList& treePath, const QString& undoText);
    // Natural order of the tree paths; a path that is a prefix of the other
    // sorts first.
    bool treePathLessThan(const TreeNode* other) const;
    // The tree path written as an ID in the framework's notation; the modes
    // are those of buildTranslationId (0 fully qualified, 1 without package,
    // 2 key only, 3 as shown to the user).
    QString translationId(int mode) const;
    // Recomputes tree_path of this node and everything below it as one undo
    // step, "update full name", with notifications held back until it ends.
    // The step is pushed even when no path changes.
    void updateFullName(Project* project);
    // The same with raw setters: no undo step, no macro. Readers call it after
    // building a tree.
    void refreshTreePaths(Project* project);
    // The order of the ID tree's view. Siblings compare their shown texts (a
    // concept's display name, a folder's name) with stringCompare in the
    // mode, except in a pluralization folder, where the plural categories go
    // in their fixed order and other names first; nodes of different folders
    // (or outside any) compare their tree paths.
    bool displayLessThan(const TreeNode* other, int mode) const;

    // Whether this is the project's root folder.
    bool isRoot() const;
    // The folder whose children list holds this node; null when in no list.
    FolderNode* parentFolder() const;
    Project* project() const;

private:
    PropertyString m_name;
    PropertyStringList m_treePath;
};
