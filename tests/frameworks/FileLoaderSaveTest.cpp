/*
 * Saves small concept trees through loader scripts and compares the bytes on disk with what the
 * script's text, the project's encoding and the file's earlier content call for. A fixture test
 * calls makeProject first, which sets project, package and path, then fills the tree with
 * addConcept, usually runs save and reads path back with saved. Where a script or an encoding
 * fails, known bytes are put at path beforehand and must still be there afterwards. Script
 * failures arrive as exceptions, bytes that cannot be decoded as warnings at the reporter. The
 * last test leaves scripts out and calls writeTextFile and readTextFile directly.
 */
#include "frameworks/FileLoader.h"

#include "ScriptLoaderSupport.h"
#include "formats/FileLoaderFactory.h"
#include "model/EncoderError.h"
#include "model/FileNode.h"
#include "model/IErrorReporter.h"
#include "model/ModelTestSupport.h"
#include "model/PackageNode.h"
#include "model/VerbaError.h"
#include "model/VerbaWarning.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ModelTestSupport;
using ScriptLoaderSupport::ScriptResources;

namespace {

// Expected first line of the line-based scripts' output. Comparing with it also pins the language
// and the format, encoding, indent and sorting values shown in it.
const char s_header[] = R"(# de {"format":"default","encoding":"UTF-8","indent":"  ","sorted":true})" "\n";

// Keeps messages in the order they arrive. Nothing clears the lists, so a count covers all saves
// made in one test.
class RecordingReporter : public IErrorReporter
{
public:
    void reportError(const Error& error) override { errors << error.message(); }
    void reportWarning(const Error& warning) override
    {
        // Warnings come in through the base type Error, so the flag is what proves that the right
        // kind was reported.
        EXPECT_TRUE(warning.isWarning());
        warnings << warning.message();
    }
    void beginDeferring() override {}
    void endDeferring() override {}

    QStringList errors;
    QStringList warnings;
};

// Global because a Qt message handler is a plain function and cannot carry state of its own. A
// test has to clear the list before it installs recordWarning.
QStringList s_qtWarnings;

void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        s_qtWarnings << message;
}

class FileLoaderSave : public ::testing::Test
{
protected:
    // A test that names another framework in makeProject needs that framework's module in this
    // list.
    FileLoaderSave()
        : resources({"lines.mjs", "lines-modify.mjs", "lines-dir.mjs", "gettext-lines.mjs", "arb-lines.mjs",
                     "minimal.mjs"})
    {
    }

    // A project on the framework's loader with the package "main", whose file
    // for "de" is fileName.
    void makeProject(const char* framework, const QString& fileName = QStringLiteral("de.txt"))
    {
        // May be called again within a test, as the loops over cases do: project, path and package
        // are then replaced together. Files written earlier are not removed here, so a case that
        // depends on the old content must write it itself.
        project = ProjectPtr(new Project(createFileLoader(QString::fromUtf8(framework))));
        path = resources.file(fileName);
        addLanguage(project.data(), QStringLiteral("de"));
        addTranslationPackage(project.data(), QStringLiteral("main"), {{QStringLiteral("de"), path}});
        package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("main"));
    }

    // A concept below folder, with folders made on the way.
    ConceptNode* addConcept(FolderNode* folder, const QStringList& names, const QString& text,
                            const QString& pluralForm = QString())
    {
        // Stops before the last name, which is the concept's: {"b", "c"} gives folder b with
        // concept c, and {"a"} makes no folder. The list must not be empty, since last() needs an
        // element.
        for (int i = 0; i + 1 < names.size(); ++i) {
            FolderNode* child = folder->childFolder(names.at(i));
            folder = child ? child : addPathNode<FolderNode>(folder, names.at(i));
        }
        // An existing concept is reused, so a second call with the same names and another plural
        // form adds a translation to it instead of a second concept.
        ConceptNode* concept = folder->childConcept(names.last());
        if (!concept)
            concept = addPathNode<ConceptNode>(folder, names.last());
        addTranslation(concept, QStringLiteral("de"), pluralForm, text);
        return concept;
    }

    // Without a node the whole package is saved. Exceptions pass to the caller.
    void save(FolderNode* node = nullptr)
    {
        project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), node ? node : package, &reporter);
    }

    QByteArray saved() const { return TestSupport::readBytes(path); }

    ScriptResources resources;
    ProjectPtr project;
    // Belongs to the tree of the current project, so pointers kept from before another makeProject
    // call must not be used.
    PackageNode* package = nullptr;
    QString path;
    RecordingReporter reporter;
};

} // namespace

TEST_F(FileLoaderSave, WritesTheScriptsTextWithIdPathsBelowThePackage)
{
    makeProject("lines");
    // Added out of order on purpose: the file has a before b.c. The package name "main" appears in
    // neither id.
    addConcept(package, {QStringLiteral("b"), QStringLiteral("c")}, QStringLiteral("BC"));
    addConcept(package, {QStringLiteral("a")}, QStringLiteral("A"));
    save();
    EXPECT_EQ(saved(), QByteArray(s_header) + "a=A\nb.c=BC\n");
}

TEST_F(FileLoaderSave, OptionalFunctionsAndModuleMayBeMissing)
{
    // Without a module nothing is written.
    makeProject("");
    addConcept(package, {QStringLiteral("a")}, QStringLiteral("A"));
    save();
    EXPECT_FALSE(QFileInfo::exists(path));

    // An "arb" primary file asks for metadata, which this module cannot take.
    makeProject("minimal");
    project->primaryLanguageProperty()->setValue(QStringLiteral("de"));
    addConcept(package, {QStringLiteral("a")}, QStringLiteral("A"));
    save();
    EXPECT_EQ(saved(), QByteArray("saved\n"));
}

TEST_F(FileLoaderSave, SaveFileResultDecidesWhatIsWritten)
{
    struct Case {
        const char* fileName;
        bool exists;
        QByteArray content;
    };
    // Three outcomes that must stay apart: no file at all, an existing file of zero bytes, and a
    // file holding the four characters null. The file name selects the outcome.
    const Case cases[] = {
        {"undefined.txt", false, {}},
        {"empty.txt", true, ""},
        {"null.txt", true, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        makeProject("lines", QString::fromUtf8(c.fileName));
        addConcept(package, {QStringLiteral("a")}, QStringLiteral("A"));
        save();
        EXPECT_EQ(QFileInfo::exists(path), c.exists);
        if (c.exists) {
            EXPECT_EQ(saved(), c.content);
        }
    }
}

TEST_F(FileLoaderSave, ScriptErrorsKeepTheOldFile)
{
    struct Case {
        const char* fileName;
        QString text;
        QString messageStart;
    };
    // The first row fails on an entry, so the message has its id path a.b.c. The second fails for
    // the file as a whole and names no entry.
    const Case cases[] = {
        {"de.txt", QStringLiteral("!throw"), QStringLiteral("Failed to save translation a.b.c: Error: refused")},
        {"throw-string.txt", QStringLiteral("fine"), QStringLiteral("Failed to save translation file: x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        makeProject("lines", QString::fromUtf8(c.fileName));
        // Known old bytes let the last check of the loop tell an untouched file from one that was
        // emptied or partly written before the error.
        TestSupport::writeBytes(path, "old\n");
        addConcept(package, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, c.text);
        try {
            save();
            // Without this line a save that does not throw would skip the catch block and pass its
            // checks unseen.
            ADD_FAILURE() << "saved";
        } catch (const VerbaError& error) {
            EXPECT_EQ(error.code(), 10);
            EXPECT_TRUE(error.message().startsWith(c.messageStart)) << qPrintable(error.message());
        }
        EXPECT_EQ(saved(), QByteArray("old\n"));
    }
}

TEST_F(FileLoaderSave, EntriesCrossTogetherAndAFailureNamesItsEntry)
{
    struct Case {
        const char* name;
        QString text;
        QString message;
    };
    // An Error counts as a failure whether it is thrown or returned. A thrown string counts too,
    // and its message lacks the "Error: " prefix.
    const Case cases[] = {
        {"thrown error", QStringLiteral("!throw"), QStringLiteral("Failed to save translation b.c: Error: refused")},
        {"thrown string", QStringLiteral("!throw-string"), QStringLiteral("Failed to save translation b.c: no")},
        {"returned error", QStringLiteral("!return-error"),
         QStringLiteral("Failed to save translation b.c: Error: returned")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeProject("lines");
        TestSupport::writeBytes(path, "old\n");
        addConcept(package, {QStringLiteral("a")}, QStringLiteral("A"));
        // The failing entry stands between two good ones, so a message naming the first or the
        // last entry of the batch would not match.
        addConcept(package, {QStringLiteral("b"), QStringLiteral("c")}, c.text);
        addConcept(package, {QStringLiteral("d")}, QStringLiteral("D"));
        try {
            save();
            ADD_FAILURE() << "saved";
        } catch (const VerbaError& error) {
            EXPECT_EQ(error.code(), 10);
            EXPECT_TRUE(error.message().startsWith(c.message)) << qPrintable(error.message());
        }
        EXPECT_EQ(saved(), QByteArray("old\n"));
    }

    // Entries after one whose call returned a value that is no error are saved.
    makeProject("lines");
    addConcept(package, {QStringLiteral("a")}, QStringLiteral("A"));
    addConcept(package, {QStringLiteral("b"), QStringLiteral("c")}, QStringLiteral("!return-object"));
    addConcept(package, {QStringLiteral("d")}, QStringLiteral("D"));
    save();
    EXPECT_EQ(saved(), QByteArray(s_header) + "a=A\nb.c=returned\nd=D\n");
}

TEST_F(FileLoaderSave, AFileThatWouldNotChangeIsLeftAlone)
{
    makeProject("minimal");
    addConcept(package, {QStringLiteral("a")}, QStringLiteral("A"));
    TestSupport::writeBytes(path, "saved\n");
    // Any write would set the modification time to now. With the time moved back three days, an
    // unchanged time proves that the file was not written, which equal bytes alone could not show.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    {
        // The inner block closes the file before the save; setFileTime needs it open.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    save();
    EXPECT_EQ(QFileInfo(path).lastModified(), old);
    EXPECT_EQ(saved(), QByteArray("saved\n"));

    // Other bytes, the same text: the file's layout is what the save keeps.
    TestSupport::writeBytes(path, "saved\r\n");
    save();
    EXPECT_EQ(saved(), QByteArray("saved\r\n"));
    // The counterpart: text that differs is written. The old file ends its line with LF, so the
    // new one does as well.
    TestSupport::writeBytes(path, "other\n");
    save();
    EXPECT_EQ(saved(), QByteArray("saved\n"));
}

TEST_F(FileLoaderSave, EmptyPathWarnsAndWritesNothing)
{
    makeProject("lines");
    addConcept(package, {QStringLiteral("a")}, QStringLiteral("A"));
    s_qtWarnings.clear();
    // The handler applies to the whole process, so it is put back straight after the call. It must
    // be restored before the ASSERT below, which returns from the test on failure and would leave
    // it installed. EXPECT_NO_THROW catches exceptions, so the restoring line is reached in that
    // case too.
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    // The package has no file for "fr".
    EXPECT_NO_THROW(project->fileLoader()->saveTranslationFile(project, QStringLiteral("fr"), package, &reporter));
    qInstallMessageHandler(previous);
    ASSERT_EQ(s_qtWarnings.size(), 1);
    EXPECT_TRUE(s_qtWarnings.at(0).startsWith(QStringLiteral("Empty path, won't save language fr")))
        << qPrintable(s_qtWarnings.at(0));
    EXPECT_FALSE(QFileInfo::exists(resources.file(QString())));
}

TEST_F(FileLoaderSave, LanguageDirModeDropsTheFileNode)
{
    makeProject("lines-dir");
    FileNode* file = addPathNode<FileNode>(package, QStringLiteral("common"));
    addConcept(file, {QStringLiteral("x"), QStringLiteral("y")}, QStringLiteral("XY"));
    save(file);
    // In this mode the package's path for "de" is a folder and the file node's name gives the file
    // in it, here de.txt/common.txt. The id is therefore x.y, without "common".
    path = path + QStringLiteral("/common.txt");
    EXPECT_EQ(saved(), QByteArray(s_header) + "x.y=XY\n");
}

TEST_F(FileLoaderSave, GettextSplitsSegmentsAndSendsSourceChanged)
{
    makeProject("gettext-lines");
    addConcept(package, {QStringLiteral("a | pl @ctx")}, QStringLiteral("T"));
    // The same id finds the concept made above and gives it a second translation for the form
    // "other". The file thus has two lines for a, both with the segments pl and ctx split off, but
    // the sourceChanged line just once.
    addConcept(package, {QStringLiteral("a | pl @ctx")}, QStringLiteral("Ts"), QStringLiteral("other"));
    save();
    EXPECT_EQ(saved(), QByteArray(s_header) + "a=T [pl@ctx]\n# a sourceChanged false\na=Ts [pl@ctx]\n");
}

TEST_F(FileLoaderSave, ArbPrimaryFileGetsCommentAndParameters)
{
    makeProject("arb-lines");
    // Makes "de" the primary language, so that its file is the one to carry the comment and
    // parameters.
    project->primaryLanguageProperty()->setValue(QStringLiteral("de"));
    ConceptNode* concept = addConcept(package, {QStringLiteral("greet")}, QStringLiteral("Hallo {name}"));
    concept->commentProperty()->setValue(QStringLiteral("c"));
    concept->parametersProperty()->setParameters(
        {ConceptParameter(QStringLiteral("name"), QJsonObject{{QStringLiteral("type"), QStringLiteral("String")}})},
        QStringLiteral("set parameters"));
    save();
    EXPECT_EQ(saved(), QByteArray(s_header)
                           + "greet=Hallo {name}\n# greet comment \"c\"\n"
                             "# greet parameters {\"name\":{\"type\":\"String\"}}\n");
}

TEST_F(FileLoaderSave, ModifyingFrameworkGetsTheExistingContent)
{
    makeProject("lines-modify");
    addConcept(package, {QStringLiteral("a")}, QStringLiteral("A"));
    save();
    EXPECT_EQ(saved(), QByteArray(s_header) + "a=A\n");

    // Overwrites the result of the first save, which found no file and so wrote the script's text
    // alone. The expected "kept" can then come just from what is on disk when the second save
    // starts.
    TestSupport::writeBytes(path, "kept\n");
    save();
    EXPECT_EQ(saved(), QByteArray("kept\n---\n") + s_header + "a=A\n");
}

TEST_F(FileLoaderSave, UnreadableExistingFileStopsTheSave)
{
    makeProject("lines-modify");
    addConcept(package, {QStringLiteral("a")}, QStringLiteral("A"));
    // Root may read anything, so a folder stands for a file that cannot be read.
    ASSERT_TRUE(QDir().mkpath(path));
    // This script builds on the present content, so a failed read has to end the save. Going on
    // would write a file that lacks what was there.
    try {
        save();
        ADD_FAILURE() << "saved";
    } catch (const Error& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Failed to load "))) << qPrintable(error.message());
    }
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(FileLoaderSave, BadBytesInTheExistingFileAreReported)
{
    makeProject("lines-modify");
    addConcept(package, {QStringLiteral("a")}, QStringLiteral("A"));
    // In UTF-8 the byte E9 opens a sequence of three bytes, and the line feed after it cannot
    // continue one. It is read as U+FFFD, and the save goes on with one warning.
    TestSupport::writeBytes(path, "caf\xe9\n");
    save();
    ASSERT_EQ(reporter.warnings.size(), 1);
    EXPECT_TRUE(reporter.warnings.at(0).contains(QStringLiteral("not valid UTF-8"))) << qPrintable(reporter.warnings.at(0));
    EXPECT_EQ(saved(), QStringLiteral("caf\uFFFD\n---\n").toUtf8() + s_header + "a=A\n");
}

TEST_F(FileLoaderSave, WritesTheProjectEncodingOrRefusesBeforeWriting)
{
    makeProject("lines");
    project->setEncoding(QStringLiteral("ISO-8859-1"));
    // If the project did not take this encoding, the byte checks below would test a different one.
    ASSERT_EQ(project->encoding(), QStringLiteral("ISO-8859-1"));
    ConceptNode* concept = addConcept(package, {QStringLiteral("a")}, QStringLiteral("caf\u00e9"));
    save();
    // Compares the end alone, because s_header has UTF-8 written into it. U+00E9 is the single
    // byte E9 in ISO-8859-1.
    EXPECT_TRUE(saved().endsWith("a=caf\xe9\n"));

    // A Cyrillic letter has no place in ISO-8859-1. The error has to name the file, the encoding
    // and the character so that a user can find the text.
    concept->translationsProperty()->at(0)->textProperty()->setValue(QStringLiteral("\u0436"));
    TestSupport::writeBytes(path, "old\n");
    try {
        save();
        ADD_FAILURE() << "saved";
    } catch (const EncoderError& error) {
        EXPECT_TRUE(error.message().contains(path)) << qPrintable(error.message());
        EXPECT_TRUE(error.message().contains(QStringLiteral("ISO-8859-1"))) << qPrintable(error.message());
        EXPECT_TRUE(error.message().contains(QStringLiteral("'\u0436'"))) << qPrintable(error.message());
    }
    EXPECT_EQ(saved(), QByteArray("old\n"));
}

// Encodings that Qt serves through ICU report their errors only from a
// converter that was never moved: a text they cannot hold is refused before
// anything is written, bytes they cannot decode give the warning.
TEST(TextFileEncoding, ReportsLossInEveryEncoding)
{
    // The encodable and unencodable texts are chosen per encoding: ISO-8859-15 has the euro sign
    // at A4, where ISO-8859-1 has U+00A4, so that sign cannot be written. A row with empty
    // undecodable bytes skips the decoding check.
    const struct {
        const char* encoding;
        QString encodable;
        QByteArray encoded;
        QString unencodable;
        QByteArray undecodable;
    } cases[] = {
        {"windows-1252", QStringLiteral("caf\u00e9 \u20ac"), "caf\xe9 \x80\n", QStringLiteral("\u0101"), QByteArray()},
        {"Shift_JIS", QStringLiteral("\u65e5\u672c"), "\x93\xfa\x96\x7b\n", QStringLiteral("\u00e9"), "a\x80\xff\n"},
        {"ISO-8859-15", QStringLiteral("\u20ac"), "\xa4\n", QStringLiteral("\u00a4"), QByteArray()},
    };
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("file.txt"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        const QString encoding = QString::fromUtf8(c.encoding);
        writeTextFile(path, c.encodable + QLatin1Char('\n'), encoding);
        EXPECT_EQ(TestSupport::readBytes(path), c.encoded);
        // The braces matter: with round brackets this would declare a function. The message starts
        // empty, so any text in it comes from readTextFile.
        VerbaWarning warning{QString()};
        EXPECT_EQ(readTextFile(path, encoding, &warning), c.encodable + QLatin1Char('\n'));
        EXPECT_TRUE(warning.message().isEmpty());

        // The file still holds the encodable text from above, and reading it again shows that the
        // refusal came before the file was touched.
        EXPECT_THROW(writeTextFile(path, c.unencodable, encoding), EncoderError);
        EXPECT_EQ(TestSupport::readBytes(path), c.encoded);

        if (c.undecodable.isEmpty())
            continue;
        TestSupport::writeBytes(path, c.undecodable);
        // The decoded text is ignored here. The warning was checked to be empty after the first
        // read, so its text must come from this one.
        readTextFile(path, encoding, &warning);
        EXPECT_TRUE(warning.message().contains(QStringLiteral("not valid"))) << qPrintable(warning.message());
    }
}
