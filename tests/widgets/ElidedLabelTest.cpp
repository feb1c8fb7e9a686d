/*
 * Checks the tool tip wrapping as plain text, and the label by painting it off screen and reading
 * its picture, tool tip and size hints. The tool tip tests paint after each change and before they
 * read the tip, and that order must be kept when steps are added. Expected texts and sizes are
 * computed from the label's own font metrics where they depend on the font, so no pixel width of a
 * text is fixed.
 */
#include "widgets/ElidedLabel.h"

#include "support/TestSupport.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Neighbouring words use different letters, so words(3, 2) gives "aa bb cc" and a lost or swapped
// word shows in a comparison.
QString words(int count, int length)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QString(length, QLatin1Char('a' + i % 26)));
    return list.join(QLatin1Char(' '));
}

// An empty line counts as 1, because splitting an empty string yields one empty part.
QList<int> wordsPerLine(const QString& text)
{
    QList<int> counts;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        counts.append(int(line.split(QLatin1Char(' ')).size()));
    return counts;
}

const QString longText = QStringLiteral("A text far too long for the narrow label that shows it");

// Paints the label once, as showing it would.
QImage painted(QWidget& widget)
{
    // Works on a widget that was never shown, so the paint code runs without a window on screen.
    return widget.grab().toImage();
}

} // namespace

TEST(WrapToolTipText, BreaksLinesByTheCharactersOfTheirWords)
{
    struct Case {
        const char* name;
        QString text;
        QList<int> wordsPerLine;
    };
    // A twelfth word would bring a line to 108 letters, over the limit of 100, so 25 words split
    // into 11, 11 and 3. Counting the blanks would allow only 10 words a line.
    const QString fullLines = words(25, 9);
    const Case cases[] = {
        // 11 words are 99 characters without their blanks, 109 with them.
        {"25 words of nine letters", fullLines, {11, 11, 3}},
        {"each line feed part on its own", fullLines + QStringLiteral("\n\nshort"), {11, 11, 3, 1, 1}},
        {"a word longer than the maximum stands alone", QStringLiteral("tiny ") + QString(120, QLatin1Char('x')) + QStringLiteral(" end"), {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString wrapped = wrapToolTipText(c.text, 100);
        EXPECT_EQ(wordsPerLine(wrapped), c.wordsPerLine) << wrapped.toStdString();
        // Turning the breaks back into blanks must give the input again, which shows that each
        // break replaced one blank and no text was lost.
        EXPECT_EQ(QString(wrapped).replace(QLatin1Char('\n'), QLatin1Char(' ')), QString(c.text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }
    // 99 characters including one line feed: text below the limit comes back unchanged, with its
    // own break.
    const QString shorter = QString(99, QLatin1Char('x')).replace(10, 1, QLatin1Char('\n'));
    EXPECT_EQ(wrapToolTipText(shorter, 100), shorter);
}

TEST(ElidedLabel, NarrowLabelDrawsTheElidedTextAndOffersTheWholeTextAsToolTip)
{
    ElidedLabel label(longText, nullptr, Qt::ElideRight);
    label.setFixedWidth(80);
    const QImage image = painted(label);
    EXPECT_EQ(label.toolTip(), wrapToolTipText(longText, 100));

    // The same picture as a label whose text is the elided form and fits.
    const QString elided = label.fontMetrics().elidedText(longText, Qt::ElideRight, label.contentsRect().width());
    // Makes sure the text really was shortened; otherwise both labels would show the full text and
    // the comparison would say nothing.
    ASSERT_TRUE(elided.endsWith(QChar(0x2026)));
    ElidedLabel reference(elided, nullptr, Qt::ElideRight);
    // Images of different sizes are never equal, so the reference takes the label's size.
    reference.setFixedSize(label.size());
    EXPECT_EQ(painted(reference), image);
    EXPECT_EQ(reference.toolTip(), QString());
}

TEST(ElidedLabel, ToolTipFollowsTextChangesNotResizes)
{
    ElidedLabel label(longText, nullptr, Qt::ElideRight);
    label.setFixedWidth(80);
    painted(label);
    ASSERT_FALSE(label.toolTip().isEmpty());

    // The text now fits, yet the tip from the narrow state stays until setText() is called.
    label.setFixedWidth(2000);
    painted(label);
    EXPECT_FALSE(label.toolTip().isEmpty());
    label.setText(QStringLiteral("fits"));
    painted(label);
    EXPECT_EQ(label.toolTip(), QString());
}

TEST(ElidedLabel, CustomToolTipSticksUntilClearedThenTheNextTextBringsTheAutomaticOneBack)
{
    ElidedLabel label(longText, nullptr, Qt::ElideRight);
    label.setFixedWidth(80);
    // Set before the first paint, so painting an elided text must not replace it.
    label.setToolTip(QStringLiteral("x"));
    painted(label);
    EXPECT_EQ(label.toolTip(), QStringLiteral("x"));
    label.setText(longText + QStringLiteral(" and more"));
    painted(label);
    EXPECT_EQ(label.toolTip(), QStringLiteral("x"));

    // Clearing leaves the tip empty even though the text is still elided and painted again; only
    // the setText() below restores the automatic one.
    label.setToolTip(QString());
    painted(label);
    EXPECT_EQ(label.toolTip(), QString());
    label.setText(longText);
    painted(label);
    EXPECT_EQ(label.toolTip(), wrapToolTipText(longText, 100));
}

TEST(ElidedLabel, SizeHintsMeasureTheSimplifiedTextOnOneLine)
{
    const QString text = QStringLiteral("two\nlines   and a rather long tail of words to measure");
    ElidedLabel label(text, nullptr, Qt::ElideMiddle);
    // Left 3 and right 5 add the 8 to the widths below, top 2 and bottom 4 the 6 to the heights.
    label.setContentsMargins(3, 2, 5, 4);
    const QFontMetrics metrics(label.font());
    const int advance = metrics.horizontalAdvance(text.simplified());
    // The minimum width is expected to be 100 plus margins, so the text must be wider for the two
    // hints to differ.
    ASSERT_GT(advance, 100);
    EXPECT_EQ(label.sizeHint(), QSize(8 + advance, 6 + metrics.height()));
    EXPECT_EQ(label.minimumSizeHint(), QSize(8 + 100, 6 + metrics.height()));
    EXPECT_EQ(label.sizePolicy(), QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred));

    // Without eliding the label has to size itself like a QLabel, line break included, and offer
    // no tip even when 40 pixels are too narrow.
    ElidedLabel plain(text, nullptr, Qt::ElideNone);
    QLabel qtLabel(text);
    EXPECT_EQ(plain.sizeHint(), qtLabel.sizeHint());
    plain.setFixedWidth(40);
    painted(plain);
    EXPECT_EQ(plain.toolTip(), QString());
}
