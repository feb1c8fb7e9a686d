/*
 * Chooses a loader by name: the built-in formats come first, and what is left goes to the script
 * loader. A script's name must pass a pattern and then lead to a real file under the fileio folder
 * before its module is run.
 */
#include "formats/FileLoaderFactory.h"

#include "core/Error.h"
#include "core/GApplicationAddons.h"
#include "formats/FileLoaderPO.h"
#include "formats/FileLoaderRESX.h"
#include "formats/FileLoaderXLIFF.h"
#include "frameworks/FileLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Null when the name does not lead to a module file inside the fileio folder.
QString modulePath(const QString& frameworkName)
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_-]+$"));
    // Neither a dot nor a slash passes, so a name like "../x" is refused before a path is built
    // from it.
    if (!plainName.match(frameworkName).hasMatch())
        return QString();
    const QString scriptName =
        frameworkName == QLatin1String("laravel") ? QStringLiteral("laravel-php") : frameworkName;
    const QString folder = resourcesDirectory().absoluteFilePath(QStringLiteral("fileio/"));
    const QString path = QDir(folder).absoluteFilePath(scriptName + QStringLiteral(".mjs"));

    // A link inside the folder must not lead out of it.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QFileInfo module(path);
    // Empty when the file does not exist, so a missing module is refused below like a misplaced
    // one.
    const QString canonicalModule = module.canonicalFilePath();
    // The added slash makes the match end at a folder boundary; without it a sibling "fileio-old"
    // would pass as "fileio".
    if (canonicalFolder.isEmpty() || canonicalModule.isEmpty() || !QFileInfo(canonicalModule).isFile()
        || !canonicalModule.startsWith(canonicalFolder + QLatin1Char('/')))
        return QString();
    return path;
}

} // namespace

QSharedPointer<IFileLoader> createFileLoader(const QString& frameworkName)
{
    if (frameworkName == QLatin1String("gettext"))
        return QSharedPointer<IFileLoader>(new FileLoaderPO(frameworkName));
    if (frameworkName == QLatin1String("resx"))
        return QSharedPointer<IFileLoader>(new FileLoaderRESX(frameworkName));
    // The XLIFF loader refuses the names it has no definition for.
    if (frameworkName.contains(QLatin1String("xliff")))
        return QSharedPointer<IFileLoader>(new FileLoaderXLIFF(frameworkName));
    QSharedPointer<FileLoader> loader(new FileLoader);
    // Must come before modulePath, whose pattern needs at least one character and would turn the
    // empty name into an error.
    if (frameworkName.isEmpty())
        return loader;
    const QString path = modulePath(frameworkName);
    if (path.isNull())
        throw Error(QCoreApplication::translate("FileLoader", "Unknown framework '%1'").arg(frameworkName));
    // If this throws, the shared pointer frees the loader.
    loader->initScript(path);
    return loader;
}
