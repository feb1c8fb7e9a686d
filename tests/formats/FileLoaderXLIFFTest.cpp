/*
 * Checks how XLIFF 1.2 files are read into a project and written back, by comparing recorded load
 * calls, error values and whole file texts with the expected ones. Load tests hand a file to
 * loadCalls and compare the list of add and description calls it yields, in order. Save tests set
 * up a project in a temporary folder, put fixture or inline XML where a language's file belongs,
 * add concepts and read back what the save wrote. The files on disk are state shared between
 * saves: a new target file or unit draws on the source language's file, so the order of saves
 * matters.
 */
#include "formats/FileLoaderXLIFF.h"
#include "formats/XmlLoaderTestSupport.h"
#include "model/EditorConfiguration.h"
#include "model/FileFormat.h"
#include "model/ModelTestSupport.h"
#include "model/PackageNode.h"
#include "model/VerbaError.h"
#include "support/QtPrinters.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ModelTestSupport;
using XmlLoaderTestSupport::loadCalls;

namespace {

// A project with "en" as primary language and one package whose files lie in dir.
struct XliffProject {
    // Registers the languages and their file paths but creates no files, so a test decides which
    // languages start with an existing file by writing to path() before it saves.
    explicit XliffProject(const QTemporaryDir& dir, const QString& framework = QStringLiteral("xliff"),
                          const QStringList& languages = {QStringLiteral("en"), QStringLiteral("de")})
        : loader(new FileLoaderXLIFF(framework))
        , project(new Project(loader))
    {
        QList<QPair<QString, QString>> urls;
        for (const QString& language : languages) {
            addLanguage(project.data(), language);
            urls.append({language, path(dir, language)});
        }
        // The first language in the list becomes the primary one. The list must not be empty,
        // because first() needs an element.
        project->primaryLanguageProperty()->setValue(languages.first());
        addTranslationPackage(project.data(), QStringLiteral("main"), urls);
        package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("main"));
    }
    // The constructor and the tests both take the file name from here, so a fixture written by a
    // test is the file that a later save finds. For "en" the name is messages.en.xlf.
    static QString path(const QTemporaryDir& dir, const QString& language)
    {
        return QDir(dir.path()).filePath(QStringLiteral("messages.%1.xlf").arg(language));
    }
    // A null text leaves that language's translation out altogether, while an empty but non-null
    // string would still add one. The codes "en" and "de" are fixed here, so a project with other
    // languages has to add its translations itself, as the en-US test does.
    ConceptNode* add(const QString& name, const QString& english, const QString& german)
    {
        auto* concept = addPathNode<ConceptNode>(package, name);
        if (!english.isNull())
            addTranslation(concept, QStringLiteral("en"), QString(), english);
        if (!german.isNull())
            addTranslation(concept, QStringLiteral("de"), QString(), german);
        return concept;
    }
    // Saves one language and gives back what is then on disk, not a string from the loader. The
    // path comes from the project, so this also checks that the project points at the file the
    // tests prepared with path().
    QString save(const QString& language)
    {
        loader->saveTranslationFile(project, language, package, nullptr);
        return QString::fromUtf8(TestSupport::readBytes(project->translationFilePath(language, package)));
    }

    // Must stay declared before project: members are initialised in declaration order, and the
    // constructor passes this pointer to the new Project.
    QSharedPointer<FileLoaderXLIFF> loader;
    ProjectPtr project;
    // A node under the project's folder node. This struct does not delete it.
    PackageNode* package = nullptr;
};

// Decodes the fixture as UTF-8 just as save() does with its result, so the two can be compared as
// text and a mismatch prints readably.
QString expected(const char* fixture)
{
    const QString path = TestSupport::dataPath(VX_TEST_DATA_DIR, QString::fromUtf8(fixture));
    return QString::fromUtf8(TestSupport::readBytes(path));
}

} // namespace

// Runs the same checks for both framework names. Where the two differ, the expectation is derived
// from one flag instead of a second table.
TEST(FileLoaderXLIFF, DefinitionsMatchTheBuiltInTables)
{
    for (const char* name : {"xliff", "ng-xliff"}) {
        SCOPED_TRACE(name);
        FileLoaderXLIFF loader{QString::fromUtf8(name)};
        IFrameworkInfo* info = loader.frameworkInfo();
        // The QByteArray makes this a comparison of contents; comparing the bare pointer with the
        // literal would compare addresses.
        const bool angular = QByteArray(name) == "ng-xliff";
        EXPECT_EQ(info->name(), QString::fromUtf8(name));
        EXPECT_FALSE(info->saveEmptyTranslationsDefault());
        EXPECT_TRUE(info->sourceLanguageIsMandatory());
        EXPECT_EQ(info->sourceLanguageIsReadonly(), angular);
        EXPECT_EQ(info->modifiesExistingFiles(), angular);
        const FileFormat* tree = info->fileFormat(QStringLiteral("xliff-1.2"));
        // An assertion that ends the test, since the next lines dereference the pointer. The flat
        // format is guarded in the same way below.
        ASSERT_NE(tree, nullptr);
        EXPECT_TRUE(tree->displayTextInTreeview());
        // Only "xliff" lets concepts be added, removed and renamed in the tree format. For
        // "ng-xliff" this is off, in step with its read-only source language and its changing of
        // existing files only.
        EXPECT_EQ(tree->addRemoveRenameConcepts(), !angular);
        EXPECT_EQ(tree->listFallbackFormat(), QStringLiteral("xliff-1.2-flat"));
        ASSERT_NE(info->fileFormat(QStringLiteral("xliff-1.2-flat")), nullptr);
        EXPECT_TRUE(info->fileFormat(QStringLiteral("xliff-1.2-flat"))->isFlat());
        EXPECT_EQ(info->copyTemplateDefaults(),
                  angular ? QStringList{QStringLiteral("i18n=\"@@%1\"")} : QStringList());
        EXPECT_EQ(info->sourcesToScan(),
                  angular ? QStringList({QStringLiteral("*.ts"), QStringLiteral("*.html")}) : QStringList());
    }
}

// Each unit gives an add call followed by a description call, even when the description is empty.
// Order follows the file, through groups and into a second file element, and is not sorted:
// "z/last" comes first.
TEST(FileLoaderXLIFF, LoadsSourceOrTargetInFileOrder)
{
    FileLoaderXLIFF loader(QStringLiteral("xliff"));
    // The final true loads the language as the source language, so the texts come from the source
    // side of the units.
    const QStringList source = loadCalls(loader, VX_DATA("source.en.xlf"), QString(), QStringLiteral("en"), true);
    EXPECT_EQ(source, QStringList({QStringLiteral("add z/last ; en ;  ; Last"),
                                   QStringLiteral("description z/last ; Shown last"),
                                   QStringLiteral("add gone ; en ;  ; deleted"), QStringLiteral("description gone ; "),
                                   QStringLiteral("add grouped ; en ;  ; in group"),
                                   QStringLiteral("description grouped ; "), QStringLiteral("add dup ; en ;  ; late"),
                                   QStringLiteral("description dup ; "),
                                   QStringLiteral("add second ; en ;  ; second file"),
                                   QStringLiteral("description second ; ")}));
    // Loaded as a target language. The inline element stays in the text as markup, and unit "a"
    // still gives an add call although its text is empty, so the ID is not lost.
    const QStringList target =
        loadCalls(loader, VX_DATA("placeholder.de.xlf"), QStringLiteral("xliff-1.2-flat"), QStringLiteral("de"));
    EXPECT_EQ(target, QStringList({QStringLiteral("add b ; de ;  ; Hallo <x id=\"PH\"/>"),
                                   QStringLiteral("description b ; "), QStringLiteral("add a ; de ;  ; "),
                                   QStringLiteral("description a ; Only <plain> text")}));
}

// A unit without the id XLIFF 1.2 requires names no translation ID: the file
// opens without it, a warning names it, and a save keeps it.
TEST(FileLoaderXLIFF, UnitWithoutIdIsNamedAndKept)
{
    FileLoaderXLIFF loader(QStringLiteral("xliff"));
    // The importer is set up by hand here because the test needs its warnings as well as the
    // recorded calls. Path and language are set before the load.
    ScriptLoaderSupport::RecordingConsumer consumer;
    TranslationImporterObject importer(&consumer);
    const QString path = VX_DATA("source.en.xlf");
    importer.setFilePath(path);
    importer.setLanguage(QStringLiteral("en"), true);
    loader.loadTranslationFile(path, QString(), &importer, QString());
    QStringList warnings;
    for (const VerbaWarning& warning : importer.takeWarnings())
        warnings << warning.message();
    EXPECT_TRUE(warnings.contains(QDir::toNativeSeparators(path)
                                  + QStringLiteral(":13: the translation unit of the source text 'no id' has no id, "
                                                   "which XLIFF 1.2 requires; it is not shown and stays in the file "
                                                   "as it is")))
        << qPrintable(warnings.join(QLatin1Char('\n')));
    // The unit must not reach the consumer in any call, neither as an ID nor as a text.
    EXPECT_FALSE(consumer.calls.join(QLatin1Char('\n')).contains(QStringLiteral("no id")));
    // What the save of the file's own language writes (see
    // ExistingFilesKeepTheirUnitsAndTakeNewOnesFromTheSourceFile).
    EXPECT_TRUE(expected("source.en.expected.xlf").contains(QStringLiteral("<trans-unit>\n        <source>no id</source>")));
}

// A document that cannot be taken as XLIFF 1.2 makes a load throw, while an inspection of one
// returns false and keeps the reason for inspectRefusal().
TEST(FileLoaderXLIFF, RefusesOtherDocuments)
{
    FileLoaderXLIFF loader(QStringLiteral("xliff"));
    // The line number is part of what is expected: -1 for the two documents refused for their
    // content, 0 for the one refused for its declared encoding.
    const struct {
        const char* fixture;
        const char* message;
        int line;
    } cases[] = {
        {"xliff2.xlf", "XLIFF 2.0 is not supported; only 1.2 files can be opened", -1},
        {"entries.resx", "File does not contain valid XLIFF v1.2 data", -1},
        {"latin1-declared.resx", "Encoding 'ISO-8859-1' is not supported in XML files, please use UTF-8", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const QString path = TestSupport::dataPath(VX_TEST_DATA_DIR, QString::fromUtf8(c.fixture));
        try {
            loadCalls(loader, path, QString());
            // Without this a load that throws nothing would pass the test unnoticed.
            ADD_FAILURE() << "loaded";
        } catch (const VerbaError& error) {
            // The three refusals share one code, so the message is what tells them apart.
            EXPECT_EQ(error.code(), 9);
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
            EXPECT_EQ(error.fileName(), path);
            EXPECT_EQ(error.line(), c.line);
        }
    }
    // Filled with "x" beforehand so that the check for empty strings proves the inspection cleared
    // them, even though it refused the file.
    QString source = QStringLiteral("x"), target = QStringLiteral("x"), format = QStringLiteral("x");
    bool plain = true;
    // The add refuses an XLIFF 2.0 file and says why.
    EXPECT_FALSE(loader.inspectTranslationFile(VX_DATA("xliff2.xlf"), QString(), source, target, format, plain));
    EXPECT_TRUE(source.isEmpty() && target.isEmpty() && format.isEmpty());
    EXPECT_EQ(loader.inspectRefusal(), QStringLiteral("XLIFF 2.0 is not supported; only 1.2 files can be opened"));
    // Uses the same loader right after a refusal that had a reason. A missing file is refused
    // without one, and the empty string shows that the earlier message does not linger.
    EXPECT_FALSE(loader.inspectTranslationFile(VX_DATA("missing.xlf"), QString(), source, target, format, plain));
    EXPECT_EQ(loader.inspectRefusal(), QString());
}

// A new project takes its source language from the files: each one names it.
TEST(FileLoaderXLIFF, InspectionTellsTheSourceLanguage)
{
    QTemporaryDir dir;
    const QString prefixed = dir.filePath(QStringLiteral("prefixed.xlf"));
    // Covers two things at once: elements under a namespace prefix, and an underscore in the
    // language code, which has to come out as a hyphen (fr_CA becomes fr-CA).
    TestSupport::writeBytes(prefixed, "<x:xliff xmlns:x=\"urn:oasis:names:tc:xliff:document:1.2\" version=\"1.2\">"
                                      "<x:file source-language=\"fr_CA\" target-language=\"de\"/></x:xliff>");
    const QString notXml = dir.filePath(QStringLiteral("broken.xlf"));
    TestSupport::writeBytes(notXml, "not <xml");
    const QString version21 = dir.filePath(QStringLiteral("v21.xlf"));
    TestSupport::writeBytes(version21, "<xliff version=\"2.1\"><file id=\"f\"/></xliff>");
    const QString version11 = dir.filePath(QStringLiteral("v11.xlf"));
    // Neither this document nor the one without a version declares a namespace, and both are still
    // accepted. A missing namespace is thus no ground for refusal here, unlike a prefix bound to a
    // foreign one.
    TestSupport::writeBytes(version11, "<xliff version=\"1.1\"><file source-language=\"de-DE\"/></xliff>");
    const QString noVersion = dir.filePath(QStringLiteral("none.xlf"));
    TestSupport::writeBytes(noVersion, "<xliff><file source-language=\"de-DE\"/></xliff>");
    // An empty source does not mean a refusal: the text that is not XML is accepted and merely
    // names no language, while the missing file is refused.
    const struct {
        const char* name;
        QString path;
        bool accepted;
        const char* source;
    } cases[] = {
        {"source-language of the first file", VX_DATA("placeholder.de.xlf"), true, "en-US"},
        {"written as files write it", prefixed, true, "fr-CA"},
        {"an XLIFF 2.0 file is refused", VX_DATA("xliff2.xlf"), false, ""},
        {"an XLIFF 2.1 version alone is refused", version21, false, ""},
        {"an older 1.x version is taken", version11, true, "de-DE"},
        {"no version is taken", noVersion, true, "de-DE"},
        {"a file that is no XML names none", notXml, true, ""},
        {"a missing file is refused", dir.filePath(QStringLiteral("missing.xlf")), false, ""},
    };
    FileLoaderXLIFF loader(QStringLiteral("xliff"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The outputs start with stale values, and plain starts as true, so a case passes only if
        // the call sets them all, on refusal too.
        QString source = QStringLiteral("left over");
        QString target = QStringLiteral("left over");
        QString format = QStringLiteral("left over");
        bool plain = true;
        EXPECT_EQ(loader.inspectTranslationFile(c.path, QString(), source, target, format, plain), c.accepted);
        EXPECT_EQ(source, QString::fromUtf8(c.source));
        // Holds even where the file declares a target language: the prefixed document says "de",
        // yet target stays empty.
        EXPECT_TRUE(target.isEmpty() && format.isEmpty() && !plain) << "the file's name tells its language";
    }
}

// With no files on disk, the output depends only on the template, the concepts and the setting for
// saving empty translations.
TEST(FileLoaderXLIFF, NewFilesStartFromTheTemplate)
{
    // Both rows expect the same English file, because both concepts have an English text. Only the
    // German file can differ, since "open" has no German one.
    const struct {
        bool saveEmpty;
        const char* english;
        const char* german;
    } cases[] = {
        {false, "new.en.expected.xlf", "new.de.expected.xlf"},
        {true, "new.en.expected.xlf", "new-save-empty.de.expected.xlf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.german);
        QTemporaryDir dir;
        XliffProject xliff(dir);
        xliff.project->editorConfiguration()->saveEmptyTranslationsProperty()->setValue(c.saveEmpty);
        xliff.add(QStringLiteral("k"), QStringLiteral("Key <x id=\"PH\"/>"),
                  QStringLiteral("Schlüssel <x id=\"PH\"/>"));
        xliff.add(QStringLiteral("open"), QStringLiteral("Open"), QString());
        // German first: there is no English file yet, so it is built from the template too.
        EXPECT_EQ(xliff.save(QStringLiteral("de")), expected(c.german));
        EXPECT_EQ(xliff.save(QStringLiteral("en")), expected(c.english));
        // By now both files exist. The same bytes are expected again, so the German result does
        // not depend on whether the English file was there first, and a repeated save changes
        // nothing.
        EXPECT_EQ(xliff.save(QStringLiteral("de")), expected(c.german));
    }
}

// An existing file keeps its own units as written (the source file its
// targets); a unit new to a target file is the source file's unit with the
// text; a unit whose ID the project dropped goes.
TEST(FileLoaderXLIFF, ExistingFilesKeepTheirUnitsAndTakeNewOnesFromTheSourceFile)
{
    QTemporaryDir dir;
    XliffProject xliff(dir);
    TestSupport::writeBytes(XliffProject::path(dir, QStringLiteral("en")),
                            TestSupport::readBytes(VX_DATA("source.en.xlf")));
    TestSupport::writeBytes(XliffProject::path(dir, QStringLiteral("de")),
                            TestSupport::readBytes(VX_DATA("placeholder.de.xlf")));
    // The concepts added from here on leave out "gone" and "second", which the English fixture
    // has, and "a", which the German one has. Those are the units that have to go.
    xliff.add(QStringLiteral("b"), QStringLiteral("Hello <x id=\"PH\"/>"), QStringLiteral("Hallo <x id=\"PH\"/>"));
    // The ID "z/last" is a path in the project: a folder "z" holding the concept "last". It gets
    // an English text but no German one.
    auto* z = addPathNode<FolderNode>(xliff.package, QStringLiteral("z"));
    addTranslation(addPathNode<ConceptNode>(z, QStringLiteral("last")), QStringLiteral("en"), QString(),
                   QStringLiteral("Last"));
    // The fixture's text is "late", so this is an edit, and its ampersand has to be escaped in the
    // written XML.
    xliff.add(QStringLiteral("dup"), QStringLiteral("late & later"), QStringLiteral("spät"));
    xliff.add(QStringLiteral("grouped"), QStringLiteral("in group"), QStringLiteral("gruppiert"));
    // This ID is in neither fixture, so both files gain a unit for it.
    xliff.add(QStringLiteral("added"), QStringLiteral("Added"), QStringLiteral("Neu"));
    // German goes first, while the English file on disk is still the untouched fixture. Swapping
    // the two saves would make the new German units come from a rewritten English file.
    EXPECT_EQ(xliff.save(QStringLiteral("de")), expected("source.de.expected.xlf"));
    EXPECT_EQ(xliff.save(QStringLiteral("en")), expected("source.en.expected.xlf"));
}

// Validates both kinds of result: a target file that did not exist before and an existing source
// file that is rewritten.
TEST(FileLoaderXLIFF, SavedFilesPassTheSchema)
{
    QTemporaryDir dir;
    XliffProject xliff(dir);
    // The German fixture is deliberately placed as the English file, so the source file here
    // already holds targets. "c" is in no file yet, which covers a new unit too.
    TestSupport::writeBytes(XliffProject::path(dir, QStringLiteral("en")),
                            TestSupport::readBytes(VX_DATA("placeholder.de.xlf")));
    xliff.add(QStringLiteral("b"), QStringLiteral("Hello <x id=\"PH\"/>"), QStringLiteral("Hallo <x id=\"PH\"/>"));
    xliff.add(QStringLiteral("a"), QStringLiteral("Only source"), QStringLiteral("Nur Quelle"));
    xliff.add(QStringLiteral("c"), QStringLiteral("New"), QStringLiteral("Neu"));
    for (const char* language : {"de", "en"}) {
        SCOPED_TRACE(language);
        xliff.save(QString::fromUtf8(language));
        // Valid output gives an empty string. Comparing the string instead of a flag makes a
        // failure print the schema's complaints.
        EXPECT_EQ(XmlLoaderTestSupport::schemaErrors(XliffProject::path(dir, QString::fromUtf8(language)),
                                                     QStringLiteral("xliff-core-1.2-strict.xsd")),
                  QString());
    }
}

// The old target file lends its targets' attributes and its spelling of the
// language; an edited text turns the state into "translated".
TEST(FileLoaderXLIFF, TargetsKeepTheirStatesAndTheFileItsLanguageSpelling)
{
    const QByteArray german = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
                              "  <file source-language=\"en\" target-language=\"de\" datatype=\"plaintext\">\n"
                              "    <body>\n"
                              "      <trans-unit id=\"a\">\n"
                              "        <source>One</source>\n"
                              "        <target state=\"needs-review-translation\" state-qualifier=\"mt-suggestion\">"
                              "Eins</target>\n"
                              "      </trans-unit>\n"
                              "      <trans-unit id=\"b\">\n"
                              "        <source>Two</source>\n"
                              "        <target state=\"new\">Zwei</target>\n"
                              "      </trans-unit>\n"
                              "    </body>\n"
                              "  </file>\n"
                              "</xliff>\n";
    QString english = QString::fromUtf8(german);
    // The English file is derived from the German one so that the two differ only in the target
    // language and the targets.
    english.remove(QStringLiteral(" target-language=\"de\""));
    // The leading whitespace, line break included, goes with each target, so no blank lines are
    // left behind. The pattern cannot cross a line end, so each unit loses just its own target.
    english.remove(QRegularExpression(QStringLiteral("\\s*<target[^\\n]*</target>")));
    QTemporaryDir dir;
    // The project's codes carry regions, while the files declare plain "en" and "de". That
    // mismatch is what the spelling checks below rely on.
    XliffProject xliff(dir, QStringLiteral("xliff"), {QStringLiteral("en-US"), QStringLiteral("de-DE"),
                                                      QStringLiteral("fr-FR"), QStringLiteral("pt-BR")});
    TestSupport::writeBytes(XliffProject::path(dir, QStringLiteral("en-US")), english.toUtf8());
    TestSupport::writeBytes(XliffProject::path(dir, QStringLiteral("de-DE")), german);
    const struct {
        const char* id;
        const char* english;
        const char* german;
    } texts[] = {{"a", "One", "Eins"}, {"b", "Two", "Zwei"}};
    ConceptNode* a = nullptr;
    for (const auto& text : texts) {
        auto* concept = addPathNode<ConceptNode>(xliff.package, QString::fromUtf8(text.id));
        addTranslation(concept, QStringLiteral("en-US"), QString(), QString::fromUtf8(text.english));
        addTranslation(concept, QStringLiteral("de-DE"), QString(), QString::fromUtf8(text.german));
        // French and Brazilian Portuguese have no files yet. They get a text so that the new files
        // written at the end have something to hold.
        for (const char* language : {"fr-FR", "pt-BR"})
            addTranslation(concept, QString::fromUtf8(language), QString(), QStringLiteral("x"));
        // Keeps the first concept, "a", whose German text is edited later.
        a = a ? a : concept;
    }

    xliff.loader->saveTranslationFile(xliff.project, QStringLiteral("de-DE"), xliff.package, nullptr);
    // Nothing was edited, so the file has to come back byte for byte, with both states, the
    // qualifier and the declared "de" rather than "de-DE".
    EXPECT_EQ(TestSupport::readBytes(XliffProject::path(dir, QStringLiteral("de-DE"))), german);

    a->translation(QStringLiteral("de-DE"), QString())->textProperty()->setValue(QStringLiteral("Eins!"));
    xliff.loader->saveTranslationFile(xliff.project, QStringLiteral("de-DE"), xliff.package, nullptr);
    // Only the edited target changes: its state becomes "translated" and its qualifier goes. Unit
    // "b" keeps the state "new", because its text is the same.
    QByteArray edited = german;
    edited.replace("<target state=\"needs-review-translation\" state-qualifier=\"mt-suggestion\">Eins</target>",
                   "<target state=\"translated\">Eins!</target>");
    EXPECT_EQ(TestSupport::readBytes(XliffProject::path(dir, QStringLiteral("de-DE"))), edited);

    // New files follow the others: bare where the bare code still names the
    // language, the full code where it would not (pt is pt-PT).
    const struct {
        const char* language;
        const char* declared;
    } newFiles[] = {{"fr-FR", "target-language=\"fr\""}, {"pt-BR", "target-language=\"pt-BR\""}};
    for (const auto& c : newFiles) {
        SCOPED_TRACE(c.language);
        // The closing quote in the searched text matters: a file declaring "fr-FR" would not match
        // "fr" followed by a quote.
        EXPECT_TRUE(xliff.save(QString::fromUtf8(c.language)).contains(QString::fromUtf8(c.declared)));
    }
}

// A document that names the XLIFF namespace by a prefix is read by local
// names under that prefix and written with it: an edited target, a unit new
// to the file and a new language's file; each passes the strict schema. A
// prefix bound to another namespace is no XLIFF 1.2.
TEST(FileLoaderXLIFF, PrefixedDocumentsAreReadAndWrittenWithTheirPrefix)
{
    const QByteArray english = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<x:xliff xmlns:x=\"urn:oasis:names:tc:xliff:document:1.2\" version=\"1.2\">\n"
                               "  <x:file source-language=\"en\" datatype=\"plaintext\" original=\"app\">\n"
                               "    <x:body>\n"
                               "      <x:trans-unit id=\"a\">\n"
                               "        <x:source>One</x:source>\n"
                               "        <x:note from=\"description\">First</x:note>\n"
                               "      </x:trans-unit>\n"
                               "      <x:trans-unit id=\"b\">\n"
                               "        <x:source>Two</x:source>\n"
                               "      </x:trans-unit>\n"
                               "    </x:body>\n"
                               "  </x:file>\n"
                               "</x:xliff>\n";
    // Derived from the English document: it gains a target language and a target for "a" and loses
    // unit "b", which makes "b" the unit new to the file.
    QByteArray german = english;
    german.replace("source-language=\"en\"", "source-language=\"en\" target-language=\"de\"");
    german.replace("<x:source>One</x:source>", "<x:source>One</x:source>\n        <x:target>Eins</x:target>");
    german.replace("      <x:trans-unit id=\"b\">\n        <x:source>Two</x:source>\n      </x:trans-unit>\n", "");

    QTemporaryDir dir;
    XliffProject xliff(dir, QStringLiteral("xliff"), {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr")});
    TestSupport::writeBytes(XliffProject::path(dir, QStringLiteral("en")), english);
    TestSupport::writeBytes(XliffProject::path(dir, QStringLiteral("de")), german);
    // Called without a language, loadCalls loads as "de", as the expected calls show.
    EXPECT_EQ(loadCalls(*xliff.loader, XliffProject::path(dir, QStringLiteral("de")), QStringLiteral("xliff-1.2-flat")),
              QStringList({QStringLiteral("add a ; de ;  ; Eins"), QStringLiteral("description a ; First")}));
    EXPECT_EQ(loadCalls(*xliff.loader, XliffProject::path(dir, QStringLiteral("en")), QStringLiteral("xliff-1.2-flat"),
                        QStringLiteral("en"), true),
              QStringList({QStringLiteral("add a ; en ;  ; One"), QStringLiteral("description a ; First"),
                           QStringLiteral("add b ; en ;  ; Two"), QStringLiteral("description b ; ")}));

    auto* a = xliff.add(QStringLiteral("a"), QStringLiteral("One"), QStringLiteral("Eins!"));
    xliff.add(QStringLiteral("b"), QStringLiteral("Two"), QStringLiteral("Zwei"));
    // Only "a" gets a French text; "b" has none when the new French file is written.
    addTranslation(a, QStringLiteral("fr"), QString(), QStringLiteral("Un"));
    QByteArray expectedGerman = german;
    expectedGerman.replace("<x:target>Eins</x:target>", "<x:target>Eins!</x:target>");
    // The new unit lands after the last one in the body, with the source taken from the English
    // file, its own target added and the prefix on every tag.
    expectedGerman.replace("      </x:trans-unit>\n    </x:body>",
                           "      </x:trans-unit>\n      <x:trans-unit id=\"b\">\n        <x:source>Two</x:source>\n"
                           "        <x:target>Zwei</x:target>\n      </x:trans-unit>\n    </x:body>");
    EXPECT_EQ(xliff.save(QStringLiteral("de")), QString::fromUtf8(expectedGerman));
    // The English texts equal those in the file, so this save must not change a byte.
    EXPECT_EQ(xliff.save(QStringLiteral("en")), QString::fromUtf8(english));
    const QString french = xliff.save(QStringLiteral("fr"));
    EXPECT_TRUE(french.contains(QStringLiteral("<x:target>Un</x:target>"))) << qPrintable(french);
    // A prefixed tag does not contain this string, so a match would mean a target written without
    // the prefix.
    EXPECT_FALSE(french.contains(QStringLiteral("<target"))) << qPrintable(french);
    for (const char* language : {"en", "de", "fr"}) {
        SCOPED_TRACE(language);
        EXPECT_EQ(XmlLoaderTestSupport::schemaErrors(XliffProject::path(dir, QString::fromUtf8(language)),
                                                     QStringLiteral("xliff-core-1.2-strict.xsd")),
                  QString());
    }

    QByteArray other = english;
    // Only the namespace address changes. Prefix, element names and version stay the same, so the
    // refusal can come from nothing but the namespace.
    other.replace("urn:oasis:names:tc:xliff:document:1.2", "urn:example:other");
    const QString otherPath = QDir(dir.path()).filePath(QStringLiteral("other.xlf"));
    TestSupport::writeBytes(otherPath, other);
    try {
        loadCalls(*xliff.loader, otherPath, QString());
        ADD_FAILURE() << "loaded";
    } catch (const VerbaError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("File does not contain valid XLIFF v1.2 data"));
    }
}

// Symfony keeps the app's keys in "source" and every language's text in
// "target", the source language's too: that target is the source text, and
// an edit of it never touches the key. A source file without targets keeps
// its texts in "source". Each kind: the texts loaded, the bytes after an edit
// of both languages, a new ID, and the schema.
TEST(FileLoaderXLIFF, SourceFileTargetsAreTheSourceTextsAndKeysStay)
{
    // The first row's files hold keys in "source", so the English edit is expected in "target".
    // The second row's English file has its texts in "source", so the edit is expected there and a
    // new English unit gets no target at all.
    const struct {
        const char* name;
        const char* fixture; // "%1" is the language
        const char* firstId;
        const char* secondId;
        const char* newId;
        // The English file's edit: the text as the file has it, and after.
        const char* englishFrom;
        const char* englishTo;
        // The new ID's unit in the English and the German file.
        const char* englishNewUnit;
        const char* germanNewUnit;
    } cases[] = {
        {"keys in source", "symfony-keys.%1.xlf", "action.browse_admin", "action.save", "action.new",
         "<target>Browse backend</target>", "<target>Browse the backend</target>",
         "<source>action.new</source>\n        <target>New</target>\n",
         "<source>action.new</source>\n        <target>Neu</target>\n"},
        {"texts in source", "source-texts.%1.xlf", "browse", "save", "new", "<source>Browse backend</source>",
         "<source>Browse the backend</source>", "<source>New</source>\n      </trans-unit>",
         "<source>New</source>\n        <target>Neu</target>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        XliffProject xliff(dir);
        const QString englishPath = XliffProject::path(dir, QStringLiteral("en"));
        const QString germanPath = XliffProject::path(dir, QStringLiteral("de"));
        const QString fixture = QString::fromUtf8(c.fixture);
        TestSupport::writeBytes(englishPath, TestSupport::readBytes(TestSupport::dataPath(VX_TEST_DATA_DIR, fixture.arg(QStringLiteral("en")))));
        TestSupport::writeBytes(germanPath, TestSupport::readBytes(TestSupport::dataPath(VX_TEST_DATA_DIR, fixture.arg(QStringLiteral("de")))));
        const QString first = QString::fromUtf8(c.firstId);
        const QStringList english =
            loadCalls(*xliff.loader, englishPath, QStringLiteral("xliff-1.2-flat"), QStringLiteral("en"), true);
        // Ends the test on an empty list, because first() on the next line needs an element.
        ASSERT_FALSE(english.isEmpty());
        EXPECT_EQ(english.first(), QStringLiteral("add %1 ; en ;  ; Browse backend").arg(first));
        const QStringList german = loadCalls(*xliff.loader, germanPath, QStringLiteral("xliff-1.2-flat"));
        ASSERT_FALSE(german.isEmpty());
        EXPECT_EQ(german.first(), QStringLiteral("add %1 ; de ;  ; Backend durchsuchen").arg(first));

        // The expected texts are built from the files as they are now, so this has to happen
        // before the first save overwrites them.
        QString expectedEnglish = QString::fromUtf8(TestSupport::readBytes(englishPath));
        expectedEnglish.replace(QString::fromUtf8(c.englishFrom), QString::fromUtf8(c.englishTo));
        QString expectedGerman = QString::fromUtf8(TestSupport::readBytes(germanPath));
        expectedGerman.replace(QStringLiteral("Backend durchsuchen"), QStringLiteral("Backend öffnen"));
        xliff.add(first, QStringLiteral("Browse the backend"), QStringLiteral("Backend öffnen"));
        // The second ID is added with its texts unedited. It has to be in the project, since a
        // save drops units whose ID is gone, and its unit must come out unchanged.
        xliff.add(QString::fromUtf8(c.secondId), QStringLiteral("Save"), QStringLiteral("Speichern"));
        EXPECT_EQ(xliff.save(QStringLiteral("en")), expectedEnglish);
        EXPECT_EQ(xliff.save(QStringLiteral("de")), expectedGerman);

        // Added only after the byte comparisons, which would otherwise have to include the new
        // unit.
        xliff.add(QString::fromUtf8(c.newId), QStringLiteral("New"), QStringLiteral("Neu"));
        // English is saved first so that the new unit is in its file when German is saved. The
        // German unit then repeats that file's "source": the key "action.new" in the first case,
        // the text "New" in the second.
        const QString savedEnglish = xliff.save(QStringLiteral("en"));
        EXPECT_TRUE(savedEnglish.contains(QString::fromUtf8(c.englishNewUnit))) << qPrintable(savedEnglish);
        const QString savedGerman = xliff.save(QStringLiteral("de"));
        EXPECT_TRUE(savedGerman.contains(QString::fromUtf8(c.germanNewUnit))) << qPrintable(savedGerman);
        // Checks the files as the last saves left them, with the edited and the new units in
        // place.
        for (const QString& path : {englishPath, germanPath}) {
            SCOPED_TRACE(qPrintable(path));
            EXPECT_EQ(XmlLoaderTestSupport::schemaErrors(path, QStringLiteral("xliff-core-1.2-strict.xsd")), QString());
        }
    }
}

// Another language's file read for the source texts it repeats gives its
// "source", though its units hold targets.
TEST(FileLoaderXLIFF, LanguageFilesReadForSourceTextsGiveTheirSources)
{
    FileLoaderXLIFF loader(QStringLiteral("xliff"));
    // The last two flags mark a load for source texts from a file that is not the source
    // language's own. Loaded as plain German, the same file gives "Backend durchsuchen" for this
    // ID, as the test above shows.
    const QStringList calls = loadCalls(loader, VX_DATA("source-texts.de.xlf"), QStringLiteral("xliff-1.2-flat"),
                                        QStringLiteral("en"), true, true);
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.first(), QStringLiteral("add browse ; en ;  ; Browse backend"));
}
