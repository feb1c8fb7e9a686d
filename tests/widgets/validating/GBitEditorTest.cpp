/*
 * Drives GBitEditor through its child widgets and checks that bit boxes, hex text, buttons and
 * names stay in step. Input is simulated as clicks and key presses, and a QSignalSpy on
 * valueChanged records each report as a pair of column and value. Button rows and digit counts are
 * derived from the bit count, so a change to the grid layout fails more than one test.
 */
#include "widgets/validating/GBitEditor.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Grid column 0 holds the names, so value column n sits at grid column n + 1. An empty cell or a
// widget of another type gives null, which callers have to check.
QToolButton* button(GBitEditor& editor, int row, int column = 0)
{
    QLayoutItem* item = editor.gridLayout()->itemAtPosition(row, column + 1);
    return item ? qobject_cast<QToolButton*>(item->widget()) : nullptr;
}

// Unpacks the spy's QVariant lists into typed pairs, so a whole sequence of reports is compared at
// once. toUInt keeps bit 31, which the 32-bit all-ones value needs.
QList<QPair<int, unsigned int>> emitted(const QSignalSpy& spy)
{
    QList<QPair<int, unsigned int>> values;
    for (const QList<QVariant>& call : spy)
        values.append({call.at(0).toInt(), call.at(1).toUInt()});
    return values;
}

} // namespace

TEST(GBitEditor, ButtonsSetTheWholeValueOnceForEveryWidth)
{
    struct Case {
        int bits;
        unsigned int before;
        unsigned int all, inverse;
        const char* allText;
        const char* inverseText;
    };
    // The inverse stays within the width: for 5 bits 0x01 becomes 0x1E, not 0xFFFFFFFE.
    const Case cases[] = {
        {32, 0x0, 0xFFFFFFFFu, 0xFFFFFFFFu, "ffffffff", "ffffffff"},
        {16, 0x00F0, 0xFFFF, 0xFF0F, "ffff", "ff0f"},
        {8, 0x0F, 0xFF, 0xF0, "ff", "f0"},
        {5, 0x01, 0x1F, 0x1E, "1f", "1e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        GBitEditor editor(nullptr, 1, c.bits);
        const int b = c.bits;
        // Below title row 0 and the b bit rows come a gap, the hex value and another gap, which
        // puts the buttons at b + 4 to b + 6. For 8 bits that is rows 12 to 14.
        QToolButton* all = button(editor, b + 4);
        QToolButton* none = button(editor, b + 5);
        QToolButton* inverse = button(editor, b + 6);
        ASSERT_TRUE(all && none && inverse);
        EXPECT_EQ(all->text(), QStringLiteral("All"));
        EXPECT_EQ(none->text(), QStringLiteral("None"));
        EXPECT_EQ(inverse->text(), QStringLiteral("Inv."));
        // One hex digit covers four bits, rounded up: 5 bits give (5 + 3) / 4 = 2 digits.
        EXPECT_EQ(editor.valueEdit(0)->maxLength(), (b + 3) / 4);

        editor.setValueInBoxes(0, c.before);
        QSignalSpy values(&editor, &GBitEditor::valueChanged);
        QTest::mouseClick(inverse, Qt::LeftButton);
        EXPECT_EQ(emitted(values), (QList<QPair<int, unsigned int>>{{0, c.inverse}}));
        EXPECT_EQ(editor.valueEdit(0)->text(), QString::fromLatin1(c.inverseText));

        values.clear();
        QTest::mouseClick(all, Qt::LeftButton);
        QTest::mouseClick(all, Qt::LeftButton);
        // At 32 bits inverting 0 already gave all ones, so pressing All reports nothing there. In
        // the other cases the first press reports and the second does not.
        const auto expectedAll = c.inverse == c.all ? QList<QPair<int, unsigned int>>()
                                                    : QList<QPair<int, unsigned int>>{{0, c.all}};
        EXPECT_EQ(emitted(values), expectedAll) << "a second press changes nothing";
        EXPECT_EQ(editor.valueEdit(0)->text(), QString::fromLatin1(c.allText));
        EXPECT_EQ(editor.getValueFromBoxes(0), c.all);

        values.clear();
        QTest::mouseClick(none, Qt::LeftButton);
        EXPECT_EQ(emitted(values), (QList<QPair<int, unsigned int>>{{0, 0}}));
        EXPECT_EQ(editor.valueEdit(0)->text(), QString(QLatin1Char('0')).repeated((b + 3) / 4));
    }
}

TEST(GBitEditor, BoxesAndTextEditTheirColumn)
{
    GBitEditor editor(nullptr, 2, 16);
    EXPECT_EQ(editor.columnCount(), 2);
    QSignalSpy values(&editor, &GBitEditor::valueChanged);
    editor.bitBox(1, 3)->click();
    EXPECT_EQ(emitted(values), (QList<QPair<int, unsigned int>>{{1, 0x8}}));
    EXPECT_EQ(editor.valueEdit(1)->text(), QStringLiteral("0008"));
    EXPECT_TRUE(editor.valueEdit(0)->text().isEmpty()) << "columns are apart";

    values.clear();
    QTest::keyClicks(editor.valueEdit(0), QStringLiteral("a1"));
    EXPECT_EQ(emitted(values), (QList<QPair<int, unsigned int>>{{0, 0xa}, {0, 0xa1}}));
    EXPECT_EQ(editor.getValueFromBoxes(0), 0xa1u);

    values.clear();
    // clear() is not user input and adds no report; the three zeros come from the three keys,
    // although the value stays the same between them. Text that is not hex counts as 0 and is left
    // in the field.
    editor.valueEdit(1)->clear();
    QTest::keyClicks(editor.valueEdit(1), QStringLiteral("xyz"));
    EXPECT_EQ(emitted(values), (QList<QPair<int, unsigned int>>{{1, 0}, {1, 0}, {1, 0}}));
    EXPECT_EQ(editor.valueEdit(1)->text(), QStringLiteral("xyz"));
    EXPECT_EQ(editor.getValueFromBoxes(1), 0u);

    values.clear();
    // Setting the boxes from code is silent: valueChanged is not emitted and the text keeps its
    // old content, so a caller that wants matching text has to set it as well.
    editor.setValueInBoxes(1, 0x8001);
    EXPECT_TRUE(editor.bitBox(1, 15)->isChecked());
    EXPECT_EQ(editor.valueEdit(1)->text(), QStringLiteral("xyz"));
    EXPECT_TRUE(values.isEmpty());
}

TEST(GBitEditor, NamesAreEditedAndReportedTogether)
{
    GBitEditor editor(nullptr, 1, 4);
    QSignalSpy labels(&editor, &GBitEditor::labelsChanged);
    QTest::keyClicks(editor.nameEdit(2), QStringLiteral("!"));
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.first().first().toStringList(),
              QStringList({QStringLiteral("bit_0"), QStringLiteral("bit_1"), QStringLiteral("bit_2!"),
                           QStringLiteral("bit_3")}));

    // A list shorter than the bit count renames just the first fields; bit 3 keeps its default
    // name.
    editor.setLabels({QStringLiteral("ready"), QStringLiteral("busy")});
    EXPECT_EQ(editor.nameEdit(1)->text(), QStringLiteral("busy"));
    EXPECT_EQ(editor.nameEdit(3)->text(), QStringLiteral("bit_3"));
    editor.setColumnTitle(0, QStringLiteral("status"));
    auto* title = qobject_cast<QLabel*>(editor.gridLayout()->itemAtPosition(0, 1)->widget());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("status"));
}

TEST(GBitEditor, GridRowsFollowTheBitCount)
{
    GBitEditor editor(nullptr, 2, 8);
    QGridLayout* grid = editor.gridLayout();
    const auto widgetAt = [&](int row, int column) {
        QLayoutItem* item = grid->itemAtPosition(row, column);
        return item ? item->widget() : nullptr;
    };
    EXPECT_EQ(qobject_cast<QLabel*>(widgetAt(0, 0))->text(), QStringLiteral("Bit's name"));
    for (int bit = 0; bit < 8; ++bit) {
        EXPECT_EQ(widgetAt(1 + bit, 0), editor.nameEdit(bit));
        EXPECT_EQ(widgetAt(1 + bit, 2), editor.bitBox(1, bit));
    }
    EXPECT_EQ(widgetAt(9, 1), nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(widgetAt(10, 0))->text(), QStringLiteral("value (hex)"));
    EXPECT_EQ(widgetAt(10, 2), editor.valueEdit(1));
    EXPECT_EQ(widgetAt(11, 1), nullptr);
    for (int row : {12, 13, 14})
        EXPECT_TRUE(qobject_cast<QToolButton*>(widgetAt(row, 2)));
    EXPECT_EQ(grid->columnStretch(0), 10);
    EXPECT_EQ(grid->columnStretch(2), 5);

    // Each widget lies directly above its left neighbour.
    const QObjectList children = editor.children();
    EXPECT_EQ(children.indexOf(editor.bitBox(1, 0)), children.indexOf(editor.bitBox(0, 0)) + 1);
    EXPECT_EQ(children.indexOf(editor.valueEdit(1)), children.indexOf(editor.valueEdit(0)) + 1);
}

TEST(GBitEditor, BitCountIsLimitedToAWord)
{
    // Requests outside 1 to 32 are clamped to the nearer end and logged as a warning: 64 builds 32
    // bits, -3 builds 1.
    for (const auto& [asked, built] : {std::pair{0, 1}, std::pair{64, 32}, std::pair{-3, 1}}) {
        SCOPED_TRACE(asked);
        LogCapture log;
        // Capture and level mask have to be in place before the editor is built, or a warning from
        // its constructor would be lost.
        GLogServer::setLevelMask(GLogServer::AllLevels);
        GBitEditor editor(nullptr, 1, asked);
        EXPECT_EQ(editor.bitCount(), built);
        EXPECT_TRUE(editor.bitBox(0, built - 1));
        EXPECT_FALSE(editor.bitBox(0, built));
        EXPECT_TRUE(log.text().contains(QStringLiteral("WARN"))) << log.text().toStdString();
    }
}
