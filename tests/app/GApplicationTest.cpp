#include "app/GApplication.h"

#include "support/TestSupport.h"

#include <QColor>
#include <QPalette>
#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(GApplication, TellsOfEveryPaletteChangeWithTheNewPaletteInPlace)
{
    auto* app = qobject_cast<GApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    const QPalette saved = QGuiApplication::palette();
    QColor windowSeen;
    const QMetaObject::Connection connection = QObject::connect(
        app, &GApplication::paletteChanged, app, [&] { windowSeen = QGuiApplication::palette().color(QPalette::Window); });
    QSignalSpy spy(app, &GApplication::paletteChanged);

    QPalette palette = saved;
    palette.setColor(QPalette::Window, QColor(10, 20, 30));
    QGuiApplication::setPalette(palette);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(windowSeen, QColor(10, 20, 30));

    QGuiApplication::setPalette(saved);
    EXPECT_EQ(spy.count(), 2);
    QObject::disconnect(connection);
}
