#include "services/consistency/ConsistencyCheckResult.h"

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
