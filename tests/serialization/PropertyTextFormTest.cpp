/*
 * Pins down the text form of property trees from both sides: the bytes the sink and the write
 * visitor produce, the forms the read visitor accepts, and the messages both raise when they
 * refuse. Most tests build a small tree by hand, write it, and compare the bytes or read them into
 * a tree that already has the same fields, since the reader fills existing fields and skips
 * unknown keys. Small helpers add and strip the fixed header and turn a thrown Error into a
 * string, where an empty string means success. Leaving out fields that equal a prototype depends
 * on the environment variable FNW_TEXT_NO_OMIT, so the tests of it ask the writer whether it omits
 * and then skip or adapt.
 */
#include "serialization/PropertyTextReadVisitor.h"
#include "serialization/PropertyTextSink.h"
#include "serialization/PropertyTextSourceBuffer.h"
#include "serialization/PropertyTextWriteVisitor.h"

#include "core/GLogServer.h"
#include "model/ConceptNode.h"
#include "model/DefaultPrototypes.h"
#include "model/Language.h"
#include "model/ModelConstants.h"
#include "model/Project.h"
#include "property/PropertyPresetCollectionList.h"
#include "property/PropertyStructSchema.h"
#include "serialization/XmlFormTestTypes.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

namespace {

// Base directory given to both writer and reader. File names are written relative to it, so
// "/base/x/y.po" becomes "x/y.po", and the reader resolves them against it again.
const QString s_base = QStringLiteral("/base");

// Runs the call and returns the message of the Error it throws, or an empty string when nothing is
// thrown. Comparing the result with QString() is therefore how the tests assert success.
// Exceptions of other types pass through to the test framework.
QString errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Error& error) {
        // Read errors carry their position inside the message text, as in "(at /values/int 2:21)",
        // so the separate file name and line have to stay unset.
        EXPECT_TRUE(error.fileName().isEmpty());
        EXPECT_EQ(error.line(), -1);
        return error.message();
    }
    return QString();
}

// Writes the tree with the fixed header that body() and readError() rely on. By default no field
// is left out, so the result does not depend on registered prototypes. A serializer is needed once
// the tree holds byte arrays with a blob name, because their data goes there and not into the
// document.
QByteArray written(PropertyStruct* root, bool writeEveryField = true, PropertySerializer* serializer = nullptr)
{
    PropertyTextWriteVisitor writer(s_base, serializer, writeEveryField);
    // The empty application string keeps "app=" out of the header; with one given, the header
    // would no longer match the line body() cuts off.
    return writer.writeDocument(root, QStringLiteral("t"), 1, QString());
}

// The root object's body of a document with the header "!ptf-1 t schema=1".
QByteArray body(const QByteArray& document)
{
    const QByteArray header = "!ptf-1 t schema=1\n";
    // An EXPECT and not an ASSERT, because ASSERT macros return without a value and this function
    // has to return one. After a mismatch the same number of bytes is still cut off.
    EXPECT_TRUE(document.startsWith(header)) << document.toStdString();
    return document.mid(header.size());
}

// Reads a whole document, header included, into an existing tree. It returns void so that
// ASSERT_TRUE can be used; a refused header ends this function but not the calling test.
void readText(Property* root, const QByteArray& document, PropertyFactory* factory, GProject* project)
{
    PropertyTextSourceBuffer source(document);
    QByteArrayView type;
    QByteArrayView app;
    int format = 0;
    int schema = 0;
    // The header has to be consumed first, because the visitor continues from where the source
    // stands and expects the root object there.
    ASSERT_TRUE(source.readHeader(type, format, schema, app));
    PropertyTextReadVisitor reader(project, factory);
    reader.read(&source, root, s_base);
}

QString readError(Property* root, const QByteArray& bodyText, PropertyFactory* factory, GProject* project)
{
    return errorOf([&] { readText(root, "!ptf-1 t schema=1\n" + bodyText, factory, project); });
}

// Knows the concept and translation items besides the test tree's own.
class ModelFactory : public TestFactory
{
public:
    explicit ModelFactory(Project* project)
        : TestFactory(project)
        , m_project(project)
    {
    }
    // Handles its own two tags first and leaves the rest to the base class. Both model classes
    // need a Project to be constructed, hence the separate pointer kept here.
    Property* createListElement(const QString& tag, PropertyList* list) override
    {
        if (tag == ModelConstants::conceptNodeTypeTag)
            return new ConceptNode(m_project);
        if (tag == ModelConstants::translationItemTag)
            return new Translation(m_project);
        return TestFactory::createListElement(tag, list);
    }

private:
    Project* m_project;
};

// Creates the prototypes before any concept is built or written, as omission compares a struct
// with its prototype. The tests use the returned project to construct concepts but hang them in a
// list of a local GProject.
Project* modelProject()
{
    createDefaultPrototypes();
    return defaultProject();
}

// Returns the translation after it has been added, so that a caller can still set further fields,
// such as the plural form.
Translation* addTranslation(ConceptNode* concept, const QString& language, const QString& text)
{
    auto* translation = new Translation(concept->project());
    translation->languageProperty()->setValue(language);
    translation->textProperty()->setValue(text);
    concept->translationsProperty()->add(static_cast<Property*>(translation));
    return translation;
}

// A ConceptNode subclass with a schema of its own but the concept's prototype.
class DerivedConcept : public ConceptNode
{
public:
    using ConceptNode::ConceptNode;
    const PropertyStructSchema* schema() const override
    {
        // No entries of its own and the concept's schema as parent, so the fields are the same and
        // the schema object is a different one. Being static, it is shared by the instances, which
        // lets them count as one class in the warn-once test.
        static const PropertyStructSchema schema({}, ConceptNode::classSchema());
        return &schema;
    }
};

// Log lines written while the guard lives.
class LogCapture
{
public:
    // Redirects the process-wide log, so create the guard before the writer whose messages are to
    // be counted.
    LogCapture() { GLogServer::instance()->setLogFile(m_dir.filePath(QStringLiteral("log.txt"))); }
    // Ends the redirection in the destructor body, which runs before m_dir is destroyed and its
    // directory removed. The log file is therefore no longer in use when it disappears.
    ~LogCapture() { GLogServer::instance()->setLogFile(QString()); }
    // Reads the file afresh on each call and counts occurrences, so a message logged twice gives 2
    // and not just "present".
    int count(const QString& text) const
    {
        return QString::fromUtf8(TestSupport::readBytes(m_dir.filePath(QStringLiteral("log.txt")))).count(text);
    }

private:
    QTemporaryDir m_dir;
};

// Gives the raw bit pattern, because == is too weak for a bit-exact check: 0.0 and -0.0 compare
// equal although their sign bits differ. Copying with memcpy avoids the undefined behaviour of a
// pointer cast.
quint64 bitsOf(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

TEST(PropertyTextWriteVisitor, WritesTheProjectSample)
{
    GProject project;
    // A plain dynamic struct and not a GProject as root, since a GProject would put its own
    // preset_collections field in front of the languages.
    PropertyStructDynamic root(&project);
    auto* languages = new PropertyList(&project, false, QStringLiteral("language"));
    root.addProperty(QStringLiteral("languages"), languages);
    for (const char* code : {"de-DE", "fr"}) {
        // List items start with their type name, and a struct with a single scalar field stays on
        // one line, giving "{language code=de-DE}".
        auto* language = new Language(&project);
        language->codeProperty()->setValue(QString::fromLatin1(code));
        languages->add(static_cast<Property*>(language));
    }
    PropertyTextWriteVisitor writer(s_base, nullptr, true);
    // A non-empty application string shows up as "app=5.7.0" at the end of the header line.
    EXPECT_EQ(writer.writeDocument(&root, QStringLiteral("verbatrix_project"), 1, QStringLiteral("5.7.0")),
              QByteArray("!ptf-1 verbatrix_project schema=1 app=5.7.0\n{\n\tlanguages=[\n\t\t{language code=de-DE}\n"
                         "\t\t{language code=fr}\n\t]\n}\n"));
}

// A text is quoted when it is empty, would read as a boolean or number, starts with a character
// that opens another form, or contains whitespace, a backslash, a control character, "=", "]" or
// "}". An opening brace or a quote in the middle does no harm, so a{b and say"hi stay bare, and so
// does True, as just the lower-case words are booleans.
TEST(PropertyTextSink, QuotesWhatWouldNotReadBackBare)
{
    struct Case {
        QString text;
        // Expected bytes with a NUL in them are built with an explicit length, as a QByteArray
        // made from a plain pointer would stop at the NUL; quote, NUL, g, quote makes 4. Inside
        // quotes, control characters without a short escape stay raw. The split literals after
        // \x01 keep the following b from being taken as another hex digit.
        QByteArray expected;
    } cases[] = {
        {"", "\"\""},
        {"true", "\"true\""},
        {"false", "\"false\""},
        {"42", "\"42\""},
        {"1e5", "\"1e5\""},
        {"inf", "\"inf\""},
        {"nan", "\"nan\""},
        {"!x", "\"!x\""},
        {"[x", "\"[x\""},
        {"{x", "\"{x\""},
        {"\"x", "\"\\\"x\""},
        {"a b", "\"a b\""},
        {QString(QChar(0x00a0)) + QStringLiteral("x"), "\"\xc2\xa0x\""},
        {"a=b", "\"a=b\""},
        {"a]", "\"a]\""},
        {"a}", "\"a}\""},
        {"a\\nb", "\"a\\\\nb\""},
        {"C:\\x", "\"C:\\\\x\""},
        {"q\"\n\r\t", "\"q\\\"\\n\\r\\t\""},
        {"de-DE", "de-DE"},
        {"a{b", "a{b"},
        {"say\"hi", "say\"hi"},
        {"True", "True"},
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
        // The reader takes a NUL where a value starts for the end of the
        // data; the payload fuzz target found a list item that began with one.
        {QString(QChar(0)) + QStringLiteral("g"), QByteArray("\"\0g\"", 4)},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QByteArray("\"a\0b\"", 5)},
        {"a\x01" "b", "\"a\x01" "b\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QByteArray output;
        PropertyTextSink sink(&output);
        // The sink appends to the array it was given, so the array has to start out empty for the
        // comparison below.
        sink.writeString(c.text);
        EXPECT_EQ(output, c.expected);

        // Whatever the form, the reader gives the text back.
        GProject project;
        // The field must exist before reading: a document key without a matching field is skipped
        // without an error.
        auto* value = new PropertyString(&project, QString());
        project.addProperty(QStringLiteral("s"), value);
        TestFactory factory(&project);
        // The closing brace follows the value directly, with no space between them. A bare value
        // must therefore end at "}", which is the reason a text like a} has to be quoted.
        EXPECT_EQ(readError(&project, "{s=" + output + "}", &factory, &project), QString());
        EXPECT_EQ(value->value(), c.text);
    }
}

// Each case adds its fields to a fresh GProject, and their order in the document is the order in
// which they were added. Every field is written, so values equal to a default appear as well.
TEST(PropertyTextWriteVisitor, WritesEachTypeInItsForm)
{
    struct Case {
        const char* name;
        std::function<void(GProject*)> build;
        // Written as if the root held just the case's own fields. The comparison drops the opening
        // brace with mid(1) and puts the brace and the preset_collections line in front.
        QByteArray expected;
    } cases[] = {
        {"booleans",
         [](GProject* p) {
             // A true boolean is the bare key, while false needs "b=false": leaving the key out
             // would mean the field is absent, and the reader then keeps whatever value it had.
             p->addProperty(QStringLiteral("a"), new PropertyBool(p, true));
             p->addProperty(QStringLiteral("b"), new PropertyBool(p, false));
         },
         "{\n\ta\n\tb=false\n}\n"},
        {"empty list and empty string list",
         [](GProject* p) {
             p->addProperty(QStringLiteral("l"), new PropertyList(p, false, QStringLiteral("item")));
             p->addProperty(QStringLiteral("s"), new PropertyStringList(p, {}));
         },
         "{\n\tl=[]\n\ts=[]\n}\n"},
        {"scalar lists inline",
         [](GProject* p) {
             // Lists of scalars stay on one line with spaces between the elements, so a string
             // with a space in it has to be quoted to remain one element.
             p->addProperty(QStringLiteral("s"), new PropertyStringList(p, {QStringLiteral("a b"), QStringLiteral("c")}));
             p->addProperty(QStringLiteral("i"), new PropertyIntList(p, {0, 7}));
         },
         "{\n\ts=[\"a b\" c]\n\ti=[0 7]\n}\n"},
        {"numbers",
         [](GProject* p) {
             p->addProperty(QStringLiteral("i"), new PropertyInt(p, -5));
             // This is 2^64 - 1, the largest unsigned 64-bit value. It fits neither a signed
             // 64-bit integer nor, exactly, a double, so a detour through either would change the
             // digits.
             p->addProperty(QStringLiteral("u"), new PropertyUnsignedLongLong(p, 18446744073709551615ull));
             // Written in its shortest exact form, 16 digits for 1/3. Coordinates in the next case
             // use 17 digits instead; both read back to the same double.
             p->addProperty(QStringLiteral("d"), new PropertyDouble(p, 1.0 / 3));
             p->addProperty(QStringLiteral("e"), new PropertyDouble(p, 1e300));
         },
         "{\n\ti=-5\n\tu=18446744073709551615\n\td=0.3333333333333333\n\te=1e+300\n}\n"},
        {"coordinates",
         [](GProject* p) {
             p->addProperty(QStringLiteral("r"), new PropertyRect(p, QRectF(1.0 / 3, 0, 2, 0.5)));
             // Vector components are floats, so 1.0f / 3 comes out as 0.33333334 and not with the
             // digits of the double.
             p->addProperty(QStringLiteral("v"), new PropertyVector3D(p, QVector3D(1.0f / 3, 0, -1)));
             p->addProperty(QStringLiteral("c"), new PropertyCircle(p, GCircle(QPointF(1, 2), 3)));
             // Points are objects, so unlike a list of scalars the polygon takes a line per
             // element, and the points carry no type name.
             p->addProperty(QStringLiteral("p"), new PropertyPolygon(p, GPolygonF({QPointF(1, 2), QPointF(3, 4)})));
             p->addProperty(QStringLiteral("z"), new PropertySizeF(p, QSizeF(5, 6)));
         },
         "{\n\tr={x=0.33333333333333331 y=0 width=2 height=0.5}\n\tv={x=0.33333334 y=0 z=-1}\n"
         "\tc={x=1 y=2 radius=3}\n\tp=[\n\t\t{x=1 y=2}\n\t\t{x=3 y=4}\n\t]\n\tz={w=5 h=6}\n}\n"},
        {"colours",
         [](GProject* p) {
             // Red, green and blue 16, 32 and 48 are 10, 20 and 30 in hexadecimal. The alpha of
             // 100 does not appear in the output. An invalid colour is written as an empty string.
             p->addProperty(QStringLiteral("a"), new PropertyColor(p, QColor(16, 32, 48, 100)));
             p->addProperty(QStringLiteral("b"), new PropertyColor(p, QColor()));
         },
         "{\n\ta=#102030\n\tb=\"\"\n}\n"},
        {"file names",
         [](GProject* p) {
             // The base directory itself becomes "./", which keeps it distinct from the empty file
             // name, written as "". A path outside the base climbs out with "../" and is quoted
             // here because of its space.
             p->addProperty(QStringLiteral("a"), new PropertyFilename(p, GFileName(s_base)));
             p->addProperty(QStringLiteral("b"), new PropertyFilename(p, GFileName()));
             p->addProperty(QStringLiteral("c"), new PropertyFilename(p, GFileName(QStringLiteral("/base/x/y.po"))));
             p->addProperty(QStringLiteral("d"), new PropertyFilename(p, GFileName(QStringLiteral("/other/a b"))));
         },
         "{\n\ta=./\n\tb=\"\"\n\tc=x/y.po\n\td=\"../other/a b\"\n}\n"},
        {"one field inline, two fields multi-line, items typed",
         [](GProject* p) {
             // The list item carries its type name because the reader has to create it; the struct
             // field "one" already exists in the tree and needs none. Three fields force the item
             // onto several lines, while the single field of the language stays inline.
             auto* list = new PropertyList(p, false, QStringLiteral("item"));
             p->addProperty(QStringLiteral("l"), list);
             auto* language = new Language(p);
             p->addProperty(QStringLiteral("one"), language);
             auto* item = new Item(p);
             item->name->setValue(QStringLiteral("n"));
             list->add(static_cast<Property*>(item));
         },
         "{\n\tl=[\n\t\t{item\n\t\t\tname=n\n\t\t\tcount=0\n\t\t\tchildren=[]\n\t\t}\n\t]\n\tone={code=\"\"}\n}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GProject root;
        c.build(&root);
        // Every GProject holds its preset collections first.
        EXPECT_EQ(body(written(&root)), "{\n\tpreset_collections=[]" + c.expected.mid(1));
    }
}

TEST(PropertyTextWriteVisitor, WritesReferencesAndBytes)
{
    GProject root;
    auto* collection = new PropertyPresetCollection(&root, fontPresetType());
    root.presetCollections()->add(static_cast<Property*>(collection));
    auto* bodyFont = new PropertyPreset(&root, fontPresetType());
    bodyFont->nameProperty()->setValue(QStringLiteral("Body"));
    collection->add(static_cast<Property*>(bodyFont));
    // The reference has to hold the collection's own shared preset, so it is fetched by name after
    // the preset has been added.
    const QSharedPointer<PropertyPreset> named = collection->preset(QStringLiteral("Body"));
    auto* byName = new PropertyReference(&root, fontReferenceDescription());
    byName->setValue(named);
    root.addProperty(QStringLiteral("named"), byName);
    auto* inlined = new PropertyReference(&root, fontReferenceDescription());
    // A reference that was never given a value already holds an unnamed preset whose data can be
    // filled in. Having no name to refer to, it is written out in place with its type name and
    // fields, whereas the named one is just type and name.
    inlined->value()->data()->propertyAs<PropertyString>(QStringLiteral("family"))->setValue(QStringLiteral("Sans"));
    root.addProperty(QStringLiteral("inline"), inlined);
    auto* bytes = new PropertyByteArray(&root);
    bytes->setValue(QByteArrayLiteral("logo bytes"));
    // The name under which the data is handed to the serializer; the document itself holds no more
    // than "{datafile=logo}".
    bytes->setBlobName(QStringLiteral("logo"));
    root.addProperty(QStringLiteral("bytes"), bytes);

    RecordingSerializer serializer;
    QByteArray document;
    // Written inside errorOf so that an Error ends the test with its message before the empty
    // document is examined.
    ASSERT_EQ(errorOf([&] { document = written(&root, true, &serializer); }), QString());
    EXPECT_TRUE(body(document).contains(
        "\tnamed={\n\t\ttype=font\n\t\tname=Body\n\t}\n\tinline={font\n\t\tfamily=Sans\n\t\tbold=false\n\t}\n"
        "\tbytes={datafile=logo}\n"))
        << document.toStdString();
    EXPECT_EQ(serializer.names, QStringList{QStringLiteral("logo")});
    // The serializer receives the data compressed, so it has to be uncompressed for the
    // comparison. The same compressed blobs are given to the factory for reading.
    EXPECT_EQ(qUncompress(serializer.blobs.value(QStringLiteral("logo"))), QByteArrayLiteral("logo bytes"));

    // Read into a fresh tree of the same shape: the reference finds the named
    // preset, the inline one is a new unnamed preset, the bytes come back.
    GProject copy;
    auto* copyCollection = new PropertyPresetCollection(&copy, fontPresetType());
    copy.presetCollections()->add(static_cast<Property*>(copyCollection));
    auto* copyBody = new PropertyPreset(&copy, fontPresetType());
    // The name must match the one in the document, because the reader resolves a named reference
    // by looking it up in the target tree.
    copyBody->nameProperty()->setValue(QStringLiteral("Body"));
    copyCollection->add(static_cast<Property*>(copyBody));
    const QSharedPointer<PropertyPreset> copyNamed = copyCollection->preset(QStringLiteral("Body"));
    auto* copyByName = new PropertyReference(&copy, fontReferenceDescription());
    auto* copyInline = new PropertyReference(&copy, fontReferenceDescription());
    auto* copyBytes = new PropertyByteArray(&copy);
    copy.addProperty(QStringLiteral("named"), copyByName);
    copy.addProperty(QStringLiteral("inline"), copyInline);
    copy.addProperty(QStringLiteral("bytes"), copyBytes);
    TestFactory factory(&copy);
    factory.blobs = serializer.blobs;
    // A collection is a list item that is itself a list, so it carries no
    // type name to create it by; the copy has its collection already.
    readText(&copy, "!ptf-1 t schema=1\n{\n" + document.mid(document.indexOf("\tnamed=")), &factory, &copy);
    // Compares shared pointers, so it demands the very preset of the copy's collection and would
    // fail for an equal but separate one.
    EXPECT_EQ(copyByName->value(), copyNamed);
    EXPECT_FALSE(copyInline->value()->hasName());
    EXPECT_EQ(copyBytes->value(), QByteArrayLiteral("logo bytes"));
    EXPECT_EQ(copyBytes->blobName(), QStringLiteral("logo"));
}

// Infinities, NaN and negative ids would be refused when the document is read again, so the writer
// throws while the tree is still in memory. The message names the field but not the component: the
// bad width of the rectangle is reported for 'f'.
TEST(PropertyTextWriteVisitor, RefusesNumbersTheReaderWouldRefuse)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<Property*(GProject*)> make;
        QString expected;
    } cases[] = {
        {"double inf", [&](GProject* p) { return new PropertyDouble(p, inf); },
         "Cannot save 'f': the number inf is not finite"},
        {"double nan", [&](GProject* p) { return new PropertyDouble(p, nan); },
         "Cannot save 'f': the number nan is not finite"},
        {"rect", [&](GProject* p) { return new PropertyRect(p, QRectF(0, 0, -inf, 1)); },
         "Cannot save 'f': the number -inf is not finite"},
        {"vector", [&](GProject* p) { return new PropertyVector3D(p, QVector3D(0, float(nan), 0)); },
         "Cannot save 'f': the number nan is not finite"},
        {"polygon", [&](GProject* p) { return new PropertyPolygon(p, GPolygonF({QPointF(inf, 0)})); },
         "Cannot save 'f': the number inf is not finite"},
        {"int list", [&](GProject* p) { return new PropertyIntList(p, {1, -2}); },
         "Cannot save 'f': negative value -2 in an int list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GProject root;
        root.addProperty(QStringLiteral("f"), c.make(&root));
        // The marker shows that the exception leaves before anything is returned. A caller that
        // assigns the result keeps its old content and never sees half a document.
        QByteArray document = "untouched";
        EXPECT_EQ(errorOf([&] { document = written(&root); }), c.expected);
        EXPECT_EQ(document, QByteArray("untouched"));
    }
}

TEST(PropertyTextWriteVisitor, OmitsFieldsEqualToThePrototype)
{
    Project* project = modelProject();
    GProject root;
    auto* list = new PropertyList(&root, false, QString(ModelConstants::conceptNodeTypeTag));
    root.addProperty(QStringLiteral("nodes"), list);
    // Untouched since construction and so equal to the prototype in what is considered, which
    // shrinks it to "{concept_node}".
    list->add(static_cast<Property*>(new ConceptNode(project)));
    auto* changed = new ConceptNode(project);
    changed->descriptionProperty()->setValue(QStringLiteral("d"));
    // The tree path differs from the prototype too, yet must be missing from the output because
    // the field is Transient.
    changed->treePathProperty()->setValue({QStringLiteral("x")});
    addTranslation(changed, QStringLiteral("de"), QStringLiteral("Text"));
    list->add(static_cast<Property*>(changed));

    PropertyTextWriteVisitor writer(s_base, nullptr, false);
    // With FNW_TEXT_NO_OMIT in the environment this writer writes fields in full, and the expected
    // text below cannot match.
    if (!writer.omitsDefaults())
        GTEST_SKIP() << "FNW_TEXT_NO_OMIT is set";
    // The Transient tree path and text stay out; the translation is a
    // multi-line struct although only its language differs.
    EXPECT_EQ(body(writer.writeDocument(&root, QStringLiteral("t"), 1, QString())),
              QByteArray("{\n\tpreset_collections=[]\n\tnodes=[\n\t\t{concept_node}\n\t\t{concept_node\n\t\t\tdescription=d\n"
                         "\t\t\ttranslations=[\n\t\t\t\t{translation\n\t\t\t\t\tlanguage=de\n\t\t\t\t}\n"
                         "\t\t\t]\n\t\t}\n\t]\n}\n"));
}

TEST(PropertyTextWriteVisitor, WritesEveryFieldWhenAsked)
{
    Project* project = modelProject();
    GProject root;
    auto* list = new PropertyList(&root, false, QString(ModelConstants::conceptNodeTypeTag));
    root.addProperty(QStringLiteral("nodes"), list);
    auto* concept = new ConceptNode(project);
    addTranslation(concept, QStringLiteral("de"), QStringLiteral("Text"));
    list->add(static_cast<Property*>(concept));
    const QByteArray document = body(written(&root, true));
    // The tabs are part of the search text and tie the key to its depth: three for a field of the
    // concept, five for a field of its translation. The value of sort_id is left open.
    for (const char* key : {"\t\t\tname=\"\"", "\t\t\ttree_path=[]", "\t\t\tparameters=[]", "\t\t\t\t\ttext=Text",
                            "\t\t\t\t\tsort_id=", "\t\t\t\t\tapproved=false"})
        EXPECT_TRUE(document.contains(key)) << key << "\n" << document.toStdString();
    // Asking for every field does not bring in this one; it stays out in this mode as well.
    EXPECT_FALSE(document.contains("concept_display_name"));
}

// The derived class has a schema that its registered prototype does not share, so fields cannot be
// matched up with the prototype and omission is switched off for these objects. Two rounds with
// two objects make four occasions to warn, and one line is expected.
TEST(PropertyTextWriteVisitor, WarnsOncePerClassAboutAForeignPrototype)
{
    Project* project = modelProject();
    LogCapture log;
    // One writer serves both rounds, so the count also shows that a second writeDocument() call
    // does not repeat the warning.
    PropertyTextWriteVisitor writer(s_base, nullptr, false);
    if (!writer.omitsDefaults())
        GTEST_SKIP() << "FNW_TEXT_NO_OMIT is set";
    QByteArray document;
    for (int round = 0; round < 2; ++round) {
        GProject root;
        auto* list = new PropertyList(&root, false, QString(ModelConstants::conceptNodeTypeTag));
        root.addProperty(QStringLiteral("nodes"), list);
        list->add(static_cast<Property*>(new DerivedConcept(project)));
        list->add(static_cast<Property*>(new DerivedConcept(project)));
        // Overwritten in the second round, so the count of 2 below covers the two concepts of that
        // round and not all four.
        document = body(writer.writeDocument(&root, QStringLiteral("t"), 1, QString()));
    }
    // Written in full, the Transient fields included.
    EXPECT_EQ(document.count("tree_path=[]"), 2) << document.toStdString();
    // The message is checked in two pieces because the text between the parentheses is not pinned
    // down here.
    EXPECT_EQ(log.count(QStringLiteral("PropertyTextWriteVisitor: schema/prototype mismatch (")), 1);
    EXPECT_EQ(log.count(QStringLiteral(") — omission disabled for this struct (register a prototype for the "
                                       "derived type)")),
              1);
}

// Runs once plainly and once with FNW_TEXT_NO_OMIT set (empty value).
TEST(PropertyTextOmissionSwitch, FollowsTheEnvironment)
{
    Project* project = modelProject();
    // Tests presence and not content: a variable set to an empty value counts as set, which
    // matches what the log message says.
    const bool noOmit = qEnvironmentVariableIsSet("FNW_TEXT_NO_OMIT");
    LogCapture log;
    GProject root;
    auto* list = new PropertyList(&root, false, QString(ModelConstants::conceptNodeTypeTag));
    root.addProperty(QStringLiteral("nodes"), list);
    list->add(static_cast<Property*>(new ConceptNode(project)));
    for (int round = 0; round < 2; ++round) {
        // A new writer in each round, although the log message may appear just once for both of
        // them.
        PropertyTextWriteVisitor writer(s_base, nullptr, false);
        EXPECT_EQ(writer.omitsDefaults(), !noOmit);
        const QByteArray document = writer.writeDocument(&root, QStringLiteral("t"), 1, QString());
        EXPECT_EQ(document.contains("{concept_node}"), !noOmit) << document.toStdString();
        // An empty parameters list equals the prototype's, so it shows up exactly when omission is
        // off.
        EXPECT_EQ(document.contains("parameters=[]"), noOmit);
    }
    // A writer asked for every field does not omit, whatever the environment says.
    PropertyTextWriteVisitor everyField(s_base, nullptr, true);
    EXPECT_FALSE(everyField.omitsDefaults());
    EXPECT_EQ(log.count(QStringLiteral("PropertyTextWriteVisitor: FNW_TEXT_NO_OMIT is set (presence counts, any "
                                       "value — unset to re-enable omission); writing every field explicitly")),
              noOmit ? 1 : 0);
}

TEST(PropertyTextRoundTrip, ConceptReadsBackInEveryWrittenField)
{
    Project* project = modelProject();
    GProject root;
    auto* list = new PropertyList(&root, false, QString(ModelConstants::conceptNodeTypeTag));
    root.addProperty(QStringLiteral("nodes"), list);
    auto* concept = new ConceptNode(project);
    concept->nameProperty()->setValue(QStringLiteral("greeting"));
    concept->treePathProperty()->setValue({QStringLiteral("app"), QStringLiteral("greeting")});
    // Line break, quotes and backslash are the characters that need an escape, so this value fails
    // if writing and reading disagree on one of them.
    concept->commentProperty()->setValue(QStringLiteral("line 1\nline \"2\" C:\\x"));
    // Starts with a brace and would open an object if it were written bare.
    concept->parametersProperty()->setValue({QStringLiteral("{\"n\":{}}")});
    Translation* de = addTranslation(concept, QStringLiteral("de"), QStringLiteral("Hallo"));
    de->approvedProperty()->setValue(true);
    de->pluralFormProperty()->setValue(QStringLiteral("one"));
    list->add(static_cast<Property*>(concept));

    const QByteArray document = written(&root, false);
    GProject copyRoot;
    auto* copyList = new PropertyList(&copyRoot, false, QString(ModelConstants::conceptNodeTypeTag));
    copyRoot.addProperty(QStringLiteral("nodes"), copyList);
    // The list items are created from the type names in the document, so the factory must know
    // both the concept and, nested in it, the translation.
    ModelFactory factory(project);
    readText(&copyRoot, document, &factory, &copyRoot);

    ASSERT_EQ(copyList->count(), 1);
    auto* copy = dynamic_cast<ConceptNode*>(copyList->at(0));
    ASSERT_NE(copy, nullptr);
    // Show what the constructors leave in a field, which is the value to expect for fields that
    // never reached the document.
    const ConceptNode fresh(project);
    const Translation freshTranslation(project);
    // Asked of a throwaway writer made with the same arguments as the one that wrote the document,
    // so the test holds with and without FNW_TEXT_NO_OMIT.
    const bool omitted = PropertyTextWriteVisitor(s_base, nullptr, false).omitsDefaults();
    // Fields the writer considers come back; Transient ones keep the
    // constructor's values when they were left out.
    for (const PropertyStructSchema::Entry& entry : ConceptNode::classSchema()->entries()) {
        SCOPED_TRACE(entry.name.toStdString());
        // The accessor finds the entry's field in any instance, so one entry serves for the copy,
        // the original and the fresh concept, and a field added to the schema is covered without a
        // change here.
        Property* field = entry.accessor(copy);
        // Translations are checked by hand below: their Transient text may be lost, so the list as
        // a whole need not equal the original.
        if (!field->isSerializable() || !field->canCompareValue() || entry.name == QLatin1String("translations"))
            continue;
        // A Transient field is lost only while omission is on. The tree path, for instance, is
        // then compared with the fresh concept, and otherwise with the original's app/greeting.
        const bool transient = entry.flags.testFlag(PropertyFieldFlag::Transient) && omitted;
        // The cast is there because the accessor wants a non-const object; the field is only read
        // for the comparison.
        EXPECT_TRUE(field->valueEquals(*entry.accessor(transient ? const_cast<ConceptNode*>(&fresh) : concept)));
    }
    ASSERT_EQ(copy->translationsProperty()->count(), 1);
    auto* copyDe = dynamic_cast<Translation*>(copy->translationsProperty()->at(0));
    ASSERT_NE(copyDe, nullptr);
    EXPECT_EQ(copyDe->languageProperty()->value(), QStringLiteral("de"));
    EXPECT_TRUE(copyDe->approvedProperty()->value());
    EXPECT_EQ(copyDe->pluralFormProperty()->value(), QStringLiteral("one"));
    EXPECT_EQ(copyDe->textProperty()->value(), omitted ? freshTranslation.textProperty()->value() : QStringLiteral("Hallo"));
}

// Checks the document against a stored file, then reads it into a second tree and writes that
// again. A field that was lost or altered on the way shows up as a difference between the two
// documents, without a comparison per field.
TEST(PropertyTextRoundTrip, EveryValueClassReadsBackToTheSameDocument)
{
    GProject project;
    auto* values = new AllValues(&project);
    project.addProperty(QStringLiteral("values"), values);
    auto* items = new PropertyList(&project, false, QStringLiteral("item"));
    project.addProperty(QStringLiteral("items"), items);
    values->i->setValue(-3);
    // Above 2147483647, so it would turn negative in a signed 32-bit integer.
    values->u->setValue(4000000000u);
    values->ull->setValue(18446744073709551615ull);
    // The sum is 0.30000000000000004 and not 0.3, which reveals a writer that rounds away the last
    // digits.
    values->d->setValue(0.1 + 0.2);
    values->b->setValue(true);
    values->s->setValue(QStringLiteral("say \"hi\"\tnow"));
    // The empty string in the middle must be written as a quoted pair, or the list would come back
    // with two elements.
    values->strings->setValue({QStringLiteral("a"), QString(), QStringLiteral("b c")});
    values->ints->setValue({1, 0, 22});
    values->file->setValue(GFileName(QStringLiteral("/base/sub/file.po")));
    values->mode->setValue(modeDescription()->elementByKey(QStringLiteral("careful")));
    values->color->setValue(QColor(QStringLiteral("#a0b0c0")));
    values->point->setValue(QPointF(0.1, -2));
    values->size->setValue(QSizeF(3, 4.5));
    values->rect->setValue(QRectF(1.0 / 3, 2, 3, 4));
    values->vector->setValue(QVector3D(0.1f, 0.2f, 0.3f));
    values->circle->setValue(GCircle(QPointF(1, 1), 0.7));
    values->polygon->setValue(GPolygonF({QPointF(0, 0), QPointF(1e-7, 5)}));
    // The literal macro takes its length from the array, so the leading zero byte is kept and does
    // not end the data.
    values->bytes->setValue(QByteArrayLiteral("\x00\x01 bytes"));
    values->bytes->setBlobName(QStringLiteral("blob"));
    auto* item = new Item(&project);
    item->name->setValue(QStringLiteral("parent"));
    auto* child = new Item(&project);
    child->count->setValue(2);
    item->children->add(static_cast<Property*>(child));
    items->add(static_cast<Property*>(item));

    RecordingSerializer serializer;
    const QByteArray document = written(&project, true, &serializer);
    EXPECT_EQ(document, TestSupport::readBytes(VX_DATA("property-tree.expected.ptf")));

    GProject copy;
    auto* copyValues = new AllValues(&copy);
    copy.addProperty(QStringLiteral("values"), copyValues);
    copy.addProperty(QStringLiteral("items"), new PropertyList(&copy, false, QStringLiteral("item")));
    TestFactory factory(&copy);
    // The document holds nothing but the blob's name, so the reader needs the recorded data to
    // fill the byte array.
    factory.blobs = serializer.blobs;
    readText(&copy, document, &factory, &copy);
    RecordingSerializer again;
    EXPECT_EQ(written(&copy, true, &again), document);
}

TEST(PropertyTextRoundTrip, DoublesReadBackBitForBit)
{
    // The fixed seed gives the same patterns on each run, so a failure can be repeated.
    std::mt19937_64 random(12);
    std::uniform_int_distribution<quint64> bits;
    GProject project;
    auto* value = new PropertyDouble(&project, 0);
    project.addProperty(QStringLiteral("d"), value);
    // The rectangle is there beside the plain double because coordinates are written in a
    // different number format, and both formats have to be exact.
    auto* rect = new PropertyRect(&project, QRectF());
    project.addProperty(QStringLiteral("r"), rect);
    TestFactory factory(&project);
    int checked = 0;
    while (checked < 500) {
        // Random bits and not random numbers, so that very large, very small and subnormal values
        // turn up as readily as ordinary ones.
        const quint64 pattern = bits(random);
        double d;
        std::memcpy(&d, &pattern, sizeof d);
        // Patterns with all exponent bits set are infinities or NaN, which the writer refuses.
        // They are about 1 in 2048 and do not count towards the 500.
        if (!std::isfinite(d))
            continue;
        ++checked;
        value->setValue(d);
        rect->setValue(QRectF(d, 1, 1, 1));
        const QByteArray document = written(&project);
        // Not 0: rectangles compare fuzzily, so a tiny x would count as unchanged.
        value->setValue(0);
        rect->setValue(QRectF(5, 5, 5, 5));
        readText(&project, document, &factory, &project);
        ASSERT_EQ(bitsOf(value->value()), pattern) << document.toStdString();
        ASSERT_EQ(bitsOf(rect->value().x()), pattern) << document.toStdString();
    }
}

// Feeds in forms the writer does not produce but the reader accepts: a quoted boolean, a colour by
// name, inline bytes, elements of the wrong kind inside scalar lists, and unknown keys.
TEST(PropertyTextReadVisitor, ReadsTheOtherFormsOfValues)
{
    GProject project;
    auto* values = new AllValues(&project);
    project.addProperty(QStringLiteral("values"), values);
    auto* items = new PropertyList(&project, false, QStringLiteral("item"));
    project.addProperty(QStringLiteral("items"), items);
    TestFactory factory(&project);
    factory.blobs.insert(QStringLiteral("b"), qCompress(QByteArrayLiteral("blob")));
    values->i->setValue(9);
    // Bytes given as a scalar are Base64 of the compressed data, with no blob involved.
    const QByteArray base64 = qCompress(QByteArrayLiteral("inline")).toBase64();
    // Unknown keys are skipped whole, nested objects included, and the "}" inside quotes must not
    // end the skipped object early. An unknown key may even occur twice, while a known one may
    // not.
    ASSERT_EQ(readError(&project,
                        "{values={bool=\"true\" double=1e3 file=./ strings=[x {y=1} [2] \"z\"] ints=[3 {a} 4]"
                        " point={x=1 extra={a=\"}\" b=[{c=x}]}} color=red bytes=" + base64 + " unknown=[{a=1}]"
                        " rect={y=2}} unknown=1 unknown={} items=[{name=a} {item count=3}]}",
                        &factory, &project),
              QString());
    EXPECT_TRUE(values->b->value());
    EXPECT_EQ(values->d->value(), 1000.0);
    EXPECT_EQ(values->file->value().toString(), s_base);
    // The object and the inner list are dropped and the scalars around them kept, so four elements
    // give two; the ids [3 {a} 4] likewise give 3 and 4.
    EXPECT_EQ(values->strings->value(), (QList<QString>{QStringLiteral("x"), QStringLiteral("z")}));
    EXPECT_EQ(values->ints->value(), (QList<int>{3, 4}));
    // Coordinates that are not named come out as 0 here, as do x, width and height of the
    // rectangle below.
    EXPECT_EQ(values->point->value(), QPointF(1, 0));
    EXPECT_EQ(values->color->value(), QColor(Qt::red));
    EXPECT_EQ(values->bytes->value(), QByteArrayLiteral("inline"));
    EXPECT_EQ(values->rect->value(), QRectF(0, 2, 0, 0));
    // Absent fields keep what they had.
    EXPECT_EQ(values->i->value(), 9);
    // Items without a type name take the list's tag; missing fields keep the
    // constructor's values.
    ASSERT_EQ(items->count(), 2);
    EXPECT_EQ(static_cast<Item*>(items->at(0))->name->value(), QStringLiteral("a"));
    EXPECT_EQ(static_cast<Item*>(items->at(1))->count->value(), 3);
    EXPECT_EQ(static_cast<Item*>(items->at(1))->name->value(), QString());

    // A byte array object without "datafile" changes nothing.
    ASSERT_EQ(readError(&project, "{values={bytes={other=1}}}", &factory, &project), QString());
    EXPECT_EQ(values->bytes->value(), QByteArrayLiteral("inline"));
}

TEST(PropertyTextReadVisitor, RefusesMalformedValues)
{
    struct Case {
        const char* name;
        QByteArray body;
        // The position is line and column just after the offending scalar. In "{values={int=1
        // int=2}}" the second 2 stands in column 20, which gives 2:21. List items add no index to
        // the path, and an element of an int list leaves an empty last part, as in
        // "/values/ints/". The 1e39 would fit a double but exceeds the float range of a vector
        // component.
        QString expected;
    } cases[] = {
        {"duplicate key in a list item", "{items=[{item name=a name=b}]}", "duplicate key 'name' (at /items/name 2:28)"},
        {"duplicate key in a struct", "{values={int=1 int=2}}", "duplicate key 'int' (at /values/int 2:21)"},
        {"duplicate coordinate", "{values={point={x=1 x=2}}}", "duplicate key 'x' (at /values/point/x 2:24)"},
        {"duplicate datafile", "{values={bytes={datafile=a datafile=b}}}",
         "duplicate key 'datafile' (at /values/bytes/datafile 2:38)"},
        {"duplicate preset name", "{values={font={name=a name=b}}}", "duplicate key 'name' (at /values/font/name 2:29)"},
        {"boolean yes", "{values={bool=yes}}", "malformed boolean 'yes' (at /values/bool 2:18)"},
        {"capital True", "{values={bool=True}}", "malformed boolean 'True' (at /values/bool 2:19)"},
        {"double inf", "{values={double=inf}}", "malformed number 'inf' (at /values/double 2:20)"},
        {"double nan", "{values={double=nan}}", "malformed number 'nan' (at /values/double 2:20)"},
        {"float overflow", "{values={vector={z=1e39}}}", "malformed number '1e39' (at /values/vector/z 2:24)"},
        {"int text", "{values={int=1x}}", "malformed number '1x' (at /values/int 2:16)"},
        {"uint negative", "{values={uint=-1}}", "malformed number '-1' (at /values/uint 2:17)"},
        {"negative id", "{values={ints=[1 -1]}}", "negative id '-1' in int list (at /values/ints/ 2:20)"},
        {"deep path", "{items=[{item children=[{item children=[{count=x}]}]}]}",
         "malformed number 'x' (at /items/children/children/count 2:49)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GProject project;
        project.addProperty(QStringLiteral("values"), new AllValues(&project));
        project.addProperty(QStringLiteral("items"), new PropertyList(&project, false, QStringLiteral("item")));
        TestFactory factory(&project);
        // Counted after the tree is built. An item whose reading fails halfway must be gone
        // afterwards; leaking it or leaving it in the list would both raise the count.
        const int aliveBefore = Item::alive;
        EXPECT_EQ(readError(&project, c.body, &factory, &project), QStringLiteral("project file error: ") + c.expected);
        EXPECT_EQ(Item::alive, aliveBefore);
    }
}

// A value of the wrong shape for a known field is an error, unlike a wrong element inside a scalar
// list, which is skipped. Bytes accept a scalar or an object, so a list is what they refuse.
TEST(PropertyTextReadVisitor, RefusesValuesOfTheWrongKind)
{
    struct Case {
        const char* field;
        QByteArray value;
        const char* expected;
    } cases[] = {
        {"items", "{a=1}", "expected a list"},
        {"items", "x", "expected a list"},
        {"strings", "{}", "expected a list"},
        {"ints", "x", "expected a list"},
        {"polygon", "{x=1}", "expected a list"},
        {"point", "[1]", "expected an object"},
        {"rect", "1", "expected an object"},
        {"font", "\"x\"", "expected an object"},
        {"nested", "[]", "expected an object"},
        {"int", "{}", "expected a scalar value"},
        {"string", "[]", "expected a scalar value"},
        {"mode", "{}", "expected a scalar value"},
        {"bool", "[]", "expected a scalar value"},
        {"bytes", "[]", "expected a scalar value"},
        {"point", "{x={}}", "expected a scalar value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.value.toStdString());
        GProject project;
        auto* values = new AllValues(&project);
        project.addProperty(QStringLiteral("values"), values);
        // Added next to the built-in fields so that each case can be written as a key inside
        // "values" with the same path prefix.
        values->addProperty(QStringLiteral("items"), new PropertyList(&project, false, QStringLiteral("item")));
        values->addProperty(QStringLiteral("nested"), new Item(&project));
        TestFactory factory(&project);
        const QString error = readError(&project, "{values={" + QByteArray(c.field) + "=" + c.value + "}}", &factory,
                                        &project);
        // Compares the beginning alone, so the exact path and column are left to the
        // malformed-value cases above.
        EXPECT_TRUE(error.startsWith(QStringLiteral("project file error: %1 (at /values/").arg(QLatin1String(c.expected))))
            << error.toStdString();
    }
    // A bool takes the key alone.
    GProject project;
    auto* values = new AllValues(&project);
    project.addProperty(QStringLiteral("values"), values);
    TestFactory factory(&project);
    EXPECT_EQ(readError(&project, "{values={bool}}", &factory, &project), QString());
    EXPECT_TRUE(values->b->value());
}

TEST(PropertyTextReadVisitor, NeedsAPresetFromTheFactoryForAnInlineReference)
{
    GProject project;
    auto* values = new AllValues(&project);
    project.addProperty(QStringLiteral("values"), values);
    TestFactory factory(&project);
    // An inline reference names its preset type, and the factory has to create the preset. When it
    // cannot, the message comes without the "project file error" prefix and without a position.
    EXPECT_EQ(readError(&project, "{values={font={unknown_type family=x}}}", &factory, &project),
              QStringLiteral("Cannot create a preset of type 'unknown_type'"));
    // The same tree is read again after the failure and accepts a known type.
    EXPECT_EQ(readError(&project, "{values={font={font family=x bold}}}", &factory, &project), QString());
    // The data is a generic struct, so the field is looked up by name and compared with a
    // temporary property holding the expected text.
    EXPECT_EQ(values->font->value()->data()->findProperty(QStringLiteral("family"))->valueEquals(
                  PropertyString(&project, QStringLiteral("x"))),
              true);
}
