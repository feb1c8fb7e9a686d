/*
 * Finds the resources folder, where an override wins over the folder beside the program, and
 * creates URL providers through the dependency registry.
 */
#include "app/GApplicationAddons.h"

#include "app/DependencyRegistry.h"
#include "app/GUrlProvider.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

QString& resourcesDirectoryOverride()
{
    static QString path;
    return path;
}

} // namespace

QDir resourcesDirectory()
{
    if (!resourcesDirectoryOverride().isEmpty())
        return QDir(resourcesDirectoryOverride());
    // The application object must exist by now. A program in "/opt/app/bin" gives
    // "/opt/app/resources", since cleanPath folds the "..".
    static const QString folder = QDir::cleanPath(
        QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath() + QStringLiteral("/../resources"));
    return QDir(folder);
}

void setResourcesDirectoryOverride(const QString& path)
{
    resourcesDirectoryOverride() = path;
}

QSharedPointer<GUrlProvider> createUrlProvider(const QString& registryKey, const QString& argument)
{
    return DependencyRegistry::instance()->create<GUrlProvider, GUrlProvider>(registryKey, argument);
}
