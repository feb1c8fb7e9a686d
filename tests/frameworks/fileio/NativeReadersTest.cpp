// The YAML and PHP modules read most files natively and the rest with their
// script parsers. Whichever road a file takes, it must read to the same texts
// and errors: the expectations below are what the script parsers read.

#include "TextModuleSupport.h"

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
