/*
 * Covers reading project files in the XML and text forms, along with upgrades, refusals, depth
 * limits and saving. Tests put bytes into a temporary directory, read them through DataModelReader
 * and look at the project or at the message of the Error thrown. Written files are checked by
 * reading them back and writing again, or against the output of a second writer. Several tests
 * also check that the shared ChangeManager is back at bulk depth 0 after a failed read, since an
 * operation left open would reach beyond the read.
 */
#include "model/ProjectWriteFormat.h"
#include "project/DataModelReader.h"
#include "serialization/DataModelTextWriter.h"
#include "serialization/DataModelWriter.h"
#include "serialization/ValidateProjectVisitor.h"
#include "serialization/XmlDocument.h"

#include "core/Error.h"
#include "core/WorkPulse.h"
#include "frameworks/ScriptLoaderSupport.h"
#include "model/ConceptNode.h"
#include "model/DefaultPrototypes.h"
#include "model/EditorConfiguration.h"
#include "model/FileNode.h"
#include "model/FolderNode.h"
#include "model/Language.h"
#include "model/ModelTestSupport.h"
#include "model/NodeNameRules.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/TranslationPackage.h"
#include "property/ChangeManager.h"
#include "property/Observable.h"
#include "property/PropertyValues.h"
#include "support/QtPrinters.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QDomElement>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using ScriptLoaderSupport::ScriptResources;

namespace {

// Lets one comparison cover both outcomes: the error's message, or a fixed marker if the call
// returns. Exceptions not derived from Error are left to the test framework.
QString messageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Error& error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}

// Gives each test a directory of its own and the script modules of a few frameworks. A project
// naming a framework outside that set cannot be read here, which one of the tests makes use of.
class ProjectFileTest : public ::testing::Test
{
protected:
    void SetUp() override { createDefaultPrototypes(); }

    // Returns the full path, ready for read(). Loops reuse one name, so each case overwrites the
    // file of the case before.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        TestSupport::writeBytes(path, bytes);
        return path;
    }
    QSharedPointer<Project> read(const QString& path) { return DataModelReader(ClipboardPayloadLimits()).readFromFile(path); }

    // Held by the fixture so that the modules are there for every read of a test.
    ScriptResources m_resources{"flat.mjs", "bydir.mjs", "laravel-php.mjs", "arb.mjs"};
    // Removes the directory with its files when the fixture goes, so nothing has to be cleaned up
    // by hand.
    QTemporaryDir m_dir;
};

// Builds a small XML project around a framework and a tree. The folder_node starts on the fourth
// line, which the expected line number of the nesting test depends on.
QByteArray xmlProject(const QByteArray& version, const QByteArray& framework, const QByteArray& tree = "<children/>")
{
    // Only a null version leaves the attribute out; an empty but non-null one would write
    // version="". Tests pass QByteArray() to get a file without a version.
    QByteArray versionAttribute = version.isNull() ? QByteArray() : " version=\"" + version + "\"";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<verbatrix_project" + versionAttribute + ">\n<framework>" +
           framework + "</framework>\n<folder_node><name></name>" + tree + "</folder_node>\n</verbatrix_project>\n";
}

} // namespace

TEST(SniffProjectFileFormat, TellsTheFormsApart)
{
    // White space, including vertical tab and form feed, and a byte-order mark may come before the
    // content. The decision needs the start of the signature: "!ptx-1" begins with the same mark
    // as a text file but stays Unknown.
    const struct {
        const char* name;
        QByteArray bytes;
        ProjectFileForm expected;
    } cases[] = {
        {"empty", "", ProjectFileForm::Unknown},
        {"white space only", " \t\r\n\v\f", ProjectFileForm::Unknown},
        {"bang without ptf", "!ptx-1", ProjectFileForm::Unknown},
        {"other byte", "{", ProjectFileForm::Unknown},
        {"line feed and tab before text", "\n\t!ptf-1 x", ProjectFileForm::Text},
        {"byte-order mark before xml", "\xEF\xBB\xBF<a/>", ProjectFileForm::Xml},
        {"byte-order mark and spaces before text", "\xEF\xBB\xBF  !ptf-1 x", ProjectFileForm::Text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The function returns an int, so the enumerator is converted for the comparison.
        EXPECT_EQ(sniffProjectFileFormat(c.bytes), int(c.expected));
    }
}

TEST_F(ProjectFileTest, RefusesWhatItCannotRead)
{
    const QString newer = QStringLiteral("This file cannot be loaded because it was created with a newer version of Verbatrix");
    // The row with version 1.4 and a dropped framework fixes the order of the checks: the version
    // is judged first. 1.3.0 is refused although 1.3 is accepted, so an added zero counts as
    // newer. A framework nested in another object does not count as the project's own.
    const struct {
        const char* name;
        QByteArray bytes;
        QString expected; // %1 is the path
    } cases[] = {
        {"1.4", xmlProject("1.4", "flat"), newer},
        {"1.3.0", xmlProject("1.3.0", "flat"), newer},
        {"2.0", xmlProject("2.0", "flat"), newer},
        {"newer before dropped framework", xmlProject("1.4", "vue-sfc"), newer},
        {"vue-sfc, trimmed", xmlProject("1.3", " vue-sfc "),
         QStringLiteral("Verbatrix no longer supports the translation of \"single file component\" vue files.\n"
                        "Please downgrade to Verbatrix version 3.0.1 or older, or use vue-i18n JSON files!")},
        {"react", xmlProject("1.3", "react-intl"),
         QStringLiteral("Verbatrix no longer supports the framework type used in this file.\nPlease downgrade to "
                        "Verbatrix version 2.9.2 or older, or use project type \"React formatjs extract\"!")},
        {"other root", "<properties/>", QStringLiteral("'%1' is not a Verbatrix project file")},
        {"text of another type", "!ptf-1 properties schema=1\n{\n\tframework=flat\n}\n",
         QStringLiteral("'%1' is not a Verbatrix project file")},
        {"text schema 2", "!ptf-1 verbatrix_project schema=2\n{\n\tframework=flat\n}\n",
         QStringLiteral("This file was created with a newer version of Verbatrix")},
        {"text without framework", "!ptf-1 verbatrix_project schema=1\n{\n\tfilename=x.verba\n}\n",
         QStringLiteral("'%1' is missing its framework")},
        {"text with nested framework only", "!ptf-1 verbatrix_project schema=1\n{\n\tx={framework=flat}\n}\n",
         QStringLiteral("'%1' is missing its framework")},
        {"text root not an object", "!ptf-1 verbatrix_project schema=1\n[a]\n",
         QStringLiteral("'%1' is not a valid Verbatrix project file")},
        {"unknown list element", xmlProject("1.3", "flat", "<children><bogus_node/></children>"),
         QStringLiteral("Failed to read list 'item' from XML!\n(Unknown list element 'bogus_node')")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(QStringLiteral("p.verba"), c.bytes);
        // The path is filled in only where the text has a place for it, because QString::arg warns
        // when no marker is there.
        EXPECT_EQ(messageOf([&] { read(path); }), c.expected.contains(QLatin1String("%1")) ? c.expected.arg(path) : c.expected);
        // A refused read must close the bulk operations it opened. The depth belongs to a shared
        // object, so one left open would also affect the cases that follow.
        EXPECT_EQ(ChangeManager::instance()->bulkDepth(), 0);
    }

    // An empty file has no recognisable form, and its error is the XML parser's.
    const QString empty = write(QStringLiteral("empty.verba"), QByteArray());
    EXPECT_TRUE(messageOf([&] { read(empty); }).startsWith(QStringLiteral("XML parser error: ")));
    // Named and linked as translation files' errors are; a message that names
    // the file already gets no second name.
    const QString truncated = write(QStringLiteral("truncated.verba"), QByteArray("<?xml version=\"1.0\"?>\n<verbatrix_project"));
    // Written as try and catch rather than with messageOf because the file name is stored apart
    // from the message. ADD_FAILURE is reached only if the read succeeds.
    try {
        read(truncated);
        ADD_FAILURE() << "read";
    } catch (const Error& error) {
        EXPECT_EQ(error.fileName(), truncated);
        EXPECT_TRUE(error.toString().startsWith(truncated + QStringLiteral(": XML parser error: "))) << error.toString().toStdString();
    }
    try {
        read(m_dir.filePath(QStringLiteral("missing.verba")));
        ADD_FAILURE() << "read";
    } catch (const Error& error) {
        // The message for a missing file already contains the path, so the separate file name
        // stays empty.
        EXPECT_TRUE(error.fileName().isEmpty());
    }
    EXPECT_EQ(messageOf([&] { read(m_dir.filePath(QStringLiteral("missing.verba"))); }),
              QStringLiteral("Failed to open file '%1'").arg(m_dir.filePath(QStringLiteral("missing.verba"))));
}

TEST_F(ProjectFileTest, AcceptsOldVersionsWithoutRestructuring)
{
    // A version without leading digits is accepted like an old one and not refused.
    const struct {
        const char* name;
        QByteArray version;
    } cases[] = {{"1.2.0", "1.2.0"}, {"no leading digits", "x1"}, {"1.3", "1.3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(QStringLiteral("p.verba"), xmlProject(c.version, "flat", "<children><concept_node><name>a</name></concept_node></children>"));
        QSharedPointer<Project> project = read(path);
        ASSERT_EQ(project->folderNode()->children()->count(), 1);
        // The concept stays directly below the root folder and no package is made up for it, so
        // none of these versions sets off the restructuring seen in the 1.0 upgrade.
        EXPECT_TRUE(dynamic_cast<ConceptNode*>(project->folderNode()->children()->at(0)));
        EXPECT_EQ(project->translationPackages()->count(), 0);
    }
}

TEST_F(ProjectFileTest, UpgradesA10Project)
{
    // The fixture is read in place. The expectations below follow its contents: two languages with
    // one translation file each, and one ID inside a folder.
    QSharedPointer<Project> project = read(VX_DATA("upgrade-1.0-two-files.verba"));
    ASSERT_EQ(project->languages()->count(), 2);
    ASSERT_EQ(project->translationPackages()->count(), 1);
    TranslationPackage* package = project->translationPackages()->at(0);
    EXPECT_EQ(package->name(), QStringLiteral("main"));
    ASSERT_EQ(package->translationUrls()->count(), 2);
    QStringList urls;
    for (int i = 0; i < package->translationUrls()->count(); ++i) {
        TranslationUrl* url = package->translationUrls()->at(i);
        // Paths come back resolved against the project file's folder.
        urls << url->languageProperty()->value() + QLatin1Char(' ') +
                    QDir(QFileInfo(VX_DATA("upgrade-1.0-two-files.verba")).absolutePath())
                        .relativeFilePath(url->pathProperty()->value().toString());
    }
    // Sorted so that the check does not depend on the order in which the upgrade adds the files.
    urls.sort();
    EXPECT_EQ(urls, QStringList({QStringLiteral("de i18n/de.txt"), QStringLiteral("en i18n/en.txt")}));

    ASSERT_EQ(project->folderNode()->children()->count(), 1);
    // The upgrade puts a package node between the root and the old tree, named like the
    // translation package.
    auto* main = dynamic_cast<PackageNode*>(project->folderNode()->children()->at(0));
    ASSERT_TRUE(main);
    EXPECT_EQ(main->name(), QStringLiteral("main"));
    ASSERT_EQ(main->children()->count(), 1);
    auto* menu = dynamic_cast<FolderNode*>(main->children()->at(0));
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->children()->count(), 1);
    // The tree path starts with the package name and leaves out the root folder, so "open" in
    // "menu" has three parts.
    EXPECT_EQ(menu->children()->at(0)->treePathProperty()->value(),
              QStringList({QStringLiteral("main"), QStringLiteral("menu"), QStringLiteral("open")}));
}

TEST_F(ProjectFileTest, NoVersionMeansTheOldDefaultFramework)
{
    // The framework element the upgrade appends names a framework this test
    // has no module for, so the read fails on it: proof it was appended last
    // and taken, since the document names none of its own.
    const QString bare = write(QStringLiteral("bare.verba"), "<verbatrix_project><folder_node><name/><children/></folder_node></verbatrix_project>");
    EXPECT_EQ(messageOf([&] { read(bare); }), QStringLiteral("Unknown framework 'ngx-translate'"));
    // An own framework element stays the first one and wins.
    const QString own = write(QStringLiteral("own.verba"), xmlProject(QByteArray(), "flat"));
    EXPECT_EQ(read(own)->frameworkProperty()->value(), QStringLiteral("flat"));
}

TEST_F(ProjectFileTest, LaravelRemovesEmptyTranslations)
{
    const QByteArray removing = TestSupport::readBytes(VX_DATA("laravel-remove-empty.verba"));
    QByteArray keeping = removing;
    // Changes that one value in otherwise equal bytes, so a different result can come only from
    // it. Any other value than "remove" is expected to keep empty translations.
    keeping.replace(">remove<", ">keep<");
    const struct {
        const char* name;
        QByteArray bytes;
        bool saveEmpty;
    } cases[] = {{"remove", removing, false}, {"other value", keeping, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QSharedPointer<Project> project = read(write(QStringLiteral("laravel.verba"), c.bytes));
        EXPECT_EQ(project->editorConfiguration()->saveEmptyTranslationsProperty()->value(), c.saveEmpty);
    }
}

TEST_F(ProjectFileTest, RecordsWhereTheProjectCameFrom)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("sub")));
    const QString xml = write(QStringLiteral("sub/p.verba"), xmlProject("1.3", "flat"));
    const QString canonical = QFileInfo(xml).canonicalFilePath();
    // Names the same file by a detour, to show that the project stores the canonical path and not
    // the one it was opened with.
    const QString indirect = m_dir.path() + QStringLiteral("/sub/../sub/p.verba");
    QSharedPointer<Project> fromXml = read(indirect);
    EXPECT_EQ(fromXml->filenameProperty()->value().toString(), canonical);
    EXPECT_EQ(fromXml->writeFormat(), int(ProjectWriteFormat::Xml));
    // The form is settled by the file that was read, so nothing remains to be decided when saving.
    EXPECT_FALSE(fromXml->isFileFormatUndecided());

    QSharedPointer<Project> fromText = read(VX_DATA("text-form-blank-lines.verba"));
    EXPECT_EQ(fromText->writeFormat(), int(ProjectWriteFormat::Ptf));
    EXPECT_EQ(fromText->frameworkProperty()->value(), QStringLiteral("flat"));
}

TEST_F(ProjectFileTest, TurnsTopLevelFoldersIntoFilesInLanguageDirFrameworks)
{
    // Two nested folders, so that the test can tell a change of the top level from a change at
    // every level.
    const QByteArray tree = "<children><folder_node><name>a.json</name><children>"
                            "<folder_node><name>inner</name><children/></folder_node></children></folder_node></children>";
    const struct {
        const char* framework;
        bool topIsFile;
    } cases[] = {{"bydir", true}, {"flat", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.framework);
        QSharedPointer<Project> project = read(write(QStringLiteral("p.verba"), xmlProject("1.3", c.framework, tree)));
        auto* top = dynamic_cast<FolderNode*>(project->folderNode()->children()->at(0));
        ASSERT_TRUE(top);
        // The top folder must become a FileNode under "bydir" and stay a plain folder under
        // "flat".
        EXPECT_EQ(dynamic_cast<FileNode*>(top) != nullptr, c.topIsFile);
        ASSERT_EQ(top->children()->count(), 1);
        // The inner folder remains a folder under both frameworks.
        EXPECT_FALSE(dynamic_cast<FileNode*>(top->children()->at(0)));
    }
}

TEST_F(ProjectFileTest, RoundTripsInBothForms)
{
    // Write, read, write again: the second file equals the first.
    for (ProjectWriteFormat format : {ProjectWriteFormat::Xml, ProjectWriteFormat::Ptf}) {
        SCOPED_TRACE(int(format));
        // Read anew for each form, so the second round does not start from a project that the
        // first has saved.
        QSharedPointer<Project> original = read(VX_DATA("upgrade-1.0-two-files.verba"));
        const QString path = m_dir.filePath(QStringLiteral("round.verba"));
        // Points the project at the temporary directory before saving, since save() writes to the
        // project's own file name and would otherwise overwrite the fixture.
        original->filenameProperty()->setValue(GFileName(path));
        const auto save = [format](Project* project) {
            if (format == ProjectWriteFormat::Xml)
                DataModelWriter(project).save();
            else
                DataModelTextWriter(project).save();
        };
        save(original.data());
        const QByteArray first = TestSupport::readBytes(path);
        QSharedPointer<Project> again = read(path);
        // The file read back has to remember the form it was written in.
        EXPECT_EQ(again->writeFormat(), int(format));
        save(again.data());
        // The second save goes to the same path, so it is compared with the bytes kept from the
        // first.
        EXPECT_EQ(TestSupport::readBytes(path), first);
    }
}

// Also registered with VX_WRITE_PTF=0: the variable decides only for new
// projects; a project read from a file keeps the form of that file.
TEST_F(ProjectFileTest, WriteFormatOfNewAndReadProjects)
{
    // A project that was not read from a file starts with the default form.
    QSharedPointer<Project> fresh = DataModelReader(ClipboardPayloadLimits()).createProject(QStringLiteral("flat"));
    EXPECT_EQ(fresh->writeFormat(), int(defaultProjectWriteFormat()));
    if (qgetenv("VX_WRITE_PTF") == "0") {
        EXPECT_EQ(fresh->writeFormat(), int(ProjectWriteFormat::Ptf));
    }

    const QString xml = write(QStringLiteral("x.verba"), xmlProject("1.3", "flat"));
    EXPECT_EQ(read(xml)->writeFormat(), int(ProjectWriteFormat::Xml));
    EXPECT_EQ(read(VX_DATA("text-form-blank-lines.verba"))->writeFormat(), int(ProjectWriteFormat::Ptf));
}

TEST_F(ProjectFileTest, MarksOldArbProjectsForTheCommentUpgrade)
{
    // Only the second concept has a comment, while the checks below look at the first. That shows
    // the whole project being searched for comments, not just the node that is changed.
    const QByteArray withComment = "<children><concept_node><name>a</name><description>d1</description></concept_node>"
                                   "<concept_node><name>b</name><description>d2</description><comment>c</comment>"
                                   "</concept_node></children>";
    const QByteArray withoutComment = "<children><concept_node><name>a</name><description>d1</description>"
                                      "</concept_node></children>";
    // The step applies to the "arb" framework when the file was written before 3.0.0 or names no
    // application version. It then clears the descriptions, and an upgrade is left pending only if
    // some concept has a comment.
    const struct {
        const char* name;
        QByteArray writtenBy;
        QByteArray framework;
        QByteArray tree;
        bool cleared;
        QString pending;
    } cases[] = {
        {"2.9.9 with a comment", " vx_version=\"2.9.9\"", "arb", withComment, true, QStringLiteral("upgrade-arb")},
        {"no version with a comment", "", "arb", withComment, true, QStringLiteral("upgrade-arb")},
        {"2.9.9 without comments", " vx_version=\"2.9.9\"", "arb", withoutComment, true, QString()},
        {"3.0.0", " vx_version=\"3.0.0\"", "arb", withComment, false, QString()},
        {"other framework", " vx_version=\"2.9.9\"", "flat", withComment, false, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = xmlProject("1.3", c.framework, c.tree);
        // Adds the attribute by replacing the start of the root element. The searched text has to
        // match what xmlProject writes, or the case would silently run without its application
        // version.
        bytes.replace("<verbatrix_project version=\"1.3\"", "<verbatrix_project version=\"1.3\"" + c.writtenBy);
        QSharedPointer<Project> project = read(write(QStringLiteral("p.verba"), bytes));
        auto* first = dynamic_cast<ConceptNode*>(project->folderNode()->children()->at(0));
        ASSERT_TRUE(first);
        EXPECT_EQ(first->description().isEmpty(), c.cleared);
        EXPECT_EQ(project->pendingUpgrade(), c.pending);
    }
    // The text form never gets the step.
    EXPECT_EQ(read(VX_DATA("text-form-blank-lines.verba"))->pendingUpgrade(), QString());
}

namespace {

// A chain of folders below the package "main" ending in a concept whose tree
// path has length names; returns the topmost new folder.
FolderNode* addChain(Project* project, int length, const QString& prefix)
{
    // The project must already have the package "main", as the upgraded 1.0 fixture does.
    FolderNode* folder = project->folderNode()->childPackage(QStringLiteral("main"));
    FolderNode* top = nullptr;
    // The package is level 1 and the concept the last level, so folders fill levels 2 to length -
    // 1. A length of 4 with prefix "d" gives main, d2, d3, dleaf. Below a length of 3 there is no
    // folder and the result is null.
    for (int level = 2; level < length; ++level) {
        auto* next = new FolderNode(project);
        next->nameProperty()->setValue(prefix + QString::number(level));
        // The list takes over the folder through the shared pointer, so next may be used further
        // as a plain pointer.
        folder->children()->add(QSharedPointer<Property>(next));
        folder = next;
        if (!top)
            top = next;
    }
    auto* concept = new ConceptNode(project);
    concept->nameProperty()->setValue(prefix + QStringLiteral("leaf"));
    folder->children()->add(QSharedPointer<Property>(concept));
    // Done once at the end, when the whole chain hangs in the project, because a tree path depends
    // on the nodes above.
    project->folderNode()->refreshTreePaths(project);
    return top;
}

// Spells out the path that addChain builds for the same arguments. The two loops have to run over
// the same levels, or the lookup finds nothing.
QStringList chainPath(int length, const QString& prefix)
{
    QStringList path{QStringLiteral("main")};
    for (int level = 2; level < length; ++level)
        path << prefix + QString::number(level);
    return path << prefix + QStringLiteral("leaf");
}

} // namespace

TEST_F(ProjectFileTest, DeepestTreeRoundTripsAndADeeperOneIsRefusedBeforeWriting)
{
    // Taken from the naming rules, so the test follows the limit if it is changed; the number in
    // the expected message below would have to follow by hand.
    const int deepest = NodeNameRules::maxTreePathLength;
    for (ProjectWriteFormat format : {ProjectWriteFormat::Xml, ProjectWriteFormat::Ptf}) {
        SCOPED_TRACE(int(format));
        QSharedPointer<Project> project = read(VX_DATA("upgrade-1.0-two-files.verba"));
        const QString path = m_dir.filePath(QStringLiteral("deep.verba"));
        // Set before the first save so that the fixture stays untouched.
        project->filenameProperty()->setValue(GFileName(path));
        FolderNode* top = addChain(project.data(), deepest, QStringLiteral("d"));
        const auto save = [format](Project* saved) {
            if (format == ProjectWriteFormat::Xml)
                DataModelWriter(saved).save();
            else
                DataModelTextWriter(saved).save();
        };
        save(project.data());
        QSharedPointer<Project> again = read(path);
        // Looking up the last name of the chain proves that no level was lost on the way through
        // the file.
        EXPECT_TRUE(dynamic_cast<ConceptNode*>(again->nodeAtPath(chainPath(deepest, QStringLiteral("d")))));

        // The clipboard carries the same depth in both forms.
        const QString xml = DataModelWriter(project.data()).writeClipboardPayload(QList<TreeNode*>{top});
        const QString text = DataModelTextWriter(project.data()).writeClipboardPayload(QList<TreeNode*>{top});
        for (const QString& payload : {xml, text}) {
            const QList<QSharedPointer<Property>> nodes =
                DataModelReader(ClipboardPayloadLimits()).readClipboardPayload(project.data(), payload.toUtf8());
            // One item, since the whole chain hangs below the single folder that was copied.
            ASSERT_EQ(nodes.size(), 1);
        }

        // One level more could not be read back: refused, the file stays.
        const QByteArray before = TestSupport::readBytes(path);
        // The other prefix keeps this chain apart from the valid one, and lets the message show
        // which of the two was refused.
        addChain(project.data(), deepest + 1, QStringLiteral("e"));
        const QString message = messageOf([&] { save(project.data()); });
        EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot save the project: the ID 'main:e2.")))
            << qPrintable(message);
        EXPECT_TRUE(message.contains(QStringLiteral("more than 200 levels"))) << qPrintable(message);
        // Equal bytes show that the refusal comes before the file is opened for writing, so a
        // failed save does not cost the user the last good version.
        EXPECT_EQ(TestSupport::readBytes(path), before);
    }
}

TEST_F(ProjectFileTest, RefusesDocumentsNestedDeeperThanTheReadersGo)
{
    // Far beyond the bound of either reader, so what is tested is that a reader stops at its limit
    // and does not go on descending.
    const int levels = 20000;
    QByteArray xmlTree = "<children>";
    QByteArray textChildren = "children=[";
    for (int i = 0; i < levels; ++i) {
        xmlTree += "<folder_node><children>";
        textChildren += "{folder_node children=[";
    }
    // Closes every level again. Both documents are well formed, so depth is the only thing wrong
    // with them.
    for (int i = 0; i < levels; ++i) {
        xmlTree += "</children></folder_node>";
        textChildren += "]}";
    }
    xmlTree += "</children>";
    textChildren += "]";
    const QByteArray textTree = "folder_node={" + textChildren + "}";
    const struct {
        const char* name;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"xml", xmlProject("1.3", "flat", xmlTree),
         QStringLiteral("XML parser error: Elements are nested more than 512 levels deep (line 4)")},
        {"text", "!ptf-1 verbatrix_project schema=1\n{\n\tframework=flat\n\t" + textTree + "\n}\n",
         QStringLiteral("project file error: maximum nesting depth exceeded")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(QStringLiteral("p.verba"), c.bytes);
        EXPECT_TRUE(messageOf([&] { read(path); }).startsWith(c.expected)) << qPrintable(messageOf([&] { read(path); }));
        EXPECT_EQ(ChangeManager::instance()->bulkDepth(), 0);
    }

    // The clipboard payload takes the same bounds.
    QSharedPointer<Project> project = read(VX_DATA("upgrade-1.0-two-files.verba"));
    const QByteArray xmlPayload = "<properties><folder_node>" + xmlTree + "</folder_node></properties>";
    // The header names the folder_node itself, so its children stand directly in the body, without
    // the "folder_node={...}" used inside the project.
    const QByteArray textPayload = "!ptf-1 folder_node schema=1\n{\n\t" + textChildren + "\n}\n";
    EXPECT_EQ(messageOf([&] { DataModelReader(ClipboardPayloadLimits()).readClipboardPayload(project.data(), xmlPayload); }),
              QStringLiteral("Failed to parse XML: Elements are nested more than 512 levels deep (line 1)"));
    EXPECT_TRUE(messageOf([&] { DataModelReader(ClipboardPayloadLimits()).readClipboardPayload(project.data(), textPayload); })
                    .startsWith(QStringLiteral("project file error: maximum nesting depth exceeded")));
}

TEST_F(ProjectFileTest, ReadsOnlyRegularFiles)
{
    // Reading /dev/zero until its end would never finish, so the kind of file has to be checked
    // before its contents are read. A directory is refused with the same words.
    EXPECT_TRUE(messageOf([&] { read(QStringLiteral("/dev/zero")); }).endsWith(QStringLiteral("not a regular file")))
        << qPrintable(messageOf([&] { read(QStringLiteral("/dev/zero")); }));
    EXPECT_TRUE(messageOf([&] { read(m_dir.path()); }).endsWith(QStringLiteral("not a regular file")));
}

// The fuzz targets start from these fixtures; both forms hold one project.
TEST_F(ProjectFileTest, BothFormsOfTheSampleProjectHoldTheSameProject)
{
    // Copied beside each other, so the relative paths inside stay as written.
    const QString xmlPath = write(QStringLiteral("bydir-project.verba"), TestSupport::readBytes(VX_DATA("bydir-project.verba")));
    const QString textPath =
        write(QStringLiteral("bydir-project.ptf.verba"), TestSupport::readBytes(VX_DATA("bydir-project.ptf.verba")));
    QSharedPointer<Project> fromXml = read(xmlPath);
    EXPECT_EQ(messageOf([&] { ValidateProjectVisitor().validate(fromXml); }), QStringLiteral("<no error>"));
    // Looks up one known ID, so that an empty tree passing validation is not taken for a success.
    EXPECT_TRUE(fromXml->folderNode()->nodeAtPath(
        {QStringLiteral("main"), QStringLiteral("common"), QStringLiteral("menu"), QStringLiteral("open")}));
    // Kept before the save below writes over this copy.
    const QByteArray text = TestSupport::readBytes(textPath);
    // Gives the project read from XML the path of the text copy; saving it as text must then
    // reproduce that file byte for byte.
    fromXml->filenameProperty()->setValue(GFileName(textPath));
    DataModelTextWriter(fromXml.data()).save();
    EXPECT_EQ(TestSupport::readBytes(textPath), text);

    QSharedPointer<Project> fromText = read(textPath);
    EXPECT_EQ(messageOf([&] { ValidateProjectVisitor().validate(fromText); }), QStringLiteral("<no error>"));
    // Both projects get the same file name before they are compared, so that neither the name nor
    // the folder that paths are relative to can cause a difference.
    fromXml->filenameProperty()->setValue(GFileName(xmlPath));
    fromText->filenameProperty()->setValue(GFileName(xmlPath));
    EXPECT_EQ(DataModelWriter(fromText.data()).writeProjectDocument(),
              DataModelWriter(fromXml.data()).writeProjectDocument());
}

TEST_F(ProjectFileTest, MessagesQuoteOnlyAnExcerptOfAHugeValue)
{
    // One mebibyte of a single letter, so a message that quoted the value in full could not be
    // overlooked.
    const QByteArray huge(1 << 20, 'x');
    const QByteArray textHeader = "!ptf-1 verbatrix_project schema=1\n{\n\tframework=flat\n\t";
    // The long value sits in turn in an enumeration, an element name and a boolean, and in both
    // forms, because each of these has a message of its own that quotes its input.
    const struct {
        const char* name;
        QByteArray bytes;
        QString start;
    } cases[] = {
        {"xml enumeration key",
         xmlProject("1.3", "flat").replace("</verbatrix_project>", "<editor_configuration><translation_order>" + huge
                                                                     + "</translation_order></editor_configuration>"
                                                                       "</verbatrix_project>"),
         QStringLiteral("Enumeration type ")},
        {"xml list element", xmlProject("1.3", "flat", "<children><" + huge.left(2000) + "/></children>"),
         QStringLiteral("Failed to read list 'item' from XML!\n(Unknown list element 'xxx")},
        {"text boolean", textHeader + "embedded_source_texts=" + huge + "\n}\n",
         QStringLiteral("project file error: malformed boolean 'xxx")},
        {"text enumeration key", textHeader + "editor_configuration={translation_order=" + huge + "}\n}\n",
         QStringLiteral("Enumeration type ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = messageOf([&] { read(write(QStringLiteral("p.verba"), c.bytes)); });
        EXPECT_TRUE(message.startsWith(c.start)) << qPrintable(message.left(300));
        // Allows for the fixed wording and an excerpt, but not for the value. The dots after the
        // last letters are the mark that something was cut off.
        EXPECT_LT(message.size(), 400) << qPrintable(message.left(300));
        EXPECT_TRUE(message.contains(QStringLiteral("xxx..."))) << qPrintable(message.left(300));
    }
}

namespace {

// The project file as the document writer gave it: the same fields into a
// QDomDocument, turned into bytes by saveXmlDocument.
class DocumentProjectWriter : public DataModelWriter
{
public:
    explicit DocumentProjectWriter(Project* project)
        : DataModelWriter(project)
        , m_project(project)
    {
    }

    // Sets the base directory first, because paths are written relative to the project file's
    // folder. The root's attributes and the header comment are then added by hand to the finished
    // document.
    QByteArray write()
    {
        setBaseDirectory(QFileInfo(m_project->filenameProperty()->value().toString()).absolutePath());
        QDomDocument document = writeDocument(m_project, QStringLiteral("verbatrix_project"));
        QDomElement root = document.documentElement();
        root.setAttribute(QStringLiteral("version"), projectFormatVersion.toString());
        root.setAttribute(QStringLiteral("vx_version"), projectApplicationVersion);
        addHeaderComment(document);
        return saveXmlDocument(document, XmlAttributeOrder(), QStringList(), -1);
    }

private:
    // Not owned: the project has to outlive the writer.
    Project* m_project;
};

} // namespace

TEST_F(ProjectFileTest, StreamedProjectFileEqualsTheDocumentWriterAndReadsBackForEveryFixture)
{
    // Every project file among the test fixtures, in either form.
    QStringList fixtures;
    QDirIterator files(TestSupport::sourcePath(QStringLiteral("tests")), {QStringLiteral("*.verba")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        fixtures.append(files.next());
    // A directory iterator promises no order; sorting makes every run go through the fixtures
    // alike.
    fixtures.sort();
    // Keeps the test from passing with nothing to do, should the search find no files.
    ASSERT_GE(fixtures.size(), 3);
    for (const QString& fixture : std::as_const(fixtures)) {
        SCOPED_TRACE(fixture.toStdString());
        QSharedPointer<Project> project = read(fixture);
        ASSERT_TRUE(project);
        const QString path = m_dir.filePath(QStringLiteral("streamed.verba"));
        // From here on the project saves into the temporary directory and not over its fixture.
        project->filenameProperty()->setValue(GFileName(path));

        const QByteArray streamed = DataModelWriter(project.data()).writeProjectDocument();
        // The streamed bytes are held against the document writer's before anything is saved, so a
        // difference points at the writers and not at the file.
        EXPECT_EQ(streamed, DocumentProjectWriter(project.data()).write());
        DataModelWriter(project.data()).save();
        EXPECT_EQ(TestSupport::readBytes(path), streamed);
        // Write, read, write again: the same file.
        QSharedPointer<Project> again = read(path);
        ASSERT_TRUE(again);
        EXPECT_EQ(DataModelWriter(again.data()).writeProjectDocument(), streamed);

        // Notes of white space only, so that the writers' rule for such texts
        // is compared too (the reader does not keep them).
        const QList<PackageNode*> packages = project->packageNodes();
        // The extra check needs a package to hang the new concept in, so fixtures without one end
        // here.
        if (packages.isEmpty())
            continue;
        auto* concept = new ConceptNode(project.data());
        concept->nameProperty()->setValue(QStringLiteral("blanks"));
        // The path is set by hand, as nothing here refreshes the tree paths after the node is
        // added.
        concept->treePathProperty()->setValue(packages.first()->treePath() << QStringLiteral("blanks"));
        // One text of spaces only and one with a line feed among them, to cover both kinds of
        // blank text.
        concept->commentProperty()->setValue(QStringLiteral("  "));
        concept->descriptionProperty()->setValue(QStringLiteral(" \n "));
        packages.first()->children()->add(static_cast<Property*>(concept));
        EXPECT_EQ(DataModelWriter(project.data()).writeProjectDocument(), DocumentProjectWriter(project.data()).write());
    }
}

// A project file of many IDs is read, built into a tree and checked with a
// beat between every few values set, from the read of its bytes to the tree
// paths, so a window that opens it keeps repainting; a cancel at any beat
// ends the read with no bulk operation left open.
TEST_F(ProjectFileTest, ALargeProjectFileIsReadAndCheckedBetweenBeats)
{
    using namespace ModelTestSupport;
    const QString de = QStringLiteral("de-DE");
    const QString en = QStringLiteral("en-US");
    QSharedPointer<Project> project = DataModelReader(ClipboardPayloadLimits()).createProject(QStringLiteral("flat"));
    addLanguage(project.data(), de);
    addLanguage(project.data(), en);
    addTranslationPackage(project.data(), QStringLiteral("main"),
                          {{de, QStringLiteral("de.json")}, {en, QStringLiteral("en.json")}});
    auto* package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("main"));
    // Makes 4 * 500 = 2000 IDs. Each has a translation in two languages and every fifth one a
    // plural for both as well, so 1600 * 2 + 400 * 4 = 4800 translations.
    constexpr int folders = 4;
    constexpr int idsPerFolder = 500;
    for (int f = 0; f < folders; ++f) {
        auto* folder = addPathNode<FolderNode>(package, QStringLiteral("f%1").arg(f));
        for (int i = 0; i < idsPerFolder; ++i) {
            auto* concept = addPathNode<ConceptNode>(folder, QStringLiteral("id%1").arg(i));
            for (const QString& language : {de, en}) {
                addTranslation(concept, language, QString(), QString())->approvedProperty()->setValue(i % 3 == 0);
                if (i % 5 == 0)
                    addTranslation(concept, language, QStringLiteral("plural 1"), QString());
            }
        }
    }
    const QString path = m_dir.filePath(QStringLiteral("large.verba"));
    project->filenameProperty()->setValue(GFileName(path));
    DataModelWriter(project.data()).save();

    // Every value set notifies once: the most set between two beats.
    int beats = 0;
    quint64 last = 0;
    quint64 most = 0;
    // Takes the number of changes since the previous call and keeps the largest such gap, then
    // starts the next one.
    const auto stretch = [&] {
        const quint64 now = Observable::changeSerial();
        most = std::max(most, now - last);
        last = now;
    };
    QSharedPointer<Project> again;
    int readBeats = 0;
    int checkBeats = 0;
    {
        // Lives only in this block, so the writing and comparing after it runs without beats.
        const WorkPulse pulse(
            [&] {
                ++beats;
                stretch();
            },
            0);
        // Taken just before the read, so that the changes made while building the project above
        // are not counted as one long first gap.
        last = Observable::changeSerial();
        again = read(path);
        // Closes the last gap, from the final beat to the end of the read, which no beat would
        // measure.
        stretch();
        // Splits the beats into those of the read and those of the check; the cancelling below
        // needs the first number.
        readBeats = beats;
        ValidateProjectVisitor().validate(again);
        checkBeats = beats - readBeats;
    }
    ASSERT_TRUE(again);
    // Makes sure the beats left the result alone: the project read with them writes the same
    // bytes.
    EXPECT_EQ(DataModelWriter(again.data()).writeProjectDocument(), TestSupport::readBytes(path));
    // No more than 40 values may be set between two beats, however large the file.
    EXPECT_LE(most, 40u);
    // The check has to give at least as many beats as there are IDs, here 2000.
    EXPECT_GE(checkBeats, folders * idsPerFolder);

    // Cancels at the first beat, halfway and at the last. The file is unchanged, so the count from
    // the earlier read tells where these beats fall.
    for (const int at : {1, readBeats / 2, readBeats}) {
        SCOPED_TRACE(at);
        int heard = 0;
        const WorkPulse cancel(
            [&] {
                // Throws out of the beat itself, so the exception passes through whatever part of
                // the reader is at work just then.
                if (++heard == at)
                    throw WorkPulse::Cancelled();
            },
            0);
        EXPECT_THROW(read(path), WorkPulse::Cancelled);
        // The read is left in the middle of its work, yet each bulk operation it opened must be
        // closed on the way out.
        EXPECT_EQ(ChangeManager::instance()->bulkDepth(), 0);
    }
}
