#pragma once

#include "model/ErrorOr.h"
#include "model/NodeNameRules.h"
#include "model/VerbaError.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class ConceptNode;
class FolderNode;
class Project;
class TreeNode;

// The structural operations on the ID tree of one project: conversion between
// the flat and the tree shape, adding, finding, duplicating, renaming and
// removing IDs, and copy and paste of nodes through the system clipboard.
//
// A plain value class over a project that must outlive it; it keeps no other
// state, so it is built on the stack for each use and may be copied. Every
// change goes onto the project's undo stack. Refusals come back as VerbaError
// values (or an ErrorOr holding one) whose details fill the message's
// placeholders; nothing here throws on a refusal. GUI thread only (the
// clipboard operations need a QGuiApplication).
class TreeManipulator
{
    Q_DECLARE_TR_FUNCTIONS(TreeManipulator)

public:
    explicit TreeManipulator(Project* project);
    explicit TreeManipulator(const QSharedPointer<Project>& project);

    Project* project() const { return m_project; }

    // The tree path of a written ID (the inverse of buildTranslationId in
    // mode 0, or in mode 1 with noPackage). Without noPackage an ID holding no
    // ":" is one element. In file mode 1 the text before the first namespace
    // delimiter is the file. The rest is split at every delimiter (empty
    // pieces kept) only when the file format has nested keys.
    QStringList splitTranslationId(const QString& id, bool noPackage) const;

    // --- Flat and tree shape ---

    // Flat to tree, in one "build tree" step, after checkIdsForTree. A failed
    // check changes nothing. A clash met while moving (which the checks rule
    // out for a consistent tree) returns its error with the moves made so far
    // left inside the "build tree" macro: the caller discards its enclosing
    // operation.
    VerbaError buildTree();
    // The checks of buildTree alone: code 16 for a concept at the wrong depth,
    // code 2 for delimiter misuse and for IDs that are also the start of
    // other IDs (details ["", ""], the conflicts in the message).
    VerbaError checkIdsForTree() const;
    // Code 2 when name starts or ends with the delimiter, or holds it twice in
    // a row; details [delimiter, name].
    VerbaError checkIdDelimiters(const QString& name) const;
    // Whether one path of the list (package first) is also the beginning of
    // another. text gets one line "  - id / id.*" per such ID (mode 0, sorted
    // case-sensitively), joined by "\n" with none trailing; empty without
    // conflicts. Linear in the total length of the paths.
    bool findConflictingIds(const QList<QStringList>& paths, QString& text) const;
    // Moves the concepts directly below a package or file node whose name
    // holds the delimiter into folders. Part of buildTree; opens no macro.
    VerbaError insertConcepts(FolderNode* node);
    // Tree to flat in one "flatten tree" step; removes the emptied folders.
    void flattenTree();
    // Moves every concept below a package or file node to its top level,
    // named by its key (mode 2). The folders stay. Opens no macro.
    void flattenConcepts(FolderNode* node);

    // --- Node edits ---

    // A new concept at path (package first), with the folders it needs and an
    // empty translation per project language, as one "add translation id"
    // step. Refusals: code 6 for an invalid path or a new name that
    // NodeNameRules::nameProblem refuses (nothing pushed), the errors
    // of createFolderPath, code 2 when a folder has the name, code 15 when the
    // ID exists. A refusal leaves no undo entry of its own behind.
    ErrorOr<ConceptNode*> addConcept(const QStringList& path);
    // The concept at path when there is one, unchanged; else addConcept.
    ErrorOr<ConceptNode*> findOrAddConcept(const QStringList& path);
    // The concept at path below the root folder; null for none or a folder.
    ConceptNode* findConcept(const QStringList& path) const;
    // An empty translation for every project language that a concept below
    // folder (null: the whole tree) lacks.
    void createEmptyTranslations(FolderNode* folder);
    // A deep copy of node beside it under a free name ("duplicate"); null,
    // with a log line, when the copy cannot be made. Opens no macro.
    TreeNode* duplicate(TreeNode* node);
    // Gives node a name none of parent's children has: "Foo" becomes
    // "Foo (2)", "Foo (2)" becomes "Foo (3)", and so on. Raw, no undo step.
    void uniqueName(const QSharedPointer<TreeNode>& node, FolderNode* parent) const;
    // Removes node from its parent ("remove node"), and when asked the
    // folders it leaves empty up to, not including, the package. Does nothing
    // when the node's parent path does not resolve to folders.
    void removeNode(TreeNode* node, bool removeEmptiedFolders);
    void removeNodeAtPath(const QStringList& path, bool removeEmptiedFolders);
    // removeNode for each node, leaving the same tree, but each folder loses
    // its removed children in one "remove node" command: one by one, every
    // removal would shift the folder's list. A node below another removed
    // node goes with it.
    void removeNodes(const QList<TreeNode*>& nodes, bool removeEmptiedFolders);
    // chain is the root folder, then the folders down to the innermost one;
    // removes the innermost while it is empty and no package, then its parent
    // if that became empty, and so on ("remove empty folder").
    void removeEmptyFolder(QList<TreeNode*> chain);
    // The root folder, then one folder per element of path; empty when an
    // element names no folder.
    QList<TreeNode*> nodesAlongPath(const QStringList& path) const;
    // Removes every translation of the language from the tree.
    void removeTranslationsForLanguage(const QString& languageCode);
    // Gives the node at path (an existing node below the root folder) a new
    // name in one "rename id" step. Refusals: code 6 for a name that
    // NodeNameRules::nameProblem refuses, a delimiter in a nested-keys
    // format, a file node's name that NodeNameRules::fileNameProblem refuses
    // and an invalid namespace; code 3 for a name taken among the
    // siblings (the node's own name included); details [newName]. A path that
    // leads to no node is refused with code 14.
    VerbaError rename(const QStringList& path, const QString& newName);

    // --- Clipboard ---

    // "application/verbatrix-treenodes".
    static QString mimeType();
    // Whether the clipboard holds data of mimeType().
    bool canPaste() const;
    // The IDs of every concept below the nodes as text (one per line, sorted,
    // each once, a trailing "\n" with two or more), the top-level nodes as the
    // XML payload. An empty list clears the clipboard.
    void copyNodesToClipboard(const QList<TreeNode*>& nodes);
    // The node as payload with a text part of the caller's choosing.
    void copyNodeToClipboard(TreeNode* node, const QString& text);
    void setClipboard(const QList<TreeNode*>& nodes, const QString& text);
    // The nodes not below another node of the list, in tree-path order.
    QList<TreeNode*> topLevelNodes(const QList<TreeNode*>& nodes) const;
    // The nodes of the clipboard payload, built for this project and not
    // inserted; empty when there is none, it is the text form, exceeds the
    // reader's limits or does not parse. Reports nothing.
    QList<QSharedPointer<TreeNode>> clipboardNodes() const;
    // The same for payload bytes held in memory.
    QList<QSharedPointer<TreeNode>> payloadNodes(const QByteArray& bytes) const;
    // Whether every concept below node has translations of exactly the
    // project's languages (plural forms count as their language).
    bool hasCompatibleLanguages(const QSharedPointer<TreeNode>& node) const;
    // The node as it may go below target in this project's file mode and
    // format, possibly converted to another folder class; null to skip it.
    QSharedPointer<TreeNode> adaptNode(QSharedPointer<TreeNode> node, FolderNode* target) const;
    // Pastes the clipboard's nodes below target (null: the only package) in
    // one "paste from clipboard" step, under free names, and returns the
    // folder pasted into. Refusals go to error (when given): "Select a
    // package or folder as target for paste" with a null result;
    // "Incompatible languages." stops at that node, keeping those before it;
    // a node whose name (or a name below it) this project cannot hold
    // (NodeNameRules), or that would lie deeper than an ID may, is skipped
    // and named in error, the rest pasted.
    FolderNode* paste(TreeNode* target, QString* error = nullptr);
    // paste over a payload held in memory instead of the clipboard's.
    FolderNode* pastePayload(TreeNode* target, const QByteArray& payload, QString* error = nullptr);

private:
    FolderNode* pasteNodes(TreeNode* target, const QList<QSharedPointer<TreeNode>>& nodes, QString* error);
    // uniqueName, with alsoTaken counting as names of parent's children.
    void uniqueName(const QSharedPointer<TreeNode>& node, FolderNode* parent, const QSet<QString>& alsoTaken) const;
    // The pasted nodes into folder at their key positions, as sorted adds
    // would put them.
    void insertPasted(FolderNode* folder, const QList<QSharedPointer<TreeNode>>& nodes);
    // The key segments of a flat concept name, split at the delimiter with
    // empty segments kept.
    QStringList splitKey(const QString& name) const;
    QString delimiter() const;
    int fileMode() const;
    bool hasNestedKeys() const;
    // Code 2 for a folder where a concept is to go, code 15 for a concept.
    static VerbaError existingNodeError(const TreeNode* existing);
    // The message why a pasted node, or a node below it, cannot take its name
    // below target, or would lie too deep there; empty when every name fits.
    QString pastedNameProblem(TreeNode* node, FolderNode* target) const;
    // Why the nodes addConcept would create for path may not have their
    // names; empty when they may.
    QString newNamesProblem(const QStringList& path) const;
    static NodeNameRules::NodeKind nodeKind(const TreeNode* node);

    Project* m_project;
};
