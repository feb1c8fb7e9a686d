/*
 * Tests how SVG icons are drawn in the light and dark colour schemes and how icons already made
 * follow a change. An engine works in one of three modes: it switches to a separate dark file,
 * recolours the SVG text through a map, or leaves the colours alone. Many checks render a small
 * pixmap and read single pixels at places where the test artwork has a known colour. The accent
 * colour is static state of the engine class, so tests that change it hold a guard that puts it
 * back.
 */
#include "widgets/GSvgIconEngine.h"

#include "core/IconResourcePaths.h"
#include "support/ColorSchemeSwitch.h"
#include "support/TestSupport.h"
#include "widgets/IconTools.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The colours of the halves artwork: red on the left and blue on the right, with green on the left
// in its dark twin.
const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);
const QColor green(0, 255, 0);

// Reads the middle of the left half, (4, 8) in a 16 pixel picture, well away from the edge where
// the colours meet.
QColor leftHalf(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    return image.pixelColor(image.width() / 4, image.height() / 2);
}

// Treats the icon as four cells of 8 by 8 pixels and reads near the centre of one: column 1, row 0
// is the pixel (12, 4).
QColor quarter(const QIcon& icon, int column, int row)
{
    return icon.pixmap(16, 16).toImage().pixelColor(column * 8 + 4, row * 8 + 4);
}

// Puts the accent colour back when a test has changed it.
struct AccentColorGuard {
    // This is the accent as written in the artwork, so setting it makes the light scheme draw the
    // file's own colour again. As a destructor it also runs when a failed ASSERT leaves the test
    // early.
    ~AccentColorGuard() { GSvgIconEngine::setAccentColor("#301466"); }
};

} // namespace

TEST(IconResourcePaths, EveryConstantAndDarkTwinOpensInBothSpellings)
{
    const QStringList paths = iconResourcePaths::all();
    // An exact count, so adding or removing a constant means changing this number too.
    EXPECT_EQ(paths.size(), 70);
    QStringList resources = paths;
    // The four dark twins are added by hand, which makes 74 resources to open.
    for (const char* twin : {"approved", "changed", "draft", "unchanged"})
        resources.append(QStringLiteral(":fnw_icons/small/%1-dark.svg").arg(QLatin1String(twin)));
    for (const QString& path : resources) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(path.startsWith(QLatin1String(":fnw_icons/")));
        QFile plain(path);
        EXPECT_TRUE(plain.open(QIODevice::ReadOnly));
        EXPECT_TRUE(plain.readAll().startsWith("<svg"));
        // Turns ":fnw_icons/..." into ":/fnw_icons/...", as callers may use either spelling.
        QFile slashed(QStringLiteral(":/") + path.mid(1));
        EXPECT_TRUE(slashed.open(QIODevice::ReadOnly));
    }
    // One example for each mode. The approved icon has a dark twin, the save icon has none and is
    // recoloured, and the last check shows that the slashed spelling is accepted too.
    EXPECT_EQ(GSvgIconEngine(iconResourcePaths::smallApproved).mode(), GSvgIconEngine::VariantMode::SeparateDark);
    EXPECT_EQ(GSvgIconEngine(iconResourcePaths::toolBarSave).mode(), GSvgIconEngine::VariantMode::Recolored);
    EXPECT_EQ(GSvgIconEngine(iconResourcePaths::smallColoredError).mode(), GSvgIconEngine::VariantMode::Colored);
    EXPECT_EQ(GSvgIconEngine(QStringLiteral(":/fnw_icons/small/settings-grey.svg")).mode(),
              GSvgIconEngine::VariantMode::Recolored);
}

// Recolouring compares whole colour texts, so artwork that spells a colour in a way the list
// lacks, such as "#FFF" for "#fff", would keep its light colour in the dark scheme. This test
// holds the files to the listed spellings.
TEST(IconResourcePaths, RecoloredIconsDrawOnlyWithSourceColours)
{
    // Any colour value of the artwork: attributes and style properties.
    static const QRegularExpression paint(QStringLiteral(
        R"((?:fill|stroke|stop-color|flood-color|lighting-color|color)\s*[=:]\s*["']?([^"';\s>]+))"));
    const QList<QByteArray>& sources = GSvgIconEngine::sourceColors();
    int recolored = 0;
    for (const QString& path : iconResourcePaths::all()) {
        // The message-box pictures are drawn as stored (GSvgPixmap), never as themed icons.
        if (path.startsWith(QLatin1String(":fnw_icons/messagebox/"))
            || GSvgIconEngine(path).mode() != GSvgIconEngine::VariantMode::Recolored)
            continue;
        ++recolored;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString svg = QString::fromUtf8(file.readAll());
        auto matches = paint.globalMatch(svg);
        while (matches.hasNext()) {
            // The value alone, without quotes: both stroke="#444" and stroke:#444 give "#444".
            const QString value = matches.next().captured(1);
            SCOPED_TRACE((path + QLatin1Char(' ') + value).toStdString());
            EXPECT_TRUE(value == QLatin1String("none") || sources.contains(value.toUtf8()));
        }
    }
    // Guards against a loop that skips nearly everything and so passes without checking much.
    EXPECT_GT(recolored, 50);
}

TEST(GSvgIconEngine, RecolorsWholeColourTextsThroughTheMapsOfEachScheme)
{
    AccentColorGuard guard;
    GSvgIconEngine::setAccentColor("#123456");
    struct Case {
        const char* name;
        bool dark;
        QByteArray svg;
        QByteArray expected;
    };
    // The accent applies in the light scheme only; in dark its source colour becomes #e0e0e0. The
    // pair #0f0f0f and #f7f7f7 has to be swapped in a single pass, as two replacements in a row
    // would leave both the same. A match must cover the whole text, so #fff is not found inside
    // #ffffff.
    const Case cases[] = {
        {"the accent in light", false, R"(<rect fill="#301466"/>)", R"(<rect fill="#123456"/>)"},
        {"no accent in dark", true, R"(<rect fill="#301466"/>)", R"(<rect fill="#e0e0e0"/>)"},
        {"light keeps the others", false, R"(fill="#0f0f0f" stroke="#444")", R"(fill="#0f0f0f" stroke="#444")"},
        {"a pair swaps in dark", true, R"(fill="#0f0f0f" stroke="#f7f7f7")", R"(fill="#f7f7f7" stroke="#0f0f0f")"},
        {"mapped once, not twice", true, R"(fill="#444")", R"(fill="#58595b")"},
        {"capitals are another text", true, R"(fill="#FFF")", R"(fill="#FFF")"},
        {"a longer colour stays whole", true, R"(fill="#ffffff" stroke="#4444")", R"(fill="#ffffff" stroke="#4444")"},
        {"a short colour at its end", true, R"(fill="#fff")", R"(fill="#494949")"},
        {"unknown colours stay", true, R"(fill="#123123")", R"(fill="#123123")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scheme is passed as an argument, so this test needs no switch of the application's
        // scheme.
        EXPECT_EQ(GSvgIconEngine::recolored(c.svg, c.dark), c.expected);
    }
}

TEST(GSvgIconEngine, LiveIconsFollowTheAccentColourAndTheScheme)
{
    ColorSchemeSwitch scheme;
    AccentColorGuard guard;
    // Made once and drawn again after each change, so a pixmap kept from before the change would
    // fail the checks.
    const QIcon icon = svgIcon(VX_DATA("icons/accent-and-swap.svg"));
    EXPECT_EQ(quarter(icon, 0, 0), QColor(0x30, 0x14, 0x66));

    GSvgIconEngine::setAccentColor("#00ff00");
    EXPECT_EQ(quarter(icon, 0, 0), QColor(0, 255, 0));
    EXPECT_EQ(quarter(icon, 1, 0), QColor(255, 255, 255));
    EXPECT_EQ(quarter(icon, 0, 1), QColor(0x0f, 0x0f, 0x0f));

    scheme.toDark();
    // The green accent set above no longer shows: in the dark scheme this cell gets the fixed
    // colour from the map.
    EXPECT_EQ(quarter(icon, 0, 0), QColor(0xe0, 0xe0, 0xe0));
    EXPECT_EQ(quarter(icon, 1, 0), QColor(255, 255, 255));
    EXPECT_EQ(quarter(icon, 0, 1), QColor(0xf7, 0xf7, 0xf7));
    EXPECT_EQ(quarter(icon, 1, 1), QColor(0x0f, 0x0f, 0x0f));
}

TEST(GSvgIconEngine, DisabledPixmapsAreDimmedButPaintingIsNot)
{
    GSvgIconEngine engine(VX_DATA("icons/halves.svg"));
    const QImage normal = engine.pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off).toImage();
    const QImage disabled = engine.pixmap(QSize(16, 16), QIcon::Disabled, QIcon::Off).toImage();
    EXPECT_EQ(normal.pixelColor(2, 8).alpha(), 255);
    // Dimming halves the opacity, from 255 to about 128, with one step allowed for rounding. The
    // red value stays 255, so the colour itself is not changed.
    EXPECT_NEAR(disabled.pixelColor(2, 8).alpha(), 128, 1);
    EXPECT_EQ(disabled.pixelColor(2, 8).red(), 255);
    for (QIcon::Mode mode : {QIcon::Active, QIcon::Selected}) {
        EXPECT_EQ(engine.pixmap(QSize(16, 16), mode, QIcon::On).toImage(), normal);
    }

    QImage painted(16, 16, QImage::Format_ARGB32_Premultiplied);
    // Starts fully transparent, so an opaque red pixel can come from the engine alone and shows
    // that paint ignores the disabled mode.
    painted.fill(Qt::transparent);
    {
        QPainter painter(&painted);
        engine.paint(&painter, QRect(0, 0, 16, 16), QIcon::Disabled, QIcon::Off);
    }
    EXPECT_EQ(painted.pixelColor(2, 8), red);
}

TEST(GSvgIconEngine, EveryEngineAliveIsListedUntilItGoes)
{
    // Engines from elsewhere may be alive already, so the test compares with this count instead of
    // zero.
    const qsizetype before = GSvgIconEngine::liveEngines().size();
    {
        GSvgIconEngine engine(VX_DATA("icons/halves.svg"));
        const std::unique_ptr<QIconEngine> clone(engine.clone());
        // Two more: the engine and its clone, which is listed in its own right.
        EXPECT_EQ(GSvgIconEngine::liveEngines().size(), before + 2);
        EXPECT_TRUE(GSvgIconEngine::liveEngines().contains(&engine));
    }
    EXPECT_EQ(GSvgIconEngine::liveEngines().size(), before);
}

TEST(GSvgIconEngine, RendersSharplyAtEveryRequestedSize)
{
    const QIcon icon = svgIcon(VX_DATA("icons/halves.svg"));
    struct Case {
        int size;
        qreal ratio;
        int pixels;
    };
    const Case cases[] = {{16, 1.0, 16}, {48, 1.0, 48}, {128, 1.0, 128}, {16, 2.0, 32}, {24, 1.5, 36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " at " << c.ratio);
        const QImage image = icon.pixmap(QSize(c.size, c.size), c.ratio).toImage();
        // Stops here on a wrong size, since the pixels read below might lie outside the picture.
        ASSERT_EQ(image.width(), c.pixels);
        ASSERT_EQ(image.height(), c.pixels);
        // A picture scaled up from a smaller rendering would blend the halves here.
        const int edge = c.pixels / 2;
        // For 24 at ratio 1.5 the picture is 36 pixels wide and the edge is 18, so pixel 17 must
        // be pure red and pixel 18 pure blue.
        EXPECT_EQ(image.pixelColor(edge - 1, c.pixels / 2), red);
        EXPECT_EQ(image.pixelColor(edge, c.pixels / 2), blue);
    }
}

// The size comes from the SVG, 16 by 16, and is the only one listed, even though the engine can
// render others.
TEST(GSvgIconEngine, ReportsTheDefaultSizeOfTheSvgForEveryModeAndState)
{
    GSvgIconEngine engine(VX_DATA("icons/halves.svg"));
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        for (QIcon::State state : {QIcon::Off, QIcon::On})
            EXPECT_EQ(engine.availableSizes(mode, state), QList<QSize>{QSize(16, 16)});
    }
}

// halves.svg has a twin named halves-dark.svg and so switches files. The twin has no dark file of
// its own and falls back to recolouring. The name ending in -colored selects the mode that leaves
// the colours alone.
TEST(GSvgIconEngine, ChoosesItsVariantsByNameAndTwin)
{
    struct Case {
        const char* name;
        GSvgIconEngine::VariantMode mode;
    };
    const Case cases[] = {
        {"icons/halves.svg", GSvgIconEngine::VariantMode::SeparateDark},
        {"icons/halves-dark.svg", GSvgIconEngine::VariantMode::Recolored},
        {"icons/badge-colored.svg", GSvgIconEngine::VariantMode::Colored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GSvgIconEngine(TestSupport::dataPath(VX_TEST_DATA_DIR, QString::fromLatin1(c.name))).mode(), c.mode);
    }
}

TEST(GSvgIconEngine, SwitchesToTheDarkTwinAndBackWithTheColorScheme)
{
    ColorSchemeSwitch scheme;
    const QIcon icon = svgIcon(VX_DATA("icons/halves.svg"));
    const QIcon colored = svgIcon(VX_DATA("icons/badge-colored.svg"));
    EXPECT_EQ(leftHalf(icon.pixmap(16, 16)), red);

    scheme.toDark();
    EXPECT_EQ(leftHalf(icon.pixmap(16, 16)), green);
    // The coloured badge has to look the same in both schemes.
    EXPECT_EQ(leftHalf(colored.pixmap(16, 16)), red);
    // An icon made in the dark scheme starts dark.
    EXPECT_EQ(leftHalf(svgIcon(VX_DATA("icons/halves.svg")).pixmap(16, 16)), green);

    scheme.toLight();
    EXPECT_EQ(leftHalf(icon.pixmap(16, 16)), red);
}

// A clone must not depend on the engine it was copied from. The original is destroyed before the
// scheme changes, so the clone has to notice the change and find the dark twin by itself.
TEST(GSvgIconEngine, CloneFollowsTheSchemeAfterItsOriginalHasGone)
{
    ColorSchemeSwitch scheme;
    auto original = std::make_unique<GSvgIconEngine>(VX_DATA("icons/halves.svg"));
    const std::unique_ptr<QIconEngine> clone(original->clone());
    original.reset();

    scheme.toDark();
    EXPECT_EQ(leftHalf(clone->pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off)), green);
}

// A path that cannot be opened still gives a pixmap of the requested size, fully transparent, and
// not a null one.
TEST(GSvgIconEngine, MissingResourceGivesABlankIcon)
{
    const QIcon icon = svgIcon(QStringLiteral(":fnw_icons/no/such.svg"));
    const QImage image = icon.pixmap(16, 16).toImage();
    ASSERT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(image.pixelColor(8, 8).alpha(), 0);
}
