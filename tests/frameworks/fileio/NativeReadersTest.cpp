// The YAML and PHP modules read most files natively and the rest with their
// script parsers. Whichever road a file takes, it must read to the same texts
// and errors: the expectations below are what the script parsers read.

#include "TextModuleSupport.h"

#include "frameworks/JsonLayoutDocument.h"

#include <gtest/gtest.h>

using namespace TextModuleSupport;

namespace {

struct Case
{
    const char* name;
    const char* text;
    const char* expected; // "path=text" lines, then "! message @line" of errors, "\n" between
};

QString readLines(const QString& framework, const QString& path, const QString& fileNode)
{
    ModuleProject project(framework, QStringLiteral("de"), fileNode.isEmpty() ? path : QFileInfo(path).absolutePath(),
                          fileNode);
    QStringList lines;
    try {
        const LoadResult result = project.load(path);
        lines = shown(result.texts);
        for (const QString& error : shown(result.errors))
            lines << QStringLiteral("! ") + error;
    } catch (const Error& error) {
        lines << QStringLiteral("! ") + error.message() + QStringLiteral(" @") + QString::number(error.line());
    }
    return lines.join(QLatin1Char('\n'));
}

void check(const QString& framework, const QString& fileName, const QString& fileNode, const Case* cases,
           int count)
{
    SourceModules modules;
    for (int i = 0; i < count; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        TestSupport::writeBytes(path, c.text);
        EXPECT_EQ(readLines(framework, path, fileNode), QString::fromUtf8(c.expected));
    }
}

} // namespace

TEST(NativeReaders, YamlReadsAsTheScriptParserReads)
{
    const Case cases[] = {
        {"scalars", "de:\n  a: x y\n  b: 'it''s'\n  c: \"q\"\n  d:\n  e: ''\n  f: 'x' \n",
         "a=x y\nb=it's\nc=q\nd=\ne=\nf=x"},
        {"keys", "de:\n  '404': x\n  2: y\n  true: z\n  1.0: w\n  \"a b\": v\n  'c''d': u\n",
         "404=x\n2=y\ntrue=z\n1.0=w\na b=v\nc'd=u"},
        {"nested", "# top\nde:\n  a:\n    # inner\n    b: x\n\n  c: y\n\n\n", "a/b=x\nc=y"},
        {"comment deeper than a text", "de:\n  a: x\n    # note\n  b: y\n", "a=x\nb=y"},
        {"trailing comment", "de:\n  a: x # note\n", "a=x"},
        {"folded", "de:\n  a: >\n    folded\n    text\n", "a=folded text\n"},
        {"duplicate", "de:\n  a: x\n  a: y\n", "a=y"},
        {"nulls", "de:\n  a: null\n  b: ~\n", "a=\nb="},
        {"non-ASCII", "de:\n  a: caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\n",
         "a=caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"no-break space at the end", "de:\n  a: x\xc2\xa0\n", "a=x\xc2\xa0"},
        {"tab", "de:\n\ta: x\n",
         "! Failed to import translation file: tab characters must not be used in indentation @2"},
        {"bad indent", "de:\n  a: x\n b: y\n",
         "! Failed to import translation file: bad indentation of a mapping entry @3"},
        {"escape", "de:\n  a: \"x\\ny\"\n", "a=x\ny"},
        {"second colon", "de:\n  a: b: c\n",
         "! Failed to import translation file: bad indentation of a mapping entry @2"},
        {"two locales", "de:\n  a: x\nfr:\n  a: y\n",
         "a=x\n! A Rails translation file holds one locale; the top-level key 'fr' after 'de' is not read @3"},
        {"locale without map", "de: x\n", "! The locale 'de' must hold a map of translations @1"},
        {"sequence", "de:\n  a:\n  - x\n  - y\n", "a/0=x\na/1=y"},
        {"no final newline", "de:\n  a: x", "a=x"},
    };
    check(QStringLiteral("rails-yaml"), QStringLiteral("de.yml"), QString(), cases, int(std::size(cases)));
}

TEST(NativeReaders, PhpReadsAsTheScriptParserReads)
{
    const Case cases[] = {
        {"strings", "<?php\n\nreturn [\n    'a' => 'x',\n    'b' => \"y\",\n    'c' => 'it\\'s \\\\ \\n',\n];\n",
         "a=x\nb=y\nc=it's \\ \\n"},
        {"duplicate keys", "<?php\nreturn ['a' => 'x', 'b' => 'y', 'a' => 'z'];\n", "b=y\na=z"},
        {"nested and empty", "<?php\nreturn [\n    'n' => ['k' => 'v', 'e' => []],\n    'e' => [],\n];\n", "n/k=v"},
        {"array() and comments",
         "<?php\n// one\n# two\nreturn array( /* three */\n    'a' => array('b' => 'c'), // four\n);\n", "a/b=c"},
        {"interpolation", "<?php\nreturn ['a' => \"x$y\"];\n",
         "! The value of 'a' is no text: only strings without variables, numbers, booleans and null can be "
         "translated @2"},
        {"concatenation", "<?php\nreturn ['a' => 'x' . 'y'];\n", "a=xy"},
        {"list", "<?php\nreturn ['x', 'y'];\n", "0=x\n1=y"},
        {"declare", "<?php\ndeclare(strict_types=1);\nreturn ['a' => 'b'];\n", "a=b"},
        {"closing tag", "<?php\nreturn ['a' => 'b'];\n?>\n", "a=b"},
        {"trailing comma on one line", "<?php return ['a' => 'b',];", "a=b"},
        {"missing comma", "<?php\nreturn [\n 'a' => 'b'\n 'c' => 'd'];\n",
         "! Parse Error : syntax error, unexpected ''c'' (T_CONSTANT_ENCAPSED_STRING), expecting ']' on line 4 @4"},
        {"text over lines", "<?php\nreturn ['a' => 'x\ny'];\n", "a=x\ny"},
        {"upper-case return", "<?php\nRETURN ['a' => 'b'];\n", "a=b"},
        {"number", "<?php\nreturn ['a' => 3];\n", "a=3"},
    };
    check(QStringLiteral("laravel"), QStringLiteral("lang/de/t.php"), QStringLiteral("t"), cases,
          int(std::size(cases)));
}

namespace {

// What one road gives for a JSON file: the detected format, texts and errors
// of the load, then the bytes (or the error) of an unedited save and of a
// save after edits: a changed text, a text that reads as a number, a
// removed ID, a new one in a new folder and one beside the first text.
QString jsonRoad(const QString& framework, const QByteArray& text, bool native)
{
    JsonLayoutDocument::setEnabled(native);
    QTemporaryDir dir;
    const bool folders = framework == QLatin1String("i18next");
    const QString path = dir.filePath(folders ? QStringLiteral("de/common.json") : QStringLiteral("de.json"));
    TestSupport::writeBytes(path, text);
    ModuleProject project(framework, QStringLiteral("de"), folders ? QFileInfo(path).path() : path,
                          folders ? QStringLiteral("common") : QString());
    QStringList lines;
    const auto saved = [&](const char* label) {
        const QString error = thrownMessage([&] {
            RecordingReporter reporter;
            project.loader()->saveTranslationFile(project.project(), QStringLiteral("de"), project.root(), &reporter);
        });
        lines << QString::fromUtf8(label) + error + QLatin1Char('\n') + QString::fromUtf8(TestSupport::readBytes(path));
    };
    try {
        const LoadResult result = project.load(path);
        lines << QStringLiteral("format ") + result.format;
        lines += shown(result.texts);
        for (const QString& error : shown(result.errors))
            lines << QStringLiteral("! ") + error;
        saved("unedited: ");
        if (!result.texts.isEmpty()) {
            QStringList beside = result.texts.first().path;
            project.setText(beside, QString::fromUtf8("Ge\xc3\xa4ndert: \"x\" \\ \t"));
            if (result.texts.size() > 1)
                project.setText(result.texts.at(1).path, QStringLiteral("42"));
            if (result.texts.size() > 2)
                project.removeId(result.texts.last().path);
            beside.last() = QStringLiteral("beside");
            project.setText(beside, QStringLiteral("Daneben"));
        }
        project.setText({QStringLiteral("neu"), QStringLiteral("eintrag")}, QStringLiteral("Neu"));
        saved("edited: ");
    } catch (const Error& error) {
        lines << QStringLiteral("! ") + error.message() + QStringLiteral(" @") + QString::number(error.line());
    }
    JsonLayoutDocument::setEnabled(true);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TEST(NativeReaders, JsonReadsAndSavesAsTheScriptDoes)
{
    struct Case {
        const char* name;
        const char* framework;
        QByteArray text;
        bool read; // whether the native reader reads the file
    };
    QByteArray deep;
    for (int i = 0; i < 300; ++i)
        deep += "{\"a\":";
    deep += "\"x\"" + QByteArray(300, '}');
    const Case cases[] = {
        {"pretty nested", "generic-json", "{\n  \"a\": {\n    \"b\": \"B\",\n    \"c\": \"C\"\n  },\n  \"d\": \"D\"\n}\n", true},
        {"colon spacing", "generic-json",
         "{\n  \"ok\" : \"Ok\",\n  \"key\":\"Value\",\n  \"n\":{\n    \"t\" :  \"T\"\n  }\n}\n", true},
        {"mixed indentation", "vue-json",
         "{\n  \"a\": {\n      \"b\": \"B\",\n    \"c\": \"C\"\n  },\n    \"d\": \"D\"\n}\n", true},
        {"one line without a final newline", "ngx-translate", "{\"a\":\"A\",\"b\":{\"c\": \"C\"}, \"e\": { }}", true},
        {"white space around the value and empty lines", "generic-json",
         "\n  {\n\n  \"a\": \"A\" ,\n\n  \"b\": \"B\"\n\n}\n\n\n", true},
        {"integer-like keys, numbers, booleans, null", "generic-json",
         "{\n  \"b\": \"x\",\n  \"10\": 1.5e3,\n  \"2\": -0,\n  \"t\": true,\n  \"f\": false,\n  \"n\": null\n}\n", true},
        {"escapes", "generic-json",
         "{\n  \"q\\\"k\": \"\\\"q\\\" \\\\ \\/ \\u00e9 \\uD83D\\ude00 \\n\\t\\b\\f\\r\",\n  \"raw\": \"caf\xc3\xa9 \xe2\x82\xac\"\n}\n",
         true},
        {"arrays", "generic-json",
         "{\n  \"l\": [\n    \"a\",\n    \"\",\n    [\n      \"b\"\n    ],\n    null\n  ],\n  \"e\": [],\n  \"s\": [\"x\", \"y\"]\n}\n",
         true},
        {"repeated key", "generic-json", "{\n  \"a\": \"x\",\n  \"b\": \"y\",\n  \"a\": \"z\"\n}\n", true},
        {"flat keys", "generic-json", "{\n  \"a.b\": \"AB\",\n  \"a.c\": \"AC\",\n  \"d\": \"D\"\n}\n", true},
        {"keys that read as texts", "generic-json", "{\n  \"Hello world!\": \"Hallo Welt!\",\n  \"x\": \"X\"\n}\n", true},
        {"empties on purpose", "generic-json",
         "{\n  \"a\": \"A\",\n  \"s\": \"\",\n  \"n\": null,\n  \"o\": {},\n  \"l\": [],\n  \"m\": {\n    \"z\": \"\"\n  }\n}\n",
         true},
        {"carriage returns as white space", "generic-json", "{\r  \"a\": \"A\",\r  \"b\": \"B\"\r}\r", true},
        {"i18next plural keys", "i18next",
         "{\n  \"item_one\": \"{{count}} Ding\",\n  \"item_other\": \"{{count}} Dinge\",\n  \"nav\": {\n    \"home\": \"Start\"\n  }\n}\n",
         true},
        {"strings only", "react-json", "{\n  \"app.title\": \"Titel\",\n  \"app.x\": \"X\"\n}\n", true},
        // Valid JSON, declined by the module that takes strings only.
        {"strings only with a number", "react-json", "{\n  \"a\": \"A\",\n  \"b\": 3\n}\n", true},
        {"missing colon", "generic-json", "{\n  \"a\": \"x\",\n  \"b\" \"y\"\n}\n", false},
        {"top-level array", "generic-json", "[\n  \"a\"\n]\n", false},
        {"control character in a string", "generic-json", "{\n  \"a\": \"x\ty\"\n}\n", false},
        {"bad escape", "generic-json", "{\n  \"a\": \"\\x\"\n}\n", false},
        {"leading zero", "generic-json", "{\n  \"a\": 01\n}\n", false},
        {"trailing comma", "generic-json", "{\n  \"a\": \"x\",\n}\n", false},
        {"garbage after the value", "generic-json", "{\"a\": \"x\"} x\n", false},
        {"nesting deeper than the native reader goes", "generic-json", deep, false},
    };
    SourceModules modules;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonLayoutDocument document;
        EXPECT_EQ(document.read(QString::fromUtf8(c.text)), c.read);
        EXPECT_EQ(JsonLayoutDocument::save(QString::fromUtf8(c.text), {{QStringLiteral("a")}}, {QStringLiteral("x")},
                                           QStringLiteral("nested"), QStringLiteral("."), QStringLiteral("  "))
                      .has_value(),
                  c.read);
        const QString framework = QString::fromUtf8(c.framework);
        EXPECT_EQ(jsonRoad(framework, c.text, true), jsonRoad(framework, c.text, false));
    }
}
