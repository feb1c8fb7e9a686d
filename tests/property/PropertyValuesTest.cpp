/*
 * Checks the value properties: when a set counts as a change, what it puts on the undo stack, and
 * how enumeration properties guard their elements. Each property has a raw setter, which takes
 * just the value, and an undoable one, which also takes a command text and needs a project for its
 * stack. The same equality rule decides for both setters and for valueEquals, so checkSets runs
 * each pair of values through all three. Enumeration properties add a membership test, which only
 * the undoable setter makes.
 */
#include "property/PropertyValues.h"

#include "core/Error.h"
#include "property/ChangeManager.h"
#include "property/GProject.h"
#include "property/GUndoStack.h"
#include "property/PropertyDescriptionEnum.h"
#include "property/PropertyEnum.h"
#include "property/PropertyTreeTestTypes.h"
#include "support/TestSupport.h"

#include <QMetaType>
#include <QVariant>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// NaN is unequal to itself, so a set from NaN to NaN counts as a change. The float twin serves
// QVector3D, whose components are floats.
const double s_nan = std::numeric_limits<double>::quiet_NaN();
const float s_nanF = std::numeric_limits<float>::quiet_NaN();

// One pair of values with the expected verdict: changes is true if going from the first to the
// second must count as a change.
template <typename P>
struct SetCase {
    const char* name;
    typename P::ValueType from;
    typename P::ValueType to;
    bool changes;
};

// Each case through both setters and valueEquals: a change notifies once and
// pushes one command; an equal value does neither.
template <typename P>
void checkSets(const std::vector<SetCase<P>>& cases)
{
    for (const SetCase<P>& c : cases) {
        SCOPED_TRACE(c.name);
        // A new project for each case gives an empty undo stack, so the count below is the number
        // of commands pushed by this case alone.
        GProject project;
        CountingObserver observer;

        P raw(&project, c.from);
        raw.addObserver(&observer);
        raw.setValue(c.to);
        EXPECT_EQ(observer.changes, c.changes ? 1 : 0);

        P undoable(&project, c.from);
        undoable.addObserver(&observer);
        // The observer also watched raw and may already stand at 1, so it starts again from zero
        // for the undoable setter.
        observer.changes = 0;
        undoable.setValue(c.to, QStringLiteral("edit"));
        EXPECT_EQ(observer.changes, c.changes ? 1 : 0);
        EXPECT_EQ(project.undoStack()->count(), c.changes ? 1 : 0);

        // Two separate properties, neither of them ever set, so valueEquals is tested apart from
        // the setters and must give the opposite of changes.
        const P from(&project, c.from);
        const P to(&project, c.to);
        EXPECT_EQ(from.valueEquals(to), !c.changes);
    }
}

// Lets the cases below write a polygon as a braced list of points.
GPolygonF polygon(std::initializer_list<QPointF> points)
{
    return GPolygonF(QPolygonF(QList<QPointF>(points)));
}

class PropertyValuesTest : public ::testing::Test
{
protected:
    void SetUp() override { ChangeManager::instance()->reset(); }
};

} // namespace

TEST_F(PropertyValuesTest, EqualityRuleOfEachTypeDecidesWhetherASetChangesAnything)
{
    checkSets<PropertyInt>({{"same int", 5, 5, false}, {"other int", 5, 6, true}});
    // The two values agree in their low 32 bits, so a comparison narrowed to 32 bits would see 1
    // on both sides and miss the change.
    checkSets<PropertyUnsignedLongLong>(
        {{"top bit differs", 1ull, 1ull | (1ull << 63), true}, {"same", 7ull, 7ull, false}});
    // Doubles are compared exactly: the next double after 1.0 is already a change.
    checkSets<PropertyDouble>({{"same double", 0.5, 0.5, false},
                               {"last bit", 1.0, std::nextafter(1.0, 2.0), true},
                               {"NaN to NaN", s_nan, s_nan, true}});
    checkSets<PropertyBool>({{"same bool", true, true, false}, {"flipped", true, false, true}});
    // A null and an empty string are equal, so going from one to the other neither notifies nor
    // pushes a command.
    checkSets<PropertyString>({{"same text", QStringLiteral("a"), QStringLiteral("a"), false},
                               {"letter case", QStringLiteral("a"), QStringLiteral("A"), true},
                               {"null and empty", QString(), QStringLiteral(""), false}});
    checkSets<PropertyStringList>({{"same strings", {QStringLiteral("a")}, {QStringLiteral("a")}, false},
                                   {"order", {QStringLiteral("a"), QStringLiteral("b")},
                                    {QStringLiteral("b"), QStringLiteral("a")}, true}});
    checkSets<PropertyIntList>({{"same ints", {1, 2}, {1, 2}, false}, {"one more", {1, 2}, {1, 2, 2}, true}});
    // A trailing slash makes another file name.
    checkSets<PropertyFilename>({{"same path", GFileName(QStringLiteral("a/b")), GFileName(QStringLiteral("a/b")), false},
                                 {"trailing slash", GFileName(QStringLiteral("a/b")), GFileName(QStringLiteral("a/b/")),
                                  true}});
    // QColor(1, 2, 3) is opaque, with alpha 255, so alpha 4 differs although red, green and blue
    // agree.
    checkSets<PropertyColor>({{"same colour", QColor(1, 2, 3), QColor(1, 2, 3), false},
                              {"alpha", QColor(1, 2, 3), QColor(1, 2, 3, 4), true}});
    // Points are compared with a tolerance: a deviation of 1e-13 passes and one of 1e-11 does not.
    // Near zero the deviation has to be taken as absolute, since between 0 and 1e-13 the relative
    // difference is as large as the value itself. In the fourth case, 2e-11 on 2.0 is 1e-11
    // relative. NaN fails even the tolerant test.
    checkSets<PropertyPointF>({{"relative 1e-13", QPointF(1.0, 2.0), QPointF(1.0 + 1e-13, 2.0), false},
                               {"absolute 1e-13 at zero", QPointF(0.0, 2.0), QPointF(1e-13, 2.0), false},
                               {"1e-11 at zero", QPointF(0.0, 2.0), QPointF(1e-11, 2.0), true},
                               {"relative 1e-11", QPointF(1.0, 2.0), QPointF(1.0, 2.0 + 2e-11), true},
                               {"NaN", QPointF(s_nan, 0.0), QPointF(s_nan, 0.0), true}});
    // Sizes are tolerant too, also where one side is zero; 4.001 against 4.0 is far outside.
    checkSets<PropertySizeF>({{"fuzzy width", QSizeF(3.0, 4.0), QSizeF(3.0 + 1e-13, 4.0), false},
                              {"zero height", QSizeF(3.0, 0.0), QSizeF(3.0, 1e-13), false},
                              {"height", QSizeF(3.0, 4.0), QSizeF(3.0, 4.001), true}});
    checkSets<PropertyRect>({{"fuzzy corner", QRectF(1, 1, 2, 2), QRectF(1 + 1e-13, 1, 2, 2), false},
                             {"width", QRectF(1, 1, 2, 2), QRectF(1, 1, 2.5, 2), true}});
    // Unlike points, vectors are compared exactly, component by component, down to the last bit of
    // a float.
    checkSets<PropertyVector3D>(
        {{"same components", QVector3D(1, 2, 3), QVector3D(1, 2, 3), false},
         {"last bit of z", QVector3D(1, 2, 3), QVector3D(1, 2, std::nextafter(3.0f, 4.0f)), true},
         {"NaN", QVector3D(s_nanF, 0, 0), QVector3D(s_nanF, 0, 0), true}});
    // The two parts of a circle follow different rules: the centre has a tolerance, the radius
    // must match to the last bit.
    checkSets<PropertyCircle>(
        {{"centre off by 1e-15", GCircle(QPointF(1, 1), 2.0), GCircle(QPointF(1 + 1e-15, 1), 2.0), false},
         {"radius last bit", GCircle(QPointF(1, 1), 2.0), GCircle(QPointF(1, 1), std::nextafter(2.0, 3.0)), true},
         {"NaN radius", GCircle(QPointF(1, 1), s_nan), GCircle(QPointF(1, 1), s_nan), true}});
    // The points are compared with a tolerance, but their number must agree. Repeating the last
    // point is therefore a change, although the outline looks the same.
    checkSets<PropertyPolygon>(
        {{"points off by 1e-14 relative", polygon({{1, 1}, {2, 2}}), polygon({{1 + 1e-14, 1}, {2, 2 + 2e-14}}), false},
         {"one point more", polygon({{1, 1}, {2, 2}}), polygon({{1, 1}, {2, 2}, {2, 2}}), true},
         {"point moved", polygon({{1, 1}, {2, 2}}), polygon({{1, 1}, {2, 2.1}}), true}});
}

TEST_F(PropertyValuesTest, ValueEqualsNeedsTheSameValueType)
{
    const PropertyInt signedFive(nullptr, 5);
    const PropertyUnsignedInt unsignedFive(nullptr, 5u);
    const PropertyString text(nullptr, QStringLiteral("5"));
    // Both hold 5, but int and unsigned int are different value types and no conversion is tried.
    // Both directions are checked because each side runs its own override.
    EXPECT_FALSE(signedFive.valueEquals(unsignedFive));
    EXPECT_FALSE(unsignedFive.valueEquals(signedFive));
    EXPECT_FALSE(signedFive.valueEquals(text));
    EXPECT_TRUE(signedFive.valueEquals(PropertyInt(nullptr, 5)));
}

TEST_F(PropertyValuesTest, NaNIsAChangeEverySetAndNeverMerges)
{
    GProject project;
    PropertyDouble number(&project, s_nan);
    CountingObserver observer;
    number.addObserver(&observer);
    number.setValue(s_nan, QStringLiteral("set"));
    number.setValue(s_nan, QStringLiteral("set"));
    // Two sets of the same property leave two commands here, where the string sets in the next
    // test merge into one.
    EXPECT_EQ(project.undoStack()->count(), 2);
    EXPECT_EQ(observer.changes, 2);
}

TEST_F(PropertyValuesTest, UndoableSetsOfOnePropertyMergeAndUndoToTheFirstValue)
{
    GProject project;
    PropertyString text(&project, QString());
    text.setValue(QStringLiteral("a"), QStringLiteral("type a"));
    text.setValue(QStringLiteral("ab"), QStringLiteral("type b"));
    // The edits from "" to "a" and from "a" to "ab" became one command. It carries the text of the
    // later edit, and undoing it goes straight back to "", skipping "a".
    ASSERT_EQ(project.undoStack()->count(), 1);
    EXPECT_EQ(project.undoStack()->undoText(), QStringLiteral("type b"));
    project.undoStack()->undo();
    EXPECT_EQ(text.value(), QString());
    project.undoStack()->redo();
    EXPECT_EQ(text.value(), QStringLiteral("ab"));
}

TEST_F(PropertyValuesTest, UndoableSetWithoutAProjectThrowsAndKeepsTheValue)
{
    PropertyString text(nullptr, QStringLiteral("a"));
    CountingObserver observer;
    text.addObserver(&observer);
    // The missing stack is noticed before the value is stored, so the failed set leaves the old
    // value and notifies no one.
    EXPECT_THROW(text.setValue(QStringLiteral("b"), QStringLiteral("edit")), Error);
    EXPECT_EQ(text.value(), QStringLiteral("a"));
    EXPECT_EQ(observer.changes, 0);
    // An equal value is no change, so nothing needs a stack.
    EXPECT_NO_THROW(text.setValue(QStringLiteral("a"), QStringLiteral("edit")));
    // The raw setter records nothing and so works without a project.
    text.setValue(QStringLiteral("b"));
    EXPECT_EQ(text.value(), QStringLiteral("b"));
}

TEST_F(PropertyValuesTest, ListPropertiesCountTheirElements)
{
    EXPECT_EQ(PropertyStringList(nullptr, {QStringLiteral("a"), QStringLiteral("b")}).count(), 2);
    EXPECT_EQ(PropertyIntList(nullptr, {}).count(), 0);
}

TEST_F(PropertyValuesTest, FileNameIsRegisteredAsAMetaType)
{
    // The lookup by name comes before metaTypeId() and fromValue(), so neither of these calls can
    // be what registers the type for this test.
    const QMetaType type = QMetaType::fromName("GFileName");
    ASSERT_TRUE(type.isValid());
    EXPECT_EQ(type.id(), GFileName::metaTypeId());
    const QVariant variant = QVariant::fromValue(GFileName(QStringLiteral("C:/x")));
    EXPECT_STREQ(variant.typeName(), "GFileName");
    EXPECT_EQ(variant.value<GFileName>().toString(), QStringLiteral("C:/x"));
}

namespace {

class PropertyEnumTest : public PropertyValuesTest
{
protected:
    // The element given to the constructor becomes the default, which a new property starts with;
    // further ones are added afterwards.
    PropertyEnumTest()
        : order(QStringLiteral("order"), QStringLiteral("Order"), QString(),
                PropertyEnumElement(QStringLiteral("Alphabetically sorted"), QStringLiteral("alphabetically"), 0))
    {
        order.addElement(PropertyEnumElement(QStringLiteral("As in the file"), QStringLiteral("file"), 1));
    }

    // Properties keep a pointer to this description, so it has to outlive them. The tests create
    // theirs as locals, which are gone before the fixture is.
    PropertyDescriptionEnum order;
    GProject project;
};

} // namespace

TEST_F(PropertyEnumTest, StartsWithTheWholeDefaultElement)
{
    const PropertyEnum property(&project, &order);
    EXPECT_EQ(property.description(), &order);
    EXPECT_EQ(property.value().label(), QStringLiteral("Alphabetically sorted"));
    EXPECT_EQ(property.value().key(), QStringLiteral("alphabetically"));
    // The ordinal comes along with label and key.
    EXPECT_EQ(property.value().value(), 0);
}

TEST_F(PropertyEnumTest, UndoableSetRefusesAnElementOutsideTheEnumeration)
{
    PropertyEnum property(&project, &order);
    struct Case {
        const char* name;
        PropertyEnumElement element;
        const char* message;
    };
    // Membership needs label and key together, and the key is case-sensitive: "File" is not
    // "file", even with the right label. The message gives the key first, then the label in
    // brackets.
    const Case cases[] = {
        {"known key, other label", {QStringLiteral("Foo"), QStringLiteral("alphabetically")},
         "alphabetically (Foo) is not an element of enum order"},
        {"unknown key", {QStringLiteral("As in the file"), QStringLiteral("File")},
         "File (As in the file) is not an element of enum order"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            property.setValue(c.element, QStringLiteral("set order"));
            ADD_FAILURE() << "no exception";
        } catch (const ErrorTypeConflict& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
        }
        // The refusal comes before anything is pushed or stored, so the next case can use the same
        // property.
        EXPECT_EQ(project.undoStack()->count(), 0);
        EXPECT_EQ(property.value().key(), QStringLiteral("alphabetically"));
    }
}

TEST_F(PropertyEnumTest, OrdinalTakesNoPartInMembershipOrChange)
{
    PropertyEnum property(&project, &order);
    // Label and key match: a member, and no change of the current value.
    property.setValue(
        PropertyEnumElement(QStringLiteral("Alphabetically sorted"), QStringLiteral("alphabetically"), 7),
        QStringLiteral("set order"));
    EXPECT_EQ(project.undoStack()->count(), 0);
    property.setValue(PropertyEnumElement(QStringLiteral("Alphabetically sorted"), QStringLiteral("alphabetically"), 7));
    // Label and key equal the current ones, so the raw set is no change either and stores nothing:
    // the ordinal stays 0 and does not become 7.
    EXPECT_EQ(property.value().value(), 0);

    // A changed element brings its ordinal along.
    property.setValue(PropertyEnumElement(QStringLiteral("As in the file"), QStringLiteral("file"), 9),
                      QStringLiteral("set order"));
    EXPECT_EQ(project.undoStack()->count(), 1);
    // The element is stored as the caller passed it. The enumeration lists "file" with ordinal 1,
    // but the property now holds 9.
    EXPECT_EQ(property.value().value(), 9);

    // Readers use the raw setter, which does not ask the enumeration.
    property.setValue(PropertyEnumElement(QStringLiteral("Foo"), QStringLiteral("foo")));
    // "foo" is not in the enumeration and is stored all the same, so code that reads a value
    // cannot assume it is a listed element.
    EXPECT_EQ(property.value().key(), QStringLiteral("foo"));
}
