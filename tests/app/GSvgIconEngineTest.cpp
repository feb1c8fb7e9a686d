#include "app/GSvgIconEngine.h"

#include "support/ColorSchemeSwitch.h"
#include "support/TestSupport.h"
#include "widgets/IconTools.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);
const QColor green(0, 255, 0);

QColor leftHalf(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    return image.pixelColor(image.width() / 4, image.height() / 2);
}

} // namespace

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
        ASSERT_EQ(image.width(), c.pixels);
        ASSERT_EQ(image.height(), c.pixels);
        // A picture scaled up from a smaller rendering would blend the halves here.
        const int edge = c.pixels / 2;
        EXPECT_EQ(image.pixelColor(edge - 1, c.pixels / 2), red);
        EXPECT_EQ(image.pixelColor(edge, c.pixels / 2), blue);
    }
}

TEST(GSvgIconEngine, ReportsTheDefaultSizeOfTheSvgForEveryModeAndState)
{
    GSvgIconEngine engine(VX_DATA("icons/halves.svg"));
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        for (QIcon::State state : {QIcon::Off, QIcon::On})
            EXPECT_EQ(engine.availableSizes(mode, state), QList<QSize>{QSize(16, 16)});
    }
}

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
    EXPECT_EQ(leftHalf(colored.pixmap(16, 16)), red);
    // An icon made in the dark scheme starts dark.
    EXPECT_EQ(leftHalf(svgIcon(VX_DATA("icons/halves.svg")).pixmap(16, 16)), green);

    scheme.toLight();
    EXPECT_EQ(leftHalf(icon.pixmap(16, 16)), red);
}

TEST(GSvgIconEngine, CloneFollowsTheSchemeAfterItsOriginalHasGone)
{
    ColorSchemeSwitch scheme;
    auto original = std::make_unique<GSvgIconEngine>(VX_DATA("icons/halves.svg"));
    const std::unique_ptr<QIconEngine> clone(original->clone());
    original.reset();

    scheme.toDark();
    EXPECT_EQ(leftHalf(clone->pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off)), green);
}

TEST(GSvgIconEngine, MissingResourceGivesABlankIcon)
{
    const QIcon icon = svgIcon(QStringLiteral(":fnw_icons/no/such.svg"));
    const QImage image = icon.pixmap(16, 16).toImage();
    ASSERT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(image.pixelColor(8, 8).alpha(), 0);
}
