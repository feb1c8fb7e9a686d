#include "languages/dictionaries/DictionaryDiscovery.h"

#include "core/GApplicationAddons.h"
#include "languages/SonnetLoader.h"
#include "languages/dictionaries/DictScanner.h"

#include <QDir>
#include <QStandardPaths>

void scanDictionaries()
{
    // In order of precedence, lowest first: what the user downloaded replaces
    // what ships with the program.
    const QStringList folders = {
        resourcesDirectory().filePath(QStringLiteral("dict")),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/dict"),
    };
    DictScanner scanner;
    Sonnet::Loader::instance()->init(scanner.scan(folders));
}
