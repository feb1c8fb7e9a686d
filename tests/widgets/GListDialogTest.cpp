/*
 * Checks a message dialog with a list: its initial look, how it grows as lines are added, and what
 * exec() returns. The size tests recompute the expected size from the font of the list, so they do
 * not depend on the fonts installed. The exec tests queue a click or key press before the call
 * blocks.
 */
#include "widgets/GListDialog.h"

#include "ModalDriver.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QSize expectedSize(const QListWidget* list, const QStringList& lines)
{
    const QFontMetrics metrics(list->font());
    int width = -1;
    int height = -1;
    for (const QString& line : lines) {
        height += metrics.height() + 3;
        width = qMax(width, metrics.horizontalAdvance(line) + 40);
    }
    return QSize(width + 60, height + 150);
}

// Matches the whole label and gives null if no button has it.
QPushButton* buttonWithText(GListDialog* dialog, const QString& text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

TEST(GListDialog, ShowsTheMessageAboveItsLines)
{
    GListDialog dialog(nullptr, QStringLiteral("Files"), QStringLiteral("These files changed:"));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("GListDialog"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Files"));
    EXPECT_EQ(dialog.label()->text(), QStringLiteral("These files changed:"));
    EXPECT_EQ(dialog.label()->objectName(), QStringLiteral("mLabel"));
    EXPECT_EQ(dialog.list()->objectName(), QStringLiteral("mList"));
    EXPECT_EQ(dialog.list()->selectionMode(), QAbstractItemView::NoSelection);
    // The size before any line is added; the first addItem() replaces it with a computed one.
    EXPECT_EQ(dialog.size(), QSize(419, 225));
    dialog.addItem(QIcon(), QStringLiteral("b.po"));
    EXPECT_EQ(dialog.list()->count(), 1);
    EXPECT_EQ(dialog.list()->item(0)->text(), QStringLiteral("b.po"));
}

TEST(GListDialog, GrowsWithItsLinesUpToABound)
{
    GListDialog dialog(nullptr, QStringLiteral("t"), QStringLiteral("m"));
    QStringList lines{QStringLiteral("one line of some length")};
    dialog.addItem(lines.first());
    EXPECT_EQ(dialog.size(), expectedSize(dialog.list(), lines));
    lines << QStringLiteral("a second and much longer line than the first");
    // The size follows from all lines together: the heights add up, while only the widest line
    // counts for the width.
    dialog.addItem(lines.last());
    EXPECT_EQ(dialog.size(), expectedSize(dialog.list(), lines));

    // Without an active window the bound is 640 x 480.
    for (int i = 0; i < 60; ++i)
        dialog.addItem(QString(120, QLatin1Char('x')));
    EXPECT_EQ(dialog.size(), QSize(640, 480));

    // With one, its size.
    QWidget window;
    window.resize(500, 400);
    window.show();
    window.activateWindow();
    // Activation arrives through the event loop. Without the wait the next line could still be
    // measured against the fixed bound.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The size is worked out again only when a line is added; here it shrinks from 640 x 480 to
    // the size of the window.
    dialog.addItem(QStringLiteral("x"));
    EXPECT_EQ(dialog.size(), QSize(500, 400));
}

TEST(GListDialog, ExecEndsWithTheIdOfTheClickedButtonOrZero)
{
    GListDialog dialog(nullptr, QStringLiteral("t"), QStringLiteral("m"));
    dialog.addItem(QStringLiteral("line"));
    dialog.addButton(QStringLiteral("Keep"), 3);
    dialog.addButton(QStringLiteral("Drop"), 7);
    whenModal<GListDialog>([](GListDialog* shown) {
        QTest::mouseClick(buttonWithText(shown, QStringLiteral("Keep")), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), 3);

    // The same dialog runs again, so the earlier answer of 3 must not stick.
    whenModal<GListDialog>([](GListDialog* shown) {
        QTest::mouseClick(buttonWithText(shown, QStringLiteral("Drop")), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), 7);

    // Escape gives 0 even after earlier clicks, so a button with the id 0 could not be told from a
    // cancelled dialog.
    whenModal<GListDialog>([](GListDialog* shown) { QTest::keyClick(shown, Qt::Key_Escape); });
    EXPECT_EQ(dialog.exec(), 0);
}
