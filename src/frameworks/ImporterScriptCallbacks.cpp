/*
 * Answers a loader script's question about the language of a text by asking a LanguageCatalog made
 * for each call.
 */
#include "frameworks/ImporterScriptCallbacks.h"

#include "model/LanguageCatalog.h"

ImporterScriptCallbacks::ImporterScriptCallbacks(QObject* parent)
    : QObject(parent)
{
}

ImporterScriptCallbacks::~ImporterScriptCallbacks() = default;

QString ImporterScriptCallbacks::guessLanguage(const QString& sampleText) const
{
    return LanguageCatalog().guessLanguageFromText(sampleText);
}
