// The JSON loader modules: their framework definitions, format detection and
// what they deliver and report while loading.

#include "JsonModuleSupport.h"
#include "model/FileFormat.h"
#include "model/FrameworkInfo.h"
#include "model/LanguageCatalog.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace JsonModuleSupport;

namespace {

// What one module's definition must say, checked field by field in
// DefinitionsParseWithTheSharedDefaults. The rows of s_definitions are aggregate initialised, so a
// new field has to be added to each row at the same position. A row lists its sources in the order
// the definition gives them, since the two lists are compared as they stand.
struct DefinitionCase {
    const char* id;
    QStringList formats; // in the order of preference; the first is the default
    QString extension;
    // 1 is folder mode, as in JsonProject::folderMode(): a language then owns a folder instead of
    // a single file.
    int fileMode;
    bool saveEmpty;
    bool idExtraction;
    // An empty list also demands that the definition has no scanner pattern.
    QStringList sources;
};

// "nested" leads because the first entry is expected as the default of a new project. This list
// has to stay above s_definitions, whose rows copy it during initialisation in order of
// definition.
const QStringList s_keyFormats{QStringLiteral("nested"), QStringLiteral("flat"), QStringLiteral("plain")};

// Only i18next uses folder mode, and only generic-json names no source files to scan. A module
// that deviates from the shared expectations in the test body needs a new field here or a check in
// FrameworkSpecificDefinitionKeys.
const DefinitionCase s_definitions[] = {
    {"generic-json", s_keyFormats, QStringLiteral("json"), 0, false, false, {}},
    {"i18next", s_keyFormats, QStringLiteral("json"), 1, false, true,
     {QStringLiteral("*.js"), QStringLiteral("*.jsx"), QStringLiteral("*.ts"), QStringLiteral("*.tsx"),
      QStringLiteral("*.mjs"), QStringLiteral("*.vue"), QStringLiteral("*.html")}},
    {"vue-json", s_keyFormats, QStringLiteral("json"), 0, false, true,
     {QStringLiteral("*.vue"), QStringLiteral("*.js"), QStringLiteral("*.ts")}},
    {"ngx-translate", s_keyFormats, QStringLiteral("json"), 0, false, true,
     {QStringLiteral("*.ts"), QStringLiteral("*.html")}},
    {"angular-transloco", s_keyFormats, QStringLiteral("json"), 0, false, true,
     {QStringLiteral("*.ts"), QStringLiteral("*.html")}},
    {"ember-json", s_keyFormats, QStringLiteral("json"), 0, false, true,
     {QStringLiteral("*.hbs"), QStringLiteral("*.js"), QStringLiteral("*.ts"), QStringLiteral("*.gjs"),
      QStringLiteral("*.gts")}},
    {"svelte-i18n", s_keyFormats, QStringLiteral("json"), 0, false, true,
     {QStringLiteral("*.svelte"), QStringLiteral("*.js"), QStringLiteral("*.ts")}},
    {"react-json", {QStringLiteral("flat"), QStringLiteral("plain")}, QStringLiteral("json"), 0, false, true,
     {QStringLiteral("*.js"), QStringLiteral("*.jsx"), QStringLiteral("*.ts"), QStringLiteral("*.tsx")}},
    {"react-formatjs-extract", {QStringLiteral("formatjs"), QStringLiteral("simple")}, QStringLiteral("json"), 0,
     false, false,
     {QStringLiteral("*.js"), QStringLiteral("*.jsx"), QStringLiteral("*.ts"), QStringLiteral("*.tsx")}},
    {"laravel-json", {QStringLiteral("plain")}, QStringLiteral("json"), 0, false, true,
     {QStringLiteral("*.php"), QStringLiteral("*.js"), QStringLiteral("*.vue")}},
    {"arb", {QStringLiteral("arb")}, QStringLiteral("arb"), 0, false, true, {QStringLiteral("*.dart")}},
};

} // namespace

// Builds a loader for each row and compares its definition with the row, then puts the loader into
// a project to see which format a new project starts with.
TEST(JsonModules, DefinitionsParseWithTheSharedDefaults)
{
    // Has to exist before the first createFileLoader call and outlive the loop, because its
    // destructor lifts the directory override again.
    SourceModules modules;
    for (const DefinitionCase& c : s_definitions) {
        // The rows share the same assertion lines, so the trace is what tells which module failed.
        SCOPED_TRACE(c.id);
        const QString id = QString::fromUtf8(c.id);
        QSharedPointer<IFileLoader> loader;
        // A throw ends the whole test here, before the loader, still null, would be dereferenced
        // on the next line. The remaining rows are then not checked.
        ASSERT_NO_THROW(loader = createFileLoader(id));
        // The cast is unchecked and relies on the loader's info being a FrameworkInfo. The pointer
        // is raw, so it is used only while loader is alive in this iteration.
        const auto* info = static_cast<FrameworkInfo*>(loader->frameworkInfo());
        EXPECT_EQ(info->name(), id);
        EXPECT_EQ(info->version(), QStringLiteral("1.0.0"));
        EXPECT_FALSE(info->description().isEmpty());
        EXPECT_EQ(info->defaultFileExtension(), c.extension);
        EXPECT_EQ(info->fileMode(), c.fileMode);
        EXPECT_EQ(info->delimiter(), QStringLiteral("."));
        EXPECT_TRUE(info->modifiesExistingFiles());
        EXPECT_EQ(info->translationOrderDefault(), QStringLiteral("keep_original"));
        EXPECT_EQ(info->saveEmptyTranslationsDefault(), c.saveEmpty);
        EXPECT_EQ(info->enableIdExtraction(), c.idExtraction);
        EXPECT_EQ(info->sourcesToScan(), c.sources);
        // Tested with contains because modules add folders of their own, such as ".dart_tool" for
        // arb or "vendor" for laravel-json.
        EXPECT_TRUE(info->excludeDirs().contains(QStringLiteral("node_modules")));
        if (c.sources.isEmpty()) {
            EXPECT_TRUE(info->sourceScannerRx().pattern().isEmpty());
        } else {
            // A QRegularExpression with a syntax error is still constructed and merely never
            // matches, so validity is asked for explicitly. An empty pattern counts as valid,
            // hence the second check.
            EXPECT_TRUE(info->sourceScannerRx().isValid()) << qPrintable(info->sourceScannerRx().errorString());
            EXPECT_FALSE(info->sourceScannerRx().pattern().isEmpty());
        }

        // formatNames() is expected in alphabetical order, which loses the preference: nested,
        // flat, plain becomes flat, nested, plain. The preferred format is therefore checked
        // separately, through the project's default value.
        QStringList sorted = c.formats;
        sorted.sort();
        EXPECT_EQ(info->formatNames(), sorted);
        const ProjectPtr project(new Project(loader));
        EXPECT_EQ(project->fileFormatProperty()->value().key(), c.formats.first());
        EXPECT_EQ(project->fileFormatProperty()->description()->displayName(), QStringLiteral("Format"));
        for (const QString& name : c.formats) {
            SCOPED_TRACE(qPrintable(name));
            const FileFormat* format = info->fileFormat(name);
            ASSERT_TRUE(format);
            // The two tree formats split an ID into path elements and name "plain" as their
            // fallback for lists. The others, "arb" and "formatjs" among them, keep the ID whole
            // and name no fallback.
            const bool tree = name == QLatin1String("nested") || name == QLatin1String("flat");
            EXPECT_EQ(format->nestedKeys(), tree);
            EXPECT_EQ(format->splitJoinKeys(), tree);
            EXPECT_EQ(format->listFallbackFormat(), tree ? QStringLiteral("plain") : QString());
        }
    }
}

// Covers what single modules define beyond the shared table: namespaces and plural suffixes, the
// restrictions of extracted files, and extra folders to exclude.
TEST(JsonModules, FrameworkSpecificDefinitionKeys)
{
    SourceModules modules;
    const QSharedPointer<IFileLoader> i18next = createFileLoader(QStringLiteral("i18next"));
    const IFrameworkInfo* info = i18next->frameworkInfo();
    EXPECT_EQ(info->namespaceDelimiter(), QStringLiteral(":"));
    EXPECT_TRUE(info->namespaceIsOptionalInSourceCode());
    // Pins the length and both ends of the list. The entries between are covered only as far as
    // the stripping checks below reach them.
    EXPECT_EQ(info->usesExplicitPluralSuffixes().size(), 13);
    EXPECT_EQ(info->usesExplicitPluralSuffixes().first(), QStringLiteral("_ordinal_zero"));
    EXPECT_EQ(info->usesExplicitPluralSuffixes().last(), QStringLiteral("_plural"));
    // The ordinal suffixes come first, so "_one" does not cut them short.
    EXPECT_EQ(info->stripPluralSuffix(QStringLiteral("place_ordinal_one")), QStringLiteral("place"));
    EXPECT_EQ(info->stripPluralSuffix(QStringLiteral("item_other")), QStringLiteral("item"));
    // A null result means that no suffix was found, so a caller can tell this from an ID that was
    // shortened.
    EXPECT_TRUE(info->stripPluralSuffix(QStringLiteral("item")).isNull());
    // The text holds two uses, and match() returns the leftmost one, the Trans tag. Its key is
    // captured by the group id2, with the namespace still in front.
    const QRegularExpressionMatch use =
        info->sourceScannerRx().match(QStringLiteral("<Trans i18nKey=\"common:item\" /> i18next.t('a.b')"));
    EXPECT_EQ(use.captured(QStringLiteral("id2")), QStringLiteral("common:item"));

    const QSharedPointer<IFileLoader> extract = createFileLoader(QStringLiteral("react-formatjs-extract"));
    // The variable now points into another loader. Each loader keeps a variable of its own, so the
    // info stays valid while it is read.
    info = extract->frameworkInfo();
    EXPECT_TRUE(info->sourceLanguageIsMandatory());
    EXPECT_TRUE(info->sourceLanguageIsReadonly());
    for (const char* name : {"formatjs", "simple"}) {
        const FileFormat* format = info->fileFormat(QString::fromUtf8(name));
        ASSERT_TRUE(format);
        EXPECT_TRUE(format->isFlat());
        EXPECT_TRUE(format->displayTextInTreeview());
        EXPECT_FALSE(format->addRemoveRenameConcepts());
    }

    const QSharedPointer<IFileLoader> arb = createFileLoader(QStringLiteral("arb"));
    EXPECT_TRUE(arb->frameworkInfo()->enableParameterEditor());
    EXPECT_TRUE(arb->frameworkInfo()->excludeDirs().contains(QStringLiteral(".dart_tool")));
    // The Dart getter name is captured by the group id1. captured() gives a null string when
    // nothing matched, so a failed match fails the comparison too.
    EXPECT_TRUE(arb->frameworkInfo()
                    ->sourceScannerRx()
                    .match(QStringLiteral("AppLocalizations.of(context)!.hello"))
                    .captured(QStringLiteral("id1"))
                == QStringLiteral("hello"));

    const QSharedPointer<IFileLoader> laravel = createFileLoader(QStringLiteral("laravel-json"));
    EXPECT_TRUE(laravel->frameworkInfo()->excludeDirs().contains(QStringLiteral("vendor")));
    EXPECT_TRUE(laravel->frameworkInfo()->excludeDirs().contains(QStringLiteral("storage")));
}

// Inspecting a file and loading it with no format given must come to the same answer. Each case
// writes one file, asks both ways and also checks the paths and texts delivered.
TEST(JsonModules, DetectsTheFormatAlikeInInspectionAndLoading)
{
    struct Case {
        const char* framework;
        // Raw bytes in UTF-8. Some literals are split after a \x escape, as in "\x9f" "e", because
        // the letter e is a hex digit and would otherwise be read as part of the escape.
        QByteArray json;
        QString format;
        // Lines as TreeConsumer records them, with path elements joined by a slash: "m/o = O" is a
        // key split in two, "a.b = x" a key kept whole.
        QStringList delivered;
    };
    // One key can decide for the whole file: "a..b" has an empty part, so "c.d" beside it stays
    // unsplit as well. "button" next to "button.tooltip" would have to be both a text and a
    // parent, so that file is plain. Keys without a dot or other hint give the module's first
    // format, nested for generic-json but flat for react-json. A list makes the file nested; its
    // items are numbered from 0, and the dot in "a.b" no longer separates.
    const Case cases[] = {
        {"generic-json", R"({"m":{"o":"O"}})", QStringLiteral("nested"), {QStringLiteral("m/o = O")}},
        {"generic-json", R"({"m.o":"O"})", QStringLiteral("flat"), {QStringLiteral("m/o = O")}},
        {"generic-json", R"({"Hello world.":"Hallo"})", QStringLiteral("plain"),
         {QStringLiteral("Hello world. = Hallo")}},
        {"generic-json", R"({"a..b":"x","c.d":"y"})", QStringLiteral("plain"),
         {QStringLiteral("a..b = x"), QStringLiteral("c.d = y")}},
        {"generic-json", R"({"a.":"x"})", QStringLiteral("plain"), {QStringLiteral("a. = x")}},
        {"generic-json", R"({"button":"OK","button.tooltip":"Hint"})", QStringLiteral("plain"),
         {QStringLiteral("button = OK"), QStringLiteral("button.tooltip = Hint")}},
        {"generic-json", R"({"a":"x","b":"y"})", QStringLiteral("nested"),
         {QStringLiteral("a = x"), QStringLiteral("b = y")}},
        {"generic-json", R"({"a.b":"x","l":["p","q"]})", QStringLiteral("nested"),
         {QStringLiteral("a.b = x"), QStringLiteral("l/0 = p"), QStringLiteral("l/1 = q")}},
        {"generic-json", "{\"Gr\xc3\xb6\xc3\x9f" "e\":\"x\"}", QStringLiteral("plain"),
         {QString::fromUtf8("Gr\xc3\xb6\xc3\x9f" "e = x")}},
        {"react-json", R"({"m.o":"O"})", QStringLiteral("flat"), {QStringLiteral("m/o = O")}},
        {"react-json", R"({"a":"x"})", QStringLiteral("flat"), {QStringLiteral("a = x")}},
        {"react-json", R"({"Hi there":"x"})", QStringLiteral("plain"), {QStringLiteral("Hi there = x")}},
        {"laravel-json", R"({"a.b":"x"})", QStringLiteral("plain"), {QStringLiteral("a.b = x")}},
        {"react-formatjs-extract", R"({"a.b":{"defaultMessage":"x"}})", QStringLiteral("formatjs"),
         {QStringLiteral("a.b = x")}},
        {"react-formatjs-extract", R"({"a.b":"x"})", QStringLiteral("simple"), {QStringLiteral("a.b = x")}},
        {"arb", R"({"@@locale":"de","a.b":"x"})", QStringLiteral("arb"), {QStringLiteral("a.b = x")}},
    };
    SourceModules modules;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.framework) + " " + c.json.toStdString());
        // A new project for each case, because loading hands the detected format to
        // guessFileFormat() and adds concepts to the tree, which would carry over into the next
        // case.
        JsonProject json(QString::fromUtf8(c.framework));
        const QString language = QStringLiteral("de");
        json.write(language, c.json);

        QString source;
        QString target;
        QString format;
        bool plainText = false;
        ASSERT_TRUE(json.project->fileLoader()->inspectTranslationFile(json.filePath(language), QString(), source,
                                                                       target, format, plainText));
        EXPECT_EQ(format, c.format);
        // The flag belongs to the framework and does not follow from the format: generic-json
        // files detected as "plain" are expected to leave it false.
        EXPECT_EQ(plainText, QByteArray(c.framework) == "laravel-json");

        EXPECT_TRUE(json.load(language).isEmpty());
        // Comparing the whole list also proves that the format was reported exactly once.
        EXPECT_EQ(json.consumer->formats, QStringList{c.format});
        EXPECT_EQ(json.consumer->delivered, c.delivered);
    }
}

// Values that are not strings are delivered as they are spelled in the file: -2.5e3 stays so and
// does not become -2500. Strings arrive decoded, so the expected "escapes" text holds a real tab
// and line break. The order is that of delivery.
TEST(JsonModules, LoadsScalarsAsTheirJsonText)
{
    SourceModules modules;
    JsonProject json(QStringLiteral("generic-json"));
    json.write(QStringLiteral("de"), fixture(QStringLiteral("json/scalars.json")));
    ASSERT_TRUE(json.load(QStringLiteral("de")).isEmpty());
    EXPECT_EQ(json.consumer->delivered,
              (QStringList{QStringLiteral("count = 1"), QStringLiteral("ratio = -2.5e3"),
                           QStringLiteral("enabled = true"), QStringLiteral("missing = "),
                           QString::fromUtf8("accent = \xc3\xa9"),
                           QString::fromUtf8("raw = \xc3\xbc and /slash/ and /escaped/"),
                           QStringLiteral("escapes = tab\tquote\" back\\ nl\n")}));
}

// Each broken file must give exactly one error, with its message, its line and the path of the
// file.
TEST(JsonModules, ReportsBadFilesWithTheirLine)
{
    struct Case {
        const char* framework;
        QByteArray json;
        QString message;
        // Counted from 1: the array that opens on the first line of its file is reported at 1.
        int line;
    };
    const Case cases[] = {
        {"generic-json", "{\n \"a\": \"x\",\n \"b\" \"y\"\n}",
         QStringLiteral("JSON parse error: missing name separator"), 3},
        {"generic-json", "[\n  \"a\"\n]", QStringLiteral("The file must hold a JSON object at its top level"), 1},
        {"react-json", "{\n  \"a\": \"x\",\n  \"b\": 2\n}", QStringLiteral("The message 'b' is not a string"), 3},
        {"react-json", "{\n  \"a\": {\n    \"b\": \"x\"\n  }\n}", QStringLiteral("The message 'a' is not a string"),
         2},
        {"react-formatjs-extract", "{\n  \"a\": {\n    \"description\": \"x\"\n  }\n}",
         QStringLiteral("The message 'a' has no defaultMessage text"), 2},
        {"arb", "{\n  \"a\": [\n  ]\n}", QStringLiteral("The message 'a' is not a string"), 2},
    };
    SourceModules modules;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json.toStdString());
        JsonProject json(QString::fromUtf8(c.framework));
        json.write(QStringLiteral("de"), c.json);
        const QList<VerbaError> errors = json.load(QStringLiteral("de"), QStringLiteral(""));
        // Has to be an ASSERT, since at(0) below needs an entry to exist.
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors.at(0).message(), c.message);
        EXPECT_EQ(errors.at(0).line(), c.line);
        EXPECT_EQ(errors.at(0).fileName(), json.filePath(QStringLiteral("de")));
    }
}

// In folder mode the file's name serves as the namespace. The plural forms stay two separate
// concepts on loading; their suffixes are not folded into one.
TEST(JsonModules, I18nextFilesGiveNamespacedIds)
{
    SourceModules modules;
    JsonProject json(QStringLiteral("i18next"));
    // Lands in common.json inside the folder "de", which write() creates first.
    json.write(QStringLiteral("de"), R"({"item_one":"{{count}} item","item_other":"{{count}} items"})");
    ASSERT_TRUE(json.load(QStringLiteral("de")).isEmpty());
    EXPECT_EQ(json.consumer->delivered,
              (QStringList{QStringLiteral("item_one = {{count}} item"),
                           QStringLiteral("item_other = {{count}} items")}));
    for (const char* key : {"item_one", "item_other"}) {
        // concept() puts "main" and "common" in front of the key. The delivered lines above carry
        // no namespace, because it comes from the file node in the tree and not from the loader's
        // paths.
        const ConceptNode* concept = json.concept({QString::fromUtf8(key)});
        ASSERT_TRUE(concept);
        EXPECT_EQ(concept->translationId(1), QStringLiteral("common:") + QString::fromUtf8(key));
    }
}

// Follows the extra data of an ARB file: the locale through inspection, the comment and the
// placeholder through loading.
TEST(JsonModules, ArbDeliversCommentsParametersAndLocale)
{
    SourceModules modules;
    JsonProject json(QStringLiteral("arb"));
    json.write(QStringLiteral("de"), fixture(QStringLiteral("json/app_de.arb")));
    QString source;
    QString target;
    QString format;
    bool plainText = false;
    ASSERT_TRUE(json.project->fileLoader()->inspectTranslationFile(json.filePath(QStringLiteral("de")), QString(),
                                                                   source, target, format, plainText));
    // The module answers "@@locale"; the loader hands on the catalogue's form.
    EXPECT_EQ(target, LanguageCatalog().normalizedLanguageCode(QStringLiteral("de")));

    ASSERT_TRUE(json.load(QStringLiteral("de")).isEmpty());
    // Only the two messages count as translations. The locale and the data about a message must
    // not turn up here as texts of their own.
    EXPECT_EQ(json.consumer->delivered,
              (QStringList{QStringLiteral("hi = Hallo {name}"), QString::fromUtf8("bye = Tsch\xc3\xbcss")}));
    const ConceptNode* hi = json.concept({QStringLiteral("hi")});
    ASSERT_TRUE(hi);
    // Kept only because "de", as the first language, is the project's primary one; TreeConsumer
    // ignores comments and parameters from other languages.
    EXPECT_EQ(hi->comment(), QString::fromUtf8("Gru\xc3\x9f"));
    const QList<ConceptParameter> parameters = hi->parametersProperty()->parameters();
    ASSERT_EQ(parameters.size(), 1);
    EXPECT_EQ(parameters.at(0).name(), QStringLiteral("name"));
    EXPECT_EQ(parameters.at(0).attributes().value(QStringLiteral("type")).toString(), QStringLiteral("String"));
    EXPECT_EQ(parameters.at(0).attributes().value(QStringLiteral("example")).toString(), QStringLiteral("Bob"));
}

// The description in an extracted message must reach the concept's description, a field separate
// from the comment that ARB files fill.
TEST(JsonModules, FormatjsDescriptionsAreDescriptions)
{
    SourceModules modules;
    JsonProject json(QStringLiteral("react-formatjs-extract"));
    json.write(QStringLiteral("de"), fixture(QStringLiteral("json/formatjs.json")));
    ASSERT_TRUE(json.load(QStringLiteral("de")).isEmpty());
    // The ID is passed as a single path element, as the format keeps "app.title" whole; a path of
    // "app" and "title" would look for a nested concept.
    const ConceptNode* title = json.concept({QStringLiteral("app.title")});
    ASSERT_TRUE(title);
    EXPECT_EQ(title->description(), QStringLiteral("Window title"));
    EXPECT_EQ(title->translation(QStringLiteral("de"), QString())->text(), QStringLiteral("My app"));
}
