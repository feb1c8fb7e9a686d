/*
 * Exercises struct properties through the interface their base class shares: listing names,
 * finding a field, visiting fields, typed lookup and comparison. The static structs take their
 * fields from a schema chained to the base class's schema, the dynamic ones get them one by one
 * through addProperty. Both kinds go through the same walk helper, which ties the visiting order
 * to the lookup. The fixture resets the process-wide ChangeManager before each test, so that
 * nothing pending from one test reaches the next. Fields are mostly made with new and handed to a
 * struct, which then owns and deletes them.
 */
#include "property/PropertyStruct.h"
#include "property/PropertyStructDynamic.h"
#include "property/PropertyStructStatic.h"

#include "core/Error.h"
#include "property/ChangeManager.h"
#include "property/PropertyPreset.h"
#include "property/PropertyTreeTestTypes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class PropertyStructTest : public ::testing::Test
{
protected:
    void SetUp() override { ChangeManager::instance()->reset(); }
};

// Collects the names in visiting order and checks on the way that findProperty gives the very same
// object for each name. A caller that compares the result therefore tests order and lookup
// together.
QStringList walk(const PropertyStruct& s)
{
    QStringList names;
    s.forEachElement([&](const QString& name, Property* field) {
        EXPECT_EQ(s.findProperty(name), field);
        names.append(name);
    });
    return names;
}

// A dynamic struct with int fields of the given names and values.
std::unique_ptr<PropertyStructDynamic> intStruct(const QList<std::pair<QString, int>>& fields)
{
    auto s = std::make_unique<PropertyStructDynamic>(nullptr);
    // The names must differ within one list, since addProperty throws on a repeated name. Each
    // field starts without a parent and belongs to the struct once it is added.
    for (const auto& [name, value] : fields)
        s->addProperty(name, new PropertyInt(nullptr, value));
    return s;
}

// Lists a name whose field it does not hand out.
class StructWithAHole : public PropertyStructDynamic
{
public:
    StructWithAHole()
        : PropertyStructDynamic(nullptr)
    {
        addProperty(QStringLiteral("a"), new PropertyInt(nullptr, 1));
        addProperty(QStringLiteral("hole"), new PropertyInt(nullptr, 2));
    }
    // Only the lookup is overridden. The field was really added, so "hole" stays among the listed
    // names and the base class still deletes its field, while a visit that asks findProperty for
    // it gets null.
    Property* findProperty(const QString& name) const override
    {
        return name == QStringLiteral("hole") ? nullptr : PropertyStructDynamic::findProperty(name);
    }
};

} // namespace

TEST_F(PropertyStructTest, StaticStructListsBaseFieldsFirstInSchemaOrder)
{
    TestFolder folder(nullptr);
    // "name" and "count" come from the schema of TestNode, "children" from the folder's own
    // schema, which names TestNode's as its base.
    const QStringList expected = {QStringLiteral("name"), QStringLiteral("count"), QStringLiteral("children")};
    EXPECT_EQ(folder.names(), expected);
    EXPECT_EQ(walk(folder), expected);
    EXPECT_EQ(folder.findProperty(QStringLiteral("name")), &folder.m_name);
    EXPECT_EQ(folder.findProperty(QStringLiteral("children")), &folder.m_children);
    EXPECT_EQ(folder.findProperty(QStringLiteral("zz")), nullptr);
    EXPECT_EQ(folder.prototype(), nullptr);

    const PropertyStructSchema* schema = folder.schema();
    EXPECT_EQ(schema, TestFolder::classSchema());
    EXPECT_EQ(schema->base(), TestNode::classSchema());
    // ownEntries() holds just what the class itself adds, while indexOf() and entries() count the
    // base fields too: name is 0, count is 1, children is 2.
    ASSERT_EQ(schema->ownEntries().size(), 1);
    EXPECT_EQ(schema->indexOf(QStringLiteral("children")), 2);
    // The flag was given in TestNode's schema and must survive when the entry is read through the
    // derived one.
    EXPECT_EQ(schema->entries().at(1).flags, PropertyFieldFlags(PropertyFieldFlag::Transient));
    EXPECT_EQ(schema->entries().at(0).flags, PropertyFieldFlags());
}

TEST_F(PropertyStructTest, LookupErrorsNameTheField)
{
    TestNode node(nullptr);
    auto dynamic = intStruct({{QStringLiteral("a"), 1}});
    dynamic->addProperty(QStringLiteral("text"), new PropertyString(nullptr, QString()));
    struct Case {
        const char* name;
        std::function<void()> lookup;
        const char* message;
        bool wrongType;
    };
    // The lambdas capture node and dynamic by reference, so both are declared ahead of the table.
    // Missing names are tried through property() and propertyAs(), since both must report them
    // alike.
    const Case cases[] = {
        {"static, missing", [&] { node.property(QStringLiteral("zz")); }, "requested undefined property 'zz'", false},
        {"dynamic, missing", [&] { dynamic->property(QStringLiteral("zz")); }, "requested undefined property 'zz'",
         false},
        {"propertyAs, missing", [&] { dynamic->propertyAs<PropertyInt>(QStringLiteral("b")); },
         "requested undefined property 'b'", false},
        {"propertyAs, wrong class", [&] { dynamic->propertyAs<PropertyBool>(QStringLiteral("text")); },
         "requested property 'text' has wrong type", true},
        {"static propertyAs, wrong class", [&] { node.propertyAs<PropertyString>(QStringLiteral("count")); },
         "requested property 'count' has wrong type", true},
    };
    // Each lookup has to throw. The handler that catches it is checked against wrongType, so a
    // right message carried by the wrong exception class still fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.lookup();
            ADD_FAILURE() << "no exception";
        } catch (const ErrorTypeConflict& error) {
            EXPECT_TRUE(c.wrongType);
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
        } catch (const ErrorDoesNotExist& error) {
            EXPECT_FALSE(c.wrongType);
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
        }
    }
    // With the matching class, propertyAs returns the stored field itself.
    EXPECT_EQ(dynamic->propertyAs<PropertyString>(QStringLiteral("text")), dynamic->findProperty(QStringLiteral("text")));
}

TEST_F(PropertyStructTest, DynamicStructKeepsInsertionOrderAndOwnsItsFields)
{
    PropertyStructDynamic s(nullptr);
    auto* b = new PropertyInt(nullptr, 1);
    EXPECT_EQ(s.addProperty(QStringLiteral("b"), b), b);
    s.addProperty(QStringLiteral("a"), new PropertyInt(nullptr, 2));
    // Insertion order, not alphabetical: "b" was added first and stays first.
    EXPECT_EQ(s.names(), QStringList({QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_EQ(walk(s), s.names());
    EXPECT_EQ(b->parent(), &s);
    // Names are case-sensitive, so "B" does not find "b".
    EXPECT_EQ(s.findProperty(QStringLiteral("B")), nullptr);
}

TEST_F(PropertyStructTest, SecondFieldOfANameIsRefusedAndTheFirstStays)
{
    PropertyStructDynamic s(nullptr);
    auto* first = new PropertyInt(nullptr, 1);
    s.addProperty(QStringLiteral("a"), first);
    // Lives on the stack because the struct must refuse it. A refused field stays with the caller,
    // which the null parent below confirms; had the struct taken it, it would later delete an
    // object that was never allocated with new.
    PropertyInt second(nullptr, 2);
    try {
        s.addProperty(QStringLiteral("a"), &second);
        ADD_FAILURE() << "no exception";
    } catch (const ErrorAlreadyExists& error) {
        // The class name as the source spells it, not the compiler's "21PropertyStructDynamic".
        EXPECT_EQ(error.message(), QStringLiteral("property 'a' already exists in struct 'PropertyStructDynamic'"));
    }
    EXPECT_EQ(s.findProperty(QStringLiteral("a")), first);
    EXPECT_EQ(s.names(), QStringList({QStringLiteral("a")}));
    EXPECT_EQ(second.parent(), nullptr);
}

TEST_F(PropertyStructTest, ForEachElementThrowsForAListedNameWithoutField)
{
    StructWithAHole s;
    QStringList seen;
    try {
        s.forEachElement([&](const QString& name, Property*) { seen.append(name); });
        ADD_FAILURE() << "no exception";
    } catch (const ErrorDoesNotExist& error) {
        EXPECT_EQ(error.message(), QStringLiteral("requested undefined property 'hole'"));
    }
    // The visit does not check all names ahead. "a" has already reached the callback when "hole"
    // throws, so a callback with side effects can be left half done.
    EXPECT_EQ(seen, QStringList({QStringLiteral("a")}));
}

TEST_F(PropertyStructTest, DynamicStructEqualityIgnoresFieldOrder)
{
    using Fields = QList<std::pair<QString, int>>;
    const QString a = QStringLiteral("a");
    const QString b = QStringLiteral("b");
    const QString c = QStringLiteral("c");
    struct Case {
        const char* name;
        Fields left;
        Fields right;
        bool equal;
    };
    const Case cases[] = {
        {"same fields in another order", {{a, 1}, {b, 2}}, {{b, 2}, {a, 1}}, true},
        {"both empty", {}, {}, true},
        {"one value differs", {{a, 1}, {b, 2}}, {{a, 1}, {b, 3}}, false},
        {"one name differs", {{a, 1}, {b, 2}}, {{a, 1}, {c, 2}}, false},
        {"one field more", {{a, 1}}, {{a, 1}, {b, 2}}, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto left = intStruct(testCase.left);
        const auto right = intStruct(testCase.right);
        // Compared both ways, because a check that only looks up the left side's fields in the
        // right one would call {a} equal to {a, b} and notice the extra field only in the other
        // direction.
        EXPECT_EQ(left->valueEquals(*right), testCase.equal);
        EXPECT_EQ(right->valueEquals(*left), testCase.equal);
    }
}

TEST_F(PropertyStructTest, EqualityNeedsTheExactClassAndComparableFields)
{
    TestNode node(nullptr);
    TestNode otherNode(nullptr);
    TestFolder folder(nullptr);
    EXPECT_TRUE(node.valueEquals(otherNode));
    // The raw setter, with no command text, works here although the node has no project.
    otherNode.m_name.setValue(QStringLiteral("x"));
    EXPECT_FALSE(node.valueEquals(otherNode));
    // A folder has the node's fields and more, but it is another class; so is
    // a preset beside a plain dynamic struct, even with no fields at all.
    EXPECT_FALSE(node.valueEquals(folder));
    EXPECT_FALSE(PropertyStructDynamic(nullptr).valueEquals(PropertyPreset(nullptr, nullptr)));
    EXPECT_FALSE(node.valueEquals(PropertyInt(nullptr, 0)));

    PropertyStructDynamic withComputed(nullptr);
    withComputed.addProperty(QStringLiteral("computed"), new ConstantComputed(nullptr));
    // Even compared with itself the struct is unequal: a computed field cannot be compared, and
    // one such field is enough. There is no shortcut for the same address.
    EXPECT_FALSE(withComputed.valueEquals(withComputed));
}

TEST_F(PropertyStructTest, DestroyingADynamicStructDeletesFieldsInNameOrder)
{
    // Declared before the struct because the destructors of the fields write into it.
    QStringList log;
    auto s = std::make_unique<PropertyStructDynamic>(nullptr);
    s->addProperty(QStringLiteral("b"), new LoggedInt(nullptr, &log, QStringLiteral("b")));
    s->addProperty(QStringLiteral("a"), new LoggedInt(nullptr, &log, QStringLiteral("a")));
    s->addProperty(QStringLiteral("B"), new LoggedInt(nullptr, &log, QStringLiteral("B")));
    s.reset();
    // Fields are deleted sorted by name, not in the order b, a, B in which they were added. The
    // sort goes by character code, so "B" (66) precedes "a" (97) and "b" (98).
    EXPECT_EQ(log, QStringList({QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("b")}));
}
