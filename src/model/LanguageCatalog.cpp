#include "model/LanguageCatalog.h"

#include "core/WorkPulse.h"
#include "model/EditorConfiguration.h"
#include "model/Language.h"
#include "model/Project.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QRegularExpression>
#include <QSet>

// The detector's header uses FILE without including <cstdio> itself.
#include <algorithm>
#include <cstdio>
#include <cld2/public/compact_lang_det.h>

#include <climits>

namespace {

struct CodeRow
{
    const char* code;
    const char* name; // UTF-8
};

// In ascending code order. The names stay English whatever the language of
// the user interface, and keep their historic spelling.
const CodeRow codeTable[] = {
    {"af-ZA", "Afrikaans - South Africa"},
    {"am-ET", "Amharic - Ethiopia"},
    {"an-ES", "Aragonese - Spain"},
    {"ar-AE", "Arabic - United Arab Emirates"},
    {"ar-BH", "Arabic - Bahrain"},
    {"ar-DZ", "Arabic - Algeria"},
    {"ar-EG", "Arabic - Egypt"},
    {"ar-IQ", "Arabic - Iraq"},
    {"ar-JO", "Arabic - Jordan"},
    {"ar-KW", "Arabic - Kuwait"},
    {"ar-LB", "Arabic - Lebanon"},
    {"ar-LY", "Arabic - Libya"},
    {"ar-MA", "Arabic - Morocco"},
    {"ar-OM", "Arabic - Oman"},
    {"ar-QA", "Arabic - Qatar"},
    {"ar-SA", "Arabic - Saudi Arabia"},
    {"ar-SO", "Arabic - Somalia"},
    {"ar-SY", "Arabic - Syria"},
    {"ar-TN", "Arabic - Tunisia"},
    {"ar-YE", "Arabic - Yemen"},
    {"as-IN", "Assamese - India"},
    {"ay-BO", "Aymara - Bolivia"},
    {"az-Cyrl-AZ", "Azeri (Cyrillic) - Azerbaijan"},
    {"az-Latn-AZ", "Azeri (Latin) - Azerbaijan"},
    {"ba-RU", "Bashkir - Russia"},
    {"be-BY", "Belarusian - Belarus"},
    {"bg-BG", "Bulgarian - Bulgaria"},
    {"bn-BD", "Bengali - Bangladesh"},
    {"bn-IN", "Bengali - India"},
    {"br-FR", "Breton - France"},
    {"bs-Cyrl-BA", "Bosnian (Cyrillic) - Bosn/Herz."},
    {"bs-Latn-BA", "Bosnian (Latin) - Bosn/Herz."},
    {"ca-ES", "Catalan - Catalan"},
    {"ckb-IQ", "Central Kurdish - Iraq"},
    {"ckb-IR", "Central Kurdish - Iran"},
    {"cr-Cans-CA", "Cree (Syllabics)- Canada"},
    {"cr-Latn-CA", "Cree (Latin) - Canada"},
    {"cs-CZ", "Czech - Czech Republic"},
    {"cy-GB", "Welsh - United Kingdom"},
    {"da-DK", "Danish - Denmark"},
    {"de-AT", "German - Austria"},
    {"de-BE", "German - Belgium"},
    {"de-CH", "German - Switzerland"},
    {"de-DE", "German - Germany"},
    {"div-MV", "Dhivehi - Maldives"},
    {"el-GR", "Greek - Greece"},
    {"en-AU", "English - Australia"},
    {"en-BZ", "English - Belize"},
    {"en-CA", "English - Canada"},
    {"en-GB", "English - United Kingdom"},
    {"en-IE", "English - Ireland"},
    {"en-JM", "English - Jamaica"},
    {"en-NZ", "English - New Zealand"},
    {"en-PH", "English - Philippines"},
    {"en-TT", "English - Trinidad and Tobago"},
    {"en-US", "English - United States"},
    {"en-ZA", "English - South Africa"},
    {"en-ZW", "English - Zimbabwe"},
    {"es-AR", "Spanish - Argentina"},
    {"es-BO", "Spanish - Bolivia"},
    {"es-CL", "Spanish - Chile"},
    {"es-CO", "Spanish - Colombia"},
    {"es-CR", "Spanish - Costa Rica"},
    {"es-DO", "Spanish - Dominican Republic"},
    {"es-EC", "Spanish - Ecuador"},
    {"es-ES", "Spanish - Spain"},
    {"es-GT", "Spanish - Guatemala"},
    {"es-HN", "Spanish - Honduras"},
    {"es-MX", "Spanish - Mexico"},
    {"es-NI", "Spanish - Nicaragua"},
    {"es-PA", "Spanish - Panama"},
    {"es-PE", "Spanish - Peru"},
    {"es-PR", "Spanish - Puerto Rico"},
    {"es-PY", "Spanish - Paraguay"},
    {"es-SV", "Spanish - El Salvador"},
    {"es-UY", "Spanish - Uruguay"},
    {"es-VE", "Spanish - Venezuela"},
    {"et-EE", "Estonian - Estonia"},
    {"eu-ES", "Basque - Basque"},
    {"fa-AF", "Dari - Afghanistan"},
    {"fa-IR", "Farsi - Iran"},
    {"fi-FI", "Finnish - Finland"},
    {"fil-PH", "Filipino - Philippines"},
    {"fj-FJ", "Fijian - Fiji"},
    {"fo-FO", "Faroese - Faroe Islands"},
    {"fr-BE", "French - Belgium"},
    {"fr-CA", "French - Canada"},
    {"fr-CH", "French - Switzerland"},
    {"fr-FR", "French - France"},
    {"fr-LU", "French - Luxembourg"},
    {"fr-MC", "French - Monaco"},
    {"ga-IE", "Irish Gaelic - Ireland"},
    {"gd-GB", "Scottish Gaelic - United Kingdom"},
    {"gl-ES", "Galician - Galician"},
    {"gn-PY", "Guarani - Paraguay"},
    {"gu-IN", "Gujarati - India"},
    {"ha-NG", "Hausa - Nigeria"},
    {"he-IL", "Hebrew - Israel"},
    {"hi-IN", "Hindi - India"},
    {"hmn-CN", "Hmong/Mong - China"},
    {"hr-HR", "Croatian - Croatia"},
    {"ht-HT", "Haitian Creole - Haiti"},
    {"hu-HU", "Hungarian - Hungary"},
    {"hy-AM", "Armenian - Armenia"},
    {"id-ID", "Indonesian - Indonesia"},
    {"ig-NG", "Igbo - Nigeria"},
    {"is-IS", "Icelandic - Iceland"},
    {"it-CH", "Italian - Switzerland"},
    {"it-IT", "Italian - Italy"},
    {"iu-Cans-CA", "Inuktitut (Syllabics) - Canada"},
    {"iu-Latn-CA", "Inuktitut (Latin) - Canada"},
    {"ja-JP", "Japanese - Japan"},
    {"jv-ID", "Javanese - Indonesia"},
    {"ka-GE", "Georgian - Georgia"},
    {"kk-KZ", "Kazakh - Kazakhstan"},
    {"km-KH", "Khmer - Cambodia"},
    {"kn-IN", "Kannada - India"},
    {"ko-KR", "Korean - Korea"},
    {"kok-IN", "Konkani - India"},
    {"ku-TR", "Kurdish - Türkiye"},
    {"ky-KG", "Kyrgyz - Kyrgyzstan"},
    {"ky-KZ", "Kyrgyz - Kazakhstan"},
    {"la-VA", "Latin - Vatican City"},
    {"lb-LU", "Luxembourgish - Luxembourg"},
    {"ln-CD", "Lingala - Democratic Republic of the Congo"},
    {"lo-LA", "Lao - Lao"},
    {"lt-LT", "Lithuanian - Lithuania"},
    {"lv-LV", "Latvian - Latvia"},
    {"mg-MG", "Malagasy - Madagascar"},
    {"mh-MH", "Marshallese - Marshall Islands"},
    {"mi-NZ", "Maori - New Zealand"},
    {"mk-MK", "Macedonian (FYROM)"},
    {"ml-IN", "Malayalam - India"},
    {"mn-MN", "Mongolian - Mongolia"},
    {"mr-IN", "Marathi - India"},
    {"ms-BN", "Malay - Brunei"},
    {"ms-MY", "Malay - Malaysia"},
    {"mt-MT", "Maltese - Malta"},
    {"my-MM", "Burmese - Myanmar"},
    {"nb-NO", "Norwegian (Bokmål) - Norway"},
    {"ne-NP", "Nepali - Nepal"},
    {"nl-BE", "Dutch - Belgium"},
    {"nl-NL", "Dutch - The Netherlands"},
    {"nn-NO", "Norwegian (Nynorsk) - Norway"},
    {"ny-MW", "Chichewa - Malawi"},
    {"oc-FR", "Occitan - France"},
    {"om-ET", "Oromo - Ethiopia"},
    {"or-IN", "Odia - India"},
    {"pa-IN", "Punjabi - India"},
    {"pl-PL", "Polish - Poland"},
    {"ps-AF", "Pashto - Afghanistan"},
    {"pt-BR", "Portuguese - Brazil"},
    {"pt-PT", "Portuguese - Portugal"},
    {"qu-PE", "Quechua - Peru"},
    {"rm-CH", "Romansh - Switzerland"},
    {"ro-RO", "Romanian - Romania"},
    {"ru-RU", "Russian - Russia"},
    {"sa-IN", "Sanskrit - India"},
    {"sd-PK", "Sindhi - Pakistan"},
    {"si-LK", "Sinhala - Sri Lanka"},
    {"sk-SK", "Slovak - Slovakia"},
    {"sl-SI", "Slovenian - Slovenia"},
    {"sm-SM", "Samoan - Samoa"},
    {"so-SO", "Somali - Somalia"},
    {"sq-AL", "Albanian - Albania"},
    {"sr-Cyrl-RS", "Serbian (Cyrillic) - Serbia"},
    {"sr-Latn-RS", "Serbian (Latin) - Serbia"},
    {"st-ZA", "Southern Sotho - South Africa"},
    {"su-ID", "Sundanese - Indonesia"},
    {"sv-FI", "Swedish - Finland"},
    {"sv-SE", "Swedish - Sweden"},
    {"sw-KE", "Swahili - Kenya"},
    {"sw-TZ", "Swahili - Tanzania"},
    {"syr-SY", "Syriac - Syria"},
    {"ta-IN", "Tamil - India"},
    {"te-IN", "Telugu - India"},
    {"tg-TJ", "Tajik - Tajikistan"},
    {"th-TH", "Thai - Thailand"},
    {"ti-ER", "Tigrinya - Eritrea"},
    {"tk-TJ", "Turkmen - Tajikistan"},
    {"tk-TM", "Turkmen - Turkmenistan"},
    {"tl-PH", "Tagalog - Philippines"},
    {"tn-ZA", "Tswana - South Africa"},
    {"to-TO", "Tongan - Tonga"},
    {"tr-TR", "Turkish - Türkiye"},
    {"ts-ZA", "Tsonga - South Africa"},
    {"tt-RU", "Tatar - Russia"},
    {"uk-UA", "Ukrainian - Ukraine"},
    {"ur-PK", "Urdu - Pakistan"},
    {"uz-Cyrl-UZ", "Uzbek (Cyrillic) - Uzbekistan"},
    {"uz-Latn-UZ", "Uzbek (Latin) - Uzbekistan"},
    {"vi-VN", "Vietnamese - Vietnam"},
    {"wo-SN", "Wolof - Senegal"},
    {"xh-ZA", "Xhosa - South Africa"},
    {"zh-CHS", "Chinese (Simplified)"},
    {"zh-CHT", "Chinese (Traditional)"},
    {"zh-CN", "Chinese - China"},
    {"zh-HK", "Chinese - Hong Kong SAR"},
    {"zh-MO", "Chinese - Macau SAR"},
    {"zh-SG", "Chinese - Singapore"},
    {"zh-TW", "Chinese - Taiwan"},
    {"zu-ZA", "Zulu - South Africa"},
};

struct DefaultLocaleRow
{
    const char* language;
    const char* code;
};

// The code a bare language stands for. Serbian is written in Cyrillic unless
// a script says otherwise (gettext's "sr" beside "sr@latin"). "az" names no
// code of the table on purpose, and ckb, div, fil, kok, ku, ne, om, si, so, syr and ti have no row,
// so only their full codes are recognised.
const DefaultLocaleRow defaultLocaleTable[] = {
    {"af", "af-ZA"}, {"am", "am-ET"}, {"an", "an-ES"}, {"ar", "ar-AE"},
    {"as", "as-IN"}, {"ay", "ay-BO"}, {"az", "az-AZ"}, {"ba", "ba-RU"},
    {"be", "be-BY"}, {"bg", "bg-BG"}, {"bn", "bn-IN"}, {"br", "br-FR"},
    {"bs", "bs-Latn-BA"}, {"ca", "ca-ES"}, {"cr", "cr-Latn-CA"}, {"cs", "cs-CZ"},
    {"cy", "cy-GB"}, {"da", "da-DK"}, {"de", "de-DE"}, {"el", "el-GR"},
    {"en", "en-US"}, {"es", "es-ES"}, {"et", "et-EE"}, {"eu", "eu-ES"},
    {"fa", "fa-IR"}, {"fi", "fi-FI"}, {"fj", "fj-FJ"}, {"fo", "fo-FO"},
    {"fr", "fr-FR"}, {"ga", "ga-IE"}, {"gd", "gd-GB"}, {"gl", "gl-ES"},
    {"gn", "gn-PY"}, {"gu", "gu-IN"}, {"ha", "ha-NG"}, {"he", "he-IL"},
    {"hi", "hi-IN"}, {"hmn", "hmn-CN"}, {"hr", "hr-HR"}, {"ht", "ht-HT"},
    {"hu", "hu-HU"}, {"hy", "hy-AM"}, {"id", "id-ID"}, {"ig", "ig-NG"},
    {"is", "is-IS"}, {"it", "it-IT"}, {"iu", "iu-Latn-CA"}, {"ja", "ja-JP"},
    {"jv", "jv-ID"}, {"ka", "ka-GE"}, {"kk", "kk-KZ"}, {"km", "km-KH"},
    {"kn", "kn-IN"}, {"ko", "ko-KR"}, {"ky", "ky-KZ"}, {"la", "la-VA"},
    {"lb", "lb-LU"}, {"ln", "ln-CD"}, {"lo", "lo-LA"}, {"lt", "lt-LT"},
    {"lv", "lv-LV"}, {"mg", "mg-MG"}, {"mh", "mh-MH"}, {"mi", "mi-NZ"},
    {"mk", "mk-MK"}, {"ml", "ml-IN"}, {"mn", "mn-MN"}, {"mr", "mr-IN"},
    {"ms", "ms-MY"}, {"mt", "mt-MT"}, {"my", "my-MM"}, {"nb", "nb-NO"},
    {"nl", "nl-NL"}, {"nn", "nn-NO"}, {"no", "nb-NO"}, {"ny", "ny-MW"},
    {"oc", "oc-FR"}, {"or", "or-IN"}, {"pa", "pa-IN"}, {"pl", "pl-PL"},
    {"ps", "ps-AF"}, {"pt", "pt-PT"}, {"qu", "qu-PE"}, {"rm", "rm-CH"},
    {"ro", "ro-RO"}, {"ru", "ru-RU"}, {"sa", "sa-IN"}, {"sd", "sd-PK"},
    {"sk", "sk-SK"}, {"sl", "sl-SI"}, {"sm", "sm-SM"}, {"sq", "sq-AL"},
    {"sr", "sr-Cyrl-RS"}, {"st", "st-ZA"}, {"su", "su-ID"}, {"sv", "sv-SE"},
    {"sw", "sw-TZ"}, {"ta", "ta-IN"}, {"te", "te-IN"}, {"tg", "tg-TJ"},
    {"th", "th-TH"}, {"tk", "tk-TM"}, {"tn", "tn-ZA"}, {"to", "to-TO"},
    {"tl", "tl-PH"}, {"tr", "tr-TR"}, {"ts", "ts-ZA"}, {"tt", "tt-RU"},
    {"uk", "uk-UA"}, {"ur", "ur-PK"}, {"uz", "uz-Cyrl-UZ"}, {"vi", "vi-VN"},
    {"wo", "wo-SN"}, {"xh", "xh-ZA"}, {"zh", "zh-CN"}, {"zu", "zu-ZA"},
};

QString underscoreForm(const QString& lowerCode)
{
    QString alias = lowerCode;
    alias.replace(QLatin1Char('-'), QLatin1Char('_'));
    return alias;
}

// The tables every catalogue starts from. Built once, on the first
// construction of a catalogue, and never changed afterwards.
struct SharedTables
{
    QStringList codes;
    QHash<QString, QString> names;
    QHash<QString, QString> aliases;

    SharedTables()
    {
        for (const CodeRow& row : codeTable) {
            const QString code = QLatin1String(row.code);
            names.insert(code.toLower(), QString::fromUtf8(row.name));
            codes.append(code);
        }
        codes.sort(Qt::CaseSensitive);
        buildLanguageAliasTables();
    }

    void buildLanguageAliasTables()
    {
        const auto insertAlias = [&](const QString& alias, const QString& code) {
            aliases.insert(alias, code);
        };
        for (const CodeRow& row : codeTable) {
            const QString code = QLatin1String(row.code);
            const QString lower = code.toLower();
            insertAlias(lower, code);
            insertAlias(underscoreForm(lower), code);
        }
        for (const DefaultLocaleRow& row : defaultLocaleTable)
            insertAlias(QString(QLatin1String(row.language)).toLower(), QLatin1String(row.code));

        for (const CodeRow& row : codeTable) {
            const QString code = QLatin1String(row.code);
            codesByLanguage[code.section(QLatin1Char('-'), 0, 0).toLower()].append(code);
        }
        for (const DefaultLocaleRow& row : defaultLocaleTable)
            bareLanguages.insert(QLatin1String(row.language));
    }

    // Lower-case language subtag to its codes, in table order.
    QHash<QString, QStringList> codesByLanguage;
    // The languages the default-locale table names.
    QSet<QString> bareLanguages;
};

const SharedTables& sharedTables()
{
    static const SharedTables tables;
    return tables;
}

// A code found in a path: where it starts and the catalogue's code for it,
// empty when the path names a language the catalogue lacks in that form.
struct PathLanguage
{
    qsizetype position = -1;
    QString code;
};

bool isLetters(const QString& text, qsizetype length)
{
    if (text.size() != length)
        return false;
    for (const QChar c : text) {
        if (c.unicode() < 'a' || c.unicode() > 'z')
            return false;
    }
    return true;
}

bool isRegionSubtag(const QString& subtag)
{
    if (isLetters(subtag, 2))
        return true;
    if (subtag.size() != 3)
        return false;
    for (const QChar c : subtag) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

// The script of a catalogue code: its own script subtag, or for Chinese the
// one its region writes; empty where the table does not tell.
QString scriptOf(const QString& code)
{
    const QStringList subtags = code.toLower().split(QLatin1Char('-'));
    if (subtags.size() == 3)
        return subtags.at(1);
    static const QHash<QString, QString> chinese = {
        {QStringLiteral("zh-chs"), QStringLiteral("hans")}, {QStringLiteral("zh-cn"), QStringLiteral("hans")},
        {QStringLiteral("zh-sg"), QStringLiteral("hans")},  {QStringLiteral("zh-cht"), QStringLiteral("hant")},
        {QStringLiteral("zh-tw"), QStringLiteral("hant")},  {QStringLiteral("zh-hk"), QStringLiteral("hant")},
        {QStringLiteral("zh-mo"), QStringLiteral("hant")},
    };
    return chinese.value(code.toLower());
}

// A language with a script and/or region subtag, as the catalogue holds it;
// never another script or region.
QString resolveSubtags(const SharedTables& tables, const QString& language, const QString& script,
                       const QString& region)
{
    const QStringList codes = tables.codesByLanguage.value(language);
    if (script.isEmpty())
        return tables.aliases.value(language + QLatin1Char('-') + region);
    QStringList matching;
    for (const QString& code : codes) {
        if (scriptOf(code) != script)
            continue;
        if (region.isEmpty() || code.toLower().endsWith(QLatin1Char('-') + region))
            matching.append(code);
    }
    if (!region.isEmpty())
        return matching.size() == 1 ? matching.first() : QString();
    // The language's default code where it has that script, else the first.
    const QString defaultCode = tables.aliases.value(language);
    if (matching.contains(defaultCode))
        return defaultCode;
    matching.sort(Qt::CaseSensitive);
    return matching.value(0);
}

// The codes in one word of a path ("app_pt_br", "el-cy", "sr_cyrl"): a code
// of the catalogue spelled whole, else a known language with the script and
// region subtags that follow it, which are never read as languages
// themselves. The rightmost of each kind counts.
void findLanguagesInWord(const SharedTables& tables, const QString& word, qsizetype wordStart,
                         PathLanguage& best, PathLanguage& bestBare)
{
    QStringList subtags;
    QList<qsizetype> positions;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= word.size(); ++i) {
        if (i == word.size() || word.at(i) == QLatin1Char('-') || word.at(i) == QLatin1Char('_')) {
            subtags.append(word.mid(from, i - from));
            positions.append(wordStart + from);
            from = i + 1;
        }
    }
    const qsizetype n = subtags.size();
    qsizetype i = 0;
    while (i < n) {
        bool matched = false;
        for (qsizetype last = qMin(i + 2, n - 1); last > i && !matched; --last) {
            const QString alias = subtags.mid(i, last - i + 1).join(QLatin1Char('-'));
            const QString code = tables.aliases.value(alias);
            if (!code.isEmpty()) {
                best = {positions.at(i), code};
                i = last + 1;
                matched = true;
            }
        }
        if (matched)
            continue;
        const QString& language = subtags.at(i);
        const bool known = (isLetters(language, 2) || isLetters(language, 3))
                           && (tables.bareLanguages.contains(language) || tables.codesByLanguage.contains(language));
        if (!known) {
            ++i;
            continue;
        }
        qsizetype next = i + 1;
        QString script;
        QString region;
        if (next < n && isLetters(subtags.at(next), 4))
            script = subtags.at(next++);
        if (next < n && isRegionSubtag(subtags.at(next)))
            region = subtags.at(next++);
        if (!script.isEmpty() || !region.isEmpty())
            best = {positions.at(i), resolveSubtags(tables, language, script, region)};
        else if (tables.bareLanguages.contains(language))
            bestBare = {positions.at(i), tables.aliases.value(language)};
        i = next;
    }
}

// Java's Locale spells Hebrew, Indonesian and Yiddish by their withdrawn
// ISO 639 codes, and its bundle files are named so: Resources_iw.properties,
// Resources_in_ID.properties. Read only as a subtag after "_" that stands
// where a bundle name puts the language, after the base name: "in" after a
// language or script is India's region (hi_IN, pa_Guru_IN), and "in"
// elsewhere is an English word.
void replaceJavaLegacyCodes(const SharedTables& tables, QString& word)
{
    static const char16_t* const codes[][2] = {{u"iw", u"he"}, {u"in", u"id"}, {u"ji", u"yi"}};
    for (qsizetype i = word.indexOf(QLatin1Char('_')); i >= 0; i = word.indexOf(QLatin1Char('_'), i + 1)) {
        const qsizetype end = i + 3;
        if (end > word.size() || (end < word.size() && word.at(end) != QLatin1Char('_') && word.at(end) != QLatin1Char('-')))
            continue;
        // The subtags before this one, nearest first.
        static const QRegularExpression separator(QStringLiteral("[-_]"));
        const QStringList previous = word.left(i).split(separator);
        const auto isLanguage = [&tables](const QString& subtag) {
            return (isLetters(subtag, 2) || isLetters(subtag, 3))
                   && (tables.bareLanguages.contains(subtag) || tables.codesByLanguage.contains(subtag));
        };
        const qsizetype n = previous.size();
        const bool afterLanguage =
            isLanguage(previous.at(n - 1))
            || (n >= 2 && isLetters(previous.at(n - 1), 4) && isLanguage(previous.at(n - 2)));
        if (afterLanguage)
            continue;
        for (const auto& code : codes) {
            if (QStringView(word).mid(i + 1, 2) == QStringView(code[0]))
                word.replace(i + 1, 2, QStringView(code[1]).toString());
        }
    }
}

} // namespace

LanguageCatalog::LanguageCatalog()
    : m_codes(sharedTables().codes)
    , m_names(sharedTables().names)
    , m_aliases(sharedTables().aliases)
{
}

LanguageCatalog::LanguageCatalog(Project* project)
    : LanguageCatalog()
{
    addCustomLanguages(project);
}

LanguageCatalog::LanguageCatalog(const ProjectPtr& project)
    : LanguageCatalog(project.data())
{
}

void LanguageCatalog::addCustomLanguages(Project* project)
{
    if (!project)
        return;
    const CustomLanguageList* customLanguages = project->editorConfiguration()->customLanguages();
    const int count = customLanguages->count();
    if (count == 0)
        return;
    // Nothing is checked here: a custom code equal to a known code or alias
    // takes over its name and normalisation. The custom-language dialog is
    // what refuses such codes.
    for (int i = 0; i < count; ++i) {
        const CustomLanguage* language = customLanguages->at(i);
        const QString code = language->code();
        const QString lower = code.toLower();
        m_codes.append(code);
        m_names.insert(lower, language->name());
        m_aliases.insert(lower, code);
        m_aliases.insert(underscoreForm(lower), code);
    }
    m_codes.sort(Qt::CaseSensitive);
}

QStringList LanguageCatalog::languageCodes() const
{
    return m_codes;
}

QString LanguageCatalog::languageName(const QString& code) const
{
    return m_names.value(code.toLower());
}

QString LanguageCatalog::normalizedLanguageCode(const QString& code) const
{
    return m_aliases.value(code.toLower());
}

QString LanguageCatalog::languageCodeFromPath(const QString& path, const QString& root) const
{
    // The root is cut off as given, separator kept.
    QString rest = path.startsWith(root, Qt::CaseSensitive) ? path.mid(root.size()) : path;
    rest = rest.toLower();

    const SharedTables& tables = sharedTables();
    PathLanguage best;
    PathLanguage bestBare;
    // Words are runs of ASCII letters, digits, "-" and "_"; everything else
    // delimits (a non-ASCII letter too).
    auto isWordCharacter = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '_';
    };
    const qsizetype nameStart =
        std::max(rest.lastIndexOf(QLatin1Char('/')), rest.lastIndexOf(QLatin1Char('\\'))) + 1;
    qsizetype start = 0;
    while (start < rest.size()) {
        if (!isWordCharacter(rest.at(start))) {
            ++start;
            continue;
        }
        qsizetype end = start;
        while (end < rest.size() && isWordCharacter(rest.at(end)))
            ++end;
        QString word = rest.mid(start, end - start);
        if (start >= nameStart)
            replaceJavaLegacyCodes(tables, word);
        // A gettext modifier ("sr@latin", "ca@valencia", "en@shaw") names a
        // script or a variant of the language before it.
        if (end < rest.size() && rest.at(end) == QLatin1Char('@')) {
            qsizetype modifierEnd = end + 1;
            while (modifierEnd < rest.size() && rest.at(modifierEnd) >= QLatin1Char('a')
                   && rest.at(modifierEnd) <= QLatin1Char('z'))
                ++modifierEnd;
            const QString modifier = rest.mid(end + 1, modifierEnd - end - 1);
            const QString script = modifier == QLatin1String("latin")      ? QStringLiteral("latn")
                                   : modifier == QLatin1String("cyrillic") ? QStringLiteral("cyrl")
                                                                           : QString();
            PathLanguage found;
            PathLanguage foundBare;
            findLanguagesInWord(tables, word, start, found, foundBare);
            if (found.position >= 0 || foundBare.position >= 0) {
                if (script.isEmpty()) {
                    // A variant the catalogue has no code for: the base
                    // language would be another language's file, so the
                    // choice is the user's.
                    best = {start, QString()};
                } else {
                    qsizetype cut = word.indexOf(QLatin1Char('-'));
                    const qsizetype underscore = word.indexOf(QLatin1Char('_'));
                    if (cut < 0 || (underscore >= 0 && underscore < cut))
                        cut = underscore;
                    const QString language = cut < 0 ? word : word.left(cut);
                    const QString region = cut < 0 ? QString() : word.mid(cut);
                    best = {start, QString()};
                    findLanguagesInWord(tables, language + QLatin1Char('-') + script + region, start, best, bestBare);
                }
                start = modifierEnd;
                continue;
            }
        }
        findLanguagesInWord(tables, word, start, best, bestBare);
        start = end;
    }
    return best.position >= 0 ? best.code : bestBare.code;
}

QString LanguageCatalog::languageCodeFromCode(const QString& written) const
{
    const QString lower = written.toLower();
    const QString known = m_aliases.value(lower);
    if (!known.isEmpty())
        return known;
    // One code and nothing around it: the path rules would also find "de" in
    // "x-de" or "de-foo", which typed into a picker name no language.
    static const QRegularExpression wholeCode(
        QStringLiteral("^[a-z]{2,3}(?:[-_][a-z]{4})?(?:[-_](?:[a-z]{2}|[0-9]{3}))?(?:@[a-z]+)?$"));
    if (!wholeCode.match(lower).hasMatch())
        return QString();
    return languageCodeFromPath(lower, QString());
}

bool LanguageCatalog::mayBecomeCode(const QString& typed) const
{
    if (typed.isEmpty() || typed.contains(QLatin1Char(' ')))
        return false;
    if (!languageCodeFromCode(typed).isEmpty())
        return true;
    QString lower = typed.toLower();
    lower.replace(QLatin1Char('_'), QLatin1Char('-'));
    const qsizetype at = lower.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        const QString modifier = lower.mid(at + 1);
        if (!QStringLiteral("latin").startsWith(modifier) && !QStringLiteral("cyrillic").startsWith(modifier))
            return false;
        lower.truncate(at);
    }
    const QStringList subtags = lower.split(QLatin1Char('-'));
    const QString& language = subtags.first();
    if (language.isEmpty() || subtags.size() > 3)
        return false;
    bool beginsLanguage = false;
    bool isLanguage = false;
    // "zh-Hans" and "zh-Hant" name codes without being part of one.
    QSet<QString> scripts = {QStringLiteral("hans"), QStringLiteral("hant")};
    for (const QString& code : m_codes) {
        const QString lowerCode = code.toLower();
        if (at < 0 && lowerCode.startsWith(lower))
            return true;
        const QStringList codeSubtags = lowerCode.split(QLatin1Char('-'));
        beginsLanguage = beginsLanguage || codeSubtags.first().startsWith(language);
        isLanguage = isLanguage || codeSubtags.first() == language;
        if (codeSubtags.size() > 2 && codeSubtags.at(1).size() == 4)
            scripts.insert(codeSubtags.at(1));
    }
    if (subtags.size() == 1)
        return at < 0 ? beginsLanguage : isLanguage;
    if (!isLanguage)
        return false;
    static const QRegularExpression regionStart(QStringLiteral("^(?:[a-z]{0,2}|[0-9]{0,3})$"));
    const auto beginsScript = [&scripts](const QString& subtag) {
        return std::any_of(scripts.cbegin(), scripts.cend(),
                           [&subtag](const QString& script) { return script.startsWith(subtag); });
    };
    const QString& second = subtags.at(1);
    if (subtags.size() == 2)
        return regionStart.match(second).hasMatch() || beginsScript(second);
    return scripts.contains(second) && regionStart.match(subtags.at(2)).hasMatch();
}

bool LanguageCatalog::namesLanguage(const QString& written, const QString& code) const
{
    if (written.isEmpty())
        return false;
    if (written == code)
        return true;
    const QString normalized = normalizedLanguageCode(written);
    return !normalized.isEmpty() && normalized == normalizedLanguageCode(code);
}

QString LanguageCatalog::spellingLike(const QString& code, const QStringList& examples) const
{
    if (examples.isEmpty())
        return code;
    qsizetype bare = 0;
    bool underscore = false;
    for (const QString& example : examples) {
        if (!example.contains(QLatin1Char('-')) && !example.contains(QLatin1Char('_')))
            ++bare;
        underscore = underscore || example.contains(QLatin1Char('_'));
    }
    QString spelled = code;
    if (2 * bare > examples.size()) {
        const QString language = code.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
        // "pt" stands for pt-PT: a Brazilian file keeps its region.
        if (namesLanguage(language, code))
            spelled = language;
    }
    if (underscore)
        spelled.replace(QLatin1Char('-'), QLatin1Char('_'));
    return spelled;
}

QString LanguageCatalog::guessLanguageFromText(const QString& text) const
{
    bool isReliable = false;
    CLD2::Language language = CLD2::UNKNOWN_LANGUAGE;
    // The texts of a whole file (a dropped catalog's source texts) take the
    // detector long enough to stall a window, and it cannot beat: it runs
    // aside while this thread beats. It reads only its own copy.
    WorkPulse::runAside([&text, &isReliable, &language] {
        const QByteArray utf8 = text.toUtf8();
        // The detector takes an int length; a larger sample is judged on its
        // first 2 GiB rather than on a wrapped-around length.
        const int length = static_cast<int>(qMin<qsizetype>(utf8.size(), INT_MAX));
        language = CLD2::DetectLanguage(utf8.constData(), length, true, &isReliable);
    });
    if (!isReliable)
        return QString();
    // Code names with a script part ("zh-Hant") and legacy names ("iw") are no
    // aliases and give no language.
    return m_aliases.value(QString::fromLatin1(CLD2::LanguageCode(language)).toLower());
}
