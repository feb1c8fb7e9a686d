/*
 * Checks that a property's accept() lands in the visitor overload of its type and that the default
 * walk reaches children in the right order. RecordingVisitor overrides overloads without
 * descending, so it shows the dispatch alone, while CountingVisitor passes structs and lists on to
 * PropertyVisitorDefault and so shows the walk. CollectPropertiesVisitor is compared with lists of
 * pointers put together by hand. The fixture holds the descriptions that presets, references and
 * enums point to, and resets the shared ChangeManager before each test.
 */
#include "property/CollectPropertiesVisitor.h"
#include "property/PropertyVisitor.h"
#include "property/PropertyVisitorDefault.h"

#include "property/ChangeManager.h"
#include "property/GProject.h"
#include "property/PropertyByteArray.h"
#include "property/PropertyDescriptionPreset.h"
#include "property/PropertyDescriptionReference.h"
#include "property/PropertyDescriptions.h"
#include "property/PropertyDescriptionEnum.h"
#include "property/PropertyEnum.h"
#include "property/PropertyPreset.h"
#include "property/PropertyPresetCollection.h"
#include "property/PropertyReference.h"
#include "property/PropertyStructDynamic.h"
#include "property/PropertyTreeTestTypes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Names the overload each property lands in.
class RecordingVisitor : public PropertyVisitor
{
public:
    // Keeps one entry per call, in order, so that a second dispatch or a fall back to a base
    // class's overload shows as a longer list or another name.
    QStringList calls;

    // These overloads record and return without visiting children. That is why a GProject, which
    // has a child of its own from the start, still gives a single entry.
    void visit(GProject* p) override { record("GProject", p); }
    void visit(PropertyPreset* p) override { record("PropertyPreset", p); }
    void visit(PropertyPresetCollection* p) override { record("PropertyPresetCollection", p); }
    void visit(PropertyStruct* p) override { record("PropertyStruct", p); }
    void visit(PropertyList* p) override { record("PropertyList", p); }
    void visit(PropertyIntList* p) override { record("PropertyIntList", p); }
    void visit(PropertyStringList* p) override { record("PropertyStringList", p); }
    void visit(PropertyReference* p) override { record("PropertyReference", p); }
    void visit(PropertyByteArray* p) override { record("PropertyByteArray", p); }
    void visit(PropertyRect* p) override { record("PropertyRect", p); }
    void visit(PropertyPolygon* p) override { record("PropertyPolygon", p); }
    void visit(PropertyCircle* p) override { record("PropertyCircle", p); }
    void visit(PropertyFilename* p) override { record("PropertyFilename", p); }
    void visit(PropertyEnum* p) override { record("PropertyEnum", p); }
    void visit(PropertyColor* p) override { record("PropertyColor", p); }
    void visit(PropertyVector3D* p) override { record("PropertyVector3D", p); }
    void visit(PropertySizeF* p) override { record("PropertySizeF", p); }
    void visit(PropertyPointF* p) override { record("PropertyPointF", p); }
    void visit(PropertyDouble* p) override { record("PropertyDouble", p); }
    void visit(PropertyUnsignedLongLong* p) override { record("PropertyUnsignedLongLong", p); }
    void visit(PropertyUnsignedInt* p) override { record("PropertyUnsignedInt", p); }
    void visit(PropertyInt* p) override { record("PropertyInt", p); }
    void visit(PropertyString* p) override { record("PropertyString", p); }
    void visit(PropertyBool* p) override { record("PropertyBool", p); }

private:
    // Takes the base pointer so that all overloads can share it. The property itself is ignored,
    // since only the choice of overload is under test.
    void record(const char* overload, Property*) { calls.append(QString::fromLatin1(overload)); }
};

// Counts the structs, lists and ints a default walk reaches.
class CountingVisitor : public PropertyVisitorDefault
{
public:
    using PropertyVisitorDefault::visit;
    // The using-declaration above is needed because declaring one visit here would hide the
    // inherited overloads by name. An int is a leaf, so nothing is passed on to the base.
    void visit(PropertyInt*) override { ++ints; }
    // Counts first and then lets the base walk the children. Without the base call the walk would
    // end at the project, giving one struct, no lists and no ints.
    void visitStruct(PropertyStruct* s) override
    {
        ++structs;
        PropertyVisitorDefault::visitStruct(s);
    }
    // Works as visitStruct does: the base call leads on to the items, without which the structs
    // and ints inside a list would go uncounted.
    void visitList(PropertyList* l) override
    {
        ++lists;
        PropertyVisitorDefault::visitList(l);
    }
    // The counters start at zero and are not cleared by a walk, so a visitor used for two walks
    // would hold the sum of both.
    int ints = 0;
    int structs = 0;
    int lists = 0;
};

// Holds the descriptions as members because the properties made in the tests are given pointers to
// them, so the descriptions have to outlive those properties.
class PropertyVisitorTest : public ::testing::Test
{
protected:
    // The reference description is handed the address of presetType. Members are initialised in
    // the order of their declaration, not in the order of this list.
    PropertyVisitorTest()
        : presetType(QStringLiteral("color"), QString())
        , referenceDescription(&presetType, QStringLiteral("ref"), QString(), QString())
        , enumDescription(QStringLiteral("e"), QString(), QString(),
                          PropertyEnumElement(QStringLiteral("A"), QStringLiteral("a")))
    {
    }

    // The ChangeManager is one instance for the whole process, so state left by an earlier test
    // would otherwise carry over into this one.
    void SetUp() override { ChangeManager::instance()->reset(); }

    // Has to stay declared before referenceDescription, which points to it: this order builds it
    // first and destroys it last.
    PropertyDescriptionPreset presetType;
    PropertyDescriptionReference referenceDescription;
    PropertyDescriptionEnum enumDescription;
};

} // namespace

TEST_F(PropertyVisitorTest, EachClassCallsTheOverloadThatNamesIt)
{
    // Nearly every property below is built with this project, so it is declared ahead of the cases
    // and outlives what they make.
    GProject project;
    struct Case {
        const char* overload;
        // A factory rather than a finished property, so that each one is created and destroyed
        // within its own turn of the loop.
        std::function<Property*()> make;
    };
    // Most rows name the class they create. TestFolder is expected in the PropertyStruct overload
    // and PropertyListT<PropertyInt> in the PropertyList one, since neither has an overload of its
    // own.
    const Case cases[] = {
        {"GProject", [&]() -> Property* { return new GProject; }},
        {"PropertyPreset", [&]() -> Property* { return new PropertyPreset(&project, &presetType); }},
        {"PropertyPresetCollection", [&]() -> Property* { return new PropertyPresetCollection(&project, &presetType); }},
        {"PropertyStruct", [&]() -> Property* { return new PropertyStructDynamic(&project); }},
        {"PropertyStruct", [&]() -> Property* { return new TestFolder(&project); }},
        {"PropertyList", [&]() -> Property* { return new PropertyList(&project, false, QStringLiteral("i")); }},
        {"PropertyList", [&]() -> Property* { return new PropertyListT<PropertyInt>(&project, false, QStringLiteral("i")); }},
        {"PropertyIntList", [&]() -> Property* { return new PropertyIntList(&project, {}); }},
        {"PropertyStringList", [&]() -> Property* { return new PropertyStringList(&project, {}); }},
        {"PropertyReference", [&]() -> Property* { return new PropertyReference(&project, &referenceDescription); }},
        {"PropertyByteArray", [&]() -> Property* { return new PropertyByteArray(&project); }},
        {"PropertyRect", [&]() -> Property* { return new PropertyRect(&project, QRectF()); }},
        {"PropertyPolygon", [&]() -> Property* { return new PropertyPolygon(&project, GPolygonF()); }},
        {"PropertyCircle", [&]() -> Property* { return new PropertyCircle(&project, GCircle()); }},
        {"PropertyFilename", [&]() -> Property* { return new PropertyFilename(&project, GFileName()); }},
        {"PropertyEnum", [&]() -> Property* { return new PropertyEnum(&project, &enumDescription); }},
        {"PropertyColor", [&]() -> Property* { return new PropertyColor(&project, QColor()); }},
        {"PropertyVector3D", [&]() -> Property* { return new PropertyVector3D(&project, QVector3D()); }},
        {"PropertySizeF", [&]() -> Property* { return new PropertySizeF(&project, QSizeF()); }},
        {"PropertyPointF", [&]() -> Property* { return new PropertyPointF(&project, QPointF()); }},
        {"PropertyDouble", [&]() -> Property* { return new PropertyDouble(&project, 0.0); }},
        {"PropertyUnsignedLongLong", [&]() -> Property* { return new PropertyUnsignedLongLong(&project, 0); }},
        {"PropertyUnsignedInt", [&]() -> Property* { return new PropertyUnsignedInt(&project, 0); }},
        {"PropertyInt", [&]() -> Property* { return new PropertyInt(&project, 0); }},
        {"PropertyString", [&]() -> Property* { return new PropertyString(&project, QString()); }},
        {"PropertyBool", [&]() -> Property* { return new PropertyBool(&project, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overload);
        const std::unique_ptr<Property> property(c.make());
        RecordingVisitor visitor;
        property->accept(&visitor);
        // Comparing the whole list demands exactly one call, not merely that the right name occurs
        // somewhere in it.
        EXPECT_EQ(visitor.calls, QStringList({QString::fromLatin1(c.overload)}));
    }
    // A computed property is expected to reach none of the recording overloads, so the list stays
    // empty.
    RecordingVisitor visitor;
    ConstantComputed computed(&project);
    computed.accept(&visitor);
    EXPECT_TRUE(visitor.calls.isEmpty());
}

TEST_F(PropertyVisitorTest, CollectGivesTheTreeInPreOrder)
{
    GProject project;
    // The smallest tree: a leaf yields just itself, so the starting property is part of the
    // result.
    PropertyInt lone(&project, 1);
    EXPECT_EQ(CollectPropertiesVisitor::collect(&lone), QList<Property*>({&lone}));

    PropertyStructDynamic pair(&project);
    Property* first = pair.addProperty(QStringLiteral("first"), new PropertyInt(&project, 1));
    Property* second = pair.addProperty(QStringLiteral("second"), new PropertyString(&project, QString()));
    // This third field is missing from the expected list on purpose, because a computed property
    // is not collected.
    pair.addProperty(QStringLiteral("computed"), new ConstantComputed(&project));
    EXPECT_EQ(CollectPropertiesVisitor::collect(&pair), QList<Property*>({&pair, first, second}));

    PropertyList list(&project, false, QStringLiteral("item"));
    // The expected order is built along with the tree: the list comes first, then each struct
    // directly followed by its field.
    QList<Property*> expected = {&list};
    // Two items are needed to tell pre-order from level order: the result must be list, s0, f0,
    // s1, f1 and not list, s0, s1, f0, f1.
    for (int i = 0; i < 2; ++i) {
        auto* s = new PropertyStructDynamic(&project);
        Property* field = s->addProperty(QStringLiteral("f"), new PropertyBool(&project, false));
        list.add(s);
        expected << s << field;
    }
    EXPECT_EQ(CollectPropertiesVisitor::collect(&list), expected);

    // A new project already has one child, the preset_collections list. That list is still empty,
    // so two entries come back.
    GProject root;
    EXPECT_EQ(CollectPropertiesVisitor::collect(&root),
              QList<Property*>({&root, root.findProperty(QStringLiteral("preset_collections"))}));
}

TEST_F(PropertyVisitorTest, DefaultVisitorWalksAWholeTreeQuietly)
{
    GProject project;
    // This branch adds two structs (the folder and its node), one list (m_children) and the two
    // ints.
    auto* folder = new TestFolder(&project);
    folder->m_children.add(new TestNode(&project));
    project.addProperty(QStringLiteral("folder"), folder);
    project.addProperty(QStringLiteral("reference"), new PropertyReference(&project, &referenceDescription));
    project.addProperty(QStringLiteral("bytes"), new PropertyByteArray(&project));
    project.addProperty(QStringLiteral("polygon"), new PropertyPolygon(&project, GPolygonF()));
    project.addProperty(QStringLiteral("enum"), new PropertyEnum(&project, &enumDescription));
    // This branch adds the collection as a list inside preset_collections, and below it the preset
    // and its data as two structs. With the project itself and the folder branch that makes 1 + 2
    // + 2 = 5 structs.
    auto* collection = new PropertyPresetCollection(&project, &presetType);
    collection->add(new PropertyPreset(&project, &presetType));
    project.presetCollections()->add(collection);

    CountingVisitor visitor;
    project.accept(&visitor);
    // Structs: the project, the folder, its child, the collection's preset
    // and its data (the reference's preset is the value of a leaf, not a
    // child).
    EXPECT_EQ(visitor.structs, 5);
    // Lists: preset_collections, the collection, the folder's children.
    EXPECT_EQ(visitor.lists, 3);
    // The two count fields.
    EXPECT_EQ(visitor.ints, 2);
}
