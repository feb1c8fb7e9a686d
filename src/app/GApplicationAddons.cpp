#include "app/GApplicationAddons.h"

#include "app/DependencyRegistry.h"
#include "app/GUrlProvider.h"

#include <QCoreApplication>
#include <QFileInfo>

QDir resourcesDirectory()
{
    static const QString folder = QDir::cleanPath(
        QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath() + QStringLiteral("/../resources"));
    return QDir(folder);
}

QSharedPointer<GUrlProvider> createUrlProvider(const QString& registryKey, const QString& argument)
{
    return DependencyRegistry::instance()->create<GUrlProvider, GUrlProvider>(registryKey, argument);
}
