/*
 * Checks small widgets by their size hints, their properties and the pixels they paint. The text
 * button is grabbed into an image and searched for exact pen colours, which needs the large bold
 * font that makeTextButton() sets up; an underline is told by the pen's colour near the bottom
 * edge. The separator and icon tests render into a transparent image instead, so whatever the
 * widget paints stands out.
 */
#include "widgets/GIconWidget.h"
#include "widgets/GImageButton.h"
#include "widgets/GSeparatorWidget.h"
#include "widgets/GTextButton.h"

#include "support/ColorSchemeSwitch.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

bool containsColor(const QImage& image, const QColor& color)
{
    // rgb() sets the alpha to 255 while a pixel may hold another; the mask drops it on both sides
    // and leaves red, green and blue. The match is exact, so a blended edge pixel of nearly the
    // same colour does not count.
    const QRgb wanted = color.rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (wanted & 0xffffff))
                return true;
    return false;
}

// A large bold text, so its stems are painted in the pen's very colour.
GTextButton* makeTextButton(QWidget* window)
{
    // The window owns the button, so callers do not delete it.
    auto* button = new GTextButton(QStringLiteral("HH"), window);
    QFont font = button->font();
    font.setPixelSize(30);
    font.setBold(true);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::Text, QColor(10, 20, 30));
    palette.setColor(QPalette::Link, QColor(0, 100, 200));
    palette.setColor(QPalette::Window, Qt::white);
    button->setPalette(palette);
    button->setAutoFillBackground(true);
    button->resize(120, 50);
    // Focus underlines as well; the focus test gives it back.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QImage paintedWithHover(GTextButton* button, bool hover)
{
    // The attribute stands for the mouse, so no pointer has to move. It is set before grab(),
    // which paints at once.
    button->setAttribute(Qt::WA_UnderMouse, hover);
    return button->grab().toImage();
}

// Rows of the lower quarter that hold the pen's colour: an underline.
bool underlined(const QImage& image, const QColor& pen)
{
    // For the button's height of 50 this part starts at row 37 and has 12 rows. The capitals HH
    // have no descenders that could put the pen's colour down there.
    const QImage lower = image.copy(0, image.height() * 3 / 4, image.width(), image.height() / 4);
    return containsColor(lower, pen);
}

} // namespace

TEST(GTextButton, SizeHintIsTheTextBoundsPlusMarginAndOffset)
{
    GTextButton button(QStringLiteral("Show more"), nullptr);
    button.setMargin(2);
    button.setLeftOffset(10);
    const QRect bounds = QFontMetrics(button.font()).boundingRect(QStringLiteral("Show more"));
    // The width gets offset and margin, 10 + 2 = 12, the height the margin alone. The margin
    // counts once per direction, not once per side.
    EXPECT_EQ(button.sizeHint(), QSize(bounds.width() + 12, bounds.height() + 2));
    EXPECT_EQ(button.minimumSizeHint(), button.sizeHint());

    GTextButton plain(nullptr);
    plain.setTextAndUpdate(QStringLiteral("Show more"));
    EXPECT_EQ(plain.text(), QStringLiteral("Show more"));
    EXPECT_EQ(plain.sizeHint(), QSize(bounds.width() + 2, bounds.height() + 2)) << "margin 2, no offset";
}

TEST(GTextButton, LinkStyleFollowsMouseFocusAndScheme)
{
    ColorSchemeSwitch scheme;
    QWidget window;
    GTextButton* button = makeTextButton(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QColor text(10, 20, 30);
    const QColor link(0, 100, 200);

    SCOPED_TRACE("plain: text colour, never underlined");
    // Hover is on here, so the missing underline is due to the style and not to the mouse.
    QImage image = paintedWithHover(button, true);
    EXPECT_TRUE(containsColor(image, text));
    EXPECT_FALSE(underlined(image, text));

    button->setLinkStyle();
    // darker(140) divides the brightness by 1.4, from 200 to about 143. A factor below 100 does
    // the opposite, so darker(70) is a lighter colour than the link itself.
    const struct {
        const char* name;
        bool dark;
        bool hover;
        QColor pen;
    } cases[] = {
        {"light, mouse away", false, false, link},
        {"light, under the mouse", false, true, link.darker(140)},
        {"dark, under the mouse", true, true, link.darker(70)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setColorSchemeOverride(c.dark);
        image = paintedWithHover(button, c.hover);
        EXPECT_TRUE(containsColor(image, c.pen));
        EXPECT_EQ(underlined(image, c.pen), c.hover);
    }
    // Back to light, where the focus check expects the link colour unchanged.
    setColorSchemeOverride(false);

    SCOPED_TRACE("focus underlines too");
    button->setFocusPolicy(Qt::StrongFocus);
    button->setFocus();
    // Focus takes effect in the active window, and activation may take a while, hence the wait.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->hasFocus(); }));
    EXPECT_TRUE(underlined(paintedWithHover(button, false), link));
}

TEST(GSeparatorWidget, TwoFadingRowsAtMostTwoPixelsHigh)
{
    GSeparatorWidget separator(nullptr);
    EXPECT_EQ(separator.maximumHeight(), 2);
    EXPECT_EQ(separator.minimumSizeHint(), QSize(1, 2));
    separator.resize(201, 2);
    QImage image(separator.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, so pixels the widget does not paint
    // stay transparent.
    separator.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

    const int last = image.width() - 1;
    // With 201 columns this is column 100, exactly between the ends 0 and 200.
    const int middle = image.width() / 2;
    EXPECT_LT(image.pixelColor(0, 0).alpha(), 5);
    EXPECT_NEAR(image.pixelColor(middle, 0).alpha(), 196, 3);
    EXPECT_LT(image.pixelColor(last, 0).alpha(), 5) << "the dark row fades out at both ends";
    EXPECT_EQ(image.pixelColor(middle, 0).red(), 0);
    EXPECT_LT(image.pixelColor(0, 1).alpha(), 5);
    EXPECT_EQ(image.pixelColor(last, 1), QColor(Qt::white)) << "the light row ends opaque";
}

TEST(GIconWidget, PaintsTheIconScaledToItsSize)
{
    GIconWidget widget(nullptr);
    widget.resize(32, 24);
    QImage empty(widget.size(), QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    // A copy, so that render() changes image and leaves empty for the comparison.
    QImage image = empty;
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image, empty) << "a null icon paints nothing";

    QPixmap red(4, 4);
    red.fill(Qt::red);
    widget.setIcon(QIcon(red));
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // The pixmap is 4 by 4. Red in both corners of 32 by 24 means that it was enlarged and also
    // stretched, since a square would cover 24 by 24 at most.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(31, 23), QColor(Qt::red));
}

TEST(GImageButton, FlatIconButtonWithoutFocus)
{
    QPixmap picture(8, 8);
    picture.fill(Qt::blue);
    GImageButton button(QIcon(picture), nullptr);
    EXPECT_FALSE(button.icon().isNull());
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    // The two literals join without a space between them, and the comparison is exact.
    EXPECT_EQ(button.styleSheet(), QStringLiteral("QToolButton { background-color: transparent; border: 0 }"
                                                  "QToolButton:hover { background-color: palette(light) }"));
}
