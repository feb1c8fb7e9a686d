/*
 * Checks how LanguageCatalog turns written language codes into its own codes, names them and lists
 * them. Three lookups are compared: normalizedLanguageCode matches stored aliases,
 * languageCodeFromCode also understands script and modifier forms, and languageName wants a full
 * code with hyphens. The later tests build a catalogue from a project, whose custom languages come
 * on top of the 202 built-in codes and win where both claim the same alias.
 */
#include "model/LanguageCatalog.h"

#include "model/EditorConfiguration.h"
#include "model/Language.h"
#include "model/NullFileLoader.h"
#include "model/Project.h"
#include "property/PropertyValues.h"

#include "support/TestSupport.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

struct Custom
{
    const char* code;
    const char* name;
};

// Builds a project on a NullFileLoader and puts the given languages into its editor configuration.
// Code and name are set before the entry is added, so the list receives it complete. Codes go in
// exactly as written, which lets tests use odd casing or codes that are already built in.
ProjectPtr makeProject(std::initializer_list<Custom> customLanguages)
{
    ProjectPtr project(new Project(QSharedPointer<IFileLoader>(new NullFileLoader)));
    CustomLanguageList* list = project->editorConfiguration()->customLanguages();
    for (const Custom& custom : customLanguages) {
        auto* language = new CustomLanguage(project.data());
        language->codeProperty()->setValue(QString::fromUtf8(custom.code));
        language->nameProperty()->setValue(QString::fromUtf8(custom.name));
        list->add(static_cast<Property*>(language));
    }
    return project;
}

} // namespace

// Lookup ignores case and accepts an underscore for a hyphen, but the rest must match a stored
// alias exactly, so spaces or an extra part give an empty result. The bare "az" gives az-AZ, yet
// az-AZ as input gives nothing, because it is not among the listed codes.
TEST(LanguageCatalog, NormalizesWrittenForms)
{
    struct Case {
        const char* input;
        const char* expected;
    } cases[] = {
        {"de-DE", "de-DE"},
        {"DE_de", "de-DE"},
        {"de_de", "de-DE"},
        {"DE_DE", "de-DE"},
        {"zh-chs", "zh-CHS"},
        {"az_latn_az", "az-Latn-AZ"},
        // Bare languages go to their default code.
        {"de", "de-DE"},
        {"en", "en-US"},
        {"pt", "pt-PT"},
        {"zh", "zh-CN"},
        // Serbian without a script is Cyrillic.
        {"sr", "sr-Cyrl-RS"},
        {"uz", "uz-Cyrl-UZ"},
        {"no", "nb-NO"},
        {"sw", "sw-TZ"},
        {"cy", "cy-GB"},
        {"HMN", "hmn-CN"},
        {"az", "az-AZ"},
        // Languages without a default code are known by their full code only.
        {"ne", ""},
        {"fil", ""},
        {"ku", ""},
        {"ne-NP", "ne-NP"},
        {"fil-PH", "fil-PH"},
        {"KU_tr", "ku-TR"},
        // Nothing is trimmed, converted or cut beyond the stored aliases.
        {" de-DE", ""},
        {"de-DE ", ""},
        {"de-XX", ""},
        {"deu", ""},
        {"az-AZ", ""},
        {"de_DE-x", ""},
        {"", ""},
    };
    const LanguageCatalog catalog;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(catalog.normalizedLanguageCode(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected));
    }
}

// A code typed or written alone names what the same code names in a file
// name, and nothing when it is more than one code.
TEST(LanguageCatalog, CodeWrittenAloneResolvesAsInAFileName)
{
    struct Case {
        const char* written;
        const char* expected;
    } cases[] = {
        {"de_AT", "de-AT"},         {"DE", "de-DE"},          {"zh-Hans", "zh-CN"},      {"zh_hans", "zh-CN"},
        {"ZH-HANT", "zh-CHT"},      {"zh_Hant_TW", "zh-TW"},  {"sr-Latn", "sr-Latn-RS"}, {"sr_latn", "sr-Latn-RS"},
        {"sr@latin", "sr-Latn-RS"}, {"sr_RS@latin", "sr-Latn-RS"}, {"uz@cyrillic", "uz-Cyrl-UZ"},
        {"bn_BD", "bn-BD"},         {"si-lk", "si-LK"},       {"ky", "ky-KZ"},           {"az", "az-AZ"},
        // What the file-name rules leave to the user, and more than one code.
        {"bs_BA", ""}, {"ca@valencia", ""}, {"es-419", ""}, {"de-Cyrl", ""}, {"x-de", ""}, {"de-foo", ""},
        {"de DE", ""}, {"de.json", ""}, {"", ""},
    };
    const LanguageCatalog catalog;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        const QString written = QString::fromUtf8(c.written);
        EXPECT_EQ(catalog.languageCodeFromCode(written), QString::fromUtf8(c.expected));
        if (*c.expected) {
            EXPECT_EQ(catalog.languageCodeFromPath(written + QStringLiteral(".json"), QString()),
                      QString::fromUtf8(c.expected));
        }
    }
    // Custom codes take part in this lookup too, with the same freedom in case and separator.
    EXPECT_EQ(LanguageCatalog(makeProject({{"x-klingon", "Klingon"}})).languageCodeFromCode(QStringLiteral("X_Klingon")),
              QStringLiteral("x-klingon"));
}

// The name lookup ignores case, so "EN-us" works, but unlike normalization it accepts neither an
// underscore nor a bare language. Callers holding such a form have to normalize it first.
TEST(LanguageCatalog, NamesFullCodesOnly)
{
    struct Case {
        const char* code;
        const char* expected; // UTF-8
    } cases[] = {
        {"EN-us", "English - United States"},
        {"az-latn-az", "Azeri (Latin) - Azerbaijan"},
        {"nb-NO", "Norwegian (Bokm\u00e5l) - Norway"},
        {"tr-TR", "Turkish - T\u00fcrkiye"},
        {"cr-Cans-CA", "Cree (Syllabics)- Canada"},
        {"mk-MK", "Macedonian (FYROM)"},
        {"ca-ES", "Catalan - Catalan"},
        {"zh-CHT", "Chinese (Traditional)"},
        {"en", ""},
        {"en_US", ""},
        {"az-AZ", ""},
        {"", ""},
    };
    const LanguageCatalog catalog;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(catalog.languageName(QString::fromUtf8(c.code)), QString::fromUtf8(c.expected));
    }
}

TEST(LanguageCatalog, BuiltInCodesAreSortedByCodeUnit)
{
    const QStringList codes = LanguageCatalog().languageCodes();
    ASSERT_EQ(codes.size(), 202);
    // A set drops duplicates, so an equal size proves that no code is listed twice.
    EXPECT_EQ(QSet<QString>(codes.begin(), codes.end()).size(), 202);
    EXPECT_EQ(codes.mid(0, 3), (QStringList{QStringLiteral("af-ZA"), QStringLiteral("am-ET"), QStringLiteral("an-ES")}));
    EXPECT_EQ(codes.mid(200), (QStringList{QStringLiteral("zh-TW"), QStringLiteral("zu-ZA")}));
    // Pairs where the order could be mistaken. A hyphen has a lower code unit than any letter, so
    // fi-FI comes before fil-PH, and H before N puts zh-CHT ahead of zh-CN.
    const char* const ordered[][2] = {
        {"az-Cyrl-AZ", "az-Latn-AZ"},
        {"zh-CHT", "zh-CN"},
        {"fi-FI", "fil-PH"},
    };
    for (const auto& pair : ordered) {
        SCOPED_TRACE(pair[0]);
        EXPECT_LT(codes.indexOf(QLatin1String(pair[0])), codes.indexOf(QLatin1String(pair[1])));
    }
}

TEST(LanguageCatalog, EveryCodeHasANameAndBothAliases)
{
    const LanguageCatalog catalog;
    for (const QString& code : catalog.languageCodes()) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_FALSE(catalog.languageName(code).isEmpty());
        // Upper case with hyphens and lower case with underscores must both lead back to the
        // listed spelling, which the exact comparison checks.
        EXPECT_EQ(catalog.normalizedLanguageCode(code.toUpper()), code);
        EXPECT_EQ(catalog.normalizedLanguageCode(code.toLower().replace(QLatin1Char('-'), QLatin1Char('_'))), code);
    }
}

TEST(LanguageCatalog, Knows116BareLanguages)
{
    // Every bare language has two or three letters; walking them all counts
    // the rows of the default-code table and checks where they point.
    const LanguageCatalog catalog;
    const QStringList codes = catalog.languageCodes();
    int bare = 0;
    for (char a = 'a'; a <= 'z'; ++a) {
        for (char b = 'a'; b <= 'z'; ++b) {
            // The character before 'a' stands for "no third letter", so one loop covers the
            // two-letter code and its 26 three-letter extensions.
            for (char c = 'a' - 1; c <= 'z'; ++c) {
                QString language = QString(QLatin1Char(a)) + QLatin1Char(b);
                if (c >= 'a')
                    language += QLatin1Char(c);
                const QString code = catalog.normalizedLanguageCode(language);
                if (code.isEmpty())
                    continue;
                ++bare;
                // The default code of "az" is az-AZ, which is not among the listed codes, so it is
                // counted but not looked up.
                if (language != QLatin1String("az")) {
                    EXPECT_TRUE(codes.contains(code)) << language.toStdString() << " -> " << code.toStdString();
                }
            }
        }
    }
    EXPECT_EQ(bare, 116);
}

TEST(LanguageCatalog, ProjectCatalogAddsCustomLanguages)
{
    const ProjectPtr project = makeProject({{"x-klingon", "Klingon"}, {"Xx-YY", "Upper"}});
    const LanguageCatalog catalog(project);

    const QStringList codes = catalog.languageCodes();
    // 202 built-in codes plus the two custom ones.
    ASSERT_EQ(codes.size(), 204);
    // Custom codes are sorted in with the others by code unit, and an upper-case X comes before
    // any lower-case letter.
    EXPECT_EQ(codes.first(), QStringLiteral("Xx-YY"));
    const qsizetype klingon = codes.indexOf(QStringLiteral("x-klingon"));
    // Guards the access to the preceding element; it also fails for -1, which indexOf returns when
    // the code is absent.
    ASSERT_GT(klingon, 0);
    EXPECT_EQ(codes.at(klingon - 1), QStringLiteral("wo-SN"));
    EXPECT_EQ(codes.at(klingon + 1), QStringLiteral("xh-ZA"));
    EXPECT_EQ(catalog.normalizedLanguageCode(QStringLiteral("X_KLINGON")), QStringLiteral("x-klingon"));
    EXPECT_EQ(catalog.normalizedLanguageCode(QStringLiteral("xx_yy")), QStringLiteral("Xx-YY"));
    EXPECT_EQ(catalog.languageName(QStringLiteral("X-Klingon")), QStringLiteral("Klingon"));
    EXPECT_EQ(catalog.normalizedLanguageCode(QStringLiteral("de")), QStringLiteral("de-DE"));

    // Passing a plain pointer must give the same catalogue as passing the smart pointer.
    EXPECT_EQ(LanguageCatalog(project.data()).languageCodes(), codes);

    // A catalogue built without a project afterwards must not see the custom languages, so they
    // must not leak into shared built-in data.
    const LanguageCatalog builtIn;
    EXPECT_EQ(builtIn.languageCodes().size(), 202);
    EXPECT_EQ(builtIn.normalizedLanguageCode(QStringLiteral("x-klingon")), QString());
    EXPECT_EQ(builtIn.languageName(QStringLiteral("x-klingon")), QString());
}

TEST(LanguageCatalog, CustomCodeOfABuiltInCodeTakesItOver)
{
    // The custom-language dialog refuses such codes; the catalogue itself
    // checks nothing.
    const LanguageCatalog catalog(makeProject({{"DE-de", "Deutsch"}}));
    const QStringList codes = catalog.languageCodes();
    // The custom code is added beside the built-in one instead of replacing it in the list, hence
    // 203. What it takes over is the shared alias: "de_de" and the name of "de-DE" now lead to the
    // custom entry.
    EXPECT_EQ(codes.size(), 203);
    EXPECT_EQ(codes.count(QStringLiteral("de-DE")), 1);
    EXPECT_EQ(codes.first(), QStringLiteral("DE-de"));
    EXPECT_EQ(catalog.normalizedLanguageCode(QStringLiteral("de_de")), QStringLiteral("DE-de"));
    EXPECT_EQ(catalog.languageName(QStringLiteral("de-DE")), QStringLiteral("Deutsch"));
    // The default code of a bare language is stored separately, so "de" still gives the built-in
    // spelling.
    EXPECT_EQ(catalog.normalizedLanguageCode(QStringLiteral("de")), QStringLiteral("de-DE"));
}

TEST(LanguageCatalog, NullProjectGivesBuiltInCatalog)
{
    const QStringList builtIn = LanguageCatalog().languageCodes();
    // The cast selects the constructor taking a plain pointer; the next line covers the null smart
    // pointer, and the last one a real project without custom languages.
    EXPECT_EQ(LanguageCatalog(static_cast<Project*>(nullptr)).languageCodes(), builtIn);
    EXPECT_EQ(LanguageCatalog(ProjectPtr()).languageCodes(), builtIn);
    EXPECT_EQ(LanguageCatalog(makeProject({})).languageCodes(), builtIn);
}
