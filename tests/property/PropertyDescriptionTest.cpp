/*
 * Exercises the descriptions from which struct properties are built. A PropertyStructDynamic given
 * a list of descriptions makes a field for each one, with its name and default value, so several
 * tests build a struct and inspect the fields. Others look at the bounds and flags of the int
 * description, and at how an enum description finds its elements by key and picks its default. The
 * fixture supplies the project that the properties belong to and resets the shared ChangeManager
 * before each test.
 */
#include "property/PropertyDescription.h"
#include "property/PropertyDescriptionEnum.h"
#include "property/PropertyDescriptionPreset.h"
#include "property/PropertyDescriptionReference.h"
#include "property/PropertyDescriptionVisitor.h"
#include "property/PropertyDescriptions.h"
#include "property/PropertyStructFactory.h"

#include "core/Error.h"
#include "property/ChangeManager.h"
#include "property/GProject.h"
#include "property/PropertyEnum.h"
#include "property/PropertyPreset.h"
#include "property/PropertyReference.h"
#include "property/PropertyStructDynamic.h"
#include "property/PropertyValues.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

class PropertyDescriptionTest : public ::testing::Test
{
protected:
    void SetUp() override { ChangeManager::instance()->reset(); }
    GProject project;
};

// The default element is empty, so the description starts without elements and each test adds the
// ones it needs.
PropertyDescriptionEnum orderDescription()
{
    return PropertyDescriptionEnum(QStringLiteral("order"), QStringLiteral("Order"), QString(), PropertyEnumElement());
}

// False when the property is null or of another class, as well as when the value differs, so one
// check covers both the kind of the field and its default.
template <typename P>
bool holds(Property* property, const typename P::ValueType& value)
{
    auto* typed = dynamic_cast<P*>(property);
    return typed && propertyValuesEqual(typed->value(), value);
}

} // namespace

TEST_F(PropertyDescriptionTest, FactoryMakesTheValuePropertyOfEachKindWithItsDefault)
{
    PropertyDescriptionPreset presetType(QStringLiteral("color"), QString());
    PropertyDescriptionEnum direction(QStringLiteral("direction"), QString(), QString(),
                                      PropertyEnumElement(QStringLiteral("Up"), QStringLiteral("up"), 4));
    // Pairs a description with a check of the field made from it. The case owns the description.
    struct Case {
        std::unique_ptr<PropertyDescription> description;
        std::function<bool(Property*)> check;
    };
    std::vector<Case> cases;
    // Takes ownership of the raw pointer, which keeps the table below free of make_unique calls.
    const auto add = [&](PropertyDescription* description, std::function<bool(Property*)> check) {
        cases.push_back({std::unique_ptr<PropertyDescription>(description), std::move(check)});
    };
    // Default values that differ from those of an empty property show that the default really
    // reaches the field.
    add(new PropertyDescriptionColor(QStringLiteral("color"), QString(), QString(), QColor(1, 2, 3)),
        [](Property* p) { return holds<PropertyColor>(p, QColor(1, 2, 3)); });
    add(new PropertyDescriptionVector3D(QStringLiteral("vector"), QString(), QString(), QVector3D(1, 2, 3)),
        [](Property* p) { return holds<PropertyVector3D>(p, QVector3D(1, 2, 3)); });
    add(new PropertyDescriptionSizeF(QStringLiteral("size"), QString(), QString(), QSizeF(2, 3)),
        [](Property* p) { return holds<PropertySizeF>(p, QSizeF(2, 3)); });
    add(new PropertyDescriptionPointF(QStringLiteral("point"), QString(), QString(), QPointF(1, 2), QPointF(0, 0),
                                      QPointF(10, 10), 2),
        [](Property* p) { return holds<PropertyPointF>(p, QPointF(1, 2)); });
    // There is no default to pass for a file name, so the field starts with an empty one.
    add(new PropertyDescriptionFilename(QStringLiteral("file"), QString(), QString(), 1),
        [](Property* p) { return holds<PropertyFilename>(p, GFileName()); });
    add(new PropertyDescriptionBool(QStringLiteral("flag"), QString(), QString()),
        [](Property* p) { return holds<PropertyBool>(p, false); });
    add(new PropertyDescriptionString(QStringLiteral("text"), QString(), QString()),
        [](Property* p) { return holds<PropertyString>(p, QString()); });
    add(new PropertyDescriptionDouble(QStringLiteral("double"), QString(), QString(), 0.5),
        [](Property* p) { return holds<PropertyDouble>(p, 0.5); });
    add(new PropertyDescriptionUnsignedLongLong(QStringLiteral("ull"), QString(), QString(), 9ull),
        [](Property* p) { return holds<PropertyUnsignedLongLong>(p, 9ull); });
    add(new PropertyDescriptionUnsignedInt(QStringLiteral("uint"), QString(), QString(), 8u),
        [](Property* p) { return holds<PropertyUnsignedInt>(p, 8u); });
    add(new PropertyDescriptionInt(QStringLiteral("int"), QString(), QString()),
        [](Property* p) { return holds<PropertyInt>(p, 0); });
    // A reference has no plain default value to compare. Instead the check wants a preset of the
    // right type that belongs to the same project as the field.
    add(new PropertyDescriptionReference(&presetType, QStringLiteral("ref"), QString(), QString()),
        [&](Property* p) {
            auto* reference = dynamic_cast<PropertyReference*>(p);
            return reference && reference->value() && reference->value()->description() == &presetType
                   && reference->value()->project() == &project;
        });

    // These pointers are borrowed from the table and from the local direction, which are declared
    // before the struct and so outlive it.
    QList<PropertyDescription*> descriptions;
    for (const Case& c : cases)
        descriptions.append(c.description.get());
    descriptions.append(&direction);
    PropertyStructDynamic s(&project, descriptions);

    // An assertion that stops the test, because the loop below reads the names by position and
    // would run past the end of a shorter list.
    ASSERT_EQ(s.names().size(), descriptions.size());
    for (int i = 0; i < int(cases.size()); ++i) {
        const QString name = cases[size_t(i)].description->name();
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(s.names().at(i), name);
        Property* field = s.findProperty(name);
        EXPECT_TRUE(cases[size_t(i)].check(field));
        EXPECT_EQ(field->project(), &project);
        EXPECT_EQ(field->parent(), &s);
    }
    auto* directionField = s.propertyAs<PropertyEnum>(QStringLiteral("direction"));
    // The enum field keeps a pointer to the description itself, not a copy. It is the last in the
    // list and is not covered by the loop.
    EXPECT_EQ(directionField->description(), &direction);
    EXPECT_EQ(directionField->value().value(), 4);

    // The base visitor takes every kind and does nothing.
    PropertyDescriptionVisitor nothing;
    for (PropertyDescription* description : descriptions)
        description->accept(&nothing);
    // Visited separately because a struct refuses a preset type as a field, so it could not be in
    // the list.
    presetType.accept(&nothing);
}

TEST_F(PropertyDescriptionTest, FactoryRefusesDuplicateNamesAndPresetTypes)
{
    PropertyDescriptionString a(QStringLiteral("a"), QString(), QString());
    PropertyDescriptionBool alsoA(QStringLiteral("a"), QString(), QString());
    // The two descriptions are of different kinds; the shared name alone causes the refusal.
    EXPECT_THROW(PropertyStructDynamic(&project, {&a, &alsoA}), ErrorAlreadyExists);

    PropertyDescriptionPreset presetType(QStringLiteral("color"), QString());
    try {
        // Written with try and catch because the message is checked too. ErrorAlreadyExists is
        // caught first so that it cannot pass for the plain Error expected here.
        PropertyStructDynamic s(&project, {&a, &presetType});
        ADD_FAILURE() << "no exception";
    } catch (const ErrorAlreadyExists&) {
        ADD_FAILURE() << "wrong class";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), QStringLiteral("PropertyStruct may not contain a preset property"));
        // The error carries no position in a file: the file name is null and the line is -1.
        EXPECT_TRUE(error.fileName().isNull());
        EXPECT_EQ(error.line(), -1);
    }
}

TEST_F(PropertyDescriptionTest, DefaultChangesReachOnlyPropertiesMadeAfterwards)
{
    PropertyDescriptionString text(QStringLiteral("text"), QString(), QString());
    PropertyStructDynamic before(&project, {&text});
    // A field copies the default when it is made, so this reaches only the struct built on the
    // next line.
    text.setDefaultValue(QStringLiteral("new"));
    PropertyStructDynamic after(&project, {&text});
    EXPECT_EQ(before.propertyAs<PropertyString>(QStringLiteral("text"))->value(), QString());
    EXPECT_EQ(after.propertyAs<PropertyString>(QStringLiteral("text"))->value(), QStringLiteral("new"));
}

TEST_F(PropertyDescriptionTest, IntDescriptionDefaultsAndItsPropertyIgnoreTheBounds)
{
    PropertyDescriptionInt number(QStringLiteral("n"), QStringLiteral("N"), QStringLiteral("tip"));
    EXPECT_EQ(number.defaultValue(), 0);
    EXPECT_EQ(number.minimum(), std::numeric_limits<int>::min());
    // Written as a subtraction because 2147483648 does not fit in an int, so the minimum cannot be
    // written as one negated int literal.
    EXPECT_EQ(number.minimum(), -2147483647 - 1);
    EXPECT_EQ(number.maximum(), 2147483647);
    EXPECT_FALSE(number.percent());
    EXPECT_FALSE(number.powerOfTwo());
    EXPECT_EQ(number.displayName(), QStringLiteral("N"));
    EXPECT_EQ(number.description(), QStringLiteral("tip"));

    number.setRange(1, 64);
    number.setPowerOfTwo();
    EXPECT_EQ(number.minimum(), 1);
    EXPECT_EQ(number.maximum(), 64);
    EXPECT_TRUE(number.powerOfTwo());
    PropertyStructDynamic s(&project, {&number});
    // The default 0 is below the minimum 1 and no power of two, yet the field takes it. The limits
    // are kept in the description and are not applied to the value.
    EXPECT_EQ(s.propertyAs<PropertyInt>(QStringLiteral("n"))->value(), 0);

    // With two numbers the constructor sets the bounds, not the default, which stays 0.
    const PropertyDescriptionInt bounded(QStringLiteral("b"), QString(), QString(), -5, 5);
    EXPECT_EQ(bounded.defaultValue(), 0);
    EXPECT_EQ(bounded.minimum(), -5);
    EXPECT_EQ(bounded.maximum(), 5);
    EXPECT_FALSE(bounded.percent());
}

TEST_F(PropertyDescriptionTest, EnumDescriptionStartsWithANonEmptyDefaultOnly)
{
    // An empty default element is not entered in the list of elements.
    EXPECT_TRUE(orderDescription().elements().isEmpty());
    const PropertyDescriptionEnum withDefault(QStringLiteral("order"), QString(), QString(),
                                              PropertyEnumElement(QStringLiteral("Alphabetically sorted"),
                                                                  QStringLiteral("alphabetically"), 0));
    // A default with content becomes the first element without a call to addElement.
    ASSERT_EQ(withDefault.elements().size(), 1);
    EXPECT_EQ(withDefault.elements().at(0).key(), QStringLiteral("alphabetically"));
}

TEST_F(PropertyDescriptionTest, EnumKeysAreLookedUpWholeAndCaseSensitively)
{
    PropertyDescriptionEnum order = orderDescription();
    order.addElement(QStringLiteral("Alphabetically sorted"), QStringLiteral("alphabetically"));
    // A second element with the same key is accepted, but the lookup returns the one added first,
    // so its value 5 does not show up below.
    order.addElement(PropertyEnumElement(QStringLiteral("Second of the key"), QStringLiteral("alphabetically"), 5));
    order.addElement(QStringLiteral("As in the file"), QStringLiteral("file"));
    EXPECT_EQ(order.elementByKey(QStringLiteral("alphabetically")).label(), QStringLiteral("Alphabetically sorted"));
    // An element added without a number has the value -1.
    EXPECT_EQ(order.elementByKey(QStringLiteral("alphabetically")).value(), -1);

    // A different case, a mere beginning of the key and an empty key must all fail.
    for (const char* key : {"Alphabetically", "alpha", ""}) {
        SCOPED_TRACE(key);
        try {
            order.elementByKey(QString::fromLatin1(key));
            ADD_FAILURE() << "no exception";
        } catch (const ErrorDoesNotExist& error) {
            // The message names both the enum type and the key that was looked for.
            EXPECT_EQ(error.message(), QStringLiteral("Enumeration type 'order' does not have '%1' element")
                                           .arg(QString::fromLatin1(key)));
        }
    }
}

TEST_F(PropertyDescriptionTest, SetDefaultKeyChangesOnlyTheDefault)
{
    PropertyDescriptionEnum order = orderDescription();
    order.addElement(QStringLiteral("Alphabetically sorted"), QStringLiteral("alphabetically"));
    order.addElement(QStringLiteral("As in the file"), QStringLiteral("file"));
    order.setDefaultKey(QStringLiteral("file"));
    EXPECT_EQ(order.defaultValue().label(), QStringLiteral("As in the file"));
    // The default is chosen from the existing elements, so the list does not grow.
    EXPECT_EQ(order.elements().size(), 2);
    // The unknown key throws before the default is touched, so "file" is still in place
    // afterwards.
    EXPECT_THROW(order.setDefaultKey(QStringLiteral("File")), ErrorDoesNotExist);
    EXPECT_EQ(order.defaultValue().key(), QStringLiteral("file"));
    // A property made directly from the description, without a struct, starts with the chosen
    // default too.
    PropertyEnum property(&project, &order);
    EXPECT_EQ(property.value().key(), QStringLiteral("file"));
}
