/*
 * Runs LanguageCatalog against tables of file paths and sample texts and compares the language
 * code it derives. Both tables work alike: a local Case struct holds a row, and a loop traces the
 * row's name and feeds the row to one catalogue object. The path tests cover delimiters, the
 * choice between several candidates, scripts, regions, gettext modifiers and Java's withdrawn
 * codes, then a project with a custom language. The text test goes through its table twice, first
 * plainly and then with a WorkPulse alive, and expects equal results from both passes.
 */
#include "model/LanguageCatalog.h"

#include "core/WorkPulse.h"
#include "model/EditorConfiguration.h"
#include "model/Language.h"
#include "model/NullFileLoader.h"
#include "model/Project.h"
#include "property/PropertyValues.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

// Full codes rank above bare languages wherever they stand, so de-at/texts/en.json gives de-AT
// although en lies further right. Among full codes the rightmost wins, whatever its length:
// de-de/x.sr-latn-rs.json gives sr-Latn-RS and sr-latn-rs/x.de-de.json gives de-DE. A bare
// language becomes a catalogue code with a region, as fr becomes fr-FR, and gives nothing if it
// has no default, as si. Matching ignores case and takes a hyphen or an underscore between
// subtags, while the result has the catalogue's spelling.
TEST(LanguageCatalog, CodeFromPath)
{
    // A candidate needs a delimiter or an end of the path on both sides. ASCII letters and digits
    // do not delimit, so the "es" closing "messages" in i18n/messages.json is not Spanish. For a
    // repeated code the last occurrence decides: in x/fr-fr/de-de/fr-fr/y.json a search that
    // stopped at the first fr-fr would see de-de further right and answer de-DE instead of fr-FR.
    struct Case {
        const char* name;
        const char* path;
        // Leading part of the path to ignore, compared with its letter case. For
        // /work/de/app/messages.json the root /work/de leaves /app/messages.json and thus no
        // language, while /WORK/de does not match, so the de folder stays and gives de-DE.
        const char* root;
        // Compared exactly, letter case included. It is empty where the catalogue must decline to
        // guess: en-IN is not weakened to plain English, and el-CY does not fall through to cy,
        // the code of Welsh.
        const char* expected;
    } cases[] = {
        {"bare language below the root", "/work/app/locales/de/messages.json", "/work/app", "de-DE"},
        {"backslashes and upper case", "D:\\Proj\\Locales\\EN_GB\\app.json", "D:\\Proj", "en-GB"},
        {"between dots", "messages.fr.json", "", "fr-FR"},
        {"at the start", "fr.json", "", "fr-FR"},
        {"after an underscore", "messages_en.json", "", "en-US"},
        {"a region after a language is no language", "app_pt_BR.properties", "", "pt-BR"},
        {"code beats a bare language further right", "de-at/texts/en.json", "", "de-AT"},
        {"the rightmost code wins", "de-de/en-gb.json", "", "en-GB"},
        {"the rightmost code wins, reversed", "en-gb/de-de.json", "", "de-DE"},
        {"the rightmost code wins over a longer one", "sr-latn-rs/x.de-de.json", "", "de-DE"},
        {"a longer code further right wins", "de-de/x.sr-latn-rs.json", "", "sr-Latn-RS"},
        {"last occurrence counts", "x/fr-fr/de-de/fr-fr/y.json", "", "fr-FR"},
        {"any delimited bare language", "src/app/id/strings.json", "", "id-ID"},
        {"az goes to its unlisted default", "locales/az/app.json", "", "az-AZ"},
        {"at the end", "translations/messages-pt", "", "pt-PT"},
        {"non-ASCII letters delimit", "\u00e4de\u00e4.json", "", "de-DE"},
        {"no delimiter after it", "english.json", "", ""},
        {"a digit is no delimiter", "de1.json", "", ""},
        {"nothing", "i18n/messages.json", "", ""},
        {"empty path", "", "", ""},
        {"root cut off", "/work/de/app/messages.json", "/work/de", ""},
        {"root in another letter case removes nothing", "/work/de/app/messages.json", "/WORK/de", "de-DE"},
        {"root cut off keeps the separator", "/work/app/de.json", "/work/app", "de-DE"},
        // A script or region subtag is never a language, and names only what
        // the catalogue holds for it.
        {"script subtag", "translations/validators.sr_Cyrl.xlf", "", "sr-Cyrl-RS"},
        {"script subtag, the default script", "sr-Latn.json", "", "sr-Latn-RS"},
        {"traditional Chinese", "zh-Hant.json", "", "zh-CHT"},
        {"traditional Chinese of a region", "zh_Hant_TW.json", "", "zh-TW"},
        {"simplified Chinese", "zh_Hans.json", "", "zh-CN"},
        {"a script the catalogue lacks for the language", "de-Cyrl.json", "", ""},
        {"a variant after the language", "de_informal.json", "", "de-DE"},
        {"Greek of Cyprus is not Welsh", "el-CY.yml", "", ""},
        {"English of Cyprus is not Welsh", "en-CY.yml", "", ""},
        {"a region the catalogue lacks gives no guess", "locales/en-IN.json", "", ""},
        {"a numeric region", "es-419.json", "", ""},
        {"Bengali of Bangladesh is not Bengali of India", "bn-BD.yml", "", "bn-BD"},
        {"a code in the catalogue", "bn-IN.yml", "", "bn-IN"},
        {"a code with an underscore", "po/bn_BD.po", "", "bn-BD"},
        {"Sinhala of Sri Lanka", "po/si_LK.po", "", "si-LK"},
        {"bare Sinhala has no default", "po/si.po", "", ""},
        {"bare Kyrgyz", "po/ky.po", "", "ky-KZ"},
        {"a region of two scripts", "po/bs_BA.po", "", ""},
        // gettext modifiers name a script, or a variant left to the user.
        {"bare Serbian is Cyrillic", "locales/sr.json", "", "sr-Cyrl-RS"},
        {"Serbian in Latin script", "locales/sr-latn.json", "", "sr-Latn-RS"},
        {"gettext's Latin modifier", "po/sr@latin.po", "", "sr-Latn-RS"},
        {"gettext's Cyrillic modifier", "po/uz@cyrillic.po", "", "uz-Cyrl-UZ"},
        {"a modifier after a region", "po/sr_RS@latin.po", "", "sr-Latn-RS"},
        {"a script the catalogue lacks for the language", "po/be@latin.po", "", ""},
        {"a variant is no base language", "po/ca@valencia.po", "", ""},
        {"Shavian is no English", "po/en@shaw.po", "", ""},
        {"a modifier after no language", "po/app@latin.po", "", ""},
        // Java's Locale spells three languages by withdrawn codes in bundle names.
        {"Java's Hebrew", "src/main/resources/Resources_iw.properties", "", "he-IL"},
        {"Java's Hebrew with its region", "i18n/Messages_iw_IL.properties", "", "he-IL"},
        {"Java's Indonesian", "Resources_in.properties", "", "id-ID"},
        {"Java's Indonesian with its region", "Resources_in_ID.properties", "", "id-ID"},
        {"Java's Yiddish, which the catalogue lacks, is no other language", "Resources_ji.properties", "", ""},
        {"in as a folder is a word", "data/in/messages_de.json", "", "de-DE"},
        {"in at the start of a file name is a word", "in_app.json", "", ""},
        // India's region after a language is a region, whatever follows.
        {"Hindi of India", "translations/messages.hi_IN.xlf", "", "hi-IN"},
        {"Bengali of India", "po/bn_IN.po", "", "bn-IN"},
        {"Tamil of India in a bundle name", "Messages_ta_IN.properties", "", "ta-IN"},
        {"Punjabi of India", "locale/pa_IN/LC_MESSAGES/app.po", "", "pa-IN"},
        {"English of India, which the catalogue lacks", "messages.en_IN.xlf", "", ""},
        {"India's region after a script", "pa_Guru_IN.json", "", ""},
        {"India's region with a hyphen", "hi-IN.json", "", "hi-IN"},
        {"Hindi of India as a folder", "hi_IN/app.json", "", "hi-IN"},
        {"Israel's region after Hebrew", "Messages_he_IL.properties", "", "he-IL"},
        {"Java's Indonesian after a two-letter base name", "ui_in.properties", "", "id-ID"},
    };
    // Built without a project, so custom languages play no part in these rows.
    const LanguageCatalog catalog;
    for (const Case& c : cases) {
        // Adds the row's name to a failure message, since all rows fail at the same source line.
        SCOPED_TRACE(c.name);
        // The row with umlauts depends on the UTF-8 decoding: each one has to arrive as a single
        // non-ASCII letter next to de.
        EXPECT_EQ(catalog.languageCodeFromPath(QString::fromUtf8(c.path), QString::fromUtf8(c.root)),
                  QString::fromUtf8(c.expected));
    }
}

// A custom code can be known to the catalogue and still must not be guessed from a path, even
// where it stands as a whole folder name.
TEST(LanguageCatalog, CustomCodesAreNotFoundInPaths)
{
    const ProjectPtr project(new Project(QSharedPointer<IFileLoader>(new NullFileLoader)));
    auto* language = new CustomLanguage(project.data());
    language->codeProperty()->setValue(QStringLiteral("x-klingon"));
    language->nameProperty()->setValue(QStringLiteral("Klingon"));
    project->editorConfiguration()->customLanguages()->add(static_cast<Property*>(language));

    // The language is in the project's list before the catalogue is built, so this test says
    // nothing about languages added later.
    const LanguageCatalog catalog(project);
    // Guards the checks below: if the catalogue did not know the code at all, finding nothing in
    // the path would prove nothing.
    ASSERT_EQ(catalog.normalizedLanguageCode(QStringLiteral("x-klingon")), QStringLiteral("x-klingon"));
    EXPECT_EQ(catalog.languageCodeFromPath(QStringLiteral("x-klingon/app.json"), QString()), QString());
    // The custom folder is passed over without ending the search, so the bare de behind it still
    // becomes de-DE.
    EXPECT_EQ(catalog.languageCodeFromPath(QStringLiteral("x-klingon/de.json"), QString()), QStringLiteral("de-DE"));
}

// The detector's own name for a language has to be turned into a catalogue code, so a correct
// detection can still end without an answer. The Hebrew and Traditional Chinese rows expect none,
// although the path lookup accepts iw as he-IL and zh-Hant as zh-CHT. The two lookups therefore do
// not share their aliases.
TEST(LanguageCatalog, GuessesLanguageOfText)
{
    struct Case {
        const char* name;
        const char* text; // UTF-8
        const char* expected;
    } cases[] = {
        {"English",
         "The project file keeps everything that the translation files cannot hold: the languages of the "
         "project, the configuration of its packages, the comments of the translators and the flags that "
         "mark a translation as approved. When you open a project, every file is loaded again and merged "
         "into one tree of translation identifiers.",
         "en-US"},
        {"German",
         "Die Projektdatei enth\u00e4lt alles, was die \u00dcbersetzungsdateien nicht aufnehmen k\u00f6nnen: "
         "die Sprachen des Projekts, die Einstellungen der Pakete, die Kommentare der \u00dcbersetzer und die "
         "Markierungen gepr\u00fcfter Texte. Beim \u00d6ffnen werden alle Dateien neu geladen und zu einem "
         "Baum zusammengef\u00fchrt.",
         "de-DE"},
        // Legacy and script-qualified code names of the detector have no alias.
        {"Hebrew is reported as iw",
         "\u05e7\u05d5\u05d1\u05e5 \u05d4\u05e4\u05e8\u05d5\u05d9\u05e7\u05d8 \u05e9\u05d5\u05de\u05e8 \u05d0\u05ea "
         "\u05db\u05dc \u05de\u05d4 \u05e9\u05e7\u05d1\u05e6\u05d9 \u05d4\u05ea\u05e8\u05d2\u05d5\u05dd \u05dc\u05d0 "
         "\u05d9\u05db\u05d5\u05dc\u05d9\u05dd \u05dc\u05e9\u05de\u05d5\u05e8: \u05d0\u05ea \u05e9\u05e4\u05d5\u05ea "
         "\u05d4\u05e4\u05e8\u05d5\u05d9\u05e7\u05d8, \u05d0\u05ea \u05d4\u05d4\u05e2\u05e8\u05d5\u05ea \u05e9\u05dc "
         "\u05d4\u05de\u05ea\u05e8\u05d2\u05de\u05d9\u05dd \u05d5\u05d0\u05ea \u05d4\u05e1\u05d9\u05de\u05d5\u05e0\u05d9\u05dd "
         "\u05e9\u05dc \u05ea\u05e8\u05d2\u05d5\u05de\u05d9\u05dd \u05de\u05d0\u05d5\u05e9\u05e8\u05d9\u05dd.",
         ""},
        {"Traditional Chinese is reported as zh-Hant",
         "這個專案檔案保存了翻譯檔案無法保存的"
         "所有內容：專案的語言、套件的設定、譯"
         "者的註解，以及標記已核准翻譯的旗標。",
         ""},
        {"Simplified Chinese",
         "这个项目文件保存了翻译文件无法保存的"
         "所有内容：项目的语言、软件包的设置、"
         "译者的注释，以及标记已批准翻译的标志。",
         "zh-CN"},
        // The detector says English here, but not reliably.
        {"two letters", "ab", ""},
        {"empty", "", ""},
    };
    const LanguageCatalog catalog;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(catalog.guessLanguageFromText(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
    }
    // Under a window's pulse the detector runs aside, the window beating
    // until it is done, with the same results.
    int beats = 0;
    // The pulse is not handed to the catalogue; being alive is enough for the calls below to use
    // it, which is why the plain pass has to come first. The callback holds a reference to beats,
    // so the counter is declared earlier and outlives the pulse.
    const WorkPulse pulse([&beats] { ++beats; }, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter runs on over all rows, so each row is measured from its own starting value.
        const int before = beats;
        EXPECT_EQ(catalog.guessLanguageFromText(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
        // Holds for the empty and the two-letter text as well: even a call that ends without a
        // guess must beat at least once.
        EXPECT_GT(beats, before);
    }
}
