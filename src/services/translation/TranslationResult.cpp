/*
 * Extends a request with the texts received for it, repairing each one before it is stored.
 */
#include "services/translation/TranslationResult.h"

#include "services/translation/AccountInfo.h"
#include "services/translation/PlaceholderMarkers.h"
#include "services/translation/Translators.h"

TranslationResult::TranslationResult(const TranslationRequest& request)
    : TranslationRequest(request)
{
}

void TranslationResult::addTranslation(const QString& received)
{
    // The repairs work on the masked form and compare with maskedText(); unmasking comes last and
    // puts the hidden pieces back.
    const QString repaired = restorePercentSigns(adjustFirstLetterCase(received), maskedText());
    const QString text = PlaceholderMarkers().unmask(repaired, placeholders(), maskedText());
    // Only a null text is dropped; an empty one that is not null is kept.
    if (!text.isNull())
        m_translations.append(text);
}

QString TranslationResult::adjustFirstLetterCase(const QString& received) const
{
    const QString& source = sourceText();
    // Works in one direction only: for the source "Open file", "datei" becomes "Datei", but a
    // capital received for a lower-case source stays.
    if (source.isEmpty() || received.isEmpty() || !source.front().isUpper() || !received.front().isLower())
        return received;
    QString result = received;
    result[0] = result.front().toUpper();
    return result;
}

bool TranslationResult::operator==(const TranslationResult& other) const
{
    return TranslationRequest::operator==(other) && m_translations == other.m_translations;
}

void registerTranslationMetaTypes()
{
    // Makes the types known to Qt by name, as string-based queued connections require.
    qRegisterMetaType<TranslationResult>("TranslationResult");
    qRegisterMetaType<QList<TranslationResult>>("QList<TranslationResult>");
    qRegisterMetaType<AccountInfo>("AccountInfo");
    qRegisterMetaType<Translators>("Translators");
}
