/*
 * Checks the editors for single values: bool, enum, int, unsigned int, double and string. An
 * editor is given a list of properties, shows their common value or a mixed state, and writes a
 * new value to those that differ through the project's undo stack. Changes made to the properties
 * from outside are only noted and shown by one later pass of the event loop, so tests call
 * processEvents before reading the widget. Setting a new list, by contrast, refreshes at once.
 * Properties stay owned by the test, and the editor works with plain pointers to them.
 */
#include "ui/properties/PropertyBoolEdit.h"
#include "ui/properties/PropertyDoubleEdit.h"
#include "ui/properties/PropertyEnumEdit.h"
#include "ui/properties/PropertyIntEdit.h"
#include "ui/properties/PropertyStringEdit.h"
#include "ui/properties/PropertyUnsignedIntEdit.h"

#include "property/PropertyDescriptionEnum.h"
#include "property/PropertyDescriptions.h"
#include "property/ThrownError.h"
#include "support/TestSupport.h"
#include "ui/properties/EditorTestSupport.h"
#include "widgets/GDoubleEdit.h"
#include "widgets/GIntEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Makes one property for each value and leaves them with the caller. The value type is named
// explicitly by callers, since it cannot always be deduced from a braced list.
template <typename P, typename T>
std::vector<std::unique_ptr<P>> makeProperties(GProject* project, std::initializer_list<T> values)
{
    std::vector<std::unique_ptr<P>> properties;
    for (const T& value : values)
        properties.push_back(std::make_unique<P>(project, value));
    return properties;
}

// Gives the plain pointers that editors take. Ownership stays with the vector, which has to
// outlive any use of the list.
template <typename P>
QList<Property*> listOf(const std::vector<std::unique_ptr<P>>& properties)
{
    QList<Property*> list;
    for (const auto& property : properties)
        list.append(property.get());
    return list;
}

// Counts the refreshes it runs; the counter outlives the editor.
class CountingStringEdit : public PropertyStringEdit
{
public:
    CountingStringEdit(QWidget* parent, PropertyDescriptionString* description, GProject* project, int* refreshes)
        : PropertyStringEdit(parent, description, project)
        , m_refreshes(refreshes)
    {
    }
    // Counts before calling the base, so the tests see how often a refresh runs, whether or not it
    // alters the text.
    void updateEditor() override
    {
        ++*m_refreshes;
        PropertyStringEdit::updateEditor();
    }

private:
    int* m_refreshes;
};

// Compares two scales by the values they produce. Limits and counts come first, so the loop only
// asks for positions that both scales have.
bool sameScale(const GIntSliderScale& a, const GIntSliderScale& b)
{
    if (a.minimum() != b.minimum() || a.maximum() != b.maximum() || a.count() != b.count())
        return false;
    for (int position = 0; position < a.count(); ++position) {
        if (a.valueAt(position) != b.valueAt(position))
            return false;
    }
    return true;
}

class ScalarEditorsTest : public EditorTest
{
protected:
    // Only this description carries a tool tip text, which the first test expects to find on the
    // check box.
    PropertyDescriptionBool flag{QStringLiteral("flag"), QStringLiteral("Flag"), QStringLiteral("Switches it")};
    PropertyDescriptionString name{QStringLiteral("name"), QStringLiteral("Name"), QString()};
};

} // namespace

TEST_F(ScalarEditorsTest, FreshEditorsAreEmptyDisabledAndNamed)
{
    PropertyDescriptionInt number(QStringLiteral("count"), QStringLiteral("Count"), QString(), 0, 10);
    PropertyDescriptionUnsignedInt unsignedNumber(QStringLiteral("size"), QStringLiteral("Size"), QString(), 0, 0, 10);
    PropertyDescriptionDouble real(QStringLiteral("ratio"), QStringLiteral("Ratio"), QString(), 0.0, 0.0, 1.0);
    PropertyDescriptionEnum choice(QStringLiteral("mode"), QStringLiteral("Mode"), QString(), {});
    // Each case owns its editor, and the editors stay alive until the test ends, so the check box
    // can still be looked up after the loop.
    struct Case {
        const char* name;
        std::unique_ptr<PropertyEdit> editor;
        QString objectName;
    };
    Case cases[] = {
        {"bool", std::make_unique<PropertyBoolEdit>(&parent, &flag, &project),
         QStringLiteral("PropertyBoolEdit(flag)")},
        {"enum", std::make_unique<PropertyEnumEdit>(&parent, &choice, &project),
         QStringLiteral("PropertyEnumEdit(mode)")},
        {"int", std::make_unique<PropertyIntEdit>(&parent, &number, &project),
         QStringLiteral("PropertyIntEdit(count)")},
        {"unsigned", std::make_unique<PropertyUnsignedIntEdit>(&parent, &unsignedNumber, &project),
         QStringLiteral("PropertyUnsignedIntEdit(size)")},
        {"double", std::make_unique<PropertyDoubleEdit>(&parent, &real, &project),
         QStringLiteral("PropertyDoubleEdit(ratio)")},
        {"string", std::make_unique<PropertyStringEdit>(&parent, &name, &project),
         QStringLiteral("PropertyStringEdit(name)")},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* widget = c.editor->editorWidget();
        ASSERT_NE(widget, nullptr);
        // No properties have been set yet, and an editor without any must not accept input.
        EXPECT_FALSE(widget->isEnabled());
        // Number editors name their text field, the others the widget itself.
        auto* named = parent.findChild<QWidget*>(c.objectName);
        ASSERT_NE(named, nullptr);
        EXPECT_TRUE(named == widget || widget->isAncestorOf(named));
        // Applies to the editors whose named widget is a text field; the check box and the combo
        // box are passed over.
        if (auto* lineEdit = qobject_cast<QLineEdit*>(named)) {
            EXPECT_TRUE(lineEdit->text().isEmpty());
        }
        // An explicit empty list has to give the same state as a fresh editor. With nothing to
        // compare, the values count as equal.
        c.editor->setProperties({});
        EXPECT_FALSE(widget->isEnabled());
        EXPECT_TRUE(c.editor->valuesEqual());
    }
    auto* box = parent.findChild<QCheckBox*>(QStringLiteral("PropertyBoolEdit(flag)"));
    EXPECT_EQ(box->toolTip(), QStringLiteral("Switches it"));
    EXPECT_EQ(box->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
}

// A click on a mixed selection gives true for all, whichever value the majority has. Only
// properties that differ are written, and the number of writes decides between a macro and a plain
// command.
TEST_F(ScalarEditorsTest, BoolClickOnMixedSelectionSetsAllTrue)
{
    PropertyBoolEdit edit(&parent, &flag, &project);
    auto* box = static_cast<QCheckBox*>(edit.editorWidget());
    box->show();

    // One true and two false put the box into the partial state, from which a click in Qt's
    // three-state cycle leads to checked.
    auto mixed = makeProperties<PropertyBool, bool>(&project, {true, false, false});
    edit.setProperties(listOf(mixed));
    EXPECT_TRUE(box->isTristate());
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(box->isEnabled());

    QTest::mouseClick(box, Qt::LeftButton);
    for (const auto& property : mixed)
        EXPECT_TRUE(property->value());
    // The first property already holds true, so two of three are written: the text says 2x, and
    // the macro has two changes between a start and a finish entry.
    ASSERT_EQ(undoTexts(stack()), QStringList{QStringLiteral("'Flag' change (2x)")});
    EXPECT_EQ(childTexts(stack(), 0),
              (QStringList{QStringLiteral("start bulk operation"), QStringLiteral("'Flag' change"),
                           QStringLiteral("'Flag' change"), QStringLiteral("finish bulk operation")}));
    // The box drops its third state only in the queued refresh, so the event loop has to run
    // first.
    QApplication::processEvents();
    EXPECT_FALSE(box->isTristate());
    EXPECT_EQ(box->checkState(), Qt::Checked);

    SCOPED_TRACE("one differing property: a plain command");
    stack()->clear();
    // Only the middle value differs from true, so there is a single write and no macro around it.
    auto twoHold = makeProperties<PropertyBool, bool>(&project, {true, false, true});
    edit.setProperties(listOf(twoHold));
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(twoHold[1]->value());
    ASSERT_EQ(undoTexts(stack()), QStringList{QStringLiteral("'Flag' change")});
    EXPECT_EQ(stack()->command(0)->childCount(), 0);

    SCOPED_TRACE("a value all hold");
    // Runs the refresh left over from the click; otherwise the check for a pending update below
    // would report that one.
    QApplication::processEvents();
    // All three already hold true, so nothing is written: the stack stays at one command and no
    // refresh is queued.
    edit.setValue(true);
    EXPECT_EQ(stack()->count(), 1);
    EXPECT_FALSE(edit.updatePending());
}

// A list with one unsuitable entry is refused as a whole. The editor must keep its old list, its
// observers and its display, so the entries have to be checked before anything is switched.
TEST_F(ScalarEditorsTest, WrongPropertyClassChangesNothing)
{
    PropertyBoolEdit edit(&parent, &flag, &project);
    auto flags = makeProperties<PropertyBool, bool>(&project, {true});
    PropertyString text(&project, QStringLiteral("x"));
    edit.setProperties(listOf(flags));
    const QString message = QStringLiteral("property editor: type conflict in multi-selection'");
    // The unsuitable entry comes second both times, once of the wrong class and once null, so a
    // check of the first entry alone would not notice it.
    const QList<QList<Property*>> refused = {{flags[0].get(), &text}, {flags[0].get(), nullptr}};
    for (const QList<Property*>& list : refused) {
        EXPECT_EQ(thrownBy([&] { edit.setProperties(list); }), thrown<ErrorTypeConflict>(message));
        EXPECT_EQ(edit.properties(), listOf(flags));
        // The refused property must not be left with an observer from the attempt.
        EXPECT_FALSE(text.hasObservers());
        EXPECT_EQ(static_cast<QCheckBox*>(edit.editorWidget())->checkState(), Qt::Checked);
    }
    // A change to the old property still queues a refresh, which proves that the refused calls did
    // not detach it.
    flags[0]->setValue(false);
    EXPECT_TRUE(edit.updatePending()) << "still observing the old list";
}

// Typing writes at once, while changes from outside are collected: however many arrive, one
// refresh follows in the next pass of the event loop.
TEST_F(ScalarEditorsTest, StringTypingWritesEveryPropertyAndRefreshesOncePerPass)
{
    int refreshes = 0;
    CountingStringEdit edit(&parent, &name, &project, &refreshes);
    auto* lineEdit = static_cast<QLineEdit*>(edit.editorWidget());
    auto texts = makeProperties<PropertyString, QString>(&project, {QStringLiteral("one"), QStringLiteral("two")});
    edit.setProperties(listOf(texts));
    EXPECT_TRUE(lineEdit->text().isEmpty());
    EXPECT_EQ(lineEdit->placeholderText(), QStringLiteral("multiple values"));
    EXPECT_TRUE(lineEdit->isEnabled());

    // The field was empty because the values differ, so the first key gives the whole new text for
    // both properties.
    QTest::keyClicks(lineEdit, QStringLiteral("a"));
    EXPECT_EQ(texts[0]->value(), QStringLiteral("a"));
    EXPECT_EQ(texts[1]->value(), QStringLiteral("a"));
    EXPECT_EQ(undoTexts(stack()), QStringList{QStringLiteral("'Name' change (2x)")});

    // Cleared here because setting the list and typing may already have caused refreshes.
    refreshes = 0;
    texts[0]->setValue(QStringLiteral("b"));
    texts[1]->setValue(QStringLiteral("b"));
    // Three changes on two properties fall into one pass, so a single refresh is expected. The
    // values end up different again, c and b.
    texts[0]->setValue(QStringLiteral("c"));
    EXPECT_EQ(refreshes, 0) << "deferred";
    QApplication::processEvents();
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(edit.updatePending());

    SCOPED_TRACE("a refresh with the same text keeps the cursor");
    edit.setProperties({texts[0].get()});
    EXPECT_EQ(lineEdit->text(), QStringLiteral("c"));
    texts[0]->setValue(QStringLiteral("hello"));
    QApplication::processEvents();
    // Setting the text of a line edit moves its cursor to the end, so position 2 survives only if
    // an unchanged text is not set again.
    lineEdit->setCursorPosition(2);
    // The value goes to x and back before the event loop runs, so the queued refresh finds the
    // text already displayed.
    texts[0]->setValue(QStringLiteral("x"));
    texts[0]->setValue(QStringLiteral("hello"));
    QApplication::processEvents();
    EXPECT_EQ(lineEdit->text(), QStringLiteral("hello"));
    EXPECT_EQ(lineEdit->cursorPosition(), 2);
}

TEST_F(ScalarEditorsTest, DestroyedEditorRunsNoQueuedRefresh)
{
    int refreshes = 0;
    PropertyString text(&project, QStringLiteral("a"));
    auto edit = std::make_unique<CountingStringEdit>(&parent, &name, &project, &refreshes);
    edit->setProperties({&text});
    // Discards the refreshes from setting the list, so that only the queued one could be counted.
    refreshes = 0;
    text.setValue(QStringLiteral("b"));
    EXPECT_TRUE(edit->updatePending());
    // The editor goes while its refresh is still queued. The counter is a local of the test, so it
    // can be read afterwards.
    edit.reset();
    QApplication::processEvents();
    EXPECT_EQ(refreshes, 0);
}

// A property destroyed elsewhere must leave the editor's list at once, or the editor would keep a
// dangling pointer. The display catches up later through a queued refresh.
TEST_F(ScalarEditorsTest, DestroyedPropertyLeavesTheList)
{
    PropertyStringEdit edit(&parent, &name, &project);
    auto kept = std::make_unique<PropertyString>(&project, QStringLiteral("kept"));
    auto gone = std::make_unique<PropertyString>(&project, QStringLiteral("gone"));
    edit.setProperties({kept.get(), gone.get()});
    auto* lineEdit = static_cast<QLineEdit*>(edit.editorWidget());
    EXPECT_TRUE(lineEdit->text().isEmpty());

    gone.reset();
    EXPECT_EQ(edit.properties(), QList<Property*>{kept.get()});
    QApplication::processEvents();
    // With one property left there is no mixed state any more, so its text appears.
    EXPECT_EQ(lineEdit->text(), QStringLiteral("kept"));
    edit.setValue(QStringLiteral("new"));
    // The text has no count, because only the remaining property was written.
    EXPECT_EQ(undoTexts(stack()), QStringList{QStringLiteral("'Name' change")});
}

TEST_F(ScalarEditorsTest, TwelveChangedPropertiesMakeOneMacro)
{
    PropertyStringEdit edit(&parent, &name, &project);
    std::vector<std::unique_ptr<PropertyString>> texts;
    // The values 0 to 11 all differ from the z written below, so none of the twelve is skipped.
    for (int i = 0; i < 12; ++i)
        texts.push_back(std::make_unique<PropertyString>(&project, QString::number(i)));
    edit.setProperties(listOf(texts));
    int notifications = 0;
    CallbackObserver observer([&] { ++notifications; });
    for (const auto& text : texts)
        text->addObserver(&observer);

    edit.setValue(QStringLiteral("z"));
    ASSERT_EQ(undoTexts(stack()), QStringList{QStringLiteral("'Name' change (12x)")});
    const QStringList children = childTexts(stack(), 0);
    // Twelve changes plus the start and finish entries make 14.
    ASSERT_EQ(children.size(), 14);
    EXPECT_EQ(children.at(1), QStringLiteral("'Name' change"));
    EXPECT_EQ(notifications, 12) << "once each, at the end";

    notifications = 0;
    // Undo runs as one bulk operation too: each property gets its old value back, and its
    // observers hear of it once.
    stack()->undo();
    EXPECT_EQ(texts[5]->value(), QStringLiteral("5"));
    EXPECT_EQ(notifications, 12);
}

// NaN is not equal even to itself. Two properties that both hold NaN therefore count as different,
// the field stays empty, and writing NaN still changes both.
TEST_F(ScalarEditorsTest, NaNDoublesDifferAndAreAllWritten)
{
    PropertyDescriptionDouble real(QStringLiteral("ratio"), QStringLiteral("Ratio"), QString(), 0.0, 0.0, 1.0);
    PropertyDoubleEdit edit(&parent, &real, &project);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto values = makeProperties<PropertyDouble, double>(&project, {nan, nan});
    edit.setProperties(listOf(values));
    EXPECT_FALSE(edit.valuesEqual());
    auto* numberEdit = static_cast<GDoubleEdit*>(edit.editorWidget());
    EXPECT_TRUE(numberEdit->lineEdit()->text().isEmpty());
    EXPECT_TRUE(numberEdit->isEnabled());
    edit.setValue(nan);
    EXPECT_EQ(undoTexts(stack()), QStringList{QStringLiteral("'Ratio' change (2x)")});
}

// The combo box matches a value by its label and key. A value that is mixed or missing from the
// list shows as index -1, and merely showing a value must not write anything back.
TEST_F(ScalarEditorsTest, EnumShowsKeysAndIgnoresTheWheel)
{
    PropertyDescriptionEnum mode(QStringLiteral("mode"), QStringLiteral("Mode"), QString(),
                                 PropertyEnumElement(QStringLiteral("Fast"), QStringLiteral("fast"), 0));
    mode.addElement(PropertyEnumElement(QStringLiteral("Safe"), QStringLiteral("safe"), 1));
    PropertyEnumEdit edit(&parent, &mode, &project);
    auto* combo = static_cast<QComboBox*>(edit.editorWidget());
    ASSERT_EQ(combo->count(), 2);

    PropertyEnum a(&project, &mode);
    PropertyEnum b(&project, &mode);
    a.setValue(PropertyEnumElement(QStringLiteral("Safe"), QStringLiteral("safe"), 1));
    // Same label and key as the other property but the number 7 instead of 1; the two still count
    // as equal.
    b.setValue(PropertyEnumElement(QStringLiteral("Safe"), QStringLiteral("safe"), 7));
    edit.setProperties({&a, &b});
    EXPECT_EQ(combo->currentIndex(), 1) << "label and key decide, not the number";
    // Filling the combo box moves its index, which must not be mistaken for a choice by the user.
    EXPECT_EQ(stack()->count(), 0);

    QWheelEvent wheel(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &wheel);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(a.value().key(), QStringLiteral("safe"));

    SCOPED_TRACE("multiple values, then a choice");
    // Makes the two values differ, Fast and Safe, so the refresh after the event loop has to clear
    // the selection.
    a.setValue(PropertyEnumElement(QStringLiteral("Fast"), QStringLiteral("fast"), 0));
    QApplication::processEvents();
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_TRUE(combo->isEnabled());
    // Choosing index 0 from -1 counts as a change. The first property already holds Fast, so only
    // the second is written, with a plain command.
    combo->setCurrentIndex(0);
    EXPECT_EQ(b.value().key(), QStringLiteral("fast"));
    EXPECT_EQ(undoTexts(stack()), QStringList{QStringLiteral("'Mode' change")});

    SCOPED_TRACE("a key missing from the list");
    PropertyDescriptionEnum other(QStringLiteral("mode"), QStringLiteral("Mode"), QString(),
                                  PropertyEnumElement(QStringLiteral("Odd"), QStringLiteral("odd"), 0));
    PropertyEnum odd(&project, &other);
    // The key odd is not among the entries, so nothing is selected. The stack still holds just the
    // command from before, so the property was left alone.
    edit.setProperties({&odd});
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(stack()->count(), 1);
}

// If a property refuses the value halfway, the error reaches the caller, earlier writes remain,
// and later properties are not touched. The bulk operation must still be finished, since otherwise
// notifications would stay held back.
TEST_F(ScalarEditorsTest, RefusalMidWriteKeepsEarlierChangesInAClosedMacro)
{
    PropertyDescriptionEnum wide(QStringLiteral("mode"), QStringLiteral("Mode"), QString(),
                                 PropertyEnumElement(QStringLiteral("A"), QStringLiteral("a"), 0));
    wide.addElement(QStringLiteral("B"), QStringLiteral("b"));
    // Offers only the element a, so a property made from it refuses b. It stands second, with a
    // willing property on either side.
    PropertyDescriptionEnum narrow(QStringLiteral("mode"), QStringLiteral("Mode"), QString(),
                                   PropertyEnumElement(QStringLiteral("A"), QStringLiteral("a"), 0));
    PropertyEnumEdit edit(&parent, &wide, &project);
    PropertyEnum first(&project, &wide);
    PropertyEnum second(&project, &narrow);
    PropertyEnum third(&project, &wide);
    edit.setProperties({&first, &second, &third});

    const ThrownError error = thrownBy([&] { edit.setValue(wide.elementByKey(QStringLiteral("b"))); });
    EXPECT_FALSE(error.className.isEmpty());
    EXPECT_EQ(first.value().key(), QStringLiteral("b"));
    EXPECT_EQ(third.value().key(), QStringLiteral("a"));
    // The text says 3x because the count is fixed before writing starts: all three held a and were
    // due to change, though only the first did.
    EXPECT_EQ(undoTexts(stack()), QStringList{QStringLiteral("'Mode' change (3x)")});
    EXPECT_EQ(childTexts(stack(), 0).last(), QStringLiteral("finish bulk operation"));
}

// The slider scale is chosen from the description's range and flags. Each case compares the
// editor's scale with one built directly.
TEST_F(ScalarEditorsTest, IntScaleFollowsTheDescription)
{
    struct Case {
        const char* name;
        int minimum;
        int maximum;
        bool percent;
        bool powerOfTwo;
        GIntSliderScale expected;
    };
    const int intMin = std::numeric_limits<int>::min();
    const int intMax = std::numeric_limits<int>::max();
    // The limits lie close together on purpose: a maximum of 255 still gives a plain scale, and
    // 256 gives three zones. A percent field from 0 to 200 is split at 100, but one from 90 to 200
    // gets the plain scale. The whole int range spans 4294967295 steps, more than an int can hold,
    // so its width must not be computed in int. Zero is no power of two, so that scale starts at
    // 1.
    const Case cases[] = {
        {"percent halves", 0, 200, true, false, GIntSliderScale(0, 100, 200)},
        {"linear below 256", 0, 255, false, false, GIntSliderScale(0, 255)},
        {"three zones from 256", 0, 256, false, false, GIntSliderScale(0, 256, 1, 2, 40, 20, 100)},
        {"percent without room for halves", 90, 200, true, false, GIntSliderScale(90, 200)},
        {"whole int range", intMin, intMax, false, false, GIntSliderScale(intMin, intMax, 1, 2, 40, 20, 100)},
        {"powers of two", 1, 4096, false, true, GIntSliderScale::powersOfTwo(1, 4096)},
        {"powers of two from 0 start at 1", 0, 64, false, true, GIntSliderScale::powersOfTwo(1, 64)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropertyDescriptionInt description(QStringLiteral("n"), QStringLiteral("N"), QString(), c.minimum, c.maximum);
        description.setPercent(c.percent);
        if (c.powerOfTwo)
            description.setPowerOfTwo();
        PropertyIntEdit edit(&parent, &description, &project);
        auto* numberEdit = static_cast<GIntEdit*>(edit.editorWidget());
        EXPECT_TRUE(sameScale(numberEdit->scale(), c.expected));
    }

    PropertyDescriptionInt powers(QStringLiteral("n"), QStringLiteral("N"), QString(), 1, 4096);
    powers.setPowerOfTwo();
    PropertyIntEdit powerEdit(&parent, &powers, &project);
    const GIntSliderScale& scale = static_cast<GIntEdit*>(powerEdit.editorWidget())->scale();
    // Lists the values themselves, independently of the comparison above: 1 doubled twelve times
    // gives 4096, so there are 13 positions.
    QList<int> steps;
    for (int position = 0; position < scale.count(); ++position)
        steps.append(scale.valueAt(position));
    EXPECT_EQ(steps, (QList<int>{1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096}));

    PropertyDescriptionInt percent(QStringLiteral("p"), QStringLiteral("P"), QString(), 0, 200);
    percent.setPercent(true);
    PropertyIntEdit percentEdit(&parent, &percent, &project);
    PropertyInt fifty(&project, 50);
    // The percent flag also affects the text, which gets a space and a percent sign after the
    // number.
    percentEdit.setProperties({&fifty});
    EXPECT_EQ(static_cast<GIntEdit*>(percentEdit.editorWidget())->lineEdit()->text(), QStringLiteral("50 %"));
}

// The number field works with int, so an unsigned range is cut at 2147483647. Larger values must
// be shown as that limit and must not wrap to negative numbers.
TEST_F(ScalarEditorsTest, UnsignedIsLimitedToTheIntRange)
{
    // The upper limit is the largest 32-bit unsigned value, about twice what an int can hold.
    PropertyDescriptionUnsignedInt description(QStringLiteral("u"), QStringLiteral("U"), QString(), 0u, 0u,
                                               4294967295u);
    description.setPercent(true);
    PropertyUnsignedIntEdit edit(&parent, &description, &project);
    auto* numberEdit = static_cast<GIntEdit*>(edit.editorWidget());
    EXPECT_TRUE(sameScale(numberEdit->scale(), GIntSliderScale(0, 100, 2147483647)))
        << "halves, since the percent flag is read for the scale";
    EXPECT_EQ(numberEdit->scale().maximum(), 2147483647);

    // Converted straight to a 32-bit int, this value would become -294967296; the editor shows the
    // limit instead.
    PropertyUnsignedInt big(&project, 4000000000u);
    edit.setProperties({&big});
    EXPECT_EQ(numberEdit->lineEdit()->text(), QStringLiteral("2147483647")) << "no percent suffix, no wrap";

    PropertyUnsignedInt small(&project, 5u);
    edit.setProperties({&small});
    // Selects the old 5, so the typed digits replace it instead of being added to it.
    numberEdit->lineEdit()->selectAll();
    // Each key that gives a valid number is written. Nine digits give 300000000; the tenth would
    // make 3000000000, above 2147483647, so the value from the ninth key stays.
    QTest::keyClicks(numberEdit->lineEdit(), QStringLiteral("3000000000"));
    EXPECT_EQ(small.value(), 300000000u) << "the last digit leaves the range";
}

// Each key writes at once and notifies before the next key is handled, so an observer sees 4 on
// the way to 42.
TEST_F(ScalarEditorsTest, TypingTwoDigitsWritesTwice)
{
    PropertyDescriptionInt description(QStringLiteral("n"), QStringLiteral("N"), QString(), 0, 100);
    PropertyIntEdit edit(&parent, &description, &project);
    PropertyInt number(&project, 0);
    edit.setProperties({&number});
    QList<int> seen;
    CallbackObserver observer([&] { seen.append(number.value()); });
    number.addObserver(&observer);
    auto* lineEdit = static_cast<GIntEdit*>(edit.editorWidget())->lineEdit();
    // Without the selection the digits would join the 0 already in the field.
    lineEdit->selectAll();
    QTest::keyClicks(lineEdit, QStringLiteral("42"));
    EXPECT_EQ(seen, (QList<int>{4, 42}));
}

// A line edit normally claims Ctrl+Z for its own undo by accepting this event. Left unaccepted,
// the key goes on to the application's shortcuts, so undo there also works while a text field has
// the focus.
TEST_F(ScalarEditorsTest, TextFieldsLeaveShortcutsToTheApplication)
{
    PropertyStringEdit edit(&parent, &name, &project);
    // The name is allowed for a variable, since override has a special meaning only after a member
    // function's declarator.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
    QApplication::sendEvent(edit.editorWidget(), &override);
    // Key events of this type start out as not accepted, so the check fails only if the line edit
    // claims the key.
    EXPECT_FALSE(override.isAccepted());
}
