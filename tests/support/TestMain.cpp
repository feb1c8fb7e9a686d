// GoogleTest main that creates the Qt application object the executable asks for.
#include "core/BuiltInResources.h"
#if defined(VX_TEST_APP_GAPP) || defined(VX_TEST_APP_VXAPP)
#include "app/GApplication.h"
#include "program/VerbatrixApplication.h"
#include "support/SettingsSandbox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#endif

#include <QCoreApplication>
#include <QNetworkProxy>
#if defined(VX_TEST_APP_GUI)
#include <QGuiApplication>
#elif defined(VX_TEST_APP_WIDGETS)
#include <QApplication>
#endif

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#if defined(VX_TEST_APP_GAPP)
namespace {

// The framework application leaves three slots to the program; tests drive
// the framework's own behaviour.
class TestApplication : public GApplication
{
public:
    using GApplication::GApplication;

    void showFeedbackDialog() override {}

protected:
    void showPreferences() override {}
    void updateCheck() override {}
};

} // namespace
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Test discovery and variants run the executable without ctest's platform setting.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    registerBuiltInResources();
#if defined(VX_TEST_APP_GAPP) || defined(VX_TEST_APP_VXAPP)
    // The UI language comes from the command line, so the application object
    // never reads the user's settings store.
    static char languageOption[] = "--language=en";
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(languageOption);
    int argumentCount = int(arguments.size());
    arguments.push_back(nullptr);
    // The application reads and writes settings while it is built and
    // listens for open requests: both stay inside temporary folders.
    SettingsSandbox settings;
    QTemporaryDir desktop;
    qputenv("XDG_RUNTIME_DIR", desktop.filePath(QStringLiteral("runtime")).toUtf8());
    qputenv("XDG_DATA_HOME", desktop.filePath(QStringLiteral("data")).toUtf8());
    QDir().mkpath(desktop.filePath(QStringLiteral("runtime")));
    QFile::setPermissions(desktop.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#if defined(VX_TEST_APP_VXAPP)
    // The program's own application object, its launch step included.
    VerbatrixApplication app(argumentCount, arguments.data());
#else
    TestApplication app(argumentCount, arguments.data(), "VerbatrixTests", "VerbatrixTests", QStringLiteral("vx"),
                        false);
#endif
    // A crashing test must end as a crash, not start the test binary again.
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(signal, SIG_DFL);
#elif defined(VX_TEST_APP_GUI)
    QGuiApplication app(argc, argv);
#elif defined(VX_TEST_APP_WIDGETS)
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    // Network tests talk to a server on 127.0.0.1 only; a proxy from the
    // environment must not sit in between.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
#if !defined(VX_TEST_APP_VXAPP)
    QCoreApplication::setOrganizationName(QStringLiteral("VerbatrixTests"));
    QCoreApplication::setApplicationName(QStringLiteral("VerbatrixTests"));
#endif
    return RUN_ALL_TESTS();
}
