/*
 * Checks how Laravel language files, PHP files that return an array, are loaded, edited and saved.
 * The tests put a file into a temporary directory, create a project for its group, load it, change
 * texts through the project and compare the saved bytes with the expected ones. Loading gives
 * texts and errors, which are compared as lists of lines. Saving also reads the file already on
 * disk, even when the test never loaded it, and refuses to replace one it cannot understand. One
 * test also lets php read the result back.
 */
#include "TextModuleSupport.h"

#include "model/FileNode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace TextModuleSupport;

namespace {

class LaravelPhp : public ::testing::Test
{
protected:
    // lang/de/<group>.php with the text, and a project whose package "main"
    // has lang/de for "de" and the file node of the group.
    QString write(const QString& group, const QByteArray& text)
    {
        const QString path = languageDir() + QLatin1Char('/') + group + QStringLiteral(".php");
        TestSupport::writeBytes(path, text);
        return path;
    }
    QString languageDir() const { return dir.filePath(QStringLiteral("lang/de")); }
    // The fixture owns the project and the returned pointer only borrows it. A second call
    // replaces the project and leaves earlier pointers dangling, so a test must not keep one
    // across calls.
    ModuleProject* makeProject(const QString& group)
    {
        project.reset(new ModuleProject(QStringLiteral("laravel"), QStringLiteral("de"), languageDir(), group));
        return project.get();
    }

    // Members are destroyed in reverse order: the project first, then the temporary directory with
    // its files, then the modules. Keep this order, so that the project does not outlive what it
    // works with.
    SourceModules modules;
    QTemporaryDir dir;
    std::unique_ptr<ModuleProject> project;
};

// Builds the lists that shown() is compared with. A text reads "n/k=It's", the path joined by
// slashes and then the value; an error reads as its message followed by @ and the line.
QStringList lines(std::initializer_list<const char*> items)
{
    QStringList result;
    for (const char* item : items)
        result << QString::fromUtf8(item);
    return result;
}

// PHP sees 'It\'s' here, since the C++ literal doubles the backslash, and the loaded text is It's.
const char s_messages[] = "<?php\n\nreturn [\n    'hi' => 'Hallo, :name',\n    'n' => [\n        'k' => 'It\\'s',\n"
                          "    ],\n];\n";

} // namespace

TEST_F(LaravelPhp, GroupFileGivesKeysBelowTheGroup)
{
    const QString path = write(QStringLiteral("messages"), s_messages);
    ModuleProject* messages = makeProject(QStringLiteral("messages"));
    const LoadResult result = messages->load(path);
    EXPECT_EQ(shown(result.texts), lines({"hi=Hallo, :name", "n/k=It's"}));
    EXPECT_EQ(result.errors.size(), 0);
    // The file node is the group, so the IDs are messages.hi and messages.n.k.
    const ConceptNode* concept = messages->root()->childFolder(QStringLiteral("n"))->childConcept(QStringLiteral("k"));
    ASSERT_TRUE(concept);
    EXPECT_EQ(concept->treePath(), lines({"main", "messages", "n", "k"}));
    // The way back: from the root node the project has to find the same file the texts were read
    // from.
    EXPECT_EQ(messages->project()->translationFilePath(QStringLiteral("de"), messages->root()), path);

    // Nested arrays suggest the nested format, keys with the delimiter the plain one.
    const QString dotted = write(QStringLiteral("dotted"), "<?php\nreturn ['a.b' => 'x'];\n");
    for (const auto& [file, expected] : {std::pair{path, "nested"}, std::pair{dotted, "plain"}}) {
        QString source;
        QString target;
        QString format;
        bool idsAreText = true;
        EXPECT_TRUE(messages->loader()->inspectTranslationFile(file, QString(), source, target, format, idsAreText));
        EXPECT_EQ(format, QString::fromUtf8(expected));
    }
}

TEST_F(LaravelPhp, ReadsLiteralValuesAndReportsTheRest)
{
    struct Case {
        const char* name;
        const char* text;
        QStringList texts;
        QStringList errors;
    };
    // The closing EOT of the heredoc is indented by two spaces, which PHP takes off each line, so
    // "  Zeile" becomes "Zeile"; the nowdoc keeps $x as plain text. Items without keys are counted
    // from 0, and null gives an empty text. A value that is no literal costs only itself: "ok" is
    // still loaded beside the call to foo(). A syntax error leaves no texts at all.
    const Case cases[] = {
        {"strings without interpolation, heredoc, nowdoc, joined literals",
         "<?php\nreturn [\n    'a' => \"Tab\\there\",\n    'b' => <<<EOT\n  Zeile\n  EOT,\n"
         "    'c' => <<<'EOT'\n$x\nEOT,\n    'd' => 'x' . \"y\" . 'z',\n];\n",
         lines({"a=Tab\there", "b=Zeile", "c=$x", "d=xyz"}), {}},
        {"numbers, booleans and null as text, list items counted", "<?php\nreturn array('n' => 12, 'm' => -1.5, "
                                                                   "'t' => true, 'z' => null, 'l' => ['x', 'y']);\n",
         lines({"n=12", "m=-1.5", "t=true", "z=", "l/0=x", "l/1=y"}), {}},
        {"declare and comments before the return", "<?php\n/** doc */\ndeclare(strict_types=1);\n// c\nreturn "
                                                   "['a' => 'b'];\n",
         lines({"a=b"}), {}},
        {"a call is an error at its line", "<?php\nreturn [\n    'ok' => 'fine',\n    'a' => foo(),\n];\n",
         lines({"ok=fine"}),
         lines({"The value of 'a' is no text: only strings without variables, numbers, booleans and null can be "
                "translated @4"})},
        {"interpolation is an error", "<?php\nreturn ['n' => ['a' => \"Hi $name\"]];\n", {},
         lines({"The value of 'n.a' is no text: only strings without variables, numbers, booleans and null can be "
                "translated @2"})},
        {"a parse error names its line", "<?php\nreturn [\n 'a' => 'b'\n 'c' => 'd'];\n", {},
         lines({"Parse Error : syntax error, unexpected ''c'' (T_CONSTANT_ENCAPSED_STRING), expecting ']' on line 4 "
                "@4"})},
        {"other statements are errors", "<?php\necho 'x';\nreturn [];\n", {},
         lines({"Only declare statements may come before the translations' return statement @2"})},
        {"no return", "<?php\n$a = 1;\n", {},
         lines({"Only declare statements may come before the translations' return statement @2",
                "The file does not return an array of translations @1"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same case.php and loads it in a new project, so nothing is
        // carried over from the case before.
        const QString path = write(QStringLiteral("case"), QByteArray(c.text));
        const LoadResult result = makeProject(QStringLiteral("case"))->load(path);
        EXPECT_EQ(shown(result.texts), c.texts);
        EXPECT_EQ(shown(result.errors), c.errors);
        EXPECT_EQ(result.unexpected, QStringList());
    }
}

TEST_F(LaravelPhp, UneditedSaveGivesTheSameBytes)
{
    for (const QString& group : {QStringLiteral("messages"), QStringLiteral("legacy")}) {
        SCOPED_TRACE(qPrintable(group));
        const QString path = copyFixture(dir, QStringLiteral("laravel/lang/de/") + group + QStringLiteral(".php"));
        const QByteArray before = TestSupport::readBytes(path);
        // The copied fixture lies in laravel/lang/de, not in the lang/de that makeProject uses, so
        // the project is created here with its own directory.
        project.reset(new ModuleProject(QStringLiteral("laravel"), QStringLiteral("de"),
                                        dir.filePath(QStringLiteral("laravel/lang/de")), group));
        EXPECT_EQ(project->load(path).errors.size(), 0);
        project->save();
        EXPECT_EQ(TestSupport::readBytes(path), before);
    }
}

TEST_F(LaravelPhp, ChangedTextsAreSingleQuotedAndReadBackByPhp)
{
    const QString path = write(QStringLiteral("messages"), s_messages);
    ModuleProject* messages = makeProject(QStringLiteral("messages"));
    messages->load(path);
    const QStringList texts = {QStringLiteral("C:\\Pfad\\"), QStringLiteral("It's \\'quoted\\'"),
                               QStringLiteral("$x and {$y} and \\$z"), QStringLiteral("\\\\two"),
                               QStringLiteral("\"double\"\n\\n")};
    messages->setText({QStringLiteral("hi")}, texts.at(0));
    for (int i = 1; i < texts.size(); ++i)
        messages->setText({QStringLiteral("n"), QStringLiteral("t%1").arg(i)}, texts.at(i));
    // Removing the only original item must not take the array "n" along, because it now holds t1
    // to t4.
    messages->removeId({QStringLiteral("n"), QStringLiteral("k")});
    messages->setText({QStringLiteral("new"), QStringLiteral("deep")}, QStringLiteral("Neu"));
    messages->save();

    const QByteArray saved = TestSupport::readBytes(path);
    EXPECT_EQ(saved, QByteArray("<?php\n\nreturn [\n    'hi' => 'C:\\Pfad\\\\',\n    'n' => [\n"
                                "        't1' => 'It\\'s \\\\\\'quoted\\\\\\'',\n"
                                "        't2' => '$x and {$y} and \\$z',\n"
                                "        't3' => '\\\\\\two',\n"
                                "        't4' => '\"double\"\n\\n',\n"
                                "    ],\n    'new' => [\n        'deep' => 'Neu',\n    ],\n];\n"));

    // The bytes above show the spelling; this shows that PHP reads the same texts from it. The
    // file returns its array, so include hands it to json_encode, and the test gets the values
    // back as JSON.
    const ToolResult read =
        runTool(QStringLiteral("php"),
                {QStringLiteral("-r"),
                 QStringLiteral("echo json_encode(include $argv[1], JSON_UNESCAPED_UNICODE | JSON_UNESCAPED_SLASHES);"),
                 path});
    VX_REQUIRE_TOOL(read, "php");
    ASSERT_EQ(read.exitCode, 0) << read.errors.constData();
    const QJsonObject values = QJsonDocument::fromJson(read.output).object();
    EXPECT_EQ(values.value(QStringLiteral("hi")).toString(), texts.at(0));
    for (int i = 1; i < texts.size(); ++i)
        EXPECT_EQ(values.value(QStringLiteral("n")).toObject().value(QStringLiteral("t%1").arg(i)).toString(),
                  texts.at(i))
            << i;
}

TEST_F(LaravelPhp, NewFileStartsWithPhpTagAndShortArray)
{
    const QString path = languageDir() + QStringLiteral("/auth.php");
    ModuleProject* auth = makeProject(QStringLiteral("auth"));
    auth->setText({QStringLiteral("failed")}, QStringLiteral("Falsch"));
    // The key '0' comes second and has to stay there as a quoted key: items are written in the
    // order they were added, and a number as key does not turn the array into a list.
    auth->setText({QStringLiteral("0")}, QStringLiteral("Null"));
    auth->save();
    EXPECT_EQ(TestSupport::readBytes(path), QByteArray("<?php\n\nreturn [\n    'failed' => 'Falsch',\n    '0' => "
                                                       "'Null',\n];\n"));
}

TEST_F(LaravelPhp, UnreadableExistingFileIsNotOverwritten)
{
    struct Case {
        const char* text;
        const char* message;
        int line;
    };
    const Case cases[] = {
        {"<?php\nreturn [\n 'a' => 'b'\n 'c' => 'd'];\n",
         "Failed to save translation file: Parse Error : syntax error, unexpected ''c'' (T_CONSTANT_ENCAPSED_STRING), "
         "expecting ']' on line 4; the file was left unchanged",
         4},
        {"<?php\nreturn [\n    'a' => 'b',\n    'f' => fn() => 1,\n];\n",
         "Failed to save translation file: The value of 'f' is no text: only strings without variables, numbers, "
         "booleans and null can be translated; the file was left unchanged",
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString path = write(QStringLiteral("broken"), QByteArray(c.text));
        ModuleProject* broken = makeProject(QStringLiteral("broken"));
        // The file is not loaded first, so the save itself has to find out that it cannot read
        // what is on disk.
        broken->setText({QStringLiteral("a")}, QStringLiteral("neu"));
        int line = 0;
        EXPECT_EQ(thrownMessage([&] { broken->save(); }, &line), QString::fromUtf8(c.message));
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(TestSupport::readBytes(path), QByteArray(c.text));
    }
}

// Files indented with tabs whose last items have no trailing comma, as many
// applications write them: unedited they keep their bytes, an edited text
// changes its own line only, and a new key keeps the file's indentation.
TEST_F(LaravelPhp, TabsAndMissingTrailingCommasStay)
{
    const QByteArray file = "<?php\n\nreturn [\n\t'title' => 'Titel',\n\t'between' => [\n\t\t'numeric' => 'Zwischen',\n"
                            "\t\t'string' => 'Zeichen'\n\t],\n\t// Letzte Zeile\n\t'last' => [\n\t\t'a' => 'A'\n\t]\n];\n";
    const QString path = write(QStringLiteral("validation"), file);
    ModuleProject* validation = makeProject(QStringLiteral("validation"));
    ASSERT_EQ(validation->load(path).errors.size(), 0);
    validation->save();
    EXPECT_EQ(TestSupport::readBytes(path), file);

    validation->setText({QStringLiteral("between"), QStringLiteral("string")}, QStringLiteral("Buchstaben"));
    validation->save();
    QByteArray edited = file;
    // Only the quoted value changes. The item is the last of its array and has no trailing comma,
    // and an edit must not add one.
    edited.replace("'Zeichen'", "'Buchstaben'");
    EXPECT_EQ(TestSupport::readBytes(path), edited);

    validation->setText({QStringLiteral("last"), QStringLiteral("b")}, QStringLiteral("B"));
    validation->save();
    QByteArray added = edited;
    // The new item follows 'a', which therefore needs a comma now, and gets one itself. It takes
    // the two tabs of its neighbour, and the closing bracket of 'last' still has no comma, because
    // that line was not touched.
    added.replace("\t\t'a' => 'A'\n\t]\n];", "\t\t'a' => 'A',\n\t\t'b' => 'B',\n\t]\n];");
    EXPECT_EQ(TestSupport::readBytes(path), added);
}
