/*
 * Checks a hint made of a label and a button. The first test replaces, hides and clicks the button
 * and counts which action runs; the second switches the colour scheme and the application font and
 * checks which of them the label follows. Scheme, theme colours and font are shared by the whole
 * process, so that test ends by restoring the font and the light scheme.
 */
#include "services/xref/UsageHint.h"

#include "support/ColorSchemeSwitch.h"
#include "widgets/Theme.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

TEST(UsageHint, OnlyTheLatestActionRunsWhileItsContextLives)
{
    struct Case {
        const char* name;
        bool hideFirst;
        bool destroyContext;
        int firstRuns;
        int secondRuns;
    };
    const Case cases[] = {
        {"second button replaces the first", false, false, 0, 1},
        {"hidden, then set again", true, false, 0, 1},
        {"context gone", false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsageHint hint(nullptr);
        hint.show();
        int first = 0;
        int second = 0;
        // Held by pointer so that a case can destroy it between setting the button and clicking
        // it.
        auto context = std::make_unique<QObject>();
        hint.setButton(QStringLiteral(":fnw_icons/small/zoom-plus.svg"), QStringLiteral("One"), context.get(),
                       [&first] { ++first; });
        if (c.hideFirst) {
            hint.hideButton();
            EXPECT_TRUE(hint.button()->isHidden());
        }
        hint.setButton(QStringLiteral(":fnw_icons/small/zoom-minus.svg"), QStringLiteral("Two"), context.get(),
                       [&second] { ++second; });
        // Setting a button also brings a hidden one back.
        EXPECT_FALSE(hint.button()->isHidden());
        if (c.destroyContext)
            context.reset();
        // One click serves both counters: an earlier action still connected would raise first as
        // well.
        QTest::mouseClick(hint.button(), Qt::LeftButton);
        EXPECT_EQ(first, c.firstRuns);
        EXPECT_EQ(second, c.secondRuns);
    }
}

TEST(UsageHint, FollowsTheColourSchemeAndKeepsItsLargerFont)
{
    ColorSchemeSwitch scheme;
    scheme.toLight();
    recomputeThemeColors();
    const QFont applicationFont = QApplication::font();
    UsageHint hint(nullptr);
    hint.setText(QStringLiteral("No source folder set"));
    hint.show();
    const qreal size = hint.label()->font().pointSizeF();
    EXPECT_DOUBLE_EQ(size, applicationFont.pointSizeF() * 1.4);
    hint.label()->ensurePolished();
    const QColor light = hint.label()->palette().color(QPalette::WindowText);

    scheme.toDark();
    // As the framework application does on its palette signal.
    reapplyTheme();
    QCoreApplication::sendPostedEvents();
    hint.label()->ensurePolished();
    EXPECT_NE(hint.label()->palette().color(QPalette::WindowText), light) << "no new setText needed";
    EXPECT_EQ(hint.label()->text(), QStringLiteral("No source folder set"));

    QFont larger = applicationFont;
    larger.setPointSizeF(applicationFont.pointSizeF() * 2);
    QApplication::setFont(larger);
    // The size does not move with the application font: with 10 points at the start it stays 14,
    // where following the doubled font would give 28.
    EXPECT_DOUBLE_EQ(hint.label()->font().pointSizeF(), size);
    QApplication::setFont(applicationFont);
    scheme.toLight();
    reapplyTheme();
}
