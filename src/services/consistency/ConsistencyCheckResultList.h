#pragma once

#include "services/consistency/ConsistencyCheckResult.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class Project;

// The changes one consistency check proposes, grouped by translation ID in
// the order they were added, with the credits the run used and the
// service's warning. A value: it travels by copy in signals. Nothing is
// merged or removed: an ID is a key only while it has results.
class ConsistencyCheckResultList
{
public:
    ConsistencyCheckResultList() = default;
    ConsistencyCheckResultList(int quotaUsed, const QString& warning);

    void add(const ConsistencyCheckResult& result);

    // Sorted by plain UTF-16 comparison, so "Z" comes before "a".
    QStringList translationIds() const;
    // Empty for an ID without results.
    QList<ConsistencyCheckResult> results(const QString& translationId) const;
    // The distinct languages of the results, in the order each first appeared.
    QStringList languages() const { return m_languages; }
    QString warning() const { return m_warning; }
    int quotaUsed() const { return m_quotaUsed; }

    // The number of translation IDs with at least one proposed change;
    // count() is the same number under the name the run reports it by.
    int size() const { return int(m_results.size()); }
    int count() const { return size(); }
    bool isEmpty() const { return m_results.isEmpty(); }

    // Not translated.
    QString costText() const;

    // The plain-text report of every result, untranslated: a header line
    // "<primary language> -> <first language>", then one block per result
    // (ConsistencyCheckResult::toReportText) by sorted ID, one empty line
    // between blocks. "<empty>" for a list without results. The warning, if
    // any, follows the header (or "<empty>") as " (warning: '<w>')".
    QString toReportText(const QSharedPointer<Project>& project) const;

private:
    QHash<QString, QList<ConsistencyCheckResult>> m_results;
    QStringList m_languages;
    int m_quotaUsed = 0;
    QString m_warning;
};

Q_DECLARE_METATYPE(ConsistencyCheckResultList)
