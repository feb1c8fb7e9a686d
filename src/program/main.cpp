// The program's entry: prepares the process, registers the named factories,
// builds the application object, reads the few switches handled here, starts
// statistics and the spell checker, runs the event loop, then takes the
// long-lived services down in a fixed order.

#include "core/BuiltInResources.h"
#include "core/DependencyRegistry.h"
#include "core/GApplicationAddons.h"
#include "core/GLogServer.h"
#include "core/GSettings.h"
#include "core/GUrlProvider.h"
#include "core/Metrics.h"
#include "languages/SonnetLoader.h"
#include "languages/dictionaries/DictionaryDiscovery.h"
#include "model/DefaultPrototypes.h"
#include "model/ProjectWriteFormat.h"
#include "program/VerbatrixApplication.h"
#include "project/GlobalSettings.h"
#include "services/help/MetricsSender.h"
#include "widgets/ColorScheme.h"

#include <QStringList>

#include <cstdio>
#include <memory>

namespace {

// Every level of every category.
constexpr int s_verboseLevelMask = 2147483647;
// Critical messages only.
constexpr int s_qmlCompilerLevelMask = 4;

} // namespace

int main(int argc, char** argv)
{
    setupProcessEnvironment();
    // Before the application: its add-ons look the URL provider up while it
    // is built.
    DependencyRegistry::instance()->registerConstructor<GUrlProvider, GUrlProvider, QString>(
        QStringLiteral("GApplication::UrlProvider"));
    registerBuiltInResources();
#ifdef VERBATRIX_BASES_FROM_ENVIRONMENT
    // The checks' copy of the program only: a check aims the web and
    // download bases (update feed, news, feedback) at a server of its own.
    GUrlProvider::setBaseUrlOverride(qEnvironmentVariable("VERBATRIX_CHECK_WEB_BASE_URL"),
                                     qEnvironmentVariable("VERBATRIX_CHECK_DOWNLOAD_BASE_URL"));
#endif

    auto application = std::make_unique<VerbatrixApplication>(argc, argv);
    if (application->handedOff()) {
        application.reset();
        return 0;
    }
    const QStringList arguments = QCoreApplication::arguments();
    // Read once, so VX_WRITE_PTF is reported at start.
    defaultProjectWriteFormat();
    createDefaultPrototypes();
    GLogServer::instance()->setLevel(QStringLiteral("qt.qml.compiler"), s_qmlCompilerLevelMask);
    GLogServer::instance()->setLevel(QStringLiteral("qt.qml.usedbeforedeclared"), s_qmlCompilerLevelMask);
    if (arguments.contains(QStringLiteral("-v")) || arguments.contains(QStringLiteral("--verbose")))
        GLogServer::setLevelMask(s_verboseLevelMask);

    if (arguments.contains(QStringLiteral("--flushsettings"))) {
        std::fputs("Flushing all settings\n", stdout);
        std::fflush(stdout);
        {
            const GSettings keeper;
            GSettings settings;
            settings.removeAllKeysExcept(keeper.keysKeptByFlush());
        }
        application.reset();
        return 0;
    }

    // The statistics client lives below the network and the kit: the
    // program hands it both.
    Metrics::setTransportFactory([] { return std::make_unique<MetricsSender>(); });
    Metrics::setDarkModeProbe(isDarkColorScheme);
    Metrics::init(QStringLiteral(VERBATRIX_STATISTICS_SITE_ID));
    Sonnet::Loader::instance()->setIsEnabled(GlobalSettings().spellCheckerEnabled());
    if (arguments.contains(QStringLiteral("--enable-tracking")))
        Metrics::instance()->setEnabled(true);
    if (arguments.contains(QStringLiteral("--disable-tracking")))
        Metrics::instance()->setEnabled(false);
    scanDictionaries();

    const int exitCode = QApplication::exec();
    Sonnet::Loader::deleteInstance();
    // Lets the last messages (a switch-off notice, say) go out.
    Metrics::instance()->waitForPendingReplies();
    Metrics::shutdown();
    application.reset();
    leaveProcess(exitCode);
}
