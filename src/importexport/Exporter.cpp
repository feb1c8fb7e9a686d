/*
 * Builds the column layout that the CSV and Excel exporters share. A concrete exporter first calls
 * checkInput, then headerRow, then rowCells for the sorted concepts. The two row builders walk the
 * same options and languages in the same order, so cell n of a data row belongs to header n; an
 * option added to one must be added to the other at the same place.
 */
#include "importexport/Exporter.h"

#include "model/ConceptNode.h"
#include "model/Project.h"
#include "model/Translation.h"

#include <algorithm>

Exporter::Exporter() = default;

Exporter::~Exporter() = default;

void Exporter::setConcepts(const QList<ConceptNode*>& concepts)
{
    m_concepts = concepts;
    // Distinct IDs have distinct tree paths, so the order is total.
    std::sort(m_concepts.begin(), m_concepts.end(),
              [](const ConceptNode* a, const ConceptNode* b) { return a->treePathLessThan(b); });
}

Error Exporter::exportError(const QString& reason)
{
    return Error(tr("Export failed: ") + reason);
}

void Exporter::checkInput(const QStringList& languages) const
{
    if (!m_project)
        throw exportError(tr("no project set"));
    if (m_concepts.isEmpty())
        throw exportError(tr("no translation ids found"));
    if (languages.isEmpty())
        throw exportError(tr("no languages selected"));
}

QStringList Exporter::headerRow(const QStringList& languages) const
{
    QStringList header{QStringLiteral("Package"), QStringLiteral("Translation ID")};
    if (m_withDescription)
        header << QStringLiteral("Description");
    // For "de" and "fr" with approved flags this gives de, de approved, fr, fr approved. The
    // importer's mapColumns looks for this " approved" suffix.
    for (const QString& language : languages) {
        header << language;
        if (m_withApprovedFlags)
            header << language + QStringLiteral(" approved");
    }
    if (m_withComments)
        header << QStringLiteral("Comment");
    return header;
}

QStringList Exporter::rowCells(const ConceptNode* concept, const QStringList& languages) const
{
    QStringList cells{concept->treePath().value(0), concept->translationId(1)};
    if (m_withDescription)
        cells << concept->description();
    for (const QString& language : languages) {
        const QList<Translation*> translations = concept->translations(language);
        cells << concept->joinTranslationTexts(translations);
        if (m_withApprovedFlags) {
            // The first translation's flag stands for the whole language, as on import. Without
            // translations an empty cell keeps the later columns in place.
            if (translations.isEmpty())
                cells << QString();
            else
                cells << (translations.first()->isApproved() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        }
    }
    if (m_withComments)
        cells << concept->comment();
    return cells;
}
