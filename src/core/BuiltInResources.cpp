/*
 * Registers the linked-in resource collections with Qt, once per process.
 */
#include "core/BuiltInResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must not stand inside a namespace.
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
    Q_INIT_RESOURCE(about);
    Q_INIT_RESOURCE(application);
    Q_INIT_RESOURCE(consistency);
    Q_INIT_RESOURCE(feedback);
    Q_INIT_RESOURCE(dictionaries);
}

void registerBuiltInResources()
{
    // A local static is initialised on the first call only, so later calls skip the lambda.
    static const bool registered = [] {
        initIconResources();
        return true;
    }();
    Q_UNUSED(registered)
}
