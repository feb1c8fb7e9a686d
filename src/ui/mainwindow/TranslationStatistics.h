#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringView>

class Project;

// How far one language of a project is translated. An ID is translated when
// none of its forms in the language is blank, approved when its first
// translation in the language is; words and characters count the letters of
// every form.
struct LanguageStatistics
{
    QString language;
    int untranslated = 0;
    int translated = 0;
    int approved = 0;
    int words = 0;
    int characters = 0;
};

// The counts of a project at the moment of construction, one row per
// project language, the primary language first; later changes are not
// followed. Needs no window. GUI thread only, like the project.
class TranslationStatistics
{
public:
    explicit TranslationStatistics(const Project& project);

    int conceptCount() const { return m_conceptCount; }
    const QList<LanguageStatistics>& languages() const { return m_languages; }

    // Words are the runs of Unicode letters (categories L*): anything else,
    // combining marks included, separates them. Characters are the UTF-16
    // code units of the letters, so a letter outside the BMP counts 2.
    static void countLetters(QStringView text, int* words, int* characters);

private:
    int m_conceptCount = 0;
    QList<LanguageStatistics> m_languages;
};
