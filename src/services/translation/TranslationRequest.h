#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringList>

class Translation;

// One text to translate into one language by one service. The text that is
// sent (maskedText) and the pieces it hides are worked out at construction,
// except for "openai", which copes with markup itself and gets the text
// unchanged. A plain copyable value; any thread.
class TranslationRequest
{
public:
    TranslationRequest() = default;
    // mode: 0 pre-translation, 1 suggestions. translation is the text the
    // answer is meant for: carried along, never dereferenced, not owned.
    TranslationRequest(const QString& id, const QString& sourceText, const QString& sourceLanguage,
                       const QString& targetLanguage, const QString& origin, int mode, const QString& formality,
                       const QString& context, Translation* translation = nullptr);

    const QString& id() const { return m_id; }
    // The id names the caller's entry; it takes no part in masking.
    void setId(const QString& id) { m_id = id; }
    const QString& sourceText() const { return m_sourceText; }
    const QString& sourceLanguage() const { return m_sourceLanguage; }
    const QString& targetLanguage() const { return m_targetLanguage; }
    // The target takes no part in masking either.
    void setTargetLanguage(const QString& targetLanguage) { m_targetLanguage = targetLanguage; }
    const QString& origin() const { return m_origin; }
    int mode() const { return m_mode; }
    const QString& formality() const { return m_formality; }
    const QString& context() const { return m_context; }
    Translation* translation() const { return m_translation; }
    void setTranslation(Translation* translation) { m_translation = translation; }
    const QString& maskedText() const { return m_maskedText; }
    QStringList placeholders() const { return m_placeholders; }

    // Everything the service sees; the translation pointer and the derived
    // masked text take no part.
    bool operator==(const TranslationRequest& other) const;
    bool operator!=(const TranslationRequest& other) const { return !(*this == other); }
    // By id, then target language, then service (UTF-16 code units).
    bool operator<(const TranslationRequest& other) const;

private:
    QString m_id;
    QString m_sourceText;
    QString m_sourceLanguage;
    QString m_targetLanguage;
    QString m_origin;
    int m_mode = 0;
    QString m_formality;
    QString m_context;
    Translation* m_translation = nullptr;
    QString m_maskedText;
    QStringList m_placeholders;
};

// Over source text and both languages only, so requests that differ in
// service, mode or formality land in one bucket of the cache and equality
// tells them apart.
size_t qHash(const TranslationRequest& request, size_t seed = 0);
