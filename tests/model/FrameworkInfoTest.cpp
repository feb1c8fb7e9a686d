/*
 * Feeds small loader definitions, written as JavaScript literals, through DefinitionSupport::parse
 * and checks the FrameworkInfo that comes out, or the error that is thrown. Most tests are tables:
 * each row gives some keys, withKeys or withFormats turns them into a whole definition, and a
 * helper flattens the result into one string to compare. Rows share no state, because each one
 * parses its own definition. The tests pin the defaults, the value conversions, the rules that tie
 * the "format" enumeration to the "formats" object, and the lookups made on a loaded definition.
 */
#include "model/FrameworkInfo.h"

#include "frameworks/DefinitionSupport.h"
#include "model/FileFormat.h"
#include "model/VerbaError.h"
#include "property/PropertyDescriptionEnum.h"
#include "property/PropertyDescriptions.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using DefinitionSupport::parse;
using DefinitionSupport::withKeys;

namespace {

// One digit for each boolean lets a group of flags be compared as a single string, and the
// position of a wrong digit shows which flag differs.
QString flagText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// Flattens a format into "flags|fallback|kind". The four digits stand for nested keys, split-join
// keys, display text in tree view and add-remove-rename, in that order, so "1001|flat|tree" is a
// tree format with nested keys and editable concepts that falls back to "flat".
QString formatFlags(const FileFormat* format)
{
    // A failed lookup becomes a readable mismatch in the test output instead of a null
    // dereference.
    if (!format)
        return QStringLiteral("null");
    return flagText(format->nestedKeys()) + flagText(format->splitJoinKeys())
        + flagText(format->displayTextInTreeview()) + flagText(format->addRemoveRenameConcepts()) + QLatin1Char('|')
        + format->listFallbackFormat() + QLatin1Char('|') + (format->isFlat() ? QStringLiteral("flat") : QStringLiteral("tree"));
}

// Gives "key=label" for each element, in the order elements() returns them, so callers can check
// the ordering too. A description that is not an enumeration, or a null pointer, fails the cast
// and gives an empty list.
QStringList enumKeys(const PropertyDescription* description)
{
    QStringList keys;
    if (const auto* enumeration = dynamic_cast<const PropertyDescriptionEnum*>(description)) {
        for (const PropertyEnumElement& element : enumeration->elements())
            keys << element.key() + QLatin1Char('=') + element.label();
    }
    return keys;
}

// The definition is either an expression or, when given, a ready value.
VerbaError parseError(const QString& expression)
{
    // Catches VerbaError only. An exception of another type leaves this helper and fails the
    // calling test, which keeps the two kinds of error apart.
    try {
        parse(expression);
    } catch (const VerbaError& e) {
        return e;
    }
    // ADD_FAILURE records the failure without leaving the function, so a default error is still
    // returned and the caller's loop can go on to its next row.
    ADD_FAILURE() << "no VerbaError for " << expression.toStdString();
    return VerbaError();
}

// A definition whose configuration is one enumeration "format" with the given
// keys (label = key upper-cased), and the given "formats" object.
QString withFormats(const QStringList& keys, const QString& formats)
{
    // For the keys a and b this builds "a": "A", "b": "B", which becomes the values object of the
    // enumeration.
    QStringList values;
    for (const QString& key : keys)
        values << QStringLiteral("\"%1\": \"%2\"").arg(key, key.toUpper());
    // The first key becomes the default of the enumeration; value(0) gives an empty string for an
    // empty key list where at(0) would assert. Passing all three texts to one arg() call replaces
    // the markers in a single pass, so a percent marker inside an inserted text is not expanded
    // again.
    return QStringLiteral(R"({"file-mode": "language-file", "configuration": [{"name": "format", "type": "enum",
        "default": "%1", "values": {%2}}], "formats": %3})")
        .arg(keys.value(0), values.join(QLatin1Char(',')), formats);
}

} // namespace

TEST(FrameworkInfo, NeverParsedDefinitionHasTheNullLoaderDefaults)
{
    // No parse takes place here, so this pins the state the constructor alone sets up. It differs
    // from a parsed minimal definition in two ways: there is no file extension at all, and the
    // "default" format is a tree.
    const FrameworkInfo info;
    EXPECT_EQ(info.name(), QString());
    EXPECT_EQ(info.delimiter(), QStringLiteral("."));
    EXPECT_EQ(info.namespaceDelimiter(), QStringLiteral("."));
    EXPECT_EQ(info.fileMode(), 0);
    EXPECT_EQ(info.fileExtensions(), QStringList());
    EXPECT_EQ(info.defaultFileExtension(), QString());
    EXPECT_TRUE(info.saveEmptyTranslationsDefault());
    EXPECT_EQ(info.translationOrderDefault(), QStringLiteral("alphabetically"));
    EXPECT_TRUE(info.sourceScannerRx().pattern().isEmpty());

    // This has to be an ASSERT, because first() on an empty list is not allowed.
    ASSERT_EQ(info.configurationDescriptions().size(), 1);
    const PropertyDescription* format = info.configurationDescriptions().first();
    EXPECT_EQ(format->name(), QStringLiteral("format"));
    EXPECT_EQ(format->displayName(), QStringLiteral("format"));
    EXPECT_EQ(enumKeys(format), QStringList{QStringLiteral("default=default")});
    EXPECT_EQ(dynamic_cast<const PropertyDescriptionEnum*>(format)->defaultValue().key(), QStringLiteral("default"));
    EXPECT_EQ(info.formatNames(), QStringList{QStringLiteral("default")});
    // The default-constructed record: a tree format, nothing else changed.
    EXPECT_EQ(formatFlags(info.fileFormat(QStringLiteral("default"))), QStringLiteral("1101||tree"));
}

TEST(FrameworkInfo, SmallestDefinitionTakesEveryDefault)
{
    // The minimal definition holds just enough to load, so the values below come from the parser's
    // defaults. The helper supplies x.mjs as the source name, and the rejection tests expect the
    // same name in their errors.
    const auto info = parse(QString::fromUtf8(DefinitionSupport::minimalDefinition()));
    EXPECT_EQ(info->sourceName(), QStringLiteral("x.mjs"));
    EXPECT_EQ(info->name(), QString());
    EXPECT_EQ(info->version(), QString());
    EXPECT_EQ(info->delimiter(), QStringLiteral("."));
    EXPECT_EQ(info->namespaceDelimiter(), QStringLiteral("."));
    EXPECT_EQ(info->fileMode(), 0);
    // An absent extension list gives "json", and the default extension follows from the first
    // entry of the list.
    EXPECT_EQ(info->fileExtensions(), QStringList{QStringLiteral("json")});
    EXPECT_EQ(info->defaultFileExtension(), QStringLiteral("json"));
    EXPECT_TRUE(info->saveEmptyTranslationsDefault());
    EXPECT_EQ(info->translationOrderDefault(), QStringLiteral("alphabetically"));
    EXPECT_FALSE(info->modifiesExistingFiles());
    EXPECT_FALSE(info->enableIdExtraction());
    EXPECT_TRUE(info->sourceScannerRx().pattern().isEmpty());
    EXPECT_TRUE(info->sourceScannerSubRx().isEmpty());

    ASSERT_EQ(info->configurationDescriptions().size(), 1);
    EXPECT_EQ(info->configurationDescriptions().first()->name(), QStringLiteral("format"));
    EXPECT_EQ(enumKeys(info->configurationDescriptions().first()), QStringList{QStringLiteral("default=default")});
    // A format object without flags: flat, and IDs may be added, removed and renamed.
    EXPECT_EQ(formatFlags(info->fileFormat(QStringLiteral("default"))), QStringLiteral("0001||flat"));
}

// Each row pairs some keys with a reader that turns the getters concerned into one string. Texts
// are converted as JavaScript converts them, so null becomes "null" and 5 becomes "5". Booleans go
// by truth value: the non-empty text "false" counts as true, while 0 and null count as false.
TEST(FrameworkInfo, ReadsKeysWithTheEnginesConversions)
{
    using Read = std::function<QString(const FrameworkInfo&)>;
    // Both delimiters are read together because one depends on the other: an empty delimiter falls
    // back to ".", and an empty or absent namespace delimiter takes the final delimiter. With ":"
    // and "" the result is ":|:".
    const Read delimiters = [](const FrameworkInfo& i) { return i.delimiter() + QLatin1Char('|') + i.namespaceDelimiter(); };
    const Read extensions = [](const FrameworkInfo& i) {
        return i.fileExtensions().join(QLatin1Char(',')) + QLatin1Char('|') + i.defaultFileExtension();
    };
    const Read saveEmpty = [](const FrameworkInfo& i) { return flagText(i.saveEmptyTranslationsDefault()); };
    const Read order = [](const FrameworkInfo& i) { return i.translationOrderDefault(); };
    // Eight digits in the order of these calls. An empty object, an empty array, -1 and the text
    // "0" are all true in JavaScript, which gives "11111111"; 0, "" and NaN are false, as are
    // flags left out.
    const Read flags = [](const FrameworkInfo& i) {
        return flagText(i.modifiesExistingFiles()) + flagText(i.copyWithoutNamespace())
            + flagText(i.namespaceIsOptionalInSourceCode()) + flagText(i.sourceLanguageIsMandatory())
            + flagText(i.sourceLanguageIsReadonly()) + flagText(i.requiresReloadOnSourceLanguageChange())
            + flagText(i.enableParameterEditor()) + flagText(i.enableIdExtraction());
    };
    // The five lists are joined with bars, so a list that ended up under the wrong getter would
    // show in the wrong place.
    const Read lists = [](const FrameworkInfo& i) {
        return QStringList{i.copyTemplateDefaults().join(QLatin1Char(',')), i.excludeDirs().join(QLatin1Char(',')),
                           i.sourcesToScan().join(QLatin1Char(',')), i.sourcesToExclude().join(QLatin1Char(',')),
                           i.usesExplicitPluralSuffixes().join(QLatin1Char(','))}
            .join(QLatin1Char('|'));
    };
    // Writes the main pattern, then "|name=pattern" for each sub-scanner. Placeholders appear
    // already expanded: "x%ID%" reads back as "x(?<id1>.+?)", and the group numbering starts again
    // at id1 in each expression.
    const Read scanner = [](const FrameworkInfo& i) {
        QString text = i.sourceScannerRx().pattern();
        // Both iterators must come from the same container, so the getter's result is kept in a
        // local instead of calling the getter once for cbegin and once for cend.
        const auto sub = i.sourceScannerSubRx();
        for (auto it = sub.cbegin(); it != sub.cend(); ++it)
            text += QLatin1Char('|') + it.key() + QLatin1Char('=') + it.value().pattern();
        return text;
    };

    struct Case {
        const char* name;
        const char* keys;
        Read read;
        QString expected;
    } cases[] = {
        {"empty delimiter", R"("delimiter": "")", delimiters, QStringLiteral(".|.")},
        {"namespace delimiter follows the delimiter", R"("delimiter": "/")", delimiters, QStringLiteral("/|/")},
        {"null delimiter is the text null", R"("delimiter": null)", delimiters, QStringLiteral("null|null")},
        {"empty namespace delimiter", R"("delimiter": ":", "namespace-delimiter": "")", delimiters, QStringLiteral(":|:")},
        {"own namespace delimiter", R"("delimiter": "", "namespace-delimiter": "~")", delimiters, QStringLiteral(".|~")},
        {"number delimiter", R"("delimiter": 5)", delimiters, QStringLiteral("5|5")},
        {"empty extension list", R"("file-extensions": [])", extensions, QStringLiteral("json|json")},
        {"first extension is the default", R"("file-extensions": ["po", "pot"])", extensions, QStringLiteral("po,pot|po")},
        {"save-empty text false is true", R"("save-empty-translations-default": "false")", saveEmpty, QStringLiteral("1")},
        {"save-empty number 0", R"("save-empty-translations-default": 0)", saveEmpty, QStringLiteral("0")},
        {"save-empty null", R"("save-empty-translations-default": null)", saveEmpty, QStringLiteral("0")},
        {"order primary_language", R"("translation-order-default": "primary_language")", order,
         QStringLiteral("primary_language")},
        {"order keep_original", R"("translation-order-default": "keep_original")", order, QStringLiteral("keep_original")},
        {"flags by truth value",
         R"("modifies-existing-files": 1, "copy-without-namespace": "x", "namespace-is-optional-in-source-code": {},
            "source-language-is-mandatory": true, "source-language-is-readonly": [],
            "requires-reload-on-source-language-change": -1, "enable-parameter-editor": "0",
            "enable-id-extraction": true)",
         flags, QStringLiteral("11111111")},
        {"falsy flags", R"("modifies-existing-files": 0, "copy-without-namespace": "", "enable-id-extraction": NaN)",
         flags, QStringLiteral("00000000")},
        {"text lists",
         R"("copy-template-defaults": ["tr:%1", "%1"], "exclude-dirs": ["dist"], "sources-to-scan": ["*.js", "*.ts"],
            "sources-to-exclude": ["*.min.js"], "uses-explicit-plural-suffixes": ["_one", "_other"])",
         lists, QStringLiteral("tr:%1,%1|dist|*.js,*.ts|*.min.js|_one,_other")},
        {"number as scanner pattern", R"("source-scanner-rx": 42)", scanner, QString()},
        {"scanner and sub-scanners in name order", R"("source-scanner-rx": "x%ID%", "source-scanner-subrx": {"b": "%SIMPLEID%", "a": "y%ID%"})",
         scanner, QStringLiteral(R"(x(?<id1>.+?)|a=y(?<id1>.+?)|b=(?<id1>[A-Za-z0-9_\$]+))")},
        // Logged, not thrown: the definition loads with an expression that matches nothing.
        {"scanner pattern that does not compile", R"("source-scanner-rx": "(%ID%")", scanner,
         QStringLiteral("((?<id1>.+?)")},
        {"sub-scanners that are no object", R"("source-scanner-subrx": "%ID%")", scanner, QString()},
        {"file mode language-dir", R"("file-mode": "language-dir")",
         [](const FrameworkInfo& i) { return QString::number(i.fileMode()); }, QStringLiteral("1")},
        {"texts", R"("name": "i18next", "version": 4, "description": "JSON files")",
         [](const FrameworkInfo& i) { return i.name() + QLatin1Char('|') + i.version() + QLatin1Char('|') + i.description(); },
         QStringLiteral("i18next|4|JSON files")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // withKeys lays the row's keys over a definition that loads by itself, so the row needs to
        // name only what it tests.
        const auto info = parse(withKeys(QString::fromUtf8(c.keys)));
        EXPECT_EQ(c.read(*info), c.expected);
    }
}

// Each row breaks one rule and expects the message for it, with the offending value quoted where
// there is one. An absent file mode therefore leaves nothing after the colon. Matching is
// case-sensitive, so "Language-file" is refused although "language-file" is valid.
TEST(FrameworkInfo, RejectsDefinitionsItCannotUse)
{
    // One flat and one tree format, the latter without a fallback. The flat format beside it is
    // what makes the fallback compulsory; a definition with tree formats only loads without one.
    const QString flatAndTree = QStringLiteral(R"({"flat": {}, "tree": {"flags": {"nested-keys": true}}})");
    struct Case {
        const char* name;
        QString definition;
        // Fallbacks are looked up among the enumeration's keys, not in the whole "formats" object,
        // so "other" is reported as not found although an entry of that name exists. In the last
        // row b names c, which is a key but has nested keys, so the complaint is that c is not
        // flat.
        QString message;
    } cases[] = {
        {"undefined info", QStringLiteral("undefined"), QStringLiteral("I/O Module: Missing info block")},
        {"string info", QStringLiteral("'info'"), QStringLiteral("I/O Module: Missing info block")},
        {"no file mode", QStringLiteral(R"({"formats": {"default": {}}})"), QStringLiteral("Invalid file-mode in loader: ")},
        {"file mode in capitals", withKeys(QStringLiteral(R"("file-mode": "Language-file")")),
         QStringLiteral("Invalid file-mode in loader: Language-file")},
        {"translation order in capitals", withKeys(QStringLiteral(R"("translation-order-default": "Keep_original")")),
         QStringLiteral("Invalid translation-order-default in loader: Keep_original")},
        {"number configuration type", withKeys(QStringLiteral(R"("configuration": [{"name": "n", "type": "number"}])")),
         QStringLiteral("info.configuration[].type must be 'enum' or 'string'")},
        {"configuration entry without type", withKeys(QStringLiteral(R"("configuration": ["format"])")),
         QStringLiteral("info.configuration[].type must be 'enum' or 'string'")},
        {"no configuration and no formats", QStringLiteral(R"({"file-mode": "language-file"})"),
         QStringLiteral("No format definition found for file format 'default'")},
        {"format is a string entry",
         withKeys(QStringLiteral(R"("configuration": [{"name": "format", "type": "string", "default": "default"}])")),
         QStringLiteral("No 'format' property defined in info.configuration")},
        {"empty configuration", withKeys(QStringLiteral(R"("configuration": [])")),
         QStringLiteral("No 'format' property defined in info.configuration")},
        {"configuration that is no array",
         withKeys(QStringLiteral(R"("configuration": {"name": "format", "type": "enum", "default": "default",
                                                      "values": {"default": "Default"}})")),
         QStringLiteral("No 'format' property defined in info.configuration")},
        {"configuration that is a string", withKeys(QStringLiteral(R"("configuration": "format")")),
         QStringLiteral("No 'format' property defined in info.configuration")},
        {"a key without format", withFormats({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral(R"({"a": {}})")),
         QStringLiteral("No format definition found for file format 'b'")},
        {"tree format beside a flat one without fallback",
         withFormats({QStringLiteral("flat"), QStringLiteral("tree")}, flatAndTree),
         QStringLiteral("Tree format 'tree' must define a 'list-fallback-format'")},
        {"flat format with a fallback",
         withKeys(QStringLiteral(R"("formats": {"default": {"list-fallback-format": "default"}})")),
         QStringLiteral("Flat format 'default' may not define a 'list-fallback-format'")},
        {"fallback only in formats",
         withFormats({QStringLiteral("flat"), QStringLiteral("tree")},
                     QStringLiteral(R"({"flat": {}, "other": {}, "tree": {"flags": {"split-join-keys": true},
                                        "list-fallback-format": "other"}})")),
         QStringLiteral("List fallback format 'other' not found")},
        {"tree fallback",
         withFormats({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                     QStringLiteral(R"({"a": {}, "b": {"flags": {"nested-keys": true}, "list-fallback-format": "c"},
                                        "c": {"flags": {"nested-keys": true}, "list-fallback-format": "a"}})")),
         QStringLiteral("List fallback format 'c' is not flat")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VerbaError error = parseError(c.definition);
        // The rejections share code, file name and line; the message alone tells them apart.
        EXPECT_EQ(error.code(), 10);
        EXPECT_EQ(error.message(), c.message);
        EXPECT_EQ(error.fileName(), QStringLiteral("x.mjs"));
        EXPECT_EQ(error.line(), -1);
    }
}

// A missing default reaches the enumeration as an empty key, which no element has. The property
// system then throws its own ErrorDoesNotExist, and parse lets that through without turning it
// into a VerbaError.
TEST(FrameworkInfo, EnumerationWithoutDefaultFailsInThePropertySystem)
{
    const QString definition = withKeys(QStringLiteral(R"("configuration": [{"name": "format", "type": "enum",
        "values": {"default": "Default"}}])"));
    try {
        parse(definition);
        // Reached only when parse returns normally. The handler below separates the other unwanted
        // outcome, a converted error, so the output tells which of the two happened.
        ADD_FAILURE() << "no error";
    } catch (const VerbaError& e) {
        ADD_FAILURE() << "converted to VerbaError: " << e.message().toStdString();
    } catch (const ErrorDoesNotExist& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Enumeration type 'format' does not have '' element"));
    }
}

// One entry of each configuration type, to pin which description class it becomes and how its
// default is converted. The "formats" object must cover a, b and B, since each key of the "format"
// enumeration needs a format.
TEST(FrameworkInfo, BuildsConfigurationDescriptionsInDefinitionOrder)
{
    const auto info = parse(withKeys(QStringLiteral(R"("configuration": [
        {"name": "format", "displayName": "File format", "description": "How IDs are kept", "type": "enum",
         "default": "b", "values": {"b": "Nested", "a": "Flat", "B": "Upper"}},
        {"name": "prefix", "type": "string", "default": 7},
        {"name": "template", "type": "file", "default": "t.json"},
        {"name": "output", "type": "directory"},
        {"name": "off", "type": "boolean", "default": "FALSE"},
        {"name": "on", "type": "boolean", "default": "yes"},
        {"name": "zero", "type": "boolean", "default": 0}],
        "formats": {"a": {}, "b": {}, "B": {}})")));

    // The list holds plain pointers obtained from info, so info stays in scope until the last
    // check.
    const QList<PropertyDescription*> descriptions = info->configurationDescriptions();
    QStringList names;
    for (const PropertyDescription* d : descriptions)
        names << d->name();
    // Stops the test when an entry is missing or out of place, because the code below picks
    // descriptions by fixed index.
    ASSERT_EQ(names, QString::fromUtf8("format prefix template output off on zero").split(QLatin1Char(' ')));

    const auto* format = dynamic_cast<const PropertyDescriptionEnum*>(descriptions.at(0));
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->displayName(), QStringLiteral("File format"));
    EXPECT_EQ(format->description(), QStringLiteral("How IDs are kept"));
    // Ascending, case-sensitive key order, whatever order the definition lists.
    EXPECT_EQ(enumKeys(format), (QStringList{QStringLiteral("B=Upper"), QStringLiteral("a=Flat"), QStringLiteral("b=Nested")}));
    // The default is found by its key, not by position: b is listed first in the definition but
    // comes last after sorting.
    EXPECT_EQ(format->defaultValue().key(), QStringLiteral("b"));
    // Format names follow the sorted enumeration keys, so "B" comes before "a" because upper-case
    // letters have lower code units.
    EXPECT_EQ(info->formatNames(), (QStringList{QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("b")}));

    const auto* prefix = dynamic_cast<const PropertyDescriptionString*>(descriptions.at(1));
    ASSERT_NE(prefix, nullptr);
    // A number given as the default of a string entry is kept as its text.
    EXPECT_EQ(prefix->defaultValue(), QStringLiteral("7"));
    // An entry without displayName keeps an empty one; the entry's name is not copied into it.
    EXPECT_EQ(prefix->displayName(), QString());

    // The types "file" and "directory" share one description class and differ in its file mode, 0
    // for a file and 1 for a directory.
    const auto* file = dynamic_cast<const PropertyDescriptionFilename*>(descriptions.at(2));
    const auto* directory = dynamic_cast<const PropertyDescriptionFilename*>(descriptions.at(3));
    ASSERT_NE(file, nullptr);
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(file->fileMode(), 0);
    EXPECT_EQ(file->defaultValue().toString(), QStringLiteral("t.json"));
    EXPECT_EQ(directory->fileMode(), 1);
    EXPECT_TRUE(directory->defaultValue().isEmpty());

    // Expected defaults for "FALSE", "yes" and 0. Text is read by its meaning here, regardless of
    // case, unlike save-empty-translations-default, where the text "false" counts as true.
    const bool expectedFlags[] = {false, true, false};
    for (int i = 0; i < 3; ++i) {
        // The boolean entries are the last three of the seven, at indexes 4 to 6.
        const auto* flag = dynamic_cast<const PropertyDescriptionBool*>(descriptions.at(4 + i));
        ASSERT_NE(flag, nullptr) << i;
        EXPECT_EQ(flag->defaultValue(), expectedFlags[i]) << flag->name().toStdString();
    }
}

// Flags inside a format are stricter than those at the top level: 1, 0 and "true" are ignored and
// the flag keeps its default. A format becomes a tree when nested-keys or split-join-keys is
// really true. So the second row turns "0001||flat" into "1001||tree", while the row with 1,
// "true" and 0 stays at "0001||flat".
TEST(FrameworkInfo, ReadsFormatFlagsOnlyFromRealBooleans)
{
    struct Case {
        const char* format;
        const char* expected; // nested, split-join, display-text, add-remove-rename | fallback | kind
    } cases[] = {
        {R"({})", "0001||flat"},
        {R"({"flags": {"nested-keys": true}})", "1001||tree"},
        {R"({"flags": {"split-join-keys": true, "display-text-in-treeview": true, "add-remove-rename-concepts": false}})",
         "0110||tree"},
        {R"({"flags": {"nested-keys": 1, "split-join-keys": "true", "add-remove-rename-concepts": 0}})", "0001||flat"},
        {R"({"flags": true})", "0001||flat"},
        {R"({"list-fallback-format": 5, "other": "ignored"})", "0001||flat"},
        // A lone tree format needs no fallback, and the one it names is not looked up.
        {R"({"flags": {"nested-keys": true}, "list-fallback-format": "missing"})", "1001|missing|tree"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // The single key "default" matches the format enumeration that the definition gets when it
        // configures none.
        const auto info = parse(withKeys(QStringLiteral(R"("formats": {"default": %1})").arg(QString::fromUtf8(c.format))));
        EXPECT_EQ(formatFlags(info->fileFormat(QStringLiteral("default"))), QString::fromUtf8(c.expected));
    }
}

TEST(FrameworkInfo, TreeFormatsNeedNoFallbackWithoutFlatFormat)
{
    // The entry c is flat but is not a key of the enumeration, so it does not count as a flat
    // format beside a and b. If it did, both tree formats would have to name a fallback.
    const auto info = parse(withFormats({QStringLiteral("a"), QStringLiteral("b")},
                                        QStringLiteral(R"({"a": {"flags": {"nested-keys": true}},
                                                           "b": {"flags": {"split-join-keys": true}}, "c": {}})")));
    EXPECT_EQ(formatFlags(info->fileFormat(QStringLiteral("a"))), QStringLiteral("1001||tree"));
    EXPECT_EQ(formatFlags(info->fileFormat(QStringLiteral("b"))), QStringLiteral("0101||tree"));

    // A fallback to a flat format passes; formats that are no key are left out.
    const auto withFallback = parse(withFormats(
        {QStringLiteral("flat"), QStringLiteral("tree")},
        QStringLiteral(R"({"flat": {}, "tree": {"flags": {"nested-keys": true}, "list-fallback-format": "flat"}})")));
    EXPECT_EQ(formatFlags(withFallback->fileFormat(QStringLiteral("tree"))), QStringLiteral("1001|flat|tree"));
}

TEST(FrameworkInfo, UnknownFileFormatIsLoggedAndGivesNull)
{
    const auto info = parse(QString::fromUtf8(DefinitionSupport::minimalDefinition()));
    // Created after parsing, so the captured text starts with what the failing lookup logs.
    LogCapture capture;
    EXPECT_EQ(info->fileFormat(QStringLiteral("nested")), nullptr);
    // The text is copied before the second lookup below, so the checks see the output of the first
    // one only.
    const QString log = capture.text();
    EXPECT_TRUE(log.startsWith(QStringLiteral("CRIT | "))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("FrameworkInfo::fileFormat"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Unknown file format 'nested'"))) << log.toStdString();
    // Still running: the lookup answered instead of ending the program.
    EXPECT_NE(info->fileFormat(QStringLiteral("default")), nullptr);
}

// Four traits hang on the exact, case-sensitive name: "Gettext" has none of them, and neither has
// an empty name.
TEST(FrameworkInfo, GettextTraitsBelongToTheNameGettextOnly)
{
    for (const char* name : {"gettext", "Gettext", "resx", ""}) {
        SCOPED_TRACE(name);
        const auto info = parse(withKeys(QStringLiteral(R"("name": "%1")").arg(QString::fromUtf8(name))));
        // qstrcmp compares the characters; comparing with == would compare the addresses of two
        // literals.
        const bool expected = qstrcmp(name, "gettext") == 0;
        EXPECT_EQ(info->idsCarryPluralAndContext(), expected);
        EXPECT_EQ(info->joinsPluralTexts(), expected);
        EXPECT_EQ(info->supportsEmbeddedSourceTexts(), expected);
        EXPECT_EQ(info->commentsAreReadOnly(), expected);
    }
}

// Suffixes are tried in list order and the first match wins, even when a later one is longer: with
// "l" before "_plural", item_plural loses just its last letter. Matching is case-sensitive, and an
// empty suffix matches any ID and removes nothing.
TEST(FrameworkInfo, StripsTheFirstListedPluralSuffix)
{
    struct Case {
        const char* suffixes;
        const char* id;
        const char* expected; // null: no suffix
    } cases[] = {
        {R"(["l", "_plural"])", "item_plural", "item_plura"},
        {R"(["_one", "_other"])", "apple_other", "apple"},
        {R"(["_plural"])", "_plural", ""},
        {R"(["_plural"])", "item", nullptr},
        {R"(["_PLURAL"])", "item_plural", nullptr},
        {R"([])", "item_plural", nullptr},
        {R"([""])", "item", "item"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.suffixes) + " " + c.id);
        const auto info = parse(withKeys(QStringLiteral(R"("uses-explicit-plural-suffixes": %1)").arg(QString::fromUtf8(c.suffixes))));
        // Calls go through the interface, as they do for code that knows only IFrameworkInfo.
        const IFrameworkInfo& framework = *info;
        const QString stripped = framework.stripPluralSuffix(QString::fromUtf8(c.id));
        // Null means that no suffix matched, while an empty result means the ID consisted of the
        // suffix alone, as "_plural" does. QString's == treats null and empty as equal, so this
        // needs its own check.
        EXPECT_EQ(stripped.isNull(), c.expected == nullptr);
        // hasPluralSuffix must agree with stripPluralSuffix: it is true exactly when the stripped
        // text is not null, even if that text is empty.
        EXPECT_EQ(framework.hasPluralSuffix(QString::fromUtf8(c.id)), c.expected != nullptr);
        if (c.expected) {
            EXPECT_EQ(stripped, QString::fromUtf8(c.expected));
        }
    }
}
