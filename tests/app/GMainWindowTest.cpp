#include "app/GApplication.h"
#include "app/GMainWindow.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class ProjectWindow : public GMainWindow
{
public:
    QString exporterName() const override { return QStringLiteral("react-json"); }
};

} // namespace

TEST(GMainWindow, BaseNamesNoExporter)
{
    const GMainWindow window;
    EXPECT_EQ(window.exporterName(), QString());
}

TEST(GApplication, ActiveMainWindowIsTheActiveWindowWhenItIsADocumentWindow)
{
    EXPECT_EQ(GApplication::activeMainWindow(), nullptr);

    ProjectWindow window;
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_EQ(QApplication::activeWindow(), &window);
    EXPECT_EQ(GApplication::activeMainWindow(), &window);
    EXPECT_EQ(GApplication::activeMainWindow()->exporterName(), QStringLiteral("react-json"));

    QWidget dialog;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_EQ(QApplication::activeWindow(), &dialog);
    EXPECT_EQ(GApplication::activeMainWindow(), nullptr);
}
