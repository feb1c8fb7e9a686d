/*
 * Checks how loader modules are found by name, how they inspect and load files, and how their
 * failures reach the caller. createFileLoader is given just a framework name, so a ScriptResources
 * object with the needed modules has to exist before it is called. A load runs from the file
 * through the script to a TranslationImporterObject, which passes entries on to a
 * RecordingConsumer; load() bundles the recorded calls, errors and warnings. Failures of a script
 * surface as VerbaError with code 10, whose file and line the tests compare.
 */
#include "frameworks/FileLoader.h"

#include "ScriptLoaderSupport.h"
#include "formats/FileLoaderFactory.h"
#include "frameworks/TranslationImporterObject.h"
#include "model/IFrameworkInfo.h"
#include "model/LanguageCatalog.h"
#include "model/VerbaError.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

using ScriptLoaderSupport::RecordingConsumer;
using ScriptLoaderSupport::ScriptResources;

namespace {

// Returns a fixed text when nothing is thrown, so a comparison with the expected message fails
// readably. Exceptions not derived from Error pass through to the test framework.
QString errorMessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& error) {
        return error.message();
    }
    return QStringLiteral("no error");
}

struct LoadResult {
    QStringList calls;
    QList<VerbaError> errors;
    QList<VerbaWarning> warnings;
};

LoadResult load(IFileLoader& loader, const QString& path, const QString& formatName = QString())
{
    // Declared before the importer, which holds a pointer to it: locals are destroyed in reverse
    // order, so the consumer outlives the importer.
    RecordingConsumer consumer;
    TranslationImporterObject importer(&consumer);
    importer.setFilePath(path);
    importer.setLanguage(QStringLiteral("de"), false);
    // An exception leaves load() here, and the calls recorded so far are lost. Tests of failing
    // scripts catch it around load().
    loader.loadTranslationFile(path, formatName, &importer, QString());
    return {consumer.calls, importer.errors(), importer.takeWarnings()};
}

} // namespace

TEST(FileLoaderFactory, RefusesNamesThatLeaveTheFileioFolder)
{
    ScriptResources resources({"lines.mjs"});
    // A module beside fileio, reachable by a link inside it.
    ASSERT_TRUE(QFile::copy(resources.modulePath(QStringLiteral("lines.mjs")),
                            resources.root() + QStringLiteral("/outside.mjs")));
    // The name "linked" has no separator and lies in the folder, so checking the name alone would
    // accept it. It has to be refused because its target is outside.
    ASSERT_TRUE(QFile::link(resources.root() + QStringLiteral("/outside.mjs"),
                            resources.modulePath(QStringLiteral("linked.mjs"))));
    // With this file present, "a.b" cannot be refused merely for lack of a module; the dot in the
    // name has to be the reason.
    ASSERT_TRUE(QFile::copy(resources.modulePath(QStringLiteral("lines.mjs")),
                            resources.modulePath(QStringLiteral("a.b.mjs"))));

    // The other names cover separators, a module that does not exist, a trailing space, and LINES,
    // which a file system that ignores case would match with lines.mjs.
    const char* refused[] = {"../outside", "a/b", "a.b", "linked", "LINES", "missing", "lines "};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        const QString framework = QString::fromUtf8(name);
        EXPECT_EQ(errorMessageOf([&] { createFileLoader(framework); }),
                  QStringLiteral("Unknown framework '%1'").arg(framework));
    }
    // The counterpart: the plain name loads from the same folder, so the refusals above are not
    // due to a broken setup.
    EXPECT_EQ(createFileLoader(QStringLiteral("lines"))->frameworkInfo()->name(), QStringLiteral("lines"));
}

TEST(FileLoaderFactory, LaravelRunsTheLaravelPhpModule)
{
    {
        // The inner block ends these resources before the next ones are set up. The module's
        // absence makes "laravel" unknown, although another module is there.
        ScriptResources withoutModule({"lines.mjs"});
        EXPECT_EQ(errorMessageOf([] { createFileLoader(QStringLiteral("laravel")); }),
                  QStringLiteral("Unknown framework 'laravel'"));
    }
    ScriptResources resources({"laravel-php.mjs"});
    // Either name runs laravel-php.mjs, and the loader reports the name "laravel" for both.
    for (const char* name : {"laravel", "laravel-php"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(createFileLoader(QString::fromUtf8(name))->frameworkInfo()->name(), QStringLiteral("laravel"));
    }
}

TEST(FileLoaderFactory, ModulesThatDoNotLoadGiveScriptErrors)
{
    ScriptResources resources({"no-getsavefile.mjs", "info-string.mjs", "syntax-error.mjs", "minimal.mjs"});
    struct Case {
        const char* framework;
        const char* messageStart;
        bool fileIsModule;
    };
    // The first two modules fail for what they define, so they share a message. The third cannot
    // be parsed, and the script engine's SyntaxError is part of its message.
    const Case cases[] = {
        {"no-getsavefile", "Loader script does not define fileio/info", true},
        {"info-string", "Loader script does not define fileio/info", true},
        {"syntax-error", "Failed to initialize loader script: SyntaxError: ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framework);
        const QString module = resources.modulePath(QString::fromUtf8(c.framework) + QStringLiteral(".mjs"));
        try {
            createFileLoader(QString::fromUtf8(c.framework));
            ADD_FAILURE() << "loaded";
        } catch (const VerbaError& error) {
            EXPECT_EQ(error.code(), 10);
            EXPECT_TRUE(error.message().startsWith(QString::fromUtf8(c.messageStart))) << qPrintable(error.message());
            // No translation file is involved yet, so the error names the module itself.
            EXPECT_EQ(error.fileName(), module);
        }
    }
    // inspectFile and setMetadata are optional.
    EXPECT_EQ(createFileLoader(QStringLiteral("minimal"))->frameworkInfo()->name(), QStringLiteral("arb"));
}

TEST(FileLoader, WithoutModuleAcceptsEverythingAndDeliversNothing)
{
    ScriptResources resources;
    const QString path = resources.file(QStringLiteral("a.json"));
    TestSupport::writeBytes(path, "{\"a\": \"b\"}\n");
    const QSharedPointer<IFileLoader> loader = createFileLoader(QString());

    // Filled with values that differ from the expected result, so the checks prove that the loader
    // resets them and does not just leave them alone.
    QString source = QStringLiteral("x"), target = QStringLiteral("x"), format = QStringLiteral("x");
    bool plain = true;
    EXPECT_TRUE(loader->inspectTranslationFile(path, QString(), source, target, format, plain));
    EXPECT_TRUE(source.isEmpty() && target.isEmpty() && format.isEmpty());
    EXPECT_FALSE(plain);

    const LoadResult result = load(*loader, path);
    EXPECT_TRUE(result.calls.isEmpty());
    EXPECT_TRUE(result.errors.isEmpty());
}

TEST(FileLoader, InspectsThroughTheScript)
{
    ScriptResources resources({"lines.mjs", "minimal.mjs"});
    // Supplies the expected codes, so the rows follow the catalog's own spelling of a language
    // instead of repeating it.
    const LanguageCatalog catalog;
    const QString sample = QStringLiteral(
        "The quick brown fox jumps over the lazy dog while the farmer watches from the old wooden fence.");
    struct Case {
        const char* name;
        const char* framework;
        QByteArray content;
        bool accepted;
        QString source;
        QString target;
        QString format;
        bool plain;
    };
    // Just a throwing script refuses a file. Blank content, a result that is no object, an unknown
    // language and a module without inspectFile are all accepted with empty values. The idType is
    // matched exactly: "text" sets plain, "Text" does not.
    const Case cases[] = {
        {"blank text", "lines", " \n\t\n", true, {}, {}, {}, false},
        {"string result", "lines", "\"just text\"", true, {}, {}, {}, false},
        {"all keys", "lines", R"({"sourceLanguage": "en", "targetLanguage": "de_de", "format": "nested", "idType": "text"})",
         true, catalog.normalizedLanguageCode(QStringLiteral("en")),
         catalog.normalizedLanguageCode(QStringLiteral("de_de")), QStringLiteral("nested"), true},
        {"idType in capitals", "lines", R"({"idType": "Text"})", true, {}, {}, {}, false},
        {"unknown language", "lines", R"({"targetLanguage": "qq-nonsense"})", true, {}, {}, {}, false},
        {"guessed language", "lines", QStringLiteral(R"({"guessFrom": "%1"})").arg(sample).toUtf8(), true, {},
         catalog.normalizedLanguageCode(catalog.guessLanguageFromText(sample)), {}, false},
        {"script throws", "lines", "{not json", false, {}, {}, {}, false},
        {"no inspectFile", "minimal", R"({"targetLanguage": "de"})", true, {}, {}, {}, false},
    };
    // Both must be known, or their rows would prove nothing.
    EXPECT_FALSE(catalog.normalizedLanguageCode(QStringLiteral("de_de")).isEmpty());
    EXPECT_FALSE(catalog.guessLanguageFromText(sample).isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QSharedPointer<IFileLoader> loader = createFileLoader(QString::fromUtf8(c.framework));
        const QString path = resources.file(QStringLiteral("inspect.json"));
        TestSupport::writeBytes(path, c.content);
        QString source, target, format;
        bool plain = false;
        EXPECT_EQ(loader->inspectTranslationFile(path, QString(), source, target, format, plain), c.accepted);
        // After a refusal the output values carry no meaning, so they are not compared.
        if (!c.accepted)
            continue;
        EXPECT_EQ(source, c.source);
        EXPECT_EQ(target, c.target);
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(plain, c.plain);
    }
}

TEST(FileLoader, UnreadableFileIsNotARefusal)
{
    ScriptResources resources({"lines.mjs"});
    const QSharedPointer<IFileLoader> loader = createFileLoader(QStringLiteral("lines"));
    QString source, target, format;
    bool plain = false;
    // A false result would mean that the script refused the content. A file that cannot be read is
    // a different matter and has to throw, so that callers can tell the two apart.
    EXPECT_TRUE(errorMessageOf([&] {
                    loader->inspectTranslationFile(resources.file(QStringLiteral("missing.json")), QString(), source,
                                                   target, format, plain);
                }).startsWith(QStringLiteral("Failed to load ")));
}

TEST(FileLoader, LoadsThroughTheImporter)
{
    ScriptResources resources({"lines.mjs"});
    const QSharedPointer<IFileLoader> loader = createFileLoader(QStringLiteral("lines"));
    const QString path = resources.file(QStringLiteral("de.txt"));
    TestSupport::writeBytes(path, "# note\r\na.b=Hallo\r\nc=Welt\r\n");

    const LoadResult result = load(*loader, path, QStringLiteral("other"));
    // The format name given to load() arrives first. Then a.b=Hallo becomes path a/b, language de,
    // an empty field and the text, without the CR of its line end; the note line makes no call.
    EXPECT_EQ(result.calls, QStringList({QStringLiteral("format other"), QStringLiteral("add a/b ; de ;  ; Hallo"),
                                         QStringLiteral("add c ; de ;  ; Welt")}));
    EXPECT_TRUE(result.errors.isEmpty());
    EXPECT_TRUE(result.warnings.isEmpty());

    // Content of blanks and line ends makes no call at all, not even the one for the format.
    TestSupport::writeBytes(path, " \n \n");
    EXPECT_TRUE(load(*loader, path, QStringLiteral("other")).calls.isEmpty());

    // The importer is passed as a QObject, so the compiler cannot refuse a wrong one. The loader
    // has to do so at run time.
    QObject notAnImporter;
    EXPECT_THROW(loader->loadTranslationFile(path, QString(), &notAnImporter, QString()), Error);
}

TEST(FileLoader, BadBytesAreAWarningOfTheImporter)
{
    ScriptResources resources({"lines.mjs"});
    const QSharedPointer<IFileLoader> loader = createFileLoader(QStringLiteral("lines"));
    const QString path = resources.file(QStringLiteral("de.txt"));
    // E9 followed by a line feed is not valid UTF-8. Both entries are still delivered, and the
    // loss is reported as one warning, not as an error.
    TestSupport::writeBytes(path, "a=caf\xe9\nb=ok\n");

    const LoadResult result = load(*loader, path);
    ASSERT_EQ(result.calls.size(), 2);
    EXPECT_TRUE(result.errors.isEmpty());
    ASSERT_EQ(result.warnings.size(), 1);
    EXPECT_EQ(result.warnings.at(0).message(),
              QStringLiteral("File '%1' contains bytes that are not valid UTF-8; they were replaced and will be "
                             "lost when the file is saved")
                  .arg(path));
}

TEST(FileLoader, ScriptErrorsWhileLoadingNameFileAndLine)
{
    ScriptResources resources({"lines.mjs"});
    const QSharedPointer<IFileLoader> loader = createFileLoader(QStringLiteral("lines"));
    const QString path = resources.file(QStringLiteral("a.json"));
    // When the exception names a script file, the error gives the translation file first and then
    // the module.
    const QString bothFiles = path + QStringLiteral(" / ") + resources.modulePath(QStringLiteral("lines.mjs"));
    struct Case {
        QByteArray content;
        QString message;
        QString file;
        int line;
    };
    const Case cases[] = {
        {"ok=1\n!throw\n", QStringLiteral("Failed to import translation file: Error: x"), bothFiles, 12},
        // The hand-built exception names no script file.
        {"!yaml\n", QStringLiteral("Failed to import translation file: bad"), path, 5},
        // Thrown values that are no Error still fail the load.
        {"!throw-string\n", QStringLiteral("Failed to import translation file: x"), path, -1},
        {"!throw-object\n", QStringLiteral("Failed to import translation file: [object Object]"), path, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.constData());
        TestSupport::writeBytes(path, c.content);
        try {
            load(*loader, path);
            ADD_FAILURE() << "loaded";
        } catch (const VerbaError& error) {
            EXPECT_EQ(error.code(), 10);
            EXPECT_EQ(error.message(), c.message);
            EXPECT_EQ(error.fileName(), c.file);
            EXPECT_EQ(error.line(), c.line);
        }
    }
}
