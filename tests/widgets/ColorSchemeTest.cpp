/*
 * Checks when a change of scheme is announced. The notifier is one shared object that emits
 * colorSchemeChanged with true for dark; palette changes and theme change events both lead to it,
 * and it stays quiet as long as the scheme is the same as before. Signal spies count the
 * announcements.
 */
#include "widgets/ColorScheme.h"

#include "support/ColorSchemeSwitch.h"
#include "support/TestSupport.h"

#include <QEvent>
#include <QSignalSpy>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

TEST(ColorScheme, OffscreenDesktopIsLight)
{
    EXPECT_FALSE(isDarkColorScheme());
}

TEST(ColorScheme, NotifierTellsOfSwitchesOnly)
{
    ColorSchemeNotifier* notifier = ColorSchemeNotifier::instance();
    ASSERT_NE(notifier, nullptr);
    EXPECT_EQ(ColorSchemeNotifier::instance(), notifier);
    QSignalSpy spy(notifier, &ColorSchemeNotifier::colorSchemeChanged);
    ColorSchemeSwitch scheme;

    scheme.toDark();
    EXPECT_TRUE(isDarkColorScheme());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0), QVariant(true));

    // Another dark palette: the window colour changes, the scheme does not.
    QPalette darker = ColorSchemeSwitch::darkPalette();
    darker.setColor(QPalette::Window, QColor(30, 30, 30));
    scheme.changePalette(darker);
    EXPECT_EQ(spy.count(), 1);

    scheme.toLight();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0), QVariant(false));
}

TEST(ColorScheme, ThemeChangeOfAWindowAlsoCounts)
{
    QSignalSpy spy(ColorSchemeNotifier::instance(), &ColorSchemeNotifier::colorSchemeChanged);
    QWidget window;
    // Gives the widget the window handle that the events below are sent to.
    window.show();
    ColorSchemeSwitch scheme;
    // The desktop switched without (yet) touching the palette.
    setColorSchemeOverride(true);
    QEvent themeChange(QEvent::ThemeChange);
    QCoreApplication::sendEvent(window.windowHandle(), &themeChange);
    // The first event finds the scheme changed to dark, the second finds nothing new.
    EXPECT_EQ(spy.count(), 1);
    QCoreApplication::sendEvent(window.windowHandle(), &themeChange);
    EXPECT_EQ(spy.count(), 1);
    // Without an override the light desktop counts again, which makes a second switch.
    setColorSchemeOverride(std::nullopt);
    QCoreApplication::sendEvent(window.windowHandle(), &themeChange);
    EXPECT_EQ(spy.count(), 2);
}
