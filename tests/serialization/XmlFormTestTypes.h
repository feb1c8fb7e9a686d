/*
 * Builds property trees whose structs register their fields by name in the constructor and keep
 * typed pointers to the same objects, so a test sets and compares values directly while writers
 * and readers go through the generic struct. The font preset type ties the parts together: the
 * reference field of AllValues points to it, and TestFactory makes presets and collections of it.
 * Blobs travel through two hashes, one filled by RecordingSerializer on saving and one read by
 * TestFactory on loading, and a round trip needs the test to carry the content across. The
 * descriptions are statics shared by the whole process, so a change to one stays for later tests.
 */
#pragma once

// Small property trees of the tests' own for the XML property form: a struct
// with one field of every value class, a list item that can nest, a factory
// and a serializer that keep their blobs in memory.

#include "core/Error.h"
#include "property/ComputedPropertyT.h"
#include "property/GProject.h"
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
#include "property/PropertyValues.h"
#include "serialization/PropertyFactory.h"
#include "serialization/PropertySerializer.h"

#include <QHash>

// A computed field; writers and readers pass it by.
class ConstantComputed : public ComputedPropertyT<bool>
{
public:
    explicit ConstantComputed(GProject* project)
        : ComputedPropertyT<bool>(project, QStringLiteral("computed"))
    {
    }

protected:
    // There is nothing to attach or update, because compute() returns a constant and depends on no
    // other property.
    void attachSources() override {}
    void updateSources(Observable*) override {}
    bool compute() override { return true; }
};

// The enumeration and preset types of the test trees, alive for the process.
inline PropertyDescriptionEnum* modeDescription()
{
    // The lambda runs once, on the first call. Nothing here deletes the result, so properties that
    // hold the description can still use it while the process shuts down.
    static PropertyDescriptionEnum* description = [] {
        auto* d = new PropertyDescriptionEnum(QStringLiteral("mode"), QStringLiteral("Mode"), QString(),
                                              PropertyEnumElement(QStringLiteral("Fast"), QStringLiteral("fast")));
        d->addElement(QStringLiteral("Careful"), QStringLiteral("careful"));
        return d;
    }();
    return description;
}

// A preset of this type has two fields, the string "family" and the bool "bold". Callers get the
// same pointer each time, so presets, collections and references made from it agree on their type.
inline PropertyDescriptionPreset* fontPresetType()
{
    static PropertyDescriptionPreset* type = [] {
        auto* t = new PropertyDescriptionPreset(QStringLiteral("font"), QString());
        t->addDescription(new PropertyDescriptionString(QStringLiteral("family"), QStringLiteral("Family"), QString()));
        t->addDescription(new PropertyDescriptionBool(QStringLiteral("bold"), QStringLiteral("Bold"), QString()));
        return t;
    }();
    return type;
}

inline PropertyDescriptionReference* fontReferenceDescription()
{
    // This static is an object rather than a pointer, so it is destroyed at exit. Its initializer
    // calls fontPresetType(), so the type exists before the reference to it and, never being
    // deleted, also outlasts it.
    static PropertyDescriptionReference description(fontPresetType(), QStringLiteral("font"), QStringLiteral("Font"),
                                                    QString());
    return &description;
}

// One field of every value class, in this order, and a computed one between.
class AllValues : public PropertyStructDynamic
{
public:
    explicit AllValues(GProject* project)
        : PropertyStructDynamic(project)
    {
        // Each call assigns the member inside the argument, so the pointer a test uses and the
        // field registered under the name are one object. The order of the calls is the order of
        // the fields.
        add(QStringLiteral("int"), i = new PropertyInt(project, 0));
        add(QStringLiteral("uint"), u = new PropertyUnsignedInt(project, 0));
        add(QStringLiteral("ulonglong"), ull = new PropertyUnsignedLongLong(project, 0));
        add(QStringLiteral("double"), d = new PropertyDouble(project, 0.0));
        add(QStringLiteral("bool"), b = new PropertyBool(project, false));
        // No member is kept, as a test has nothing to set here. Standing between "bool" and
        // "string", it shows whether the fields after a passed-by one still land in their places.
        add(QStringLiteral("computed"), new ConstantComputed(project));
        add(QStringLiteral("string"), s = new PropertyString(project, QString()));
        add(QStringLiteral("strings"), strings = new PropertyStringList(project, {}));
        add(QStringLiteral("ints"), ints = new PropertyIntList(project, {}));
        add(QStringLiteral("file"), file = new PropertyFilename(project, GFileName()));
        add(QStringLiteral("mode"), mode = new PropertyEnum(project, modeDescription()));
        add(QStringLiteral("color"), color = new PropertyColor(project, QColor()));
        add(QStringLiteral("point"), point = new PropertyPointF(project, QPointF()));
        add(QStringLiteral("size"), size = new PropertySizeF(project, QSizeF()));
        add(QStringLiteral("rect"), rect = new PropertyRect(project, QRectF()));
        add(QStringLiteral("vector"), vector = new PropertyVector3D(project, QVector3D()));
        add(QStringLiteral("circle"), circle = new PropertyCircle(project, GCircle()));
        add(QStringLiteral("polygon"), polygon = new PropertyPolygon(project, GPolygonF()));
        add(QStringLiteral("bytes"), bytes = new PropertyByteArray(project));
        add(QStringLiteral("font"), font = new PropertyReference(project, fontReferenceDescription()));
    }

    // These have no initializers and get their values in the constructor body, so a new member
    // also needs its add() line there.
    PropertyInt* i;
    PropertyUnsignedInt* u;
    PropertyUnsignedLongLong* ull;
    PropertyDouble* d;
    PropertyBool* b;
    PropertyString* s;
    PropertyStringList* strings;
    PropertyIntList* ints;
    PropertyFilename* file;
    PropertyEnum* mode;
    PropertyColor* color;
    PropertyPointF* point;
    PropertySizeF* size;
    PropertyRect* rect;
    PropertyVector3D* vector;
    PropertyCircle* circle;
    PropertyPolygon* polygon;
    PropertyByteArray* bytes;
    PropertyReference* font;

private:
    void add(const QString& name, Property* field) { addProperty(name, field); }
};

// A list item: a name, a count and children of its own kind (item tag "item").
class Item : public PropertyStructDynamic
{
public:
    explicit Item(GProject* project)
        : PropertyStructDynamic(project)
    {
        addProperty(QStringLiteral("name"), name = new PropertyString(project, QString()));
        addProperty(QStringLiteral("count"), count = new PropertyInt(project, 0));
        // The constructor makes the list but no Items for it, so it does not recurse. Nested items
        // come from the factory, which returns another Item for the same tag at any depth.
        addProperty(QStringLiteral("children"), children = new PropertyList(project, false, QStringLiteral("item")));
        // Counted last: if a line above throws, the destructor does not run, and the count stays
        // right.
        ++alive;
    }
    ~Item() override { --alive; }

    PropertyString* name;
    PropertyInt* count;
    PropertyList* children;

    // One counter for the whole process, never reset here. It is back at its earlier value once a
    // test's trees are gone, which also shows whether a reader that failed halfway freed its
    // items.
    static inline int alive = 0;
};

// Knows "item" (an Item), "language" (a string), "font_list" and "preset"
// (a collection and a preset of the font type); any other tag throws as the
// project reader does. Skips "skipped" elements. Creates presets of the
// font type and hands out the blobs it was given.
class TestFactory : public PropertyFactory
{
public:
    explicit TestFactory(GProject* project)
        : m_project(project)
    {
    }

    // The tag alone decides, so the same tag gives the same class in whatever list it stands. A
    // new object is made on each call.
    Property* createListElement(const QString& tag, PropertyList* list) override
    {
        Q_UNUSED(list);
        if (tag == QLatin1String("item"))
            return new Item(m_project);
        if (tag == QLatin1String("language"))
            return new PropertyString(m_project, QString());
        if (tag == QLatin1String("font_list"))
            return new PropertyPresetCollection(m_project, fontPresetType());
        if (tag == QLatin1String("preset"))
            return new PropertyPreset(m_project, fontPresetType());
        throw Error(QStringLiteral("Unknown list element '%1'").arg(tag));
    }
    // Accepting a tag does not mean knowing it: an unknown tag passes here and then throws in
    // createListElement(). "skipped" would throw there too, so a reader has to ask here first.
    bool acceptsListElement(const QString& tag) override { return tag != QLatin1String("skipped"); }
    PropertyEnumElement enumElement(PropertyDescriptionEnum* description, const QString& key) override
    {
        return description->elementByKey(key);
    }
    // An unknown type name gives null instead of an exception, unlike an unknown list tag, so the
    // caller has to check the result.
    PropertyPreset* createPreset(const QString& presetTypeName) override
    {
        if (presetTypeName != fontPresetType()->typeName())
            return nullptr;
        return new PropertyPreset(m_project, fontPresetType());
    }
    // An unknown name gives an empty array, so a blob that was never supplied looks the same as an
    // empty one.
    QByteArray loadBinaryLargeObject(const QString& blobName) override { return blobs.value(blobName); }

    // Filled by the test before it reads a tree that refers to blobs.
    QHash<QString, QByteArray> blobs;

private:
    // Passed to each property the factory makes and not deleted here.
    GProject* m_project;
};

// Keeps what it is told to save, in two views. The list has one entry per call, in order and with
// repeats, while the hash has only the last data for a name: saving "a" twice leaves two names and
// one blob, which reveals a double save.
class RecordingSerializer : public PropertySerializer
{
public:
    void saveBinaryLargeObject(const QString& name, const QByteArray& data) override
    {
        names.append(name);
        blobs.insert(name, data);
    }

    QStringList names;
    QHash<QString, QByteArray> blobs;
};
