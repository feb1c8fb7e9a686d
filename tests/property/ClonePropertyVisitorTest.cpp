/*
 * Runs ClonePropertyVisitor::clone over values, dynamic structs, lists, presets and references,
 * and over the inputs it refuses. A test builds a source on the fixture's project, clones it, and
 * judges the copy by its class, its value and the commands left on the project's undo stack.
 * Copied values go through undoable setters, so a value off its default leaves a "copy '<field>'"
 * command, and a value at its default inside a struct leaves none. The refusal tests compare the
 * class and text of the error, then check that the stack is as it was before the call.
 */
#include "property/ClonePropertyVisitor.h"

#include "core/Error.h"
#include "property/ChangeManager.h"
#include "property/GProject.h"
#include "property/GUndoStack.h"
#include "property/PropertyByteArray.h"
#include "property/PropertyDescriptionEnum.h"
#include "property/PropertyDescriptionPreset.h"
#include "property/PropertyDescriptionReference.h"
#include "property/PropertyDescriptions.h"
#include "property/PropertyEnum.h"
#include "property/PropertyList.h"
#include "property/PropertyPreset.h"
#include "property/PropertyPresetCollection.h"
#include "property/PropertyReference.h"
#include "property/PropertyStructDynamic.h"
#include "property/PropertyTreeTestTypes.h"
#include "property/PropertyValues.h"
#include "property/ThrownError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>

namespace {

// A dynamic struct of a class of its own.
class DerivedStruct : public PropertyStructDynamic
{
public:
    using PropertyStructDynamic::PropertyStructDynamic;
};

class ClonePropertyVisitorTest : public ::testing::Test
{
protected:
    // Builds the descriptions the tests share: a preset type "color", a reference description
    // bound to it by address, and an enumeration constructed with Left that gains Right in the
    // body.
    ClonePropertyVisitorTest()
        : color(QStringLiteral("color"), QString())
        , colorReference(&color, QStringLiteral("ref"), QString(), QString())
        , direction(QStringLiteral("direction"), QString(), QString(),
                    PropertyEnumElement(QStringLiteral("Left"), QStringLiteral("left")))
    {
        // The helpers and tests look up "hex" in the data of color presets, so the type needs this
        // field before the first preset is made from it.
        color.addDescription(new PropertyDescriptionString(QStringLiteral("hex"), QString(), QString()));
        direction.addElement(QStringLiteral("Right"), QStringLiteral("right"));
    }

    // The change manager is a single instance shared by every test in the process, so what an
    // earlier test left in it is dropped here. The fixture's members already exist when this runs.
    void SetUp() override { ChangeManager::instance()->reset(); }

    // Takes ownership of the raw pointer that clone returns. Tests keep the result in a local, so
    // the copy is destroyed before the fixture's project, which it still points to.
    static std::unique_ptr<Property> clone(Property* source)
    {
        return std::unique_ptr<Property>(ClonePropertyVisitor::clone(source));
    }

    // Collects the command texts by index, so that one comparison covers how many commands were
    // pushed, for which fields and in what order.
    QStringList undoTexts() const
    {
        QStringList texts;
        for (int i = 0; i < stack()->count(); ++i)
            texts.append(stack()->text(i));
        return texts;
    }
    GUndoStack* stack() const { return project.undoStack(); }

    // A preset of type color with the given name and hex field.
    QSharedPointer<PropertyPreset> colorPreset(const QString& name, const QString& hex)
    {
        // The one-argument setValue calls below leave nothing on the undo stack, unlike the call
        // with a text. That is why tests can build sources with this helper and then expect the
        // copy's commands alone.
        auto preset = QSharedPointer<PropertyPreset>::create(&project, &color);
        preset->nameProperty()->setValue(name);
        preset->data()->propertyAs<PropertyString>(QStringLiteral("hex"))->setValue(hex);
        return preset;
    }

    // The declaration order matters. colorReference is built from the address of color, and
    // project comes last so that it is destroyed first, while the descriptions used by the
    // collections in it still exist.
    PropertyDescriptionPreset color;
    PropertyDescriptionReference colorReference;
    PropertyDescriptionEnum direction;
    GProject project;
};

} // namespace

TEST_F(ClonePropertyVisitorTest, LoneValueIsCopiedThroughItsUndoableSetter)
{
    PropertyInt seven(&project, 7);
    const std::unique_ptr<Property> copy = clone(&seven);
    auto* copiedInt = dynamic_cast<PropertyInt*>(copy.get());
    ASSERT_NE(copiedInt, nullptr);
    EXPECT_NE(copiedInt, &seven);
    EXPECT_EQ(copiedInt->value(), 7);
    EXPECT_EQ(copiedInt->project(), &project);
    // The copy is handed back detached: it belongs to the same project but to no struct or list.
    EXPECT_EQ(copiedInt->parent(), nullptr);
    // The quotes are empty because a property without a parent has no field name. In a struct the
    // name appears there, as in "copy 'a'".
    EXPECT_EQ(undoTexts(), QStringList({QStringLiteral("copy ''")}));

    // Undo takes the copy back to the default.
    stack()->undo();
    EXPECT_EQ(copiedInt->value(), 0);

    PropertyInt zero(&project, 0);
    const std::unique_ptr<Property> zeroCopy = clone(&zero);
    EXPECT_EQ(dynamic_cast<PropertyInt*>(zeroCopy.get())->value(), 0);
    EXPECT_EQ(stack()->count(), 1);
}

TEST_F(ClonePropertyVisitorTest, EveryValueClassKeepsItsClassAndValue)
{
    struct Case {
        const char* name;
        std::function<Property*()> make;
    };
    // Each source is built only when its case runs, and the loop takes ownership of it. The values
    // are all off their defaults, so each copy has to push a command. Some are picked to expose a
    // lossy copy: 1ull << 40 does not fit in 32 bits, and -3 needs a signed type.
    const Case cases[] = {
        {"PropertyIntList", [&]() -> Property* { return new PropertyIntList(&project, {1, 2}); }},
        {"PropertyStringList", [&]() -> Property* { return new PropertyStringList(&project, {QStringLiteral("a")}); }},
        {"PropertyRect", [&]() -> Property* { return new PropertyRect(&project, QRectF(1, 2, 3, 4)); }},
        {"PropertyPolygon",
         [&]() -> Property* {
             return new PropertyPolygon(&project, GPolygonF(QPolygonF({QPointF(1, 2), QPointF(3, 4)})));
         }},
        {"PropertyCircle", [&]() -> Property* { return new PropertyCircle(&project, GCircle(QPointF(1, 2), 3)); }},
        {"PropertyFilename",
         [&]() -> Property* { return new PropertyFilename(&project, GFileName(QStringLiteral("/a/b.po"))); }},
        {"PropertyEnum",
         [&]() -> Property* {
             auto* property = new PropertyEnum(&project, &direction);
             // "right" is chosen because the enumeration was constructed with Left; a copy that
             // stayed at its initial element would not compare equal.
             property->setValue(direction.elementByKey(QStringLiteral("right")));
             return property;
         }},
        {"PropertyColor", [&]() -> Property* { return new PropertyColor(&project, QColor(1, 2, 3)); }},
        {"PropertyVector3D", [&]() -> Property* { return new PropertyVector3D(&project, QVector3D(1, 2, 3)); }},
        {"PropertySizeF", [&]() -> Property* { return new PropertySizeF(&project, QSizeF(1, 2)); }},
        {"PropertyPointF", [&]() -> Property* { return new PropertyPointF(&project, QPointF(1, 2)); }},
        {"PropertyDouble", [&]() -> Property* { return new PropertyDouble(&project, 0.5); }},
        {"PropertyUnsignedLongLong", [&]() -> Property* { return new PropertyUnsignedLongLong(&project, 1ull << 40); }},
        {"PropertyUnsignedInt", [&]() -> Property* { return new PropertyUnsignedInt(&project, 9u); }},
        {"PropertyInt", [&]() -> Property* { return new PropertyInt(&project, -3); }},
        {"PropertyString", [&]() -> Property* { return new PropertyString(&project, QStringLiteral("x")); }},
        {"PropertyBool", [&]() -> Property* { return new PropertyBool(&project, true); }},
        {"PropertyByteArray",
         [&]() -> Property* {
             auto* property = new PropertyByteArray(&project);
             property->setValue(QByteArrayLiteral("\x01\x02"));
             // The copy drops the blob name but still has to pass the valueEquals check below, so
             // the name does not count as part of the value.
             property->setBlobName(QStringLiteral("side"));
             return property;
         }},
    };
    // The stack is not cleared between cases, so the expected count grows with them: 1 after the
    // first copy, 2 after the second. A copy that pushed no command, or two, fails in its own
    // case.
    int commands = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Property> source(c.make());
        const std::unique_ptr<Property> copy = clone(source.get());
        ASSERT_NE(copy, nullptr);
        // typeid on the dereferenced pointers compares the dynamic classes exactly. A dynamic_cast
        // would also accept a subclass.
        EXPECT_EQ(typeid(*copy), typeid(*source));
        EXPECT_TRUE(copy->valueEquals(*source));
        EXPECT_EQ(stack()->count(), ++commands);
    }
}

TEST_F(ClonePropertyVisitorTest, EnumAndByteArrayCopiesKeepTheirDescriptionButNoBlobName)
{
    PropertyEnum heading(&project, &direction);
    heading.setValue(direction.elementByKey(QStringLiteral("right")));
    const std::unique_ptr<Property> headingCopy = clone(&heading);
    // Descriptions are shared, not cloned: the copy points to the very object the source was built
    // with.
    EXPECT_EQ(dynamic_cast<PropertyEnum*>(headingCopy.get())->description(), &direction);

    PropertyByteArray blob(&project);
    blob.setValue(QByteArrayLiteral("\x05"));
    blob.setBlobName(QStringLiteral("side"));
    const std::unique_ptr<Property> blobCopy = clone(&blob);
    EXPECT_TRUE(dynamic_cast<PropertyByteArray*>(blobCopy.get())->blobName().isEmpty());
}

TEST_F(ClonePropertyVisitorTest, DynamicStructBecomesAPlainDynamicStruct)
{
    // The three fields cover three outcomes. "a" is off its default and is copied with a command,
    // "computed" is left out of the copy, and "b" is false, the default, so it is copied without a
    // command. The result has the names a and b, but "copy 'a'" is the only undo text.
    const auto fill = [&](PropertyStructDynamic* s) {
        s->addProperty(QStringLiteral("a"), new PropertyString(&project, QStringLiteral("x")));
        s->addProperty(QStringLiteral("computed"), new ConstantComputed(&project));
        s->addProperty(QStringLiteral("b"), new PropertyBool(&project, false));
    };
    PropertyStructDynamic plain(&project);
    fill(&plain);
    const std::unique_ptr<Property> copy = clone(&plain);
    auto* copiedStruct = dynamic_cast<PropertyStructDynamic*>(copy.get());
    ASSERT_NE(copiedStruct, nullptr);
    // The exact class is checked because the cast above would let a DerivedStruct through as well.
    EXPECT_EQ(typeid(*copiedStruct), typeid(PropertyStructDynamic));
    EXPECT_EQ(copiedStruct->names(), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    // The copied field must hang under the new struct, not under the source it was read from.
    EXPECT_EQ(copiedStruct->findProperty(QStringLiteral("a"))->parent(), copiedStruct);
    EXPECT_EQ(undoTexts(), QStringList({QStringLiteral("copy 'a'")}));

    // Without the computed field, the source and its copy match.
    PropertyStructDynamic comparable(&project);
    comparable.addProperty(QStringLiteral("a"), new PropertyString(&project, QStringLiteral("x")));
    comparable.addProperty(QStringLiteral("b"), new PropertyBool(&project, false));
    const std::unique_ptr<Property> comparableCopy = clone(&comparable);
    EXPECT_TRUE(comparableCopy->valueEquals(comparable));

    DerivedStruct derived(&project);
    derived.addProperty(QStringLiteral("a"), new PropertyString(&project, QStringLiteral("x")));
    derived.addProperty(QStringLiteral("b"), new PropertyBool(&project, false));
    const std::unique_ptr<Property> derivedCopy = clone(&derived);
    EXPECT_EQ(typeid(*derivedCopy), typeid(PropertyStructDynamic));
    // The fields are the same as in comparable, which did equal its copy, so the difference in
    // class alone makes this comparison false.
    EXPECT_FALSE(derivedCopy->valueEquals(derived));
}

// A list of a typed class comes back as a plain PropertyList that keeps the sorted flag, the item
// tag and the item order.
TEST_F(ClonePropertyVisitorTest, ListBecomesAPlainListWithItsFlagTagAndOrder)
{
    // The struct around the list gives it the field name "entries". The item tag is "entry", so
    // the undo texts at the end show which of the two names is used.
    PropertyStructDynamic holder(&project);
    auto* sorted = new PropertyListT<KeyedItem>(&project, true, QStringLiteral("entry"));
    holder.addProperty(QStringLiteral("entries"), sorted);
    // Added out of order on purpose: a sorted list turns b, c, a into a, b, c, and the copy has to
    // show that order too.
    for (const char* key : {"b", "c", "a"})
        sorted->add(new KeyedItem(&project, QString::fromLatin1(key)));

    const std::unique_ptr<Property> copy = clone(&holder);
    auto* copiedHolder = dynamic_cast<PropertyStruct*>(copy.get());
    ASSERT_NE(copiedHolder, nullptr);
    auto* list = dynamic_cast<PropertyList*>(copiedHolder->findProperty(QStringLiteral("entries")));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(typeid(*list), typeid(PropertyList));
    EXPECT_TRUE(list->isSorted());
    EXPECT_EQ(list->itemTag(), QStringLiteral("entry"));
    ASSERT_EQ(list->count(), 3);
    QStringList values;
    for (int i = 0; i < list->count(); ++i) {
        EXPECT_EQ(list->at(i)->parent(), list);
        values.append(dynamic_cast<PropertyString*>(list->at(i))->value());
    }
    EXPECT_EQ(values, QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // Items carry the list's own field name.
    EXPECT_EQ(undoTexts(), QStringList(3, QStringLiteral("copy 'entries'")));
}

TEST_F(ClonePropertyVisitorTest, PresetCopyKeepsNameDataAndType)
{
    const QSharedPointer<PropertyPreset> red = colorPreset(QStringLiteral("Red"), QStringLiteral("#f00"));
    const std::unique_ptr<Property> copy = clone(red.data());
    auto* preset = dynamic_cast<PropertyPreset*>(copy.get());
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->description(), &color);
    EXPECT_EQ(preset->nameProperty()->value(), QStringLiteral("Red"));
    EXPECT_TRUE(preset->data()->valueEquals(*red->data()));
    EXPECT_EQ(preset->data()->parent(), preset);
    // The name is copied before the data. The name property has no field name, hence the empty
    // quotes, while the data field reports itself as "hex".
    EXPECT_EQ(undoTexts(), QStringList({QStringLiteral("copy ''"), QStringLiteral("copy 'hex'")}));
}

// A reference to a named preset is cloned by pointing to the same preset. A reference to an
// unnamed preset gets a preset of its own with equal data, so editing one side leaves the other
// alone.
TEST_F(ClonePropertyVisitorTest, ReferenceSharesNamedPresetsAndCopiesUnnamedOnes)
{
    auto* collection = new PropertyPresetCollection(&project, &color);
    // Cloning a reference to a named preset needs a collection of that type in the project;
    // without one it throws ErrorDoesNotExist, as a refusal case further down shows.
    project.presetCollections()->add(collection);
    const QSharedPointer<PropertyPreset> red = colorPreset(QStringLiteral("Red"), QStringLiteral("#f00"));
    collection->add(red);

    PropertyReference named(&project, &colorReference);
    named.setValue(red);
    const std::unique_ptr<Property> namedCopy = clone(&named);
    auto* namedReference = dynamic_cast<PropertyReference*>(namedCopy.get());
    ASSERT_NE(namedReference, nullptr);
    EXPECT_EQ(namedReference->description(), &colorReference);
    // Compares the shared pointers, so an equal but separate preset would fail here.
    EXPECT_EQ(namedReference->value(), red);
    EXPECT_EQ(undoTexts(), QStringList({QStringLiteral("copy ''")}));

    PropertyReference custom(&project, &colorReference);
    // A new reference already holds an unnamed preset of its type, so its data can be edited
    // without calling setValue on the reference first.
    custom.value()->data()->propertyAs<PropertyString>(QStringLiteral("hex"))->setValue(QStringLiteral("#123"));
    const std::unique_ptr<Property> customCopy = clone(&custom);
    const QSharedPointer<PropertyPreset> copiedPreset = dynamic_cast<PropertyReference*>(customCopy.get())->value();
    ASSERT_TRUE(copiedPreset);
    EXPECT_NE(copiedPreset, custom.value());
    EXPECT_FALSE(copiedPreset->hasName());
    EXPECT_EQ(copiedPreset->description(), &color);
    EXPECT_TRUE(copiedPreset->data()->valueEquals(*custom.value()->data()));
}

// Some classes are refused outright, and the refusal also reaches down: a list that merely
// contains a static struct fails with the same message as the struct itself.
TEST_F(ClonePropertyVisitorTest, RefusesDocumentsCollectionsAndStaticStructs)
{
    const QString staticRefused = QStringLiteral("cloning a PropertyStructStatic is not supported");
    struct Case {
        const char* name;
        std::function<Property*()> make;
        ThrownError expected;
    };
    const Case cases[] = {
        {"project", []() -> Property* { return new GProject; },
         thrown<Error>(QStringLiteral("cloning complete Projects is not allowed"))},
        {"collection", [&]() -> Property* { return new PropertyPresetCollection(&project, &color); },
         thrown<Error>(QStringLiteral("cloning PropertyPresetCollections is not allowed"))},
        {"static struct", [&]() -> Property* { return new TestFolder(&project); }, thrown<Error>(staticRefused)},
        {"list holding one",
         [&]() -> Property* {
             auto* list = new PropertyList(&project, false, QStringLiteral("item"));
             list->add(new TestNode(&project));
             return list;
         },
         thrown<Error>(staticRefused)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Property> source(c.make());
        // If a clone did succeed, the delete would free the copy and the comparison with the
        // expected error would then fail.
        EXPECT_EQ(thrownBy([&] { delete ClonePropertyVisitor::clone(source.get()); }), c.expected);
    }
}

// A refused clone must be all or nothing for the undo stack, even when the refused part sits
// behind values that could have been copied.
TEST_F(ClonePropertyVisitorTest, RefusedCopyPushesNothing)
{
    // Each source has a value off its default before the refused part, so a
    // copy that went ahead would have pushed a command for it.
    const auto withValueFirst = [&](Property* refused) {
        auto* s = new PropertyStructDynamic(&project);
        s->addProperty(QStringLiteral("count"), new PropertyInt(&project, 5));
        s->addProperty(QStringLiteral("refused"), refused);
        return s;
    };
    struct Case {
        const char* name;
        std::function<Property*()> make;
        ThrownError expected;
    };
    const Case cases[] = {
        {"static struct in a list",
         [&]() -> Property* {
             auto* list = new PropertyList(&project, false, QStringLiteral("item"));
             // Plays the part of withValueFirst for a list: the int 5 comes before the refused
             // node, so copying item by item would already have pushed a command.
             list->add(new PropertyInt(&project, 5));
             list->add(new TestNode(&project));
             return list;
         },
         thrown<Error>(QStringLiteral("cloning a PropertyStructStatic is not supported"))},
        {"named preset without a collection",
         [&]() -> Property* {
             auto* reference = new PropertyReference(&project, &colorReference);
             // The preset is named "Red", but no collection has been added to the project in this
             // test, so the lookup by type name "color" fails.
             reference->setValue(colorPreset(QStringLiteral("Red"), QString()));
             return withValueFirst(reference);
         },
         thrown<ErrorDoesNotExist>(QStringLiteral("preset collection of type 'color' does not exist"))},
        {"static struct in a reference's private data",
         [&]() -> Property* {
             auto* reference = new PropertyReference(&project, &colorReference);
             // Reaches into the reference's own unnamed preset. Its data would have to be cloned
             // as well, so the refused struct sits two levels below the outer one.
             auto* data = dynamic_cast<PropertyStructDynamic*>(reference->value()->data());
             data->addProperty(QStringLiteral("node"), new TestNode(&project));
             return withValueFirst(reference);
         },
         thrown<Error>(QStringLiteral("cloning a PropertyStructStatic is not supported"))},
        {"reference to no preset",
         [&]() -> Property* {
             auto* reference = new PropertyReference(&project, &colorReference);
             // The setter accepts a null preset here; the error is expected from the clone, since
             // make() runs outside thrownBy.
             reference->setValue(QSharedPointer<PropertyPreset>());
             return withValueFirst(reference);
         },
         thrown<Error>(QStringLiteral("reference property may not be set to NULL"))},
        {"enum value outside its enumeration",
         [&]() -> Property* {
             auto* heading = new PropertyEnum(&project, &direction);
             // "up" was never added to direction. The setter takes it all the same, and the clone
             // reports it with the key first and the label in parentheses: "up (Up)".
             heading->setValue(PropertyEnumElement(QStringLiteral("Up"), QStringLiteral("up")));
             return withValueFirst(heading);
         },
         thrown<ErrorTypeConflict>(QStringLiteral("up (Up) is not an element of enum direction"))},
    };

    // An earlier edit, so undo after the refusals has something to revert.
    PropertyInt edited(&project, 0);
    // The call with a text pushes a command, which sets the baseline for the loop: count 1, index
    // 1.
    edited.setValue(1, QStringLiteral("edit"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Property> source(c.make());
        EXPECT_EQ(thrownBy([&] { delete ClonePropertyVisitor::clone(source.get()); }), c.expected);
        // A count of 1 means that no command was added, and an index of 1 means that the earlier
        // edit is still applied.
        EXPECT_EQ(stack()->count(), 1);
        EXPECT_EQ(stack()->index(), 1);
    }
    stack()->undo();
    EXPECT_EQ(edited.value(), 0);
    // Puts the edit back to 1, so the two undo calls at the end have a change to revert.
    stack()->redo();
    EXPECT_EQ(edited.value(), 1);

    // Inside an open macro, as callers run the copy, the refusal leaves the macro empty.
    const std::unique_ptr<Property> source(cases[0].make());
    stack()->beginMacro(QStringLiteral("customize preset"));
    EXPECT_THROW(ClonePropertyVisitor::clone(source.get()), Error);
    stack()->endMacro();
    ASSERT_EQ(stack()->count(), 2);
    // The closed macro is one command on the stack, at index 1 after the edit. With no children,
    // it shows that the refused copy added nothing inside it.
    EXPECT_EQ(stack()->command(1)->childCount(), 0);
    // The first undo takes back the empty macro and the second the edit, which brings the value
    // from 1 to 0.
    stack()->undo();
    stack()->undo();
    EXPECT_EQ(edited.value(), 0);
}
