// Projects on the loader modules as a user builds them through the project
// controller: created from real-looking files of several languages (the
// source language first), saved without edits, and read back by the
// libraries the applications use.

#include "frameworks/LoaderNativeFunctions.h"
#include "model/ConceptNode.h"
#include "model/EditorConfiguration.h"
#include "model/ModelTestSupport.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "project/ControllerTestSupport.h"
#include "project/TreeManipulator.h"
#include "TextModuleSupport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringDecoder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <sys/inotify.h>
#include <unistd.h>

using TextModuleSupport::nodePackagesInstalled;
using TextModuleSupport::runTool;
using TextModuleSupport::ToolResult;

namespace {

// The text of UTF-8 bytes with a leading U+FEFF kept, where QString::fromUtf8
// takes it off as a byte-order mark.
QString textOfUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// A file of a language, named relative to the project folder.
struct LanguageFile
{
    const char* language;
    const char* name;
    QByteArray bytes;
};

const QString en = QStringLiteral("en-US");
const QString de = QStringLiteral("de-DE");

class ControllerProjects : public ::testing::Test
{
protected:
    // A new project of the framework with the package "main" holding the
    // files (for folder-mode frameworks, their folders); the first file's
    // language is the source language.
    bool create(const QString& framework, const QList<LanguageFile>& files, bool withSourceLanguage = true)
    {
        controller.newProject(framework);
        const bool folders = controller.project()->frameworkInfo()->fileMode() == 1;
        QStringList languages;
        QStringList paths;
        for (const LanguageFile& file : files) {
            const QString path = dir.filePath(QString::fromUtf8(file.name));
            TestSupport::writeBytes(path, file.bytes);
            const QString language = QString::fromUtf8(file.language);
            EXPECT_TRUE(controller.addLanguage(language));
            languages << language;
            paths << (folders ? QFileInfo(path).path() : path);
        }
        EXPECT_TRUE(controller.addPackage(QStringLiteral("main")));
        const bool added = controller.addTranslationFiles(QStringLiteral("main"), languages, paths);
        if (withSourceLanguage)
            controller.changeSourceLanguage(languages.first(), false);
        return added;
    }
    bool save() { return controller.saveAs(dir.filePath(QStringLiteral("project.verba"))); }
    QString file(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    Translation* translation(const QStringList& path, const QString& language) const
    {
        auto* concept = dynamic_cast<ConceptNode*>(controller.project()->nodeAtPath(QStringList{QStringLiteral("main")} + path));
        return concept ? concept->translation(language, QString()) : nullptr;
    }

    TextModuleSupport::SourceModules modules;
    QTemporaryDir dir;
    ControllerTestSupport::RecordingReporter reporter;
    ProjectController controller{&reporter};
};

// The watched files that were opened, by this process or another, while
// it lives, as the kernel reports opens (inotify); a stat opens nothing.
class OpenWatch
{
public:
    explicit OpenWatch(const QStringList& paths)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0);
        for (const QString& path : paths)
            m_paths.insert(inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN), path);
    }
    ~OpenWatch() { close(m_fd); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    QStringList opened() const
    {
        QStringList names;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t size = 0; (size = read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (const char* at = buffer; at < buffer + size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                names << m_paths.value(event->wd);
                at += sizeof(inotify_event) + event->len;
            }
        }
        names.removeDuplicates();
        return names;
    }

private:
    int m_fd;
    QHash<int, QString> m_paths;
};

QStringList p(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list << QString::fromUtf8(name);
    return list;
}

const QByteArray s_railsEn = "en:\n"
                             "  date:\n"
                             "    month_names: [~, January, February, March]\n"
                             "    day_names:\n"
                             "    - Sunday\n"
                             "    - Monday\n"
                             "  number:\n"
                             "    format:\n"
                             "      delimiter: \",\"\n"
                             "  inbox:\n"
                             "    one: one message\n"
                             "    other: \"%{count} messages\"\n";
const QByteArray s_railsDe = "de:\n"
                             "  date:\n"
                             "    month_names: [~, Januar, Februar]\n"
                             "    day_names:\n"
                             "    -\n"
                             "    - Montag\n"
                             "  number:\n"
                             "    format:\n"
                             "      # none in German\n"
                             "      delimiter: ''\n"
                             "  inbox: Nachrichten\n";
const QByteArray s_railsPl = "pl:\n"
                             "  inbox:\n"
                             "    one: jedna wiadomo\xc5\x9b\xc4\x87\n"
                             "    few: \"%{count} wiadomo\xc5\x9b\x63i\"\n"
                             "    many: \"%{count} wiadomo\xc5\x9b\x63i\"\n"
                             "    other: \"%{count} wiadomo\xc5\x9b\x63i\"\n";
const QByteArray s_jsonEn = "{\n  \"greeting\": \"Hello\",\n  \"list\": [\n    \"a\",\n    \"b\",\n    \"c\"\n  ],\n"
                            "  \"x\": \"X\"\n}\n";
const QByteArray s_jsonDe = "{\n  \"greeting\": \"Hallo\",\n  \"list\": [\n    \"a\",\n    \"\",\n    \"c\"\n  ],\n"
                            "  \"x\": \"\"\n}\n";
QByteArray jsonFixture(const char* name)
{
    return TestSupport::readBytes(TestSupport::dataPath(VX_TEST_DATA_DIR, QStringLiteral("json/") + QString::fromUtf8(name)));
}

const QByteArray s_phpEn = "<?php\n\nreturn [\n    'list' => ['A', 'B', 'C'],\n    // Custom attribute names\n"
                           "    'attributes' => [],\n    'toggle_sidebar' => 'Toggle',\n];\n";
const QByteArray s_phpDe = "<?php\n\nreturn [\n    'list' => ['A', '', 'C'],\n    // Custom attribute names\n"
                           "    'attributes' => [],\n    'toggle_sidebar' => '',\n];\n";

} // namespace

TEST_F(ControllerProjects, KeyBesideItsOwnSubkeysLoadsAsPlainIds)
{
    ASSERT_TRUE(create(QStringLiteral("prop-files"), {{"en-US", "en.properties", "button=OK\nbutton.tooltip=Hint\n"}}));
    EXPECT_EQ(reporter.messages(), QStringList());
    EXPECT_EQ(reporter.warnings, QStringList());
    EXPECT_EQ(controller.project()->fileFormat()->name(), QStringLiteral("plain"));
    ASSERT_TRUE(translation(p({"button"}), en));
    EXPECT_EQ(translation(p({"button"}), en)->text(), QStringLiteral("OK"));
    ASSERT_TRUE(translation(p({"button.tooltip"}), en));
    EXPECT_EQ(translation(p({"button.tooltip"}), en)->text(), QStringLiteral("Hint"));
}

QByteArray poFixture(const char* name)
{
    return TestSupport::readBytes(TestSupport::sourcePath(QStringLiteral("tests/formats/data/") + QString::fromUtf8(name)));
}

TEST_F(ControllerProjects, UneditedSaveKeepsEveryFile)
{
    struct Case {
        const char* name;
        const char* framework;
        QList<LanguageFile> files;
    };
    const Case cases[] = {
        {"rails lists, empty values and a text where the source has plural forms", "rails-yaml",
         {{"en-US", "en.yml", s_railsEn}, {"de-DE", "de.yml", s_railsDe}}},
        {"rails source file beside a language with more plural forms", "rails-yaml",
         {{"en-US", "en.yml", s_railsEn}, {"pl-PL", "pl.yml", s_railsPl}}},
        {"yaml integer-like keys", "generic-yaml", {{"en-US", "en.yml", "title: a\n404: b\n500: c\n\"2\": d\n"}}},
        {"json list and empty text of a translation", "generic-json",
         {{"en-US", "en.json", s_jsonEn}, {"de-DE", "de.json", s_jsonDe}}},
        {"php list, empty array with its comment, empty text", "laravel",
         {{"en-US", "lang/en/validation.php", s_phpEn}, {"de-DE", "lang/de/validation.php", s_phpDe}}},
        {"properties empty value", "prop-files",
         {{"en-US", "messages_en.properties", "a=A\n# empty on purpose\nb=B\n"},
          {"de-DE", "messages_de.properties", "a=\u00c4\n# empty on purpose\nb=\n"}}},
        // Files as editors on other systems leave them: a byte-order mark,
        // CRLF line ends, comments beside the texts.
        {"rails with a byte-order mark, comments and an empty text", "rails-yaml",
         {{"en-US", "en.yml", "\xEF\xBB\xBF# shared texts\nen:\n  # greeting\n  hello: \"Hello\"\n\n  empty: \"\"\n"},
          {"de-DE", "de.yml", "\xEF\xBB\xBF" "de:\n  hello: Hallo # kurz\n  empty: ''\n"}}},
        {"rails with CRLF line ends", "rails-yaml",
         {{"en-US", "en.yml", "en:\r\n  # greeting\r\n  hello: \"Hello\"\r\n  list:\r\n    - a\r\n    - b\r\n"},
          {"de-DE", "de.yml", "de:\r\n  hello: Hallo\r\n"}}},
        {"php with CRLF line ends and comments", "laravel",
         {{"en-US", "lang/en/app.php",
           "<?php\r\n\r\n// texts of the app\r\nreturn [\r\n    'a' => 'A', // first\r\n    'b' => '',\r\n    'n' => [\r\n        'c' => \"C\",\r\n    ],\r\n];\r\n"},
          {"de-DE", "lang/de/app.php", "<?php\r\nreturn array(\r\n    'a' => '\xC3\x84',\r\n);\r\n"}}},
        {"json with a byte-order mark and CRLF line ends", "generic-json",
         {{"en-US", "en.json", "\xEF\xBB\xBF{\r\n  \"a\": \"A\",\r\n  \"b\": \"\"\r\n}\r\n"}}},
        {"properties with CRLF line ends and comments", "prop-files",
         {{"en-US", "messages_en.properties", "# app\r\na=A\r\n! other comment\r\nb=\r\n"}}},
        // A file reference is no text: it is neither an ID nor written.
        {"resx file references beside strings", "resx",
         {{"en-US", "Strings.resx",
           "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root>\r\n  <data name=\"Title\" xml:space=\"preserve\">\r\n"
           "    <value>Flags</value>\r\n  </data>\r\n"
           "  <data name=\"flag\" type=\"System.Resources.ResXFileRef, System.Windows.Forms\">\r\n"
           "    <value>..\\Resources\\flag.png;System.Drawing.Bitmap, System.Drawing</value>\r\n  </data>\r\n</root>\r\n"},
          {"pt-BR", "Strings.pt-BR.resx",
           "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root>\r\n  <data name=\"Title\" xml:space=\"preserve\">\r\n"
           "    <value>Bandeiras</value>\r\n  </data>\r\n</root>\r\n"}}},
        // JSON as hands and other tools lay it out.
        {"json spacing around colons, mixed indentation, one line", "generic-json",
         {{"en-US", "en.json", jsonFixture("colon-spacing.json")},
          {"de-DE", "de.json", jsonFixture("mixed-indent.json")},
          {"fr-FR", "fr.json", jsonFixture("one-line.json")}}},
        {"json with separators, escapes and a key kept aside", "generic-json",
         {{"en-US", "en.json", "{\n  \"s\": \"a\u2028b\\u2029c\\/\",\n  \"\\uDFAA\": \"k\",\n  \"t\": \"\\uD800\"\n}\n"}}},
        // An entry of a blank ID is set aside and stays in its file.
        {"json key that is empty", "generic-json", {{"en-US", "en.json", "{\n  \"a\": \"A\",\n  \"\": \"x\"\n}\n"}}},
        {"properties line without a key", "prop-files", {{"en-US", "messages_en.properties", "a=A\n=value\n"}}},
        // PO shapes gettext reads but does not write.
        {"gettext messages on one line, obsolete entries between, comments without blanks", "gettext",
         {{"de-DE", "de.po", poFixture("one-line-entries.po")}, {"fr-FR", "fr.po", poFixture("obsolete-between.po")},
          {"es-ES", "es.po", poFixture("comments-without-blank.po")}}},
        {"arb with empty descriptions, placeholders and blocks", "arb",
         {{"en-US", "app_en.arb", jsonFixture("arb-empty-metadata.arb")},
          {"de-DE", "app_de.arb", "{\n  \"@@locale\": \"de\",\n  \"hello\" : \"Hallo\",\n  \"@hello\": {\n"
                                  "    \"placeholders\": {}\n  }\n}\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(create(QString::fromUtf8(c.framework), c.files)) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
        EXPECT_EQ(reporter.messages(), QStringList());
        ASSERT_TRUE(save()) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
        for (const LanguageFile& written : c.files) {
            SCOPED_TRACE(written.name);
            EXPECT_EQ(TestSupport::readBytes(file(written.name)), written.bytes);
        }
    }
}

// A save opens only the files it writes, and writes only those whose texts
// were edited since the read: a save without edits, under the project's name
// or another one, opens no translation file and leaves each as it was; an
// edit of a German text opens and writes the German file alone.
TEST_F(ControllerProjects, ASaveOpensOnlyTheFilesItWrites)
{
    struct Case {
        const char* name;
        const char* framework;
        QList<LanguageFile> files; // English, then German with "Hallo" as the text of "greeting"
    };
    const Case cases[] = {
        {"gettext", "gettext",
         {{"en-US", "en.po", "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                             "msgid \"greeting\"\nmsgstr \"Hello\"\n"},
          {"de-DE", "de.po", "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                             "msgid \"greeting\"\nmsgstr \"Hallo\"\n"}}},
        {"json", "generic-json", {{"en-US", "en.json", s_jsonEn}, {"de-DE", "de.json", s_jsonDe}}},
        {"arb", "arb",
         {{"en-US", "app_en.arb", "{\n  \"@@locale\": \"en\",\n  \"greeting\": \"Hello\",\n  \"@greeting\": {\n"
                                  "    \"description\": \"On the start page\"\n  }\n}\n"},
          {"de-DE", "app_de.arb", "{\n  \"@@locale\": \"de\",\n  \"greeting\": \"Hallo\"\n}\n"}}},
        {"properties", "prop-files",
         {{"en-US", "m_en.properties", "# app\ngreeting=Hello\n"}, {"de-DE", "m_de.properties", "greeting=Hallo\n"}}},
    };
    const QString projectFile = dir.filePath(QStringLiteral("project.verba"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(create(QString::fromUtf8(c.framework), c.files)) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
        ASSERT_TRUE(save()) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
        ASSERT_TRUE(controller.openProject(projectFile));
        QStringList paths;
        for (const LanguageFile& f : c.files)
            paths << file(f.name);

        for (const QString& target : {dir.filePath(QStringLiteral("copy.verba")), projectFile}) {
            SCOPED_TRACE(target.toStdString());
            OpenWatch watch(paths);
            EXPECT_TRUE(controller.saveAs(target)) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
            EXPECT_EQ(watch.opened(), QStringList());
            for (const LanguageFile& f : c.files)
                EXPECT_EQ(TestSupport::readBytes(file(f.name)), f.bytes) << f.name;
        }

        ASSERT_TRUE(translation(p({"greeting"}), de));
        translation(p({"greeting"}), de)->setText(QStringLiteral("Servus"), QStringLiteral("set translation text"));
        {
            OpenWatch watch({paths.first()});
            EXPECT_TRUE(save()) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
            EXPECT_EQ(watch.opened(), QStringList());
        }
        EXPECT_EQ(TestSupport::readBytes(paths.first()), c.files.first().bytes);
        EXPECT_EQ(TestSupport::readBytes(paths.last()), QByteArray(c.files.last().bytes).replace("Hallo", "Servus"));
    }
}

TEST_F(ControllerProjects, RubyI18nReadsRailsFilesAsTheyWere)
{
    ASSERT_TRUE(create(QStringLiteral("rails-yaml"),
                       {{"en-US", "en.yml", s_railsEn}, {"de-DE", "de.yml", s_railsDe}, {"pl-PL", "pl.yml", s_railsPl}}));
    ASSERT_TRUE(save());
    const ToolResult read = runTool(
        QStringLiteral("ruby"),
        {QStringLiteral("-e"),
         QStringLiteral("require 'i18n'; require 'json'; I18n.load_path = ARGV; I18n.available_locales = [:en, :de, :pl];"
                        "m = I18n.t('date.month_names', locale: :de);"
                        "print JSON.generate([m.class.name, m[2], I18n.t('date.day_names', locale: :de)[1],"
                        " I18n.t('inbox', locale: :de), I18n.t('number.format.delimiter', locale: :de),"
                        " I18n.t('inbox', count: 0, locale: :en), I18n.t('inbox', count: 1, locale: :en)])"),
         file("en.yml"), file("de.yml"), file("pl.yml")});
    VX_REQUIRE_TOOL(read, "ruby");
    if (read.errors.contains("cannot load such file"))
        GTEST_SKIP() << "ruby-i18n is not installed";
    ASSERT_EQ(read.exitCode, 0) << read.errors.constData();
    EXPECT_EQ(QString::fromUtf8(read.output),
              QStringLiteral(R"(["Array","Februar","Montag","Nachrichten","","0 messages","one message"])"));
}

TEST_F(ControllerProjects, PhpAndNodeReadListsWithTheirIndexes)
{
    ASSERT_TRUE(create(QStringLiteral("laravel"),
                       {{"en-US", "lang/en/validation.php", s_phpEn}, {"de-DE", "lang/de/validation.php", s_phpDe}}));
    // A removed item of a list keeps the indexes of the items after it.
    translation(p({"validation", "list", "0"}), de)->setText(QString(), QStringLiteral("set translation text"));
    ASSERT_TRUE(save());
    EXPECT_EQ(TestSupport::readBytes(file("lang/de/validation.php")),
              QByteArray("<?php\n\nreturn [\n    'list' => [\n        1 => '',\n        2 => 'C',\n    ],\n"
                         "    // Custom attribute names\n    'attributes' => [],\n    'toggle_sidebar' => '',\n];\n"));
    const ToolResult php = runTool(
        QStringLiteral("php"),
        {QStringLiteral("-r"), QStringLiteral("$v = include $argv[1]; echo json_encode([$v['list'][2], "
                                              "isset($v['list'][0]), $v['attributes'], $v['toggle_sidebar']]);"),
         file("lang/de/validation.php")});
    VX_REQUIRE_TOOL(php, "php");
    ASSERT_EQ(php.exitCode, 0) << php.errors.constData();
    EXPECT_EQ(php.output, QByteArray(R"(["C",false,[],""])"));
}

TEST_F(ControllerProjects, ClearedTextFallsBackWhileEmptiesOnPurposeStay)
{
    if (!nodePackagesInstalled("i18next"))
        GTEST_SKIP() << "the node packages are not installed (npm ci in tests/frameworks/fileio/node)";
    ASSERT_TRUE(create(QStringLiteral("generic-json"), {{"en-US", "en.json", s_jsonEn}, {"de-DE", "de.json", s_jsonDe}}));
    translation(p({"greeting"}), de)->setText(QString(), QStringLiteral("set translation text"));
    ASSERT_TRUE(save());
    const ToolResult read = runTool(
        QStringLiteral("node"),
        {QStringLiteral("-e"),
         QStringLiteral("const i18next = require('i18next'); const fs = require('fs');"
                        "const load = (f) => JSON.parse(fs.readFileSync(f, 'utf8'));"
                        "i18next.init({ lng: 'de', fallbackLng: 'en', showSupportNotice: false, initAsync: false,"
                        " resources: { en: { translation: load(process.argv[1]) }, de: { translation: load(process.argv[2]) } } });"
                        "process.stdout.write(JSON.stringify([i18next.t('greeting'), i18next.t('x'),"
                        " i18next.t('list', { returnObjects: true })]))"),
         file("en.json"), file("de.json")},
        TestSupport::sourcePath(QStringLiteral(VX_FILEIO_NODE_DIR)));
    VX_REQUIRE_TOOL(read, "node");
    ASSERT_EQ(read.exitCode, 0) << read.errors.constData();
    EXPECT_EQ(read.output, QByteArray(R"(["Hello","",["a","","c"]])"));
}

TEST_F(ControllerProjects, PropertiesEncodingFollowsTheFiles)
{
    const QByteArray utf8 = "k=\xc3\x9c" "ber\n";
    const QByteArray latin1 = "k=\xdc" "ber\n";
    struct Case {
        const char* name;
        QByteArray english;
        QByteArray german;
        QString encoding;
        QString germanText;
        QStringList warnings; // %1: the German file
    };
    const Case cases[] = {
        {"a UTF-8 file beside an ASCII one", "k=Over\n", utf8, QStringLiteral("UTF-8"), QStringLiteral("Über"),
         {QStringLiteral("The translation files are valid UTF-8 and hold letters beyond ASCII, so the project reads "
                         "and writes them as UTF-8 instead of ISO-8859-1; the encoding can be changed in the project "
                         "configuration")}},
        {"ASCII only", "k=Over\n", "k=Uber\n", QStringLiteral("ISO-8859-1"), QStringLiteral("Uber"), {}},
        {"a UTF-8 file beside a Latin-1 one", latin1, utf8, QStringLiteral("ISO-8859-1"),
         QStringLiteral("\u00c3\u009cber"),
         {QStringLiteral("Not every translation file is UTF-8, so the files are read as ISO-8859-1; these UTF-8 files "
                         "will show garbled letters until they are converted or the encoding is changed: %1"),
          QStringLiteral("File '%1' holds UTF-8 text but is read as ISO-8859-1, which garbles its letters; choose the "
                         "encoding UTF-8 in the project configuration")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.warnings.clear();
        ASSERT_TRUE(create(QStringLiteral("prop-files"),
                           {{"en-US", "m_en.properties", c.english}, {"de-DE", "m_de.properties", c.german}}));
        EXPECT_EQ(controller.project()->encoding(), c.encoding);
        ASSERT_TRUE(translation(p({"k"}), de));
        EXPECT_EQ(translation(p({"k"}), de)->text(), c.germanText);
        QStringList expected;
        for (const QString& warning : c.warnings)
            expected << (warning.contains(QStringLiteral("%1")) ? warning.arg(file("m_de.properties")) : warning);
        EXPECT_EQ(reporter.warnings, expected);
    }
}

TEST_F(ControllerProjects, PropertiesFileThatDoesNotSuitTheEncodingIsNamedOnLoad)
{
    struct Case {
        QByteArray german;
        QString forced;
        QString warning; // %1: the German file
    };
    const Case cases[] = {
        {"k=\xc3\x9c" "ber\n", QStringLiteral("ISO-8859-1"),
         QStringLiteral("File '%1' holds UTF-8 text but is read as ISO-8859-1, which garbles its letters; choose the "
                        "encoding UTF-8 in the project configuration")},
        {"k=\xdc" "ber\n", QStringLiteral("UTF-8"),
         QStringLiteral("File '%1' is not valid UTF-8; choose the encoding ISO-8859-1 in the project configuration")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.forced));
        ASSERT_TRUE(create(QStringLiteral("prop-files"),
                           {{"en-US", "m_en.properties", "k=Over\n"}, {"de-DE", "m_de.properties", c.german}}));
        controller.project()->setEncoding(c.forced);
        reporter.warnings.clear();
        controller.reloadTranslationFiles();
        EXPECT_EQ(reporter.warnings, QStringList{c.warning.arg(file("m_de.properties"))});
    }
}

namespace {

// A gettext folder without a template, in the shapes real ones have: wrapping
// the writer would do differently, a bare "#," flag, obsolete entries, and a
// message that is plural in one file and singular in another (nplurals=1).
const QByteArray s_poAf = "msgid \"\"\n"
                          "msgstr \"\"\n"
                          "\"Project-Id-Version: app\\n\"\n"
                          "\"Report-Msgid-Bugs-To: https://example.org/a/long/path/that/makes/the/header/\"\n"
                          "\"wrap\\n\"\n"
                          "\"Language: af\\n\"\n"
                          "\"MIME-Version: 1.0\\n\"\n"
                          "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                          "\"Content-Transfer-Encoding: 8bit\\n\"\n"
                          "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n"
                          "\n"
                          "#: src/main.c:10\n"
                          "#, c-format\n"
                          "msgid \"\"\n"
                          "\"diverted version of '%.250s' \"\n"
                          "\"(package: %.100s)\"\n"
                          "msgstr \"afgeleide weergawe van '%.250s' (pakket: %.100s)\"\n"
                          "\n"
                          "#, c-format\n"
                          "msgid \"%d file\"\n"
                          "msgid_plural \"%d files\"\n"
                          "msgstr[0] \"%d l\xc3\xaa" "er\"\n"
                          "msgstr[1] \"%d l\xc3\xaa" "ers\"\n"
                          "\n"
                          "#,\n"
                          "msgid \"Open\"\n"
                          "msgstr \"Oop\"\n"
                          "\n"
                          "#~ msgid \"Show Thousands Separators\"\n"
                          "#~ msgstr \"Wys duisendtal-skeiers\"\n";
const QByteArray s_poLo = "msgid \"\"\n"
                          "msgstr \"\"\n"
                          "\"Language: lo\\n\"\n"
                          "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                          "\"Plural-Forms: nplurals=1; plural=0;\\n\"\n"
                          "\n"
                          "#, c-format\n"
                          "msgid \"%d file\"\n"
                          "msgstr \"%d \xe0\xba\x9f\xe0\xba\xb2\xe0\xba\x8d\"\n"
                          "\n"
                          "msgid \"Show Thousands Separators\"\n"
                          "msgstr \"\xe0\xba\xaa\xe0\xba\xb0\xe0\xba\x9e\xe0\xba\xb2\"\n";
const QByteArray s_poDe = "msgid \"\"\n"
                          "msgstr \"\"\n"
                          "\"Language: de\\n\"\n"
                          "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                          "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n"
                          "\n"
                          "msgid \"Open\"\n"
                          "msgstr \"\xc3\x96" "ffnen\"\n"
                          "\n"
                          "#~ msgid \"Show Thousands Separators\"\n"
                          "#~ msgstr \"Tausendertrennzeichen\"\n";

// What msgfmt --check says of a file; empty when it accepts it.
QString msgfmtErrors(const QString& path)
{
    const ToolResult result =
        runTool(QStringLiteral("msgfmt"), {QStringLiteral("--check"), QStringLiteral("-o"), QStringLiteral("/dev/null"), path});
    if (!result.ran)
        return QStringLiteral("msgfmt is not installed");
    return result.exitCode == 0 ? QString() : QString::fromUtf8(result.errors);
}

// xmllint's verdict against one of the test schemas; empty when valid.
QString schemaErrors(const QString& path, const QString& schema)
{
    const QString dir = TestSupport::sourcePath(QStringLiteral("tests/formats/data/xsd"));
    QProcess lint;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XML_CATALOG_FILES"), dir + QStringLiteral("/catalog.xml"));
    lint.setProcessEnvironment(environment);
    lint.setProcessChannelMode(QProcess::MergedChannels);
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"),
                                           dir + QLatin1Char('/') + schema, path});
    if (!lint.waitForFinished(60000))
        return QStringLiteral("xmllint did not run");
    return lint.exitCode() == 0 ? QString() : QString::fromUtf8(lint.readAll());
}

} // namespace

TEST_F(ControllerProjects, GettextFolderWithoutTemplateKeepsEachFile)
{
    const QList<LanguageFile> files = {{"af-ZA", "po/af.po", s_poAf}, {"lo-LA", "po/lo.po", s_poLo}, {"de-DE", "po/de.po", s_poDe}};
    ASSERT_TRUE(create(QStringLiteral("gettext"), files, false)) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
    EXPECT_EQ(reporter.messages(), QStringList());
    for (const LanguageFile& original : files)
        ASSERT_EQ(msgfmtErrors(file(original.name)), QString()) << original.name;
    // Read together, as an open reads them, the files show the message's two shapes.
    reporter.warnings.clear();
    ASSERT_TRUE(controller.reloadTranslationFiles());
    EXPECT_TRUE(reporter.warnings.contains(
        QStringLiteral("Some messages have another plural form in some files; each file keeps its own, and a text "
                       "for the other form is not saved there:\n'%d file' is plural in '%1:19' and singular in '%2:7'")
            .arg(file("po/af.po"), file("po/lo.po"))))
        << qPrintable(reporter.warnings.join(QLatin1Char('\n')));
    ASSERT_TRUE(save()) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
    for (const LanguageFile& written : files) {
        SCOPED_TRACE(written.name);
        EXPECT_EQ(TestSupport::readBytes(file(written.name)), written.bytes);
    }

    // One edit each: a text, and a text for a message the file holds only as
    // obsolete, which brings that entry back instead of adding a second one.
    translation(p({"Open"}), QStringLiteral("af-ZA"))->setText(QStringLiteral("Maak oop"), QString());
    translation(p({"Show Thousands Separators"}), de)->setText(QStringLiteral("Tausender trennen"), QString());
    ASSERT_TRUE(save()) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
    QByteArray af = s_poAf;
    af.replace("msgstr \"Oop\"", "msgstr \"Maak oop\"");
    EXPECT_EQ(TestSupport::readBytes(file("po/af.po")), af);
    EXPECT_EQ(TestSupport::readBytes(file("po/lo.po")), s_poLo);
    EXPECT_EQ(TestSupport::readBytes(file("po/de.po")),
              QByteArray("msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                         "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n"
                         "msgid \"Open\"\nmsgstr \"\xc3\x96" "ffnen\"\n\n"
                         "msgid \"Show Thousands Separators\"\nmsgstr \"Tausender trennen\"\n"));
    for (const LanguageFile& written : files) {
        SCOPED_TRACE(written.name);
        EXPECT_EQ(msgfmtErrors(file(written.name)), QString());
    }
}

// A reload sees the shapes of the files it reads again, with those of the
// files it kept: a message a changed file now holds singular is named, and
// is no more once the file changes back.
TEST_F(ControllerProjects, GettextReloadNamesTheShapeAChangedFileBrings)
{
    ASSERT_TRUE(create(QStringLiteral("gettext"), {{"af-ZA", "po/af.po", s_poAf}, {"de-DE", "po/de.po", s_poDe}}, false));
    const auto shapeWarnings = [&] {
        QStringList found;
        for (const QString& warning : std::as_const(reporter.warnings)) {
            if (warning.startsWith(QStringLiteral("Some messages have another plural form")))
                found << warning;
        }
        return found;
    };
    QByteArray singular = s_poDe;
    singular.replace("msgid \"Open\"", "#, c-format\nmsgid \"%d file\"\nmsgstr \"%d Datei\"\n\nmsgid \"Open\"");
    const QString expected = QStringLiteral("Some messages have another plural form in some files; each file keeps its "
                                            "own, and a text for the other form is not saved there:\n'%d file' is "
                                            "plural in '%1:19' and singular in '%2:7'")
                                 .arg(file("po/af.po"), file("po/de.po"));
    for (const QByteArray& german : {singular, s_poDe}) {
        TestSupport::writeBytes(file("po/de.po"), german);
        reporter.warnings.clear();
        ASSERT_TRUE(controller.reloadTranslationFiles()) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
        EXPECT_EQ(shapeWarnings(), german == s_poDe ? QStringList() : QStringList{expected});
    }
}

// A text for the plural message in the file that holds it singular would
// define the message twice; the save says where instead of writing that.
TEST_F(ControllerProjects, GettextMessageOfTheOtherPluralShapeIsReportedNotWritten)
{
    ASSERT_TRUE(create(QStringLiteral("gettext"), {{"af-ZA", "po/af.po", s_poAf}, {"lo-LA", "po/lo.po", s_poLo}}, false));
    ConceptNode* plural = nullptr;
    const TreeNodeList* children = controller.project()->folderNode()->childPackage(QStringLiteral("main"))->children();
    for (int i = 0; i < children->count(); ++i) {
        auto* concept = dynamic_cast<ConceptNode*>(children->at(i));
        if (concept && concept->name().startsWith(QStringLiteral("%d file")) && concept->name() != QStringLiteral("%d file"))
            plural = concept;
    }
    ASSERT_TRUE(plural);
    Translation* lo = plural->translation(QStringLiteral("lo-LA"), QString());
    ASSERT_TRUE(lo);
    lo->setText(QStringLiteral("x"), QString());
    EXPECT_FALSE(save());
    ASSERT_EQ(reporter.errors.size(), 1);
    EXPECT_EQ(reporter.errors.first().fileName(), file("po/lo.po"));
    EXPECT_EQ(reporter.errors.first().line(), 7);
    EXPECT_EQ(TestSupport::readBytes(file("po/lo.po")), s_poLo);
    EXPECT_EQ(msgfmtErrors(file("po/af.po")), QString());
}

// A key that a file does not hold and that has no text in its language stays
// out of it, whatever save-empty-translations says; a namespace a language
// folder lacks gets no file.
TEST_F(ControllerProjects, KeysAndNamespacesAFileLacksStayAbsent)
{
    struct Case {
        const char* name;
        const char* framework;
        QList<LanguageFile> files;
        const char* absent;
    };
    const Case cases[] = {
        {"vue-i18n", "vue-json", {{"en-US", "en.json", "{\n  \"a\": \"A\"\n}\n"}, {"de-DE", "de.json", "{\n  \"a\": \"\xc3\x84\",\n  \"b\": \"B\"\n}\n"}}, nullptr},
        {"rails", "rails-yaml", {{"en-US", "en.yml", "en:\n  a: A\n"}, {"de-DE", "de.yml", "de:\n  a: \xc3\x84\n  b:\n    c: C\n"}}, nullptr},
        {"properties bundle", "prop-files", {{"en-US", "m_en.properties", "a=A\n"}, {"de-DE", "m_de.properties", "a=\\u00c4\nb=B\n"}}, nullptr},
        // The base bundle answers for English: the source file holds no key.
        {"properties source file with no key", "prop-files",
         {{"en-US", "m_en.properties", "# English texts come from m.properties\n"},
          {"de-DE", "m_de.properties", "a=\\u00c4\nb=B\n"}},
         nullptr},
        {"laravel attributes and a missing namespace", "laravel",
         {{"en-US", "lang/en/validation.php", "<?php\n\nreturn [\n    'attributes' => [],\n];\n"},
          {"en-US", "lang/en/auth.php", "<?php\n\nreturn [\n    'failed' => 'Failed',\n];\n"},
          {"de-DE", "lang/de/validation.php", "<?php\n\nreturn [\n    'attributes' => [\n        'address' => 'Adresse',\n    ],\n];\n"}},
         "lang/de/auth.php"},
        {"xliff", "xliff",
         {{"en-US", "messages.en.xlf", "<?xml version=\"1.0\"?>\n<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
                                       "  <file source-language=\"en\" datatype=\"plaintext\" original=\"a\">\n    <body>\n"
                                       "      <trans-unit id=\"a\">\n        <source>A</source>\n      </trans-unit>\n"
                                       "    </body>\n  </file>\n</xliff>\n"},
          {"de-DE", "messages.de.xlf", "<?xml version=\"1.0\"?>\n<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
                                       "  <file source-language=\"en\" target-language=\"de\" datatype=\"plaintext\" original=\"a\">\n    <body>\n"
                                       "      <trans-unit id=\"b\">\n        <source>B</source>\n        <target>B</target>\n      </trans-unit>\n"
                                       "    </body>\n  </file>\n</xliff>\n"}},
         nullptr},
    };
    for (const bool saveEmpty : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1, save-empty %2").arg(QString::fromUtf8(c.name)).arg(saveEmpty).toStdString());
            // Each language's files are offered as one: the folder of a folder-mode framework.
            QList<LanguageFile> offered;
            for (const LanguageFile& f : c.files) {
                if (std::none_of(offered.cbegin(), offered.cend(),
                                 [&f](const LanguageFile& o) { return qstrcmp(o.language, f.language) == 0; }))
                    offered << f;
            }
            for (const LanguageFile& f : c.files)
                TestSupport::writeBytes(file(f.name), f.bytes);
            ASSERT_TRUE(create(QString::fromUtf8(c.framework), offered)) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
            controller.project()->editorConfiguration()->saveEmptyTranslationsProperty()->setValue(saveEmpty);
            ASSERT_TRUE(save()) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
            for (const LanguageFile& written : c.files) {
                SCOPED_TRACE(written.name);
                EXPECT_EQ(TestSupport::readBytes(file(written.name)), written.bytes);
            }
            if (c.absent) {
                EXPECT_FALSE(QFileInfo::exists(file(c.absent)));
            }
        }
    }
}

namespace {

QByteArray fixture(const char* name)
{
    return TestSupport::readBytes(TestSupport::dataPath(VX_TEST_DATA_DIR, QString::fromUtf8(name)));
}

} // namespace

// XLIFF 1.2 as Symfony writes it (resname, four-space indentation, &apos; in
// attributes, a source file with targets) and as Angular does (a stub source
// file, context groups, notes, approved, a unit ID given twice, no
// target-language): an unedited save keeps every byte, one edit changes one
// target, and the schema accepts every file.
TEST_F(ControllerProjects, XliffFilesKeepTheirOwnUnits)
{
    struct Case {
        const char* name;
        const char* framework;
        QList<LanguageFile> files;
        const char* editedLanguage;
        const char* editedId;
        const char* text;
        QByteArray before;
        QByteArray after;
        QString warning;
    };
    const Case cases[] = {
        {"symfony", "xliff",
         {{"en-US", "validators.en.xlf", fixture("xliff/validators.en.xlf")},
          {"de-DE", "validators.de.xlf", fixture("xliff/validators.de.xlf")}},
         "de-DE", "2", "Keine E-Mail-Adresse",
         "<target state=\"needs-review-translation\">Dieser Wert ist keine g\xc3\xbcltige E-Mail-Adresse.</target>",
         "<target state=\"translated\">Keine E-Mail-Adresse</target>", QString()},
        {"angular", "ng-xliff",
         {{"en-US", "messages.xlf", fixture("xliff/messages.xlf")}, {"es-ES", "messages.es.xlf", fixture("xliff/messages.es.xlf")}},
         "es-ES", "logout", "Desconectar", "<target>Salir</target>", "<target>Desconectar</target>",
         QStringLiteral("%1: the unit ID 'logout' is given more than once; the last unit with it is read and saved")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.warnings.clear();
        ASSERT_TRUE(create(QString::fromUtf8(c.framework), c.files)) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
        EXPECT_EQ(reporter.messages(), QStringList());
        const QString edited = file(c.files.last().name);
        if (c.warning.isEmpty())
            EXPECT_EQ(reporter.warnings, QStringList());
        else
            EXPECT_TRUE(reporter.warnings.contains(c.warning.arg(edited))) << qPrintable(reporter.warnings.join(QLatin1Char('\n')));
        // Duplicate unit IDs break the schema's key constraint already in the original.
        QList<bool> valid;
        for (const LanguageFile& original : c.files)
            valid << schemaErrors(file(original.name), QStringLiteral("xliff-core-1.2-transitional.xsd")).isEmpty();
        EXPECT_TRUE(valid.first());
        ASSERT_TRUE(save()) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
        for (const LanguageFile& written : c.files) {
            SCOPED_TRACE(written.name);
            EXPECT_EQ(TestSupport::readBytes(file(written.name)), written.bytes);
        }

        Translation* text = translation(p({c.editedId}), QString::fromUtf8(c.editedLanguage));
        ASSERT_TRUE(text);
        text->setText(QString::fromUtf8(c.text), QString());
        ASSERT_TRUE(save()) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
        QByteArray expected = c.files.last().bytes;
        ASSERT_TRUE(expected.contains(c.before));
        expected.replace(c.before, c.after);
        EXPECT_EQ(TestSupport::readBytes(edited), expected);
        EXPECT_EQ(TestSupport::readBytes(file(c.files.first().name)), c.files.first().bytes);
        for (int i = 0; i < c.files.size(); ++i) {
            if (valid.at(i)) {
                EXPECT_EQ(schemaErrors(file(c.files.at(i).name), QStringLiteral("xliff-core-1.2-transitional.xsd")),
                          QString())
                    << c.files.at(i).name;
            }
        }
    }
}

// Symfony's hashed unit IDs may start or end with a dot, which no tree can
// hold: the project falls back to flat IDs with one warning naming the first
// of them, its project file opens again, and its files stay whole.
TEST_F(ControllerProjects, XliffIdsWithOuterDotsOpenAsFlatIds)
{
    const QList<LanguageFile> files = {{"en-US", "messages.en.xlf", fixture("xliff/dotted-ids.en.xlf")},
                                       {"de-DE", "messages.de.xlf", fixture("xliff/dotted-ids.de.xlf")},
                                       {"fr-FR", "messages.fr.xlf", fixture("xliff/dotted-ids.fr.xlf")}};
    ASSERT_TRUE(create(QStringLiteral("xliff"), files)) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
    ASSERT_EQ(reporter.errors.size(), 1) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
    EXPECT_EQ(reporter.errors.first().code(), 5);
    EXPECT_TRUE(reporter.errors.first().formattedMessage().contains(QStringLiteral("'.a1'")))
        << qPrintable(reporter.errors.first().formattedMessage());
    EXPECT_EQ(controller.project()->fileFormat()->name(), QStringLiteral("xliff-1.2-flat"));
    for (const char* id : {".a1", "b2.", "c.d"})
        ASSERT_TRUE(translation(p({id}), de)) << id;
    EXPECT_EQ(translation(p({"c.d"}), de)->text(), QStringLiteral("L\u00f6schen"));

    ASSERT_TRUE(save()) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
    for (const LanguageFile& written : files)
        EXPECT_EQ(TestSupport::readBytes(file(written.name)), written.bytes) << written.name;
    translation(p({"b2."}), QStringLiteral("fr-FR"))->setText(QStringLiteral("Sauvegarder"), QString());
    ASSERT_TRUE(save());
    QByteArray expected = files.last().bytes;
    expected.replace("<target>Enregistrer</target>", "<target>Sauvegarder</target>");
    EXPECT_EQ(TestSupport::readBytes(file("messages.fr.xlf")), expected);
    for (const LanguageFile& written : files.mid(0, 2))
        EXPECT_EQ(TestSupport::readBytes(file(written.name)), written.bytes) << written.name;

    reporter.errors.clear();
    ASSERT_TRUE(controller.openProject(file("project.verba"))) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
    EXPECT_EQ(reporter.messages(), QStringList());
    EXPECT_EQ(controller.project()->fileFormat()->name(), QStringLiteral("xliff-1.2-flat"));
    ASSERT_TRUE(translation(p({".a1"}), QStringLiteral("fr-FR")));
    EXPECT_EQ(translation(p({"b2."}), QStringLiteral("fr-FR"))->text(), QStringLiteral("Sauvegarder"));
    for (const LanguageFile& written : files)
        EXPECT_EQ(schemaErrors(file(written.name), QStringLiteral("xliff-core-1.2-transitional.xsd")), QString())
            << written.name;
}

// One edit of one text in JSON and ARB files: only that value's bytes change.
// Texts the project shows differently from the file's spelling (line and
// paragraph separators and U+FDD0, U+FDD1, which it reads as line breaks;
// escapes) keep their bytes, and so do ARB "@key" blocks. Node reads every
// saved file, the edited and an untouched value included.
TEST_F(ControllerProjects, OneEditChangesOnlyTheEditedValue)
{
    struct Case {
        const char* name;
        const char* framework;
        const char* file;
        QByteArray bytes;
        QStringList edited; // below the package
        const char* before; // the edited value's bytes, replaced by "\"neu\""
        QStringList untouched; // a value node reads, below the file's top
        const char* untouchedText; // as node reads it, as JSON
    };
    const Case cases[] = {
        {"generic nested", "generic-json", "de.json",
         "{\n  \"lines\": \"one\u2028two\u2029three\uFDD0four\uFDD1\",\n"
         "  \"escaped\": \"caf\\u00e9 \\/ a\\u2028b\",\n  \"b\": {\n    \"c\": \"alt\"\n  }\n}\n",
         p({"b", "c"}), "\"alt\"", p({"lines"}), "\"one\u2028two\u2029three\uFDD0four\uFDD1\""},
        {"i18next namespace", "i18next", "locales/de/common.json",
         "{\n\t\"nav\": {\"home\": \"Start\", \"sep\": \"a\\u2029b\\/c\"},\n\t\"para\": \"x\u2029y\"\n}",
         p({"common", "nav", "home"}), "\"Start\"", p({"nav", "sep"}), "\"a\u2029b/c\""},
        {"vue-i18n on one line", "vue-json", "de.json",
         "{\"a\":\"x\uFDD0y\",\"b\":{\"c\":\"alt\",\"d\":\"caf\\u00e9\"}}\n", p({"b", "c"}), "\"alt\"",
         p({"a"}), "\"x\uFDD0y\""},
        {"formatjs flat ids", "react-json", "de.json",
         "{\n  \"app.title\": \"T\u2028itel\",\n  \"app.ok\": \"alt\",\n  \"app.esc\": \"\\u00e9\\/\"\n}\n",
         p({"app", "ok"}), "\"alt\"", p({"app.esc"}), "\"\u00e9/\""},
        {"arb with blocks", "arb", "app_de.arb",
         "{\n  \"@@locale\": \"de\",\n  \"hello\": \"Hallo\u2028Welt\",\n  \"@hello\": {\n"
         "    \"description\": \"Gru\\u00df\",\n    \"placeholders\": {}\n  },\n  \"bye\": \"alt\",\n"
         "  \"@bye\": {\n    \"description\": \"Zeile\\u2028Ende\"\n  }\n}\n",
         p({"bye"}), "\"alt\"", p({"hello"}), "\"Hallo\u2028Welt\""},
    };
    const QString script = QStringLiteral(
        "const fs = require('fs'); const at = (v, path) => path.split('\\u0001').reduce((o, k) => o[k], v);"
        "const v = JSON.parse(fs.readFileSync(process.argv[1], 'utf8'));"
        "process.stdout.write(JSON.stringify(at(v, process.argv[2])) + '|' + JSON.stringify(at(v, process.argv[3])))");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(create(QString::fromUtf8(c.framework), {{"de-DE", c.file, c.bytes}}))
            << qPrintable(reporter.messages().join(QLatin1Char('\n')));
        EXPECT_EQ(reporter.messages(), QStringList());
        // Opened again, with nothing changed since.
        ASSERT_TRUE(save());
        ASSERT_TRUE(controller.openProject(dir.filePath(QStringLiteral("project.verba"))));
        ASSERT_TRUE(translation(c.edited, de));
        translation(c.edited, de)->setText(QStringLiteral("neu"), QStringLiteral("set translation text"));
        ASSERT_TRUE(save()) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
        QByteArray expected = c.bytes;
        expected.replace(c.before, "\"neu\"");
        ASSERT_EQ(TestSupport::readBytes(file(c.file)), expected);

        // A second edit writes over what the first wrote.
        translation(c.edited, de)->setText(QStringLiteral("neuer"), QStringLiteral("set translation text"));
        ASSERT_TRUE(save());
        expected.replace("\"neu\"", "\"neuer\"");
        EXPECT_EQ(TestSupport::readBytes(file(c.file)), expected);

        QStringList edited = c.edited;
        if (c.framework == QByteArray("i18next"))
            edited.removeFirst();
        if (c.framework == QByteArray("react-json"))
            edited = {edited.join(QLatin1Char('.'))};
        const ToolResult read = runTool(QStringLiteral("node"),
                                        {QStringLiteral("-e"), script, file(c.file), edited.join(QChar(1)),
                                         c.untouched.join(QChar(1))});
        VX_REQUIRE_TOOL(read, "node");
        ASSERT_EQ(read.exitCode, 0) << read.errors.constData();
        EXPECT_EQ(QString::fromUtf8(read.output), QStringLiteral("\"neuer\"|") + QString::fromUtf8(c.untouchedText));

        // The file as another tool left it, with a key given twice: only
        // the edited value is written, the whole file is not rebuilt.
        if (c.framework == QByteArray("generic-json")) {
            const QByteArray twice = "{\n  \"b\": {\n    \"c\": \"x\"\n  },\n  \"a\": \"1\",\n  \"a\": \"2\"\n}\n";
            TestSupport::writeBytes(file(c.file), twice);
            ASSERT_TRUE(controller.openProject(dir.filePath(QStringLiteral("project.verba"))));
            translation(c.edited, de)->setText(QStringLiteral("y"), QStringLiteral("set translation text"));
            ASSERT_TRUE(save());
            QByteArray rewritten = twice;
            rewritten.replace("\"x\"", "\"y\"");
            EXPECT_EQ(TestSupport::readBytes(file(c.file)), rewritten);
        }
    }
}

// A save of one edit knows the bytes it wrote without reading them back:
// what it records of the file must be what a read of the file records. The
// file touched (same bytes, a later time) is no change, to the save's check
// and to the question of changes on disk; the next edit is written over the
// bytes the first one wrote; another program's change of the same size
// after it is seen by both (by the save's check once the file has an edit
// to write). The files hold letters of two and four UTF-8
// bytes before the edited value, a byte-order mark or CRLF line ends.
TEST_F(ControllerProjects, SavedFileIsRecordedAsItsBytesRead)
{
    struct Case {
        const char* name;
        const char* framework;
        const char* englishFile;
        QByteArray english;
        const char* germanFile;
        QByteArray german; // "alt" is the edited value
    };
    const QByteArray arbEn = "{\n  \"@@locale\": \"en\",\n  \"z\": \"Greetings\",\n  \"a\": \"old\"\n}\n";
    const QByteArray arbDe = "{\n  \"@@locale\": \"de\",\n  \"z\": \"Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x98\x80\",\n"
                             "  \"a\": \"alt\",\n  \"b\": \"B\"\n}\n";
    const Case cases[] = {
        {"arb", "arb", "app_en.arb", arbEn, "app_de.arb", arbDe},
        {"arb with a byte-order mark", "arb", "app_en.arb", arbEn, "app_de.arb", "\xef\xbb\xbf" + arbDe},
        {"arb with CRLF", "arb", "app_en.arb", arbEn, "app_de.arb", QByteArray(arbDe).replace("\n", "\r\n")},
        {"i18next", "i18next", "locales/en/common.json", "{\n  \"z\": \"Z\",\n  \"a\": \"old\"\n}\n",
         "locales/de/common.json", "{\n  \"z\": \"\xc3\x9c \xf0\x9f\x98\x80\",\n  \"a\": \"alt\"\n}"},
        {"rails", "rails-yaml", "en.yml", "en:\n  z: Z\n  a: old\n  b: B\n", "de.yml",
         "de:\n  z: Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x98\x80\n  a: alt\n  b: B\n"},
        {"rails with CRLF", "rails-yaml", "en.yml", "en:\r\n  z: Z\r\n  a: old\r\n", "de.yml",
         "de:\r\n  z: Gr\xc3\xbc\xc3\x9f" "e\r\n  a: alt\r\n  b: B\r\n"},
        {"properties", "prop-files", "m_en.properties", "z=Z\na=old\n", "m_de.properties",
         "z=Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x98\x80\na=alt\nb=B\n"},
        {"properties in ISO-8859-1", "prop-files", "m_en.properties", "z=Z\na=old\n", "m_de.properties",
         "z=Gr\xfc\xdf" "e\na=alt\nb=B\n"},
    };
    const QString projectFile = dir.filePath(QStringLiteral("project.verba"));
    const auto touch = [](const QString& path) {
        QFile handle(path);
        return handle.open(QIODevice::ReadWrite)
               && handle.setFileTime(QDateTime::currentDateTime().addSecs(30), QFileDevice::FileModificationTime);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(create(QString::fromUtf8(c.framework),
                           {{"en-US", c.englishFile, c.english}, {"de-DE", c.germanFile, c.german}}))
            << qPrintable(reporter.messages().join(QLatin1Char('\n')));
        ASSERT_TRUE(save());
        ASSERT_TRUE(controller.openProject(projectFile));
        const QStringList id = c.framework == QByteArray("i18next") ? p({"common", "a"}) : p({"a"});
        const QString german = file(c.germanFile);
        ASSERT_TRUE(translation(id, de));
        QByteArray expected = c.german;
        for (const char* text : {"neu", "neuer"}) {
            SCOPED_TRACE(text);
            translation(id, de)->setText(QString::fromUtf8(text), QStringLiteral("set translation text"));
            ASSERT_TRUE(save()) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
            expected.replace(text == QByteArray("neu") ? "alt" : "neu", text);
            ASSERT_EQ(TestSupport::readBytes(german), expected);
            EXPECT_EQ(controller.changedFilesToSave(projectFile).translationFiles, QStringList());
            EXPECT_FALSE(controller.translationFilesChangedOnDisk());
            ASSERT_TRUE(touch(german));
            EXPECT_EQ(controller.changedFilesToSave(projectFile).translationFiles, QStringList());
            EXPECT_FALSE(controller.translationFilesChangedOnDisk());
        }
        TestSupport::writeBytes(german, QByteArray(expected).replace("neuer", "fremd"));
        ASSERT_TRUE(touch(german));
        EXPECT_TRUE(controller.translationFilesChangedOnDisk());
        // Unedited, the file is not the save's to write; once edited, the
        // save's check names it.
        EXPECT_EQ(controller.changedFilesToSave(projectFile).translationFiles, QStringList());
        translation(id, de)->setText(QStringLiteral("neu"), QStringLiteral("set translation text"));
        EXPECT_EQ(controller.changedFilesToSave(projectFile).translationFiles, QStringList{german});
    }
}

// The placeholders of ARB messages reach the IDs at every open, but the
// project file holds none of them: an open and one edit of another
// language's text leave the project file and the source language's file as
// they are, and change only the edited value.
TEST_F(ControllerProjects, ArbPlaceholdersLeaveTheProjectFileAlone)
{
    const QByteArray english = "{\n  \"@@locale\": \"en\",\n  \"items\": \"{count} items\",\n  \"@items\": {\n"
                               "    \"description\": \"Cart\",\n    \"placeholders\": {\n      \"count\": {\n"
                               "        \"type\": \"int\"\n      }\n    }\n  },\n  \"bye\": \"Bye\"\n}\n";
    const QByteArray german = "{\n  \"@@locale\": \"de\",\n  \"items\": \"{count} Dinge\",\n  \"@items\": {\n"
                              "    \"placeholders\": {\n      \"count\": {}\n    }\n  },\n  \"bye\": \"Tsch\u00fcs\"\n}\n";
    ASSERT_TRUE(create(QStringLiteral("arb"), {{"en-US", "app_en.arb", english}, {"de-DE", "app_de.arb", german}}))
        << qPrintable(reporter.messages().join(QLatin1Char('\n')));
    ASSERT_TRUE(save()) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
    const QString projectFile = file("project.verba");
    const QByteArray layout = "<!-- kept by hand -->\n";
    TestSupport::writeBytes(projectFile, TestSupport::readBytes(projectFile) + layout);
    // A rewrite of the same bytes would still give the file a new time.
    const QDateTime past = QDateTime::currentDateTime().addDays(-2);
    for (const char* name : {"app_en.arb", "project.verba"}) {
        QFile handle(file(name));
        ASSERT_TRUE(handle.open(QIODevice::ReadWrite));
        ASSERT_TRUE(handle.setFileTime(past, QFileDevice::FileModificationTime));
    }

    ASSERT_TRUE(controller.openProject(projectFile)) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
    auto* items = dynamic_cast<ConceptNode*>(controller.project()->nodeAtPath(p({"main", "items"})));
    ASSERT_TRUE(items);
    ASSERT_EQ(items->parametersProperty()->parameterNames(), p({"count"}));
    translation(p({"items"}), de)->setText(QStringLiteral("{count} Sachen"), QStringLiteral("set translation text"));
    ASSERT_TRUE(save()) << qPrintable(reporter.messages().join(QLatin1Char('\n')));

    EXPECT_TRUE(TestSupport::readBytes(projectFile).endsWith(layout));
    for (const char* name : {"app_en.arb", "project.verba"})
        EXPECT_EQ(QFileInfo(file(name)).lastModified().toSecsSinceEpoch(), past.toSecsSinceEpoch()) << name;
    EXPECT_EQ(TestSupport::readBytes(file("app_en.arb")), english);
    QByteArray expected = german;
    expected.replace("\"{count} Dinge\"", "\"{count} Sachen\"");
    EXPECT_EQ(TestSupport::readBytes(file("app_de.arb")), expected);
}

// Keys no translation ID can take. A nested empty key makes the project
// read the file's IDs plain ("k."), but saves keep every ID where the file
// has it, also when the whole file is written. A key holding half of a
// surrogate pair is kept aside (not shown, one warning, kept as it is), so
// the project file stays readable; a text holding one saves after an edit
// of another text.
TEST_F(ControllerProjects, JsonKeysNoIdCanHoldKeepTheirPlace)
{
    struct ReadersBack
    {
        ~ReadersBack() { LoaderNativeFunctions::setReadersEnabled(true); }
    } readersBack;
    // The program's reader and writer, and the module's own.
    for (const bool native : {true, false}) {
        SCOPED_TRACE(native ? "native reader" : "script reader");
        LoaderNativeFunctions::setReadersEnabled(native);
        reporter.errors.clear();
        reporter.warnings.clear();
        const QByteArray nested = "{\n  \"k\": {\n    \"\": \"v\"\n  },\n  \"a\": {\n    \"b\": \"alt\",\n"
                                  "    \"l\": \"x\u2028y\"\n  }\n}\n";
        ASSERT_TRUE(create(QStringLiteral("generic-json"), {{"de-DE", "de.json", nested}}));
        EXPECT_EQ(controller.project()->fileFormat()->name(), QStringLiteral("plain"));
        ASSERT_TRUE(translation(p({"a.b"}), de));
        translation(p({"a.b"}), de)->setText(QStringLiteral("neu"), QStringLiteral("set translation text"));
        ASSERT_TRUE(save());
        QByteArray expected = nested;
        expected.replace("\"alt\"", "\"neu\"");
        EXPECT_EQ(TestSupport::readBytes(file("de.json")), expected);
        // A new ID makes the whole file written: the others stay nested.
        ConceptNode* added =
            TreeManipulator(controller.project().data()).findOrAddConcept({QStringLiteral("main"), QStringLiteral("c")}).value();
        added->translation(de, QString())->setText(QStringLiteral("C"), QStringLiteral("set translation text"));
        ASSERT_TRUE(save());
        expected.replace("\n  }\n}\n", "\n  },\n  \"c\": \"C\"\n}\n");
        EXPECT_EQ(TestSupport::readBytes(file("de.json")), expected);

        const QByteArray lone = "{\n  \"\\uDFAA\": \"kept\",\n  \"n\": {\n    \"x\\uD800\": 1\n  },\n"
                                "  \"a\": \"alt\",\n  \"t\": \"x\\uD800y\"\n}\n";
        reporter.errors.clear();
        reporter.warnings.clear();
        ASSERT_TRUE(create(QStringLiteral("generic-json"), {{"de-DE", "de.json", lone}}));
        EXPECT_EQ(reporter.messages(), QStringList());
        ASSERT_EQ(reporter.warnings.size(), 1);
        EXPECT_TRUE(reporter.warnings.first().contains(QStringLiteral("de.json:2: 2 text(s) kept aside")))
            << qPrintable(reporter.warnings.first());
        EXPECT_EQ(controller.project()->fileFormat()->name(), QStringLiteral("nested"));
        translation(p({"a"}), de)->setText(QStringLiteral("neu"), QStringLiteral("set translation text"));
        ASSERT_TRUE(save()) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
        expected = lone;
        expected.replace("\"alt\"", "\"neu\"");
        EXPECT_EQ(TestSupport::readBytes(file("de.json")), expected);
        ConceptNode* other =
            TreeManipulator(controller.project().data()).findOrAddConcept({QStringLiteral("main"), QStringLiteral("c")}).value();
        other->translation(de, QString())->setText(QStringLiteral("C"), QStringLiteral("set translation text"));
        ASSERT_TRUE(save()) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
        expected.replace("\n}\n", ",\n  \"c\": \"C\"\n}\n");
        EXPECT_EQ(TestSupport::readBytes(file("de.json")), expected);
        ProjectController reopened(&reporter);
        ASSERT_TRUE(reopened.openProject(dir.filePath(QStringLiteral("project.verba"))))
            << qPrintable(reporter.messages().join(QLatin1Char('\n')));
        auto* text = dynamic_cast<ConceptNode*>(reopened.project()->nodeAtPath(p({"main", "t"})));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->translation(de, QString())->text(), QString::fromUtf16(u"x\xD800y"));
    }
}

// RESX as .NET tools write it (the schema header, quotes in values, lines of
// blanks, CRLF): an unedited save keeps every byte, an edit changes its value
// only, and a value holding escaped markup reads and writes back unchanged.
TEST_F(ControllerProjects, ResxFilesChangeOnlyWhereEdited)
{
    const QByteArray neutral = fixture("resx/Strings.resx");
    const QByteArray german = fixture("resx/Strings.de.resx");
    ASSERT_TRUE(create(QStringLiteral("resx"), {{"en-US", "Strings.resx", neutral}, {"de-DE", "Strings.de.resx", german}}));
    EXPECT_EQ(reporter.messages(), QStringList());
    ASSERT_TRUE(save());
    EXPECT_EQ(TestSupport::readBytes(file("Strings.resx")), neutral);
    EXPECT_EQ(TestSupport::readBytes(file("Strings.de.resx")), german);

    translation(p({"Plain"}), de)->setText(QStringLiteral("Einfach"), QString());
    ASSERT_TRUE(save());
    QByteArray expected = german;
    expected.replace("<value>Schlicht</value>", "<value>Einfach</value>");
    EXPECT_EQ(TestSupport::readBytes(file("Strings.de.resx")), expected);
    EXPECT_EQ(TestSupport::readBytes(file("Strings.resx")), neutral);

    // Read back and saved again, the markup value stays as it is.
    ASSERT_TRUE(controller.reloadTranslationFiles());
    translation(p({"Markup"}), de)->setText(translation(p({"Markup"}), de)->text() + QStringLiteral("!"), QString());
    ASSERT_TRUE(save());
    ASSERT_TRUE(controller.reloadTranslationFiles());
    ASSERT_TRUE(save());
    expected.replace("<value>&lt;root&gt; stays</value>", "<value>&lt;root> stays!</value>");
    EXPECT_EQ(TestSupport::readBytes(file("Strings.de.resx")), expected);
    for (const char* name : {"Strings.resx", "Strings.de.resx"})
        EXPECT_EQ(schemaErrors(file(name), QStringLiteral("resx-structure.xsd")), QString()) << name;
}

// A file that is no well-formed XML is left out when files are added, with
// the reason; the others are added.
TEST_F(ControllerProjects, FileThatDoesNotParseIsNotAdded)
{
    const QByteArray broken = fixture("xliff/broken.fr.xlf");
    EXPECT_FALSE(create(QStringLiteral("ng-xliff"), {{"en-US", "messages.xlf", fixture("xliff/messages.xlf")},
                                                     {"es-ES", "messages.es.xlf", fixture("xliff/messages.es.xlf")},
                                                     {"fr-FR", "messages.fr.xlf", broken}}));
    ASSERT_EQ(reporter.errors.size(), 1);
    EXPECT_EQ(reporter.errors.first().fileName(), file("messages.fr.xlf"));
    EXPECT_EQ(reporter.errors.first().line(), 6);
    EXPECT_TRUE(reporter.warnings.contains(QStringLiteral("Not added, the file could not be read: %1").arg(file("messages.fr.xlf"))));
    EXPECT_TRUE(controller.project()->translationFilePath(QStringLiteral("fr-FR"), controller.project()->folderNode()->childPackage(QStringLiteral("main"))).isEmpty());
    ASSERT_TRUE(translation(p({"logout"}), QStringLiteral("es-ES")));
    EXPECT_EQ(translation(p({"logout"}), QStringLiteral("es-ES"))->text(), QStringLiteral("Salir"));
    ASSERT_TRUE(save());
    EXPECT_EQ(TestSupport::readBytes(file("messages.fr.xlf")), broken);
}

// Ruby reads a map that gives a key twice (the last value wins): such a file
// is read the same way with a warning naming its line, and kept as it is
// while nothing of it changes.
TEST_F(ControllerProjects, YamlKeyGivenTwiceReadsAsRubyReadsIt)
{
    const QByteArray german = "de:\n  greeting: Hallo\n  menu:\n    open: Auf\n    open: \xc3\x96" "ffnen\n  farewell: Tsch\xc3\xbcss\n";
    ASSERT_TRUE(create(QStringLiteral("rails-yaml"),
                       {{"en-US", "en.yml", "en:\n  greeting: Hello\n  menu:\n    open: Open\n  farewell: Bye\n"},
                        {"de-DE", "de.yml", german}}))
        << qPrintable(reporter.messages().join(QLatin1Char('\n')));
    EXPECT_TRUE(reporter.warnings.contains(
        file("de.yml") + QStringLiteral(":5: a key is given twice in one map; its last value is read, as Ruby reads it")))
        << qPrintable(reporter.warnings.join(QLatin1Char('\n')));
    ASSERT_TRUE(translation(p({"menu", "open"}), de));
    EXPECT_EQ(translation(p({"menu", "open"}), de)->text(), QStringLiteral("\u00d6ffnen"));
    ASSERT_TRUE(save());
    EXPECT_EQ(TestSupport::readBytes(file("de.yml")), german);

    // An edit changes its own line only; the key given twice stays, and
    // Ruby still reads its last value.
    translation(p({"farewell"}), de)->setText(QStringLiteral("Ciao"), QString());
    ASSERT_TRUE(save());
    EXPECT_EQ(TestSupport::readBytes(file("de.yml")),
              QByteArray("de:\n  greeting: Hallo\n  menu:\n    open: Auf\n    open: \xc3\x96" "ffnen\n  farewell: Ciao\n"));
    // The edit of the key given twice goes to the value Ruby reads.
    translation(p({"menu", "open"}), de)->setText(QStringLiteral("Aufmachen"), QString());
    ASSERT_TRUE(save());
    EXPECT_EQ(TestSupport::readBytes(file("de.yml")),
              QByteArray("de:\n  greeting: Hallo\n  menu:\n    open: Auf\n    open: Aufmachen\n  farewell: Ciao\n"));
}

// Characters a text shows as nothing, or that a reader might take for a mark
// of the file, at the start, in the middle and at the end of values nobody
// edits: the project's texts hold them, on the native and the script road
// of the formats that have both, and an edit beside them (the
// edited-entries road) and the loader's whole save of the file both keep
// every one. A UTF-8 signature at the start of the file is no part of the
// first key or value, and stays.
TEST_F(ControllerProjects, UneditedValuesKeepEveryCharacter)
{
    struct NativeReaders
    {
        ~NativeReaders() { LoaderNativeFunctions::setReadersEnabled(true); }
    } restore;
    struct Character
    {
        const char* name;
        QString text;
        bool xml; // allowed in XML and PO texts (NUL is not)
        bool signature = false; // the file starts with a UTF-8 signature instead
    };
    const Character characters[] = {{"U+FEFF", QStringLiteral("\uFEFF"), true},
                                     {"U+200B", QStringLiteral("\u200B"), true},
                                     {"U+00A0", QStringLiteral("\u00A0"), true},
                                     {"NUL", QString(QChar(0)), false},
                                     {"the file's UTF-8 signature", QString(), true, true}};
    struct Format
    {
        const char* framework;
        const char* sourceName;
        const char* name;
        bool xml;
        bool scriptRoad; // read and written natively or by the module's script
        bool signature;  // a file may start with a UTF-8 signature (gettext refuses one)
        // The file of values, in the order s, m, e, edit.
        std::function<QByteArray(const QStringList&, bool source)> file;
        // A value as the file spells it.
        std::function<QByteArray(const QString&)> spelled;
    };
    const auto utf8 = [](const QString& text) { return text.toUtf8(); };
    const QStringList ids = p({"s", "m", "e", "edit"});
    const Format formats[] = {
        {"generic-json", "en.json", "de.json", false, true, true,
         [&](const QStringList& values, bool) {
             QByteArray out = "{\n";
             for (int i = 0; i < ids.size(); ++i)
                 out += "  \"" + ids.at(i).toUtf8() + "\": \"" + values.at(i).toUtf8() + (i + 1 < ids.size() ? "\",\n" : "\"\n");
             return out + "}\n";
         },
         [](const QString& text) { return text.toUtf8().replace('\0', "\\u0000"); }},
        {"prop-files", "messages_en.properties", "messages_de.properties", false, true, true,
         [&](const QStringList& values, bool) {
             QByteArray out;
             for (int i = 0; i < ids.size(); ++i)
                 out += ids.at(i).toUtf8() + "=" + values.at(i).toUtf8() + "\n";
             return out;
         },
         [](const QString& text) {
             QByteArray out;
             for (const QChar c : text)
                 out += c.unicode() < 0x80 && c.unicode() != 0 ? QByteArray(1, char(c.unicode()))
                                                               : QByteArray("\\u") + QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
             return out;
         }},
        {"resx", "Strings.resx", "Strings.de.resx", true, false, true,
         [&](const QStringList& values, bool) {
             QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";
             for (int i = 0; i < ids.size(); ++i)
                 out += "  <data name=\"" + ids.at(i).toUtf8() + "\" xml:space=\"preserve\">\n    <value>" + values.at(i).toUtf8()
                     + "</value>\n  </data>\n";
             return out + "</root>\n";
         },
         utf8},
        {"gettext", "en.po", "de.po", true, false, false,
         [&](const QStringList& values, bool) {
             QByteArray out = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
             for (int i = 0; i < ids.size(); ++i)
                 out += "\nmsgid \"" + ids.at(i).toUtf8() + "\"\nmsgstr \"" + values.at(i).toUtf8() + "\"\n";
             return out;
         },
         utf8},
        {"xliff", "messages.en.xlf", "messages.de.xlf", true, false, true,
         [&](const QStringList& values, bool source) {
             QByteArray out = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                         "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
                                         "  <file source-language=\"en\" ")
                 + (source ? "" : "target-language=\"de\" ") + "datatype=\"plaintext\" original=\"x\">\n    <body>\n";
             for (int i = 0; i < ids.size(); ++i) {
                 out += "      <trans-unit id=\"" + ids.at(i).toUtf8() + "\">\n        <source>" + ids.at(i).toUtf8().toUpper()
                     + "</source>\n";
                 if (!source)
                     out += "        <target>" + values.at(i).toUtf8() + "</target>\n";
                 out += "      </trans-unit>\n";
             }
             return out + "    </body>\n  </file>\n</xliff>\n";
         },
         utf8},
    };
    for (const Format& format : formats) {
        for (const Character& character : characters) {
            if ((format.xml && !character.xml) || (character.signature && !format.signature))
                continue;
            for (const bool native : format.scriptRoad ? QList<bool>{true, false} : QList<bool>{true}) {
                SCOPED_TRACE(std::string(format.framework) + " " + character.name + (native ? "" : " script road"));
                LoaderNativeFunctions::setReadersEnabled(native);
                const QString c = character.text;
                const QStringList texts = {c + QStringLiteral("abc"), QStringLiteral("ab") + c + QStringLiteral("c"),
                                           QStringLiteral("abc") + c, QStringLiteral("old")};
                QStringList spelled;
                for (const QString& text : texts)
                    spelled << textOfUtf8(format.spelled(text));
                const QByteArray signature = character.signature ? "\xEF\xBB\xBF" : "";
                const QByteArray german = signature + format.file(spelled, false);
                const QStringList english = {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("E"), QStringLiteral("Old")};
                ASSERT_TRUE(create(QString::fromUtf8(format.framework),
                                   {{"en-US", format.sourceName, format.file(english, true)}, {"de-DE", format.name, german}},
                                   QByteArray(format.framework) != "gettext"))
                    << qPrintable(reporter.messages().join(QLatin1Char('\n')));
                for (int i = 0; i < 3; ++i) {
                    ASSERT_TRUE(translation({ids.at(i)}, de)) << "no ID " << ids.at(i).toStdString();
                    EXPECT_EQ(translation({ids.at(i)}, de)->text(), texts.at(i))
                        << "the project's text of " << ids.at(i).toStdString();
                }
                ASSERT_TRUE(save());
                EXPECT_EQ(TestSupport::readBytes(file(format.name)), german);

                ASSERT_TRUE(translation({QStringLiteral("edit")}, de));
                translation({QStringLiteral("edit")}, de)->setText(QStringLiteral("neu"), QStringLiteral("set translation text"));
                ASSERT_TRUE(save()) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
                QStringList edited = spelled;
                edited.last() = QStringLiteral("neu");
                const QByteArray expected = signature + format.file(edited, false);
                EXPECT_EQ(TestSupport::readBytes(file(format.name)), expected) << "on the edited-entries road";

                TestSupport::writeBytes(file(format.name), german);
                ControllerTestSupport::RecordingReporter saveReporter;
                controller.project()->fileLoader()->saveTranslationFile(
                    controller.project(), de, controller.project()->folderNode()->childPackage(QStringLiteral("main")),
                    &saveReporter);
                EXPECT_EQ(TestSupport::readBytes(file(format.name)), expected) << "on the whole-file road";
                EXPECT_EQ(saveReporter.messages(), QStringList());
            }
        }
    }
}

// JSON.parse reads the last copy of a key an object gives twice: so does
// the project, with a warning naming the line, and on both roads a save
// keeps both copies where they stand and writes an edit into the last one.
TEST_F(ControllerProjects, JsonKeyGivenTwiceKeepsBothCopies)
{
    struct NativeReaders
    {
        ~NativeReaders() { LoaderNativeFunctions::setReadersEnabled(true); }
    } restore;
    const QByteArray german = "{\n  \"c\": \"x\",\n  \"b\": \"1\",\n  \"n\": {\"k\": \"A\", \"k\": \"B\"},\n"
                              "  \"c\": \"y\"\n}\n";
    const QString script = QStringLiteral(
        "const v = JSON.parse(require('fs').readFileSync(process.argv[1], 'utf8'));"
        "process.stdout.write([v.c, v.b, v.n.k, Object.keys(v).join(',')].join('|'))");
    for (const bool native : {true, false}) {
        SCOPED_TRACE(native ? "native road" : "script road");
        LoaderNativeFunctions::setReadersEnabled(native);
        reporter.warnings.clear();
        ASSERT_TRUE(create(QStringLiteral("generic-json"),
                           {{"en-US", "en.json", "{\n  \"c\": \"C\",\n  \"b\": \"One\",\n  \"n\": {\"k\": \"K\"}\n}\n"},
                            {"de-DE", "de.json", german}}))
            << qPrintable(reporter.messages().join(QLatin1Char('\n')));
        const QString words = QStringLiteral(": a key is given twice in one object; its last value is read, as JSON.parse reads it");
        EXPECT_TRUE(reporter.warnings.contains(file("de.json") + QStringLiteral(":4") + words))
            << qPrintable(reporter.warnings.join(QLatin1Char('\n')));
        EXPECT_TRUE(reporter.warnings.contains(file("de.json") + QStringLiteral(":5") + words));
        ASSERT_TRUE(translation(p({"c"}), de));
        EXPECT_EQ(translation(p({"c"}), de)->text(), QStringLiteral("y"));
        EXPECT_EQ(translation(p({"n", "k"}), de)->text(), QStringLiteral("B"));
        ASSERT_TRUE(save());
        EXPECT_EQ(TestSupport::readBytes(file("de.json")), german);

        // An edit beside the key: both copies stay where they stand.
        translation(p({"b"}), de)->setText(QStringLiteral("1 [vx]"), QStringLiteral("set translation text"));
        ASSERT_TRUE(save());
        QByteArray expected = german;
        expected.replace("\"1\"", "\"1 [vx]\"");
        EXPECT_EQ(TestSupport::readBytes(file("de.json")), expected);

        // An edit of the key replaces the copy that is read, and only it.
        translation(p({"c"}), de)->setText(QStringLiteral("z"), QStringLiteral("set translation text"));
        translation(p({"n", "k"}), de)->setText(QStringLiteral("C"), QStringLiteral("set translation text"));
        ASSERT_TRUE(save());
        expected.replace("\"c\": \"y\"", "\"c\": \"z\"").replace("\"k\": \"B\"", "\"k\": \"C\"");
        EXPECT_EQ(TestSupport::readBytes(file("de.json")), expected);

        // A change set back writes the file as it stands.
        translation(p({"c"}), de)->setText(QStringLiteral("w"), QStringLiteral("set translation text"));
        translation(p({"c"}), de)->setText(QStringLiteral("z"), QStringLiteral("set translation text"));
        ASSERT_TRUE(save());
        EXPECT_EQ(TestSupport::readBytes(file("de.json")), expected);

        const ToolResult read = runTool(QStringLiteral("node"), {QStringLiteral("-e"), script, file("de.json")});
        VX_REQUIRE_TOOL(read, "node");
        ASSERT_EQ(read.exitCode, 0) << read.errors.constData();
        EXPECT_EQ(QString::fromUtf8(read.output), QStringLiteral("z|1 [vx]|C|c,b,n"));
    }
}

// Rails files as people write them: a save writes the edited text's line
// alone, in its style; anchors and merge keys stay, and a text the map had
// through its merge key becomes a key of the map's own. The next edit
// builds on what the first wrote.
TEST_F(ControllerProjects, RailsEditChangesOnlyTheEditedLines)
{
    const QByteArray english = "en:\n  page:\n    title: Title\n    help: |\n      Help\n    name: Page\n";
    const QByteArray german = "de:\n  defaults: &defaults\n    title: Titel\n    help: |\n      Hilfe\n      Text\n"
                              "  # the page\n  page:\n    <<: *defaults\n    name: \"Seite\\n\" # c\n";
    ASSERT_TRUE(create(QStringLiteral("rails-yaml"), {{"en-US", "en.yml", english}, {"de-DE", "de.yml", german}}))
        << qPrintable(reporter.messages().join(QLatin1Char('\n')));
    ASSERT_TRUE(controller.reloadTranslationFiles());
    ASSERT_TRUE(translation(p({"page", "title"}), de));
    translation(p({"page", "title"}), de)->setText(QStringLiteral("Seitentitel"), QString());
    ASSERT_TRUE(save()) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
    QByteArray expected = german + "    title: Seitentitel\n";
    EXPECT_EQ(TestSupport::readBytes(file("de.yml")), expected);

    translation(p({"page", "name"}), de)->setText(QStringLiteral("Name\n"), QString());
    translation(p({"page", "help"}), de)->setText(QStringLiteral("Hilfe\nmehr\n"), QString());
    ASSERT_TRUE(save()) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
    expected.replace("name: \"Seite\\n\" # c", "name: \"Name\\n\" # c");
    expected += "    help: |\n      Hilfe\n      mehr\n";
    EXPECT_EQ(TestSupport::readBytes(file("de.yml")), expected);
    EXPECT_EQ(TestSupport::readBytes(file("en.yml")), english);
}

// A bundle file with no key gains only the keys edited in it, as one with
// keys does; the other IDs stay absent, so Java still falls back to the base
// bundle for them.
TEST_F(ControllerProjects, PropertiesFileWithoutKeysGainsOnlyEditedKeys)
{
    const QByteArray english = "# English texts come from m.properties\n";
    for (const bool saveEmpty : {false, true}) {
        SCOPED_TRACE(saveEmpty);
        ASSERT_TRUE(create(QStringLiteral("prop-files"),
                           {{"en-US", "m_en.properties", english}, {"de-DE", "m_de.properties", "a=\\u00c4\nb=B\n"}}));
        controller.project()->editorConfiguration()->saveEmptyTranslationsProperty()->setValue(saveEmpty);
        ASSERT_TRUE(translation(p({"b"}), en));
        translation(p({"b"}), en)->setText(QStringLiteral("Bee"), QString());
        ASSERT_TRUE(save()) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
        const QByteArray written = TestSupport::readBytes(file("m_en.properties"));
        EXPECT_TRUE(written.contains(english)) << written.constData();
        EXPECT_TRUE(written.contains("b=Bee\n")) << written.constData();
        EXPECT_FALSE(written.contains("a=")) << written.constData();
    }
}

// What the user adds in the editor follows save-empty-translations as before:
// a new language's file gets the empty texts when the setting is on, and no
// file when it is off and the language has no text yet.
TEST_F(ControllerProjects, LanguageAddedInTheEditorFollowsSaveEmptyTranslations)
{
    for (const bool saveEmpty : {false, true}) {
        SCOPED_TRACE(saveEmpty);
        QFile::remove(file("fr.json"));
        ASSERT_TRUE(create(QStringLiteral("vue-json"), {{"en-US", "en.json", "{\n  \"a\": \"A\"\n}\n"},
                                                       {"de-DE", "de.json", "{\n  \"a\": \"\xc3\x84\"\n}\n"}}));
        ASSERT_TRUE(controller.addLanguage(QStringLiteral("fr-FR")));
        ASSERT_TRUE(controller.setTranslationFile(QStringLiteral("main"), QStringLiteral("fr-FR"), file("fr.json")));
        controller.project()->editorConfiguration()->saveEmptyTranslationsProperty()->setValue(saveEmpty);
        ASSERT_TRUE(save()) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
        EXPECT_EQ(QFileInfo::exists(file("fr.json")), saveEmpty);
        if (saveEmpty) {
            EXPECT_EQ(TestSupport::readBytes(file("fr.json")), QByteArray("{\n  \"a\": \"\"\n}\n"));
        }
        EXPECT_EQ(TestSupport::readBytes(file("en.json")), QByteArray("{\n  \"a\": \"A\"\n}\n"));
    }
}

// A new file takes the indentation its siblings share, not the writer's own.
TEST_F(ControllerProjects, NewFileIsIndentedLikeItsSiblings)
{
    const struct
    {
        const char* name;
        const char* framework;
        const char* englishFile;
        QByteArray english;
        const char* germanFile;
        QByteArray german;
        const char* newFile;
        QByteArray expected;
    } cases[] = {
        {"ARB by four", "arb", "app_en.arb", "{\n    \"@@locale\": \"en\",\n    \"a\": \"A\"\n}\n", "app_de.arb",
         "{\n    \"@@locale\": \"de\",\n    \"a\": \"\xc3\x84\"\n}\n", "app_fr.arb",
         "{\n    \"@@locale\": \"fr\",\n    \"a\": \"\"\n}\n"},
        {"nested JSON by tabs", "vue-json", "en.json", "{\n\t\"a\": {\n\t\t\"b\": \"B\"\n\t}\n}\n", "de.json",
         "{\n\t\"a\": {\n\t\t\"b\": \"\xc3\x84\"\n\t}\n}\n", "fr.json",
         "{\n\t\"a\": {\n\t\t\"b\": \"\"\n\t}\n}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file(c.newFile));
        ASSERT_TRUE(create(QString::fromLatin1(c.framework),
                           {{"en-US", c.englishFile, c.english}, {"de-DE", c.germanFile, c.german}}));
        ASSERT_TRUE(controller.addLanguage(QStringLiteral("fr-FR")));
        ASSERT_TRUE(controller.setTranslationFile(QStringLiteral("main"), QStringLiteral("fr-FR"), file(c.newFile)));
        controller.project()->editorConfiguration()->saveEmptyTranslationsProperty()->setValue(true);
        ASSERT_TRUE(save()) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
        EXPECT_EQ(TestSupport::readBytes(file(c.newFile)), c.expected);
        EXPECT_EQ(TestSupport::readBytes(file(c.englishFile)), c.english);
    }
}

// One edit of a .properties file rewrites the edited entry and copies every
// other byte: an untouched entry whose text the project holds otherwise
// (U+2028 reads as a line break) stays as written, a file kept in ASCII by
// escapes gets escapes, both lines of a key given twice stay (Java reads the
// last; the open warns), CR-only line ends stay, and an edit set back writes
// nothing. Java reads each saved file to the texts the project shows.
TEST_F(ControllerProjects, PropertiesEditChangesOnlyTheEditedEntry)
{
    const QByteArray english = "a=A\nb=B\nc=C\n\xc3\x9c=\xc3\x9c\n"; // raw UTF-8: the project reads UTF-8
    struct Case {
        const char* name;
        QByteArray german;
        const char* key;
        const char* text; // null: the edit is set back to the old text
        QByteArray expected;
        QStringList warnings; // %1: the German file
    };
    const Case cases[] = {
        {"an untouched entry keeps its escaped line separator", "a=eins\\u2028zwei\nb=zwei\n", "b", "drei",
         "a=eins\\u2028zwei\nb=drei\n", {}},
        {"a file of escapes gets escapes", "# Deutsch\na=\\u00c4rger\nb = B\nc=C\n", "b", "B\xc3\xa4r \xe2\x82\xac",
         "# Deutsch\na=\\u00c4rger\nb = B\\u00E4r \\u20AC\nc=C\n", {}},
        {"a raw UTF-8 file gets raw UTF-8", "a=\xc3\x84rger\nb=B\n", "b", "B\xc3\xa4r", "a=\xc3\x84rger\nb=B\xc3\xa4r\n",
         {}},
        {"a key given twice keeps both lines", "a=1\nb=2\na=3\n", "a", "vier", "a=1\nb=2\na=vier\n",
         {QStringLiteral("%1:3: a key is given twice; its last value is read, as Java reads it")}},
        {"CR-only line ends stay", "a=1\rb=2\\\r  x\rc=3", "b", "zwei", "a=1\rb=zwei\rc=3", {}},
        {"a continued entry becomes one line", "a=1\nb=eins \\\n    zwei\nc=3\n", "b", "drei", "a=1\nb=drei\nc=3\n", {}},
        {"an edit set back writes nothing", "a=1\rb=2\ra=3\rc=\\u00e4", "a", nullptr, "a=1\rb=2\ra=3\rc=\\u00e4",
         {QStringLiteral("%1:3: a key is given twice; its last value is read, as Java reads it")}},
    };
    QStringList saved;
    QList<QStringList> shown;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.warnings.clear();
        const QString name = QStringLiteral("m%1_de.properties").arg(saved.size());
        const QString german = file(name.toUtf8().constData());
        ASSERT_TRUE(create(QStringLiteral("prop-files"), {{"en-US", "m_en.properties", english},
                                                         {"de-DE", name.toUtf8().constData(), c.german}}))
            << qPrintable(reporter.messages().join(QLatin1Char('\n')));
        ASSERT_EQ(controller.project()->encoding(), QStringLiteral("UTF-8"));
        QStringList expectedWarnings;
        for (const QString& warning : c.warnings)
            expectedWarnings << warning.arg(german);
        // The new project's notice that it reads raw UTF-8 files as UTF-8.
        QStringList warnings = reporter.warnings;
        warnings.removeAll(QStringLiteral("The translation files are valid UTF-8 and hold letters beyond ASCII, so "
                                          "the project reads and writes them as UTF-8 instead of ISO-8859-1; the "
                                          "encoding can be changed in the project configuration"));
        EXPECT_EQ(warnings, expectedWarnings);
        // Saved once, as a user's project is before the edit.
        ASSERT_TRUE(save()) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
        ASSERT_EQ(TestSupport::readBytes(german), c.german);
        const QDateTime old = QFileInfo(german).lastModified();
        // A write now would show in the file's time.
        QThread::msleep(20);
        Translation* edited = translation(p({c.key}), de);
        ASSERT_TRUE(edited);
        const QString before = edited->text();
        edited->setText(c.text ? QString::fromUtf8(c.text) : QStringLiteral("changed"), QStringLiteral("edit"));
        if (!c.text)
            edited->setText(before, QStringLiteral("edit"));
        const int wholeSaves = LoaderNativeFunctions::filesTaken();
        ASSERT_TRUE(save()) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
        EXPECT_EQ(TestSupport::readBytes(german), c.expected);
        EXPECT_EQ(LoaderNativeFunctions::filesTaken(), wholeSaves) << "the file was saved whole";
        if (!c.text) {
            EXPECT_EQ(QFileInfo(german).lastModified(), old);
        }
        // A key the German file lacks shows empty; Java falls back for it.
        QStringList texts;
        for (const char* key : {"a", "b", "c"}) {
            Translation* text = translation(p({key}), de);
            if (text && !text->text().isEmpty())
                texts << QString::fromUtf8(key) + QLatin1Char('=') + text->text();
        }
        saved << german;
        shown << texts;
    }

    // Java reads what the project shows, with a Latin-1 reader too where the
    // file is ASCII; a line separator it reads as one, which the project
    // shows as a line break.
    const QString checker = file("Check.java");
    TestSupport::writeBytes(checker, R"java(
import java.io.*;
import java.nio.charset.Charset;
import java.util.*;

public class Check {
    public static void main(String[] args) throws Exception {
        PrintStream out = new PrintStream(System.out, true, "UTF-8");
        for (String path : args) {
            for (String charset : new String[] {"UTF-8", "ISO-8859-1"}) {
                byte[] bytes = java.nio.file.Files.readAllBytes(java.nio.file.Paths.get(path));
                boolean ascii = true;
                for (byte b : bytes)
                    ascii = ascii && b >= 0;
                if (charset.equals("ISO-8859-1") && !ascii)
                    continue;
                Properties properties = new Properties();
                try (Reader in = new InputStreamReader(new ByteArrayInputStream(bytes), Charset.forName(charset))) {
                    properties.load(in);
                }
                List<String> lines = new ArrayList<>();
                for (String key : new String[] {"a", "b", "c"}) {
                    if (properties.getProperty(key) != null)
                        lines.add(key + "=" + properties.getProperty(key).replace('\u2028', '\n'));
                }
                out.print(String.join("\u001e", lines) + "\u001d");
            }
        }
    }
}
)java");
    const ToolResult read = runTool(QStringLiteral("java"), QStringList{checker} + saved);
    VX_REQUIRE_TOOL(read, "java");
    ASSERT_EQ(read.exitCode, 0) << read.errors.constData();
    QStringList javaTexts = QString::fromUtf8(read.output).split(QChar(0x1d));
    javaTexts.removeLast();
    int at = 0;
    for (int i = 0; i < saved.size(); ++i) {
        SCOPED_TRACE(saved.at(i).toStdString());
        const QByteArray bytes = TestSupport::readBytes(saved.at(i));
        const bool ascii = std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return c >= 0; });
        for (int reading = 0; reading < (ascii ? 2 : 1); ++reading) {
            ASSERT_LT(at, javaTexts.size());
            EXPECT_EQ(javaTexts.at(at++).split(QChar(0x1e)), shown.at(i)) << reading;
        }
    }
    EXPECT_EQ(at, javaTexts.size());
}

// An entry whose ID is empty or blank (msgfmt takes msgid " ", Java a line
// "=value", node a key "") cannot stand in the tree. The project opens with
// the other entries and one warning naming the file and the line; the file
// keeps the entry byte for byte through an unedited save, an edit of another
// entry and the removal of one, and the format's own reader takes it.
TEST_F(ControllerProjects, EntryOfABlankIdIsSetAsideAndKeptInItsFile)
{
    struct Case {
        const char* framework;
        const char* name;
        QByteArray bytes;
        int line;
        QByteArray edited; // after "b" became "Bee" and "a" was removed
    };
    const QByteArray poHeader = "msgid \"\"\nmsgstr \"\"\n\"Language: en\\n\"\n"
                                "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    const Case cases[] = {
        {"gettext", "en.po",
         poHeader + "msgid \"a\"\nmsgstr \"A\"\n\nmsgid \" \"\nmsgstr \"Leer\"\n\nmsgid \"b\"\nmsgstr \"B\"\n", 9,
         // A PO file keeps the messages the project does not hold.
         poHeader + "msgid \"a\"\nmsgstr \"A\"\n\nmsgid \" \"\nmsgstr \"Leer\"\n\nmsgid \"b\"\nmsgstr \"Bee\"\n"},
        {"generic-json", "en.json", "{\n  \"a\": \"A\",\n  \"\": \"x\",\n  \"b\": \"B\"\n}\n", 3,
         "{\n  \"\": \"x\",\n  \"b\": \"Bee\"\n}\n"},
        {"prop-files", "messages_en.properties", "a=A\n=value\nb=B\n", 2, "=value\nb=Bee\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framework);
        reporter.errors.clear();
        reporter.warnings.clear();
        const bool gettext = c.framework == QByteArray("gettext");
        ASSERT_TRUE(create(QString::fromUtf8(c.framework), {{"en-US", c.name, c.bytes}}, !gettext))
            << qPrintable(reporter.messages().join(QLatin1Char('\n')));
        EXPECT_EQ(reporter.messages(), QStringList());
        EXPECT_EQ(reporter.warnings,
                  QStringList{QStringLiteral("%1:%2: entries with an empty ID set aside: 1; they stay in the file as "
                                             "they are, and the project does not show them")
                                  .arg(file(c.name))
                                  .arg(c.line)});
        ASSERT_TRUE(translation(p({"a"}), en));
        ASSERT_TRUE(translation(p({"b"}), en));
        EXPECT_EQ(controller.project()->nodeAtPath({QStringLiteral("main"), QString::fromUtf8(gettext ? " " : "")}),
                  nullptr);

        ASSERT_TRUE(save()) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
        EXPECT_EQ(TestSupport::readBytes(file(c.name)), c.bytes);

        translation(p({"b"}), en)->setText(QStringLiteral("Bee"), QString());
        TreeManipulator(controller.project().data()).removeNodeAtPath(p({"main", "a"}), true);
        ASSERT_TRUE(save()) << qPrintable(reporter.messages().join(QLatin1Char('\n')));
        EXPECT_EQ(TestSupport::readBytes(file(c.name)), c.edited);

        if (gettext) {
            EXPECT_EQ(msgfmtErrors(file(c.name)), QString());
        } else if (c.framework == QByteArray("generic-json")) {
            const ToolResult read = runTool(QStringLiteral("node"),
                                            {QStringLiteral("-e"),
                                             QStringLiteral("process.stdout.write(JSON.stringify(JSON.parse("
                                                            "require('fs').readFileSync(process.argv[1], 'utf8'))))"),
                                             file(c.name)});
            if (read.ran) {
                EXPECT_EQ(read.output, QByteArray(R"({"":"x","b":"Bee"})"));
            }
        }
    }
}

// Laravel returns an existing '' as it is and falls back to the fallback
// locale only for a missing key: a language added in the program writes the
// keys it has texts for, in nested groups too, unless empty texts are to be
// saved; with or without a source language.
TEST_F(ControllerProjects, ANewLaravelLanguageHoldsOnlyItsTexts)
{
    const QByteArray english = "<?php\n\nreturn [\n    'title' => 'Title',\n    'menu' => [\n        'open' => 'Open',\n"
                               "        'close' => 'Close',\n    ],\n];\n";
    const QString pt = QStringLiteral("pt-BR");
    const struct {
        const char* name;
        const char* app;
        bool sourceLanguage;
        bool saveEmpty;
        QByteArray expected;
    } cases[] = {
        {"with a source language", "a", true, false, "<?php\n\nreturn [\n    'menu' => [\n        'open' => 'Abrir',\n    ],\n];\n"},
        {"without a source language", "b", false, false,
         "<?php\n\nreturn [\n    'menu' => [\n        'open' => 'Abrir',\n    ],\n];\n"},
        {"empty texts saved", "c", true, true,
         "<?php\n\nreturn [\n    'menu' => [\n        'close' => '',\n        'open' => 'Abrir',\n    ],\n"
         "    'title' => '',\n];\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray app(c.app);
        const QByteArray englishFile = app + "/lang/en/app.php";
        ASSERT_TRUE(create(QStringLiteral("laravel"), {{"en-US", englishFile.constData(), english}}, c.sourceLanguage));
        controller.project()->editorConfiguration()->saveEmptyTranslationsProperty()->setValue(c.saveEmpty);
        ASSERT_TRUE(controller.addLanguage(pt));
        ASSERT_TRUE(controller.assignTranslationFile(QStringLiteral("main"), pt, file((app + "/lang/pt_BR").constData())));
        auto* open = dynamic_cast<ConceptNode*>(controller.project()->nodeAtPath(p({"main", "app", "menu", "open"})));
        ASSERT_TRUE(open);
        ModelTestSupport::addTranslation(open, pt, QString(), QStringLiteral("Abrir"));
        ASSERT_TRUE(save()) << reporter.messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(TestSupport::readBytes(file((app + "/lang/pt_BR/app.php").constData())), c.expected);
        EXPECT_EQ(TestSupport::readBytes(file(englishFile.constData())), english);
    }
}
