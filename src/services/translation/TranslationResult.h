#pragma once

#include "services/translation/TranslationRequest.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// A request with the usable texts that came back for it, in the service's
// order. Texts go in only through addTranslation, which repairs and unmasks
// them; a text whose markers do not fit is dropped silently. A plain copyable
// value; any thread.
class TranslationResult : public TranslationRequest
{
public:
    TranslationResult() = default;
    explicit TranslationResult(const TranslationRequest& request);

    // First-letter repair, percent repair, then unmasking.
    void addTranslation(const QString& received);
    int translationCount() const { return int(m_translations.size()); }
    // The request's translation pointer stays reachable beside the texts.
    using TranslationRequest::translation;
    // index in [0, translationCount()).
    QString translation(int index) const { return m_translations.at(index); }
    const QStringList& translations() const { return m_translations; }

    // Upper-cases the first letter of received when the source starts with
    // an upper-case one and the service gave a lower-case one; never lowers.
    QString adjustFirstLetterCase(const QString& received) const;

    bool operator==(const TranslationResult& other) const;
    bool operator!=(const TranslationResult& other) const { return !(*this == other); }

private:
    QStringList m_translations;
};

// Registers TranslationResult, QList<TranslationResult>, AccountInfo and
// Translators under those names for queued signals. Safe to call repeatedly.
void registerTranslationMetaTypes();

Q_DECLARE_METATYPE(TranslationResult)
