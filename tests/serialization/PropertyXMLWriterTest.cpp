#include "serialization/PropertyXMLWriter.h"

#include "property/PropertyPresetCollectionList.h"
#include "serialization/XmlDocument.h"
#include "serialization/XmlFormTestTypes.h"
#include "support/TestSupport.h"

#include <QDomDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A small document: every value class, nested list items, a computed item, a
// preset collection and a named reference.
struct SampleTree {
    GProject project;
    AllValues* values;
    PropertyList* items;

    SampleTree()
    {
        values = new AllValues(&project);
        project.addProperty(QStringLiteral("values"), values);
        items = new PropertyList(&project, false, QStringLiteral("item"));
        project.addProperty(QStringLiteral("items"), items);

        values->i->setValue(-7);
        values->u->setValue(4294967295u);
        values->ull->setValue(18446744073709551615ull);
        values->d->setValue(3.14159265);
        values->b->setValue(true);
        values->s->setValue(QStringLiteral("a < b & \"c\""));
        values->strings->setValue({QStringLiteral("one"), QString()});
        values->ints->setValue({0, 42});
        values->file->setValue(GFileName(QStringLiteral("/base/sub/a.txt")));
        values->mode->setValue(modeDescription()->elementByKey(QStringLiteral("careful")));
        values->color->setValue(QColor(0xAB, 0xCD, 0xEF, 0x80));
        values->point->setValue(QPointF(0.1, -2));
        values->size->setValue(QSizeF(3, 4.5));
        values->rect->setValue(QRectF(1, 2, 30, 40));
        values->vector->setValue(QVector3D(0.1f, 2, -3));
        values->circle->setValue(GCircle(QPointF(5, 6), 7));
        values->polygon->setValue(GPolygonF(QPolygonF({QPointF(0, 0), QPointF(1, 0.5)})));
        values->bytes->setValue(QByteArrayLiteral("logo bytes"));
        values->bytes->setBlobName(QStringLiteral("logo"));

        auto* fonts = new PropertyPresetCollection(&project, fontPresetType());
        project.presetCollections()->add(static_cast<Property*>(fonts));
        auto* serif = new PropertyPreset(&project, fontPresetType());
        serif->nameProperty()->setValue(QStringLiteral("Serif"));
        serif->data()->propertyAs<PropertyString>(QStringLiteral("family"))->setValue(QStringLiteral("Times"));
        fonts->add(static_cast<Property*>(serif));
        values->font->setValue(fonts->preset(QStringLiteral("Serif")));

        auto* first = new Item(&project);
        first->name->setValue(QStringLiteral("first"));
        auto* child = new Item(&project);
        child->count->setValue(3);
        first->children->add(child);
        items->add(first);
        items->add(new ConstantComputed(&project));
        auto* second = new Item(&project);
        second->name->setValue(QStringLiteral("second"));
        items->add(second);
    }
};

QDomDocument writeDocument(Property* root, PropertySerializer* serializer = nullptr,
                           const QString& baseDirectory = QStringLiteral("/base"))
{
    RecordingSerializer recording;
    PropertyXMLWriter writer(baseDirectory, serializer ? serializer : &recording);
    return writer.writeDocument(root, QStringLiteral("root"));
}

// The text of the document element, which must hold exactly one text node.
QString singleText(const QDomDocument& document)
{
    const QDomElement root = document.documentElement();
    EXPECT_EQ(root.childNodes().count(), 1);
    EXPECT_TRUE(root.firstChild().isText());
    return root.firstChild().nodeValue();
}

} // namespace

TEST(PropertyXMLWriter, WritesEveryPropertyClass)
{
    SampleTree tree;
    RecordingSerializer serializer;
    const QDomDocument document = writeDocument(&tree.project, &serializer);
    EXPECT_EQ(saveXmlDocument(document, XmlAttributeOrder(), {}, 2),
              TestSupport::readBytes(VX_DATA("property-tree.expected.xml")));
    EXPECT_EQ(serializer.names, QStringList{QStringLiteral("logo")});
    EXPECT_EQ(serializer.blobs.value(QStringLiteral("logo")), qCompress(QByteArrayLiteral("logo bytes"), -1));
}

TEST(PropertyXMLWriter, WritesDoublesInTheShortestFormThatReadsBack)
{
    struct Case {
        const char* name;
        double value;
        QString expected;
    } cases[] = {
        {"more than six digits", 3.14159265, QStringLiteral("3.14159265")},
        {"seven-digit integer", 1234567, QStringLiteral("1234567")},
        {"small", 0.00001, QStringLiteral("1e-05")},
        {"third", 1.0 / 3, QStringLiteral("0.3333333333333333")},
        {"round large", 100000, QStringLiteral("1e+05")},
        {"half", 0.5, QStringLiteral("0.5")},
        {"negative", -2.25, QStringLiteral("-2.25")},
        {"infinity", std::numeric_limits<double>::infinity(), QStringLiteral("inf")},
        {"negative infinity", -std::numeric_limits<double>::infinity(), QStringLiteral("-inf")},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), QStringLiteral("nan")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GProject project;
        PropertyDouble value(&project, c.value);
        EXPECT_EQ(singleText(writeDocument(&value)), c.expected);
    }
}

TEST(PropertyXMLWriter, WritesTextOfSimpleValues)
{
    GProject project;
    PropertyString empty(&project, QString());
    PropertyString blanks(&project, QStringLiteral("   "));
    PropertyBool no(&project, false);
    PropertyColor opaque(&project, QColor(255, 0, 16));
    PropertyColor invalid(&project, QColor());
    PropertyInt minimum(&project, std::numeric_limits<int>::min());
    struct Case {
        const char* name;
        Property* property;
        QString expected;
    } cases[] = {
        {"empty string gives an empty text node", &empty, QString()},
        {"blanks stay", &blanks, QStringLiteral("   ")},
        {"false", &no, QStringLiteral("false")},
        {"colour in lower case", &opaque, QStringLiteral("#ff0010")},
        {"invalid colour", &invalid, QStringLiteral("#000000")},
        {"smallest int", &minimum, QStringLiteral("-2147483648")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(singleText(writeDocument(c.property)), c.expected);
    }
}

TEST(PropertyXMLWriter, WritesFileNamesRelativeToTheBaseDirectory)
{
    struct Case {
        const char* name;
        QString path;
        QString expected;
    } cases[] = {
        {"the base directory itself", QStringLiteral("/base"), QStringLiteral("./")},
        {"the base directory with a slash", QStringLiteral("/base/"), QStringLiteral("./")},
        {"below the base", QStringLiteral("/base/sub/a.txt"), QStringLiteral("sub/a.txt")},
        {"beside the base", QStringLiteral("/other/b.txt"), QStringLiteral("../other/b.txt")},
        {"relative already", QStringLiteral("c.txt"), QStringLiteral("c.txt")},
        {"no file", QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GProject project;
        PropertyFilename file(&project, GFileName(c.path));
        EXPECT_EQ(singleText(writeDocument(&file)), c.expected);
    }
}

TEST(PropertyXMLWriter, EmptyCollectionsGiveElementsWithoutChildren)
{
    GProject project;
    PropertyList list(&project, false, QStringLiteral("item"));
    PropertyStringList strings(&project, {});
    PropertyIntList ints(&project, {});
    PropertyPolygon polygon(&project, GPolygonF());
    for (Property* property : std::initializer_list<Property*>{&list, &strings, &ints, &polygon}) {
        const QDomDocument document = writeDocument(property);
        ASSERT_FALSE(document.documentElement().isNull());
        EXPECT_FALSE(document.documentElement().hasChildNodes());
    }
}

TEST(PropertyXMLWriter, RootThatIsNotSerializableGivesNoDocumentElement)
{
    GProject project;
    ConstantComputed computed(&project);
    EXPECT_TRUE(writeDocument(&computed).documentElement().isNull());
    EXPECT_TRUE(writeDocument(nullptr).documentElement().isNull());
    EXPECT_FALSE(writeDocument(nullptr).hasChildNodes());
}

TEST(PropertyXMLWriter, RefusesNegativeIntListItems)
{
    SampleTree tree;
    tree.values->ints->setValue({3, -1, 4});
    RecordingSerializer serializer;
    PropertyXMLWriter writer(QStringLiteral("/base"), &serializer);
    try {
        writer.writeDocument(&tree.project, QStringLiteral("root"));
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Cannot save 'ints': negative value -1 in an int list"));
        EXPECT_TRUE(error.fileName().isNull());
        EXPECT_EQ(error.line(), -1);
    }
    // A failed write leaves the writer usable.
    tree.values->ints->setValue({3});
    EXPECT_FALSE(writer.writeDocument(&tree.project, QStringLiteral("root")).documentElement().isNull());
}

TEST(PropertyXMLWriter, StoresBytesWithoutBlobNameUnderAFreshUuid)
{
    GProject project;
    PropertyByteArray bytes(&project);
    bytes.setValue(QByteArrayLiteral("\x00\x01 data"));
    RecordingSerializer serializer;
    PropertyXMLWriter writer(QStringLiteral("/"), &serializer);
    const QDomDocument first = writer.writeDocument(&bytes, QStringLiteral("bytes"));
    writer.writeDocument(&bytes, QStringLiteral("bytes"));

    ASSERT_EQ(serializer.names.size(), 2);
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    EXPECT_TRUE(uuid.match(serializer.names.at(0)).hasMatch()) << serializer.names.at(0).toStdString();
    EXPECT_NE(serializer.names.at(0), serializer.names.at(1));
    EXPECT_EQ(first.documentElement().attribute(QStringLiteral("datafile")), serializer.names.at(0));
    EXPECT_FALSE(first.documentElement().hasChildNodes());
    EXPECT_EQ(qUncompress(serializer.blobs.value(serializer.names.at(0))), bytes.value());
    EXPECT_TRUE(bytes.blobName().isEmpty());
}

TEST(PropertyXMLWriter, WithoutARealSerializerBytesFailToSave)
{
    GProject project;
    PropertyByteArray bytes(&project);
    bytes.setBlobName(QStringLiteral("b1"));
    const QString expected = QStringLiteral("PropertySerializer::saveBinaryLargeObject called on the base (no-op) "
                                            "serializer for blob 'b1' \u2014 a PropertyByteArray was serialized "
                                            "without a real serializer.");
    PropertySerializer base;
    for (PropertySerializer* serializer : {&base, static_cast<PropertySerializer*>(nullptr)}) {
        PropertyXMLWriter writer(QStringLiteral("/"), serializer);
        try {
            writer.writeDocument(&bytes, QStringLiteral("bytes"));
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), expected);
        }
    }
}

TEST(PropertyXMLWriter, WritesAnUnnamedPresetInsideTheReference)
{
    GProject project;
    PropertyReference reference(&project, fontReferenceDescription());
    reference.value()->data()->propertyAs<PropertyString>(QStringLiteral("family"))->setValue(QStringLiteral("Sans"));
    const QByteArray saved = saveXmlDocument(writeDocument(&reference), XmlAttributeOrder(), {}, 1);
    EXPECT_EQ(saved, QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<root type=\"font\">\n"
                                       " <family>Sans</family>\n"
                                       " <bold>false</bold>\n"
                                       "</root>\n"));
}
