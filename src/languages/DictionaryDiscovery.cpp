#include "languages/DictionaryDiscovery.h"

#include "languages/SonnetLoader.h"

void scanDictionaries()
{
    // The dictionary scan comes with its own work; until then none is known.
    Sonnet::Loader::instance()->init({});
}
