#pragma once

#include "model/ErrorOr.h"
#include "model/VerbaPropertyVisitor.h"

#include <QString>
#include <QStringList>

class ConceptNode;
class FolderNode;
class Project;
class PropertyStruct;

// The walks the tree operations are built from. Each visitor is a short-lived
// value run by the free function below it; none owns a node. Every edit is
// undoable on the project's undo stack with the text given at the function;
// callers wrap them in their own BulkOperation. GUI thread only.

// Finds or creates the folders of a tree path. Nodes reach it through the
// struct overload: it is deliberately no VerbaPropertyVisitor.
class CreateFolderPathVisitor : public PropertyVisitorDefault
{
public:
    CreateFolderPathVisitor(Project* project, const QStringList& folderPath);
    ~CreateFolderPathVisitor() override;

    using PropertyVisitorDefault::visit;
    // Throws VerbaError code 4 for a missing package, and the existing ID as a
    // QString when a concept lies on the path; createFolderPath turns both
    // into its result.
    void visit(PropertyStruct* property) override;

    // Null until the walk reached the end of the path.
    FolderNode* result() const { return m_result; }

private:
    FolderNode* createFolderNode(FolderNode* parent, const QString& segment);

    Project* const m_project;
    FolderNode* m_result = nullptr;
    QStringList m_remaining;
    QStringList m_walked;
};

// Gives every concept below a start folder an empty base translation (empty
// plural form) for each language it lacks one in. Beats WorkPulse per concept,
// as does the removal below.
class CreateEmptyTranslationsVisitor : public VerbaPropertyVisitor
{
public:
    // A null start folder means the project's root folder.
    CreateEmptyTranslationsVisitor(Project* project, const QStringList& languages, FolderNode* startNode);
    ~CreateEmptyTranslationsVisitor() override;

    FolderNode* startNode() const { return m_startNode; }
    void visitConceptNode(ConceptNode* node) override;

private:
    Project* const m_project;
    const QStringList m_languages;
    FolderNode* const m_startNode;
};

// Removes every translation of one language, all plural forms, from every
// concept it visits.
class RemoveTranslationsForLanguageVisitor : public VerbaPropertyVisitor
{
public:
    explicit RemoveTranslationsForLanguageVisitor(const QString& language);
    ~RemoveTranslationsForLanguageVisitor() override;

    void visitConceptNode(ConceptNode* node) override;

private:
    const QString m_language;
};

// Removes plain folders without children, post-order, so a folder that held
// only empty folders goes in the same pass. Packages and file nodes stay even
// when empty: they stand for configured packages and translation files.
class RemoveEmptyFoldersVisitor : public VerbaPropertyVisitor
{
public:
    ~RemoveEmptyFoldersVisitor() override;

    void visitFolderNode(FolderNode* node) override;
};

// The folder at folderPath (package first), creating the missing folders with
// "create folder node"; the root folder for an empty path. A file node is
// created directly below a package in file mode 1. Refusals, detected before
// anything is created: code 4 "Package %1 not found" (details: the segment)
// when the package does not exist, since packages are never created here;
// code 2 "Failed to create translation '%2': There is already a translation
// ID '%1'." (details: the existing ID, then folderPath plus conceptName as an
// ID, both in mode 3) when a concept lies on the path. conceptName only
// serves that message. Other errors of the property layer pass through.
ErrorOr<FolderNode*> createFolderPath(Project* project, const QStringList& folderPath, const QString& conceptName);

// "create empty translation" for every project language (the primary one
// included), or for one language, below startFolder (null: the root folder).
// A concept that holds only plural forms of a language gets the new base
// translation in front of them, so each language still reads base first.
void createEmptyTranslations(Project* project, FolderNode* startFolder = nullptr);
void createEmptyTranslationsForLanguage(Project* project, const QString& language, FolderNode* startFolder = nullptr);

// "remove translation" for each translation of the language in the project.
void removeTranslationsForLanguage(Project* project, const QString& language);

// "remove empty folder" for each empty plain folder of the project.
void removeEmptyFolders(Project* project);
