/*
 * Checks how XML is loaded into a QDomDocument, edited and written back with as little change as
 * possible. Loading can record the order of attributes in a hash, and saving takes that hash to
 * write them in the same order; a test that leaves it out gets them sorted by name. Saving also
 * takes the names of elements whose content must not be reformatted, and an indent. Other tests
 * replace the content of a single element or turn it into a string, and cover the input that
 * loading or saving refuses.
 */
#include "serialization/XmlDocument.h"

#include "core/Error.h"
#include "support/TestSupport.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringEncoder>
#include <QTextStream>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The writer puts this in front of every document, also when the input had no declaration, so the
// expected strings hold only what follows it.
const QByteArray declaration = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

// A failed load is reported with the reader's message but does not stop the test; the document is
// then returned as the loader left it. Pass a hash to have the attribute order recorded.
QDomDocument loaded(const QByteArray& data, XmlAttributeOrder* attributeOrder = nullptr)
{
    QDomDocument document;
    QString message;
    EXPECT_TRUE(loadXmlDocument(document, data, attributeOrder, &message)) << message.toStdString();
    return document;
}

// The defaults give two blanks per level, reformat every element and sort attributes by name,
// since the hash is empty. Hand over the hash filled by loading to keep the order of the file.
QByteArray saved(const QDomDocument& document, const QStringList& noFormatElements = QStringList(), int indent = 2,
                 const XmlAttributeOrder& attributeOrder = XmlAttributeOrder())
{
    return saveXmlDocument(document, attributeOrder, noFormatElements, indent);
}

// Looks at direct children only, in document order, so that a test can tell a text node from a
// CDATA section or an element without comparing strings.
std::vector<QDomNode::NodeType> childTypes(const QDomNode& node)
{
    std::vector<QDomNode::NodeType> types;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        types.push_back(child.nodeType());
    return types;
}

} // namespace

TEST(XmlDocument, RefusesDeclaredEncodingsOtherThanUtf8)
{
    struct Case {
        const char* name;
        QByteArray data;
        QString refused; // null: the data loads
    } cases[] = {
        {"latin encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><root/>", QStringLiteral("ISO-8859-1")},
        {"misspelt UTF-8", "<?xml version=\"1.0\" encoding=\"UTF8\"?><root/>", QStringLiteral("UTF8")},
        {"lower-case utf-8", "<?xml version=\"1.0\" encoding='utf-8'?><root/>", QString()},
        {"blanks around the equals sign", "<?xml version=\"1.0\" encoding = \"latin1\"?><root/>", QString()},
        {"no declaration", "<root encoding=\"latin1\"/>", QString()},
        {"attribute after the declaration", "<?xml version=\"1.0\"?><root encoding=\"latin1\"/>", QString()},
        // Only a declaration counts: text before the first "?>" is no declaration.
        {"attribute before the first ?>", "<root encoding=\"latin1\"><?pi x?></root>", QString()},
        {"byte-order mark before the declaration", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"latin1\"?><root/>",
         QStringLiteral("latin1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled before the load, so that the root's name tells afterwards whether the load
        // replaced the content or left it alone.
        QDomDocument document = loaded("<old/>");
        QString message;
        // An arbitrary start value that no case would report as its line. A refused encoding is no
        // parse error and must leave it unchanged.
        int line = 77;
        const bool ok = loadXmlDocument(document, c.data, nullptr, &message, &line);
        if (c.refused.isNull()) {
            EXPECT_TRUE(ok) << message.toStdString();
            EXPECT_EQ(document.documentElement().tagName(), QStringLiteral("root"));
        } else {
            EXPECT_FALSE(ok);
            // The name is quoted just as the file spells it. Only the spelling with the hyphen
            // counts as UTF-8, in either case, so UTF8 is refused.
            EXPECT_EQ(message, QStringLiteral("Encoding '%1' is not supported in XML files, please use UTF-8").arg(c.refused));
            EXPECT_EQ(line, 77);
            // The refusal comes before the document is touched: the old root is still there.
            EXPECT_EQ(document.documentElement().tagName(), QStringLiteral("old"));
        }
    }
}

TEST(XmlDocument, ReadsTheEncodingTheReaderDetects)
{
    const QString text = QString::fromUtf8("\xc3\xa4\xe2\x82\xac"); // a-umlaut, euro sign
    // There is no declaration in this data, so the byte-order mark is what tells the reader that
    // it is UTF-16.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    // The encoder returns a lazy result. Naming the type QByteArray converts it at once, while the
    // joined string it refers to still exists; auto would keep only the reference.
    const QByteArray utf16Data = utf16.encode(QStringLiteral("<r>") + text + QStringLiteral("</r>"));
    EXPECT_EQ(loaded(utf16Data).documentElement().text(), text);

    // With blanks around the equals sign the declared encoding is not refused, and the reader
    // decodes the bytes itself: the single byte E4 becomes an a-umlaut.
    const QByteArray latin1Data = "<?xml version=\"1.0\" encoding = \"latin1\"?><r>\xe4</r>";
    EXPECT_EQ(loaded(latin1Data).documentElement().text(), QString::fromUtf8("\xc3\xa4"));
}

TEST(XmlDocument, ReportsParseErrorsWithTheReadersMessageAndLine)
{
    struct Case {
        const char* name;
        QByteArray data;
        QString message;
        int line;
    } cases[] = {
        {"mismatched tag", "<a x=\"1\">\n<b y=\"2\"></a>", QStringLiteral("Opening and ending tag mismatch."), 2},
        {"lone ampersand", "<a>\n\nx & y</a>", QStringLiteral("Expected '#' or '[a-zA-Z]', but got ' '."), 3},
        {"empty data", "", QStringLiteral("Premature end of document."), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDomDocument document;
        XmlAttributeOrder order;
        QString message;
        int line = 0;
        EXPECT_FALSE(loadXmlDocument(document, c.data, &order, &message, &line));
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(line, c.line);
    }

    // What was read before the error stays: nodes in the document, orders in the hash.
    QDomDocument document;
    // A new hash, because the cases above filled their own and this part looks at exactly what one
    // failed load leaves.
    XmlAttributeOrder order;
    EXPECT_FALSE(loadXmlDocument(document, "<a x=\"1\">\n<b y=\"2\"></a>", &order));
    EXPECT_EQ(document.documentElement().firstChildElement().tagName(), QStringLiteral("b"));
    // The element b was never closed correctly, yet its start tag had been read, which is enough
    // for its order to be recorded.
    EXPECT_EQ(order.value(QStringLiteral("b:y")), QStringList{QStringLiteral("y")});
}

TEST(XmlDocument, RecordsAttributeOrderPerElementNameAndAttributeSet)
{
    XmlAttributeOrder order;
    // Only the hash is of interest here, so the returned document is dropped.
    loaded("<a z=\"1\" b=\"2\"><c y=\"\" x=\"\"/><c x=\"\" y=\"\"/><c y=\"\" B=\"\"/><d/></a>", &order);
    // A key is the element name, a colon and the attribute names sorted and joined by commas; the
    // value is the order in the file. The root a has z before b, so the key a:b,z leads to z, b.
    // An element without attributes gets a key that ends in the colon and an empty list.
    const XmlAttributeOrder expected{
        {QStringLiteral("a:b,z"), {QStringLiteral("z"), QStringLiteral("b")}},
        {QStringLiteral("c:x,y"), {QStringLiteral("x"), QStringLiteral("y")}}, // the later element wins
        {QStringLiteral("c:B,y"), {QStringLiteral("y"), QStringLiteral("B")}}, // upper case sorts first
        {QStringLiteral("d:"), {}},
    };
    EXPECT_EQ(order, expected);
}

TEST(XmlDocument, KeepsPrefixedNamesAndNamespaceDeclarationsAsWritten)
{
    // The namespace declarations come before the prefixed attribute, which is not the order by
    // name, so the two saves below must differ.
    const QByteArray body = "<x:root xmlns:x=\"urn:x\" xmlns=\"urn:d\" x:a=\"1\">\n  <x:c/>\n</x:root>\n";
    XmlAttributeOrder order;
    const QDomDocument document = loaded(body, &order);
    const QDomElement root = document.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("x:root"));
    // Namespace declarations are kept as ordinary attributes. If the reader consumed them, they
    // would be missing from the saved file and the prefixes would be undeclared.
    EXPECT_EQ(root.attribute(QStringLiteral("xmlns:x")), QStringLiteral("urn:x"));
    EXPECT_EQ(root.attribute(QStringLiteral("xmlns")), QStringLiteral("urn:d"));

    EXPECT_EQ(saved(document, {}, 2, order), declaration + body);
    // Without the hash the order is by name: x:a comes first, since a colon sorts before the
    // letter m, and xmlns comes before the longer xmlns:x.
    EXPECT_EQ(saved(document), declaration + "<x:root x:a=\"1\" xmlns=\"urn:d\" xmlns:x=\"urn:x\">\n  <x:c/>\n</x:root>\n");
}

TEST(XmlDocument, SavesRecordedAttributeOrderAndNoFormatContentExactly)
{
    XmlAttributeOrder order;
    QDomDocument document = loaded("<a z=\"1\" b=\"2\"><value>  x <b>y</b></value></a>", &order);
    // The element named value keeps its leading blanks and its inner element on one line, while
    // its parent is indented as usual.
    EXPECT_EQ(saved(document, {QStringLiteral("value")}, 2, order),
              declaration + "<a z=\"1\" b=\"2\">\n  <value>  x <b>y</b></value>\n</a>\n");

    // Elements of a name and attribute set the file did not have get name order;
    // a new element of a recorded kind looks like its siblings.
    const auto append = [&](const char* name) {
        // The attributes are set with z first, but that order is not what gets written: either the
        // recorded order or the order by name decides.
        QDomElement element = document.createElement(QString::fromUtf8(name));
        element.setAttribute(QStringLiteral("z"), QStringLiteral("3"));
        element.setAttribute(QStringLiteral("b"), QStringLiteral("4"));
        document.documentElement().appendChild(element);
    };
    // The file had no n, and its value element had no attributes, so neither n:b,z nor value:b,z
    // is a recorded key and both elements get b before z. The key a:b,z was recorded from the
    // root, so the new a gets z before b.
    append("n");
    append("value");
    append("a");
    EXPECT_EQ(saved(document, {QStringLiteral("value")}, 2, order),
              declaration +
                  "<a z=\"1\" b=\"2\">\n  <value>  x <b>y</b></value>\n  <n b=\"4\" z=\"3\"/>\n"
                  "  <value b=\"4\" z=\"3\"/>\n  <a z=\"3\" b=\"4\"/>\n</a>\n");
}

TEST(XmlDocument, SaveLayout)
{
    struct Case {
        const char* name;
        QByteArray input;
        // Formatting starts again when a listed element ends, even inside another listed one. With
        // s inside t, the text up to the end of s stays as it was, but the g after it goes on a
        // new line with four blanks.
        QStringList noFormat;
        // The number of blanks per level; -1 stands for one tab per level.
        int indent;
        QByteArray expected; // after the declaration
    } cases[] = {
        {"file indentation replaced", "<a>\n      <b>\n  <c/></b>\n</a>", {}, 2, "<a>\n  <b>\n    <c/>\n  </b>\n</a>\n"},
        {"tabs", "<a><b><c/></b></a>", {}, -1, "<a>\n\t<b>\n\t\t<c/>\n\t</b>\n</a>\n"},
        {"blank text between elements", "<a><b>x</b> <c/></a>", {}, 2, "<a>\n  <b>x</b>\n  <c/>\n</a>\n"},
        {"blank string", "<a><s>   </s></a>", {}, 2, "<a>\n  <s>   </s>\n</a>\n"},
        {"no-format content", "<a><v>\n x <b> </b> </v><w> </w></a>", {QStringLiteral("v")}, 2,
         "<a>\n  <v>\n x <b> </b> </v>\n  <w> </w>\n</a>\n"},
        {"no-format does not nest", "<a><t> <s> s </s> <g> y </g> </t></a>", {QStringLiteral("s"), QStringLiteral("t")}, 2,
         "<a>\n  <t> <s> s </s>\n    <g> y </g>\n  </t>\n</a>\n"},
        {"cdata, comment and escapes", "<a><![CDATA[<x>]]><!-- n -->&lt;&amp;&gt;\"</a>", {}, 2,
         "<a><![CDATA[<x>]]><!-- n -->&lt;&amp;&gt;&quot;</a>\n"},
        {"comments around the document element", "<?xml version=\"1.0\"?>\n<!-- c -->\n<root/>\n<!-- t -->", {}, 2,
         "<!-- c -->\n<root/>\n<!-- t -->\n"},
        {"processing instructions and doctype", "<?pi before?><!DOCTYPE root><root><?inner x?><a/></root><?pi after?>", {}, 2,
         "<?pi before?>\n<root>\n  <a/>\n</root>\n<?pi after?>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Blank text between elements is dropped, while blanks that are the whole content of an
        // element stay. An element with text among its children is not indented inside. Processing
        // instructions survive outside the root but not within it, the doctype is dropped, and a
        // quotation mark in text is written as an entity.
        EXPECT_EQ(saved(loaded(c.input), c.noFormat, c.indent), declaration + c.expected);
    }
}

TEST(XmlDocument, BuiltDocumentsSaveLikeLoadedOnes)
{
    QDomDocument document;
    // QDomDocument's own parser keeps the declaration as a processing instruction.
    ASSERT_TRUE(document.setContent(QByteArrayLiteral("<?xml version=\"1.0\"?><p/>")));
    // The declaration kept as an instruction must not be written as well, or the output would have
    // two of them; the expected strings below have one.
    QDomElement root = document.documentElement();
    for (const char* text : {"", "   "}) {
        QDomElement element = document.createElement(QStringLiteral("s"));
        // The first of these text nodes is empty, a node that exists only because code created it.
        // It must not be mistaken for blank text that has to be kept.
        element.appendChild(document.createTextNode(QString::fromUtf8(text)));
        root.appendChild(element);
    }
    EXPECT_EQ(saved(document), declaration + "<p>\n  <s/>\n  <s>   </s>\n</p>\n");
    // With s listed as no-format the empty text node counts as content, so the element gets a
    // start tag and an end tag. In the formatted output above it is written as an empty element.
    EXPECT_EQ(saved(document, {QStringLiteral("s")}), declaration + "<p>\n  <s></s>\n  <s>   </s>\n</p>\n");

    // A string of blanks survives the way back too.
    const QDomDocument back = loaded(saved(document));
    // Three blanks as the only content must not be taken for indentation, neither by the save nor
    // by the load that follows.
    EXPECT_EQ(back.documentElement().lastChildElement().text(), QStringLiteral("   "));
}

TEST(XmlDocument, RoundTripWithoutEditsKeepsWhatTheWriterDoesNotOwn)
{
    XmlAttributeOrder order;
    const QDomDocument document = loaded(TestSupport::readBytes(VX_DATA("attribute-order.resx")), &order);
    // The hash from the load is passed on, and value is kept unformatted. The result is compared
    // with a file of its own and not with the input, because the writer sets the layout between
    // elements itself.
    EXPECT_EQ(saved(document, {QStringLiteral("value")}, 2, order),
              TestSupport::readBytes(VX_DATA("attribute-order.expected.resx")));
}

TEST(XmlDocument, EditedDocumentChangesOnlyTheEditedNodes)
{
    XmlAttributeOrder order;
    QDomDocument document = loaded(TestSupport::readBytes(VX_DATA("attribute-order.resx")), &order);
    QDomElement root = document.documentElement();
    // Takes the second data element by position. The check after it stops the test if the data
    // file was rearranged, before a wrong element is edited.
    QDomElement mixed = root.firstChildElement(QStringLiteral("data")).nextSiblingElement(QStringLiteral("data"));
    ASSERT_EQ(mixed.attribute(QStringLiteral("name")), QStringLiteral("Mixed"));
    QDomElement value = mixed.firstChildElement(QStringLiteral("value"));
    // The string is XML and not plain text: the entity becomes an ampersand, the i becomes an
    // element, and the blank at the end has to survive.
    setXmlNodeContent(document, value, QStringLiteral("a &amp; <i>b</i> "));

    QDomElement added = document.createElement(QStringLiteral("data"));
    added.setAttribute(QStringLiteral("z"), QStringLiteral("1"));
    added.setAttribute(QStringLiteral("b"), QStringLiteral("2"));
    added.setAttribute(QStringLiteral("name"), QStringLiteral("New"));
    QDomElement addedValue = document.createElement(QStringLiteral("value"));
    // The content can be set before the element is part of the tree, because the document that
    // creates the nodes is passed separately.
    setXmlNodeContent(document, addedValue, QStringLiteral("new text"));
    added.appendChild(addedValue);
    root.appendChild(added);
    QDomElement other = document.createElement(QStringLiteral("other"));
    other.setAttribute(QStringLiteral("z"), QStringLiteral("1"));
    other.setAttribute(QStringLiteral("b"), QStringLiteral("2"));
    root.appendChild(other);

    // The whole file is compared, so a change to any node that was not edited shows up as well.
    EXPECT_EQ(saved(document, {QStringLiteral("value")}, 2, order),
              TestSupport::readBytes(VX_DATA("attribute-order-edited.expected.resx")));
}

TEST(XmlDocument, SetNodeContentParsesWellFormedFragments)
{
    using T = QDomNode::NodeType;
    struct Case {
        const char* name;
        // A fragment that is well-formed becomes nodes; one that is not becomes a single text node
        // holding the string as it stands. Thus a lone ampersand is escaped when saved, while an
        // entity that was already correct is read first and not escaped twice.
        QString fragment;
        std::vector<T> types;
        QByteArray saved; // the element, written without formatting
    } cases[] = {
        {"lone ampersand", QStringLiteral("a & b"), {T::TextNode}, "<v>a &amp; b</v>"},
        {"lone less-than sign", QStringLiteral("x<y"), {T::TextNode}, "<v>x&lt;y</v>"},
        {"escaped text", QStringLiteral("a &lt; b"), {T::TextNode}, "<v>a &lt; b</v>"},
        {"word, element, word", QStringLiteral("w<b>e</b>w"), {T::TextNode, T::ElementNode, T::TextNode}, "<v>w<b>e</b>w</v>"},
        {"white space at both ends", QStringLiteral("  <b/> "), {T::TextNode, T::ElementNode, T::TextNode}, "<v>  <b/> </v>"},
        {"cdata", QStringLiteral("<![CDATA[<q>]]>"), {T::CDATASectionNode}, "<v><![CDATA[<q>]]></v>"},
        {"empty", QString(), {}, "<v/>"},
        // A fragment is no document: what looks like a declaration's encoding is text.
        {"encoding attribute before ?>", QStringLiteral("<x encoding=\"latin1\">y</x> ?>"),
         {T::ElementNode, T::TextNode}, "<v><x encoding=\"latin1\">y</x> ?&gt;</v>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The element starts with an element and a text inside, so that the expected node types
        // also prove the old content was removed.
        QDomDocument document = loaded("<v><old/>old text</v>");
        QDomElement v = document.documentElement();
        setXmlNodeContent(document, v, c.fragment);
        EXPECT_EQ(childTypes(v), c.types);
        // Nodes parsed in a temporary document would belong to that one. Each child must belong to
        // the document it is saved with.
        for (QDomNode child = v.firstChild(); !child.isNull(); child = child.nextSibling())
            EXPECT_EQ(child.ownerDocument(), document);
        // The element v is listed as no-format, so the bytes show its content alone and no
        // indentation.
        EXPECT_EQ(saved(document, {QStringLiteral("v")}), declaration + c.saved + "\n");
    }
}

TEST(XmlDocument, NodeContentToStringGivesTheChildrenAsXml)
{
    // The quotation mark and the greater-than sign stand unescaped and must come back that way.
    // Saving a whole document writes both as entities, so the two ways of writing are not
    // interchangeable.
    const QString content = QString::fromUtf8("  x &lt; y &amp; \"z\" > <b a=\"1\">\xc3\xa4</b><![CDATA[<c>]]><!--n--> ");
    const QDomDocument document = loaded("<v>" + content.toUtf8() + "</v>");
    EXPECT_EQ(xmlNodeContentToString(document.documentElement()), content);

    QDomDocument target = loaded("<t/>");
    QDomElement t = target.documentElement();
    // Goes into a second document and is read back from there: setting the content and turning it
    // into a string must undo each other, with the blanks at both ends.
    setXmlNodeContent(target, t, content);
    EXPECT_EQ(xmlNodeContentToString(t), content);
    EXPECT_EQ(xmlNodeContentToString(loaded("<e/>").documentElement()), QString());
}

TEST(XmlDocument, NodeContentToStringWritesWhatQDomWrites)
{
    // Each node kind and the escapes of texts and attributes, several levels
    // deep; QDomNode::save is the reference for documents it can still walk.
    QDomDocument document = loaded("<r/>");
    QDomElement root = document.documentElement();
    QDomElement parent = root;
    // Each new element is appended to the one before, so the tree ends up 40 levels deep, with
    // every kind of child at each level.
    for (int level = 0; level < 40; ++level) {
        QDomElement element = document.createElement(QStringLiteral("p:e%1").arg(level));
        // Has what differs between attributes and texts when escaped: both quotation marks, a line
        // feed, a tab, a carriage return and the end mark of a CDATA section.
        element.setAttribute(QStringLiteral("a"), QStringLiteral("1\"<>&'\n\t\r]]>"));
        element.setAttribute(QStringLiteral("xmlns:p"), QStringLiteral("urn:x"));
        element.appendChild(document.createTextNode(QStringLiteral("t<>&\"'\n\t\r]]> end")));
        element.appendChild(document.createCDATASection(QStringLiteral("c")));
        element.appendChild(document.createComment(QStringLiteral("ends with -")));
        element.appendChild(document.createElement(QStringLiteral("empty")));
        element.appendChild(document.createProcessingInstruction(QStringLiteral("pi"), QStringLiteral("d")));
        element.appendChild(document.createEntityReference(QStringLiteral("amp")));
        element.appendChild(document.createComment(QStringLiteral("before text")));
        // An empty text node right after a comment. The comment at the very end has nothing after
        // it, so both situations are compared with the reference.
        element.appendChild(document.createTextNode(QString()));
        parent.appendChild(element);
        parent = element;
    }
    parent.appendChild(document.createComment(QStringLiteral("last")));

    QByteArray expected;
    {
        // The stream buffers its output and writes the rest when destroyed, so the scope has to
        // end before the bytes are read.
        QTextStream stream(&expected);
        stream.setEncoding(QStringConverter::Utf8);
        // Starts at the children, because the element itself is not part of its content. The
        // indent of -1 turns off the formatting of QDom, and the last argument keeps the encoding
        // set on the stream.
        for (QDomNode child = root.firstChild(); !child.isNull(); child = child.nextSibling())
            child.save(stream, -1, QDomNode::EncodingFromTextStream);
    }
    EXPECT_EQ(xmlNodeContentToString(root), QString::fromUtf8(expected));
}

TEST(XmlDocument, SaveRefusesCharactersXmlCannotHold)
{
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"control character", QStringLiteral("a\x01b")},
        {"lone surrogate", QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b")},
        {"U+FFFF", QStringLiteral("a") + QChar(0xFFFF) + QStringLiteral("b")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the same text in three places in turn: 0 is a text node, 1 an attribute value, 2 a
        // comment. Each round has its own document, so one bad place cannot hide that another goes
        // unnoticed.
        for (int where = 0; where < 3; ++where) {
            QDomDocument document = loaded("<r><v/></r>");
            QDomElement v = document.documentElement().firstChildElement();
            if (where == 0)
                v.appendChild(document.createTextNode(c.text));
            else if (where == 1)
                v.setAttribute(QStringLiteral("a"), c.text);
            else
                v.appendChild(document.createComment(c.text));
            // By default QDom accepts such characters when nodes are created, so the save is the
            // point where they must be refused. Otherwise it would write a file that no XML reader
            // accepts.
            EXPECT_THROW(saved(document), Error);
        }
    }
    // Tab, line feed, carriage return and characters beyond the basic plane are fine.
    QDomDocument document = loaded("<r/>");
    // The last character needs two surrogates in a QString. A correct pair has to pass, although
    // each half alone would be refused.
    document.documentElement().appendChild(
        document.createTextNode(QStringLiteral("a\tb\nc\rd") + QString::fromUcs4(U"\U0001F600")));
    EXPECT_NO_THROW(saved(document));
}

// A reader turns a carriage return into a line feed unless it is a
// character reference, so the writer has to write one.
TEST(XmlDocument, CarriageReturnsInTextsReadBack)
{
    // Covers a carriage return before a line feed, one between letters and one at the end.
    const QString text = QStringLiteral("a\r\nb\rc\r");
    QDomDocument document = loaded("<r><v/></r>");
    QDomElement value = document.documentElement().firstChildElement();
    // Added as a node and not through the parser, which would already have changed the carriage
    // returns.
    value.appendChild(document.createTextNode(text));
    // Content is written differently for no-format elements, so both ways are tried.
    for (const QStringList& noFormat : {QStringList(), QStringList{QStringLiteral("v")}}) {
        SCOPED_TRACE(noFormat.join(QLatin1Char(',')).toStdString());
        const QByteArray bytes = saved(document, noFormat);
        // All three carriage returns become references, and the line feed after the first one
        // stays a plain line feed.
        EXPECT_TRUE(bytes.contains("a&#xd;\nb&#xd;c&#xd;")) << bytes.constData();
        EXPECT_EQ(loaded(bytes).documentElement().firstChildElement().text(), text);
    }
}

TEST(XmlDocument, RefusesNestingDeeperThanTheBound)
{
    // Two levels, for example, give two start tags followed by two end tags, with the innermost
    // element empty.
    const auto nested = [](int levels) {
        return QByteArray("<e>").repeated(levels) + QByteArray("</e>").repeated(levels);
    };
    QDomDocument document;
    // Exactly the bound is still accepted, so the check is for more than the limit and not for
    // reaching it.
    EXPECT_TRUE(loadXmlDocument(document, nested(maxXmlDepth)));
    QString message;
    int line = 0;
    EXPECT_FALSE(loadXmlDocument(document, "<r>\n" + nested(maxXmlDepth), nullptr, &message, &line));
    EXPECT_EQ(message, QStringLiteral("Elements are nested more than 512 levels deep"));
    EXPECT_EQ(line, 2);
    // Far deeper input is refused as cleanly, and what was built saves.
    EXPECT_FALSE(loadXmlDocument(document, nested(100000)));
    // The refused load leaves a partial tree in the document. Writing it must work, so what was
    // built before the refusal may not be too deep to walk.
    EXPECT_FALSE(saveXmlDocument(document, {}, {}, 2).isEmpty());
    // The document itself is passed here and not an element: its children, with the root among
    // them, are the content.
    EXPECT_FALSE(xmlNodeContentToString(document).isEmpty());
}
