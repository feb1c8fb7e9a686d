/*
 * Runs the validating combo boxes for int, unsigned, double and enumeration values through typed,
 * set and bound input. Text goes in through the edit or a setter, and the tests read back the
 * validation messages, the commit signals, the edit's colour and margin, and the icon. Small
 * helpers flatten state lists and recorded signals so that one comparison covers a whole sequence.
 * Two local classes supply data: a QObject with notifying properties that logs its setter calls,
 * and an enumeration in which one key has no label.
 */
#include "widgets/validating/GDoubleComboBox.h"
#include "widgets/validating/GEnumComboBox.h"
#include "widgets/validating/GIntComboBox.h"
#include "widgets/validating/GPopupIcon.h"
#include "widgets/validating/GUIntComboBox.h"

#include "support/TestSupport.h"
#include "widgets/validating/ValidationFixture.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Keeps list order, so one EXPECT_EQ checks the number, order and wording of the states together.
QStringList messages(const GValidationStateList& list)
{
    QStringList texts;
    for (const GValidationState& state : list)
        texts.append(state.message());
    return texts;
}

// Takes the first argument of each recorded call, so the spied signal must have one. Spies on the
// valueChanged overload without arguments are checked by size() or isEmpty() instead.
QVariantList arguments(const QSignalSpy& spy)
{
    QVariantList values;
    for (const QList<QVariant>& call : spy)
        values.append(call.first());
    return values;
}

// Looks the method up by name at run time, so it must stay known to the meta-object system under
// this name and signature; a rename still compiles. The box lives in the calling thread, so the
// call is direct and its effects can be checked on the next line.
void validateAndNotify(GComboBox* box, const QString& text)
{
    QMetaObject::invokeMethod(box, "validateAndNotify", Q_ARG(QString, text));
}

// A property owner for the binding tests. The write log is kept apart from the change signals, so
// a test can tell a box that did not write from one that wrote the value already there.
class Scale : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double factor READ factor WRITE setFactor NOTIFY factorChanged)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)

public:
    double factor() const { return m_factor; }
    void setFactor(double factor)
    {
        // Logged before the comparison, so that a write of an equal value counts too.
        writes.append(factor);
        // Stops a cycle of write, notify and write again between the property and a bound box.
        if (factor == m_factor)
            return;
        m_factor = factor;
        emit factorChanged(factor);
    }
    QString mode() const { return m_mode; }
    void setMode(const QString& mode)
    {
        writes.append(mode);
        if (mode == m_mode)
            return;
        m_mode = mode;
        emit modeChanged(mode);
    }

    // Both setters append here in call order, which is why numbers and strings share one variant
    // list.
    QVariantList writes;

signals:
    void factorChanged(double factor);
    void modeChanged(const QString& mode);

private:
    double m_factor = 1.0;
    QString m_mode = QStringLiteral("fit");
};

class Modes : public IEnumeration
{
public:
    Modes()
    {
        // The key order becomes the item order in the box: "fill" is item 1 and "none" item 2.
        // With no label for "none", item 2 shows empty text.
        m_elements.keys = {QStringLiteral("fit"), QStringLiteral("fill"), QStringLiteral("none")};
        m_elements.labels = {{QStringLiteral("fit"), QStringLiteral("Fit")},
                             {QStringLiteral("fill"), QStringLiteral("Fill")}};
    }
    const Elements& elements() const override { return m_elements; }

private:
    Elements m_elements;
};

using GComboBoxTest = ValidationTest;

// These are compared word for word with the messages the boxes produce, so a change of wording
// there must be made here too.
const QString mustNotBeEmpty = QStringLiteral("Value must not be empty");
const QString notInteger = QStringLiteral("Value must be an integer number");
const QString notPositive = QStringLiteral("Value must be a positive integer number");
const QString notDouble = QStringLiteral("Value must be an floating point number");

} // namespace

TEST_F(GComboBoxTest, NewIntBoxIsEmptyUntilEmptyIsAllowed)
{
    GIntComboBox box(nullptr);
    EXPECT_TRUE(box.currentText().isEmpty());
    EXPECT_EQ(messages(box.validationStates()), QStringList{mustNotBeEmpty});
    EXPECT_FALSE(box.isValid());

    QSignalSpy texts(&box, &QComboBox::editTextChanged);
    QSignalSpy values(&box, qOverload<int>(&GIntComboBox::valueChanged));
    // The stored states are the result of the last validation, so changing the rule alone leaves
    // the old message in place.
    box.setAllowEmpty(true, 5);
    EXPECT_TRUE(texts.isEmpty());
    EXPECT_EQ(messages(box.validationStates()), QStringList{mustNotBeEmpty}) << "nothing validated yet";
    box.reValidate();
    EXPECT_TRUE(box.validationStates().isEmpty());
    EXPECT_TRUE(values.isEmpty()) << "reValidate never commits";
    // The blank text passes now and is committed as 5, the second argument of setAllowEmpty, while
    // the edit itself stays blank.
    validateAndNotify(&box, QString());
    EXPECT_EQ(arguments(values), QVariantList{5});
    EXPECT_EQ(box.value(), 5);
}

TEST_F(GComboBoxTest, IntSetValueAnnouncesTwiceOnceChanged)
{
    GIntComboBox box(nullptr);
    // Set before the spy exists, so only the signals of setValue are counted: going from 3 to 7
    // announces 7 twice, and setting 7 again announces nothing.
    box.setEditText(QStringLiteral("3"));
    QSignalSpy values(&box, qOverload<int>(&GIntComboBox::valueChanged));
    box.setValue(7);
    EXPECT_EQ(box.currentText(), QStringLiteral("7"));
    EXPECT_EQ(arguments(values), QVariantList({7, 7}));
    values.clear();
    box.setValue(7);
    EXPECT_TRUE(values.isEmpty());
}

TEST_F(GComboBoxTest, TypedTextIsCheckedAgainstTheBoxType)
{
    // A thousand nines overflow double as well, whose largest value has 309 digits, so the same
    // text must fail in all three boxes.
    const QString digits(1000, QLatin1Char('9'));
    struct Case {
        const char* name;
        // Hands over a box without a parent; the loop takes ownership, and each row starts from a
        // new box with no states left from the row before.
        std::function<GComboBox*()> make;
        QString text;
        QStringList errors;
        QVariant committed; // null: nothing committed
    };
    const auto intBox = [] { return new GIntComboBox(nullptr); };
    const auto uintBox = [] { return new GUIntComboBox(nullptr); };
    // A QComboBox that is not editable has no line edit, and the loop writes through lineEdit().
    const auto doubleBox = [] {
        auto* box = new GDoubleComboBox(nullptr);
        box->setEditable(true);
        return box;
    };
    // 4294967295 is the largest 32-bit unsigned value and must pass. Exponents are refused by both
    // integer boxes, and the hexadecimal form by all three.
    const Case cases[] = {
        {"int", intBox, "-12", {}, -12},
        {"int exponent", intBox, "1e99", {notInteger}, {}},
        {"int hex", intBox, "0x10", {notInteger}, {}},
        {"int too many digits", intBox, digits, {notInteger}, {}},
        {"uint negative", uintBox, "-1", {notPositive}, {}},
        {"uint largest", uintBox, "4294967295", {}, 4294967295u},
        {"uint exponent", uintBox, "1e99", {notPositive}, {}},
        {"uint hex", uintBox, "0x10", {notPositive}, {}},
        {"uint too many digits", uintBox, digits, {notPositive}, {}},
        {"double", doubleBox, "2.5", {}, 2.5},
        {"double word", doubleBox, "x", {notDouble}, {}},
        {"double hex", doubleBox, "0x10", {notDouble}, {}},
        {"double too many digits", doubleBox, digits, {notDouble}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<GComboBox> box(c.make());
        QVariantList committed;
        // The overload without arguments exists in the base class, so one connection serves all
        // three types; the casts then pick the matching value(), and the double box is read from
        // its text.
        QObject::connect(box.get(), qOverload<>(&GComboBox::valueChanged), [&] {
            if (auto* b = qobject_cast<GIntComboBox*>(box.get()))
                committed.append(b->value());
            else if (auto* u = qobject_cast<GUIntComboBox*>(box.get()))
                committed.append(u->value());
            else
                committed.append(box->currentText().toDouble());
        });
        // Hides the factory lambda of the same name; from here on it is the box under test, or
        // null for the other types.
        auto* uintBox = qobject_cast<GUIntComboBox*>(box.get());
        QList<uint> uintValues;
        if (uintBox)
            QObject::connect(uintBox, qOverload<uint>(&GUIntComboBox::valueChanged), [&](uint v) { uintValues.append(v); });
        // QLineEdit::setText emits textChanged but not textEdited, so validation has to work
        // without a real key press.
        box->lineEdit()->setText(c.text);
        EXPECT_EQ(messages(box->validationStates()), c.errors);
        EXPECT_EQ(box->currentText(), c.text) << "kept as typed";
        // Accepted text must commit exactly once, refused text not at all.
        EXPECT_EQ(committed, c.committed.isNull() ? QVariantList() : QVariantList{c.committed});
        if (uintBox && !c.committed.isNull()) {
            EXPECT_EQ(uintValues, QList<uint>{c.committed.toUInt()});
        }
        if (!c.errors.isEmpty()) {
            EXPECT_EQ(box->lineEdit()->palette().color(QPalette::Text), QColor(Qt::red));
            EXPECT_TRUE(box->popupIcon()->hasValidationStates());
        }
    }
}

TEST_F(GComboBoxTest, DoubleBoxSelectsPresetsAndWritesWhileEnabled)
{
    Scale scale;
    GDoubleComboBox box(nullptr);
    box.setEditable(true);
    box.addItem(QStringLiteral("150 %"), 1.5);
    box.addItem(QStringLiteral("250 %"), 2.5);
    // Adding the first item to an empty QComboBox makes it current, so index and text are cleared
    // to start blank.
    box.setCurrentIndex(-1);
    box.clearEditText();
    QSignalSpy indexes(&box, &QComboBox::currentIndexChanged);
    box.setValue(0);
    EXPECT_TRUE(indexes.isEmpty()) << "blank text reads as 0";
    EXPECT_TRUE(box.currentText().isEmpty());

    box.connectToProperty(&scale, "factor", 0);
    EXPECT_EQ(box.currentText(), QStringLiteral("1"));
    // 2.5 is the data of item 1, so that item is selected, yet the edit shows the number and not
    // the label "250 %".
    box.setValue(2.5);
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(box.currentText(), QStringLiteral("2.5"));
    EXPECT_EQ(scale.factor(), 2.5);
    // No item holds 3.125: the index drops to -1, and the value still reaches the property.
    box.setValue(3.125);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.currentText(), QStringLiteral("3.125"));
    EXPECT_EQ(scale.factor(), 3.125);

    box.setEnabled(false);
    // Drops the writes logged above. The check has to come before the direct setFactor call, which
    // logs a write itself.
    scale.writes.clear();
    box.lineEdit()->setText(QStringLiteral("4"));
    EXPECT_TRUE(scale.writes.isEmpty());
    scale.setFactor(1.5);
    box.setEnabled(true);
    EXPECT_EQ(box.currentIndex(), 0) << "enabling shows the property again";

    // Not editable: an item change has no text to commit.
    GDoubleComboBox fixed(nullptr);
    // The first item becomes current before the spy exists, so going to index 1 is a real change.
    fixed.addItem(QStringLiteral("a"), 1.5);
    fixed.addItem(QStringLiteral("b"), 2.5);
    QSignalSpy values(&fixed, qOverload<double>(&GDoubleComboBox::valueChanged));
    fixed.setCurrentIndex(1);
    EXPECT_TRUE(values.isEmpty());
}

TEST_F(GComboBoxTest, WarningsCommitButShowAsErrorColourAndMargin)
{
    struct Rule {
        GValidationStateList warnOdd(QObject*, const int& value)
        {
            // A negative odd value gives -1 here, which is still true.
            if (value % 2)
                return GValidationState::warningList(QStringLiteral("odd"), QStringLiteral("odd value"));
            return {};
        }
    } rule;
    // The order matters: ignoreGlobally changes a shared instance and nothing in the loop takes it
    // back, so the shown case must run first.
    for (bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "ignored" : "shown");
        if (ignored)
            GGlobalIgnoreList::instance()->ignoreGlobally(QStringLiteral("odd"));
        GIntComboBox box(nullptr);
        // The callback refers to the rule object, which is declared outside the loop and so
        // outlives each box.
        box.addCallback(&rule, &Rule::warnOdd);
        QSignalSpy values(&box, qOverload<int>(&GIntComboBox::valueChanged));
        box.lineEdit()->setText(QStringLiteral("3"));
        EXPECT_EQ(arguments(values), QVariantList{3});
        EXPECT_FALSE(box.isValid());
        EXPECT_EQ(box.lineEdit()->palette().color(QPalette::Text), QColor(Qt::red));
        EXPECT_EQ(box.lineEdit()->textMargins().right(), 24);
        // Ignoring a warning only empties the icon; the box stays invalid, red and with its
        // margin.
        EXPECT_EQ(box.popupIcon()->hasValidationStates(), !ignored);

        box.lineEdit()->setText(QStringLiteral("4"));
        EXPECT_TRUE(box.isValid());
        EXPECT_EQ(box.lineEdit()->textMargins().right(), 0);
    }
}

TEST_F(GComboBoxTest, IconScalesWithTheBoxHeight)
{
    for (const auto& [height, side] : {std::pair{14, 8}, std::pair{30, 15}}) {
        SCOPED_TRACE(height);
        QWidget window;
        auto* box = new GIntComboBox(&window);
        box->setFixedSize(140, height);
        window.show();
        // A blank int box fails validation. The window is shown first, so the edit already has its
        // final geometry when the icon is placed.
        box->reValidate();
        EXPECT_EQ(box->popupIcon()->size(), QSize(side, side));
        const QLineEdit* edit = box->lineEdit();
        // The edit's corner is mapped into the box, so that it can be compared with the icon's
        // geometry.
        const QPoint p = edit->mapTo(box, QPoint(0, 0));
        EXPECT_LE(box->popupIcon()->geometry().right(), p.x() + edit->width()) << "inside the edit's right end";
        EXPECT_GT(box->popupIcon()->x(), p.x() + edit->width() / 2);
    }
}

TEST_F(GComboBoxTest, MultiStateClearsSilentlyUntilTheUserTypes)
{
    GIntComboBox box(nullptr);
    box.lineEdit()->setText(QStringLiteral("12"));
    // Gives the box a state from outside besides its own text, so that the switch to several
    // values has both to clear.
    box.setError(QStringLiteral("from outside"));
    QSignalSpy values(&box, qOverload<>(&GComboBox::valueChanged));
    box.setMultiState(true, QStringLiteral("multiple"));
    EXPECT_TRUE(box.isMultiState());
    EXPECT_TRUE(box.currentText().isEmpty());
    EXPECT_EQ(box.lineEdit()->placeholderText(), QStringLiteral("multiple"));
    EXPECT_TRUE(box.validationStates().isEmpty());
    EXPECT_TRUE(box.externalStates().isEmpty());
    EXPECT_TRUE(box.isValid());
    EXPECT_TRUE(values.isEmpty());
    box.reValidate();
    EXPECT_TRUE(box.validationStates().isEmpty()) << "blank is fine for several values";

    // One key is enough to leave the state: the placeholder goes and "4" is committed once.
    QTest::keyClicks(box.lineEdit(), QStringLiteral("4"));
    EXPECT_FALSE(box.isMultiState());
    EXPECT_TRUE(box.lineEdit()->placeholderText().isEmpty());
    EXPECT_EQ(values.size(), 1);

    box.setError(QString(""));
    EXPECT_EQ(messages(box.externalStates()), QStringList{QString()});
    // A null string removes the outside error instead of setting one.
    box.setError(QString());
    EXPECT_TRUE(box.externalStates().isEmpty());
}

TEST_F(GComboBoxTest, UIntBoxSelectsItsPresetAndRemembersTheLastValue)
{
    GUIntComboBox box(nullptr);
    // fromValue(8u) stores the data as uint, the value type of this box.
    box.addItem(QStringLiteral("8"), QVariant::fromValue(8u));
    box.addItem(QStringLiteral("16"), QVariant::fromValue(16u));
    box.setCurrentIndex(-1);
    box.clearEditText();
    QSignalSpy values(&box, qOverload<uint>(&GUIntComboBox::valueChanged));
    box.setValue(0);
    EXPECT_TRUE(values.isEmpty()) << "blank text reads as 0";
    box.setValue(16);
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(box.value(), 16u);
    // last() needs a recorded call, so the test stops here if there is none.
    ASSERT_FALSE(values.isEmpty());
    EXPECT_EQ(values.last().first().toUInt(), 16u);
    box.setValue(5);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.currentText(), QStringLiteral("5"));
}

TEST_F(GComboBoxTest, EnumBoxOffersKeysAndWritesTheChosenOne)
{
    Scale scale;
    GEnumComboBox box(nullptr);
    box.setEnumeration(Modes());
    ASSERT_EQ(box.count(), 3);
    EXPECT_EQ(box.itemText(1), QStringLiteral("Fill"));
    EXPECT_TRUE(box.itemText(2).isEmpty()) << "a key without a label";
    EXPECT_EQ(Modes().label(QStringLiteral("fit")), QStringLiteral("Fit"));

    box.connectToProperty(&scale, "mode", 0);
    EXPECT_EQ(box.currentIndex(), 0);
    QSignalSpy keys(&box, qOverload<const QString&>(&GEnumComboBox::valueChanged));
    // The property receives the key "fill", not the label "Fill" that the item shows.
    box.setCurrentIndex(1);
    EXPECT_EQ(scale.mode(), QStringLiteral("fill"));
    EXPECT_EQ(arguments(keys), QVariantList{QStringLiteral("fill")});
    scale.setMode(QStringLiteral("fit"));
    EXPECT_EQ(box.currentIndex(), 0);
    keys.clear();
    // The empty text of "none" fails validation, so the choice is not committed and the property
    // keeps "fit".
    box.setCurrentIndex(2);
    EXPECT_EQ(messages(box.validationStates()), QStringList{mustNotBeEmpty}) << "the item shows no text";
    EXPECT_TRUE(keys.isEmpty());
    EXPECT_EQ(scale.mode(), QStringLiteral("fit"));

    box.setItemEnabled("fit", false);
    // The cast works because a QComboBox uses a QStandardItemModel unless given another model.
    auto* model = qobject_cast<QStandardItemModel*>(box.model());
    EXPECT_FALSE(model->item(0)->isEnabled());
    // An unknown key must not disable some other item.
    box.setItemEnabled(QStringLiteral("unknown"), false);
    EXPECT_TRUE(model->item(1)->isEnabled());
}

#include "ComboBoxTest.moc"
