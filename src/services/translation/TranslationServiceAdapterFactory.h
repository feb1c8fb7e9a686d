#pragma once

#include <QSharedPointer>
#include <QString>

class TranslationServiceAdapter;

// The registry key under which a build may put another machine-translation
// back end in place of the online one: "TranslationService::TranslationServiceAdapter".
extern const QString translationServiceAdapterKey;

// The adapter a Constructor or ConcreteInstance of TranslationServiceAdapter
// registered under key supplies; otherwise, and for an entry of any other
// kind, a new VerbatrixOnlineAdapter owned by the returned pointer. GUI
// thread only.
QSharedPointer<TranslationServiceAdapter> createTranslationServiceAdapter(const QString& key);
