/*
 * Drives TranslationSaveTools against small projects built in memory over a real folder, then
 * compares the files on disk, the calls the stub loader recorded and the errors the reporter
 * collected. A save walks languages and, within a language, its save units: file nodes in a
 * language-dir project, packages otherwise. Stale files are found by comparing the file names
 * recorded at load time with the present tree, so a test has to record names before it renames or
 * removes nodes.
 */
#include "project/TranslationSaveTools.h"

#include "project/PipelineTestSupport.h"

#include "model/FileNode.h"
#include "project/TreeManipulator.h"
#include "property/GUndoStack.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace PipelineTestSupport;

namespace {

// The extra key makes "json" the file extension, so file node "old" of language "de" stands for
// de/old.json.
QString languageDirDefinition()
{
    return pipelineDefinition(QStringLiteral("dirs"), true, true, QStringLiteral(R"("file-extensions": ["json"])"));
}

// A language-dir project: package "pkg" with a folder per language and file
// nodes of the given names, their names recorded as after a load.
struct FolderProject : PipelineProject
{
    explicit FolderProject(const QStringList& fileNames)
        : PipelineProject(languageDirDefinition(), {QStringLiteral("de"), QStringLiteral("fr")})
    {
        // The URL of a language is a folder named after its code, and the folder has to exist
        // before a test writes files into it.
        for (const char* code : {"de", "fr"}) {
            const QString language = QString::fromUtf8(code);
            QDir().mkpath(path(language));
            addUrl(QStringLiteral("pkg"), language, language);
        }
        for (const QString& name : fileNames)
            files << ModelTestSupport::addPathNode<FileNode>(package(QStringLiteral("pkg")), name);
        // Must come after the nodes are added: the names recorded here are what a later save
        // compares with the tree to find stale files.
        project->updatePackageFileNames();
    }

    // Kept in the order of the given names, so a test can remove the nodes without looking them
    // up.
    QList<FileNode*> files;
};

} // namespace

TEST(TranslationSaveTools, SaveUnitsArePackagesOrTheirFiles)
{
    FolderProject folders({QStringLiteral("a"), QStringLiteral("b")});
    TranslationSaveTools folderTools(folders.project, &folders.reporter);
    QStringList names;
    for (const TreeNode* unit : folderTools.saveUnits())
        names << unit->name();
    EXPECT_EQ(names, (QStringList{"a", "b"}));

    // Without language folders the package itself is the unit, even though neither package here
    // has a URL.
    PipelineProject files(pipelineDefinition(QStringLiteral("flat"), false, false));
    files.package(QStringLiteral("one"));
    files.package(QStringLiteral("two"));
    TranslationSaveTools fileTools(files.project, &files.reporter);
    names.clear();
    for (const TreeNode* unit : fileTools.saveUnits())
        names << unit->name();
    EXPECT_EQ(names, (QStringList{"one", "two"}));
}

TEST(TranslationSaveTools, RenamedFileNodeMovesItsFileInEveryLanguage)
{
    FolderProject p({QStringLiteral("common"), QStringLiteral("old")});
    for (const char* file : {"de/common.json", "de/old.json", "fr/old.json", "fr/keep.txt"})
        TestSupport::writeBytes(p.path(QString::fromUtf8(file)), "before");
    // The recorded names stay "common" and "old" while the tree now holds "common" and "new", and
    // that difference makes old.json stale.
    ASSERT_FALSE(TreeManipulator(p.project).rename({"pkg", "old"}, QStringLiteral("new")).isError());

    TranslationSaveTools tools(p.project, &p.reporter);
    EXPECT_TRUE(tools.saveTranslationFiles());
    for (const char* file : {"de/common.json", "de/new.json", "fr/common.json", "fr/new.json", "fr/keep.txt"})
        EXPECT_TRUE(QFile::exists(p.path(QString::fromUtf8(file)))) << file;
    for (const char* file : {"de/old.json", "fr/old.json"})
        EXPECT_FALSE(QFile::exists(p.path(QString::fromUtf8(file)))) << file;
    // The bytes are what the stub loader writes, not "before", so new.json is written from the
    // project and is not the old file under another name.
    EXPECT_EQ(TestSupport::readBytes(p.path(QStringLiteral("fr/new.json"))), QByteArray("fr"));
    // One deferral spans the whole save, and a depth of 0 shows that it was closed again.
    EXPECT_EQ(p.reporter.deferrals, 1);
    EXPECT_EQ(p.reporter.deferDepth, 0);
}

// Recorded names reach a delete; one that leads out of the language folder
// deletes nothing.
TEST(TranslationSaveTools, StaleNamesLeadingOutOfTheFolderAreRefused)
{
    // Seen from folder "de" these names point to x.json and y.json beside it and to sub/z.json
    // below it; a backslash counts as a separator too.
    FolderProject p({QStringLiteral("../x"), QStringLiteral("..\\y"), QStringLiteral("sub/z")});
    for (const char* file : {"x.json", "de/sub/z.json", "y.json"})
        TestSupport::writeBytes(p.path(QString::fromUtf8(file)), "outside");
    // Removing the nodes leaves their names recorded without a node, which is the condition for a
    // delete.
    for (FileNode* node : p.files)
        p.package(QStringLiteral("pkg"))->children()->remove(node, QStringLiteral("remove node"));

    TranslationSaveTools tools(p.project, &p.reporter);
    tools.removeStaleFiles();
    for (const char* file : {"x.json", "de/sub/z.json", "y.json"})
        EXPECT_TRUE(QFile::exists(p.path(QString::fromUtf8(file)))) << file;
}

TEST(TranslationSaveTools, FailingLanguageDoesNotStopTheOthers)
{
    PipelineProject p(pipelineDefinition(QStringLiteral("flat"), false, false),
                      {QStringLiteral("de"), QStringLiteral("fr")});
    p.addUrl(QStringLiteral("one"), QStringLiteral("de"), QStringLiteral("one-de.txt"));
    p.addUrl(QStringLiteral("one"), QStringLiteral("fr"), QStringLiteral("one-fr.txt"));
    p.addUrl(QStringLiteral("two"), QStringLiteral("de"), QStringLiteral("two-de.txt"));
    p.addUrl(QStringLiteral("two"), QStringLiteral("fr"), QStringLiteral("two-fr.txt"));
    // The stub loader fails for this language, but still lists the attempt in its saved calls, so
    // the pair "de", "one" is expected below.
    p.loader->failingLanguages.insert(QStringLiteral("de"));

    TranslationSaveTools tools(p.project, &p.reporter);
    EXPECT_FALSE(tools.saveTranslationFiles());
    // German stops at its first unit; French is written whole.
    EXPECT_EQ(p.loader->saved, (QList<QPair<QString, QString>>{{"de", "one"}, {"fr", "one"}, {"fr", "two"}}));
    EXPECT_TRUE(QFile::exists(p.path(QStringLiteral("two-fr.txt"))));
    // A single error, since package "two" is not tried for German after "one" has failed.
    ASSERT_EQ(p.reporter.errors.size(), 1);
    EXPECT_EQ(p.reporter.errors.first().text, QStringLiteral("disk full"));
    EXPECT_EQ(p.reporter.errors.first().fileName, QStringLiteral("one"));
    EXPECT_EQ(p.reporter.deferDepth, 0);
}

TEST(TranslationSaveTools, ReadOnlySourceLanguageIsSkippedOnlyWhenIdsAreFixed)
{
    // Two separate reasons leave the source language out: it is read-only while IDs cannot change,
    // or its texts are embedded in the other files. Read-only alone is not enough, because changed
    // IDs still have to reach the source file.
    const struct {
        const char* name;
        bool readOnly;
        bool fixedIds;
        bool embedded;
        QStringList written;
    } cases[] = {
        {"read-only with fixed IDs", true, true, false, {"de"}},
        {"read-only, IDs may change", true, false, false, {"de", "en"}},
        {"writable source", false, true, false, {"de", "en"}},
        {"embedded source texts", false, false, true, {"de"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString keys = QStringLiteral(R"("source-language-is-readonly": %1)")
                           .arg(c.readOnly ? QStringLiteral("true") : QStringLiteral("false"));
        // The leading comma continues the JSON key above; both are spliced into the same
        // definition object.
        if (c.fixedIds)
            keys += QStringLiteral(R"(, "formats": {"default": {"flags": {"add-remove-rename-concepts": false}}})");
        PipelineProject p(pipelineDefinition(QStringLiteral("xliff"), false, false, keys),
                          {QStringLiteral("en"), QStringLiteral("de")});
        // Makes "en" the source language; without it the read-only key would have no language to
        // apply to.
        p.project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
        p.project->embeddedSourceTextsProperty()->setValue(c.embedded);
        p.addUrl(QStringLiteral("pkg"), QStringLiteral("en"), QStringLiteral("en.xlf"));
        p.addUrl(QStringLiteral("pkg"), QStringLiteral("de"), QStringLiteral("de.xlf"));

        TranslationSaveTools tools(p.project, &p.reporter);
        EXPECT_TRUE(tools.saveTranslationFiles());
        QStringList written;
        // With one package there is one saved call per written language, so this list also pins
        // the order: "de" comes before "en" although the project names "en" first.
        for (const auto& [language, unit] : p.loader->saved)
            written << language;
        EXPECT_EQ(written, c.written);
    }
}
