/*
 * Builds the value that describes one translation job and defines its equality, order and hash.
 * Masking happens once, in the constructor; later changes of id, target language or pointer leave
 * the masked text valid.
 */
#include "services/translation/TranslationRequest.h"

#include "services/translation/PlaceholderMarkers.h"

TranslationRequest::TranslationRequest(const QString& id, const QString& sourceText, const QString& sourceLanguage,
                                       const QString& targetLanguage, const QString& origin, int mode,
                                       const QString& formality, const QString& context, Translation* translation)
    : m_id(id)
    , m_sourceText(sourceText)
    , m_sourceLanguage(sourceLanguage)
    , m_targetLanguage(targetLanguage)
    , m_origin(origin)
    , m_mode(mode)
    , m_formality(formality)
    , m_context(context)
    , m_translation(translation)
{
    // mask() also receives m_placeholders to fill, which unmasking needs later. For "openai" that
    // list stays empty.
    if (m_origin == QLatin1String("openai"))
        m_maskedText = m_sourceText;
    else
        m_maskedText = PlaceholderMarkers().mask(m_sourceText, m_placeholders);
}

bool TranslationRequest::operator==(const TranslationRequest& other) const
{
    return m_id == other.m_id && m_sourceText == other.m_sourceText && m_sourceLanguage == other.m_sourceLanguage
        && m_targetLanguage == other.m_targetLanguage && m_origin == other.m_origin && m_mode == other.m_mode
        && m_formality == other.m_formality && m_context == other.m_context;
}

bool TranslationRequest::operator<(const TranslationRequest& other) const
{
    // Requests that differ only in source text, mode, formality or context rank as equivalent here
    // although operator== tells them apart, so a sorted set would keep just one of them.
    if (const int c = QString::compare(m_id, other.m_id, Qt::CaseSensitive); c != 0)
        return c < 0;
    if (const int c = QString::compare(m_targetLanguage, other.m_targetLanguage, Qt::CaseSensitive); c != 0)
        return c < 0;
    return QString::compare(m_origin, other.m_origin, Qt::CaseSensitive) < 0;
}

size_t qHash(const TranslationRequest& request, size_t seed)
{
    // Each hashed field also takes part in operator==, so equal requests have equal hashes; a
    // field left out of equality must not be added here.
    return qHash(request.sourceText(), seed) ^ qHash(request.sourceLanguage(), seed)
        ^ qHash(request.targetLanguage(), seed);
}
