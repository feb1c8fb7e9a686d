/*
 * Checks how widgets and the application keep their style sheets in step with a light or dark
 * colour scheme. A provider runs when it is set on a widget, and the text it returns, or an
 * explicit request, decides whether it is recorded. After the scheme has switched, re-theming
 * renews the global dark flag and window shades and runs the recorded providers again. The tests
 * drive this through the scheme of the fixture, most often followed by a direct reapplyTheme, and
 * count provider calls to tell a sheet that was renewed from one that was left alone. Others
 * compare the dark palette and the shared sheets with fixed values and measure text contrast.
 */
#include "widgets/Theme.h"

#include "app/GApplication.h"
#include "support/TestSupport.h"
#include "support/ThemedTest.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A provider that counts its calls and answers with a sheet of the current
// scheme, so a test sees whether and when it ran.
struct CountingProvider {
    QString light;
    QString dark;
    // Shared, not copied: the struct and the functions made from it count into one integer, so a
    // test can read the count after handing the provider away.
    std::shared_ptr<int> calls = std::make_shared<int>(0);

    StyleSheetProvider provider() const
    {
        // Captures copies instead of the struct itself. The providers live in a vector that moves
        // them as it grows, and a recorded function can outlive the struct it came from. The
        // scheme is read on each call, so one function gives either sheet.
        return [light = light, dark = dark, calls = calls] {
            ++*calls;
            return themeIsDark ? dark : light;
        };
    }
};

using ThemeTest = ThemedTest;

} // namespace

TEST_F(ThemeTest, ShadesFollowTheWindowColourOfEachScheme)
{
    EXPECT_FALSE(themeIsDark);
    // The shades run away from the window colour: darker from 1 to 4 in the light scheme, lighter
    // in the dark one. The sheets compared further down spell these same strings.
    EXPECT_EQ(QStringList({windowShade1, windowShade2, windowShade3, windowShade4}),
              QStringList({"#ebebeb", "#e5e5e5", "#d1d1d1", "#a0a0a0"}));

    switchTo(true);
    EXPECT_TRUE(themeIsDark);
    EXPECT_EQ(QStringList({windowShade1, windowShade2, windowShade3, windowShade4}),
              QStringList({"#3e3e3e", "#474747", "#646464", "#7d7d7d"}));
}

TEST_F(ThemeTest, RecordsSheetsWithLowerCaseColoursOrWhenAskedAndReproducesThemAfterASwitch)
{
    struct Case {
        const char* name;
        const char* light;
        bool keepInStep;
        bool followsSwitch;
    };
    // A sheet counts as spelling a colour when a # is followed by lower-case hex digits, and the
    // test does not ask for a real colour. The selector #about starts with a and b and is
    // therefore recorded, while #translationEditorContent fails at its first letter. Capitals do
    // not count, so a provider that writes #FFFFFF stays at its first sheet unless keepInStep is
    // passed.
    const Case cases[] = {
        {"palette roles only", "QAbstractScrollArea { border: 1px solid palette(dark); }", false, false},
        {"a lower-case colour", "GHelpBox { background: #3d7999 }", false, true},
        {"capitals only", "QLabel { color: #FFFFFF }", false, false},
        {"a selector that reads as a colour", "#about { border: 0 }", false, true},
        {"a selector that does not", "#translationEditorContent { border: 0 }", false, false},
        {"asked to keep in step", "QHeaderView { min-height: 24px }", true, true},
    };
    std::vector<std::unique_ptr<QWidget>> widgets;
    std::vector<CountingProvider> providers;
    for (const Case& c : cases) {
        // The dark sheet uses a palette role only, so it would not be recorded by its own text.
        // The decision has to come from the light sheet that is set first.
        providers.push_back({QString::fromLatin1(c.light), QStringLiteral("QWidget { color: palette(text) }")});
        widgets.push_back(std::make_unique<QWidget>());
        setThemedStyleSheet(widgets.back().get(), providers.back().provider(), c.keepInStep);
    }

    // The switch has to come before reapplyTheme: without a change of scheme the call runs no
    // provider.
    scheme.toDark();
    reapplyTheme();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // One call comes from setting the sheet. A second shows that the provider was recorded and
        // run again.
        EXPECT_EQ(*providers[i].calls, c.followsSwitch ? 2 : 1);
        EXPECT_EQ(widgets[i]->styleSheet(), c.followsSwitch ? providers[i].dark : providers[i].light);
    }
}

TEST_F(ThemeTest, KeepsOnlyTheNewestProviderOfAWidget)
{
    QWidget widget;
    CountingProvider first{QStringLiteral("QLabel { color: #111111 }"), QStringLiteral("QLabel { color: #222222 }")};
    CountingProvider second{QStringLiteral("QLabel { color: #333333 }"), QStringLiteral("QLabel { color: #444444 }")};
    setThemedStyleSheet(&widget, first.provider());
    setThemedStyleSheet(&widget, second.provider());

    scheme.toDark();
    reapplyTheme();
    // Had the first provider stayed recorded, the switch would have run it a second time, and the
    // final sheet would depend on which of the two ran last.
    EXPECT_EQ(*first.calls, 1);
    EXPECT_EQ(widget.styleSheet(), second.dark);
}

TEST_F(ThemeTest, DropsDestroyedWidgetsWithoutCallingTheirProviders)
{
    CountingProvider gone{QStringLiteral("QLabel { color: #111111 }"), QStringLiteral("QLabel { color: #222222 }")};
    // The temporary widget lives until the end of this statement, so it is valid during the call
    // and destroyed right after it. Only the record could still refer to it.
    setThemedStyleSheet(std::make_unique<QWidget>().get(), gone.provider());

    scheme.toDark();
    reapplyTheme();
    // Switching back gives a stale record a second chance to run its provider.
    scheme.toLight();
    reapplyTheme();
    EXPECT_EQ(*gone.calls, 1);
}

TEST_F(ThemeTest, PaletteChangeWithoutASwitchChangesNothing)
{
    QWidget widget;
    CountingProvider sheet{QStringLiteral("QLabel { color: #111111 }"), QStringLiteral("QLabel { color: #222222 }")};
    setThemedStyleSheet(&widget, sheet.provider());
    // A copy of the string, since windowShade4 is a global that re-theming writes.
    const QString shade = windowShade4;

    QPalette lighter = ColorSchemeSwitch::lightPalette();
    // The window colour changes but stays light. Re-theming hangs on the change between light and
    // dark, so neither the sheet nor the shades may be worked out anew.
    lighter.setColor(QPalette::Window, QColor(250, 250, 250));
    scheme.changePalette(lighter);
    reapplyTheme();
    EXPECT_EQ(*sheet.calls, 1);
    EXPECT_EQ(windowShade4, shade);
}

TEST_F(ThemeTest, DarkPaletteHasItsOwnColours)
{
    const QPalette palette = darkPalette();
    struct Case {
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
        QColor color;
    };
    // The Disabled rows matter where a role differs by group: window text is white when active but
    // mid-grey when disabled, while the window colour is the same in both.
    const Case cases[] = {
        {QPalette::Active, QPalette::Window, QColor(50, 50, 50)},
        {QPalette::Disabled, QPalette::Window, QColor(50, 50, 50)},
        {QPalette::Active, QPalette::WindowText, Qt::white},
        {QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127)},
        {QPalette::Active, QPalette::Base, QColor(20, 20, 20)},
        {QPalette::Inactive, QPalette::ToolTipBase, QColor(20, 20, 20)},
        {QPalette::Active, QPalette::ToolTipText, QColor(200, 200, 200)},
        {QPalette::Active, QPalette::AlternateBase, QColor(60, 60, 60)},
        {QPalette::Active, QPalette::Button, QColor(64, 64, 64)},
        {QPalette::Active, QPalette::Dark, QColor(114, 114, 114)},
        {QPalette::Active, QPalette::Link, QColor(42, 130, 218)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.group << "/" << c.role);
        EXPECT_EQ(palette.color(c.group, c.role), c.color);
    }
    const QColor highlight = palette.color(QPalette::Highlight);
    // The highlight is not a fixed colour in this test, so the expected text colour is worked out
    // from it. The weights are applied to the stored channel values, without the linear conversion
    // that contrast() makes, so the two measures are not interchangeable.
    const bool light = 0.2126 * highlight.redF() + 0.7152 * highlight.greenF() + 0.0722 * highlight.blueF() > 0.5;
    EXPECT_EQ(palette.color(QPalette::HighlightedText), light ? QColor(Qt::black) : QColor(Qt::white));
}

namespace {

// The contrast ratio of WCAG 2.1 (section 1.4.3): 1 to 21.
double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        // Turns a stored sRGB channel into linear light, with a straight line for the darkest
        // values and a power curve above them. The weights in the next line hold for linear values
        // only.
        const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

TEST_F(ThemeTest, DarkPaletteTextIsReadableOnItsFields)
{
    // Whatever the desktop's own palette: a light one is what a dark colour
    // scheme hint comes with on many desktops.
    QPalette light;
    // Black text is the worst case to inherit. On the dark Base of (20, 20, 20) it reaches a
    // contrast of only about 1.14, so a role that darkPalette() lets through from this palette
    // fails the check below.
    light.setColor(QPalette::Text, Qt::black);
    light.setColor(QPalette::ButtonText, Qt::black);
    light.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
    const QPalette saved = QGuiApplication::palette();
    QGuiApplication::setPalette(light);
    const QPalette palette = darkPalette();
    // Restored before the first check, so that a failure leaves no changed application palette to
    // later tests.
    QGuiApplication::setPalette(saved);
    const struct {
        const char* name;
        QPalette::ColorRole text;
        QPalette::ColorRole field;
    } pairs[] = {
        {"text on base", QPalette::Text, QPalette::Base},
        {"text on alternate base", QPalette::Text, QPalette::AlternateBase},
        {"button text on button", QPalette::ButtonText, QPalette::Button},
        {"window text on window", QPalette::WindowText, QPalette::Window},
        {"placeholder on base", QPalette::PlaceholderText, QPalette::Base},
        {"highlighted text on highlight", QPalette::HighlightedText, QPalette::Highlight},
    };
    for (const auto& p : pairs) {
        // Disabled is left out, since its greyed text does not reach the limit: window text of 127
        // on a window of 50 comes to about 3.2.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            SCOPED_TRACE(testing::Message() << p.name << " in group " << group);
            // 4.5 is the usual minimum for text of normal size.
            EXPECT_GE(contrast(palette.color(group, p.text), palette.color(group, p.field)), 4.5);
        }
    }
    // The highlight is a dark-scheme colour, not the desktop's light one.
    EXPECT_LT(palette.color(QPalette::Highlight).lightness(), 128);
}

TEST_F(ThemeTest, SharedProvidersRecordOnlyWhatSpellsAColourAndFollowTheSwitch)
{
    QWidget bordered;
    QWidget helpBox;
    QWidget splitter;
    setThemedStyleSheet(&bordered, scrollAreaBorderStyleSheet);
    // helpBoxStyleSheet takes the index of a colour, so it is wrapped to fit a provider, which has
    // no arguments. Index 0 picks the first entry of helpBoxColors().
    setThemedStyleSheet(&helpBox, [] { return helpBoxStyleSheet(0); });
    setThemedStyleSheet(&splitter, splitterStyleSheet);
    // Replaces the sheet behind the back of the theme code. A recorded provider would overwrite it
    // at the switch, so its survival shows that a sheet made of palette roles only was not
    // recorded.
    bordered.setStyleSheet(QStringLiteral("QWidget { border: 0 }"));

    scheme.toDark();
    reapplyTheme();
    // Not recorded, so the sheet set by hand stays.
    EXPECT_EQ(bordered.styleSheet(), QStringLiteral("QWidget { border: 0 }"));
    // Both colours belong to the dark scheme: the first help box colour and windowShade4. The
    // shades must therefore be renewed before the providers run.
    EXPECT_EQ(helpBox.styleSheet(), QStringLiteral("GHelpBox { background: #3d7999; border-top: 1px solid #7d7d7d }"));
    EXPECT_EQ(splitter.styleSheet(), QStringLiteral("QSplitter { width: 2px; height: 2px }QSplitter::handle { background: #7d7d7d; }"));
}

TEST_F(ThemeTest, ClearingForgetsTheProvider)
{
    QWidget registered;
    QWidget never;
    CountingProvider sheet{QStringLiteral("QLabel { color: #111111 }"), QStringLiteral("QLabel { color: #222222 }")};
    setThemedStyleSheet(&registered, sheet.provider());
    never.setStyleSheet(QStringLiteral("QLabel { border: 0 }"));
    clearThemedStyleSheet(&registered);
    // Clearing a widget without a recorded provider is allowed and still removes the sheet it has.
    clearThemedStyleSheet(&never);
    EXPECT_EQ(registered.styleSheet(), QString());
    EXPECT_EQ(never.styleSheet(), QString());

    scheme.toDark();
    reapplyTheme();
    EXPECT_EQ(*sheet.calls, 1);
    // Stays empty after the switch. A provider left in the record would have brought the sheet
    // back.
    EXPECT_EQ(registered.styleSheet(), QString());
}

// The application sheet is installed once per process, so one test covers it.
TEST_F(ThemeTest, ApplicationSheetIsInstalledOnceAndFollowsSwitchesThroughThePaletteSignal)
{
    auto* app = qobject_cast<GApplication*>(QCoreApplication::instance());
    // Needs a test program that creates a GApplication. Stopping here keeps a null pointer out of
    // the calls below.
    ASSERT_NE(app, nullptr);
    QWidget widget;
    CountingProvider sheet{QStringLiteral("QLabel { color: #111111 }"), QStringLiteral("QLabel { color: #222222 }")};
    setThemedStyleSheet(&widget, sheet.provider());

    CountingProvider application{QStringLiteral("QToolTip { border: 1px solid #aaaaaa; }"),
                                 QStringLiteral("QToolTip { border: 1px solid #555555; }")};
    // This provider stays in use after the test ends, which is sound because the function owns
    // copies of its strings and a share of the counter.
    setApplicationStyleSheetProvider(app, application.provider());
    EXPECT_EQ(app->styleSheet(), application.light);
    // The light scheme keeps the palette but shows tool tips on the Base colour.
    EXPECT_EQ(QApplication::palette().color(QPalette::ToolTipBase), QApplication::palette().color(QPalette::Base));
    CountingProvider later{QStringLiteral("QMenu { border: 0 }"), QStringLiteral("QMenu { border: 0 }")};
    // The second provider is ignored entirely. The count of 0 further down shows that it is not
    // even called once.
    setApplicationStyleSheetProvider(app, later.provider());
    EXPECT_EQ(app->styleSheet(), application.light);

    // No direct call: the palette change itself re-themes.
    scheme.toDark();
    EXPECT_TRUE(themeIsDark);
    EXPECT_EQ(app->styleSheet(), application.dark);
    // Sheets recorded for widgets follow the same signal as the application sheet.
    EXPECT_EQ(widget.styleSheet(), sheet.dark);
    EXPECT_EQ(*later.calls, 0);

    scheme.toLight();
    EXPECT_FALSE(themeIsDark);
    EXPECT_EQ(app->styleSheet(), application.light);
}

TEST_F(ThemeTest, SharedSheetsOfEachScheme)
{
    struct Case {
        bool dark;
        QStringList helpBoxes;
        QString toolBar;
        QString application;
        QString errorHelpBox;
        QString statusBar;
        QString link;
    };
    // The sheets are compared as exact strings, so a changed space or a reordered rule fails as
    // well. Three shades recur in them: windowShade4 in the borders (#a0a0a0 light, #7d7d7d dark),
    // windowShade3 in the menu separator (#d1d1d1, #646464) and windowShade2 behind the status bar
    // (#e5e5e5, #474747). The tool bar buttons use translucent black in the light scheme and
    // translucent white in the dark one.
    const Case cases[] = {
        {false,
         {"#daedf6", "#fcf8e4", "#f2dede"},
         QStringLiteral(
             "QToolBar { border-bottom: none; }QToolButton { padding: 0px 2px 0px 2px; margin: 0px 0px 1px 0px; border: 1px solid transparent; border-radius: 4px; }QToolButton:hover { background-color: rgba(0, 0, 0, 0.04); }QToolButton:pressed { background-color: rgba(0, 0, 0, 0.07); }QToolButton:checked { background-color: rgba(0, 0, 0, 0.07); border-color: rgba(0, 0, 0, 0.13); }"),
         QStringLiteral(
             "QToolTip { color:palette(tooltip-text); background-color: palette(tooltip-base); border: 1px solid #a0a0a0; }QMenu { background-color: palette(window); border: 1px solid palette(dark); padding: 3px 0px 3px 0px; }QMenu::item { margin: 0px 3px 0px 3px; padding: 4px 12px 4px 14px; border: none; }QMenu::item:selected { background-color: palette(highlight); color: palette(highlighted-text) }QMenu::icon { padding: 8px; }QMenu::separator { height: 0px; border-bottom: 1px solid #d1d1d1; margin: 2px 3px 2px 3px; }QWidget[border-top=true] { border-top: 1px solid #a0a0a0; }"),
         QStringLiteral("GHelpBox { background: #f2dede; border-top: 1px solid #a0a0a0 }"),
         QStringLiteral("QStatusBar::item { border: 0px }QStatusBar { border-top: 1px solid #a0a0a0; background: #e5e5e5; }"),
         QStringLiteral("#094fd1")},
        {true,
         {"#3d7999", "#615200", "#993d3d"},
         QStringLiteral(
             "QToolBar { border-bottom: none; }QToolButton { padding: 0px 2px 0px 2px; margin: 0px 0px 1px 0px; border: 1px solid transparent; border-radius: 4px; }QToolButton:hover { background-color: rgba(255, 255, 255, 0.06); }QToolButton:pressed { background-color: rgba(255, 255, 255, 0.11); }QToolButton:checked { background-color: rgba(255, 255, 255, 0.11); border-color: rgba(255, 255, 255, 0.16); }"),
         QStringLiteral(
             "QToolTip { color:palette(tooltip-text); background-color: palette(tooltip-base); border: 1px solid #7d7d7d; }QMenu { background-color: palette(window); border: 1px solid palette(dark); padding: 3px 0px 3px 0px; }QMenu::item { margin: 0px 3px 0px 3px; padding: 4px 12px 4px 14px; border: none; }QMenu::item:selected { background-color: palette(highlight); color: palette(highlighted-text) }QMenu::icon { padding: 8px; }QMenu::separator { height: 0px; border-bottom: 1px solid #646464; margin: 2px 3px 2px 3px; }QWidget[border-top=true] { border-top: 1px solid #7d7d7d; }"),
         QStringLiteral("GHelpBox { background: #993d3d; border-top: 1px solid #7d7d7d }"),
         QStringLiteral("QStatusBar::item { border: 0px }QStatusBar { border-top: 1px solid #7d7d7d; background: #474747; }"),
         QStringLiteral("#98c3ff")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dark ? "dark" : "light");
        // Has to come first in the loop, since the functions below build their text from the
        // scheme and shades in force when they are called.
        switchTo(c.dark);
        EXPECT_EQ(helpBoxColors(), c.helpBoxes);
        EXPECT_EQ(toolBarStyleSheet(), c.toolBar);
        EXPECT_EQ(applicationStyleSheet(), c.application);
        // Index 2 is the third help box colour, #f2dede in the light scheme and #993d3d in the
        // dark one.
        EXPECT_EQ(helpBoxStyleSheet(2), c.errorHelpBox);
        EXPECT_EQ(statusBarStyleSheet(), c.statusBar);
        EXPECT_EQ(linkColor(), c.link);
    }
    // These sheets name palette roles only and need no row per scheme. They are read once, with
    // the dark scheme of the last row still in force.
    EXPECT_EQ(flatButtonStyleSheet(),
              QStringLiteral("QPushButton, QToolButton { border: 0; padding: 0 }QPushButton:pressed, QToolButton:pressed { background:palette(dark) }QPushButton:checked, QToolButton:checked { background:palette(dark) }"));
    EXPECT_EQ(hoverFlatButtonStyleSheet(), QStringLiteral("QPushButton:hover, QToolButton:hover { background:palette(light) }") + flatButtonStyleSheet());
    EXPECT_EQ(textEditBorderStyleSheet(), QStringLiteral("QTextEdit { border: 1px solid palette(dark); }"));
    EXPECT_EQ(scrollAreaBorderStyleSheet(), QStringLiteral("QAbstractScrollArea { border: 1px solid palette(dark); }"));
    EXPECT_EQ(comboPopupStyleSheet(), QStringLiteral("QComboBox QAbstractItemView { background: palette(button); border: 1px solid palette(dark); }QToolTip { padding: 4px; }"));
}
