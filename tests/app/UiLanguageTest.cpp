/*
 * Tests how the user-interface language is chosen, which translations are available, how they are
 * installed and how localized files are found. Tests that depend on the stored setting write it
 * through GSettings inside a SettingsSandbox, and only then let a UiLanguage choose or install.
 * The translation files exist as resources only while a UiTranslationsFixture lives, so the same
 * call gives different results with and without one. Installed translations are observed through
 * QCoreApplication::translate.
 */
#include "core/UiLanguage.h"

#include "core/GSettings.h"

#include "UiTranslationsFixture.h"
#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

QStringList list(std::initializer_list<const char*> items)
{
    QStringList result;
    for (const char* item : items)
        result.append(QString::fromUtf8(item));
    return result;
}

// A text that no installed translator knows comes back unchanged, so a missing translation shows
// up as the source text itself.
QString translated(const char* source)
{
    return QCoreApplication::translate("UiLanguageTest", source);
}

} // namespace

TEST(UiLanguage, CommandLineBeatsTheSettingWhichBeatsTheSystem)
{
    struct Case {
        const char* name;
        QStringList arguments;
        const char* setting;
        bool gui;
        // An empty string is a real expectation, the result of "--language=", so "no fixed answer"
        // needs a state of its own.
        std::optional<QString> expected; // none: the system language
    } const cases[] = {
        {"option beats setting and system", list({"vx", "--language=de"}), "fr", true, QStringLiteral("de")},
        {"first option decides, unchanged", list({"--language=pt-BR", "--language=de"}), "fr", true,
         QStringLiteral("pt-BR")},
        {"empty option consults nothing", list({"vx", "--language="}), "fr", true, QString()},
        {"code is the rest after the first =", list({"--language=a=b"}), "", true, QStringLiteral("a=b")},
        {"option name is case-sensitive", list({"--Language=de"}), "fr", true, QStringLiteral("fr")},
        {"setting is used unchanged", list({"vx"}), "xx-YY", true, QStringLiteral("xx-YY")},
        {"empty setting follows the system", list({"vx"}), "", true, std::nullopt},
        {"non-GUI application takes en", list({"vx"}), "fr", false, QStringLiteral("en")},
        {"non-GUI application still reads the option", list({"--language=ja"}), "fr", false, QStringLiteral("ja")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sandbox has to exist before the setting is written, and each case gets its own.
        SettingsSandbox sandbox;
        GSettings().setUiLanguage(QString::fromUtf8(c.setting));
        const UiLanguage language;
        // The system language depends on the machine that runs the test, so it is asked for
        // instead of being written in the table.
        const QString expected = c.expected ? *c.expected : language.systemLanguage();
        EXPECT_EQ(language.chooseLanguage(c.arguments, c.gui), expected);
    }
}

TEST(UiLanguage, SystemLanguageIsTheFirstAvailablePrefix)
{
    struct Case {
        const char* name;
        QStringList systemLanguages;
        bool translationsBuiltIn;
        const char* expected;
    } const cases[] = {
        {"traditional Chinese script", list({"zh-Hant-TW", "en-US"}), true, "zh-TW"},
        {"traditional Chinese without its file", list({"zh-Hant-TW", "en-US"}), false, "en"},
        {"pt-BR does not match pt-PT", list({"pt-PT", "de-DE"}), true, "de"},
        {"simplified Chinese is not built in here", list({"zh-Hans-CN", "fr-FR"}), true, "en"},
        {"region variant of an available code", list({"pt-BR"}), true, "pt-BR"},
        {"prefixes are case-sensitive", list({"DE-de", "zh-hant-TW"}), true, "en"},
        {"no system languages", list({}), true, "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without emplace the optional stays empty and the case runs with no translation files. At
        // the end of the loop body the fixture is destroyed, so the next case starts without the
        // resource.
        std::optional<UiTranslationsFixture> translations;
        if (c.translationsBuiltIn) {
            translations.emplace();
            ASSERT_TRUE(translations->registered());
        }
        // For pt-PT and de-DE, none of the codes zh-TW, de and pt-BR is a prefix of pt-PT, but de
        // is one of de-DE, so the answer is de. When no system language matches, the answer is en.
        EXPECT_EQ(UiLanguage::systemLanguage(c.systemLanguages), QString::fromUtf8(c.expected));
    }
}

TEST(UiLanguage, AvailableLanguagesKeepTheBuiltInOrder)
{
    // This has to come before the fixture is made: the list is empty until the resource is
    // registered.
    EXPECT_TRUE(UiLanguage::availableLanguages().isEmpty());
    UiTranslationsFixture translations;
    ASSERT_TRUE(translations.registered());
    EXPECT_EQ(UiLanguage::availableLanguages(), list({"zh-TW", "de", "pt-BR"}));
}

TEST(UiLanguage, InstallLoadsQtThenFrameworkThenProgramTranslations)
{
    SettingsSandbox sandbox;
    UiTranslationsFixture translations;
    ASSERT_TRUE(translations.registered());
    GSettings().setUiLanguage(QStringLiteral("pt-BR"));
    {
        UiLanguage language;
        language.install(QCoreApplication::instance());
        // The setting is written with a hyphen, but after install the language is reported with an
        // underscore.
        EXPECT_EQ(language.language(), QStringLiteral("pt_BR"));
        // Qt asks the translator installed last first. A text known to all three therefore shows
        // the program's version, and each text that the later ones lack falls through to the one
        // installed before.
        EXPECT_EQ(translated("in all three"), QStringLiteral("from the program"));
        EXPECT_EQ(translated("in Qt and the framework"), QStringLiteral("from the framework"));
        EXPECT_EQ(translated("in Qt only"), QStringLiteral("from Qt"));
    }
    // The UiLanguage is gone here while the fixture still lives, so getting the source text back
    // shows that the translators were removed, not that their files went missing.
    EXPECT_EQ(translated("in all three"), QStringLiteral("in all three"));
}

TEST(UiLanguage, InstallWithoutTranslationFilesStaysEnglish)
{
    SettingsSandbox sandbox;
    GSettings().setUiLanguage(QStringLiteral("zh-CN"));
    UiLanguage language;
    language.install(QCoreApplication::instance());
    // The chosen language is reported even though no file could be loaded for it.
    EXPECT_EQ(language.language(), QStringLiteral("zh_CN"));
    EXPECT_EQ(translated("in all three"), QStringLiteral("in all three"));
}

TEST(UiLanguage, LocalizedFilePathPrefersTheVariantOfTheLanguage)
{
    SettingsSandbox sandbox;
    QTemporaryDir dir;
    for (const char* name : {"help.html", "help.de.html", "notes.txt", "archive.tar.gz", "archive.tar.de.gz"})
        TestSupport::writeBytes(dir.filePath(QString::fromUtf8(name)), "x");
    GSettings().setUiLanguage(QStringLiteral("de"));
    UiLanguage language;
    language.install(QCoreApplication::instance());

    struct Case {
        const char* path;
        const char* expected;
    } const cases[] = {
        {"help.html", "help.de.html"},
        {"notes.txt", "notes.txt"},
        {"archive.tar.gz", "archive.tar.de.gz"},
        {"missing.html", "missing.html"},
    };
    // The language code goes before the last suffix, so archive.tar.gz becomes archive.tar.de.gz.
    // A file without a variant, and one that does not exist at all, both give back the path that
    // was passed in.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(language.localizedFilePath(dir.filePath(QString::fromUtf8(c.path))),
                  dir.filePath(QString::fromUtf8(c.expected)));
    }
}
