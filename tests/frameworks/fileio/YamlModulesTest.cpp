/*
 * Runs the rails-yaml, generic-yaml and ember-yaml modules on real files in a temporary directory,
 * covering loading, format detection, error positions, inspection and saving. Most tests follow
 * one path: write or copy a file, build a ModuleProject on it, load, edit or save through that
 * project, then compare texts or raw bytes. Some saved files are also read by Ruby or js-yaml, so
 * parsers outside the modules confirm the result. The last two tests leave that path: one compares
 * a plural category table with node's ICU, the other saves a new ARB file.
 */
#include "TextModuleSupport.h"

#include "model/VerbaError.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace TextModuleSupport;

namespace {

// GoogleTest builds a fresh fixture for each test, so tests share no files. The cases looped over
// inside one test do share the directory, and they reuse file names in it.
class YamlModules : public ::testing::Test
{
protected:
    // Returns the full path, which is then given to the project. Loops pass the same name for case
    // after case, so they depend on the earlier content being replaced.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        TestSupport::writeBytes(path, bytes);
        return path;
    }

    // No test body refers to this member. It is constructed before the body runs and destroyed
    // after it, so it is held for the whole test.
    SourceModules modules;
    QTemporaryDir dir;
};

// Builds expected lists in the form that shown() gives: ID segments joined by slashes, then "="
// and the text. "a/b=x" is thus two segments, while "a.b=x" is one segment with a dot in it.
// Expected errors use the same helper and end in " @" and the line.
QStringList lines(std::initializer_list<const char*> items)
{
    QStringList result;
    for (const char* item : items)
        result << QString::fromUtf8(item);
    return result;
}

} // namespace

TEST_F(YamlModules, LoadsTextsAndDetectsTheFormat)
{
    struct Case {
        const char* name;
        const char* framework;
        const char* text;
        const char* format; // given to the module; empty: it detects one
        QStringList texts;
        const char* detected; // reported through setFileFormat
        QStringList errors;
    };
    // The detected format is expected to be empty when a format was given, when the top level is
    // not a map and when the document holds nothing. The rails locale key is not part of the ID,
    // and it need not match the project's language: the "en:" file loads into a "de" project as
    // "a.b=x" without an error.
    const Case cases[] = {
        {"rails plural forms are nested IDs below the locale", "rails-yaml",
         "de:\n  inbox:\n    one: eine Nachricht\n    other: \"%{count} Nachrichten\"\n", "",
         lines({"inbox/one=eine Nachricht", "inbox/other=%{count} Nachrichten"}), "nested", {}},
        {"scalars keep their source text, null is empty, sequences count", "generic-yaml",
         "a: 1.0\nb: yes\nc: 0x10\nd: ~\ne:\nf: [x, y]\ng: !!str 2\nh: 'quoted # no comment'\n", "",
         lines({"a=1.0", "b=yes", "c=0x10", "d=", "e=", "f/0=x", "f/1=y", "g=2", "h=quoted # no comment"}),
         "nested", {}},
        {"keys with the delimiter are flat", "generic-yaml", "a.b: x\na.c: y\n", "",
         lines({"a/b=x", "a/c=y"}), "flat", {}},
        {"keys that read as texts are plain", "ember-yaml", "Hello world: Hallo Welt\nok: OK\n", "",
         lines({"Hello world=Hallo Welt", "ok=OK"}), "plain", {}},
        {"a key that is another key's prefix is plain", "generic-yaml", "button: OK\nbutton.tooltip: Hint\n", "",
         lines({"button=OK", "button.tooltip=Hint"}), "plain", {}},
        {"a blank segment is plain", "generic-yaml", "a..b: x\n", "", lines({"a..b=x"}), "plain", {}},
        {"rails has no flat format: keys with the delimiter stay whole", "rails-yaml", "de:\n  a.b: x\n", "",
         lines({"a.b=x"}), "plain", {}},
        {"the given format splits nested keys", "generic-yaml", "a:\n  b.c: x\n", "flat", lines({"a/b/c=x"}), "",
         {}},
        {"plain joins the keys to one segment", "rails-yaml", "en:\n  a:\n    b: x\n", "plain", lines({"a.b=x"}),
         "", {}},
        {"merge keys and aliases are resolved", "generic-yaml", "base: &b\n  x: 1\nother:\n  <<: *b\n  y: 2\n", "",
         lines({"base/x=1", "other/x=1", "other/y=2"}), "nested", {}},
        {"a second locale is an error at its line", "rails-yaml", "de:\n  a: x\nfr:\n  a: y\n", "",
         lines({"a=x"}), "nested",
         lines({"A Rails translation file holds one locale; the top-level key 'fr' after 'de' is not read @3"})},
        {"the top level must be a map", "generic-yaml", "- a\n- b\n", "", {}, "",
         lines({"The file must hold a map at its top level @1"})},
        {"a document of comments holds nothing", "generic-yaml", "# nothing yet\n", "", {}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(QStringLiteral("case.yml"), QByteArray(c.text));
        // A new project per case keeps a format that was given or detected in one case from
        // reaching the next.
        ModuleProject project(QString::fromUtf8(c.framework), QStringLiteral("de"), path);
        // Tests the first character, so an empty string skips the call and leaves detection to the
        // module.
        if (*c.format)
            project.project()->guessFileFormat(QString::fromUtf8(c.format));
        const LoadResult result = project.load(path);
        EXPECT_EQ(shown(result.texts), c.texts);
        EXPECT_EQ(result.format, QString::fromUtf8(c.detected));
        // Structural problems come back in the result instead of being thrown, with the line
        // counted from 1. For "de:\n  a: x\nfr:\n  a: y\n" the key 'fr' stands on the third line,
        // hence "@3", and the text of the first locale is still loaded.
        EXPECT_EQ(shown(result.errors), c.errors);
        EXPECT_EQ(result.unexpected, QStringList());
    }
}

// Broken syntax ends the load with a VerbaError, unlike the structural errors above, which are
// collected while load returns normally.
TEST_F(YamlModules, SyntaxErrorsNameTheFileAndLine)
{
    struct Case {
        const char* text;
        const char* message;
        int line;
    };
    const Case cases[] = {
        {"en:\n  a: b\n c: d\n", "Failed to import translation file: bad indentation of a mapping entry", 3},
        {"a: \"open\n", "Failed to import translation file: unexpected end of the stream within a double quoted "
                        "scalar",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString path = write(QStringLiteral("broken.yml"), QByteArray(c.text));
        ModuleProject project(QStringLiteral("rails-yaml"), QStringLiteral("en"), path);
        try {
            project.load(path);
            // Reached when load returns without throwing. ADD_FAILURE records the failure without
            // leaving the function, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const VerbaError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
            EXPECT_EQ(error.fileName(), path);
            EXPECT_EQ(error.line(), c.line);
        }
    }
}

// Calls the loader directly, without project.load, and takes the languages and the format from the
// reference arguments.
TEST_F(YamlModules, InspectionGivesTheFormatAndTheRailsLocale)
{
    struct Case {
        const char* framework;
        const char* text;
        bool accepted;
        const char* target;
        const char* format;
    };
    // The rails locale key is reported as a full language code, "de" as "de-DE" and "fr" as
    // "fr-FR". In generic-yaml the same "de:" is an ordinary ID segment, so no target is given.
    // Bad syntax makes inspection return false here, where load would throw.
    const Case cases[] = {
        {"rails-yaml", "de:\n  inbox:\n    one: eine\n", true, "de-DE", "nested"},
        {"rails-yaml", "fr:\n  Bonjour tout le monde: Bonjour\n", true, "fr-FR", "plain"},
        {"generic-yaml", "de:\n  a: b\n", true, "", "nested"},
        {"ember-yaml", "a.b: x\n", true, "", "flat"},
        {"rails-yaml", "en:\n  a: b\n c: d\n", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString path = write(QStringLiteral("inspect.yml"), QByteArray(c.text));
        ModuleProject project(QString::fromUtf8(c.framework), QStringLiteral("de"), path);
        QString source;
        QString target;
        QString format;
        // Starts as true so that the check for false below proves that inspection set it.
        bool idsAreText = true;
        EXPECT_EQ(project.loader()->inspectTranslationFile(path, QString(), source, target, format, idsAreText),
                  c.accepted);
        // For a refused file the reference arguments are not checked, so the empty target and
        // format in that case go unread.
        if (!c.accepted)
            continue;
        EXPECT_EQ(target, QString::fromUtf8(c.target));
        EXPECT_EQ(format, QString::fromUtf8(c.format));
        EXPECT_TRUE(source.isEmpty());
        EXPECT_FALSE(idsAreText);
    }
}

TEST_F(YamlModules, UneditedSaveGivesTheSameBytes)
{
    struct Case {
        const char* framework;
        const char* fixture;
        const char* format;
    };
    const Case cases[] = {
        {"generic-yaml", "yaml/generic.yaml", "nested"},
        {"generic-yaml", "yaml/flat.yml", "flat"},
        {"ember-yaml", "yaml/ember-en-us.yaml", "nested"},
        {"rails-yaml", "yaml/rails-de.yml", "nested"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const QString path = copyFixture(dir, QString::fromUtf8(c.fixture));
        // Must be read before save, which writes to the same path. The path is a copy in the
        // temporary directory, so the fixture itself stays as it is.
        const QByteArray before = TestSupport::readBytes(path);
        ModuleProject project(QString::fromUtf8(c.framework), QStringLiteral("de"), path);
        const LoadResult result = project.load(path);
        EXPECT_EQ(result.errors.size(), 0);
        EXPECT_EQ(result.format, QString::fromUtf8(c.format));
        // No text was set since the load, so quoting, comments, blank lines and indentation in the
        // file have to come out byte for byte.
        project.save();
        EXPECT_EQ(TestSupport::readBytes(path), before);
    }
}

TEST_F(YamlModules, EditedSaveChangesOnlyTheEditedLines)
{
    const QString path = copyFixture(dir, QStringLiteral("yaml/rails-de.yml"));
    ModuleProject project(QStringLiteral("rails-yaml"), QStringLiteral("de"), path);
    project.load(path);
    // Entries of a sequence are addressed by their index as a string segment, counted from zero,
    // as in "f/0=x" and "f/1=y" of the loading test.
    project.setText({QStringLiteral("date"), QStringLiteral("day_names"), QStringLiteral("1")},
                    QStringLiteral("Dienstag"));
    project.removeId({QStringLiteral("answers"), QStringLiteral("no")});
    // YAML 1.1 reads a bare "on" as a boolean, so the saved form has to keep it a string.
    project.setText({QStringLiteral("greeting")}, QStringLiteral("on"));
    project.setText({QStringLiteral("inbox"), QStringLiteral("zero")}, QStringLiteral("keine Nachrichten"));
    project.setText({QStringLiteral("added")}, QStringLiteral("Zeile 1\tmit Tab"));
    project.save();
    // Compares the whole file, so a change to a line that was not edited fails as well as a wrong
    // edit.
    EXPECT_EQ(TestSupport::readBytes(path), TestSupport::readBytes(VX_DATA("yaml/rails-de.expected.yml")));
}

// Saving without an edit is not byte-preserving here: what aliases and merge keys referred to is
// written out, so the result is compared with a separate expected file.
TEST_F(YamlModules, AnchorsAndMergesAreSavedResolved)
{
    const QString path = copyFixture(dir, QStringLiteral("yaml/anchors.yml"));
    ModuleProject project(QStringLiteral("generic-yaml"), QStringLiteral("de"), path);
    project.load(path);
    project.save();
    EXPECT_EQ(TestSupport::readBytes(path), TestSupport::readBytes(VX_DATA("yaml/anchors.expected.yml")));

    // The resolved file reads back to the same texts.
    ModuleProject reread(QStringLiteral("generic-yaml"), QStringLiteral("de"), path);
    // Read by a second project, so the texts come from the saved bytes and not from what the first
    // project holds. The texts of "defaults" must appear again under "dialog" and "footer".
    EXPECT_EQ(shown(reread.load(path).texts),
              lines({"defaults/ok=OK", "defaults/cancel=Abbrechen", "dialog/ok=OK", "dialog/cancel=Abbrechen",
                     "dialog/title=Dialog", "footer/ok=OK", "footer/cancel=Abbrechen"}));
}

TEST_F(YamlModules, NewFilesTakeTheLanguageAsLocaleAndTwoSpaces)
{
    struct Case {
        const char* framework;
        const char* format;
        const char* expected;
    };
    // IDs ending in 0 and 1 become a sequence in the nested format, but stay part of the key in
    // flat and plain, as in "menu.items.0". Rails files put the language on top exactly as the
    // project has it, "pt-BR", and generic files have no such key. The texts "2" and "yes" are
    // quoted because bare they could be read as a number and a boolean.
    const Case cases[] = {
        {"rails-yaml", "nested",
         "pt-BR:\n  menu:\n    open: Abrir\n    items:\n      - Um\n      - '2'\n  title: 'yes'\n"},
        {"rails-yaml", "plain", "pt-BR:\n  menu.open: Abrir\n  menu.items.0: Um\n  menu.items.1: '2'\n  title: 'yes'\n"},
        {"generic-yaml", "flat", "menu.open: Abrir\nmenu.items.0: Um\nmenu.items.1: '2'\ntitle: 'yes'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(QString::fromUtf8(c.framework) + QLatin1Char(' ') + QString::fromUtf8(c.format)));
        const QString path = dir.filePath(QStringLiteral("new.yml"));
        // The case before saved to this same path. Without the removal, save would meet an
        // existing file instead of creating one. In the first round there is nothing to remove,
        // and the result is ignored.
        QFile::remove(path);
        ModuleProject project(QString::fromUtf8(c.framework), QStringLiteral("pt-BR"), path);
        // There is no file to detect a format from, so it is set before the save.
        project.project()->guessFileFormat(QString::fromUtf8(c.format));
        const bool plain = QByteArray(c.format) == "plain";
        // Gives the ID the shape that the format uses. For {"menu", "open"}, plain yields the
        // single segment "menu.open", while nested and flat keep two segments and leave any
        // joining to the module.
        auto id = [plain](std::initializer_list<const char*> segments) {
            QStringList result;
            for (const char* segment : segments)
                result << QString::fromUtf8(segment);
            return plain ? QStringList{result.join(QLatin1Char('.'))} : result;
        };
        project.setText(id({"menu", "open"}), QStringLiteral("Abrir"));
        project.setText(id({"menu", "items", "0"}), QStringLiteral("Um"));
        project.setText(id({"menu", "items", "1"}), QStringLiteral("2"));
        project.setText(id({"title"}), QStringLiteral("yes"));
        project.save();
        EXPECT_EQ(QString::fromUtf8(TestSupport::readBytes(path)), QString::fromUtf8(c.expected));
    }
}

TEST_F(YamlModules, UnreadableExistingFileIsNotOverwritten)
{
    struct Case {
        const char* framework;
        const char* text;
        const char* message;
        int line;
    };
    // The errors that load would return in a list are thrown by save, with the message prefixed
    // and "the file was left unchanged" added. A syntax error carries the prefix but not that
    // ending.
    const Case cases[] = {
        {"rails-yaml", "en:\n  a: b\n c: d\n", "Failed to save translation file: bad indentation of a mapping entry",
         3},
        {"rails-yaml", "de:\n  a: x\nfr:\n  b: y\n",
         "Failed to save translation file: A Rails translation file holds one locale; the top-level key 'fr' after "
         "'de' is not read; the file was left unchanged",
         3},
        {"generic-yaml", "- a\n", "Failed to save translation file: The file must hold a map at its top level; the "
                                  "file was left unchanged",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString path = write(QStringLiteral("keep.yml"), QByteArray(c.text));
        ModuleProject project(QString::fromUtf8(c.framework), QStringLiteral("de"), path);
        // No load comes first, so it is save that has to find out that the existing file can't be
        // read.
        project.setText({QStringLiteral("a")}, QStringLiteral("neu"));
        // Expected lines start at 1, so a line that thrownMessage did not fill in fails the
        // comparison.
        int line = 0;
        EXPECT_EQ(thrownMessage([&] { project.save(); }, &line), QString::fromUtf8(c.message));
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(TestSupport::readBytes(path), QByteArray(c.text));
    }
}

TEST_F(YamlModules, RubyI18nReadsSavedRailsFiles)
{
    // Plural forms of a loaded file, saved again with an edit.
    const QString inbox = write(QStringLiteral("de.yml"),
                                "de:\n  inbox:\n    one: eine Nachricht\n    other: \"%{count} Nachrichten\"\n");
    ModuleProject project(QStringLiteral("rails-yaml"), QStringLiteral("de"), inbox);
    project.load(inbox);
    project.setText({QStringLiteral("inbox"), QStringLiteral("one")}, QStringLiteral("1 Nachricht"));
    project.save();
    // The i18n library picks the plural form: count 3 takes "other" and fills "%{count}", giving
    // "3 Nachrichten", and count 1 takes "one", the text edited above. ARGV[0] is the saved file.
    const ToolResult plural =
        runTool(QStringLiteral("ruby"),
                {QStringLiteral("-e"),
                 QStringLiteral("require 'i18n'; I18n.load_path = [ARGV[0]]; I18n.available_locales = [:de]; "
                                "print I18n.t('inbox', count: 3, locale: :de), '|', "
                                "I18n.t('inbox', count: 1, locale: :de)"),
                 inbox});
    VX_REQUIRE_TOOL(plural, "ruby");
    // Has to come before the exit code check, because a failed require also makes Ruby exit with
    // an error. The skip leaves the test, so the second half below does not run either.
    if (plural.errors.contains("cannot load such file"))
        GTEST_SKIP() << "ruby-i18n is not installed";
    ASSERT_EQ(plural.exitCode, 0) << plural.errors.constData();
    EXPECT_EQ(QString::fromUtf8(plural.output), QStringLiteral("3 Nachrichten|1 Nachricht"));

    // Texts that YAML 1.1 would read as booleans, nulls or numbers, under
    // the locale "no", stay strings.
    const QString norwegian = dir.filePath(QStringLiteral("no.yml"));
    ModuleProject created(QStringLiteral("rails-yaml"), QStringLiteral("no"), norwegian);
    // Under YAML 1.1 a bare "1:20" is a base 60 number, 1 * 60 + 20 = 80, "2024-01-01" is a date,
    // and "~" and an empty value are null.
    const QStringList texts = {QStringLiteral("yes"), QStringLiteral("~"),    QStringLiteral("1.0"),
                               QStringLiteral("1,000"), QStringLiteral("1:20"), QStringLiteral("2024-01-01"),
                               QStringLiteral("null"), QStringLiteral("Off"), QStringLiteral("")};
    for (int i = 0; i < texts.size(); ++i)
        created.setText({QStringLiteral("k%1").arg(i)}, texts.at(i));
    created.save();
    // The script raises if the root key is not the string "no", which a bare key could turn into
    // false, or if a value is not a String. A wrong type therefore shows up as a nonzero exit code
    // that names the key and class.
    const ToolResult read = runTool(
        QStringLiteral("ruby"),
        {QStringLiteral("-ryaml"), QStringLiteral("-rjson"), QStringLiteral("-e"),
         QStringLiteral("data = YAML.load_file(ARGV[0]); raise 'root' unless data.keys == ['no']; "
                        "data['no'].each { |k, v| raise \"#{k} is #{v.class}\" unless v.is_a?(String) }; "
                        "print JSON.generate(data['no'])"),
         norwegian});
    // The first Ruby call has already exited with 0 by now, so a failure to start is an error here
    // and no reason to skip.
    ASSERT_TRUE(read.ran);
    ASSERT_EQ(read.exitCode, 0) << read.errors.constData() << TestSupport::readBytes(norwegian).constData();
    const QJsonObject values = QJsonDocument::fromJson(read.output).object();
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(values.value(QStringLiteral("k%1").arg(i)).toString(), texts.at(i)) << i;
}

TEST_F(YamlModules, JsYamlReadsWhatWasSaved)
{
    if (!nodePackagesInstalled("js-yaml"))
        GTEST_SKIP() << "the node packages are not installed (npm ci in tests/frameworks/fileio/node)";
    const QString path = copyFixture(dir, QStringLiteral("yaml/generic.yaml"));
    ModuleProject project(QStringLiteral("generic-yaml"), QStringLiteral("de"), path);
    project.load(path);
    // Written bare, these would change meaning or be damaged: "- dash" starts a sequence, "a: b" a
    // map and "*star" an alias, " #" begins a comment, "@" is reserved, and a leading space or
    // final newline would be lost.
    const QStringList odd = {QStringLiteral("- dash"), QStringLiteral("a: b"), QStringLiteral(" lead"),
                             QStringLiteral("x #y"), QStringLiteral("\"quoted\""), QStringLiteral("two\nlines\n"),
                             QStringLiteral("@at"), QStringLiteral("*star")};
    for (int i = 0; i < odd.size(); ++i)
        project.setText({QStringLiteral("menu"), QStringLiteral("odd%1").arg(i)}, odd.at(i));
    project.save();
    // With -e there is no script path, so process.argv[1] is already the first argument, the saved
    // file. The script returns just the "menu" subtree, where the odd texts were added.
    const ToolResult read = runTool(
        QStringLiteral("node"),
        {QStringLiteral("-e"),
         QStringLiteral("const yaml = require('js-yaml'); const fs = require('fs');"
                        "process.stdout.write(JSON.stringify(yaml.load(fs.readFileSync(process.argv[1], 'utf8'), "
                        "{schema: yaml.CORE_SCHEMA}).menu))"),
         path},
        TestSupport::sourcePath(QStringLiteral(VX_FILEIO_NODE_DIR)));
    VX_REQUIRE_TOOL(read, "node");
    ASSERT_EQ(read.exitCode, 0) << read.errors.constData();
    const QJsonObject menu = QJsonDocument::fromJson(read.output).object();
    for (int i = 0; i < odd.size(); ++i)
        EXPECT_EQ(menu.value(QStringLiteral("odd%1").arg(i)).toString(), odd.at(i)) << i;
}

TEST_F(YamlModules, PluralCategoriesAreThoseOfCldr)
{
    // Compared with the CLDR rules of node's ICU for languages of every
    // shape of the table.
    const QString module = TestSupport::sourcePath(QStringLiteral(VX_SOURCE_RESOURCES_DIR "/fileio/lib/plural-categories.mjs"));
    // The script prints the codes whose categories differ. ICU's list is sorted from zero to other
    // before the comparison but the module's is not, so pluralCategories must return that order
    // itself. process.argv[1] is the module path and the codes follow from index 2. Input type
    // module allows import and await at the top level of -e.
    const ToolResult read = runTool(
        QStringLiteral("node"),
        {QStringLiteral("--input-type=module"), QStringLiteral("-e"),
         QStringLiteral("const { pluralCategories } = await import('file://' + process.argv[1]);"
                        "const order = ['zero', 'one', 'two', 'few', 'many', 'other'];"
                        "const bad = process.argv.slice(2).filter((code) => {"
                        "  const cldr = new Intl.PluralRules(code).resolvedOptions().pluralCategories"
                        "    .sort((a, b) => order.indexOf(a) - order.indexOf(b));"
                        "  return JSON.stringify(pluralCategories(code)) !== JSON.stringify(cldr); });"
                        "process.stdout.write(bad.join(' '))"),
         module, QStringLiteral("en"), QStringLiteral("de-AT"), QStringLiteral("pl"), QStringLiteral("ru"),
         QStringLiteral("ar"), QStringLiteral("ja"), QStringLiteral("zh-CN"), QStringLiteral("fr"),
         QStringLiteral("pt-BR"), QStringLiteral("cs"), QStringLiteral("lv"), QStringLiteral("sl"),
         QStringLiteral("he"), QStringLiteral("ga"), QStringLiteral("hr"), QStringLiteral("cy")});
    VX_REQUIRE_TOOL(read, "node");
    ASSERT_EQ(read.exitCode, 0) << read.errors.constData();
    // Empty output means that no code differed. On a failure the output lists the codes to look
    // at.
    EXPECT_EQ(read.output, QByteArray());
}

// A new file declares its language as the package's other files do: an
// ARB set writing "en" gets "de", not "de_DE".
TEST(LanguageSpelling, NewArbFilesSpellTheirLanguageLikeTheOthers)
{
    QTemporaryDir dir;
    const QString english = QDir(dir.path()).filePath(QStringLiteral("app_en.arb"));
    const QString german = QDir(dir.path()).filePath(QStringLiteral("app_de.arb"));
    TestSupport::writeBytes(english, "{\n  \"@@locale\": \"en\",\n  \"hello\": \"Hello\"\n}\n");
    ModuleProject arb(QStringLiteral("arb"), QStringLiteral("de-DE"), german);
    ModelTestSupport::addLanguage(arb.project().data(), QStringLiteral("en-US"));
    // Adds app_en.arb to the package "main" as its en-US file, which gives the new German file a
    // neighbour to follow. That one writes en-US as "en", so de-DE has to become "de".
    auto* url = new TranslationUrl(arb.project().data());
    url->languageProperty()->setValue(QStringLiteral("en-US"));
    url->pathProperty()->setValue(GFileName(english));
    arb.project()->translationPackage(QStringLiteral("main"))->translationUrls()->add(static_cast<Property*>(url));
    arb.setText({QStringLiteral("hello")}, QStringLiteral("Hallo"));
    arb.save();
    // app_de.arb did not exist before the save, so the locale entry found here was written by it.
    EXPECT_TRUE(TestSupport::readBytes(german).contains("\"@@locale\": \"de\"")) << TestSupport::readBytes(german).toStdString();
}
