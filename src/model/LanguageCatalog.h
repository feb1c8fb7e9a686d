#pragma once

#include <QHash>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class Project;
using ProjectPtr = QSharedPointer<Project>;

// The known language codes with their English names, the normalisation of
// every written form of a code, and the guessing of a language from a file
// path or a sample text.
//
// A cheap value object: construct one per operation and drop it. The 202
// built-in codes and their aliases are built once per process, on the first
// construction, and every built-in catalogue shares them (implicit sharing,
// nothing copied). A project catalogue adds the project's custom languages as
// they are at construction; construct a new one after they change.
//
// Lookups lower-case their argument and change nothing else: no trimming, no
// "_" to "-" beyond the stored aliases, no cutting of a region. Everything
// returned is canonical: a code of the built-in table ("de-DE", "az-Latn-AZ",
// "zh-CHS") or a custom code as the user entered it. An unknown or empty
// argument yields an empty string; nothing throws. GUI thread only.
class LanguageCatalog
{
public:
    // The built-in catalogue.
    LanguageCatalog();
    // The built-in catalogue plus the project's custom languages. A null
    // project gives the built-in catalogue.
    explicit LanguageCatalog(Project* project);
    explicit LanguageCatalog(const ProjectPtr& project);

    // The known codes, sorted by UTF-16 code unit (case-sensitive), so
    // "az-Cyrl-AZ" < "az-Latn-AZ", "zh-CHT" < "zh-CN" and "Xx-YY" < "af-ZA".
    QStringList languageCodes() const;
    // The English display name of a full code; empty for a bare language.
    QString languageName(const QString& code) const;
    // The canonical code of a code, its "_" form or a bare language ("de" is
    // "de-DE"). "az" gives "az-AZ", which is no code of the list and has no
    // name: stored data relies on it.
    QString normalizedLanguageCode(const QString& code) const;

    // The canonical code of the language a path names ("locales/de-DE/app.json",
    // "messages_fr.properties", "en.json", "validators.sr_Cyrl.xlf"): the
    // rightmost code, else the rightmost bare language, each delimited by
    // anything but ASCII letters and digits. A script or region subtag after a
    // language is never read as a language of its own, and maps only to a
    // catalogue code of that script and region: "el-CY", "en-IN" and "es-419"
    // give an empty string rather than another language or region. A leading
    // root is removed only when the path starts with it in the same letter
    // case. Custom languages are never recognised in paths.
    QString languageCodeFromPath(const QString& path, const QString& root) const;
    // The canonical code of one code as users and files write it: a code,
    // alias or bare language as normalizedLanguageCode takes it (custom
    // languages included), else a language with a script subtag, a region
    // or a gettext modifier resolved as languageCodeFromPath resolves it
    // ("zh-Hans" and "zh_hans" give "zh-CN", "sr@latin" gives "sr-Latn-RS").
    // Empty for anything else, a blank or a second word included.
    QString languageCodeFromCode(const QString& written) const;
    // Whether typed text is on its way to a code languageCodeFromCode takes:
    // it resolves already, or it is the beginning of a language of the
    // catalogue, or such a language followed by script and region subtags of
    // code shape and a beginning of "@latin" or "@cyrillic" ("pt_", "zh-Ha",
    // "sr@lat"). Case is ignored; false for empty text and blanks.
    bool mayBecomeCode(const QString& typed) const;
    // Whether a code as a file writes it ("de", "de_DE", "de-DE") names the
    // language code: both normalise to one code, or they are equal.
    bool namesLanguage(const QString& written, const QString& code) const;
    // code written the way examples (codes as other files of a project write
    // theirs) are: the bare language where most of them are bare and it still
    // names code, "_" for "-" where they use it; code itself without examples.
    QString spellingLike(const QString& code, const QStringList& examples) const;

    // The canonical code of the language detected in the text, or empty when
    // the detection is not reliable or its code name is no alias.
    QString guessLanguageFromText(const QString& text) const;

private:
    void addCustomLanguages(Project* project);

    QStringList m_codes;
    QHash<QString, QString> m_names;
    QHash<QString, QString> m_aliases;
};
