/*
 * Exercises input widgets that keep their value in step with a Qt property of another object.
 * Connecting loads the widget from the property; later edits are written back, and the property's
 * notify signal updates the widget. A validation callback can refuse an edit before it is written,
 * and its states, like those passed to setError(), go to a popup icon. Options is the bound
 * object: its setters signal a change but not a repeated value, which ends the round trip between
 * widget and property. The last test checks that turning the wheel leaves the inputs alone.
 */
#include "widgets/validating/GCheckBox.h"
#include "widgets/validating/GDoubleComboBox.h"
#include "widgets/validating/GDoubleSpinBox.h"
#include "widgets/validating/GEnumComboBox.h"
#include "widgets/validating/GIntComboBox.h"
#include "widgets/validating/GPopupIcon.h"
#include "widgets/validating/GSliderUInt.h"
#include "widgets/validating/GSpinBox.h"

#include "support/TestSupport.h"
#include "widgets/validating/ValidationFixture.h"
#include "widgets/validating/WheelTurn.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

class Options : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QString flag READ flag WRITE setFlag NOTIFY flagChanged)
    Q_PROPERTY(uint level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(int offset READ offset WRITE setOffset NOTIFY offsetChanged)

public:
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled)
    {
        // Counted before the comparison, so that writing the value already held is noticed too,
        // although it emits nothing.
        ++writes;
        if (enabled != m_enabled)
            emit enabledChanged(m_enabled = enabled);
    }
    QString flag() const { return m_flag; }
    void setFlag(const QString& flag)
    {
        if (flag != m_flag)
            emit flagChanged(m_flag = flag);
    }
    uint level() const { return m_level; }
    void setLevel(uint level)
    {
        ++writes;
        if (level != m_level)
            emit levelChanged(m_level = level);
    }
    int offset() const { return m_offset; }
    void setOffset(int offset)
    {
        if (offset != m_offset)
            emit offsetChanged(m_offset = offset);
    }

    // Counts calls of setEnabled() and setLevel() together; the other two setters leave it alone.
    int writes = 0;

signals:
    void enabledChanged(bool enabled);
    void flagChanged(const QString& flag);
    void levelChanged(uint level);
    void offsetChanged(int offset);

private:
    bool m_enabled = true;
    QString m_flag;
    uint m_level = 0;
    int m_offset = 0;
};

// A rule for the check box, which passes its check state as an int. An empty list accepts the
// state; for Qt::Unchecked the error returned keeps the box from writing.
struct RefuseUnchecked {
    GValidationStateList validate(QObject*, const int& state)
    {
        if (state == Qt::Unchecked)
            return GValidationState::errorList(QStringLiteral("must stay on"));
        return {};
    }
};

using InputWidgetsTest = ValidationTest;

} // namespace

TEST_F(InputWidgetsTest, CheckBoxTakesOnlyLowerCaseTrueAsChecked)
{
    const struct {
        const char* text;
        bool checked;
    } cases[] = {{"True", false}, {"1", false}, {"true", true}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QWidget parent;
        GCheckBox box(&parent);
        // Starting from the opposite state forces setValue() to change the box in each case;
        // otherwise a call that did nothing could pass.
        box.setChecked(!c.checked);
        box.setValue(QString::fromLatin1(c.text));
        EXPECT_EQ(box.isChecked(), c.checked);
    }

    QWidget parent;
    Options options;
    // Set before connecting, so the checked box can come only from the initial load. The "TRUE"
    // further down arrives through flagChanged and is compared by the same case-sensitive rule.
    options.setFlag(QStringLiteral("true"));
    GCheckBox box(&parent);
    box.connectToStringProperty(&options, "flag", 0);
    EXPECT_TRUE(box.isChecked());
    options.setFlag(QStringLiteral("TRUE"));
    EXPECT_FALSE(box.isChecked());
}

TEST_F(InputWidgetsTest, CheckBoxWritesUnlessARuleRefusesOrItIsDisabled)
{
    QWidget parent;
    Options options;
    RefuseUnchecked rule;
    auto* box = new GCheckBox(&parent);
    box->setGeometry(10, 20, 120, 24);
    box->setTristate(true);
    box->addCallback(&rule, &RefuseUnchecked::validate);
    box->connectToProperty(&options, "enabled", 0);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(box->popupIcon()->parentWidget(), &parent);

    // With the property false beforehand, the write of true for a partially checked box becomes
    // visible.
    options.setEnabled(false);
    box->setCheckState(Qt::PartiallyChecked);
    EXPECT_TRUE(options.enabled()) << "partially checked writes true";

    // The icon is a child of this parent and could not be visible while the parent is hidden.
    parent.show();
    box->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(options.enabled()) << "refused";
    ASSERT_TRUE(box->popupIcon()->hasValidationStates());
    EXPECT_EQ(box->popupIcon()->validationList().first().message(), QStringLiteral("must stay on"));
    EXPECT_TRUE(box->popupIcon()->isVisible());
    // The icon starts 5 pixels to the right of the box: 10 + 120 + 5 = 135. Vertically its middle
    // is level with the box's middle, at 20 + 24 / 2 = 32, so half its own height is taken off.
    EXPECT_EQ(box->popupIcon()->x(), 10 + 120 + 5);
    EXPECT_EQ(box->popupIcon()->y(), 20 + 12 - box->popupIcon()->height() / 2);

    box->setCheckState(Qt::Checked);
    EXPECT_FALSE(box->popupIcon()->hasValidationStates());
    // The property is already true and a partially checked box would write true again, so the
    // value could not give a write away. The counter does.
    options.writes = 0;
    box->setEnabled(false);
    box->setCheckState(Qt::PartiallyChecked);
    EXPECT_EQ(options.writes, 0);

    // States handed in from outside reach the icon even though the box is disabled.
    box->setError(GValidationState::warningList(QStringLiteral("w"), QStringLiteral("from outside")));
    EXPECT_TRUE(box->popupIcon()->hasValidationStates());
}

// The usual order: the box is made without a parent, then a layout gives it
// one; its icon goes along and shows next to it.
TEST_F(InputWidgetsTest, CheckBoxIconFollowsTheBoxIntoALayout)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new GCheckBox(nullptr);
    box->setText(QStringLiteral("Keep backups"));
    EXPECT_EQ(box->popupIcon()->parentWidget(), box);
    // Left-aligned at its own width, so the window has room for the icon.
    layout->addWidget(box, 0, Qt::AlignLeft);
    layout->addStretch();
    // The layout already belongs to the window, so addWidget() gives the box its new parent at
    // once. The icon has to move along then, before anything is shown.
    EXPECT_EQ(box->popupIcon()->parentWidget(), &window);
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    box->setError(GValidationState::warningList(QStringLiteral("w"), QStringLiteral("from outside")));
    EXPECT_TRUE(box->popupIcon()->isVisible());
    EXPECT_EQ(box->popupIcon()->x(), box->x() + box->width() + 5);
    EXPECT_TRUE(window.rect().contains(box->popupIcon()->geometry())) << "inside the window, not clipped by the box";

    // Taken out of the window again, the box keeps its icon.
    box->setParent(nullptr);
    EXPECT_EQ(box->popupIcon()->parentWidget(), box);
    // Without a parent nobody else deletes the box.
    delete box;
}

// The icon is the parent's child: hidden with the box, shown again with it
// while the error holds, and gone with it.
TEST_F(InputWidgetsTest, CheckBoxIconFollowsTheBoxVisibilityAndLife)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new GCheckBox(nullptr);
    layout->addWidget(box, 0, Qt::AlignLeft);
    layout->addStretch();
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    box->setError(GValidationState::errorList(QStringLiteral("broken")));
    // The icon belongs to the window and not to the box, so deleting the box does not remove it by
    // way of Qt's ownership; the box has to see to that. The QPointer shows whether it did.
    QPointer<GPopupIcon> icon = box->popupIcon();
    ASSERT_TRUE(icon->isVisible());

    box->hide();
    EXPECT_FALSE(icon->isVisible()) << "hidden with the box";
    box->setError(GValidationState::errorList(QStringLiteral("still broken")));
    EXPECT_FALSE(icon->isVisible()) << "a new error on a hidden box shows nothing";
    box->show();
    EXPECT_TRUE(icon->isVisible()) << "back with the box";
    box->setError(GValidationStateList());
    box->hide();
    box->show();
    EXPECT_FALSE(icon->isVisible()) << "nothing to say";

    box->setError(GValidationState::errorList(QStringLiteral("broken")));
    delete box;
    EXPECT_TRUE(icon.isNull()) << "gone with the box";

    // A parent deleting its children in either order leaves nothing behind.
    auto* parent = new QWidget;
    auto* child = new GCheckBox(parent);
    child->setError(GValidationState::errorList(QStringLiteral("broken")));
    // Box and icon are siblings here. The parent's destructor reaches one while the other still
    // exists, and neither may be deleted a second time.
    icon = child->popupIcon();
    delete parent;
    EXPECT_TRUE(icon.isNull());
}

TEST_F(InputWidgetsTest, SliderAndSpinBoxesWriteTheirProperty)
{
    Options options;
    // Set before the connection, so that the 7 on the slider has to come from loading the
    // property.
    options.setLevel(7);
    GSliderUInt slider(nullptr);
    slider.setRange(0, 100);
    slider.connectToProperty(&options, "level", 0);
    EXPECT_EQ(slider.value(), 7);
    QList<uint> announced;
    // QSlider brings a valueChanged(int) of its own, so the uint signal has to be picked by type.
    // The check runs inside the emission, when the property must already hold the new value.
    QObject::connect(&slider, qOverload<uint>(&GSliderUInt::valueChanged), [&](uint value) {
        EXPECT_EQ(options.level(), value) << "announced after the write";
        announced.append(value);
    });
    slider.setEnabled(false);
    // Unlike the check box, the slider writes while disabled. The write makes the property signal
    // 40 back to the slider, which already has it, so a single announcement is expected.
    slider.setValue(40);
    EXPECT_EQ(options.level(), 40u) << "no enabled check";
    EXPECT_EQ(announced, QList<uint>{40});
    options.setLevel(60);
    EXPECT_EQ(slider.value(), 60);

    GSpinBoxInt spin(nullptr);
    EXPECT_EQ(spin.minimum(), std::numeric_limits<int>::min());
    spin.connectToProperty(&options, "offset", 0);
    spin.setValue(-5);
    EXPECT_EQ(options.offset(), -5);
    options.setOffset(9);
    EXPECT_EQ(spin.value(), 9);

    GSpinBoxUInt unsignedSpin(nullptr);
    EXPECT_EQ(unsignedSpin.minimum(), 0);
    // QSpinBox keeps its value in an int, so the unsigned box ends at the largest int and cannot
    // reach the upper half of the uint range.
    EXPECT_EQ(unsignedSpin.maximum(), std::numeric_limits<int>::max());
    // The level is still 60 from the slider part above, and that is the value this box has to
    // load.
    unsignedSpin.connectToProperty(&options, "level", 0);
    EXPECT_EQ(unsignedSpin.value(), 60);
    unsignedSpin.setValue(61);
    EXPECT_EQ(options.level(), 61u);
}

TEST_F(InputWidgetsTest, SpinBoxRefusesSeparatorsAndShowsGivenErrors)
{
    GSpinBoxInt spin(nullptr);
    // A separator is refused wherever it stands, even at the end as in "3." or alone, and whether
    // or not the digits around it would form a proper group.
    for (const char* text : {"1.000", "1,000", "3.", ","}) {
        SCOPED_TRACE(text);
        QString input = QString::fromLatin1(text);
        int pos = 0;
        // QSpinBox makes validate() protected while QAbstractSpinBox has it public. The call
        // through the base class still reaches the override, as the function is virtual.
        EXPECT_EQ(static_cast<QAbstractSpinBox&>(spin).validate(input, pos), QValidator::Invalid);
    }
    QString plain = QStringLiteral("1000");
    int pos = 0;
    EXPECT_EQ(static_cast<QAbstractSpinBox&>(spin).validate(plain, pos), QValidator::Acceptable);

    // An error shows in three places: red text, a right margin of 24 in the line edit and the
    // states in the icon.
    spin.setError(GValidationState::errorList(QStringLiteral("taken")));
    EXPECT_EQ(spin.styleSheet(), QStringLiteral("color:red"));
    EXPECT_EQ(spin.lineEdit()->textMargins().right(), 24);
    EXPECT_TRUE(spin.popupIcon()->hasValidationStates());
    // A warning replaces the error: the box counts as valid and loses the red text.
    spin.setError(GValidationState::warningList(QStringLiteral("w"), QStringLiteral("only a warning")));
    EXPECT_TRUE(spin.isValid());
    EXPECT_TRUE(spin.styleSheet().isEmpty());
    // Without an argument setError() clears the states and gives the text its margin back.
    spin.setError();
    EXPECT_EQ(spin.lineEdit()->textMargins().right(), 0);
    EXPECT_FALSE(spin.popupIcon()->hasValidationStates());
}

TEST_F(InputWidgetsTest, DoubleSpinBoxReadsTheCLocale)
{
    GDoubleSpinBox box(nullptr);
    EXPECT_EQ(box.locale(), QLocale::c());
    EXPECT_EQ(box.decimals(), 2);
    EXPECT_EQ(box.minimum(), -99999999999999.0);
    EXPECT_EQ(box.maximum(), 99999999999999.0);
    EXPECT_EQ(box.singleStep(), 0.1);
    // Text that may still become a number is Intermediate, so it can be typed, and fixup() leaves
    // "-" or "." as it is. "1.234" has a digit more than the two decimals allow and is cut to
    // "1.23". A comma or an exponent is refused outright, and fixup() does not repair it.
    const struct {
        const char* text;
        QValidator::State state;
        const char* fixed; // after fixup
    } cases[] = {
        {"12.5", QValidator::Acceptable, "12.5"},   {"-0.25", QValidator::Acceptable, "-0.25"},
        {"1.234", QValidator::Intermediate, "1.23"}, {"-", QValidator::Intermediate, "-"},
        {".", QValidator::Intermediate, "."},       {"-.", QValidator::Intermediate, "-."},
        {"", QValidator::Intermediate, ""},         {"1,5", QValidator::Invalid, "1,5"},
        {"1e3", QValidator::Invalid, "1e3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QString text = QString::fromLatin1(c.text);
        int pos = 0;
        EXPECT_EQ(box.validate(text, pos), c.state);
        box.fixup(text);
        EXPECT_EQ(text, QString::fromLatin1(c.fixed));
    }

    box.setValue(1234567.5);
    // The C locale box fills up to two decimals and puts no separators between the thousands. Its
    // minimum size follows the text it now shows.
    EXPECT_EQ(box.text(), QStringLiteral("1234567.50"));
    EXPECT_EQ(box.minimumSize(), box.sizeForText(QStringLiteral("1234567.50")));
}

TEST_F(InputWidgetsTest, WheelChangesNoneOfTheInputs)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    struct Input {
        const char* name;
        QWidget* widget;
        // Reads the current value as a QVariant, so that widgets with different value types can go
        // through one loop.
        std::function<QVariant()> value;
    };
    auto* intBox = new GIntComboBox(&window);
    auto* doubleBox = new GDoubleComboBox(&window);
    auto* enumBox = new GEnumComboBox(&window);
    for (int i = 0; i < 3; ++i) {
        intBox->addItem(QString::number(i), i);
        doubleBox->addItem(QString::number(i), double(i));
        enumBox->addItem(QString::number(i), QString::number(i));
    }
    // The combo boxes stand on the middle one of three entries, and the slider below in the middle
    // of its range, so a turn in either direction would have room to change them.
    intBox->setCurrentIndex(1);
    doubleBox->setCurrentIndex(1);
    enumBox->setCurrentIndex(1);
    auto* check = new GCheckBox(&window);
    auto* slider = new GSliderUInt(&window);
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setValue(50);
    auto* spin = new GSpinBoxInt(&window);
    auto* doubleSpin = new GDoubleSpinBox(&window);
    doubleSpin->setValue(5);
    const Input inputs[] = {
        {"int combo", intBox, [=] { return QVariant(intBox->currentText()); }},
        {"double combo", doubleBox, [=] { return QVariant(doubleBox->currentIndex()); }},
        {"enum combo", enumBox, [=] { return QVariant(enumBox->currentIndex()); }},
        {"check box", check, [=] { return QVariant(check->isChecked()); }},
        {"slider", slider, [=] { return QVariant(slider->value()); }},
        {"spin box", spin, [=] { return QVariant(spin->value()); }},
        {"double spin box", doubleSpin, [=] { return QVariant(doubleSpin->value()); }},
    };
    for (const Input& input : inputs)
        layout->addWidget(input.widget);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const Input& input : inputs) {
        SCOPED_TRACE(input.name);
        const QVariant before = input.value();
        // One notch down and two up do not cancel out. A combo box that followed the wheel would
        // go from index 1 to 2, back to 1 and on to 0, and the comparison would fail.
        turnWheelOver(input.widget, -120);
        turnWheelOver(input.widget, 120);
        turnWheelOver(input.widget, 120);
        EXPECT_EQ(input.value(), before);
    }

    // The same turn does move a plain slider: the event really arrives.
    auto* plain = new QSlider(Qt::Horizontal, &window);
    plain->setRange(0, 100);
    plain->setValue(50);
    layout->addWidget(plain);
    plain->show();
    // The slider joins a window that is already on screen, so its layout and show events have to
    // be handled before the wheel is turned over it.
    QCoreApplication::processEvents();
    turnWheelOver(plain, 120);
    EXPECT_NE(plain->value(), 50);
}

#include "InputWidgetsTest.moc"
