/*
 * Compares the exact bytes an XML writer puts into a caller's byte array with expected text. The
 * writers live in inner scopes, because the destructor closes whatever is still open and the array
 * is complete only after that. Expected output is the shared declaration plus a body, except for
 * the full report, which is compared with a data file. The case of unmapped value types also
 * captures the log and parses the output again.
 */
#include "serialization/SimpleXmlWriter.h"

#include "serialization/XmlDocument.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QDomDocument>

#include <gtest/gtest.h>

namespace {

// Ends in a line feed, so each expected body can start right at its root element.
const QByteArray declaration = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

// A byte comparison alone does not show that the output is legal XML, so this runs it through the
// project's own loader. False means the loader refused the bytes.
bool wellFormed(const QByteArray& bytes)
{
    QDomDocument document;
    return loadXmlDocument(document, bytes);
}

} // namespace

TEST(SimpleXmlWriter, WriterWithoutCallsGivesDeclarationAndRoot)
{
    struct Case {
        const char* name;
        SimpleXmlWriter::Attributes attributes;
        QByteArray expected;
    } cases[] = {
        {"one attribute", {{"a", "1"}}, "<r a=\"1\"/>\n"},
        {"attributes in list order", {{"z", "1"}, {"a", "<&>"}}, "<r z=\"1\" a=\"&lt;&amp;&gt;\"/>\n"},
        {"no attributes", {}, "<r/>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray out;
        { SimpleXmlWriter writer(&out, QStringLiteral("r"), c.attributes); }
        // The one-line scope above has destroyed the writer by now, which ended the root element.
        // The case with z before a shows that attributes are not sorted.
        EXPECT_EQ(out, declaration + c.expected);
    }
}

TEST(SimpleXmlWriter, WritesAFeedbackReport)
{
    QByteArray out;
    {
        SimpleXmlWriter writer(&out, QStringLiteral("feedback"), {{"version", "1.0"}});
        writer.addTextElement(QStringLiteral("os"), QStringLiteral("Debian 12"));
        writer.addTextElement(QStringLiteral("mail"), QString());
        writer.addTextElement(QStringLiteral("appName"), QStringLiteral("Verbatrix"), {{"lang", "en"}});
        writer.startElement(QStringLiteral("additional"));
        // Attributes are part of the start tag, so this has to come before the first child of the
        // element.
        writer.writeAttributes({{"count", "4"}});
        writer.addElement(QStringLiteral("count"), 3);
        writer.addElement(QStringLiteral("enabled"), true);
        writer.addElement(QStringLiteral("name"), QStringLiteral("a <b> & c"));
        writer.addElement(QStringLiteral("missing"), QVariant());
        // A QVariantMap iterates by key, not in the order written here: flag comes before outer,
        // and a before b.
        writer.addElement(QStringLiteral("nested"),
                          QVariantMap{{QStringLiteral("outer"), QVariantMap{{QStringLiteral("b"), 2}, {QStringLiteral("a"), QStringLiteral("x")}}},
                                      {QStringLiteral("flag"), false}});
        writer.endElement();
        writer.addElements({{QStringLiteral("type"), QStringLiteral("feedback")}, {QStringLiteral("build"), 57}});
        writer.addTextElements({{QStringLiteral("topic"), QStringLiteral("xml")}});
        writer.startElement(QStringLiteral("feedback"));
        // A value full of markup is still plain text. The end mark of a CDATA section may not
        // stand unescaped in XML text, so it is part of the value too.
        writer.addTextElement(QStringLiteral("message"), QStringLiteral("<br><pre><![CDATA[\nresult]]></pre>"));
        writer.endElement();
    }
    EXPECT_EQ(out, TestSupport::readBytes(VX_DATA("feedback-report.expected.xml")));
}

TEST(SimpleXmlWriter, UnmappedTypesLeaveCommentsAndAWarning)
{
    struct Case {
        const char* name;
        QVariant value;
        QByteArray comment; // the value's comment
        QString logged;     // the value as the log renders it
    } cases[] = {
        {"double", 2.5, "<!--2.5-->", QStringLiteral("QVariant(double, 2.5)")},
        {"64-bit integer", QVariant::fromValue(qint64(-7)), "<!---7-->", QStringLiteral("QVariant(qlonglong, -7)")},
        {"list", QVariantList{1}, "<!---->", QStringLiteral("QVariant(QVariantList, QList(QVariant(int, 1) )  )")},
        {"dashes in the text", QByteArray("a--b-"), "<!--a- -b- -->", QStringLiteral("QVariant(QByteArray, \"a--b-\")")},
    };
    // The element is kept and gets two comments, a fixed notice and the value as text; a list has
    // no text form, so its second comment is empty. XML forbids two dashes in a row inside a
    // comment and a dash at its end, so a--b- is written as a- -b- with a blank after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        QByteArray out;
        {
            SimpleXmlWriter writer(&out, QStringLiteral("r"));
            writer.addElement(QStringLiteral("k"), c.value);
        }
        EXPECT_EQ(out, declaration + "<r>\n\t<k>\n\t\t<!--unknown value type-->\n\t\t" + c.comment + "\n\t</k>\n</r>\n");
        EXPECT_TRUE(wellFormed(out));
        const QString text = log.text();
        EXPECT_TRUE(text.startsWith(QStringLiteral("WARN |"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("| SimpleXmlWriter::addElement"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("| can't serialize value for key \"k\" = ") + c.logged)) << text.toStdString();
    }
}

TEST(SimpleXmlWriter, ClosesTheDocumentOnce)
{
    QByteArray out;
    QByteArray afterFinish;
    {
        SimpleXmlWriter writer(&out, QStringLiteral("r"));
        writer.addElement(QStringLiteral("n"), 1);
        writer.finish();
        // Copied between the two calls, so the checks below show that the first finish completes
        // the document and that neither the second one nor the destructor adds a byte.
        afterFinish = out;
        writer.finish();
    }
    EXPECT_EQ(afterFinish, declaration + "<r>\n\t<n>1</n>\n</r>\n");
    EXPECT_EQ(out, afterFinish);

    // A caller may close the root itself, or leave elements open.
    QByteArray closedByCaller;
    {
        SimpleXmlWriter writer(&closedByCaller, QStringLiteral("r"));
        // This ends the root, so the destructor has nothing left to close.
        writer.writeEndElement();
    }
    EXPECT_EQ(closedByCaller, declaration + "<r/>\n");

    QByteArray leftOpen;
    {
        SimpleXmlWriter writer(&leftOpen, QStringLiteral("r"));
        writer.startElement(QStringLiteral("a"));
        // Three elements are open here, counting the root, and the destructor has to end them from
        // the inside out.
        writer.startElement(QStringLiteral("b"));
    }
    EXPECT_EQ(leftOpen, declaration + "<r>\n\t<a>\n\t\t<b/>\n\t</a>\n</r>\n");
}
