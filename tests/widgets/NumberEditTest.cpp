/*
 * Exercises the integer and decimal number editors, each a slider joined to a text field, with
 * simulated key, wheel and focus input. EditWindow puts an editor and a second line edit into one
 * active window; a test then sets scale and value, attaches a signal spy and acts as the user.
 * Value, slider, field text, field look and signal count are compared afterwards. The scale
 * converts between values and slider positions, so several expected positions come from
 * positionOf. Changes by code must stay silent, while accepted input by the user emits
 * valueChanged.
 */
#include "widgets/GDoubleEdit.h"
#include "widgets/GIntEdit.h"

#include "support/TestSupport.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

// These sheets are compared as whole strings. The 1px margin of the unfocused look takes the room
// of the 1px border in the other two, so the text does not shift when the look changes.
const QString unfocusedSheet = QStringLiteral("border:none; margin:1px; background:rgba(0,0,0,0)");
const QString focusedSheet = QStringLiteral("border:1px solid palette(shadow); background:palette(base)");
const QString redSheet = QStringLiteral("border:1px solid palette(shadow); background:#e0a0a0");

// The field shortcuts and the focus looks need an active window.
template <typename Edit>
struct EditWindow {
    // The arguments after the parent go straight to the editor: percent mode and power-of-two mode
    // for GIntEdit, percent mode alone for GDoubleEdit.
    template <typename... Args>
    explicit EditWindow(Args... args)
    {
        auto* layout = new QVBoxLayout(&window);
        edit = new Edit(&window, args...);
        other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        // gtest's ASSERT macros return from the function and cannot be used in a constructor, so
        // the result is kept for the test to assert.
        active = QTest::qWaitForWindowActive(&window);
    }

    QLineEdit* field() const { return edit->lineEdit(); }

    // Replaces the field's text key by key, as the user would; every prefix
    // that is acceptable on the way is taken too.
    void type(const QString& text)
    {
        field()->setFocus();
        field()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field(), Qt::Key_Backspace);
        else
            QTest::keyClicks(field(), text);
    }

    // The text but its last character, then that character: what the last
    // keystroke did is what the test looks at.
    template <typename Spy>
    void typeEndingWith(const QString& text, std::unique_ptr<Spy>& spy)
    {
        // An empty or one-character text has no prefix to type first. Its only keystroke is the
        // one under test, so the spy must exist before type() runs.
        if (text.size() <= 1) {
            field()->setFocus();
            field()->selectAll();
            spy = std::make_unique<Spy>(edit, &Edit::valueChanged);
            type(text);
            return;
        }
        type(text.chopped(1));
        // Starting the spy here leaves out the signals of accepted prefixes: for 50, the value 5
        // has already been taken and reported, and the count covers only the final 0.
        spy = std::make_unique<Spy>(edit, &Edit::valueChanged);
        QTest::keyClicks(field(), text.right(1));
    }

    // Owns the layout and both edits through Qt's parent links, so the raw pointers below are not
    // deleted separately.
    QWidget window;
    Edit* edit;
    QLineEdit* other;
    bool active = false;
};

// Feeds one wheel notch, 120 units downwards, through Qt's window system interface, so Qt itself
// finds the receiver under the pointer as for a real mouse. The window must have been shown,
// because windowHandle() is null before the native window exists. The flush delivers the event
// before the caller checks its effect.
void turnWheelOver(QWidget* widget)
{
    QWidget* window = widget->window();
    const QPoint local = widget->mapTo(window, widget->rect().center());
    QWindowSystemInterface::handleWheelEvent(window->windowHandle(), QPointF(local),
                                             QPointF(window->mapToGlobal(local)), QPoint(), QPoint(0, -120));
    QWindowSystemInterface::flushWindowSystemEvents();
}

} // namespace

TEST(GNumberEdit, BuildsSliderAndFieldWithTheirNamesAndSizes)
{
    EditWindow<GIntEdit> w(false, false);
    ASSERT_TRUE(w.active);
    QSlider* slider = w.edit->slider();
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 9999);
    EXPECT_EQ(slider->singleStep(), 100);
    EXPECT_EQ(slider->pageStep(), 1000);
    EXPECT_EQ(slider->minimumWidth(), 120);
    EXPECT_EQ(w.field()->width(), 50);
    EXPECT_EQ(w.edit->layout()->spacing(), 3);
    EXPECT_EQ(w.edit->focusProxy(), slider);
    EXPECT_EQ(slider->objectName(), QStringLiteral("GNumberEdit.slider"));
    EXPECT_EQ(w.field()->objectName(), QStringLiteral("GNumberEdit.lineedit"));
    EXPECT_EQ(w.field()->styleSheet(), unfocusedSheet);
    EXPECT_EQ(w.field()->text(), QString());

    w.edit->setObjectName(QStringLiteral("width"));
    EXPECT_EQ(w.field()->objectName(), QStringLiteral("widthLineEdit"));
}

TEST(GNumberEdit, WheelAndMovesByCodeChangeNothingButUserMovesDo)
{
    EditWindow<GIntEdit> w(false, false);
    ASSERT_TRUE(w.active);
    w.edit->setScale(GIntSliderScale(0, 100));
    w.edit->setValue(50);
    QSignalSpy changes(w.edit, &GIntEdit::valueChanged);

    // A plain QSlider would step when the wheel turns over it; here position and value must both
    // stay.
    turnWheelOver(w.edit->slider());
    EXPECT_EQ(w.edit->slider()->value(), GIntSliderScale(0, 100).positionOf(50));
    EXPECT_EQ(changes.count(), 0);

    // The handle goes to the far end, which stands for 100 on this scale, while value() still
    // answers 50.
    w.edit->setSliderPosition(9999);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(w.edit->value(), 50);
    w.edit->setScale(GIntSliderScale(0, 10));
    w.edit->setValue(3);
    EXPECT_EQ(changes.count(), 0);

    // A user move reports the scale's value there, unclamped.
    w.edit->slider()->setFocus();
    QTest::keyClick(w.edit->slider(), Qt::Key_End);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 10);
    EXPECT_EQ(w.field()->text(), QStringLiteral("10"));
}

TEST(GIntEdit, PercentTextsAreTakenAsTyped)
{
    const GIntSliderScale scale(0, 100);
    const struct {
        const char* text;
        bool taken;
    } cases[] = {{"50", true}, {"50%", true}, {"50 %", true}, {"%", false}, {"", false}, {"150", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EditWindow<GIntEdit> w(true, false);
        ASSERT_TRUE(w.active);
        w.edit->setScale(scale);
        w.edit->setValue(20);
        std::unique_ptr<QSignalSpy> changes;
        w.typeEndingWith(QString::fromUtf8(c.text), changes);
        // Read after the typing, because an accepted prefix may have moved the value: 150 passes
        // through 1 and 15 and leaves 15, whereas a lone % leaves the initial 20.
        const int before = c.taken ? 50 : w.edit->value();

        EXPECT_EQ(w.field()->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(w.field()->styleSheet(), c.taken ? focusedSheet : redSheet);
        EXPECT_EQ(w.edit->value(), before);
        EXPECT_EQ(w.edit->slider()->value(), scale.positionOf(before));
        if (c.taken) {
            // For 50% the value was already 50 before the last key, yet one signal is expected: an
            // accepted edit emits even if the number stays the same.
            ASSERT_EQ(changes->count(), 1);
            EXPECT_EQ(changes->at(0).at(0).toInt(), 50);
        } else {
            EXPECT_EQ(changes->count(), 0);
        }

        // Escape hands the focus to the slider and the field shows the value again.
        QTest::keyClick(w.field(), Qt::Key_Escape);
        EXPECT_TRUE(w.edit->slider()->hasFocus());
        EXPECT_EQ(w.field()->text(), QString::number(before) + QStringLiteral(" %"));
        EXPECT_EQ(w.field()->styleSheet(), unfocusedSheet);
    }
}

TEST(GIntEdit, ReturnEnterAndLeavingTheFieldShowTheValueAgain)
{
    EditWindow<GIntEdit> w(false, false);
    ASSERT_TRUE(w.active);
    w.edit->setScale(GIntSliderScale(0, 100));
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Leading zeros are accepted, so 007 sets 7 at once; the field is rewritten as 7 only when
        // the key hands the focus to the slider.
        w.type(QStringLiteral("007"));
        EXPECT_EQ(w.edit->value(), 7);
        QTest::keyClick(w.field(), key);
        EXPECT_TRUE(w.edit->slider()->hasFocus());
        EXPECT_EQ(w.field()->text(), QStringLiteral("7"));
    }
    // The typed prefix 12 was taken, 123 lies outside the scale.
    w.type(QStringLiteral("123"));
    EXPECT_EQ(w.edit->value(), 12);
    w.other->setFocus();
    EXPECT_EQ(w.field()->text(), QStringLiteral("12"));
    EXPECT_EQ(w.field()->styleSheet(), unfocusedSheet);
}

TEST(GIntEdit, MinusSignOnlyWhenTheScaleReachesBelowZero)
{
    for (const int minimum : {0, -10}) {
        SCOPED_TRACE(minimum);
        EditWindow<GIntEdit> w(false, false);
        ASSERT_TRUE(w.active);
        w.edit->setScale(GIntSliderScale(minimum, 10));
        w.type(QStringLiteral("-5"));
        // With a minimum of 0 the minus key is refused outright and only the 5 arrives. With -10
        // the lone minus may stand until the digit completes it.
        EXPECT_EQ(w.field()->text(), minimum < 0 ? QStringLiteral("-5") : QStringLiteral("5"));
        EXPECT_EQ(w.edit->value(), minimum < 0 ? -5 : 5);
    }
}

TEST(GIntEdit, StepKeysMoveByOneAndTenAndEmitEvenWhenClamped)
{
    const struct {
        Qt::Key key;
        int from;
        int to;
    } cases[] = {
        {Qt::Key_Up, 50, 51},       {Qt::Key_Down, 50, 49},     {Qt::Key_PageUp, 50, 60},
        {Qt::Key_PageDown, 50, 40}, {Qt::Key_Up, 100, 100},     {Qt::Key_PageUp, 95, 100},
        {Qt::Key_PageDown, 3, 0},   {Qt::Key_Down, 0, 0},
    };
    // The step is taken first and then clamped: PageUp from 95 aims at 105 and gives 100, PageDown
    // from 3 aims at -7 and gives 0. Up at 100 emits although nothing changes, so a listener
    // cannot take a signal as proof of a new value.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " from " << c.from);
        EditWindow<GIntEdit> w(false, false);
        ASSERT_TRUE(w.active);
        w.edit->setScale(GIntSliderScale(0, 100));
        w.edit->setValue(c.from);
        QSignalSpy changes(w.edit, &GIntEdit::valueChanged);
        w.field()->setFocus();
        QTest::keyClick(w.field(), c.key);
        ASSERT_EQ(changes.count(), 1);
        EXPECT_EQ(changes.at(0).at(0).toInt(), c.to);
        EXPECT_EQ(w.edit->value(), c.to);
        EXPECT_EQ(w.field()->text(), QString::number(c.to));
        EXPECT_EQ(w.edit->slider()->value(), GIntSliderScale(0, 100).positionOf(c.to));
    }
}

TEST(GIntEdit, StepKeysSaturateAtTheIntRange)
{
    EditWindow<GIntEdit> w(false, false);
    ASSERT_TRUE(w.active);
    // Adding 1 to INT_MAX overflows a signed int, which is undefined in C++, so clamping a sum
    // already formed in int would come too late. PageDown at INT_MIN tests the same at the lower
    // end with a step of ten.
    w.edit->setScale(GIntSliderScale(INT_MAX - 5, INT_MAX));
    w.edit->setValue(INT_MAX);
    w.field()->setFocus();
    QTest::keyClick(w.field(), Qt::Key_Up);
    EXPECT_EQ(w.edit->value(), INT_MAX);

    w.edit->setScale(GIntSliderScale(INT_MIN, INT_MIN + 5));
    w.edit->setValue(INT_MIN);
    QTest::keyClick(w.field(), Qt::Key_PageDown);
    EXPECT_EQ(w.edit->value(), INT_MIN);
}

TEST(GIntEdit, PowerOfTwoEditorSnapsTypedNumbers)
{
    // The powers from 1 to 100 are 1, 2, 4, 8, 16, 32 and 64: seven steps at slider positions 0 to
    // 6.
    const GIntSliderScale scale = GIntSliderScale::powersOfTwo(1, 100);
    const struct {
        const char* text;
        int value; // 0: not taken
    } cases[] = {{"90", 64}, {"3", 4}, {"100", 0}, {"2000000000", 0}};
    // 90 is 26 away from 64 and 38 from 128, so it gives 64; 3, midway between 2 and 4, gives 4.
    // 100 is nearer to 128, which exceeds the scale, and is refused. 2000000000 is nearest to
    // 2147483648, one more than an int can hold, and must not wrap into the range.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EditWindow<GIntEdit> w(false, true);
        ASSERT_TRUE(w.active);
        w.edit->setScale(scale);
        EXPECT_EQ(w.edit->slider()->maximum(), 6);
        w.edit->setValue(8);
        std::unique_ptr<QSignalSpy> changes;
        w.typeEndingWith(QString::fromUtf8(c.text), changes);
        // Snapping changes the value, not the text: the field keeps 90 while the value is 64, so
        // the user's typing is not disturbed.
        EXPECT_EQ(w.field()->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(changes->count(), c.value ? 1 : 0);
        if (c.value) {
            EXPECT_EQ(w.edit->value(), c.value);
        }
        EXPECT_EQ(w.field()->styleSheet(), c.value ? focusedSheet : redSheet);
        EXPECT_EQ(w.edit->slider()->value(), scale.positionOf(w.edit->value()));
    }
}

TEST(GIntEdit, SetScaleClampsAndStepBySliderPercentMovesWithoutSignal)
{
    GIntEdit edit(nullptr, true, false);
    QSignalSpy changes(&edit, &GIntEdit::valueChanged);
    EXPECT_EQ(edit.value(), 0);
    edit.setScale(GIntSliderScale(10, 1000));
    EXPECT_EQ(edit.value(), 10);
    EXPECT_EQ(edit.lineEdit()->text(), QStringLiteral("10 %"));
    edit.setValue(5000);
    EXPECT_EQ(edit.value(), 1000);
    EXPECT_EQ(edit.slider()->value(), 9999);

    edit.setValue(500);
    const int from = edit.scale().positionOf(500);
    edit.stepBySliderPercent(10);
    // The step is measured along the slider, not in the value: ten percent is 1000 positions, and
    // the scale turns the new position into the value.
    EXPECT_EQ(edit.value(), edit.scale().valueAt(from + 1000));
    edit.stepBySliderPercent(-1000);
    EXPECT_EQ(edit.value(), 10);
    edit.stepBySliderPercent(1000);
    EXPECT_EQ(edit.value(), 1000);
    EXPECT_EQ(changes.count(), 0);
}

TEST(GIntEdit, ScaleWithoutStepsLeavesAWorkingEditor)
{
    EditWindow<GIntEdit> w(false, true);
    ASSERT_TRUE(w.active);
    // The minimum 64 exceeds the maximum 10, so no power of two fits. The slider is left with the
    // single position 0, and the value rests on the minimum whatever step is tried.
    w.edit->setScale(GIntSliderScale::powersOfTwo(64, 10));
    EXPECT_EQ(w.edit->slider()->minimum(), 0);
    EXPECT_EQ(w.edit->slider()->maximum(), 0);
    EXPECT_EQ(w.edit->value(), 64);
    w.edit->stepBySliderPercent(5);
    EXPECT_EQ(w.edit->value(), 64);
    w.field()->setFocus();
    QTest::keyClick(w.field(), Qt::Key_Up);
    EXPECT_EQ(w.edit->value(), 64);
    EXPECT_EQ(w.field()->text(), QStringLiteral("64"));
}

TEST(GDoubleEdit, CommaBecomesAPointAndPartialNumbersWait)
{
    const struct {
        const char* typed;
        const char* shown;
        double value; // -1: not taken
    } cases[] = {{"2,5", "2.5", 2.5}, {"2.", "2.", -1}, {"-", "-", -1}, {"99.5", "99.5", 99.5}, {"-3", "-3", -1}};
    // The scale starts at 0, so -1 is free to mark a refused text. After 2 has been taken, the
    // added point leaves an unfinished number that turns the field red without a signal; -3 is
    // complete but below the scale and is treated the same way.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EditWindow<GDoubleEdit> w(false);
        ASSERT_TRUE(w.active);
        w.edit->setScale(GDoubleSliderScale(0.0, 100.0));
        w.edit->setValue(7.0);
        std::unique_ptr<QSignalSpy> changes;
        w.typeEndingWith(QString::fromUtf8(c.typed), changes);
        EXPECT_EQ(w.field()->text(), QString::fromUtf8(c.shown));
        if (c.value >= 0) {
            EXPECT_DOUBLE_EQ(w.edit->value(), c.value);
            EXPECT_EQ(w.edit->slider()->value(), GDoubleSliderScale(0.0, 100.0).positionOf(c.value));
            EXPECT_EQ(changes->count(), 1);
        } else {
            EXPECT_EQ(changes->count(), 0);
            EXPECT_EQ(w.field()->styleSheet(), redSheet);
        }
    }
}

TEST(GDoubleEdit, ShowsOneDecimalBelowAHundredAndNoneAbove)
{
    GDoubleEdit edit(nullptr, false);
    edit.setScale(GDoubleSliderScale(0.0, 1000.0));
    const struct {
        double value;
        const char* shown;
    } cases[] = {{5, "5"},       {5.26, "5.3"}, {12.34, "12.3"}, {99.96, "100"}, {100.4, "100"},
                 {250.4, "250"}, {3, "3"},      {0.04, "0"}};
    // Rounding can carry into the next form: 99.96 becomes 100.0 and shows as 100, and 0.04
    // becomes 0.0 and shows as 0, because a zero decimal is dropped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        edit.setValue(c.value);
        EXPECT_EQ(edit.lineEdit()->text(), QString::fromUtf8(c.shown));
    }
    edit.setPercentMode(true);
    edit.showValue(12.5);
    EXPECT_EQ(edit.lineEdit()->text(), QStringLiteral("12.5 %"));
}

TEST(GDoubleEdit, SetValueClampsSilentlyAndUserMovesEmit)
{
    EditWindow<GDoubleEdit> w(true);
    ASSERT_TRUE(w.active);
    w.edit->setScale(GDoubleSliderScale(0.0, 100.0));
    QSignalSpy changes(w.edit, &GDoubleEdit::valueChanged);
    w.edit->setValue(500);
    EXPECT_DOUBLE_EQ(w.edit->value(), 100.0);
    EXPECT_EQ(w.field()->text(), QStringLiteral("100 %"));
    EXPECT_EQ(w.edit->slider()->value(), 9999);
    EXPECT_EQ(w.edit->slider()->maximum(), 9999);
    EXPECT_EQ(changes.count(), 0);

    w.field()->setFocus();
    QTest::keyClick(w.field(), Qt::Key_PageDown);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_DOUBLE_EQ(changes.at(0).at(0).toDouble(), 90.0);
    // PageUp returns from 90 to 100, then Up aims at 101 and is clamped to 100. Both emit, which
    // takes the count from one to three.
    QTest::keyClick(w.field(), Qt::Key_PageUp);
    QTest::keyClick(w.field(), Qt::Key_Up);
    EXPECT_EQ(changes.count(), 3);
    EXPECT_DOUBLE_EQ(w.edit->value(), 100.0);

    w.edit->slider()->setFocus();
    QTest::keyClick(w.edit->slider(), Qt::Key_Home);
    ASSERT_EQ(changes.count(), 4);
    EXPECT_DOUBLE_EQ(w.edit->value(), 0.0);
    EXPECT_EQ(w.field()->text(), QStringLiteral("0 %"));
}
