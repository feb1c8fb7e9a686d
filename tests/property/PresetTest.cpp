/*
 * Exercises presets from the type that describes their fields up to the project's list of
 * collections, and the reference properties that point at a preset. The fixture supplies one type
 * with two fields and a project, whose undo stack shows which operations can be undone. Many tests
 * contrast guarded calls, which check names, types or duplicates, with raw ones, which check less.
 * A refusal is compared by exception class and message, and the tests then confirm that the
 * container, the value and the undo stack are as before.
 */
#include "property/PropertyDescriptionPreset.h"
#include "property/PropertyPreset.h"
#include "property/PropertyPresetCollection.h"
#include "property/PropertyPresetCollectionList.h"
#include "property/PropertyReference.h"

#include "core/Error.h"
#include "property/ChangeManager.h"
#include "property/GProject.h"
#include "property/GUndoStack.h"
#include "property/PropertyDescriptionReference.h"
#include "property/PropertyDescriptions.h"
#include "property/PropertyStructDynamic.h"
#include "property/PropertyValues.h"
#include "property/ThrownError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A field description that writes its name to a log when it is destroyed.
class LoggedDescription : public PropertyDescriptionString
{
public:
    // The log is borrowed and must outlive the description, because the destructor still writes to
    // it.
    LoggedDescription(const QString& name, QStringList* log)
        : PropertyDescriptionString(name, QString(), QString())
        , m_log(log)
    {
    }
    // The base class part still exists while this body runs, so name() can be called here.
    ~LoggedDescription() override { m_log->append(name()); }

private:
    QStringList* m_log;
};

class PresetTest : public ::testing::Test
{
protected:
    PresetTest()
        : color(QStringLiteral("color"), QStringLiteral("colour presets"))
    {
        // The type takes ownership of the field descriptions added to it.
        color.addDescription(new PropertyDescriptionString(QStringLiteral("hex"), QString(), QString()));
        color.addDescription(new PropertyDescriptionBool(QStringLiteral("dark"), QString(), QString()));
    }

    void SetUp() override { ChangeManager::instance()->reset(); }

    // Returns a new preset that the caller has to hand to an owner. The name goes in through the
    // raw setter, so this leaves no step on the undo stack and undoTexts shows only what the tests
    // do themselves.
    PropertyPreset* named(const QString& name)
    {
        auto* preset = new PropertyPreset(&project, &color);
        preset->nameProperty()->setValue(name);
        return preset;
    }

    // Lists the texts from the bottom of the stack up. Commands that have been undone but can be
    // redone are included, because count() covers them too.
    QStringList undoTexts() const
    {
        QStringList texts;
        for (int i = 0; i < project.undoStack()->count(); ++i)
            texts.append(project.undoStack()->text(i));
        return texts;
    }

    // Declared before the project and so destroyed after it: presets and collections that the
    // project or its undo stack still holds point to this type.
    PropertyDescriptionPreset color;
    GProject project;
};

} // namespace

TEST_F(PresetTest, PresetDescriptionOwnsAndIndexesItsFieldDescriptions)
{
    QStringList log;
    {
        PropertyDescriptionPreset size(QStringLiteral("size"), QStringLiteral("text"));
        // The first constructor argument is not the property name, which stays empty. It is the
        // name of the preset type and turns up in the error messages below.
        EXPECT_TRUE(size.name().isEmpty());
        EXPECT_TRUE(size.displayName().isEmpty());
        EXPECT_EQ(size.description(), QStringLiteral("text"));
        auto* width = new LoggedDescription(QStringLiteral("width"), &log);
        auto* height = new LoggedDescription(QStringLiteral("height"), &log);
        size.addDescription(width);
        size.addDescription(height);
        EXPECT_EQ(size.descriptions(), QList<PropertyDescription*>({width, height}));
        EXPECT_EQ(size.descriptionByName(QStringLiteral("height")), height);

        LoggedDescription clash(QStringLiteral("width"), &log);
        EXPECT_EQ(thrownBy([&] { size.addDescription(&clash); }),
              thrown<ErrorAlreadyExists>(QStringLiteral("property 'width' already exists in preset 'size'")));
        EXPECT_EQ(size.descriptions().size(), 2);
        // Lookup is case-sensitive, so "Width" does not find "width".
        EXPECT_EQ(thrownBy([&] { size.descriptionByName(QStringLiteral("Width")); }),
              thrown<ErrorDoesNotExist>(QStringLiteral("property 'Width' does not exist in preset 'size'")));
        // Only the destructors that run at the end of this block are to be counted.
        log.clear();
    }
    // The refused one stays the caller's and goes as a local, before the
    // preset type deletes its own.
    EXPECT_EQ(log, QStringList({QStringLiteral("width"), QStringLiteral("width"), QStringLiteral("height")}));
}

TEST_F(PresetTest, PresetHasNameAndDataBuiltFromItsType)
{
    PropertyPreset preset(&project, &color);
    EXPECT_EQ(preset.names(), QStringList({QStringLiteral("name"), QStringLiteral("data")}));
    EXPECT_EQ(preset.description(), &color);
    EXPECT_FALSE(preset.hasName());
    // The fields of the data follow the order in which the descriptions were added to the type.
    EXPECT_EQ(preset.data()->names(), QStringList({QStringLiteral("hex"), QStringLiteral("dark")}));
    // The data has the preset as its parent, and its fields report the same project as the preset.
    EXPECT_EQ(preset.data()->parent(), &preset);
    EXPECT_EQ(preset.data()->findProperty(QStringLiteral("hex"))->project(), &project);
    preset.nameProperty()->setValue(QStringLiteral("Red"));
    EXPECT_TRUE(preset.hasName());

    // A preset without a type is allowed; its data then has no fields.
    const PropertyPreset untyped(&project, nullptr);
    EXPECT_EQ(untyped.description(), nullptr);
    EXPECT_TRUE(untyped.data()->names().isEmpty());
}

TEST_F(PresetTest, GuardedAddAppliesTheNameRules)
{
    PropertyPresetCollection collection(&project, &color);
    EXPECT_EQ(collection.itemTag(), QStringLiteral("preset"));
    EXPECT_FALSE(collection.isSorted());

    // Without a text of its own, the step gets one made of the type name and the preset name, "Add
    // color Red".
    collection.add(named(QStringLiteral("Red")), QString());
    // Names are compared with case, so "red" does not clash with "Red".
    collection.add(named(QStringLiteral("red")), QStringLiteral("add lower case"));
    EXPECT_EQ(collection.presetNames(), QStringList({QStringLiteral("Red"), QStringLiteral("red")}));
    EXPECT_EQ(undoTexts(), QStringList({QStringLiteral("Add color Red"), QStringLiteral("add lower case")}));

    // A null pointer and a property of another class are refused with the same message.
    const QString wrongType = QStringLiteral("cannot add property to list (expected item tag 'preset'): wrong type");
    struct Case {
        const char* name;
        // A function rather than a finished item, so that each item is made in its own round and
        // has an owner there when the add refuses it.
        std::function<Property*()> make;
        ThrownError expected;
    };
    const Case cases[] = {
        {"unnamed", [&]() -> Property* { return named(QString()); },
         thrown<Error>(QStringLiteral("cannot add unnamed property preset to collection 'color'"))},
        {"name taken", [&]() -> Property* { return named(QStringLiteral("Red")); },
         thrown<ErrorAlreadyExists>(QStringLiteral("property preset 'Red' already exists in 'color'"))},
        {"no preset", [&]() -> Property* { return new PropertyString(&project, QStringLiteral("Blue")); },
         thrown<ErrorTypeConflict>(wrongType)},
        {"null", []() -> Property* { return nullptr; }, thrown<ErrorTypeConflict>(wrongType)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused item stays the caller's.
        const std::unique_ptr<Property> item(c.make());
        EXPECT_EQ(thrownBy([&] { collection.add(item.get(), QString()); }), c.expected);
        // The two presets and two steps from the successful adds are still all there is: a refusal
        // changes neither the list nor the stack.
        EXPECT_EQ(collection.count(), 2);
        EXPECT_EQ(project.undoStack()->count(), 2);
    }
}

TEST_F(PresetTest, SharedAndRawAddsKeepOnlyTheTypeCheck)
{
    PropertyPresetCollection collection(&project, &color);
    // The raw add accepts a preset without a name and pushes no step.
    collection.add(named(QString()));
    collection.add(QSharedPointer<Property>(named(QStringLiteral("Red"))));
    // With a text, the shared add can be undone, but it skips the name rules as well: this is the
    // second "Red".
    collection.add(QSharedPointer<Property>(named(QStringLiteral("Red"))), QStringLiteral("shared"));
    EXPECT_EQ(collection.presetNames(), QStringList({QString(), QStringLiteral("Red"), QStringLiteral("Red")}));
    EXPECT_EQ(undoTexts(), QStringList({QStringLiteral("shared")}));

    const std::unique_ptr<Property> text(new PropertyString(&project, QString()));
    // The class is still checked. The unique pointer goes on owning the refused property.
    EXPECT_THROW(collection.add(text.get()), ErrorTypeConflict);
}

TEST_F(PresetTest, LooksUpAndRemovesPresetsByName)
{
    PropertyPresetCollection collection(&project, &color);
    // Kept to tell this preset from the later ones with the same name.
    PropertyPreset* first = named(QStringLiteral("Red"));
    collection.add(first);
    collection.add(named(QStringLiteral("Red")));
    collection.add(named(QStringLiteral("Green")));
    collection.add(named(QStringLiteral("Red")));

    EXPECT_TRUE(collection.contains(QStringLiteral("Green")));
    EXPECT_FALSE(collection.contains(QStringLiteral("green")));
    // Of several presets with the same name, the first in the list is returned.
    EXPECT_EQ(collection.preset(QStringLiteral("Red")).data(), first);
    EXPECT_EQ(thrownBy([&] { collection.preset(QStringLiteral("Blue")); }),
              thrown<ErrorDoesNotExist>(QStringLiteral("property preset 'Blue' not found in 'color'")));

    EXPECT_EQ(thrownBy([&] { collection.removePreset(QStringLiteral("Blue"), QString()); }),
              thrown<ErrorDoesNotExist>(QStringLiteral("property preset 'Blue' not found in 'color'")));
    // The failed removal throws without pushing a step.
    EXPECT_EQ(project.undoStack()->count(), 0);
    EXPECT_FALSE(collection.contains(QStringLiteral("Blue")));

    // Adjacent matches too: the walk goes on at the index of a removal.
    collection.removePreset(QStringLiteral("Red"), QString());
    // From Red, Red, Green, Red the matches go at indexes 0, 0 and 1, which leaves only Green.
    EXPECT_EQ(collection.presetNames(), QStringList({QStringLiteral("Green")}));
    // Each removed preset gets its own step, so taking back this one call needs three undos.
    EXPECT_EQ(undoTexts(), QStringList(3, QStringLiteral("Remove color Red")));

    collection.removePreset(QStringLiteral("Green"), QStringLiteral("drop green"));
    EXPECT_EQ(project.undoStack()->text(3), QStringLiteral("drop green"));
    while (project.undoStack()->canUndo())
        project.undoStack()->undo();
    // Four undos in reverse order put each preset back at the index it was removed from.
    EXPECT_EQ(collection.presetNames(), QStringList({QStringLiteral("Red"), QStringLiteral("Red"),
                                                     QStringLiteral("Green"), QStringLiteral("Red")}));
    // Undo brings back the same object, not a copy.
    EXPECT_EQ(collection.at(0), first);
}

TEST_F(PresetTest, ProjectListTagsCollectionsByType)
{
    PropertyPresetCollectionList* list = project.presetCollections();
    auto* collection = new PropertyPresetCollection(&project, &color);
    list->add(collection);
    EXPECT_EQ(list->itemTag(), QStringLiteral("item"));
    // The tag of an entry is made from the type name of its collection, "color" plus "_list",
    // while the list's general tag stays "item".
    EXPECT_EQ(list->itemTagOf(collection), QStringLiteral("color_list"));
    EXPECT_EQ(project.presetCollection(QStringLiteral("color")), collection);
}

TEST_F(PresetTest, ProjectListKeepsOneCollectionPerType)
{
    PropertyDescriptionPreset size(QStringLiteral("size"), QString());
    PropertyPresetCollectionList* list = project.presetCollections();
    // Makes a collection, optionally with one preset in it, and leaves ownership to the caller.
    // The preset goes in through the raw add, so the undo stack stays empty.
    const auto collectionOf = [&](PropertyDescriptionPreset* type, bool filled) {
        auto* collection = new PropertyPresetCollection(&project, type);
        if (filled)
            collection->add(named(QStringLiteral("Red")));
        return collection;
    };
    const QString alreadyThere = QStringLiteral("preset collection of type 'color' already exists");

    // The shared raw add checks the class only, so two of a type can meet.
    PropertyPresetCollection* emptyColor = collectionOf(&color, false);
    PropertyPresetCollection* sizes = collectionOf(&size, false);
    PropertyPresetCollection* fullColor = collectionOf(&color, true);
    list->add(QSharedPointer<Property>(emptyColor));
    list->add(QSharedPointer<Property>(sizes));
    list->add(QSharedPointer<Property>(fullColor));

    // The empty one goes without an undo step and stays gone after the refusal.
    std::unique_ptr<PropertyPresetCollection> refused(collectionOf(&color, false));
    // The cast selects the overload for a plain Property; the typed overload with a text is tried
    // further down.
    EXPECT_EQ(thrownBy([&] { list->add(static_cast<Property*>(refused.get())); }),
              thrown<ErrorAlreadyExists>(alreadyThere));
    // The list held an empty color collection, the sizes and a filled color collection. The add
    // dropped the empty one, then met the filled one and threw, so two are left.
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->at(0), sizes);
    EXPECT_EQ(list->at(1), fullColor);
    // The typed add that can be undone refuses for the same reason and pushes no step either.
    EXPECT_EQ(thrownBy([&] { list->add(refused.get(), QStringLiteral("add")); }),
              thrown<ErrorAlreadyExists>(alreadyThere));
    EXPECT_EQ(project.undoStack()->count(), 0);

    // Adding a collection that is in the list already stops at itself, even empty.
    EXPECT_EQ(thrownBy([&] { list->add(static_cast<Property*>(sizes)); }),
              thrown<ErrorAlreadyExists>(QStringLiteral("preset collection of type 'size' already exists")));
    EXPECT_EQ(list->count(), 2);

    // Empty it, and the typed undoable add replaces it: one step, for the add.
    fullColor->remove(0);
    // The list takes over the collection, so the unique pointer has to let go of it first, or both
    // would delete it.
    PropertyPresetCollection* replacement = refused.release();
    list->add(replacement, QStringLiteral("add colors"));
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->at(0), sizes);
    // The emptied collection at index 1 was dropped and the new one appended, so it ends up at the
    // same index.
    EXPECT_EQ(list->at(1), replacement);
    EXPECT_EQ(project.presetCollection(QStringLiteral("color")), replacement);
    EXPECT_EQ(undoTexts(), QStringList({QStringLiteral("add colors")}));
    project.undoStack()->undo();
    // Undo takes back the add only. The empty collection that made room for it does not return,
    // and the sizes are left alone in the list.
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->at(0), sizes);
}

TEST_F(PresetTest, NewReferenceHoldsAPrivatePresetOfItsType)
{
    PropertyDescriptionReference description(&color, QStringLiteral("ref"), QStringLiteral("Ref"), QString());
    const PropertyReference reference(&project, &description);
    EXPECT_EQ(reference.description(), &description);
    const QSharedPointer<PropertyPreset> preset = reference.value();
    ASSERT_TRUE(preset);
    // A new reference does not start out null: it makes an unnamed preset of its own, with the
    // fields of the type.
    EXPECT_FALSE(preset->hasName());
    EXPECT_EQ(preset->description(), &color);
    EXPECT_EQ(preset->project(), &project);
    EXPECT_EQ(preset->data()->names(), QStringList({QStringLiteral("hex"), QStringLiteral("dark")}));
    // Tells a struct that holds a reference not to compare it; the last test shows the effect.
    EXPECT_FALSE(reference.canCompareValue());
}

TEST_F(PresetTest, GuardedReferenceSetterMatchesThePresetTypeByIdentity)
{
    PropertyDescriptionReference description(&color, QStringLiteral("ref"), QString(), QString());
    PropertyReference reference(&project, &description);
    const QSharedPointer<PropertyPreset> original = reference.value();
    // Has the same name as the fixture's type but is another object, so a comparison by name would
    // wrongly accept its presets.
    PropertyDescriptionPreset otherColor(QStringLiteral("color"), QString());

    struct Case {
        const char* name;
        QSharedPointer<PropertyPreset> value;
        ThrownError expected;
    };
    const Case cases[] = {
        {"null", QSharedPointer<PropertyPreset>(),
         thrown<Error>(QStringLiteral("reference property may not be set to NULL"))},
        {"same name, other type object", QSharedPointer<PropertyPreset>::create(&project, &otherColor),
         thrown<ErrorTypeConflict>(QStringLiteral("cannot assign type 'color' to reference property of type 'color'"))},
        {"no type", QSharedPointer<PropertyPreset>::create(&project, nullptr),
         thrown<ErrorTypeConflict>(QStringLiteral("cannot assign type '' to reference property of type 'color'"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(thrownBy([&] { reference.setValue(c.value, QStringLiteral("set")); }), c.expected);
        // Each refusal leaves the reference on the preset it had and pushes nothing.
        EXPECT_EQ(reference.value(), original);
        EXPECT_EQ(project.undoStack()->count(), 0);
    }

    // Setting the preset that is already there passes the checks but changes nothing, so no step
    // is pushed.
    reference.setValue(original, QStringLiteral("same"));
    EXPECT_EQ(project.undoStack()->count(), 0);

    const QSharedPointer<PropertyPreset> red(named(QStringLiteral("Red")));
    reference.setValue(red, QStringLiteral("use red"));
    EXPECT_EQ(reference.value(), red);
    EXPECT_EQ(undoTexts(), QStringList({QStringLiteral("use red")}));
    project.undoStack()->undo();
    // Undo restores the very preset object that the reference was made with.
    EXPECT_EQ(reference.value(), original);

    // The raw setter is left unguarded for readers.
    reference.setValue(QSharedPointer<PropertyPreset>::create(&project, &otherColor));
    // The same kind of preset that the guarded setter refused above goes in here without an
    // exception.
    EXPECT_EQ(reference.value()->description(), &otherColor);
}

TEST_F(PresetTest, ReferencesCompareByPresetIdentityAndNeverInsideStructs)
{
    PropertyDescriptionReference description(&color, QStringLiteral("ref"), QString(), QString());
    PropertyReference a(&project, &description);
    PropertyReference b(&project, &description);
    // Equal contents, different objects.
    EXPECT_FALSE(a.valueEquals(b));
    // The raw setter shares the preset object of a with b, and from then on the two are equal.
    b.setValue(a.value());
    EXPECT_TRUE(a.valueEquals(b));

    PropertyStructDynamic holder(&project, {&description});
    // Makes sure that the struct really contains a reference, without which the next check would
    // prove nothing.
    ASSERT_NE(dynamic_cast<PropertyReference*>(holder.findProperty(QStringLiteral("ref"))), nullptr);
    // Even compared with itself the struct is unequal, because one field that cannot be compared
    // settles the result.
    EXPECT_FALSE(holder.valueEquals(holder));
}
