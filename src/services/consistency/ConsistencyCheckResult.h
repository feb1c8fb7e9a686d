#pragma once

#include <QSharedPointer>
#include <QString>

class ConceptNode;
class Project;

// One change that a consistency check proposes: a new text for the
// translation of one ID in one language and plural form, with the service's
// reason. The ID is the full one the request named, package part included.
class ConsistencyCheckResult
{
public:
    // All fields empty.
    ConsistencyCheckResult() = default;
    ConsistencyCheckResult(const QString& translationId, const QString& language, const QString& pluralForm,
                           const QString& text, const QString& explanation);

    QString translationId() const { return m_translationId; }
    QString language() const { return m_language; }
    // Empty for a translation without plural forms.
    QString pluralForm() const { return m_pluralForm; }
    QString text() const { return m_text; }
    QString explanation() const { return m_explanation; }

    // Five lines and a closing line feed, untranslated: the ID as the
    // project shows it, the reference text in referenceLanguage, the current
    // and the proposed text, the explanation. Texts go in as they are;
    // "<not found>" stands for a missing translation or an unknown ID.
    QString toReportText(const QSharedPointer<Project>& project, const QString& referenceLanguage) const;

private:
    QString m_translationId;
    QString m_language;
    QString m_pluralForm;
    QString m_text;
    QString m_explanation;
};

// The concept a result's full ID (package part included) names in the
// project; null for an ID that no longer names a concept.
ConceptNode* findConceptNode(const QString& translationId, const QSharedPointer<Project>& project);
