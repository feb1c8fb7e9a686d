/*
 * Exercises the resx loader end to end: creating it by name, loading and inspecting files, and
 * saving them back, with some checks running the xliff loader beside it. Loads are compared as
 * recorded call strings from loadCalls, while saves go through ResxProject, a small project with
 * one package whose translations a test fills in before writing. A save test puts a file in a
 * temporary folder or lets the save create it, builds the project over that path, sets the order
 * and adds the translations, then saves. The result is compared with fixture files, with bytes
 * built in the test, or with what the loader reads back.
 */
#include "formats/FileLoaderFactory.h"
#include "formats/FileLoaderRESX.h"
#include "formats/FileLoaderXLIFF.h"
#include "formats/XmlLoaderTestSupport.h"
#include "model/EditorConfiguration.h"
#include "model/FileFormat.h"
#include "model/LanguageCatalog.h"
#include "model/ModelTestSupport.h"
#include "model/PackageNode.h"
#include "model/VerbaError.h"
#include "serialization/XmlDocument.h"
#include "support/QtPrinters.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDomDocument>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ModelTestSupport;
using XmlLoaderTestSupport::loadCalls;

namespace {

// Saving writes to the project's own path, so a test works on a copy in its temporary folder and
// the fixture in the data directory stays as it is for the other tests.
QString copyTo(const QTemporaryDir& dir, const QString& fixture, const QString& name)
{
    const QString path = QDir(dir.path()).filePath(name);
    TestSupport::writeBytes(path, TestSupport::readBytes(TestSupport::dataPath(VX_TEST_DATA_DIR, fixture)));
    return path;
}

QString fixtureText(const char* name)
{
    return QString::fromUtf8(TestSupport::readBytes(TestSupport::dataPath(VX_TEST_DATA_DIR, QString::fromUtf8(name))));
}

struct ResxProject {
    // Both languages exist in every project and "en" is the primary one, whichever language gets
    // the file. Only `language` is given a path in the package "main", so save() has to be called
    // with that same language.
    explicit ResxProject(const QString& path, const QString& language = QStringLiteral("de"))
        : loader(new FileLoaderRESX(QStringLiteral("resx")))
        , project(new Project(loader))
    {
        addLanguage(project.data(), QStringLiteral("en"));
        addLanguage(project.data(), QStringLiteral("de"));
        project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
        addTranslationPackage(project.data(), QStringLiteral("main"), {{language, path}});
        package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("main"));
    }
    // Returns the new concept so that a test can go on with it, for example to set its comment,
    // add a second language or fetch the translation for a sort ID. The empty QString is the same
    // form argument that translation() takes later when a test looks the translation up again.
    ConceptNode* add(const QString& name, const QString& language, const QString& text)
    {
        auto* concept = addPathNode<ConceptNode>(package, name);
        addTranslation(concept, language, QString(), text);
        return concept;
    }
    // Reads the file back from the path the project itself reports, so the result is what is on
    // disk after the save. The bytes are not decoded, which lets callers compare byte-order marks
    // and line endings too.
    QByteArray save(const QString& language)
    {
        loader->saveTranslationFile(project, language, package, nullptr);
        return TestSupport::readBytes(project->translationFilePath(language, package));
    }

    // Has to stay declared before `project`: members are initialised in declaration order, and the
    // Project constructor is handed this pointer.
    QSharedPointer<FileLoaderRESX> loader;
    ProjectPtr project;
    PackageNode* package = nullptr;
};

} // namespace

// Names match exactly and by case: "resx" and "xliff" are accepted while "Resx" and "XLIFF" are
// refused, and "ng-xliff" does not open the door to another prefix such as "foo-xliff".
TEST(FileLoaderRESX, FactoryAndConstructorTakeOnlyKnownNames)
{
    // The shared pointer returned by the factory is a temporary, so the raw pointer taken from it
    // serves only for the type check within this one statement.
    EXPECT_NE(dynamic_cast<FileLoaderRESX*>(createFileLoader(QStringLiteral("resx")).data()), nullptr);
    EXPECT_NE(dynamic_cast<FileLoaderXLIFF*>(createFileLoader(QStringLiteral("xliff")).data()), nullptr);
    EXPECT_NE(dynamic_cast<FileLoaderXLIFF*>(createFileLoader(QStringLiteral("ng-xliff")).data()), nullptr);
    // `resx` picks the way in: true calls the FileLoaderRESX constructor directly, false goes
    // through the factory. Both have to throw the same message with the name quoted as given.
    const struct {
        const char* name;
        bool resx;
    } refused[] = {{"Resx", true}, {"foo-xliff", false}, {"XLIFF", false}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        try {
            if (c.resx)
                FileLoaderRESX loader(name);
            else
                createFileLoader(name);
            ADD_FAILURE() << "accepted";
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Unknown framework '%1'").arg(name));
        }
    }
}

TEST(FileLoaderRESX, DefinitionMatchesTheBuiltInTable)
{
    FileLoaderRESX loader(QStringLiteral("resx"));
    IFrameworkInfo* info = loader.frameworkInfo();
    EXPECT_EQ(info->name(), QStringLiteral("resx"));
    EXPECT_EQ(info->translationOrderDefault(), QStringLiteral("keep_original"));
    EXPECT_EQ(info->fileExtensions(), QStringList{QStringLiteral("resx")});
    // The pointer is dereferenced right below, hence the ASSERT: a missing format ends the test
    // here instead of crashing it.
    const FileFormat* resx = info->fileFormat(QStringLiteral("resx"));
    ASSERT_NE(resx, nullptr);
    EXPECT_TRUE(resx->nestedKeys());
    EXPECT_TRUE(resx->splitJoinKeys());
    // The fallback is given by name only, so the next check makes sure that the name resolves to a
    // format of the same framework. The two formats differ in shape: "resx" nests its keys and
    // splits them, "plaintext-resx" is flat.
    EXPECT_EQ(resx->listFallbackFormat(), QStringLiteral("plaintext-resx"));
    ASSERT_NE(info->fileFormat(QStringLiteral("plaintext-resx")), nullptr);
    EXPECT_TRUE(info->fileFormat(QStringLiteral("plaintext-resx"))->isFlat());
}

TEST(FileLoaderRESX, LoadsStringEntriesOnly)
{
    // Each entry gives an "add" call with ID, language, form and text, followed by a "comment"
    // call even when the comment is empty. The form is empty throughout, which leaves two spaces
    // between its separators. An entry without a value still arrives, with empty text, and the
    // order of the calls counts because whole lists are compared.
    const QStringList split = {
        QStringLiteral("add a/b/c ; de ;  ; x &lt; y"), QStringLiteral("comment a/b/c ; c"),
        QStringLiteral("add a//b ; de ;  ; two"),       QStringLiteral("comment a//b ; "),
        QStringLiteral("add typed ; de ;  ; typed"),    QStringLiteral("comment typed ; "),
        QStringLiteral("add novalue ; de ;  ; "),       QStringLiteral("comment novalue ; "),
    };
    // The flat format reports the same calls with unsplit names, so its list is derived from the
    // split one. replaceInStrings changes both the "add" and the "comment" line of an ID: "a/b/c"
    // becomes "a.b.c", and "a//b" becomes "a..b", where the empty middle part shows that two
    // adjacent dots are not merged when a key is split.
    QStringList whole = split;
    whole.replaceInStrings(QStringLiteral("a/b/c"), QStringLiteral("a.b.c"));
    whole.replaceInStrings(QStringLiteral("a//b"), QStringLiteral("a..b"));
    // An empty format name has to behave like "resx", the format that splits keys.
    const struct {
        const char* format;
        QStringList expected;
    } cases[] = {{"resx", split}, {"", split}, {"plaintext-resx", whole}};
    FileLoaderRESX loader(QStringLiteral("resx"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(loadCalls(loader, VX_DATA("entries.resx"), QString::fromUtf8(c.format)), c.expected);
    }
}

// Only strings are translatable: a file reference ("..\\flag.png;
// System.Drawing.Bitmap, ...") or a null reference is no text to show, and
// stays as it is whatever the project's IDs and order are.
TEST(FileLoaderRESX, TypedResourcesAreKeptAndNotShown)
{
    FileLoaderRESX loader(QStringLiteral("resx"));
    EXPECT_EQ(loadCalls(loader, VX_DATA("file-references.resx"), QStringLiteral("resx")),
              (QStringList{QStringLiteral("add AppTitle ; de ;  ; Flags of the world"), QStringLiteral("comment AppTitle ; "),
                           QStringLiteral("add Greeting ; de ;  ; Hello"), QStringLiteral("comment Greeting ; ")}));

    const QByteArray original = TestSupport::readBytes(VX_DATA("file-references.resx"));
    // Order 2 edits the file in place and order 0 rewrites it alphabetically, so the typed entries
    // have to survive both ways of saving.
    for (const int order : {2, 0}) {
        SCOPED_TRACE(order);
        QTemporaryDir dir;
        const QString path = copyTo(dir, QStringLiteral("file-references.resx"), QStringLiteral("de.resx"));
        ResxProject resx(path);
        resx.project->editorConfiguration()->setTranslationOrder(order);
        resx.add(QStringLiteral("AppTitle"), QStringLiteral("de"), QStringLiteral("Flaggen der Welt"));
        // The text is the one already in the file. The entry is still added, since an ID that the
        // project lacks is removed on save and the comparison with the original would fail.
        resx.add(QStringLiteral("Greeting"), QStringLiteral("de"), QStringLiteral("Hello"));
        const QByteArray saved = resx.save(QStringLiteral("de"));
        // Only the in-place save can be predicted byte for byte: the original with a single value
        // replaced. With order 0 entries may move, so there the test relies on the fragments and
        // the schema check below.
        if (order == 2) {
            QByteArray expected = original;
            expected.replace("<value>Flags of the world</value>", "<value>Flaggen der Welt</value>");
            EXPECT_EQ(saved, expected);
        }
        for (const char* kept : {"<data name=\"flag_de\" type=\"System.Resources.ResXFileRef, System.Windows.Forms\">",
                                 "<value>..\\Resources\\flag_de.png;System.Drawing.Bitmap, System.Drawing, Version=4.0.0.0",
                                 "<value>..\\Resources\\readme.txt;System.String, mscorlib",
                                 "<data name=\"Nothing\" type=\"System.Resources.ResXNullRef, System.Windows.Forms\">"})
            EXPECT_TRUE(saved.contains(kept)) << kept;
        EXPECT_EQ(XmlLoaderTestSupport::schemaErrors(path, QStringLiteral("resx-structure.xsd")), QString());
    }
}

TEST(FileLoaderRESX, RefusesWrongRootAndEncoding)
{
    // `line` is the position the error has to carry. The two refusals differ in it: -1 when the
    // root element is wrong, 0 when the declared encoding is refused.
    const struct {
        const char* fixture;
        const char* message;
        int line;
    } cases[] = {
        {"wrong-root.resx", "File does not contain valid resource data", -1},
        {"latin1-declared.resx", "Encoding 'ISO-8859-1' is not supported in XML files, please use UTF-8", 0},
    };
    FileLoaderRESX loader(QStringLiteral("resx"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const QString path = TestSupport::dataPath(VX_TEST_DATA_DIR, QString::fromUtf8(c.fixture));
        try {
            loadCalls(loader, path, QStringLiteral("resx"));
            ADD_FAILURE() << "loaded";
        } catch (const VerbaError& error) {
            EXPECT_EQ(error.code(), 9);
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
            EXPECT_EQ(error.fileName(), path);
            EXPECT_EQ(error.line(), c.line);
        }
        // Inspection answers the same files with false instead of an exception. `target` is preset
        // to a marker to show that a refused file leaves the caller's value alone.
        QString source, target = QStringLiteral("kept"), format;
        bool plain = true;
        EXPECT_FALSE(loader.inspectTranslationFile(path, QString(), source, target, format, plain));
        EXPECT_EQ(target, QStringLiteral("kept"));
    }
}

// The entry names decide the format and the values decide the language. A dotted key such as
// "menu.file.open" gives "resx", while names that read as sentences, such as "Open the file", give
// "plaintext-resx" with `plain` set. The one-letter values of the second case are too little to
// guess from, so its language stays empty.
TEST(FileLoaderRESX, InspectionGuessesFormatAndLanguage)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        const char* content;
        const char* format;
        bool plain;
        const char* language;
    } cases[] = {
        {"keys", "<root><data name=\"menu.file.open\"><value>Die Datei wird jetzt geöffnet und gelesen, "
                 "bitte warten Sie einen Moment, bis der Vorgang abgeschlossen ist.</value></data></root>",
         "resx", false, "de"},
        {"texts", "<root><data name=\"Open the file\"><value>x</value></data>"
                  "<data name=\"Close all windows\"><value>y</value></data></root>",
         "plaintext-resx", true, ""},
    };
    FileLoaderRESX loader(QStringLiteral("resx"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QDir(dir.path()).filePath(QString::fromUtf8(c.name) + QStringLiteral(".resx"));
        TestSupport::writeBytes(path, QByteArray(c.content));
        QString source, target, format;
        // Starts as the opposite of the expected value, so an inspection that never sets the flag
        // fails the check.
        bool plain = !c.plain;
        ASSERT_TRUE(loader.inspectTranslationFile(path, QString(), source, target, format, plain));
        EXPECT_EQ(format, QString::fromUtf8(c.format));
        EXPECT_EQ(plain, c.plain);
        // The expected code goes through the catalogue because inspection reports normalised
        // codes; a German text, for instance, comes back as "de-DE" in the next test and not as
        // "de".
        EXPECT_EQ(target, *c.language ? LanguageCatalog().normalizedLanguageCode(QString::fromUtf8(c.language))
                                      : QString());
    }
}

// .NET finds a satellite file by the culture in its name, which decides over
// the texts: Brazilian Portuguese reads as Portuguese of Portugal to the text
// guess, and the real pt-PT file would then be dropped as a duplicate. Only a
// file whose name has no culture is guessed from its texts.
TEST(FileLoaderRESX, InspectionTakesTheCultureFromTheFileName)
{
    const QByteArray portuguese = "O arquivo do projeto guarda tudo o que os arquivos de tradu\xc3\xa7\xc3\xa3o n\xc3\xa3o "
                                  "conseguem guardar: os idiomas do projeto, a configura\xc3\xa7\xc3\xa3o dos pacotes "
                                  "e os coment\xc3\xa1rios dos tradutores.";
    const QByteArray spanish = "El archivo del proyecto guarda todo lo que los archivos de traducci\xc3\xb3n no pueden "
                               "guardar: los idiomas del proyecto, la configuraci\xc3\xb3n de los paquetes y los "
                               "comentarios de los traductores.";
    // The literals are split after \x9c on purpose. A hex escape takes in every hex digit that
    // follows, so the "be" of "bersetzung" would become part of the escape if it stood in the same
    // literal.
    const QByteArray german = "Die Projektdatei enth\xc3\xa4lt alles, was die \xc3\x9c" "bersetzungsdateien nicht "
                              "aufnehmen k\xc3\xb6nnen: die Sprachen des Projekts und die Kommentare der \xc3\x9c"
                              "bersetzer.";
    // Several cases pair a culture with a text in another language, so the result shows which of
    // the two won: "zh-Hans" over German text has to give "zh-CN", not "de-DE". A culture without
    // a region gets one, as "es" gives "es-ES". In "App.Strings.resx" the middle part is no
    // culture, so there the text decides.
    const struct {
        const char* name;
        QByteArray text;
        const char* language;
    } cases[] = {
        {"Resources.pt-BR.resx", portuguese, "pt-BR"},
        {"Resources.es-MX.resx", spanish, "es-MX"},
        {"Resources.es.resx", spanish, "es-ES"},
        {"Resources.pt-PT.resx", portuguese, "pt-PT"},
        {"Resources.zh-Hans.resx", german, "zh-CN"},
        {"Resources.sr-Latn.resx", german, "sr-Latn-RS"},
        {"a culture the catalogue lacks", spanish, ""},
        {"Resources.resx", german, "de-DE"},
        {"App.Strings.resx", german, "de-DE"},
    };
    QTemporaryDir dir;
    FileLoaderRESX loader(QStringLiteral("resx"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case with a description in place of a file name uses "Resources.es-419.resx". Its
        // culture counts as one although the catalogue has no entry for it, so the target stays
        // empty and the Spanish text is not used for a guess.
        const QString name = QByteArray(c.name).endsWith(".resx") ? QString::fromUtf8(c.name)
                                                                  : QStringLiteral("Resources.es-419.resx");
        const QString path = QDir(dir.path()).filePath(name);
        TestSupport::writeBytes(path, "<root><data name=\"about.text\"><value>" + c.text + "</value></data></root>");
        QString source, target, format;
        bool plain = true;
        ASSERT_TRUE(loader.inspectTranslationFile(path, QString(), source, target, format, plain));
        EXPECT_EQ(target, QString::fromUtf8(c.language));
    }
}

TEST(FileLoaderRESX, NewFileStartsFromTheTemplate)
{
    QTemporaryDir dir;
    // "en" is the primary language of ResxProject and "de" is not, and each has its own expected
    // file for the same two entries.
    const struct {
        const char* language;
        const char* expected;
    } cases[] = {
        {"en", "new-primary.expected.resx"},
        {"de", "new-other.expected.resx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const QString language = QString::fromUtf8(c.language);
        // The test does not create the language folder, so it has to exist by the time save()
        // reads the file back.
        const QString path = QDir(dir.path()).filePath(language + QStringLiteral("/strings.resx"));
        ResxProject resx(path, language);
        // This text holds an escaped ampersand and inline tags together, while "a" below holds a
        // bare "&". That covers the forms of markup the writer has to tell apart. The entries are
        // added as "b" before "a", so the order of adding differs from that of the IDs.
        resx.add(QStringLiteral("b"), language, QStringLiteral("Tom &amp; Jerry <b>bold</b>"))
            ->commentProperty()
            ->setValue(QStringLiteral("note"));
        resx.add(QStringLiteral("a"), language, QStringLiteral("R&D"));
        EXPECT_EQ(QString::fromUtf8(resx.save(language)),
                  fixtureText(c.expected));
        // A bare "&" is written escaped and reads back escaped.
        EXPECT_TRUE(loadCalls(*resx.loader, path, QStringLiteral("resx"))
                        .contains(QStringLiteral("add a ; de ;  ; R&amp;D")));
    }
}

TEST(FileLoaderRESX, SavedFilesPassTheSchema)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("strings.resx"));
    ResxProject resx(path, QStringLiteral("en"));
    resx.add(QStringLiteral("a.b"), QStringLiteral("en"), QStringLiteral("text"));
    resx.save(QStringLiteral("en"));
    // schemaErrors returns the problems as text, so an empty string means that the file passed.
    EXPECT_EQ(XmlLoaderTestSupport::schemaErrors(path, QStringLiteral("resx-structure.xsd")), QString());
}

TEST(FileLoaderRESX, SaveUpdatesOnlyStringEntries)
{
    // The duplicates fixture runs under both orders with the same three translations, so any
    // difference between its two expected files comes from the order alone.
    const struct {
        const char* fixture;
        int order;
        const char* expected;
    } cases[] = {
        {"entries.resx", 2, "entries.keep-original.expected.resx"},
        {"duplicates.resx", 2, "duplicates.keep-original.expected.resx"},
        {"duplicates.resx", 0, "duplicates.alphabetically.expected.resx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        QTemporaryDir dir;
        const QString path = copyTo(dir, QString::fromUtf8(c.fixture), QStringLiteral("de.resx"));
        ResxProject resx(path);
        resx.project->editorConfiguration()->setTranslationOrder(c.order);
        // Wrapping one side in QByteArray makes this a comparison of contents; two plain const
        // char pointers would be compared by address.
        if (QByteArray(c.fixture) == "entries.resx") {
            resx.add(QStringLiteral("typed"), QStringLiteral("de"), QStringLiteral("getippt"));
            resx.add(QStringLiteral("novalue"), QStringLiteral("de"), QStringLiteral("neu"));
            // IDs are given here as whole dotted names, the way "plaintext-resx" loads them. The
            // text replaces "two" from the fixture, while "a.b.c" below keeps the text it is
            // loaded with.
            resx.add(QStringLiteral("a..b"), QStringLiteral("de"), QStringLiteral("zwei"));
            resx.add(QStringLiteral("a.b.c"), QStringLiteral("de"), QStringLiteral("x &lt; y"));
        } else {
            resx.add(QStringLiteral("new"), QStringLiteral("de"), QStringLiteral("neu"));
            resx.add(QStringLiteral("first"), QStringLiteral("de"), QStringLiteral("eins"));
            resx.add(QStringLiteral("dup"), QStringLiteral("de"), QStringLiteral("spät"));
        }
        EXPECT_EQ(QString::fromUtf8(resx.save(QStringLiteral("de"))),
                  fixtureText(c.expected));
    }
}

// A satellite file as .NET tools write it (byte-order mark, CRLF, "utf-8",
// " />"): entries it has stay, an explicit empty value included; a missing
// translation is added only with save-empty-translations, since an empty
// entry hides the neutral file's text; deleted IDs go.
TEST(FileLoaderRESX, SatelliteFilesKeepTheirEntriesAndLayout)
{
    // Entries are passed in with plain "\n" and the whole file is converted once at the end. An
    // entry that already held "\r\n" would end up with a doubled carriage return. The lambda
    // returns a copy, although replace() gives back a reference to the local array.
    auto file = [](const QByteArray& entries) {
        QByteArray bytes = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n" + entries + "</root>\n";
        return bytes.replace("\n", "\r\n");
    };
    const QByteArray a = "  <data name=\"a\" xml:space=\"preserve\">\n    <value>A</value>\n  </data>\n";
    const QByteArray b = "  <data name=\"b\" xml:space=\"preserve\">\n    <value />\n  </data>\n";
    const QByteArray gone = "  <data name=\"gone\">\n    <value>weg</value>\n  </data>\n";
    const QByteArray missing = "  <data name=\"missing\">\n    <value />\n  </data>\n";
    const QByteArray added = "  <data name=\"added\">\n    <value>neu</value>\n  </data>\n";
    // The file starts as a, b, gone. Without the option it has to become a, b, added; with it, a,
    // b, added, missing. The new entries follow the existing ones, and "added" comes before
    // "missing" although the project receives them the other way round.
    const struct {
        bool saveEmpty;
        QByteArray expected;
    } cases[] = {{false, file(a + b + added)}, {true, file(a + b + added + missing)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saveEmpty);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("strings.de.resx"));
        TestSupport::writeBytes(path, file(a + b + gone));
        ResxProject resx(path);
        resx.project->editorConfiguration()->setTranslationOrder(2);
        resx.project->editorConfiguration()->saveEmptyTranslationsProperty()->setValue(c.saveEmpty);
        resx.add(QStringLiteral("a"), QStringLiteral("de"), QStringLiteral("A"));
        resx.add(QStringLiteral("b"), QStringLiteral("de"), QString());
        // "missing" has an English text but an empty German one and no entry in the file, so
        // saveEmpty alone decides whether it is written. "b" is just as empty in German but
        // already has its entry, which therefore stays in both cases.
        addTranslation(resx.add(QStringLiteral("missing"), QStringLiteral("de"), QString()), QStringLiteral("en"),
                       QString(), QStringLiteral("Missing"));
        resx.add(QStringLiteral("added"), QStringLiteral("de"), QStringLiteral("neu"));
        EXPECT_EQ(resx.save(QStringLiteral("de")), c.expected);
    }
    EXPECT_FALSE(FileLoaderRESX(QStringLiteral("resx")).frameworkInfo()->saveEmptyTranslationsDefault());
}

// A hostile file nested 10,000 levels deep (70 KB) inside a value and a
// target: the loaders walk it without recursion, and the shared XML document
// loader refuses it at inspection and load with a clear error.
TEST(FileLoaderRESX, DeeplyNestedFilesAreRefusedCleanly)
{
    const int depth = 10000;
    // One level costs 7 bytes, 3 for the opening tag and 4 for the closing one, so 10,000 levels
    // make 70,000 bytes.
    const QByteArray open = QByteArray("<i>").repeated(depth);
    const QByteArray close = QByteArray("</i>").repeated(depth);
    const struct {
        const char* name;
        QByteArray content;
        QSharedPointer<IFileLoader> loader;
    } cases[] = {
        {"strings.resx", "<root><data name=\"a\"><value>" + open + close + "</value></data></root>",
         createFileLoader(QStringLiteral("resx"))},
        {"de.xlf",
         "<xliff version=\"1.2\"><file source-language=\"en\"><body><trans-unit id=\"a\"><target>" + open + close
             + "</target><note from=\"description\">" + open + close + "</note></trans-unit></body></file></xliff>",
         createFileLoader(QStringLiteral("xliff"))},
    };
    // Asks the shared document loader directly first, with the full message. The loop then looks
    // for the decisive part of that message in the error of each file loader.
    QDomDocument probe;
    QString message;
    EXPECT_FALSE(loadXmlDocument(probe, cases[0].content, nullptr, &message));
    EXPECT_EQ(message, QStringLiteral("Elements are nested more than 512 levels deep"));
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The xliff case nests twice, in the target and in the note, and so reaches about 140,000
        // bytes. Both cases stay under this bound of 204,800, which shows that a modest file is
        // enough to reach the depth limit.
        EXPECT_LE(c.content.size(), 200 * 1024);
        const QString path = QDir(dir.path()).filePath(QString::fromUtf8(c.name));
        TestSupport::writeBytes(path, c.content);
        QString source, target, format;
        bool plain = false;
        // Stands outside the try block, so inspection has to return normally even for a file that
        // the load below refuses with an exception.
        const bool inspected = c.loader->inspectTranslationFile(path, QString(), source, target, format, plain);
        try {
            loadCalls(*c.loader, path, QString());
            ADD_FAILURE() << "loaded";
        } catch (const VerbaError& error) {
            EXPECT_EQ(error.code(), 9);
            EXPECT_EQ(error.fileName(), path);
            EXPECT_TRUE(error.message().contains(QStringLiteral("nested more than 512 levels")))
                << qPrintable(error.toString());
        }
        if (QByteArray(c.name).endsWith(".resx")) {
            EXPECT_FALSE(inspected);
        }
    }
}

// Reading and writing are inverse: every text edited, saved and read back is
// the edited text, and a second save leaves the file as the first wrote it.
// The shapes include a processing instruction before the root, stray text
// beside the entries and values holding escaped markup and quotes.
TEST(FileLoaderRESX, EditedTextsReadBackAsWritten)
{
    // Once the XML is parsed, the Markup value reads <root> "q" &lt; and so holds both a literal
    // tag and text that itself looks escaped. "Empty" has no value element at all, so an edit has
    // to create one.
    const QByteArray odd = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<?xml-stylesheet href=\"r.xsl\"?>\n<root>\n"
                           "  stray text\n  <data name=\"Markup\" xml:space=\"preserve\">\n"
                           "    <value>&lt;root&gt; &quot;q&quot; &amp;lt;</value>\n  </data>\n"
                           "  <data name=\"Empty\"/>\n</root>\n";
    const QList<QPair<QString, QByteArray>> files = {
        {QStringLiteral("odd"), odd},
        {QStringLiteral("entries"), TestSupport::readBytes(VX_DATA("entries.resx"))},
        {QStringLiteral("duplicates"), TestSupport::readBytes(VX_DATA("duplicates.resx"))},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(qPrintable(file.first));
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("de.resx"));
        TestSupport::writeBytes(path, file.second);
        ResxProject resx(path);
        resx.project->editorConfiguration()->setTranslationOrder(2);
        // What a project holds after a load: per ID the last text, "add <id> ; <language> ; <form> ; <text>"
        // as the recording consumer writes it.
        auto texts = [&]() {
            QMap<QString, QString> result;
            // Reads the file anew on each call, so the result follows the last save. The flat
            // format keeps dotted names whole, which lets them serve directly as IDs for add().
            for (const QString& call : loadCalls(*resx.loader, path, QStringLiteral("plaintext-resx"))) {
                // mid(4) drops "add ", so "add a ; de ;  ; one" splits into "a", "de", "" and
                // "one". Exactly four parts are required, so fixture texts used here must not
                // contain " ; " themselves. Comment calls are passed over by the prefix check.
                const QStringList parts = call.mid(4).split(QStringLiteral(" ; "));
                if (call.startsWith(QStringLiteral("add ")) && parts.size() == 4)
                    result.insert(parts.at(0), parts.at(3));
            }
            return result;
        };
        QMap<QString, QString> expected;
        int sortId = 0;
        // Taken before the first save, while the file still holds the fixture's texts.
        const QMap<QString, QString> read = texts();
        for (auto it = read.cbegin(); it != read.cend(); ++it) {
            // Every text gets the suffix, empty ones too. An empty value thus becomes " x", which
            // also checks that a leading space survives writing and reading.
            ConceptNode* concept = resx.add(it.key(), QStringLiteral("de"), it.value() + QStringLiteral(" x"));
            concept->translation(QStringLiteral("de"), QString())->setSortId(sortId++);
            expected.insert(it.key(), it.value() + QStringLiteral(" x"));
        }
        const QByteArray first = resx.save(QStringLiteral("de"));
        EXPECT_EQ(texts(), expected);
        // Nothing in the project has changed since the first save, so a difference here would mean
        // that the writer alters its own output.
        EXPECT_EQ(resx.save(QStringLiteral("de")), first);
    }
}

// Reading and writing are inverse on the paths a save takes: in place, and
// rewritten whole (alphabetical order). An unedited save gives the texts back
// as read, an edited one the edited texts, and a second save the same bytes.
// The shapes: a carriage return written as "&#13;", which only a character
// reference keeps, and beside a processing instruction before the root a
// value whose text looks like a declaration naming another encoding, which
// must not make the writer escape the markup once more with every save.
TEST(FileLoaderRESX, SavesReadBackAsWritten)
{
    // `sameBytes` is set for the in-place saves, where an unedited file has to come out identical.
    // A save with order 0 may change the layout, so only its texts are compared.
    const struct {
        const char* fixture;
        int order;
        bool sameBytes;
    } cases[] = {
        {"carriage-return.resx", 2, true},
        {"carriage-return.resx", 0, false},
        {"declaration-in-text.resx", 2, true},
        {"declaration-in-text.resx", 0, false},
    };
    const auto texts = [](FileLoaderRESX& loader, const QString& path) {
        QMap<QString, QString> result;
        for (const QString& call : loadCalls(loader, path, QStringLiteral("plaintext-resx"))) {
            const QStringList parts = call.mid(4).split(QStringLiteral(" ; "));
            if (call.startsWith(QStringLiteral("add ")) && parts.size() == 4)
                result.insert(parts.at(0), parts.at(3));
        }
        return result;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fixture << ", order " << c.order);
        const QByteArray original = TestSupport::readBytes(TestSupport::dataPath(VX_TEST_DATA_DIR, QString::fromLatin1(c.fixture)));
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("de.resx"));
        TestSupport::writeBytes(path, original);
        ResxProject resx(path);
        resx.project->editorConfiguration()->setTranslationOrder(c.order);
        const QMap<QString, QString> read = texts(*resx.loader, path);
        // Two empty maps would compare equal, and the checks below would then pass without having
        // tested a single text.
        ASSERT_FALSE(read.isEmpty());
        int sortId = 0;
        // Keeps the translation pointers with their IDs, so the second half can edit the same
        // project instead of adding the concepts again.
        QList<QPair<QString, Translation*>> translations;
        for (auto it = read.cbegin(); it != read.cend(); ++it) {
            Translation* translation =
                resx.add(it.key(), QStringLiteral("de"), it.value())->translation(QStringLiteral("de"), QString());
            translation->setSortId(sortId++);
            translations.append({it.key(), translation});
        }
        const QByteArray unedited = resx.save(QStringLiteral("de"));
        if (c.sameBytes) {
            EXPECT_EQ(unedited, original);
        }
        // Checked before the edits start. The edited save below works on the file this unedited
        // save left behind, not on the fixture, so the two steps build on each other.
        EXPECT_EQ(texts(*resx.loader, path), read);

        QMap<QString, QString> edited;
        for (const auto& [id, translation] : std::as_const(translations)) {
            translation->textProperty()->setValue(translation->text() + QStringLiteral(" x"));
            // The expectation is taken from the model after the change, so the file is compared
            // with the text the project really holds.
            edited.insert(id, translation->text());
        }
        const QByteArray first = resx.save(QStringLiteral("de"));
        EXPECT_EQ(texts(*resx.loader, path), edited);
        EXPECT_EQ(resx.save(QStringLiteral("de")), first);
    }
}
