/*
 * Builds the application-wide services and gathers the steps around the application object's life:
 * the setup that must precede it and the process exit that follows it. The free functions share
 * one piece of state, a path in a function-local static that setResourcesDirectoryOverride writes
 * and resourcesDirectory reads first on each call. applicationAddons finds the services through
 * the application instance instead of a global of its own.
 */
#include "core/GApplicationAddons.h"

#include "core/BuiltInResources.h"
#include "core/DependencyRegistry.h"
#include "core/GFileAssociationHandler.h"
#include "core/GLogServer.h"
#include "core/GUrlProvider.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QNetworkProxyFactory>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

QString& resourcesDirectoryOverride()
{
    static QString path;
    return path;
}

} // namespace

GApplicationAddons::GApplicationAddons(bool desktopIntegration, const QString& applicationName,
                                       const QString& productShortName)
    : m_fileAssociationHandler(createFileAssociationHandler(desktopIntegration))
    , m_urlProvider(createUrlProvider(QStringLiteral("GApplication::UrlProvider"), applicationName))
    , m_productShortName(productShortName)
{
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

GApplicationAddons::~GApplicationAddons() = default;

GApplicationAddons* applicationAddons()
{
    // The cast gives null both when no application object exists and when it has no
    // GApplicationAddons base, so one null test covers both cases.
    return dynamic_cast<GApplicationAddons*>(QCoreApplication::instance());
}

void leaveProcess(int exitCode)
{
    // _Exit need not write out buffered stdio data, so this flush of the open output streams has
    // to come first.
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    std::exit(exitCode);
#else
    std::_Exit(exitCode);
#endif
}

void setupProcessEnvironment()
{
    // Ten days: the toolkit's network-state polling would otherwise wake the
    // program every few seconds.
    qputenv("QT_BEARER_POLL_TIMEOUT", "864000000");
    qputenv("QML_BAD_GUI_RENDER_LOOP", "yes");
    qputenv("QT_QUICK_BACKEND", "software");
    // Both only take effect before the application object exists.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL, false);
    // The limit is in megabytes of decoded pixels: a 20000 by 20000 image at 4 bytes a pixel needs
    // about 1526 MB and is refused.
    QImageReader::setAllocationLimit(1024);
    GLogServer::setLevelMask(GLogServer::Warning | GLogServer::Critical | GLogServer::Info);
    GLogServer* log = GLogServer::instance();
    log->setCategoryWidth(32);
    log->addIgnoredMessage(QStringLiteral("libpng warning: iCCP: known incorrect sRGB profile"));
    log->addIgnoredMessage(QStringLiteral("Failed to load libssl/libcrypto."));
    qInstallMessageHandler(logMessageHandler);
    registerBuiltInResources();
    ignoreFileSizeSignal();
}

void ignoreFileSizeSignal()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

QDir resourcesDirectory()
{
    if (!resourcesDirectoryOverride().isEmpty())
        return QDir(resourcesDirectoryOverride());
    // Needs the application object for its path. Symbolic links are resolved first: a link to
    // /opt/x/bin/prog gives /opt/x/resources. An override set later still wins, being tested above
    // on each call.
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

bool isRunningUnitTests()
{
    return QCoreApplication::applicationName().endsWith(QStringLiteral("unit_tests"));
}

QPixmap applicationPixmap()
{
    return QPixmap(QStringLiteral(":/full@2x.png"));
}
