#pragma once

#include "model/VerbaPropertyVisitor.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

class ConceptNode;
class FolderNode;
class Project;

// The verdict on a tree path (package first, then the ID's segments) that a
// new translation ID would take. The numbers are stable: callers and dialogs
// test them.
enum IdCheckResult : qint32 {
    IdOk = 0,
    IdEmpty = 1,
    IdDoubleDelimiter = 2,
    IdConflictsWithTranslation = 3,
    IdInvalidNamespace = 4,
    IdNamespaceRequired = 5,
    IdExists = 6,
    IdPartOfOtherId = 7,
    IdStartsWithDelimiter = 8,
    IdEndsWithDelimiter = 9,
    // More than NodeNameRules::maxTreePathLength names, package included.
    IdTooDeep = 10,
};

// The fixed English message of a result with the framework's delimiters
// filled in; "Internal error" for a value outside 0..10. Never translated:
// loaders log these texts and users quote them in reports.
QString translationIdCheckMessage(const Project* project, int result);

// True for the results that only say how the path meets the existing tree
// (0, 3, 6, 7), false for malformed or too deep paths and unknown values.
bool isTranslationIdSyntaxValid(int result);

// The tree part of Project::validateTranslationId: follows the path from the
// root folder and stops where it names an existing concept or folder, or
// leaves the tree. Walks nothing beyond the path.
class IsValidPathVisitor : public VerbaPropertyVisitor
{
public:
    explicit IsValidPathVisitor(const QStringList& treePath);
    ~IsValidPathVisitor() override;

    // 0, 2, 3, 6 or 7 once the root folder accepted the visitor.
    IdCheckResult result() const { return m_result; }

    void visitFolderNode(FolderNode* node) override;
    void visitConceptNode(ConceptNode* node) override;

private:
    IdCheckResult m_result = IdOk;
    QStringList m_remainingPath;
};
