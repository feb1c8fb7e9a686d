// GoogleTest main that creates the Qt application object the executable asks for.
#include <QCoreApplication>
#if defined(VX_TEST_APP_GUI)
#include <QGuiApplication>
#elif defined(VX_TEST_APP_WIDGETS)
#include <QApplication>
#endif

#include <gtest/gtest.h>

#include <memory>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Test discovery and variants run the executable without ctest's platform setting.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#if defined(VX_TEST_APP_GUI)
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
