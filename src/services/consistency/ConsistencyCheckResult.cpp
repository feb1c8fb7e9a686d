/*
 * Resolves the ID of a proposed change to a concept of the project and renders the change as a
 * block of labelled lines. The concept is looked up again on each call, so a report shows the
 * project's texts as they are at that moment beside the text the service sent. A failed lookup
 * drops no line: placeholders fill the gaps.
 */
#include "services/consistency/ConsistencyCheckResult.h"

#include "model/ConceptNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "project/TreeManipulator.h"

namespace {

const QLatin1String s_notFound("<not found>");

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

ConceptNode* findConceptNode(const QString& translationId, const QSharedPointer<Project>& project)
{
    if (!project)
        return nullptr;
    // The request named each concept in mode 0, so the package part and the
    // framework's delimiters read back the same way.
    const QStringList path = TreeManipulator(project).splitTranslationId(translationId, false);
    // The cast gives null both for a path without a node and for a node of another kind, so
    // callers need a single check.
    return dynamic_cast<ConceptNode*>(project->nodeAtPath(path));
}

ConsistencyCheckResult::ConsistencyCheckResult(const QString& translationId, const QString& language,
                                               const QString& pluralForm, const QString& text,
                                               const QString& explanation)
    : m_translationId(translationId)
    , m_language(language)
    , m_pluralForm(pluralForm)
    , m_text(text)
    , m_explanation(explanation)
{
}

QString ConsistencyCheckResult::toReportText(const QSharedPointer<Project>& project,
                                             const QString& referenceLanguage) const
{
    const ConceptNode* concept = findConceptNode(m_translationId, project);
    // The stored ID stays in the report when the project has no such concept, so the reader can
    // still tell which one was meant.
    QString displayedId = m_translationId;
    QString reference = s_notFound;
    QString current = s_notFound;
    if (concept) {
        displayedId = concept->translationId(3);
        const QString text = concept->translationText(m_pluralForm, referenceLanguage);
        // An empty reference text counts as missing and prints "<not found>", while an existing
        // translation with an empty text prints "" below.
        if (!text.isEmpty())
            reference = text;
        if (const Translation* translation = concept->translation(m_language, m_pluralForm))
            current = translation->text();
    }
    // The form "one" gives " (one)" after the ID; without a plural form nothing is added.
    const QString pluralSuffix = m_pluralForm.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(m_pluralForm);
    QString block;
    block += QStringLiteral("Translation ID:  \t") + displayedId + pluralSuffix + QLatin1Char('\n');
    block += QStringLiteral("Reference text:  \t") + quoted(reference) + QLatin1Char('\n');
    block += QStringLiteral("Translation text:\t") + quoted(current) + QLatin1Char('\n');
    block += QStringLiteral("Proposed change: \t") + quoted(m_text) + QLatin1Char('\n');
    block += QStringLiteral("Explanation:     \t") + m_explanation + QLatin1Char('\n');
    return block;
}
