/*
 * Checks the size editor and the point editor through their public calls, with a small QObject
 * standing at the other end of the property binding. Input goes in through the combo boxes or
 * through setValue, and the results are read in three places: the spied signal, the list of writes
 * the bound object received, and the validation messages. The size tests run in the shared
 * fixture, which resets the global ignore list, so a warning ignored elsewhere cannot go missing
 * here. The point test uses no rules and does without the fixture.
 */
#include "widgets/validating/GDoubleSpinBox.h"
#include "widgets/validating/GIntComboBox.h"
#include "widgets/validating/GPointEditWidget.h"
#include "widgets/validating/GPopupIcon.h"
#include "widgets/validating/GSizeWidget.h"

#include "support/TestSupport.h"
#include "widgets/validating/ValidationFixture.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Texture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QSize size READ size WRITE setSize NOTIFY sizeChanged)

public:
    QSize size() const { return m_size; }
    void setSize(const QSize& size)
    {
        // Recorded before the comparison, so a needless write of an unchanged size shows up too.
        writes.append(size);
        if (size != m_size)
            emit sizeChanged(m_size = size);
    }

    QList<QSize> writes;

signals:
    void sizeChanged(const QSize& size);

private:
    QSize m_size{128, 128};
};

// Reduces the states to their texts, so one comparison checks number, order and wording.
QStringList messages(const GValidationStateList& list)
{
    QStringList texts;
    for (const GValidationState& state : list)
        texts.append(state.message());
    return texts;
}

QList<QSize> sizes(const QSignalSpy& spy)
{
    QList<QSize> values;
    for (const QList<QVariant>& call : spy)
        values.append(call.first().toSize());
    return values;
}

using GSizeWidgetTest = ValidationTest;

const QString notPositive = QStringLiteral("Size must be a positive integer value");

} // namespace

TEST_F(GSizeWidgetTest, NewWidgetAsksForBothDimensions)
{
    GSizeWidget widget(nullptr);
    for (GIntComboBox* box : {widget.widthBox(), widget.heightBox()}) {
        EXPECT_TRUE(box->currentText().isEmpty());
        EXPECT_EQ(messages(box->validationStates()), QStringList{QStringLiteral("Value must not be empty")});
        ASSERT_EQ(box->count(), 11);
        EXPECT_EQ(box->itemData(0).toInt(), -1);
        EXPECT_EQ(box->itemText(10), QStringLiteral("16384"));
    }
    EXPECT_EQ(widget.focusProxy(), widget.widthBox());
}

TEST_F(GSizeWidgetTest, ChosenDimensionWritesTheSize)
{
    Texture texture;
    texture.setSize(QSize(64, 128));
    GSizeWidget widget(nullptr);
    widget.connectToProperty(&texture, "size", 0);
    EXPECT_EQ(widget.value(), QSize(64, 128));
    // The one write is the setSize call above; connecting added none.
    EXPECT_EQ(texture.writes, QList<QSize>{QSize(64, 128)}) << "showing the property writes nothing back";

    QSignalSpy changed(&widget, &GSizeWidget::sizeChanged);
    widget.widthBox()->setCurrentIndex(widget.widthBox()->findData(256));
    ASSERT_FALSE(changed.isEmpty());
    // Only the last signal is compared, so a box that announces a change more than once still
    // passes.
    EXPECT_EQ(sizes(changed).last(), QSize(256, 128));
    EXPECT_EQ(texture.size(), QSize(256, 128));

    // Not positive: refused by the box, so nothing follows.
    const struct {
        // "-1" is refused as typed text although -1 is also the data of the first list item.
        const char* text;
    } refused[] = {{"0"}, {"-5"}, {"-1"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.text);
        // Without clearing, the signal and the write of the accepted 256 would still be counted.
        changed.clear();
        texture.writes.clear();
        widget.widthBox()->lineEdit()->setText(QString::fromLatin1(r.text));
        EXPECT_EQ(messages(widget.widthBox()->validationStates()), QStringList{notPositive});
        EXPECT_TRUE(changed.isEmpty());
        EXPECT_TRUE(texture.writes.isEmpty());
    }
}

TEST_F(GSizeWidgetTest, EmptyAndSquareModes)
{
    GSizeWidget widget(nullptr);
    widget.setValue(QSize(32, 48));
    widget.setAllowEmpty(true);
    QSignalSpy changed(&widget, &GSizeWidget::sizeChanged);
    widget.widthBox()->lineEdit()->clear();
    ASSERT_FALSE(changed.isEmpty());
    // With empty allowed, a cleared box counts as -1 and the other dimension keeps its 48.
    EXPECT_EQ(sizes(changed).last(), QSize(-1, 48));

    widget.setSquared(true);
    EXPECT_TRUE(widget.heightBox()->isHidden());
    changed.clear();
    widget.widthBox()->lineEdit()->setText(QStringLiteral("64"));
    ASSERT_FALSE(changed.isEmpty());
    // While squared, the width entry supplies both sides: 64 gives 64 x 64, not 64 x 48.
    EXPECT_EQ(sizes(changed).last(), QSize(64, 64));
    widget.setSquared(false);
    EXPECT_FALSE(widget.heightBox()->isHidden());
}

TEST_F(GSizeWidgetTest, SetValueShowsSilentlyAndSizeRulesRun)
{
    // Declared before the widget, so it is destroyed after it and the callback's target outlives
    // the widget.
    struct Rule {
        GValidationStateList wide(QObject*, const QSize& size)
        {
            seen.append(size);
            // The limit itself passes: 100 x 50 compares 100 > 100 and gives nothing, 300 x 50
            // compares 300 > 100 and warns.
            if (size.width() > 2 * size.height())
                return GValidationState::warningList(QStringLiteral("wide"), QStringLiteral("rather wide"));
            return {};
        }
        QList<QSize> seen;
    } rule;
    Texture texture;
    GSizeWidget widget(nullptr);
    widget.addCallback(&rule, &Rule::wide);
    widget.connectToProperty(&texture, "size", 1);
    QSignalSpy changed(&widget, &GSizeWidget::sizeChanged);
    widget.setValue(QSize(100, 50));
    EXPECT_EQ(widget.widthBox()->currentText(), QStringLiteral("100"));
    EXPECT_EQ(widget.heightBox()->currentText(), QStringLiteral("50"));
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(texture.writes.isEmpty());
    // Silent towards signal and property, yet the rule was asked about the new size.
    EXPECT_EQ(rule.seen.last(), QSize(100, 50));
    EXPECT_FALSE(widget.popupIcon()->hasValidationStates());

    widget.setValue(QSize(300, 50));
    EXPECT_EQ(messages(widget.popupIcon()->validationList()), QStringList{QStringLiteral("rather wide")});

    widget.setError(QStringLiteral("not a texture size"));
    EXPECT_EQ(widget.popupIcon()->maxSeverity(), GValidationState::Error);
    widget.setError();
    // Clearing the error leaves no states at all: the size is still 300 x 50, but its warning does
    // not come back by itself.
    EXPECT_FALSE(widget.popupIcon()->hasValidationStates());
    widget.setWidthError(GValidationState::errorList(QStringLiteral("taken")));
    EXPECT_FALSE(widget.widthBox()->isValid());
    widget.setWidthError();
    EXPECT_TRUE(widget.widthBox()->isValid());
}

TEST(GPointEditWidget, AnnouncesEachChangedCoordinate)
{
    GPointEditWidget widget(nullptr);
    QList<QPointF> points;
    QObject::connect(&widget, &GPointEditWidget::pointChanged, [&](QPointF p) { points.append(p); });
    widget.setPointF(QPointF(1.5, -2.25));
    // x is applied before y, so a listener first sees the new x with the old y of 0. The outer
    // parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(points, (QList<QPointF>{QPointF(1.5, 0), QPointF(1.5, -2.25)}));
    points.clear();
    widget.setPointF(QPointF(1.5, -2.25));
    EXPECT_TRUE(points.isEmpty());
    widget.setPointF(QPointF(1.5, 4));
    // x stays at 1.5 and is not announced again, which leaves a single signal.
    EXPECT_EQ(points, QList<QPointF>{QPointF(1.5, 4)});
}

#include "SizeEditorsTest.moc"
