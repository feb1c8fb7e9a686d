// Saving through the JSON loader modules: unedited files come back byte for
// byte, edits change only what was edited, and a file that does not parse is
// never overwritten.

#include "JsonModuleSupport.h"

#include <gtest/gtest.h>

using namespace JsonModuleSupport;

namespace {

const QString s_de = QStringLiteral("de");

// Changes the text of a concept that must already be in the tree; an empty text clears it.
// ASSERT_TRUE returns from this helper only, so after a failure the calling test goes on to its
// next statement.
void setText(JsonProject& json, const QStringList& path, const QString& text, const QString& language = s_de)
{
    ConceptNode* concept = json.concept(path);
    ASSERT_TRUE(concept) << qPrintable(path.join(QLatin1Char('/')));
    concept->translation(language, QString())->setText(text, QStringLiteral("set translation text"));
}

} // namespace

TEST(JsonRoundTrip, UneditedFilesComeBackByteForByte)
{
    struct Case {
        const char* framework;
        const char* fixture;
        QString format; // empty: detected while loading
    };
    // flat.json runs three times, with the format detected, set to plain and set to nested: as
    // long as nothing is edited, the saved bytes must not depend on how the keys are split into
    // folders.
    const Case cases[] = {
        {"generic-json", "arrays.json", {}},
        {"generic-json", "scalars.json", {}},
        {"generic-json", "tab-indent.json", {}},
        {"generic-json", "four-space-indent.json", {}},
        {"generic-json", "no-final-newline.json", {}},
        {"generic-json", "key-order.json", {}},
        {"generic-json", "flat.json", {}},
        {"generic-json", "plain.json", {}},
        {"generic-json", "flat.json", QStringLiteral("plain")},
        {"generic-json", "flat.json", QStringLiteral("nested")},
        {"i18next", "i18next-common.json", {}},
        {"vue-json", "arrays.json", {}},
        {"ngx-translate", "scalars.json", {}},
        {"angular-transloco", "tab-indent.json", {}},
        {"ember-json", "key-order.json", {}},
        {"svelte-i18n", "flat.json", {}},
        {"react-json", "react-flat.json", {}},
        {"react-json", "key-order.json", {}},
        {"react-formatjs-extract", "formatjs.json", {}},
        {"react-formatjs-extract", "formatjs-simple.json", {}},
        {"laravel-json", "laravel.json", {}},
        {"arb", "app_de.arb", {}},
        {"arb", "arb-markers.arb", {}},
        {"arb", "arb-empty-metadata.arb", {}},
        // Layouts other tools and hands leave: the spacing around colons,
        // blocks indented deeper or shallower than their level, one line.
        {"generic-json", "colon-spacing.json", {}},
        {"i18next", "mixed-indent.json", {}},
        {"vue-json", "mixed-indent.json", {}},
        {"ngx-translate", "colon-spacing.json", {}},
        {"generic-json", "one-line.json", {}},
    };
    // Declared before the projects of the loop and therefore destroyed after them; the other tests
    // keep the same order.
    SourceModules modules;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.framework) + " " + c.fixture + " " + c.format.toStdString());
        JsonProject json(QString::fromUtf8(c.framework));
        const QByteArray original = fixture(QStringLiteral("json/") + QString::fromUtf8(c.fixture));
        json.write(s_de, original);
        // A named format is set on the project before loading and is also passed to load; an empty
        // one leaves the choice to the detection.
        if (!c.format.isEmpty())
            json.setFormat(c.format);
        ASSERT_TRUE(json.load(s_de, c.format).isEmpty());
        json.save(s_de);
        // Comparing bytes instead of parsed values makes key order, number spelling, indentation
        // and the final newline count as well.
        EXPECT_EQ(json.saved(s_de), original);
    }
}

TEST(JsonRoundTrip, EditsKeepTypesSpellingAndLayout)
{
    SourceModules modules;
    JsonProject json(QStringLiteral("generic-json"));
    json.write(s_de, fixture(QStringLiteral("json/scalars.json")));
    ASSERT_TRUE(json.load(s_de).isEmpty());
    // Still JSON texts of their type: the values keep their types.
    setText(json, {QStringLiteral("count")}, QStringLiteral("2"));
    // The text false is a JSON boolean by itself, so it is written without quotes; "about 2" below
    // is not valid JSON and can only be stored as a string.
    setText(json, {QStringLiteral("enabled")}, QStringLiteral("false"));
    // No longer: they become strings.
    setText(json, {QStringLiteral("ratio")}, QStringLiteral("about 2"));
    setText(json, {QStringLiteral("missing")}, QStringLiteral("now here"));
    // A new string gets only the escapes JSON needs.
    setText(json, {QStringLiteral("escapes")},
            QString::fromUtf8("\"q\" \\ / \xc3\xa9 \xe2\x82\xac\n\t") + QChar(0x01));
    // The text for "escapes" mixes characters JSON has to escape (double quote, backslash,
    // newline, tab and the control character 1) with ones it may hold as they are (slash, é and
    // €). The expected file shows both kinds.
    json.save(s_de);
    EXPECT_EQ(json.saved(s_de), fixture(QStringLiteral("json/scalars.expected.json")));
}

TEST(JsonRoundTrip, NewFilesTakeTheFrameworkLayout)
{
    struct Case {
        const char* framework;
        QByteArray expected;
    };
    // The same two texts, AB and C, in each framework's layout. Nested keys turn a.b into an
    // object inside an object, the others keep "a.b" as one key. Laravel indents by four spaces,
    // ARB starts with its locale, and formatjs wraps each text in an object with defaultMessage.
    const Case cases[] = {
        {"generic-json", "{\n  \"a\": {\n    \"b\": \"AB\"\n  },\n  \"c\": \"C\"\n}\n"},
        {"laravel-json", "{\n    \"a.b\": \"AB\",\n    \"c\": \"C\"\n}\n"},
        {"react-json", "{\n  \"a.b\": \"AB\",\n  \"c\": \"C\"\n}\n"},
        {"arb", "{\n  \"@@locale\": \"de_CH\",\n  \"a.b\": \"AB\",\n  \"c\": \"C\"\n}\n"},
        {"react-formatjs-extract",
         "{\n  \"a.b\": {\n    \"defaultMessage\": \"AB\"\n  },\n  \"c\": {\n    \"defaultMessage\": \"C\"\n  }\n}\n"},
    };
    SourceModules modules;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framework);
        // A language with a region shows that the ARB locale is written with an underscore: de-CH
        // becomes de_CH.
        const QString language = QStringLiteral("de-CH");
        JsonProject json(QString::fromUtf8(c.framework), {language});
        // The tree has to match the format: with nested keys b is a concept in the folder a,
        // otherwise "a.b" is the name of a single concept directly below main.
        const bool nested = json.project->fileFormat()->nestedKeys();
        ModelTestSupport::addTranslation(
            TreeManipulator(json.project)
                .findOrAddConcept(nested ? QStringList{QStringLiteral("main"), QStringLiteral("a"), QStringLiteral("b")}
                                         : QStringList{QStringLiteral("main"), QStringLiteral("a.b")})
                .value(),
            language, QString(), QStringLiteral("AB"));
        ModelTestSupport::addTranslation(
            TreeManipulator(json.project).findOrAddConcept({QStringLiteral("main"), QStringLiteral("c")}).value(),
            language, QString(), QStringLiteral("C"));
        // Nothing was written or loaded before, so there is no earlier file whose layout the save
        // could follow.
        json.save(language);
        EXPECT_EQ(json.saved(language), c.expected);
    }
}

TEST(JsonRoundTrip, ArraysStayArraysAndIndexKeysBecomeArrays)
{
    SourceModules modules;
    JsonProject json(QStringLiteral("generic-json"));
    // The object "o" has the key "0" and so looks like a list, but the file holds it as an object
    // and it has to stay one. Only the new "n", which has no form in the file yet, may become an
    // array.
    json.write(s_de, "{\"l\":[\"a\",\"b\"],\"o\":{\"0\":\"x\"}}\n");
    ASSERT_TRUE(json.load(s_de).isEmpty());
    // A new list whose keys count from 0 is written as an array.
    for (const char* key : {"0", "1"}) {
        // The loop adds main/n/0 with the text v0 and main/n/1 with v1, which the save turns into
        // ["v0","v1"].
        ConceptNode* concept =
            TreeManipulator(json.project)
                .findOrAddConcept({QStringLiteral("main"), QStringLiteral("n"), QString::fromUtf8(key)})
                .value();
        concept->translation(s_de, QString())->setText(QStringLiteral("v") + QString::fromUtf8(key),
                                                        QStringLiteral("set translation text"));
    }
    json.save(s_de);
    // The file on one line stays on one line.
    EXPECT_EQ(json.saved(s_de), QByteArray("{\"l\":[\"a\",\"b\"],\"o\":{\"0\":\"x\"},\"n\":[\"v0\",\"v1\"]}\n"));
}

TEST(JsonRoundTrip, ExplicitEmptiesStayAndClearedTextsGo)
{
    SourceModules modules;
    JsonProject json(QStringLiteral("vue-json"), {QStringLiteral("en"), s_de});
    // Holds each kind of empty value: null, an empty string, an empty object and an empty array,
    // both as members and, for the string and null, as list items. The blank line after "c" has to
    // survive too.
    const QByteArray file = "{\n  \"a\": \"x\",\n  \"b\": null,\n  \"c\": \"\",\n\n  \"d\": {},\n  \"e\": [],\n"
                            "  \"n\": {\n    \"z\": \"\"\n  },\n  \"l\": [\n    \"p\",\n    \"\",\n    \"r\",\n    null\n  ]\n}\n";
    json.write(QStringLiteral("en"), file);
    // Both languages get the same bytes, so the first language of the project and a translation
    // are held to the same rule.
    json.write(s_de, file);
    ASSERT_TRUE(json.load(QStringLiteral("en")).isEmpty());
    ASSERT_TRUE(json.load(s_de, QStringLiteral("nested")).isEmpty());
    json.save(QStringLiteral("en"));
    json.save(s_de);
    // save-empty off: what the file holds empty on purpose stays where it is.
    EXPECT_EQ(json.saved(QStringLiteral("en")), file);
    EXPECT_EQ(json.saved(s_de), file);

    // A text the user clears goes, so the runtime falls back; a cleared list
    // item becomes null, so the later items keep their indexes.
    setText(json, {QStringLiteral("a")}, QString());
    // The path l/0 is the list item "p". If it were removed instead of set to null, "r" would move
    // from index 2 to index 1 and be found under another key.
    setText(json, {QStringLiteral("l"), QStringLiteral("0")}, QString());
    // This save starts from the file the previous save left, so the empty values have to survive a
    // second pass as well.
    json.save(s_de);
    QByteArray expected = file;
    // The whole line of "a" goes, while "p" is only swapped for null. The null, the empty string
    // and the empty containers that were there from the start stay, because nobody cleared them.
    expected.replace("  \"a\": \"x\",\n", "").replace("    \"p\",", "    null,");
    EXPECT_EQ(json.saved(s_de), expected);
}

TEST(JsonRoundTrip, ExistingFileThatDoesNotParseIsNeverOverwritten)
{
    struct Case {
        const char* framework;
        QByteArray broken;
        QString message;
        int line;
    };
    const Case cases[] = {
        {"generic-json", "{\n  \"a\": \"x\",\n  \"b\" \"y\"\n}\n",
         QStringLiteral("Failed to save translation file: The existing file is no valid JSON (missing name "
                        "separator); it was left unchanged"),
         3},
        {"arb", "{\n  \"a\": \"x\"\n",
         QStringLiteral("Failed to save translation file: The existing file is no valid JSON (unterminated "
                        "object); it was left unchanged"),
         3},
        {"react-formatjs-extract", "[\n]\n",
         QStringLiteral("Failed to save translation file: The existing file holds no JSON object at its top "
                        "level; it was left unchanged"),
         1},
    };
    SourceModules modules;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framework);
        JsonProject json(QString::fromUtf8(c.framework));
        json.write(s_de, c.broken);
        // What a failed load leaves: the tree without the file's texts.
        const QList<VerbaError> errors = json.load(s_de, json.project->fileFormatProperty()->value().key());
        // A broken file gives exactly one error, not one for each value that could not be read.
        EXPECT_EQ(errors.size(), 1);
        // The new text gives the save something to write. Without it, an unchanged file could
        // simply mean that there was nothing to do.
        ModelTestSupport::addTranslation(
            TreeManipulator(json.project).findOrAddConcept({QStringLiteral("main"), QStringLiteral("z")}).value(),
            s_de, QString(), QStringLiteral("Z"));
        // The save has to throw. Returning normally counts as a failure, even if the file on disk
        // happens to be unchanged.
        try {
            json.save(s_de);
            ADD_FAILURE() << "saved";
        } catch (const VerbaError& error) {
            EXPECT_EQ(error.code(), 10);
            EXPECT_EQ(error.message(), c.message);
            EXPECT_EQ(error.fileName(), json.filePath(s_de));
            // The error carries the line in the existing file, so the user can be led to the place
            // that stops the save.
            EXPECT_EQ(error.line(), c.line);
        }
        // Checked after the exception: the refusal has to come before the first byte is written,
        // or the user's broken but repairable file would be lost.
        EXPECT_EQ(json.saved(s_de), c.broken);
    }
}

TEST(JsonRoundTrip, ArbWritesCommentsAndParametersOfThePrimaryFile)
{
    SourceModules modules;
    JsonProject json(QStringLiteral("arb"), {s_de, QStringLiteral("fr")});
    json.write(s_de, fixture(QStringLiteral("json/app_de.arb")));
    // The French file has a description of its own, "old", and no "@bye" block. Both differ from
    // what the project gets below, so any metadata carried over from the project would show up in
    // the comparison.
    const QByteArray french = "{\n  \"@@locale\": \"fr\",\n  \"hi\": \"Salut {name}\",\n  \"@hi\": {\n"
                              "    \"description\": \"old\"\n  },\n  \"bye\": \"Salut\"\n}\n";
    json.write(QStringLiteral("fr"), french);
    ASSERT_TRUE(json.load(s_de).isEmpty());
    ASSERT_TRUE(json.load(QStringLiteral("fr"), QStringLiteral("arb")).isEmpty());

    // Comment and parameters are the project's; the file keeps the attribute
    // order it had, new attributes follow.
    ConceptNode* hi = json.concept({QStringLiteral("hi")});
    ConceptNode* bye = json.concept({QStringLiteral("bye")});
    ASSERT_TRUE(hi && bye);
    hi->setComment(QStringLiteral("Greeting"), QStringLiteral("set comment"));
    // QJsonObject keeps its keys sorted, so the order of these inserts says nothing about the
    // order in the file.
    QJsonObject attributes;
    attributes.insert(QStringLiteral("type"), QStringLiteral("String"));
    attributes.insert(QStringLiteral("example"), QStringLiteral("Ann"));
    attributes.insert(QStringLiteral("description"), QStringLiteral("who"));
    QJsonObject count;
    count.insert(QStringLiteral("type"), QStringLiteral("int"));
    // Replaces the whole parameter list of the concept: name gets new attributes and count comes
    // in as a second placeholder.
    hi->parametersProperty()->setParameters({ConceptParameter(QStringLiteral("name"), attributes),
                                            ConceptParameter(QStringLiteral("count"), count)},
                                           QStringLiteral("set concept parameters"));
    bye->setComment(QStringLiteral("Farewell"), QStringLiteral("set comment"));
    // Both languages are saved after the same changes to the concepts; only the German file, the
    // project's first language, may show them.
    json.save(s_de);
    json.save(QStringLiteral("fr"));
    EXPECT_EQ(json.saved(s_de), fixture(QStringLiteral("json/app_de.expected.arb")));
    // Other languages keep their own "@key".
    EXPECT_EQ(json.saved(QStringLiteral("fr")), french);

    // Empty comment and parameters drop description and placeholders.
    hi->setComment(QString(), QStringLiteral("set comment"));
    hi->parametersProperty()->setParameters({}, QStringLiteral("set concept parameters"));
    json.save(s_de);
    // The line of "bye" has to follow the line of "hi" directly. An "@hi" block left behind, even
    // an empty one, would stand between them and break the match.
    EXPECT_TRUE(json.saved(s_de).contains("  \"hi\": \"Hallo {name}\",\n  \"bye\""))
        << json.saved(s_de).constData();
}

TEST(JsonRoundTrip, ArbTranslationKeepsMarkersBlocksAndNulls)
{
    SourceModules modules;
    JsonProject json(QStringLiteral("arb"), {QStringLiteral("en"), s_de});
    // The English file has the messages but no metadata blocks, so the blocks in the saved German
    // file can only come from the German file itself.
    json.write(QStringLiteral("en"), "{\n  \"@@locale\": \"en\",\n  \"hello\": \"Hello\",\n  \"title\": \"Title\",\n"
                                     "  \"empty\": \"Empty\",\n  \"save\": \"Save\"\n}\n");
    const QByteArray german = fixture(QStringLiteral("json/arb-markers.arb"));
    json.write(s_de, german);
    ASSERT_TRUE(json.load(QStringLiteral("en")).isEmpty());
    ASSERT_TRUE(json.load(s_de, QStringLiteral("arb")).isEmpty());
    // The first save comes before any edit and has to give back the markers, blocks and nulls
    // unchanged. Only then is a message cleared, so a difference afterwards is due to that edit.
    json.save(s_de);
    EXPECT_EQ(json.saved(s_de), german);

    // A message the translator removes takes its block along.
    setText(json, {QStringLiteral("hello")}, QString());
    json.save(s_de);
    QByteArray expected = german;
    // Both the message line and the "@hello" block after it are cut from the expected bytes. A
    // block without its message would describe a key the file no longer has; everything else has
    // to stay.
    expected.replace("  \"hello\": \"Hallo\",\n  \"@hello\": {\n    \"description\": \"Greeting\"\n  },\n", "");
    EXPECT_EQ(json.saved(s_de), expected);
}

TEST(JsonRoundTrip, FormatjsKeepsTheEntrysOtherAttributes)
{
    SourceModules modules;
    JsonProject json(QStringLiteral("react-formatjs-extract"));
    json.write(s_de, fixture(QStringLiteral("json/formatjs.json")));
    ASSERT_TRUE(json.load(s_de).isEmpty());
    // "app.title" is a single key with a dot in it, not a folder and a name, so the path has one
    // item.
    setText(json, {QStringLiteral("app.title")}, QStringLiteral("Your app"));
    json.save(s_de);
    QByteArray expected = fixture(QStringLiteral("json/formatjs.json"));
    // The expected file is the fixture with one value swapped. The search text includes the
    // quotes, so only a complete value "My app" is replaced, and any other change the save makes
    // to the entry fails the comparison.
    expected.replace("\"My app\"", "\"Your app\"");
    EXPECT_EQ(json.saved(s_de), expected);
}

TEST(JsonRoundTrip, PrettyPrintedFilesReadAsHandLaidOutOnesDo)
{
    // A file laid out as JSON.stringify lays it out is read through the
    // engine's JSON.parse; the same file with an empty line is not. Both must
    // load, keep and save the same.
    struct Case {
        const char* name;
        QByteArray text;
        QStringList edited;
    };
    // JavaScript objects list integer-like keys first and in ascending order, so "1" and "20" have
    // to lead for the text to match what JSON.stringify gives. The last case also ends without a
    // newline, while the first two have one.
    const Case cases[] = {
        {"integer-like keys first, numbers, booleans, null",
         "{\n  \"1\": \"one\",\n  \"20\": \"twenty\",\n  \"count\": 3,\n  \"ratio\": 1.5,\n  \"on\": true,\n"
         "  \"none\": null,\n  \"text\": \"plain\"\n}\n",
         {QStringLiteral("text")}},
        {"escapes, arrays and empty values",
         "{\n  \"quote\": \"\\\"q\\\" \\\\ \\n \\u0001 \xc3\xa9\",\n  \"list\": [\n    \"a\",\n    \"\",\n    [\n"
         "      \"b\"\n    ]\n  ],\n  \"empty\": {},\n  \"none\": [],\n  \"blank\": \"\"\n}\n",
         {QStringLiteral("list"), QStringLiteral("0")}},
        {"nested folders, four-space indent",
         "{\n    \"a\": {\n        \"b\": \"B\",\n        \"c\": {\n            \"d\": \"D\"\n        }\n    },\n"
         "    \"e\": \"E\"\n}",
         {QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")}},
    };
    SourceModules modules;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The index just after the first line break. Each text starts with a brace and a newline,
        // so this is 2, and inserting another newline there puts an empty line below the opening
        // brace.
        const qsizetype firstLineEnd = c.text.indexOf('\n') + 1;
        QByteArray handLaidOut = c.text;
        handLaidOut.insert(firstLineEnd, "\n");
        QByteArray saved[2];
        // Run 0 takes the pretty-printed text and run 1 the one with the empty line, each in a
        // project of its own. Both have to come back unchanged before the edit is made.
        for (int i = 0; i < 2; ++i) {
            JsonProject json(QStringLiteral("generic-json"));
            const QByteArray original = i == 0 ? c.text : handLaidOut;
            json.write(s_de, original);
            ASSERT_TRUE(json.load(s_de, QStringLiteral("nested")).isEmpty());
            json.save(s_de);
            EXPECT_EQ(json.saved(s_de), original);
            setText(json, c.edited, QStringLiteral("edited \"text\""));
            json.save(s_de);
            saved[i] = json.saved(s_de);
        }
        // Cuts the inserted newline out again: with firstLineEnd 2 it joins the first two bytes
        // and everything from byte 3 on. What is left has to equal the result of the
        // pretty-printed run, so both ways of reading lead to the same file.
        EXPECT_EQ(saved[1].left(firstLineEnd) + saved[1].mid(firstLineEnd + 1), saved[0]);
        // The comparison above would also hold if both runs lost the edit, so this checks that the
        // text arrived, with its quotes escaped.
        EXPECT_TRUE(saved[0].contains("\"edited \\\"text\\\"\"")) << saved[0].constData();
    }
}

TEST(JsonRoundTrip, EditsKeepEachLinesLayoutAndNewKeysTakeTheirNeighbours)
{
    struct Case {
        const char* fixture;
        QList<QPair<QStringList, QString>> texts; // edited or new
        QByteArray expected;
    };
    // A new key copies the member before it. In mixed-indent.json "help" gets the six spaces of
    // "cancel", not the eight of "ok", and "close" the ten of "save". In colon-spacing.json "more"
    // takes the spacing around the colon from "deep", while the edited "key" keeps its tight
    // colon. In one-line.json the new object stays on the line.
    const Case cases[] = {
        {"mixed-indent.json",
         {{{QStringLiteral("dialog"), QStringLiteral("ok")}, QStringLiteral("Okay")},
          {{QStringLiteral("dialog"), QStringLiteral("help")}, QStringLiteral("Help")},
          {{QStringLiteral("app"), QStringLiteral("menu"), QStringLiteral("close")}, QStringLiteral("Close")},
          {{QStringLiteral("extra"), QStringLiteral("a")}, QStringLiteral("A")}},
         "{\n  \"app\": {\n    \"name\": \"App\",\n    \"menu\": {\n          \"open\": \"Open\",\n"
         "          \"save\": \"Save\",\n          \"close\": \"Close\"\n    }\n  },\n    \"dialog\": {\n"
         "        \"ok\": \"Okay\",\n      \"cancel\": \"Cancel\",\n      \"help\": \"Help\"\n    },\n"
         "  \"title\": \"Title\",\n  \"extra\": {\n    \"a\": \"A\"\n  }\n}\n"},
        {"colon-spacing.json",
         {{{QStringLiteral("key")}, QStringLiteral("Changed")},
          {{QStringLiteral("nested"), QStringLiteral("more")}, QStringLiteral("More")}},
         "{\n  \"ok\" : \"Ok\",\n  \"cancel\" : \"Cancel\",\n  \"key\":\"Changed\",\n  \"nested\":{\n"
         "    \"title\":\"Title\",\n    \"deep\" :  {\n      \"leaf\": \"Leaf\"\n    },\n    \"more\" :  \"More\"\n"
         "  }\n}\n"},
        {"one-line.json",
         {{{QStringLiteral("greeting")}, QStringLiteral("Hi")},
          {{QStringLiteral("nested"), QStringLiteral("y")}, QStringLiteral("Y")},
          {{QStringLiteral("new"), QStringLiteral("z")}, QStringLiteral("Z")}},
         "{\"greeting\":\"Hi\",\"list\":[\"a\", \"b\"],\"nested\":{\"x\": \"X\",\"y\": \"Y\"}, \"empty\": { }, "
         "\"new\": {\"z\": \"Z\"}}"},
    };
    SourceModules modules;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        JsonProject json(QStringLiteral("generic-json"));
        json.write(s_de, fixture(QStringLiteral("json/") + QString::fromUtf8(c.fixture)));
        ASSERT_TRUE(json.load(s_de, QStringLiteral("nested")).isEmpty());
        for (const auto& text : c.texts) {
            ConceptNode* concept =
                TreeManipulator(json.project).findOrAddConcept(QStringList{QStringLiteral("main")} + text.first).value();
            ASSERT_TRUE(concept);
            Translation* translation = concept->translation(s_de, QString());
            // A concept that was just added may have no German translation yet. It gets an empty
            // one first, so edited and new keys both receive their text through the same setText
            // call.
            if (!translation)
                translation = ModelTestSupport::addTranslation(concept, s_de, QString(), QString());
            translation->setText(text.second, QStringLiteral("set translation text"));
        }
        json.save(s_de);
        EXPECT_EQ(json.saved(s_de), c.expected);
    }
}
