/*
 * Checks translation packages and the files behind their language entries. The first tests cover
 * lookups, sorting and undo; the others create real files in temporary folders and follow one
 * entry as it finds its files, records their size and time, notices changes and deletes them. What
 * an entry's path means depends on the file mode: a single file, or a folder holding several files
 * for one language. Deleting in a folder also relies on the project tree, whose file nodes say
 * which files belong to the package.
 */
#include "core/FileTools.h"
#include "model/FileNode.h"
#include "model/PackageNode.h"

#include "ModelTestSupport.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ModelTestSupport;

namespace {

// Whole seconds, far from now, so a rewrite can choose a time of its own.
constexpr qint64 s_baseTime = 1600000000;

// Writes the file and then sets its modification time; the reverse order would let the write
// replace that time. A failed ASSERT leaves this helper but not the calling test.
void writeWithTime(const QString& path, const QByteArray& bytes, qint64 secondsSinceEpoch)
{
    FileTools::writeFile(path, bytes);
    QFile file(path);
    // setFileTime() needs an open file. ReadWrite opens it without cutting off the bytes just
    // written.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(secondsSinceEpoch), QFileDevice::FileModificationTime));
}

// In this mode an entry's path names a folder, and the language's texts are the .json files in it.
ProjectPtr jsonDirProject()
{
    return makeProject(definition(QStringLiteral("json"),
                                  QStringLiteral(R"("file-mode": "language-dir", "file-extensions": ["json"])")));
}

// Gives null for a language that the package lacks; the tests below ask for languages they have
// added.
TranslationUrl* urlOf(TranslationPackage* package, const QString& language)
{
    return package->translationUrl(language);
}

} // namespace

TEST(TranslationPackage, FieldsAndLookups)
{
    const ProjectPtr project = makeProject();
    // The entries are passed out of order to show the sorting, and "de" and "en" share a path to
    // show which one a lookup by path finds.
    TranslationPackage* package = addTranslationPackage(
        project.data(), QStringLiteral("app"),
        {{QStringLiteral("fr"), QStringLiteral("/t/fr.po")}, {QStringLiteral("de"), QStringLiteral("/t/x.po")},
         {QStringLiteral("en"), QStringLiteral("/t/x.po")}});
    EXPECT_EQ(package->names(), (QStringList{QStringLiteral("name"), QStringLiteral("translation_urls")}));
    EXPECT_EQ(package->translationUrls()->itemTag(), QStringLiteral("translation_url"));
    EXPECT_EQ(package->translationUrls()->at(0)->language(), QStringLiteral("de")) << "sorted by language";
    EXPECT_EQ(package->translationUrl(QStringLiteral("fr"))->path(), QStringLiteral("/t/fr.po"));
    // Languages, and paths further down, are compared with regard to case.
    EXPECT_EQ(package->translationUrl(QStringLiteral("FR")), nullptr);
    // Two entries have this path; the first in language order is returned.
    EXPECT_EQ(package->findTranslationUrlByPath(QStringLiteral("/t/x.po"))->language(), QStringLiteral("de"));
    EXPECT_EQ(package->findTranslationUrlByPath(QStringLiteral("/t/X.po")), nullptr);
    EXPECT_EQ(package->translationUrls()->at(0)->names(),
              (QStringList{QStringLiteral("path"), QStringLiteral("language")}));

    TranslationUrl* url = package->translationUrl(QStringLiteral("fr"));
    // Changing the path goes through the project's undo stack, where it leaves a command with the
    // text checked next.
    url->setPath(QStringLiteral("/t/fr2.po"));
    EXPECT_EQ(project->undoStack()->undoText(), QStringLiteral("change translation file path"));
    EXPECT_EQ(url->path(), QStringLiteral("/t/fr2.po"));
}

// Runs of digits are compared as numbers. A plain text comparison would give p1, p10, p2.
TEST(TranslationPackage, PackagesSortByDigitValue)
{
    const ProjectPtr project = makeProject();
    for (const char* name : {"p10", "p2", "p1"})
        addTranslationPackage(project.data(), QString::fromUtf8(name));
    QStringList names;
    for (int i = 0; i < project->translationPackages()->count(); ++i)
        names << project->translationPackages()->at(i)->name();
    EXPECT_EQ(names, (QStringList{QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p10")}));
    EXPECT_EQ(project->translationPackage(QStringLiteral("p10"))->name(), QStringLiteral("p10"));
}

TEST(TranslationFiles, LanguageFolderListsItsOwnFilesOfTheExtension)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("de"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    // Two of these files qualify. "A.JSON" shows that the case of the extension does not matter,
    // while the text file, the hidden file and the file in the subfolder must be left out. The
    // subfolder has to exist before its file can be written.
    for (const char* name : {"b.json", "A.JSON", "notes.txt", ".hidden.json", "sub/x.json"})
        FileTools::writeFile(folder + QLatin1Char('/') + QString::fromUtf8(name), QByteArray("{}"));

    const ProjectPtr dirProject = jsonDirProject();
    // The result is sorted by name, whatever the order of creation: "b.json" was written first.
    EXPECT_EQ(findTranslationFiles(dirProject->frameworkInfo(), folder),
              (QStringList{folder + QStringLiteral("/A.JSON"), folder + QStringLiteral("/b.json")}));
    const QString file = folder + QStringLiteral("/b.json");
    // A path that names a file is returned as it is, even where a folder is the usual case.
    EXPECT_EQ(findTranslationFiles(dirProject->frameworkInfo(), file), QStringList{file});
    // A folder that does not exist and an empty path both give an empty list.
    EXPECT_TRUE(findTranslationFiles(dirProject->frameworkInfo(), dir.filePath(QStringLiteral("fr"))).isEmpty());
    EXPECT_TRUE(findTranslationFiles(dirProject->frameworkInfo(), QString()).isEmpty());

    // File mode 0: a folder is taken as it is, but has no size or time.
    const ProjectPtr fileProject = makeProject();
    EXPECT_EQ(findTranslationFiles(fileProject->frameworkInfo(), folder), QStringList{folder});
    TranslationPackage* package =
        addTranslationPackage(fileProject.data(), QStringLiteral("app"), {{QStringLiteral("de"), folder}});
    TranslationUrl* url = urlOf(package, QStringLiteral("de"));
    // Recording a folder in this mode leaves size and time at 0, the same values as for a missing
    // file.
    url->recordFileState();
    EXPECT_EQ(url->recordedSize(), 0);
    EXPECT_EQ(url->recordedTime(), 0);
}

// A different size is enough to count as a change. With equal size and equal time the file counts
// as unchanged, whatever its bytes. With equal size but a new time the bytes decide, so a mere
// touch is not reported.
TEST(TranslationFiles, ChangesOnDiskAreToldFromTouches)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("de.po"));
    const ProjectPtr project = makeProject();
    TranslationPackage* package =
        addTranslationPackage(project.data(), QStringLiteral("app"), {{QStringLiteral("de"), path}});
    TranslationUrl* url = urlOf(package, QStringLiteral("de"));

    // Nothing there yet.
    url->recordFileState();
    EXPECT_EQ(url->recordedSize(), 0);
    EXPECT_EQ(url->recordedTime(), 0);
    // Absence is a recorded state too: as long as the file is still missing, nothing has changed.
    EXPECT_FALSE(url->isModifiedOnDisk());
    writeWithTime(path, QByteArray("msgid \"a\"\n"), s_baseTime);
    EXPECT_TRUE(url->isModifiedOnDisk()) << "a file appeared";

    url->recordFileState();
    // The ten bytes are msgid, a space, the three characters "a" with its quotes, and the line
    // feed.
    EXPECT_EQ(url->recordedSize(), 10);
    EXPECT_EQ(url->recordedTime(), s_baseTime);
    EXPECT_FALSE(url->isModifiedOnDisk());

    const struct
    {
        const char* name;
        QByteArray bytes;
        qint64 time;
        bool modified;
    } cases[] = {
        {"same bytes, new time", QByteArray("msgid \"a\"\n"), s_baseTime + 60, false},
        {"one byte appended, same time", QByteArray("msgid \"a\"\n\n"), s_baseTime, true},
        {"other bytes of equal length, new time", QByteArray("msgid \"b\"\n"), s_baseTime + 60, true},
        {"other bytes of equal length, same time", QByteArray("msgid \"b\"\n"), s_baseTime, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts by restoring the original bytes and time and recording them again;
        // otherwise it would be compared with what the previous case left behind.
        writeWithTime(path, QByteArray("msgid \"a\"\n"), s_baseTime);
        url->recordFileState();
        writeWithTime(path, c.bytes, c.time);
        EXPECT_EQ(url->isModifiedOnDisk(), c.modified);
    }
}

TEST(TranslationFiles, FolderStateCoversAllItsFiles)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("de"));
    ASSERT_TRUE(QDir().mkpath(folder));
    writeWithTime(folder + QStringLiteral("/a.json"), QByteArray("{}"), s_baseTime);
    writeWithTime(folder + QStringLiteral("/b.json"), QByteArray("{\"x\":1}"), s_baseTime + 5);
    const ProjectPtr project = jsonDirProject();
    TranslationPackage* package =
        addTranslationPackage(project.data(), QStringLiteral("app"), {{QStringLiteral("de"), folder}});
    TranslationUrl* url = urlOf(package, QStringLiteral("de"));
    url->recordFileState();
    // Sizes are added up and the newest time is kept: 2 bytes for a.json plus 7 for b.json, with
    // the time of b.json.
    EXPECT_EQ(url->recordedSize(), 9);
    EXPECT_EQ(url->recordedTime(), s_baseTime + 5);
    // The new content has the same length, so the total stays at 9 bytes. The later time and the
    // different bytes are what reveal the change.
    writeWithTime(folder + QStringLiteral("/a.json"), QByteArray("[]"), s_baseTime + 9);
    EXPECT_TRUE(url->isModifiedOnDisk());
}

TEST(TranslationFiles, DeleteRemovesOnlyFilesOfTheFileNodes)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("de"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The first two files will have a file node, "foreign.json" has none, and "readme.txt" has
    // another extension as well.
    for (const char* name : {"common.json", "MENU.JSON", "foreign.json", "readme.txt"})
        FileTools::writeFile(folder + QLatin1Char('/') + QString::fromUtf8(name), QByteArray("{}"));
    const ProjectPtr project = jsonDirProject();
    TranslationPackage* package =
        addTranslationPackage(project.data(), QStringLiteral("app"), {{QStringLiteral("de"), folder}});
    // The node carries the same name as the package, which is how the package finds its file nodes
    // in the tree.
    auto* node = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("app"));
    addPathNode<FileNode>(node, QStringLiteral("common"));
    addPathNode<FileNode>(node, QStringLiteral("MENU"));
    TranslationUrl* url = urlOf(package, QStringLiteral("de"));

    // The returned list names what could not be removed, so empty means success. The call also
    // records the state anew: the 2 bytes checked below are those of "foreign.json", as
    // "readme.txt" does not have the extension.
    EXPECT_TRUE(url->deleteFiles().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/common.json")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/MENU.JSON")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/foreign.json")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/readme.txt")));
    // The state is that of what is left.
    EXPECT_EQ(url->recordedSize(), 2);
    EXPECT_FALSE(url->isModifiedOnDisk());

    // A package without its node removes nothing.
    TranslationPackage* orphan =
        addTranslationPackage(project.data(), QStringLiteral("lib"), {{QStringLiteral("de"), folder}});
    EXPECT_TRUE(urlOf(orphan, QStringLiteral("de"))->deleteFiles().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/foreign.json")));
}

// Three kinds of path are deleted in turn: an existing file, a folder and a file that was never
// there.
TEST(TranslationFiles, DeleteInFileModeZeroListsWhatStays)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("de.po"));
    FileTools::writeFile(file, QByteArray("x"));
    const QString folder = dir.filePath(QStringLiteral("fr"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const ProjectPtr project = makeProject();
    TranslationPackage* package = addTranslationPackage(
        project.data(), QStringLiteral("app"),
        {{QStringLiteral("de"), file}, {QStringLiteral("fr"), folder},
         {QStringLiteral("it"), dir.filePath(QStringLiteral("it.po"))}});

    TranslationUrl* de = urlOf(package, QStringLiteral("de"));
    // Recording first gives the entry a size of 1, so the zeros checked after the deletion show
    // that deleteFiles() updated the state.
    de->recordFileState();
    EXPECT_TRUE(de->deleteFiles().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(de->recordedSize(), 0);
    EXPECT_EQ(de->recordedTime(), 0);

    // A folder is never removed in file mode 0, and the caller hears of it.
    EXPECT_EQ(urlOf(package, QStringLiteral("fr"))->deleteFiles(), QStringList{folder});
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // A file that is already missing is not a failure and does not appear in the list.
    EXPECT_TRUE(urlOf(package, QStringLiteral("it"))->deleteFiles().isEmpty());
}

TEST(TranslationPackage, MissingPackageNodeIsLogged)
{
    const ProjectPtr project = jsonDirProject();
    TranslationPackage* package = addTranslationPackage(project.data(), QStringLiteral("p"));
    // Capturing starts after the package has been added, so the text checked below comes from the
    // update of the file names.
    LogCapture log;
    package->updateFileNames(project.data());
    // Without a tree node of the package's name there is nothing to take file names from. The list
    // stays empty and the problem is reported through the log.
    EXPECT_TRUE(package->fileNames().isEmpty());
    EXPECT_TRUE(log.text().contains(QStringLiteral("CRIT")));
    EXPECT_TRUE(log.text().contains(QStringLiteral("TranslationPackage")));
    EXPECT_TRUE(log.text().contains(QStringLiteral("package \"p\" not found in tree"))) << log.text().toStdString();
}
