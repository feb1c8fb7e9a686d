// Files saved by the JSON loader modules, read by the libraries the
// applications use (the versions pinned in node/).

#include "JsonModuleSupport.h"

#include <gtest/gtest.h>

using namespace JsonModuleSupport;

namespace {

const QString s_de = QStringLiteral("de");

// Sets the German text of a concept and creates the concept when its path is new, so it serves for
// edits and added keys alike. The path is relative to the file: {"added", "text"} becomes
// main/added/text, with the file node's name after main in folder mode.
ConceptNode* addText(JsonProject& json, const QStringList& path, const QString& text)
{
    QStringList treePath{QStringLiteral("main")};
    if (json.folderMode())
        treePath << json.fileNode()->name();
    ConceptNode* concept = TreeManipulator(json.project).findOrAddConcept(treePath + path).value();
    EXPECT_TRUE(concept);
    if (concept)
        concept->translation(s_de, QString())->setText(text, QStringLiteral("set translation text"));
    return concept;
}

} // namespace

TEST(JsonNodeReaders, I18nextPluralsWorkAfterASave)
{
    if (!nodeAvailable())
        GTEST_SKIP() << "node or the packages of tests/frameworks/fileio/node are missing (npm ci there)";
    SourceModules modules;
    JsonProject json(QStringLiteral("i18next"));
    json.write(s_de, R"({"item_one":"{{count}} item","item_other":"{{count}} items"})");
    json.fileNode();
    ASSERT_TRUE(json.load(s_de).isEmpty());
    // The extra key gives the save something to change; the plural pair loaded before must still
    // work next to it.
    addText(json, {QStringLiteral("place_ordinal_one")}, QStringLiteral("{{count}}st"));
    json.save(s_de);

    // The script uses import and a top-level await, so it has to run as an ES module.
    // process.argv[1] is the first item of the list given to runNode, here the path of the saved
    // file.
    const QString script = QStringLiteral(R"(
import fs from "fs";
import i18next from "i18next";
const common = JSON.parse(fs.readFileSync(process.argv[1], "utf8"));
await i18next.init({ lng: "de", ns: ["common"], showSupportNotice: false, resources: { de: { common } } });
console.log(i18next.t("common:item", { count: 5 }) + "|" + i18next.t("common:item", { count: 1 }));
)");
    // i18next picks the suffix by the count: 5 takes item_other, 1 takes item_one. The output is
    // trimmed because console.log ends it with a line break.
    EXPECT_EQ(runNode(script, {json.filePath(s_de)}).trimmed(), QStringLiteral("5 items|1 item"));
}

TEST(JsonNodeReaders, SavedIcuTextsParseWithIntlMessageFormat)
{
    if (!nodeAvailable())
        GTEST_SKIP() << "node or the packages of tests/frameworks/fileio/node are missing (npm ci there)";
    SourceModules modules;
    struct Case {
        const char* framework;
        const char* key;
        QString text;
        QString formatted; // with count 2 and name "Ann"
    };
    // In ICU syntax '' stands for one apostrophe and '{braces}' for literal braces, while the
    // double quotes and the backslash matter only to JSON, which has to escape them. With count 2
    // the plural rows take the "other" branch, and name "Ann" takes the select branch of that
    // name.
    const Case cases[] = {
        {"react-json", "plural", QStringLiteral("{count, plural, one {# Datei} other {# Dateien}}"),
         QStringLiteral("2 Dateien")},
        {"react-json", "quotes", QStringLiteral("Hallo \"{name}\", it''s '{braces}' \\ done"),
         QStringLiteral("Hallo \"Ann\", it's {braces} \\ done")},
        {"react-json", "select", QString::fromUtf8("{name, select, Ann {Hi \xc3\x84nn/} other {Hi}}"),
         QString::fromUtf8("Hi \xc3\x84nn/")},
        {"react-formatjs-extract", "plural", QStringLiteral("{count, plural, =0 {none} other {{count} left}}"),
         QStringLiteral("2 left")},
        {"arb", "plural", QStringLiteral("{count, plural, one {eins} other {{name}: {count}}}"),
         QStringLiteral("Ann: 2")},
    };
    // A message is either a plain string or, as react-formatjs-extract writes it, an object with
    // the text in defaultMessage; the script takes both. process.argv[2] is the key, looked up at
    // the top level of the file.
    const QString script = QStringLiteral(R"(
import fs from "fs";
import { IntlMessageFormat } from "intl-messageformat";
const messages = JSON.parse(fs.readFileSync(process.argv[1], "utf8"));
const text = typeof messages[process.argv[2]] === "string" ? messages[process.argv[2]]
                                                            : messages[process.argv[2]].defaultMessage;
console.log(new IntlMessageFormat(text, "de").format({ count: 2, name: "Ann" }));
)");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.framework) + " " + c.key);
        // Each case starts without a file, so the save writes a new one in the framework's own
        // layout.
        JsonProject json(QString::fromUtf8(c.framework));
        addText(json, {QString::fromUtf8(c.key)}, c.text);
        json.save(s_de);
        EXPECT_EQ(runNode(script, {json.filePath(s_de), QString::fromUtf8(c.key)}).trimmed(), c.formatted);
    }
}

TEST(JsonNodeReaders, I18nextReadsFilesThatKeptTheirSpacing)
{
    if (!nodeAvailable())
        GTEST_SKIP() << "node or the packages of tests/frameworks/fileio/node are missing (npm ci there)";
    SourceModules modules;
    struct Case {
        const char* fixture;
        QStringList edited;
    };
    const Case cases[] = {
        {"colon-spacing.json", {QStringLiteral("nested"), QStringLiteral("deep"), QStringLiteral("leaf")}},
        {"mixed-indent.json", {QStringLiteral("dialog"), QStringLiteral("ok")}},
        {"one-line.json", {QStringLiteral("nested"), QStringLiteral("x")}},
    };
    const QString script = QStringLiteral(R"(
import fs from "fs";
import i18next from "i18next";
const common = JSON.parse(fs.readFileSync(process.argv[1], "utf8"));
await i18next.init({ lng: "de", ns: ["common"], showSupportNotice: false, resources: { de: { common } } });
console.log(i18next.t("common:" + process.argv[2]) + "|" + i18next.t("common:added.text"));
)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        JsonProject json(QStringLiteral("i18next"));
        json.write(s_de, fixture(QStringLiteral("json/") + QString::fromUtf8(c.fixture)));
        json.fileNode();
        ASSERT_TRUE(json.load(s_de, QStringLiteral("nested")).isEmpty());
        // The edited text holds double quotes, so the file is only readable if the save escapes
        // them.
        addText(json, c.edited, QStringLiteral("Edited \"text\""));
        addText(json, {QStringLiteral("added"), QStringLiteral("text")}, QStringLiteral("Added"));
        json.save(s_de);
        // The path is joined with dots, the default key separator of i18next: nested, deep, leaf
        // is looked up as "nested.deep.leaf". The second half of the output shows that the added
        // key can be read from the same file.
        EXPECT_EQ(runNode(script, {json.filePath(s_de), c.edited.join(QLatin1Char('.'))}).trimmed(),
                  QStringLiteral("Edited \"text\"|Added"));
    }
}
