/*
 * Reads XML into property trees and checks the resulting values, the errors, and the sources that
 * feed the reader. The first half goes through readXml: text is parsed into a DOM, wrapped in a
 * source, and walked by the visitor, often after saved() has produced the text. The second half
 * walks the sources directly and holds the stream source, read in step or ahead on a thread, to
 * what the DOM or the in-step stream gives. A source begins on the document element, and a failed
 * enterNextChild, a readText or a leaveElement each leave the current element.
 */
#include "serialization/PropertyFileReadVisitor.h"

#include "core/Error.h"
#include "core/WorkPulse.h"
#include "property/GUndoStack.h"
#include "property/PropertyPresetCollectionList.h"
#include "serialization/PropertyFileSourceXmlDom.h"
#include "serialization/PropertyFileSourceXmlStream.h"
#include "serialization/PropertyXMLWriter.h"
#include "serialization/XmlDocument.h"
#include "serialization/XmlFormTestTypes.h"
#include "support/TestSupport.h"

#include <QDomDocument>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include <random>

namespace {

// The writer and the reader get the same base, so relative file names written by one are resolved
// to the same place by the other: "sub/../a.txt" becomes "/base/a.txt".
const QString s_base = QStringLiteral("/base");

// Reads xml, whose document element holds the property, into property.
void readXml(Property* property, const QByteArray& xml, PropertyFactory* factory, GProject* project)
{
    QDomDocument document;
    QString message;
    // ASSERT_TRUE returns from this helper only, which is why the helper must be void. After a
    // parse failure the caller goes on with an unread property, and its own checks fail as well.
    ASSERT_TRUE(loadXmlDocument(document, xml, nullptr, &message)) << message.toStdString();
    PropertyFileSourceXmlDom source(document.documentElement());
    PropertyFileReadVisitor reader(project, factory);
    reader.read(&source, property, s_base);
}

// The message of the Error that reading xml throws; empty when none is thrown.
QString readError(Property* property, const QByteArray& xml, PropertyFactory* factory, GProject* project)
{
    try {
        readXml(property, xml, factory, project);
    } catch (const Error& error) {
        // Errors about values are raised without a position. The check sits here so that each test
        // using readError makes it too.
        EXPECT_TRUE(error.fileName().isNull());
        EXPECT_EQ(error.line(), -1);
        return error.message();
    }
    return QString();
}

QByteArray saved(Property* root, PropertySerializer* serializer)
{
    // The name of the root element does not matter to the reader: readXml hands over the document
    // element whatever its tag, so a single double can be saved and read back under "root".
    PropertyXMLWriter writer(s_base, serializer);
    return saveXmlDocument(writer.writeDocument(root, QStringLiteral("root")), XmlAttributeOrder(), {}, 2);
}

quint64 bitsOf(double value)
{
    // Comparing bits is stricter than ==, which takes 0.0 and -0.0 as equal and no NaN as equal to
    // itself. Copying with memcpy avoids reading a double through a pointer of another type, which
    // is undefined.
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

TEST(PropertyFileReadVisitor, ReadsBackWhatTheWriterWrote)
{
    // The fixture holds every property class; reading it into a fresh tree
    // and writing again must give the same bytes.
    const QByteArray fixture = TestSupport::readBytes(VX_DATA("property-tree.expected.xml"));
    GProject project;
    // The pointer is kept because the fields are looked at after the read. The visitor fills the
    // existing objects, so it stays valid.
    auto* values = new AllValues(&project);
    project.addProperty(QStringLiteral("values"), values);
    project.addProperty(QStringLiteral("items"), new PropertyList(&project, false, QStringLiteral("item")));
    TestFactory factory(&project);
    // The factory holds blobs in compressed form, while the property is expected to end up with
    // the plain bytes.
    factory.blobs.insert(QStringLiteral("logo"), qCompress(QByteArrayLiteral("logo bytes")));
    // The preset collections come first, so the reference finds its preset.
    readXml(&project, fixture, &factory, &project);

    // The tree holds a byte array with a blob, and the base serializer throws for those, so
    // writing needs a serializer that takes them.
    RecordingSerializer serializer;
    EXPECT_EQ(saved(&project, &serializer), fixture);
    EXPECT_EQ(values->file->value().toString(), QStringLiteral("/base/sub/a.txt"));
    EXPECT_EQ(values->bytes->value(), QByteArrayLiteral("logo bytes"));
    EXPECT_EQ(values->bytes->blobName(), QStringLiteral("logo"));
    EXPECT_EQ(values->font->value(), project.presetCollection(QStringLiteral("font"))->preset(QStringLiteral("Serif")));
    // Loading is not an edit by the user, so it must leave no undo steps behind.
    EXPECT_EQ(project.undoStack()->count(), 0);
}

TEST(PropertyFileReadVisitor, ReadsDoublesBackBitForBit)
{
    // Not negative zero: Qt writes it as "0".
    std::mt19937_64 random(11);
    // Values at the edges of the format: 1.0 / 3 needs 17 significant digits, 1e-310 is subnormal
    // because it lies below min() at about 2.2e-308, and the infinities have no digits at all.
    QList<double> doubles = {1.0 / 3, 0.1, 1e-310, std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(), 1e300, 123456789.123456789,
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    // Random bit patterns spread over all exponents, where a uniform range would give mostly large
    // numbers. About one pattern in 2048 is an infinity or a NaN and is dropped, so the loop goes
    // by the list's size. With the nine fixed values, 1991 random ones are added, the same in each
    // run because the seed is fixed.
    while (doubles.size() < 2000) {
        const quint64 bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value))
            doubles.append(value);
    }
    GProject project;
    TestFactory factory(&project);
    RecordingSerializer serializer;
    for (double value : doubles) {
        PropertyDouble written(&project, value);
        // The start value differs from the fixed ones, so a read that leaves the property alone
        // does not pass unnoticed.
        PropertyDouble read(&project, 0.5);
        readXml(&read, saved(&written, &serializer), &factory, &project);
        ASSERT_EQ(bitsOf(read.value()), bitsOf(value)) << value;
    }
    // NaN is kept out of the loop because text does not carry its sign and payload bits. Only its
    // being a NaN has to survive.
    PropertyDouble nan(&project, std::numeric_limits<double>::quiet_NaN());
    PropertyDouble read(&project, 0.5);
    readXml(&read, saved(&nan, &serializer), &factory, &project);
    EXPECT_TRUE(std::isnan(read.value()));
}

TEST(PropertyFileReadVisitor, ReadsTextValues)
{
    using Render = std::function<QString(AllValues&)>;
    const Render boolean = [](AllValues& v) { return v.b->value() ? QStringLiteral("true") : QStringLiteral("false"); };
    // The unsigned cases name this function too, although it looks at the int field. They expect
    // an error, so it is not called for them.
    const Render integer = [](AllValues& v) { return QString::number(v.i->value()); };
    const Render number = [](AllValues& v) { return QString::number(v.d->value()); };
    const Render text = [](AllValues& v) { return v.s->value(); };
    const Render file = [](AllValues& v) { return v.file->value().toString(); };
    // An invalid QColor has the name "#000000", the same as black, so validity has to be rendered
    // separately.
    const Render color = [](AllValues& v) {
        return v.color->value().isValid() ? v.color->value().name() : QStringLiteral("invalid");
    };
    // The cases fix how strict each type is. A bool is true for exactly "true" once blanks around
    // it are trimmed, and anything else is false without an error. Numbers are trimmed too but
    // throw on text they cannot parse, while strings keep their blanks and join the text of nested
    // markup: "a<b>b<i>c</i></b>d" gives "abcd".
    struct Case {
        const char* name;
        QByteArray xml; // the content of the root element
        Render render;
        // Left empty in cases that expect an error. The int limit is tested one step past the
        // range: 2147483648 is 2^31, and the largest 32-bit int is 2147483647.
        QString expected;
        // Empty means that the read must succeed and the rendered value is compared.
        QString error;
    } cases[] = {
        {"True is false", "<bool>True</bool>", boolean, QStringLiteral("false"), {}},
        {"1 is false", "<bool>1</bool>", boolean, QStringLiteral("false"), {}},
        {"yes is false", "<bool>yes</bool>", boolean, QStringLiteral("false"), {}},
        {"true between blanks", "<bool> true\n</bool>", boolean, QStringLiteral("true"), {}},
        {"empty bool", "<bool/>", boolean, QStringLiteral("false"), {}},
        {"int between blanks", "<int> 42 </int>", integer, QStringLiteral("42"), {}},
        {"negative int", "<int>-5</int>", integer, QStringLiteral("-5"), {}},
        {"empty int", "<int></int>", integer, {}, QStringLiteral("Invalid integer ''")},
        {"exponent as int", "<int>1e3</int>", integer, {}, QStringLiteral("Invalid integer '1e3'")},
        {"int beyond range", "<int>2147483648</int>", integer, {}, QStringLiteral("Invalid integer '2147483648'")},
        {"exponent as double", "<double>1e3</double>", number, QStringLiteral("1000"), {}},
        {"double between blanks", "<double> 2.5 </double>", number, QStringLiteral("2.5"), {}},
        {"bad double", "<double> x1 </double>", number, {}, QStringLiteral("Invalid number 'x1'")},
        {"negative unsigned", "<uint>-1</uint>", integer, {}, QStringLiteral("Invalid unsigned integer '-1'")},
        {"bad 64-bit unsigned", "<ulonglong>12a</ulonglong>", integer, {},
         QStringLiteral("Invalid unsigned integer '12a'")},
        {"string keeps its blanks", "<string>  a  </string>", text, QStringLiteral("  a  "), {}},
        {"string with markup", "<string>a<b>b<i>c</i></b>d</string>", text, QStringLiteral("abcd"), {}},
        {"string with CDATA", "<string><![CDATA[<x>]]></string>", text, QStringLiteral("<x>"), {}},
        {"colour", "<color>#FF0080</color>", color, QStringLiteral("#ff0080"), {}},
        {"colour by name", "<color>red</color>", color, QStringLiteral("#ff0000"), {}},
        {"unknown colour", "<color>no colour</color>", color, QStringLiteral("invalid"), {}},
        {"file is the base directory", "<file>./</file>", file, QStringLiteral("/base"), {}},
        {"relative file", "<file>sub/../a.txt</file>", file, QStringLiteral("/base/a.txt"), {}},
        {"absolute file", "<file>/elsewhere/b.txt</file>", file, QStringLiteral("/elsewhere/b.txt"), {}},
        {"no file", "<file></file>", file, QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GProject project;
        AllValues values(&project);
        // With a file already set, the case with an empty element shows that reading it clears the
        // value and does not merely skip it.
        values.file->setValue(GFileName(QStringLiteral("/before")));
        TestFactory factory(&project);
        const QString error = readError(&values, "<root>" + c.xml + "</root>", &factory, &project);
        EXPECT_EQ(error, c.error);
        // After an expected error the value is not compared, so the cases say nothing about what a
        // failed read leaves in the field.
        if (c.error.isEmpty()) {
            EXPECT_EQ(c.render(values), c.expected);
        }
    }
}

TEST(PropertyFileReadVisitor, ReadsEnumerationsThroughTheFactory)
{
    GProject project;
    AllValues values(&project);
    TestFactory factory(&project);
    // The text holds the element's key, "careful", and not the label "Careful" that is shown to
    // users.
    readXml(&values, "<root><mode>careful</mode></root>", &factory, &project);
    EXPECT_EQ(values.mode->value().label(), QStringLiteral("Careful"));
    // Keys are matched with regard to case, so the label is refused even though it differs only in
    // its first letter. An unknown key is an error and does not fall back to a default.
    EXPECT_EQ(readError(&values, "<root><mode>Careful</mode></root>", &factory, &project),
              QStringLiteral("Enumeration type 'mode' does not have 'Careful' element"));
}

TEST(PropertyFileReadVisitor, LooksStructFieldsUpByName)
{
    // Children are matched to fields by tag, so their order is free and an unmatched child is
    // dropped with all it holds: the <int>9</int> inside <bogus> must not reach the int field. For
    // repeated children the first counts, so 3 followed by 4 gives 3.
    struct Case {
        const char* name;
        QByteArray xml;
        int expectedInt;
        QString expectedString;
    } cases[] = {
        {"any order", "<root><string>s</string><int>1</int></root>", 1, QStringLiteral("s")},
        {"unknown element skipped with its subtree",
         "<root><bogus><int>9</int><string>x</string></bogus><int>2</int></root>", 2, QStringLiteral("keep")},
        {"first of repeated elements wins", "<root><int>3</int><int>4</int><string>a</string><string>b</string></root>",
         3, QStringLiteral("a")},
        {"computed field skipped", "<root><computed><int>8</int></computed><int>5</int></root>", 5,
         QStringLiteral("keep")},
        {"no children keeps defaults", "<root/>", 7, QStringLiteral("keep")},
        {"text and comments between elements", "<root>text<!-- c --><int>6</int> more</root>", 6, QStringLiteral("keep")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GProject project;
        AllValues values(&project);
        // Values that no case contains, so a result of 7 or "keep" proves that the field was not
        // written.
        values.i->setValue(7);
        values.s->setValue(QStringLiteral("keep"));
        TestFactory factory(&project);
        readXml(&values, c.xml, &factory, &project);
        EXPECT_EQ(values.i->value(), c.expectedInt);
        EXPECT_EQ(values.s->value(), c.expectedString);
    }
}

TEST(PropertyFileReadVisitor, ReadsValueCollectionsAndAttributes)
{
    GProject project;
    AllValues values(&project);
    // The rectangle and the list start with other values because the read must overwrite them:
    // <rect/> without attributes gives zeros, and the list {99} is replaced by {1, 2} and not
    // extended to {99, 1, 2}.
    values.rect->setValue(QRectF(1, 1, 1, 1));
    values.ints->setValue({99});
    TestFactory factory(&project);
    readXml(&values,
            "<root><ints><int>1</int><other>9</other><int>2</int></ints>"
            "<strings><string> a </string><int>x</int><string/></strings>"
            "<polygon><point x=\"1\" y=\"2\"><point x=\"9\" y=\"9\"/></point><dot x=\"5\"/><point x=\"bad\"/></polygon>"
            "<rect/><size w=\"1.5\" h=\"x\"/><vector x=\"0.5\" y=\"1\" z=\"-2\"/><circle x=\"1\" y=\"2\" radius=\"3\"/>"
            "<point x=\"4\" y=\"5\"><int>1</int></point></root>",
            &factory, &project);
    EXPECT_EQ(values.ints->value(), (QList<int>{1, 2}));
    // Children with another tag are passed over, but an empty <string/> still counts as an item,
    // so the list has two entries and the first keeps its blanks.
    EXPECT_EQ(values.strings->value(), (QList<QString>{QStringLiteral(" a "), QString()}));
    // A point inside a point is ignored and <dot> is skipped. The last point has an unreadable x
    // and no y, and both become 0.
    EXPECT_EQ(values.polygon->value(), GPolygonF(QPolygonF({QPointF(1, 2), QPointF(0, 0)})));
    EXPECT_EQ(values.rect->value(), QRectF(0, 0, 0, 0));
    // An attribute that is no number reads as 0, whereas unreadable text in a number element
    // throws.
    EXPECT_EQ(values.size->value(), QSizeF(1.5, 0));
    EXPECT_EQ(values.vector->value(), QVector3D(0.5f, 1, -2));
    EXPECT_EQ(values.circle->value(), GCircle(QPointF(1, 2), 3));
    EXPECT_EQ(values.point->value(), QPointF(4, 5));
}

TEST(PropertyFileReadVisitor, RefusesIntListItemsItCannotRead)
{
    // Items of an int list are held to a narrower range than a plain int element: "-5" is fine
    // there, but "-1" is refused here. The message names the list, which sets it apart from the
    // one for a single int.
    struct Case {
        const char* item;
        QString expected;
    } cases[] = {
        {"-1", QStringLiteral("Invalid integer '-1' in int list")},
        {"x", QStringLiteral("Invalid integer 'x' in int list")},
        {"", QStringLiteral("Invalid integer '' in int list")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        GProject project;
        AllValues values(&project);
        TestFactory factory(&project);
        // The first item is valid, so the error has to come from the second one and not from the
        // list as such.
        EXPECT_EQ(readError(&values, QByteArray("<root><ints><int>1</int><int>") + c.item + "</int></ints></root>",
                            &factory, &project),
                  c.expected);
    }
}

TEST(PropertyFileReadVisitor, AddsListItemsFromTheFactory)
{
    GProject project;
    PropertyList items(&project, false, QStringLiteral("item"));
    // Reading a list appends. This item stays at index 0 and the two from the text follow it, so
    // the count below is 3, unlike the value collections, which are replaced.
    items.add(new Item(&project));
    TestFactory factory(&project);
    // The first item holds a list of its own, so the visitor must come back to the right level
    // before it goes on. <skipped> adds nothing, and neither does the name inside it.
    readXml(&items,
            "<items><item><name>a</name><children><item><count>2</count></item></children></item>"
            "<skipped><name>s</name></skipped><item><name>b</name></item></items>",
            &factory, &project);
    // An assertion and not an expectation, because the lines below index the list and cast its
    // entries without a check.
    ASSERT_EQ(items.count(), 3);
    const auto* a = static_cast<Item*>(items.at(1));
    EXPECT_EQ(a->name->value(), QStringLiteral("a"));
    ASSERT_EQ(a->children->count(), 1);
    EXPECT_EQ(static_cast<Item*>(a->children->at(0))->count->value(), 2);
    EXPECT_EQ(a->parent(), &items);
    EXPECT_EQ(static_cast<Item*>(items.at(2))->name->value(), QStringLiteral("b"));
}

TEST(PropertyFileReadVisitor, WrapsItemErrorsOncePerListLevel)
{
    // Each list wraps an error that passes through it exactly once, with its own item name. In the
    // nested case the inner list wraps "Invalid integer 'x'" and the outer list wraps that result,
    // which gives two prefixes and two closing brackets. Unlike <skipped> in the test above,
    // <bogus> is an error.
    struct Case {
        const char* name;
        QByteArray xml;
        QString expected;
    } cases[] = {
        {"unknown tag", "<languages><language>de</language><bogus/></languages>",
         QStringLiteral("Failed to read list 'language' from XML!\n(Unknown list element 'bogus')")},
        {"bad value in an item", "<items><item><count>x</count></item></items>",
         QStringLiteral("Failed to read list 'item' from XML!\n(Invalid integer 'x')")},
        {"nested lists", "<items><item><children><item><count>x</count></item></children></item></items>",
         QStringLiteral("Failed to read list 'item' from XML!\n(Failed to read list 'item' from XML!\n"
                        "(Invalid integer 'x'))")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GProject project;
        const bool languages = c.xml.startsWith("<languages>");
        PropertyList list(&project, false, languages ? QStringLiteral("language") : QStringLiteral("item"));
        TestFactory factory(&project);
        // The counter spans all items in the process, so the test compares it with its earlier
        // value and not with zero.
        const int aliveBefore = Item::alive;
        EXPECT_EQ(readError(&list, c.xml, &factory, &project), c.expected);
        // The failed items are gone; only what was added before stays.
        EXPECT_EQ(Item::alive, aliveBefore);
        // A failed read is not rolled back: the first language was complete when <bogus> failed,
        // so it stays in the list. In the item cases the failure lies within the first item, so
        // nothing was added.
        EXPECT_EQ(list.count(), languages ? 1 : 0);
    }
}

TEST(PropertyFileReadVisitor, ReadsByteArrays)
{
    // The literal macro takes the length from the array, so the leading zero byte counts, where a
    // plain char pointer would end there. The blank ends the \xff escape, because a "b" right
    // after it would be taken as another hex digit.
    const QByteArray data = QByteArrayLiteral("\x00\xff bytes");
    // A datafile attribute decides where the bytes come from. If it names a blob, the name is
    // stored and the bytes are asked of the factory, and a blob the factory lacks leaves empty
    // bytes but still the new name. If it is empty, neither value nor name changes and the text is
    // ignored. Without the attribute the text is Base64 of compressed data, and the old name
    // stays.
    struct Case {
        const char* name;
        QByteArray xml;
        QByteArray expected;
        QString expectedBlobName;
    } cases[] = {
        {"stored blob", "<bytes datafile=\"b1\"/>", data, QStringLiteral("b1")},
        {"blob the factory lacks", "<bytes datafile=\"gone\"/>", QByteArray(), QStringLiteral("gone")},
        {"empty reference changes nothing", "<bytes datafile=\"\">ignored</bytes>", QByteArrayLiteral("old"),
         QStringLiteral("old-name")},
        {"inline Base64", "<bytes>" + qCompress(data).toBase64() + "</bytes>", data, QStringLiteral("old-name")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GProject project;
        PropertyByteArray bytes(&project);
        // Both old values are set because the cases differ in which of the two survives.
        bytes.setValue(QByteArrayLiteral("old"));
        bytes.setBlobName(QStringLiteral("old-name"));
        TestFactory factory(&project);
        factory.blobs.insert(QStringLiteral("b1"), qCompress(data));
        readXml(&bytes, c.xml, &factory, &project);
        EXPECT_EQ(bytes.value(), c.expected);
        EXPECT_EQ(bytes.blobName(), c.expectedBlobName);
    }
}

TEST(PropertyFileReadVisitor, ReadsReferences)
{
    GProject project;
    // A named reference is looked up in the project's preset collections while it is read, so
    // collection and preset have to be in place first.
    auto* fonts = new PropertyPresetCollection(&project, fontPresetType());
    project.presetCollections()->add(static_cast<Property*>(fonts));
    auto* serif = new PropertyPreset(&project, fontPresetType());
    serif->nameProperty()->setValue(QStringLiteral("Serif"));
    fonts->add(static_cast<Property*>(serif));
    TestFactory factory(&project);

    PropertyReference reference(&project, fontReferenceDescription());
    // With a name the reference must point at the very preset in the collection, so pointers are
    // compared and not contents.
    readXml(&reference, "<font type=\"font\" name=\"Serif\"/>", &factory, &project);
    EXPECT_EQ(reference.value().data(), serif);

    // Without a name the children are the fields of a new preset that belongs to no collection, as
    // the missing name shows. The property still refers to serif at this point, so the read also
    // has to replace an existing target.
    readXml(&reference, "<font type=\"font\"><family>Sans</family><bold>true</bold><size>9</size></font>", &factory,
            &project);
    ASSERT_NE(reference.value().data(), serif);
    EXPECT_FALSE(reference.value()->hasName());
    EXPECT_EQ(reference.value()->data()->propertyAs<PropertyString>(QStringLiteral("family"))->value(),
              QStringLiteral("Sans"));
    EXPECT_TRUE(reference.value()->data()->propertyAs<PropertyBool>(QStringLiteral("bold"))->value());

    // The type 'colour' fails in two ways: with a name the collection is missing, and without one
    // no preset can be created. 'Mono' gets past the collection and fails on the preset.
    struct Case {
        QByteArray xml;
        QString expected;
    } failures[] = {
        {"<font type=\"colour\" name=\"Red\"/>", QStringLiteral("preset collection of type 'colour' does not exist")},
        {"<font type=\"font\" name=\"Mono\"/>", QStringLiteral("property preset 'Mono' not found in 'font'")},
        {"<font type=\"colour\"><family>x</family></font>", QStringLiteral("Cannot create a preset of type 'colour'")},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.xml.constData());
        try {
            readXml(&reference, c.xml, &factory, &project);
            // ADD_FAILURE lets the loop go on with the next case, where FAIL would leave the test.
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), c.expected);
        }
    }
}

TEST(PropertyFileReadVisitor, BlankStringsSurviveSaveAndLoad)
{
    // XML parsers may drop text that consists of blanks alone, so the writer and the loader both
    // have to keep it for these values to come back.
    for (const QString& value : {QStringLiteral("   "), QStringLiteral("\n\t"), QString()}) {
        SCOPED_TRACE(value.toStdString());
        GProject project;
        RecordingSerializer serializer;
        PropertyString written(&project, value);
        const QByteArray bytes = saved(&written, &serializer);
        // A start value that is not empty shows that an empty element is read as an empty string
        // and does not leave the field as it was.
        PropertyString read(&project, QStringLiteral("before"));
        TestFactory factory(&project);
        readXml(&read, bytes, &factory, &project);
        EXPECT_EQ(read.value(), value);
    }
}

TEST(PropertyFileReadVisitor, EqualStringsShareOneStorage)
{
    GProject project;
    PropertyList items(&project, false, QStringLiteral("item"));
    TestFactory factory(&project);
    QDomDocument document;
    ASSERT_TRUE(loadXmlDocument(document, "<items><item><name>de-DE</name></item><item><name>de-DE</name></item></items>"));
    PropertyFileSourceXmlDom source(document.documentElement());
    // One reader covers the whole document here, and sharing is expected between the values it
    // reads in that one pass.
    PropertyFileReadVisitor reader(&project, &factory);
    reader.read(&source, &items, s_base);
    ASSERT_EQ(items.count(), 2);
    // Comparing constData() compares addresses. Two QStrings have the same one only if they share
    // a buffer, so equal text in separate copies would fail.
    EXPECT_EQ(static_cast<Item*>(items.at(0))->name->value().constData(),
              static_cast<Item*>(items.at(1))->name->value().constData());
}

// The walk both sources must take over the same document.
void walkChildElements(PropertyFileSource& source)
{
    // A source begins on the document element itself, before the first child is entered.
    EXPECT_EQ(source.tagName(), QStringLiteral("r"));
    ASSERT_TRUE(source.enterNextChild());
    EXPECT_EQ(source.tagName(), QStringLiteral("a"));
    EXPECT_TRUE(source.hasAttribute(QStringLiteral("z")));
    EXPECT_FALSE(source.hasAttribute(QStringLiteral("y")));
    EXPECT_EQ(source.attribute(QStringLiteral("b")), QStringLiteral("2"));
    // A missing attribute reads as an empty string, so only hasAttribute can tell it from one that
    // is present but empty.
    EXPECT_EQ(source.attribute(QStringLiteral("y")), QString());
    // Sorted because the sources need not give attributes in document order. Here z stands before
    // b in the text.
    PropertyFileSource::Attributes attributes = source.attributes();
    std::sort(attributes.begin(), attributes.end());
    EXPECT_EQ(attributes, (PropertyFileSource::Attributes{{QStringLiteral("b"), QStringLiteral("2")},
                                                          {QStringLiteral("z"), QStringLiteral("1")}}));
    ASSERT_TRUE(source.enterNextChild());
    // The text covers nested elements as well: "1" from x and "2" from y. Reading it also leaves
    // x, so the source is back on a.
    EXPECT_EQ(source.readText(), QStringLiteral("12"));
    EXPECT_EQ(source.tagName(), QStringLiteral("a"));
    EXPECT_FALSE(source.enterNextChild()); // leaves a
    EXPECT_EQ(source.tagName(), QStringLiteral("r"));
    // The comment between a and b is no child element and is stepped over, as the text before a
    // was.
    ASSERT_TRUE(source.enterNextChild());
    EXPECT_EQ(source.tagName(), QStringLiteral("b"));
    // Leaves b without asking for its children or text. Calling enterNextChild once more would
    // have the same effect, since b is empty.
    source.leaveElement();
    EXPECT_FALSE(source.enterNextChild()); // leaves r
}

TEST(PropertyFileSource, BothFormsWalkChildElementsAndLeaveEachOnce)
{
    const QByteArray xml = "<r>t<a z=\"1\" b=\"2\"><x>1<y>2</y></x></a><!-- c --><b/></r>";
    QDomDocument document;
    ASSERT_TRUE(loadXmlDocument(document, xml));
    PropertyFileSourceXmlDom dom(document.documentElement());
    walkChildElements(dom);

    for (const bool readsAhead : {false, true}) {
        SCOPED_TRACE(readsAhead ? "read ahead" : "read in step");
        QXmlStreamReader reader(xml);
        // The stream source takes over a reader that already stands on the document's start
        // element, just as the DOM source is given the document element.
        ASSERT_TRUE(reader.readNextStartElement());
        PropertyFileSourceXmlStream stream(&reader, readsAhead);
        walkChildElements(stream);
        // Left, the document element gives the reader back after it.
        while (!reader.atEnd())
            reader.readNext();
        // atEnd() is also true once the reader has failed, so the loop above ends either way and
        // this check tells the two apart.
        EXPECT_FALSE(reader.hasError());
    }
}

TEST(PropertyFileSource, StreamReadsTheTextsTheDocumentHolds)
{
    // CDATA, character references, comments and text around child elements,
    // and an element left without reading what it holds.
    const QByteArray xml = "<r><a>x<![CDATA[<y>]]>&amp;&#65;<!-- no --><b>in</b>z</a>"
                           "<skip><deep><deeper>t</deeper></deep></skip><c> kept </c><e/></r>";
    QDomDocument document;
    ASSERT_TRUE(loadXmlDocument(document, xml));
    PropertyFileSourceXmlDom dom(document.documentElement());
    QXmlStreamReader reader(xml);
    ASSERT_TRUE(reader.readNextStartElement());
    PropertyFileSourceXmlStream stream(&reader);
    // Each stream source moves its reader forward, so two sources cannot share one.
    QXmlStreamReader readerAhead(xml);
    ASSERT_TRUE(readerAhead.readNextStartElement());
    PropertyFileSourceXmlStream streamAhead(&readerAhead, true);
    for (PropertyFileSource* source : {static_cast<PropertyFileSource*>(&dom), static_cast<PropertyFileSource*>(&stream),
                                       static_cast<PropertyFileSource*>(&streamAhead)}) {
        QStringList seen;
        while (source->enterNextChild()) {
            const QString tag = source->tagName();
            if (tag == QLatin1String("skip")) {
                // Leaves the element with <deep> and <deeper> still unread. The next
                // enterNextChild must find <c> and not one of those.
                source->leaveElement();
                seen << tag;
            } else {
                // readText leaves the element as well, so each turn of the loop ends on the
                // document element, whichever branch it takes.
                seen << tag + QLatin1Char('=') + source->readText();
            }
        }
        // The text of a is joined from "x", "<y>" from the CDATA section, "&", "A" for character
        // 65, "in" from the child b, and "z". The comment adds nothing.
        EXPECT_EQ(seen, (QStringList{QStringLiteral("a=x<y>&Ainz"), QStringLiteral("skip"),
                                     QStringLiteral("c= kept "), QStringLiteral("e=")}));
    }
}

TEST(PropertyFileSource, StreamRefusesMalformedAndTooDeepDocuments)
{
    // Together with r these elements are maxXmlDepth + 1 levels deep, one more than is allowed.
    QByteArray deep = "<r>";
    for (int i = 0; i < maxXmlDepth; ++i)
        deep += "<d>";
    for (const QByteArray& xml : {QByteArray("<r><a>1</b></r>"), QByteArray("<r><a>1</a>"), deep}) {
        for (const bool readsAhead : {false, true}) {
            SCOPED_TRACE(xml.left(40).toStdString() + (readsAhead ? " read ahead" : " read in step"));
            QXmlStreamReader reader(xml);
            // The start of each document is fine, so the source can be built and the error has to
            // come out of the walk.
            ASSERT_TRUE(reader.readNextStartElement());
            PropertyFileSourceXmlStream stream(&reader, readsAhead);
            // Into every element and out again, as the visitor goes.
            std::function<void()> walk = [&] {
                // A failed enterNextChild has already left the element, so each return puts the
                // source one level up and no call to leaveElement is needed.
                while (stream.enterNextChild())
                    walk();
            };
            // With reading ahead the failure is found on another thread, but it has to arrive as
            // an Error in the thread that walks.
            EXPECT_THROW(walk(), Error);
        }
    }
}

// Every element by its place, name and attributes, and the text of those at
// textDepth.
QStringList dumpWalk(PropertyFileSource& source, int textDepth, int depth = 1)
{
    QStringList lines;
    while (source.enterNextChild()) {
        // Attributes and tag belong to the current element and must be taken before readText,
        // which leaves it.
        PropertyFileSource::Attributes attributes = source.attributes();
        std::sort(attributes.begin(), attributes.end());
        QString line = QString(depth, QLatin1Char(' ')) + source.tagName();
        for (const auto& [name, value] : attributes)
            line += QLatin1Char(' ') + name + QLatin1Char('=') + value;
        // At textDepth the whole subtree is taken as one text and the walk goes no deeper. For
        // <r><a k="v">t</a></r> a depth of 1 gives " a k=v text=t", while a depth of 2 gives " a
        // k=v" and drops the t, because the walk enters a and finds no child.
        if (depth >= textDepth) {
            lines << line + QStringLiteral(" text=") + source.readText();
            continue;
        }
        lines << line;
        // The inner call runs until enterNextChild fails, which leaves this child, so the loop
        // goes on with its next sibling.
        lines << dumpWalk(source, textDepth, depth + 1);
    }
    return lines;
}

// The documents the reading thread reads from the bytes itself, and those
// it leaves to the reader, read as reading in step reads them, up to the
// walk's failure; only the plain ones are read to the end that way. Handed
// over before the check, a plain document reads the same; any other either
// reads the same or fails the walk as not plain, for the caller to read it
// again.
TEST(PropertyFileSource, ReadingAheadFromTheBytesReadsWhatTheReaderReads)
{
    struct Case {
        const char* name;
        QByteArray xml;
        // Whether the document can be read from its bytes to the end, which is what checkedToEnd()
        // must report in both ways of reading ahead.
        bool plain;
    };
    // The plain form takes in a declaration, comments, the five predefined entities, empty
    // elements and UTF-8 of up to four bytes. Attributes are allowed on the document element, as
    // version shows, but not below it. Many of the other cases are valid XML outside that form and
    // some are malformed; both count as not plain. The limit is exact: r with maxXmlDepth - 1
    // levels inside it is still plain.
    const Case cases[] = {
        {"writer form", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r version=\"1.3\">\n\t<!-- head -->\n"
                        "\t<a>x &amp; y &lt;&gt; &quot;q&quot; &apos;</a>\n\t<b/>\n\t<c>\n\t\t<d>\xc3\xa4\xe2\x82\xac"
                        "\xf0\x9f\x98\x80</d>\n\t\t<e></e>\n\t</c>\n</r>\n<!-- tail -->\n",
         true},
        {"text around children and comments", "<r><a>x<!-- c -->y<b>in</b>z</a><a.b-c_1>t</a.b-c_1></r>", true},
        {"attributes below the root", "<r><a k=\"v\">t</a></r>", false},
        {"cdata", "<r><a>x<![CDATA[<y>]]></a></r>", false},
        {"character reference", "<r><a>&#65;&#x42;</a></r>", false},
        {"carriage return", "<r><a>x\r\ny</a></r>", false},
        {"space in a tag", "<r><a >t</a ></r>", false},
        {"namespaced name", "<r><n:a xmlns:n=\"u\">t</n:a></r>", false},
        {"doctype", "<!DOCTYPE r [<!ENTITY e \"v\">]><r><a>&e;</a></r>", false},
        {"invalid utf-8", "<r><a>x\xff</a></r>", false},
        {"control character", "<r><a>x\x01</a></r>", false},
        {"cdata end in text", "<r><a>x]]>y</a></r>", false},
        {"double hyphen in a comment", "<r><!-- a -- b --><a>t</a></r>", false},
        {"unknown entity", "<r><a>&nbsp;</a></r>", false},
        {"mismatched end tag", "<r><a>1</b></r>", false},
        {"unclosed element", "<r><a>1</a>", false},
        {"text behind the document element", "<r><a>1</a></r>junk", false},
        {"second document element", "<r/><r/>", false},
        {"too deep", "<r>" + QByteArray("<d>").repeated(maxXmlDepth + 1) + QByteArray("</d>").repeated(maxXmlDepth + 1) + "</r>",
         false},
        {"as deep as allowed", "<r>" + QByteArray("<d>").repeated(maxXmlDepth - 1) + QByteArray("</d>").repeated(maxXmlDepth - 1) + "</r>",
         true},
    };
    for (const Case& c : cases) {
        // The depth decides which calls the walk makes. Small values take whole subtrees as text,
        // and larger ones enter elements and pass over the text around their children.
        for (const int textDepth : {1, 2, 3}) {
            SCOPED_TRACE(std::string(c.name) + " text at depth " + std::to_string(textDepth));
            // Runs one walk in one of three ways: in step, ahead with the bytes checked first, or
            // ahead with the bytes handed over before the check. The result is a list of lines,
            // with failures noted as lines, so that the ways can be compared directly.
            const auto walk = [&](bool readsAhead, bool expectsPlain, bool* checkedToEnd, bool* notPlain) {
                QXmlStreamReader reader(c.xml);
                QStringList lines;
                if (!reader.readNextStartElement())
                    return QStringList{QStringLiteral("no element")};
                // Reading in step gets an empty view and so has only the reader to read from. The
                // view does not copy, so the bytes have to outlive the source.
                PropertyFileSourceXmlStream source(&reader, readsAhead, readsAhead ? QByteArrayView(c.xml) : QByteArrayView(),
                                                   expectsPlain);
                try {
                    lines = dumpWalk(source, textDepth);
                    if (checkedToEnd)
                        *checkedToEnd = source.checkedToEnd();
                    // If the source checked the bytes to the end, nothing is left to find.
                    // Otherwise the reader has to go through what follows the document element,
                    // because the walk stops there and would miss the junk text or the second
                    // document element.
                    if (!source.checkedToEnd()) {
                        while (!reader.atEnd())
                            reader.readNext();
                        if (reader.hasError())
                            lines << QStringLiteral("error behind");
                    }
                } catch (const Error&) {
                    // When the walk throws, lines has not been assigned yet, so the result is this
                    // one word. Two ways of reading then agree if both fail, wherever each of them
                    // stopped.
                    lines << QStringLiteral("failed");
                }
                // Asked after the catch, because a walk that fails as not plain gets here through
                // the exception.
                if (notPlain)
                    *notPlain = source.foundNotPlain();
                return lines;
            };
            bool checkedToEnd = false;
            // Reading in step is the reference for both other ways.
            const QStringList inStep = walk(false, false, nullptr, nullptr);
            EXPECT_EQ(walk(true, false, &checkedToEnd, nullptr), inStep) << inStep.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(checkedToEnd, c.plain);

            bool notPlain = false;
            // Reset because the walk sets it only when it gets through without an error, and the
            // earlier result would otherwise remain.
            checkedToEnd = false;
            const QStringList expectingPlain = walk(true, true, &checkedToEnd, &notPlain);
            EXPECT_EQ(checkedToEnd, c.plain);
            // A document found not plain fails the walk even if it is valid XML, so its lines may
            // differ from the reference. In all other cases they have to match.
            if (c.plain || !notPlain) {
                EXPECT_EQ(expectingPlain, inStep) << inStep.join(QLatin1Char('|')).toStdString();
            }
            // A plain document must never be reported as not plain, since the caller would then
            // read it a second time for nothing.
            EXPECT_TRUE(!notPlain || !c.plain);
        }
    }
}

// A document of many more tokens than the reading thread may hold ahead: the
// walk reads what the stream read in step reads, and a walk cancelled half
// way ends the thread before the source is gone.
TEST(PropertyFileSource, ReadingAheadReadsALargeDocumentAsReadingInStepDoes)
{
    // Each item has an attribute, which keeps this document out of the plain form.
    QByteArray xml = "<r>\n";
    for (int i = 0; i < 40000; ++i)
        xml += "\t<item n=\"" + QByteArray::number(i) + "\">\n\t\t<name>id &amp; " + QByteArray::number(i)
               + "</name>\n\t\t<empty/>\n\t</item>\n";
    xml += "</r>\n<!-- after -->\n";
    const auto walk = [](PropertyFileSource& source) {
        QStringList seen;
        while (source.enterNextChild()) {
            // Taken on entering the item, before its children move the source on. In the document
            // without attributes this adds an empty string, so there are three entries for each
            // item in both.
            seen << source.attribute(QStringLiteral("n"));
            while (source.enterNextChild()) {
                const QString tag = source.tagName();
                seen << tag + QLatin1Char('=') + source.readText();
            }
        }
        return seen;
    };
    QStringList inStep;
    {
        QXmlStreamReader reader(xml);
        ASSERT_TRUE(reader.readNextStartElement());
        PropertyFileSourceXmlStream stream(&reader);
        inStep = walk(stream);
    }
    // One entry each for the attribute, the name and the empty element. Checking the count keeps
    // two equally short walks from passing as equal.
    ASSERT_EQ(inStep.size(), 3 * 40000);
    EXPECT_EQ(inStep.value(1), QStringLiteral("name=id & 0"));
    {
        QXmlStreamReader reader(xml);
        ASSERT_TRUE(reader.readNextStartElement());
        // No bytes are passed, so the thread reads ahead through the reader.
        PropertyFileSourceXmlStream stream(&reader, true);
        EXPECT_EQ(walk(stream), inStep);
        // After the walk the reader belongs to the caller again and stands behind the document
        // element, with only the comment left to read.
        while (!reader.atEnd())
            reader.readNext();
        EXPECT_FALSE(reader.hasError());
    }
    // Cancelled at the thousandth beat, the walk ends the thread wherever
    // it stands.
    const auto cancelHalfWay = [&walk](const QByteArray& document, bool expectsPlain) {
        QXmlStreamReader reader(document);
        ASSERT_TRUE(reader.readNextStartElement());
        int beats = 0;
        // The pulse is not passed to anything: it takes effect by being alive during the walk, so
        // it is created before the source and stays until the end of the scope.
        const WorkPulse cancel(
            [&] {
                // Testing for exactly 1000 throws once. Beats that come later, while the exception
                // unwinds or the source ends its thread, pass without a second throw.
                if (++beats == 1000)
                    throw WorkPulse::Cancelled();
            },
            0);
        // Declared after the reader and the pulse, so it is destroyed first and its thread ends
        // while both still exist.
        PropertyFileSourceXmlStream stream(&reader, true, expectsPlain ? QByteArrayView(document) : QByteArrayView(),
                                           expectsPlain);
        EXPECT_THROW(walk(stream), WorkPulse::Cancelled);
        // A cancel must not look like a document outside the plain form, or the caller would start
        // reading again.
        EXPECT_FALSE(stream.foundNotPlain());
    };
    cancelHalfWay(xml, false);

    // In the plain form, handed over before the check: the same walk, and a
    // construct outside that form far behind the start fails the walk there
    // as not plain; a cancel ends the thread wherever it stands.
    QByteArray plain = "<r>\n";
    // The same items without the attribute, which brings the document into the plain form.
    for (int i = 0; i < 40000; ++i)
        plain += "\t<item>\n\t\t<name>id &amp; " + QByteArray::number(i) + "</name>\n\t\t<empty/>\n\t</item>\n";
    plain += "</r>\n<!-- after -->\n";
    QByteArray late = plain;
    // "<item" has five characters, so the insertion lands before the ">" and gives <item
    // n="late">. It is the last item, so 39999 items are handed over before the attribute is met.
    late.insert(late.lastIndexOf("<item>") + 5, " n=\"late\"");
    QStringList plainInStep;
    {
        QXmlStreamReader reader(plain);
        ASSERT_TRUE(reader.readNextStartElement());
        PropertyFileSourceXmlStream stream(&reader);
        plainInStep = walk(stream);
    }
    {
        QXmlStreamReader reader(plain);
        ASSERT_TRUE(reader.readNextStartElement());
        PropertyFileSourceXmlStream stream(&reader, true, plain, true);
        EXPECT_EQ(walk(stream), plainInStep);
        // The walk alone could also succeed through the reader, so this shows that the bytes were
        // used up to the end.
        EXPECT_TRUE(stream.checkedToEnd());
    }
    {
        QXmlStreamReader reader(late);
        ASSERT_TRUE(reader.readNextStartElement());
        PropertyFileSourceXmlStream stream(&reader, true, late, true);
        EXPECT_THROW(walk(stream), Error);
        // The document is valid XML, and the thrown Error alone does not show that. This flag
        // tells the caller that reading again in another way can succeed.
        EXPECT_TRUE(stream.foundNotPlain());
    }
    cancelHalfWay(plain, true);
}

// A value read from the document's bytes is found in the pool by those bytes;
// texts in several pieces or with entities are joined first. Either way the
// walk reads what the document tree gives, and equal values share storage
// however each was read.
TEST(PropertyFileSource, PooledTextsAreTheTextsAndShareStorage)
{
    // The pairs at 0 and 5 and at 1 and 6 are equal texts, one without and one with an entity. The
    // third text is split by a comment, the next two are empty in both spellings, and the last has
    // a character of two bytes.
    const QByteArray xml = "<r><a>de-DE</a><a>x &amp; y</a><a>x<!-- c -->y</a><a></a><a/><a>de-DE</a>"
                           "<a>x &amp; y</a><a>\xc3\xa4</a></r>";
    QDomDocument document;
    ASSERT_TRUE(loadXmlDocument(document, xml));
    QStringList expected;
    {
        PropertyFileSourceXmlDom source(document.documentElement());
        while (source.enterNextChild())
            expected << source.readText();
    }
    for (const bool readsAhead : {false, true}) {
        SCOPED_TRACE(readsAhead ? "read ahead from the bytes" : "read in step");
        QXmlStreamReader reader(xml);
        ASSERT_TRUE(reader.readNextStartElement());
        // The bytes are given but not expected to be plain, so they are checked before their texts
        // are handed over.
        PropertyFileSourceXmlStream source(&reader, readsAhead, readsAhead ? QByteArrayView(xml) : QByteArrayView());
        // A new pool for each way of reading, so sharing is tested among the texts of one walk and
        // owes nothing to the round before.
        StringPool pool;
        QStringList texts;
        while (source.enterNextChild())
            texts << source.readPooledText(pool);
        EXPECT_EQ(texts, expected);
        ASSERT_EQ(texts.size(), 8);
        // Addresses are compared, since equal contents alone would also hold for separate copies.
        EXPECT_EQ(texts.at(0).constData(), texts.at(5).constData());
        // These texts contain an entity, so they are found in the pool by their joined form and
        // not by the bytes of the document.
        EXPECT_EQ(texts.at(1).constData(), texts.at(6).constData());
        // The text split by the comment is "xy", so its first and last letters around " & " give
        // "x & y". This ties the joined text and the decoded one together without the tree.
        EXPECT_EQ(texts.at(1), texts.at(2).left(1) + QStringLiteral(" & ") + texts.at(2).right(1));
    }
}
