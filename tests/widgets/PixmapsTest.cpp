/*
 * Checks the size in device pixels, the pixel ratio and the colour of pixmaps made from SVG files,
 * from bitmaps with a double-size variant and from icons. The colour in the middle shows which
 * source file was read. Files that cannot be read must give null pixmaps.
 */
#include "widgets/GSvgPixmap.h"
#include "widgets/IconTools.h"

#include "support/TestSupport.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Width and height of the image count device pixels, so the sampled point is the middle at any
// ratio. The pixmap must not be null.
QColor colourOf(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

// Also registered with QT_SCALE_FACTOR=1.5, where the screens have that ratio.
TEST(GSvgPixmap, RendersAtTheApplicationsPixelRatio)
{
    const bool scaled = qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("1.5");
    const qreal ratio = qApp->devicePixelRatio();
    ASSERT_EQ(ratio, scaled ? 1.5 : 1.0);
    struct Case {
        const char* name;
        GSvgPixmap pixmap;
        QSize pixels;
    };
    // Sizes are given in logical pixels and multiplied by the ratio: 20 by 10 becomes 30 by 15 at
    // 1.5, and the 32 pixel picture becomes 48.
    const Case cases[] = {
        {"own size", GSvgPixmap(VX_DATA("square16.svg")), scaled ? QSize(24, 24) : QSize(16, 16)},
        {"given size", GSvgPixmap(VX_DATA("square16.svg"), QSize(20, 10)), scaled ? QSize(30, 15) : QSize(20, 10)},
        {"kit picture", GSvgPixmap(QStringLiteral(":fnw_icons/messagebox/question.svg")),
         scaled ? QSize(48, 48) : QSize(32, 32)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.pixmap.size(), c.pixels);
        EXPECT_EQ(c.pixmap.devicePixelRatio(), ratio);
    }
    EXPECT_EQ(colourOf(cases[0].pixmap), QColor(Qt::red));
}

TEST(GSvgPixmap, UnreadableSvgGivesANullPixmap)
{
    for (const QString& path : {VX_DATA("missing.svg"), VX_DATA("not-an-svg.svg")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(GSvgPixmap(path).isNull());
        EXPECT_TRUE(GSvgPixmap(path, QSize(16, 16)).isNull());
    }
}

TEST(LoadPixmap2x, ReadsTheVariantForTheRatioAndScalesToTheLogicalSize)
{
    struct Case {
        const char* name;
        const char* file;
        qreal ratio;
        int width;
        int height;
        QSize pixels;
        QColor colour;
    };
    const QColor plain(Qt::red);
    const QColor twice(Qt::blue);
    // A missing file falls back to the other one, scaled to the same result. Width and height 0
    // ask for the picture's own logical size: 24 pixels at ratio 1.5 are 16 logical ones. The
    // result carries the requested ratio, not that of the file read.
    const Case cases[] = {
        {"ratio 1 reads the plain file", "both.png", 1.0, 16, 16, {16, 16}, plain},
        {"ratio 2 reads the variant", "both.png", 2.0, 16, 16, {32, 32}, twice},
        {"own size of the variant at 1.5", "both.png", 1.5, 0, 0, {24, 24}, twice},
        {"ratio 1 without the plain file", "only-2x.png", 1.0, 16, 16, {16, 16}, twice},
        {"ratio 2 without the variant", "plain-only.png", 2.0, 16, 16, {32, 32}, plain},
        {"a larger logical size", "both.png", 1.0, 40, 40, {40, 40}, plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPixmap pixmap =
            loadPixmap2x(TestSupport::dataPath(VX_TEST_DATA_DIR, QString::fromLatin1(c.file)), c.ratio, c.width, c.height);
        ASSERT_FALSE(pixmap.isNull());
        EXPECT_EQ(pixmap.size(), c.pixels);
        EXPECT_EQ(pixmap.devicePixelRatio(), c.ratio);
        EXPECT_EQ(colourOf(pixmap), c.colour);
    }
    EXPECT_TRUE(loadPixmap2x(VX_DATA("missing.png"), 2.0, 16, 16).isNull());
}

TEST(IconPixmap, TakesTheFirstAvailableSize)
{
    const QPixmap pixmap = iconPixmap(svgIcon(QStringLiteral(":fnw_icons/messagebox/info.svg")));
    // Compared in logical pixels, so the expected size holds when the screen ratio is not 1.
    EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), QSize(32, 32));
    EXPECT_TRUE(iconPixmap(QIcon()).isNull());
}
