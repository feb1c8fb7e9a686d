/*
 * Exercises the clipboard payload in its XML and text forms, from splitting the bytes to reading
 * nodes back and refusing bad input. The fixture builds a small project of a folder, a concept and
 * two translations; the writers turn nodes into payloads, and DataModelReader rebuilds nodes from
 * them under given limits. Results are compared by writing them out again or by their translation
 * texts, because the nodes read are new objects.
 */
#include "project/DataModelReader.h"
#include "serialization/DataModelTextWriter.h"
#include "serialization/DataModelWriter.h"

#include "core/Error.h"
#include "model/ConceptNode.h"
#include "model/DefaultPrototypes.h"
#include "model/FileNode.h"
#include "model/FolderNode.h"
#include "model/ModelTestSupport.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "property/PropertyValues.h"
#include "support/QtPrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ModelTestSupport;

namespace {

// Turns a call's outcome into a string, so that success and failure fit the same comparison.
// Exceptions not derived from Error pass through and fail the test.
QString messageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Error& error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}

class ClipboardPayloadTest : public ::testing::Test
{
protected:
    // Sets up the prototypes before the first node is made. The two translations share a language
    // and differ in the third argument, and the tests rely on their order, "Hello" before
    // "Hellos".
    void SetUp() override
    {
        createDefaultPrototypes();
        m_project = makeProject(definition(QStringLiteral("sample")));
        m_folder = addNode<FolderNode>(m_project->folderNode(), QStringLiteral("f"));
        m_concept = addNode<ConceptNode>(m_folder, QStringLiteral("a"));
        addTranslation(m_concept, QStringLiteral("en"), QString(), QStringLiteral("Hello"));
        addTranslation(m_concept, QStringLiteral("en"), QStringLiteral("other"), QStringLiteral("Hellos"));
    }

    // Reads with limits of the test's choosing; the nodes are made for m_project.
    QList<QSharedPointer<Property>> readLimited(const QByteArray& bytes, qint64 maxBytes, qint64 maxItems)
    {
        ClipboardPayloadLimits limits;
        limits.maxBytes = maxBytes;
        limits.maxItems = maxItems;
        return DataModelReader(limits).readClipboardPayload(m_project.data(), bytes);
    }

    // The two node pointers below lead into this project's tree and are of use only while the
    // project lives.
    ProjectPtr m_project;
    FolderNode* m_folder = nullptr;
    ConceptNode* m_concept = nullptr;
};

// Lists the texts in the order of the concept's translations, so that a swapped order fails too.
QStringList translationTexts(Property* property)
{
    auto* concept = dynamic_cast<ConceptNode*>(property);
    // ASSERT_TRUE cannot be used in a function that returns a value, hence the separate null test
    // before the pointer is used.
    EXPECT_TRUE(concept);
    QStringList result;
    if (!concept)
        return result;
    for (int i = 0; i < concept->translationsProperty()->count(); ++i)
        result << concept->translationsProperty()->at(i)->text();
    return result;
}

} // namespace

TEST(ClipboardPayloadSplit, SplitsAtEachFollowingSignature)
{
    // A cut falls between a line feed and the signature after it, so the line feed stays with the
    // earlier piece. XML holds no such signature and remains one piece, whatever its number of
    // elements.
    const struct {
        const char* name;
        QByteArray bytes;
        QList<QByteArray> expected;
    } cases[] = {
        {"empty", "", {}},
        {"one", "!ptf-1 a\n{}\n", {"!ptf-1 a\n{}\n"}},
        {"two", "!ptf-1 a\n{}\n!ptf-1 b\n{}\n", {"!ptf-1 a\n{}\n", "!ptf-1 b\n{}\n"}},
        {"signature right at the start is not a split", "\n!ptf-x", {"\n!ptf-x"}},
        {"xml counts once", "<properties><a/>\n<b/></properties>", {"<properties><a/>\n<b/></properties>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QByteArray> pieces;
        // The pieces are views into the case's bytes; they are copied to be comparable with the
        // expected arrays.
        for (QByteArrayView piece : splitTextDocuments(c.bytes))
            pieces << piece.toByteArray();
        EXPECT_EQ(pieces, c.expected);
        // The count has to agree with the split, including 0 for empty input.
        EXPECT_EQ(countTextDocuments(c.bytes), qint64(c.expected.size()));
    }
}

TEST_F(ClipboardPayloadTest, TextsSurviveBothForms)
{
    const QString xml = DataModelWriter(m_project.data()).writeClipboardPayload({m_concept, m_folder});
    // The same concept is given twice to show that each entry becomes an item of its own. Both
    // payloads begin with the concept, so the loop can check the first node of either.
    const QString text = DataModelTextWriter(m_project.data()).writeClipboardPayload(QList<TreeNode*>{m_concept, m_concept});
    EXPECT_TRUE(text.startsWith(QStringLiteral("!ptf-1 concept_node schema=1 app=5.7.0\n")));
    for (const QString& payload : {xml, text}) {
        SCOPED_TRACE(payload.left(20).toStdString());
        const QList<QSharedPointer<Property>> nodes =
            DataModelReader(ClipboardPayloadLimits()).readClipboardText(m_project.data(), payload);
        ASSERT_EQ(nodes.size(), 2);
        EXPECT_EQ(translationTexts(nodes[0].data()), QStringList({QStringLiteral("Hello"), QStringLiteral("Hellos")}));
        // Compares pointers: the two items must be separate objects even when they were written
        // from one node.
        EXPECT_NE(nodes[0], nodes[1]);
    }
    // A folder read without its list is a folder, also in a payload.
    const QString folderText = DataModelTextWriter(m_project.data()).writeClipboardPayload(QList<TreeNode*>{m_folder});
    const auto folders = DataModelReader(ClipboardPayloadLimits()).readClipboardText(m_project.data(), folderText);
    ASSERT_EQ(folders.size(), 1);
    // Both casts are needed, since a FileNode is a FolderNode too and would pass this one.
    EXPECT_TRUE(dynamic_cast<FolderNode*>(folders[0].data()));
    EXPECT_FALSE(dynamic_cast<FileNode*>(folders[0].data()));
}

// The fuzz target of the payload starts from these fixtures.
TEST_F(ClipboardPayloadTest, BothFormsOfTheSamplePayloadHoldTheSameNodes)
{
    const QList<QSharedPointer<Property>> fromXml =
        readLimited(TestSupport::readBytes(VX_DATA("tree-nodes.payload.xml")), 1 << 20, 10);
    ASSERT_EQ(fromXml.size(), 2);
    QList<Property*> nodes{fromXml[0].data(), fromXml[1].data()};
    // Nodes read from the XML fixture and written as text must match the text fixture byte for
    // byte, which ties the two files together.
    const QString text = DataModelTextWriter(m_project.data()).writeClipboardPayload(nodes);
    EXPECT_EQ(text.toUtf8(), TestSupport::readBytes(VX_DATA("tree-nodes.payload.ptf")));

    const QList<QSharedPointer<Property>> fromText = readLimited(text.toUtf8(), 1 << 20, 10);
    ASSERT_EQ(fromText.size(), 2);
    // Writes nodes as XML, because objects from two reads can be compared only by their content.
    // The writer takes tree nodes, hence the cast.
    const auto xmlOf = [this](const QList<QSharedPointer<Property>>& read) {
        QList<TreeNode*> treeNodes;
        for (const QSharedPointer<Property>& node : read)
            treeNodes << dynamic_cast<TreeNode*>(node.data());
        return DataModelWriter(m_project.data()).writeClipboardPayload(treeNodes);
    };
    EXPECT_EQ(xmlOf(fromText), xmlOf(fromXml));
}

TEST_F(ClipboardPayloadTest, EmptyXmlPayload)
{
    const QString payload = DataModelWriter(m_project.data()).writeClipboardPayload({});
    EXPECT_EQ(payload, QStringLiteral("<properties></properties>"));
    // The empty payload is 25 bytes long, well within the limit of 64, and gives no nodes rather
    // than an error.
    EXPECT_TRUE(readLimited(payload.toUtf8(), 64, 3).isEmpty());
    // Comments and text between the node elements are passed over.
    const QByteArray mixed = "<properties><!-- c -->x<concept_node><name>b</name></concept_node></properties>";
    EXPECT_EQ(readLimited(mixed, 1000, 3).size(), 1);
}

TEST_F(ClipboardPayloadTest, KeepsItsLimits)
{
    const QByteArray item = "!ptf-1 concept_node schema=1\n{\n\tname=b\n}\n";
    // The opening and closing tags take 12 + 13 = 25 bytes, so 39 spaces fill the payload up to 64
    // exactly.
    const QByteArray sixtyFour = "<properties>" + QByteArray(64 - 25, ' ') + "</properties>";
    ASSERT_EQ(sixtyFour.size(), 64);
    // The byte limit is inclusive: 64 bytes pass and one more is refused.
    EXPECT_EQ(messageOf([&] { readLimited(sixtyFour, 64, 3); }), QStringLiteral("<no error>"));
    EXPECT_EQ(messageOf([&] { readLimited(sixtyFour + ' ', 64, 3); }),
              QStringLiteral("Clipboard payload is too large to paste"));
    // The item limit is inclusive as well. Four items come to 164 bytes, far below 1000, so it is
    // the count that refuses them.
    EXPECT_EQ(readLimited(item + item + item, 1000, 3).size(), 3);
    EXPECT_EQ(messageOf([&] { readLimited(item + item + item + item, 1000, 3); }),
              QStringLiteral("Clipboard payload holds too many items to paste"));
}

TEST_F(ClipboardPayloadTest, RefusesWhatIsNoPayload)
{
    // 315 characters long: under the byte limit of 1000, but over the 200 that the message quotes.
    const QString longRoot = QStringLiteral("<other>") + QString(300, QLatin1Char('x')) + QStringLiteral("</other>");
    const struct {
        const char* name;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"empty", "", QStringLiteral("Not a valid clipboard payload")},
        {"leading space before text", " !ptf-1 concept_node schema=1\n{}\n", QStringLiteral("Not a valid clipboard payload")},
        {"newer schema", "!ptf-1 concept_node schema=2\n{}\n",
         QStringLiteral("This clipboard payload was created with a newer version of Verbatrix")},
        {"unknown type", "!ptf-1 bogus schema=1\n{}\n", QStringLiteral("Unknown list element 'bogus'")},
        {"short foreign root", "<other/>", QStringLiteral("Not a valid property list: <other/>")},
        // The message holds no more than the start of a large payload.
        {"long foreign root", longRoot.toUtf8(),
         QStringLiteral("Not a valid property list: ") + longRoot.left(200) + QChar(0x2026)},
        {"broken xml", "<properties>\n<a>", QStringLiteral("Failed to parse XML: ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An expected text ending in ": " is only the start of the message; the rest is the
        // parser's wording, which must give a line.
        const QString message = messageOf([&] { readLimited(c.bytes, 1000, 3); });
        if (c.expected.endsWith(QLatin1String(": ")))
            EXPECT_TRUE(message.startsWith(c.expected) && message.contains(QLatin1String("(line "))) << qPrintable(message);
        else
            EXPECT_EQ(message, c.expected);
    }
    // The writer takes a list of any properties here, so a property that is no tree node can be
    // refused only at run time.
    EXPECT_EQ(messageOf([&] {
                  PropertyString notANode(m_project.data(), QString());
                  DataModelTextWriter(m_project.data()).writeClipboardPayload(QList<Property*>{&notANode});
              }),
              QStringLiteral("Cannot serialize a property that is not a tree node"));
}
