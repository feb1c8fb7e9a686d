#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

class ConceptNode;
class Project;
class PropertyList;
class Translation;

// One step of the digest of a translation list: its count, then each item's
// language and plural form in list order.
inline size_t translationListDigestStep(size_t digest, const QString& language, const QString& pluralForm)
{
    return qHashMulti(digest, language, pluralForm);
}

// The translations a project file of the XML form stores for its IDs (a
// language, its approval, a plural form), noted while the file is read in
// place of Translation items, together with the base translations that form
// leaves out. putBack makes them into Translation items once the translation
// files are read: the tree is needed only then, and until then a large
// project's translations would stand beside the parses of every file, a
// second tree's worth at the open's peak.
//
// The lists noted must outlive the object until putBack. GUI thread only.
class StoredTranslations
{
public:
    explicit StoredTranslations(Project* project);

    // Notes one stored translation of list (a concept's translations), in
    // the order read.
    void add(PropertyList* list, const QString& language, const QString& pluralForm, bool approved);
    // The same from the UTF-8 bytes of the file, without a string for
    // each translation.
    void add(PropertyList* list, QByteArrayView language, QByteArrayView pluralForm, bool approved);
    // Notes that the tree read holds an ID, which the left-out translations
    // are given to.
    void noteConcept() { m_holdsConcepts = true; }
    // Room for that many translations, so that noting them copies none.
    void reserve(size_t translations) { m_entries.reserve(translations); }
    // No translation noted and no ID read: putBack would change nothing.
    bool isEmpty() const { return m_entries.empty() && !m_holdsConcepts; }
    // Makes the translations noted last for list into its items now: an item
    // read after them must come after them.
    void putBackLast(PropertyList* list);
    // Makes every noted translation an item of its list, in the order read,
    // then gives each ID the base translations it lacks; raw adds inside a
    // bulk operation of the ChangeManager, as a read makes them. Afterwards
    // the tree is as a read that noted nothing leaves it. Once.
    //
    // replaced names packages and languages (package name, language code)
    // whose plural forms the caller removes next and makes anew from the
    // translation files: a stored plural form of one of them that follows
    // a translation of its language in a list that holds nothing else is
    // not built, which changes no verdict of the project's validation. The
    // lists left so are those of listDigestsAsStored.
    void putBack(const QSet<QPair<QString, QString>>& replaced = {});
    // After putBack: for each ID whose list lacks plural forms so, the
    // digest its list would have with them (see translationListDigestStep).
    const QHash<const ConceptNode*, size_t>& listDigestsAsStored() const { return m_digestsAsStored; }

    // The base translation, holding nothing but its language, that the XML
    // writer leaves out: added raw to every ID for every project language it
    // has none of.
    static void addLeftOutTranslations(Project* project);

private:
    struct Entry
    {
        PropertyList* list;
        quint32 language;
        quint32 pluralForm;
        bool approved;
    };

    // A plural form not built, after the translation it follows.
    struct Skipped
    {
        const Translation* after;
        quint32 language;
        quint32 pluralForm;
    };

    quint32 idOf(const QString& text);
    quint32 idOf(QByteArrayView utf8);
    void putBackRange(size_t begin, size_t end, const QSet<QPair<QString, QString>>& replaced);
    void computeDigestsAsStored();

    Project* m_project;
    // Each language code and plural form once: a stored translation costs
    // a few bytes instead of two strings.
    QHash<QString, quint32> m_ids;
    QStringList m_texts;
    // The same by the bytes they were read from: a handful, compared in
    // turn, which costs less than hashing them.
    static constexpr size_t maxIdsByBytes = 64;
    std::vector<std::pair<QByteArray, quint32>> m_idsByBytes;
    std::vector<Entry> m_entries;
    bool m_holdsConcepts = false;
    // In the order read; the skips of one list stand together.
    std::vector<Skipped> m_skipped;
    // Each list with skips, with where they begin in m_skipped.
    std::vector<std::pair<PropertyList*, size_t>> m_listsWithSkips;
    QHash<const ConceptNode*, size_t> m_digestsAsStored;
};
