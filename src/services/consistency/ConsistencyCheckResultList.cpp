/*
 * Groups proposed changes by translation ID in a hash, while a separate list keeps their languages
 * in order of arrival. Both grow together in add, so a list with results names at least one
 * language, which the report header relies on.
 */
#include "services/consistency/ConsistencyCheckResultList.h"

#include "model/Project.h"
#include "property/PropertyValues.h"

#include <algorithm>

ConsistencyCheckResultList::ConsistencyCheckResultList(int quotaUsed, const QString& warning)
    : m_quotaUsed(quotaUsed)
    , m_warning(warning)
{
}

void ConsistencyCheckResultList::add(const ConsistencyCheckResult& result)
{
    // Codes that differ only in case count as two languages, and the review dialog accepts a
    // result only when it has exactly one.
    if (!m_languages.contains(result.language(), Qt::CaseSensitive))
        m_languages.append(result.language());
    m_results[result.translationId()].append(result);
}

QStringList ConsistencyCheckResultList::translationIds() const
{
    QStringList ids = m_results.keys();
    // QString's operator< compares code units without locale; the hash's own
    // order must never reach the user.
    std::sort(ids.begin(), ids.end());
    return ids;
}

QList<ConsistencyCheckResult> ConsistencyCheckResultList::results(const QString& translationId) const
{
    // An unknown ID gives an empty list without creating a key, so size() still counts only IDs
    // with results.
    return m_results.value(translationId);
}

QString ConsistencyCheckResultList::costText() const
{
    return QStringLiteral("Incurred costs: %1 translation credits").arg(m_quotaUsed);
}

QString ConsistencyCheckResultList::toReportText(const QSharedPointer<Project>& project) const
{
    const QString warningSuffix = m_warning.isEmpty() ? QString() : QStringLiteral(" (warning: '%1')").arg(m_warning);
    if (m_results.isEmpty())
        return QStringLiteral("<empty>") + warningSuffix;
    // Without a project the header starts with " -> " and each block falls back to its
    // placeholders.
    const QString reference = project ? project->primaryLanguageProperty()->value() : QString();
    QString report = reference + QStringLiteral(" -> ") + m_languages.value(0) + warningSuffix + QStringLiteral("\n\n");
    bool first = true;
    for (const QString& id : translationIds()) {
        for (const ConsistencyCheckResult& result : m_results.value(id)) {
            // Each block already ends in a line feed, so one more before the next block makes the
            // empty line between them.
            if (!first)
                report += QLatin1Char('\n');
            first = false;
            report += result.toReportText(project, reference);
        }
    }
    return report;
}
