// Projects on the loader modules as a user builds them through the project
// controller: created from real-looking files of several languages (the
// source language first), saved without edits, and read back by the
// libraries the applications use.

#include "model/ConceptNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "project/ControllerTestSupport.h"
#include "TextModuleSupport.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using TextModuleSupport::nodePackagesInstalled;
using TextModuleSupport::runTool;
using TextModuleSupport::ToolResult;

namespace {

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
    bool create(const QString& framework, const QList<LanguageFile>& files)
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
        {"a UTF-8 file beside an ASCII one", "k=Over\n", utf8, QStringLiteral("UTF-8"), QStringLiteral("Über"), {}},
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
            expected << warning.arg(file("m_de.properties"));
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
