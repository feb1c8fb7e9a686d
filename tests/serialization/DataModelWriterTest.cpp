/*
 * Checks how a project is saved, in the XML form by DataModelWriter and in the text form by
 * DataModelTextWriter. The tests build the same small project in memory through sampleProject,
 * then look at the saved bytes, the parsed XML or the Error that was thrown. The writers are given
 * only the project, so the file name passed to sampleProject decides where save() writes. Tests
 * that write do so in a QTemporaryDir, which removes its content when the test ends.
 */
#include "serialization/DataModelTextWriter.h"
#include "serialization/DataModelWriter.h"

#include "core/Error.h"
#include "model/ConceptNode.h"
#include "model/DefaultPrototypes.h"
#include "model/FolderNode.h"
#include "model/ModelTestSupport.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "property/PropertyValues.h"
#include "support/QtPrinters.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace ModelTestSupport;

namespace {

// A concept whose class has no registered default, as a node type added
// without one would be.
class UnregisteredConcept : public ConceptNode
{
public:
    using ConceptNode::ConceptNode;
    // The null return makes a text save throw an Error; NamesTheNodeWithoutPrototype checks its
    // wording.
    PropertyStructStatic* prototype() const override { return nullptr; }
};

// package "main" > folder "f" > concept "a" with a plural and a plain translation.
ProjectPtr sampleProject(const QString& fileName)
{
    // Must run before a save: the text writer refuses a node whose class has no registered default
    // prototype.
    createDefaultPrototypes();
    ProjectPtr project = makeProject(definition(QStringLiteral("sample")));
    project->frameworkProperty()->setValue(QStringLiteral("sample"));
    // An empty name is allowed here and gives the project that RefusesAProjectWithoutFileName
    // needs.
    project->filenameProperty()->setValue(GFileName(fileName));
    auto* package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("main"));
    auto* folder = addPathNode<FolderNode>(package, QStringLiteral("f"));
    auto* concept = addPathNode<ConceptNode>(folder, QStringLiteral("a"));
    // "many" doubles as a marker: tests search the saved bytes for it to show that translated text
    // stays out of the project file.
    addTranslation(concept, QStringLiteral("en"), QStringLiteral("other"), QStringLiteral("many"));
    // The empty plural form makes this the plain translation, which is saved with an "approved"
    // element where the plural one has "plural_form".
    addTranslation(concept, QStringLiteral("de"), QString(), QStringLiteral("Text"));
    return project;
}

// Lists direct child elements in document order, skipping comments and text, so comparing the
// result with a list checks the order as well as the names.
QStringList childTags(const QDomElement& element)
{
    QStringList tags;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        tags << child.tagName();
    return tags;
}

// Searches all levels below root, not just its children. When nothing matches, the result is a
// null element with empty text and no child tags, so checks that a tag is absent would pass on it;
// pair them with a check that some tag is present.
QDomElement firstDescendant(const QDomElement& root, const QString& tag)
{
    return root.elementsByTagName(tag).at(0).toElement();
}

} // namespace

TEST(DataModelWriter, WritesTheDocumentFrame)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.verba"));
    ProjectPtr project = sampleProject(path);
    DataModelWriter(project.data()).save();

    const QByteArray bytes = TestSupport::readBytes(path);
    // Compared as raw bytes because the XML declaration, the line breaks and the tab would not
    // show in the parsed tree. The version numbers are spelled out, so this fails when either one
    // changes.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<verbatrix_project version=\"1.3\" vx_version=\"5.7.0\">\n\t<!--"))
        << bytes.left(200).constData();
    QDomDocument document;
    ASSERT_TRUE(document.setContent(bytes));
    const QDomElement root = document.documentElement();
    ASSERT_TRUE(root.firstChild().isComment());
    EXPECT_EQ(root.firstChild().toComment().data(), projectHeaderComment());
    EXPECT_TRUE(projectHeaderComment().startsWith(QStringLiteral("\n\n    Verbatrix project file\n    ")));
    EXPECT_TRUE(projectHeaderComment().endsWith(
        QStringLiteral("(.json / .vue / .yaml / .properties)\n\n    ")));
    EXPECT_EQ(firstDescendant(root, QStringLiteral("framework")).text(), QStringLiteral("sample"));
    // One tab per level.
    EXPECT_TRUE(bytes.contains("\n\t<framework>sample</framework>\n"));
}

TEST(DataModelWriter, LeavesOutWhatTheTranslationFilesHold)
{
    QTemporaryDir dir;
    ProjectPtr project = sampleProject(dir.filePath(QStringLiteral("p.verba")));
    // Gives the document as bytes without going through the file.
    const QByteArray bytes = DataModelWriter(project.data()).writeProjectDocument();
    QDomDocument document;
    ASSERT_TRUE(document.setContent(bytes));
    const QDomElement root = document.documentElement();

    const QDomNodeList translations = root.elementsByTagName(QStringLiteral("translation"));
    ASSERT_EQ(translations.count(), 2);
    for (int i = 0; i < translations.count(); ++i) {
        const QDomElement translation = translations.at(i).toElement();
        const bool plural = translation.firstChildElement(QStringLiteral("language")).text() == QLatin1String("en");
        // The list must match exactly: "en" gives language and plural_form, "de" gives language
        // and approved. An additional element, such as one holding the text, would fail here.
        EXPECT_EQ(childTags(translation), QStringList({QStringLiteral("language"),
                                                        plural ? QStringLiteral("plural_form") : QStringLiteral("approved")}));
    }

    const QStringList conceptTags = childTags(firstDescendant(root, QStringLiteral("concept_node")));
    EXPECT_FALSE(conceptTags.contains(QStringLiteral("tree_path")));
    EXPECT_FALSE(conceptTags.contains(QStringLiteral("parameters")));
    // These two expectations also show that the concept element was found, without which the two
    // above would pass on an empty list.
    EXPECT_TRUE(conceptTags.contains(QStringLiteral("name")));
    EXPECT_TRUE(conceptTags.contains(QStringLiteral("translations")));
    for (const char* tag : {"folder_node", "package_node"}) {
        SCOPED_TRACE(tag);
        const QStringList tags = childTags(firstDescendant(root, QString::fromUtf8(tag)));
        EXPECT_FALSE(tags.contains(QStringLiteral("tree_path")));
        EXPECT_TRUE(tags.contains(QStringLiteral("children")));
    }
    // Searches the whole document, since the tag checks above cover only direct children of a few
    // elements.
    EXPECT_FALSE(bytes.contains("many"));
}

TEST(DataModelWriter, RefusesAProjectWithoutFileName)
{
    ProjectPtr project = sampleProject(QString());
    // The lambdas refer to the one project and run in the loop below, so both writers meet the
    // same missing name and must give the same message.
    const struct {
        const char* name;
        std::function<void()> save;
    } cases[] = {
        {"xml", [&] { DataModelWriter(project.data()).save(); }},
        {"text", [&] { DataModelTextWriter(project.data()).save(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.save();
            // Without this a save that returns normally would pass unnoticed. The failure is not
            // fatal, so the loop goes on to the other writer.
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), QStringLiteral("No filename set on project"));
        }
    }
}

TEST(DataModelWriter, KeepsTheOldFileWhenTheWriteFails)
{
    QTemporaryDir dir;
    // A folder where the file should be: the write cannot succeed.
    const QString path = dir.filePath(QStringLiteral("p.verba"));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("p.verba")));
    ProjectPtr project = sampleProject(path);
    EXPECT_THROW(DataModelWriter(project.data()).save(), Error);
    EXPECT_TRUE(QFileInfo(path).isDir());

    // An existing file stays whole when the save fails before writing.
    const QString existing = dir.filePath(QStringLiteral("old.verba"));
    TestSupport::writeBytes(existing, "old content");
    ProjectPtr broken = sampleProject(existing);
    // This node is what makes the text save fail, as its class has no prototype.
    auto* concept = new UnregisteredConcept(broken.data());
    concept->nameProperty()->setValue(QStringLiteral("x"));
    broken->folderNode()->children()->add(static_cast<Property*>(concept));
    EXPECT_THROW(DataModelTextWriter(broken.data()).save(), Error);
    EXPECT_EQ(TestSupport::readBytes(existing), QByteArray("old content"));
}

// A save that makes the bytes the file holds leaves it alone, time and
// all; an edit rewrites it with the document as it is made in memory.
TEST(DataModelWriter, ASaveOfTheSameDocumentLeavesTheFileAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.verba"));
    ProjectPtr project = sampleProject(path);
    DataModelWriter(project.data()).save();
    EXPECT_EQ(TestSupport::readBytes(path), DataModelWriter(project.data()).writeProjectDocument());
    // Two days back makes a rewrite visible: it would stamp the current time, while two saves
    // within one second would look alike in the comparison below.
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-2);
    {
        // The block closes the file before the next save. ReadWrite keeps the content, whereas
        // WriteOnly alone would truncate it and the save would then find different bytes.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    DataModelWriter(project.data()).save();
    // Compared in whole seconds because a file system may store times less finely than QDateTime
    // does.
    EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());

    // The cast is not checked at run time; it relies on sampleProject having put a ConceptNode at
    // main/f/a.
    auto* concept = static_cast<ConceptNode*>(project->nodeAtPath(
        {QStringLiteral("main"), QStringLiteral("f"), QStringLiteral("a")}));
    ASSERT_TRUE(concept);
    concept->commentProperty()->setValue(QStringLiteral("a note"));
    DataModelWriter(project.data()).save();
    EXPECT_NE(QFileInfo(path).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    EXPECT_EQ(TestSupport::readBytes(path), DataModelWriter(project.data()).writeProjectDocument());
    EXPECT_TRUE(TestSupport::readBytes(path).contains("a note"));
}

// Found by the payload fuzz target: a text read from the text form with a
// control character made an XML payload (and project file) that did not parse.
TEST(DataModelWriter, RefusesCharactersXmlCannotHoldBeforeWriting)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.verba"));
    TestSupport::writeBytes(path, "old content");
    ProjectPtr project = sampleProject(path);
    auto* concept = static_cast<ConceptNode*>(project->nodeAtPath(
        {QStringLiteral("main"), QStringLiteral("f"), QStringLiteral("a")}));
    ASSERT_TRUE(concept);

    // Half of a surrogate pair (a JSON key "\uDFAA") has no UTF-8 form at all.
    for (const QString& text : {QStringLiteral("page\x0c break"), QString::fromUtf16(u"page\xDFAA break")}) {
        SCOPED_TRACE(text.toStdString());
        concept->commentProperty()->setValue(text);
        // Saving and making a clipboard payload must both refuse the text with the same wording.
        for (const std::function<void()>& write : std::initializer_list<std::function<void()>>{
                 [&] { DataModelWriter(project.data()).save(); },
                 [&] { DataModelWriter(project.data()).writeClipboardPayload(QList<TreeNode*>{concept}); }}) {
            try {
                write();
                ADD_FAILURE() << "written";
            } catch (const Error& error) {
                EXPECT_TRUE(error.message().contains(QStringLiteral("holds a character that XML cannot hold")))
                    << qPrintable(error.message());
                // The message quotes the text only up to the bad character: for "page", form feed,
                // " break" the closing quote comes right after "page".
                EXPECT_TRUE(error.message().contains(QStringLiteral("page'"))) << qPrintable(error.message());
            }
        }
        EXPECT_EQ(TestSupport::readBytes(path), QByteArray("old content"));
        // Written to the file as it is made, the document names the same
        // line as when it is made in memory.
        QString inMemory, toFile;
        // Both strings start empty, so a write that does not throw leaves its string empty and one
        // of the checks below fails.
        try {
            DataModelWriter(project.data()).writeProjectDocument();
        } catch (const Error& error) {
            inMemory = error.message();
        }
        try {
            DataModelWriter(project.data()).save();
        } catch (const Error& error) {
            toFile = error.message();
        }
        EXPECT_TRUE(inMemory.contains(QStringLiteral("line "))) << qPrintable(inMemory);
        EXPECT_EQ(toFile, inMemory);
    }
    // The loop ends with the lone surrogate in the comment, so the form feed is put back for the
    // text save.
    concept->commentProperty()->setValue(QStringLiteral("page\x0c break"));

    // The text form carries the character.
    DataModelTextWriter(project.data()).save();
    // Either spelling will do, the raw character or the JSON-style escape.
    EXPECT_TRUE(TestSupport::readBytes(path).contains("page\x0c break") || TestSupport::readBytes(path).contains("page\\f break"))
        << TestSupport::readBytes(path).toStdString();
}

TEST(DataModelTextWriter, WritesTheHeaderLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.verba"));
    ProjectPtr project = sampleProject(path);
    DataModelTextWriter(project.data()).save();
    const QByteArray bytes = TestSupport::readBytes(path);
    // The header takes one line of its own, and the body starts with a brace right after the line
    // break.
    EXPECT_TRUE(bytes.startsWith("!ptf-1 verbatrix_project schema=1 app=5.7.0\n{")) << bytes.left(80).constData();
    EXPECT_TRUE(bytes.contains("sample"));
    EXPECT_FALSE(bytes.contains("many"));
}

TEST(DataModelTextWriter, NamesTheNodeWithoutPrototype)
{
    QTemporaryDir dir;
    ProjectPtr project = sampleProject(dir.filePath(QStringLiteral("p.verba")));
    auto* folder = static_cast<FolderNode*>(project->folderNode()->children()->at(0));
    auto* concept = new UnregisteredConcept(project.data());
    concept->nameProperty()->setValue(QStringLiteral("x"));
    folder->children()->add(static_cast<Property*>(concept));
    try {
        DataModelTextWriter(project.data()).save();
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        // The whole message is compared. The subclass is reported under the tag of an ordinary
        // concept, not under its C++ name.
        EXPECT_EQ(error.message(), QStringLiteral("Cannot save the project: no default prototype is registered for "
                                                  "'concept_node' (internal error)."));
    }
    // Nothing had been saved at this path before, so this shows that the failed save leaves no
    // partial file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("p.verba"))));
}
