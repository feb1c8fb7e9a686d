#include "services/consistency/ConsistencyCheckResultList.h"

#include <algorithm>

ConsistencyCheckResultList::ConsistencyCheckResultList(int quotaUsed, const QString& warning)
    : m_quotaUsed(quotaUsed)
    , m_warning(warning)
{
}

void ConsistencyCheckResultList::add(const ConsistencyCheckResult& result)
{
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
    return m_results.value(translationId);
}

QString ConsistencyCheckResultList::costText() const
{
    return QStringLiteral("Incurred costs: %1 translation credits").arg(m_quotaUsed);
}
