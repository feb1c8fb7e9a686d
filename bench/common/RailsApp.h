#pragma once

// The locale files of a real Rails app's shape (config/locales): 42
// languages in the package "app", nine of them with a second file in the
// package "admin", so 51 files of 100-400 kB, about 11.6 MB and 4,500
// IDs in all. Each file holds what such files hold: comments, a "---" line,
// the date lists of Rails (a flow list, block lists with a null first),
// anchored defaults merged into screens ("<<: *defaults") and aliased
// texts, nested maps three levels deep, plural forms, lists, literal and
// folded block texts, double-quoted texts with escapes and quoted texts
// folded over lines, and a few keys given twice, as merged branches leave
// them, and plain texts that start with markup or punctuation. A language
// misses some of the IDs, as translations lag behind.

#include <QByteArray>
#include <QList>
#include <QString>

#include <random>

namespace RailsApp {

struct LocaleFile
{
    QString package;  // "app" or "admin"
    QString language; // the project's code
    QString name;     // the file's name below config/locales
    QByteArray bytes;
};

struct Package
{
    const char* name;
    int screens;   // the screen maps below "screens:"
    int helpLines; // of each screen's literal block text
    int languages; // the first so many of s_languages
};

const Package s_packages[] = {{"app", 130, 3, 42}, {"admin", 40, 14, 9}};

// Project language and the Rails locale key the file holds.
const char* const s_languages[][2] = {
    {"en-US", "en"},    {"de-DE", "de"},    {"fr-FR", "fr"},    {"es-ES", "es"}, {"it-IT", "it"}, {"nl-NL", "nl"},
    {"pt-BR", "pt-BR"}, {"pt-PT", "pt"},    {"sv-SE", "sv"},    {"da-DK", "da"}, {"nb-NO", "nb"}, {"fi-FI", "fi"},
    {"pl-PL", "pl"},    {"cs-CZ", "cs"},    {"sk-SK", "sk"},    {"hu-HU", "hu"}, {"ro-RO", "ro"}, {"bg-BG", "bg"},
    {"el-GR", "el"},    {"tr-TR", "tr"},    {"ru-RU", "ru"},    {"uk-UA", "uk"}, {"he-IL", "he"}, {"ar-SA", "ar"},
    {"fa-IR", "fa"},    {"hi-IN", "hi"},    {"th-TH", "th"},    {"vi-VN", "vi"}, {"id-ID", "id"}, {"ms-MY", "ms"},
    {"ja-JP", "ja"},    {"ko-KR", "ko"},    {"zh-CN", "zh-CN"}, {"zh-TW", "zh-TW"}, {"hr-HR", "hr"}, {"mk-MK", "mk"},
    {"sl-SI", "sl"},    {"lt-LT", "lt"},    {"lv-LV", "lv"},    {"et-EE", "et"}, {"ca-ES", "ca"}, {"is-IS", "is"},
};

// Words of a language's texts: Latin, Cyrillic, Greek, Hebrew, Arabic or
// CJK script, as the language writes.
inline QList<QByteArray> wordsOf(int language)
{
    const QByteArray code = s_languages[language][1];
    if (code == "ru" || code == "uk" || code == "bg" || code == "mk")
        return {"\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb", "\xd1\x81\xd0\xbe\xd1\x85\xd1\x80\xd0\xb0\xd0\xbd\xd0\xb8\xd1\x82\xd1\x8c",
                "\xd0\xbf\xd1\x80\xd0\xbe\xd0\xb5\xd0\xba\xd1\x82", "\xd0\xb4\xd0\xb0\xd0\xbd\xd0\xbd\xd1\x8b\xd0\xb5",
                "\xd0\xbd\xd0\xbe\xd0\xb2\xd1\x8b\xd0\xb9", "\xd1\x81\xd0\xbf\xd0\xb8\xd1\x81\xd0\xbe\xd0\xba"};
    if (code == "el")
        return {"\xce\xb1\xcf\x81\xcf\x87\xce\xb5\xce\xaf\xce\xbf", "\xce\xad\xcf\x81\xce\xb3\xce\xbf",
                "\xce\xbd\xce\xad\xce\xbf", "\xce\xbb\xce\xaf\xcf\x83\xcf\x84\xce\xb1"};
    if (code == "he")
        return {"\xd7\xa7\xd7\x95\xd7\x91\xd7\xa5", "\xd7\xa4\xd7\xa8\xd7\x95\xd7\x99\xd7\xa7\xd7\x98",
                "\xd7\x97\xd7\x93\xd7\xa9", "\xd7\xa8\xd7\xa9\xd7\x99\xd7\x9e\xd7\x94"};
    if (code == "ar" || code == "fa")
        return {"\xd9\x85\xd9\x84\xd9\x81", "\xd9\x85\xd8\xb4\xd8\xb1\xd9\x88\xd8\xb9", "\xd8\xac\xd8\xaf\xd9\x8a\xd8\xaf",
                "\xd9\x82\xd8\xa7\xd8\xa6\xd9\x85\xd8\xa9"};
    if (code == "ja" || code == "zh-CN" || code == "zh-TW" || code == "ko")
        return {"\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab", "\xe4\xbf\x9d\xe5\xad\x98",
                "\xe6\x96\xb0\xe3\x81\x97\xe3\x81\x84", "\xe4\xb8\x80\xe8\xa6\xa7", "\xe8\xa8\xad\xe5\xae\x9a"};
    return {code + "word", "project", "file", "entry", "caf\xc3\xa9", "settings", "account", "report"};
}

class Writer
{
public:
    Writer(int language, unsigned seed)
        : m_words(wordsOf(language))
        , m_random(seed)
    {
    }

    // A sentence of count words.
    QByteArray words(int count)
    {
        QByteArray text;
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                text += ' ';
            text += m_words.at(int(m_random() % m_words.size()));
            if (m_random() % 7 == 0)
                text += QByteArray::number(int(m_random() % 100));
        }
        return text;
    }

    bool chance(int percent) { return int(m_random() % 100) < percent; }

private:
    QList<QByteArray> m_words;
    std::mt19937 m_random;
};

// The file of a language (an index of s_languages) in a package.
inline QByteArray localeFile(const Package& package, int language)
{
    const QByteArray locale = s_languages[language][1];
    Writer w(language, unsigned(language * 31 + package.screens));
    // The source language holds every ID; the others lack more the further
    // down the list they stand.
    const int missing = language == 0 ? 0 : 3 + language % 20;
    QByteArray y = "# Files in the config/locales directory are used for internationalization\n"
                   "# and are automatically loaded by Rails.\n---\n"
                   + locale + ":\n";
    y += "  brand: &brand " + w.words(1) + " Cloud\n";
    y += "  defaults: &defaults\n    save: " + w.words(1) + "\n    cancel: " + w.words(2) + "\n    back: \""
         + w.words(1) + " \\u2190\"\n    confirm: '" + w.words(3) + "?'\n";
    y += "  date:\n    abbr_day_names: [Su, Mo, Tu, We, Th, Fr, Sa]\n    day_names:\n";
    for (int i = 0; i < 7; ++i)
        y += "    - " + w.words(1) + QByteArray::number(i) + "\n";
    y += "    month_names:\n    - ~\n";
    for (int i = 0; i < 12; ++i)
        y += "    - " + w.words(1) + QByteArray::number(i) + "\n";
    y += "    formats:\n      default: \"%d.%m.%Y\"\n      long: \"%e. %B %Y\"\n    order:\n    - :day\n    - :month\n"
         "    - :year\n";
    y += "  errors:\n    messages:\n";
    for (int i = 0; i < 60; ++i) {
        if (w.chance(missing))
            continue;
        y += "      message" + QByteArray::number(i) + ": \"%{attribute} " + w.words(5) + "\"\n";
    }
    y += "  screens:\n";
    for (int s = 0; s < package.screens; ++s) {
        y += "    # Screen " + QByteArray::number(s) + ": " + w.words(4) + "\n";
        y += "    screen" + QByteArray::number(s) + ":\n";
        if (s % 3 == 0)
            y += "      <<: *defaults\n";
        if (!w.chance(missing))
            y += "      title: " + w.words(3) + "\n";
        if (s % 5 == 1)
            y += "      product: *brand\n";
        if (!w.chance(missing)) {
            y += "      help: |\n";
            for (int line = 0; line < package.helpLines; ++line)
                y += "        " + w.words(9) + "\n";
        }
        if (!w.chance(missing))
            y += "      summary: >-\n        " + w.words(8) + "\n        " + w.words(8) + "\n";
        if (!w.chance(missing))
            y += "      notice: \"" + w.words(4) + ":\\n\\t\\\"%{name}\\\" " + w.words(3) + "\"\n";
        if (!w.chance(missing))
            y += "      hint: \"" + w.words(7) + "\n        " + w.words(6) + "\"\n";
        if (!w.chance(missing))
            y += "      note: '" + w.words(3) + " ''%{count}'' " + w.words(3) + "'\n";
        // Rails marks texts holding markup with "_html"; plain texts may
        // start with most punctuation.
        if (s % 2 == 0 && !w.chance(missing))
            y += "      intro_html: <strong>%{name}</strong> " + w.words(5) + "\n";
        if (s % 4 == 1 && !w.chance(missing))
            y += "      optional: (" + w.words(1) + ")\n";
        if (!w.chance(missing))
            y += "      count:\n        one: " + w.words(2) + "\n        other: \"%{count} " + w.words(2) + "\"\n";
        if (!w.chance(missing))
            y += "      steps:\n      - " + w.words(4) + "\n      - " + w.words(4) + "\n      - " + w.words(4)
                 + "\n";
        y += "      fields:\n";
        for (int f = 0; f < 6; ++f) {
            if (w.chance(missing))
                continue;
            if (f == 3)
                y += "        # " + w.words(5) + "\n";
            y += "        field" + QByteArray::number(f) + ":\n          label: " + w.words(3)
                 + "\n          placeholder: " + w.words(10) + "\n";
        }
        // Two branches that both added the key, merged as they were.
        if (s % 37 == 5)
            y += "      title: " + w.words(3) + "\n";
        y += "\n";
    }
    return y;
}

// Every file of the app, the package "app" first.
inline QList<LocaleFile> files()
{
    QList<LocaleFile> result;
    for (const Package& package : s_packages) {
        for (int language = 0; language < package.languages; ++language) {
            const QString locale = QString::fromLatin1(s_languages[language][1]);
            const QString name = package.name == QByteArray("app") ? locale + QStringLiteral(".yml")
                                                                   : QStringLiteral("admin/") + locale
                                                                         + QStringLiteral(".yml");
            result.append({QString::fromLatin1(package.name), QString::fromLatin1(s_languages[language][0]), name,
                           localeFile(package, language)});
        }
    }
    return result;
}

} // namespace RailsApp
