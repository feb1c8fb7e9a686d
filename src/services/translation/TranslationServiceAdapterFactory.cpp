/*
 * Supplies the machine-translation back end by asking the dependency registry for the given key,
 * with VerbatrixOnlineAdapter as the type to fall back on.
 */
#include "services/translation/TranslationServiceAdapterFactory.h"

#include "core/DependencyRegistry.h"
#include "services/translation/VerbatrixOnlineAdapter.h"

const QString translationServiceAdapterKey = QStringLiteral("TranslationService::TranslationServiceAdapter");

QSharedPointer<TranslationServiceAdapter> createTranslationServiceAdapter(const QString& key)
{
    return DependencyRegistry::instance()->create<TranslationServiceAdapter, VerbatrixOnlineAdapter>(key);
}
