/*
 * Checks a new ID's path against the existing tree and words the result codes as messages.
 * IsValidPathVisitor goes down from the folder it is started on, using up one path segment per
 * level, until a segment has no matching child, a concept is reached or the path ends. Its result
 * code can then go to translationIdCheckMessage or isTranslationIdSyntaxValid.
 */
#include "model/TranslationIdCheck.h"

#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/IFrameworkInfo.h"
#include "model/NodeNameRules.h"
#include "model/Project.h"

#include <algorithm>

namespace {

bool isBlank(const QString& segment)
{
    return segment.trimmed().isEmpty();
}

} // namespace

QString translationIdCheckMessage(const Project* project, int result)
{
    // Without a project or framework the delimiters are empty and the messages still work.
    const IFrameworkInfo* framework = project ? project->frameworkInfo() : nullptr;
    const QString delimiter = framework ? framework->delimiter() : QString();
    const QString namespaceDelimiter = framework ? framework->namespaceDelimiter() : QString();
    switch (result) {
    case IdOk:
        return QStringLiteral("OK.");
    case IdEmpty:
        return QStringLiteral("ID must not be empty.");
    case IdDoubleDelimiter:
        // Both places take the same argument: delimiter "." gives '..'.
        return QStringLiteral("ID must not contain '%1%1'").arg(delimiter);
    case IdConflictsWithTranslation:
        return QStringLiteral("ID is in conflict with an existing translation.");
    case IdInvalidNamespace:
        return QStringLiteral("Invalid namespace (namespace must not contain %1)")
            .arg(NodeNameRules::forbiddenCharacters(framework));
    case IdNamespaceRequired:
        return QStringLiteral("Namespace required (e.g. <namespace>%1<id>)").arg(namespaceDelimiter);
    case IdExists:
        return QStringLiteral("A translation for this ID already exists.");
    case IdPartOfOtherId:
        return QStringLiteral("ID is already part of another translation's ID.");
    case IdStartsWithDelimiter:
        return QStringLiteral("ID must not start with '%1'").arg(namespaceDelimiter);
    case IdEndsWithDelimiter:
        return QStringLiteral("ID must not end with '%1'").arg(delimiter);
    case IdTooDeep:
        return QStringLiteral("ID must not have more than %1 levels").arg(NodeNameRules::maxTreePathLength);
    default:
        return QStringLiteral("Internal error");
    }
}

bool isTranslationIdSyntaxValid(int result)
{
    // The three codes besides IdOk report a clash with what the tree already holds, not a badly
    // written ID.
    return result == IdOk || result == IdConflictsWithTranslation || result == IdExists || result == IdPartOfOtherId;
}

IsValidPathVisitor::IsValidPathVisitor(const QStringList& treePath)
    : m_remainingPath(treePath)
{
}

IsValidPathVisitor::~IsValidPathVisitor() = default;

void IsValidPathVisitor::visitFolderNode(FolderNode* node)
{
    // The path ended on a folder: "menu" is asked for while the tree already has a folder of that
    // name.
    if (m_remainingPath.isEmpty()) {
        m_result = IdPartOfOtherId;
        return;
    }
    const QString segment = m_remainingPath.takeFirst();
    // Two delimiters in a row leave an empty segment between them; one of white space only counts
    // the same.
    if (isBlank(segment)) {
        m_result = IdDoubleDelimiter;
        return;
    }
    // A concept is looked up before a folder, so it wins if both have this name.
    if (ConceptNode* concept = node->childConcept(segment)) {
        concept->accept(this);
        return;
    }
    if (FolderNode* folder = node->childFolder(segment)) {
        folder->accept(this);
        return;
    }
    // Nothing below here exists, so the walk ends and the segments not yet visited must be checked
    // for blanks now.
    if (std::any_of(m_remainingPath.cbegin(), m_remainingPath.cend(), isBlank)) {
        m_result = IdDoubleDelimiter;
        return;
    }
    m_result = IdOk;
    // Put back so that the remaining path is the part still missing from the tree: for a, b, c
    // with only folder a present, it is b, c.
    m_remainingPath.prepend(segment);
}

void IsValidPathVisitor::visitConceptNode(ConceptNode*)
{
    // Segments left over would have to lie below a concept, which is a conflict; with none left,
    // the ID is this concept's own.
    m_result = m_remainingPath.isEmpty() ? IdExists : IdConflictsWithTranslation;
}
