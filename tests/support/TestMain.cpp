// GoogleTest main that creates the Qt application object the executable asks for.
#include "app/BuiltInResources.h"
#if defined(VX_TEST_APP_GAPP)
#include "app/GApplication.h"
#endif

#include <QCoreApplication>
#if defined(VX_TEST_APP_GUI)
#include <QGuiApplication>
#elif defined(VX_TEST_APP_WIDGETS)
#include <QApplication>
#endif

#include <gtest/gtest.h>

#include <memory>
#include <vector>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Test discovery and variants run the executable without ctest's platform setting.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    registerBuiltInResources();
#if defined(VX_TEST_APP_GAPP)
    // The UI language comes from the command line, so the application object
    // never reads the user's settings store.
    static char languageOption[] = "--language=en";
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(languageOption);
    int argumentCount = int(arguments.size());
    arguments.push_back(nullptr);
    GApplication app(argumentCount, arguments.data(), "VerbatrixTests", "VerbatrixTests");
#elif defined(VX_TEST_APP_GUI)
    QGuiApplication app(argc, argv);
#elif defined(VX_TEST_APP_WIDGETS)
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    QCoreApplication::setOrganizationName(QStringLiteral("VerbatrixTests"));
    QCoreApplication::setApplicationName(QStringLiteral("VerbatrixTests"));
    return RUN_ALL_TESTS();
}
