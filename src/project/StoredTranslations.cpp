/*
 * Keeps translations as small entries, with languages and plural forms replaced by numbers, and
 * turns them into Translation objects in their lists later. add collects the entries in reading
 * order; putBackLast creates those of the list read last, and putBack creates all that remain as
 * one bulk operation. putBack may leave out plural forms whose package and language are to be
 * replaced, and then records digests that count them as if they were there. The lists are held as
 * plain pointers and must live until their entries are put back.
 */
#include "project/StoredTranslations.h"

#include "core/WorkPulse.h"
#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "property/ChangeManager.h"
#include "property/PropertyList.h"
#include "property/PropertyValues.h"

#include <QSharedPointer>

StoredTranslations::StoredTranslations(Project* project)
    : m_project(project)
{
}

// The number is the text's index in m_texts, so the first text gets 0 and the next new one 1.
// Texts are only appended, which keeps numbers in existing entries valid.
quint32 StoredTranslations::idOf(const QString& text)
{
    const auto found = m_ids.constFind(text);
    if (found != m_ids.constEnd())
        return found.value();
    const auto id = quint32(m_texts.size());
    m_texts.append(text);
    m_ids.insert(text, id);
    return id;
}

quint32 StoredTranslations::idOf(QByteArrayView utf8)
{
    // Comparing bytes first avoids building a QString for texts that keep coming back. The list
    // stops growing at maxIdsByBytes, so this scan stays short; later texts go through the hash
    // and get the same number as from the other overload.
    for (const auto& [bytes, id] : m_idsByBytes) {
        if (bytes == utf8)
            return id;
    }
    const quint32 id = idOf(QString::fromUtf8(utf8));
    if (m_idsByBytes.size() < maxIdsByBytes)
        m_idsByBytes.emplace_back(utf8.toByteArray(), id);
    return id;
}

// Entries of one list must be added without another list's between them: putBackLast and
// putBackRange both treat a change of list as the end of a run.
void StoredTranslations::add(PropertyList* list, const QString& language, const QString& pluralForm, bool approved)
{
    m_entries.push_back({list, idOf(language), idOf(pluralForm), approved});
}

void StoredTranslations::add(PropertyList* list, QByteArrayView language, QByteArrayView pluralForm, bool approved)
{
    m_entries.push_back({list, idOf(language), idOf(pluralForm), approved});
}

void StoredTranslations::putBackLast(PropertyList* list)
{
    // With entries for lists A, A, B, B, B, a call for B stops at index 2, creates three
    // translations and keeps the two of A. A call for A would find B at the end and do nothing.
    size_t begin = m_entries.size();
    while (begin > 0 && m_entries[begin - 1].list == list)
        --begin;
    if (begin == m_entries.size())
        return;
    // The empty set means that no plural form is left out here.
    putBackRange(begin, m_entries.size(), {});
    m_entries.resize(begin);
}

void StoredTranslations::putBackRange(size_t begin, size_t end, const QSet<QPair<QString, QString>>& replaced)
{
    PropertyList* list = nullptr;
    // Whether the current list may leave plural forms out: it holds nothing
    // but what is put back here, and its package's forms are replaced.
    QString package;
    bool listHoldsOthers = false;
    const Translation* previous = nullptr;
    for (size_t i = begin; i < end; ++i) {
        if (i % 1024 == 0)
            WorkPulse::beat();
        const Entry& entry = m_entries[i];
        if (entry.list != list) {
            list = entry.list;
            previous = nullptr;
            // Read before the first entry of the list is added, so that only translations from
            // elsewhere count as others.
            listHoldsOthers = list->count() > 0;
            const auto* concept = dynamic_cast<const ConceptNode*>(list->parent());
            package = concept && !replaced.isEmpty() ? concept->treePath().value(0) : QString();
        }
        // Sorted lists keep the order read within a language, so a form
        // after a translation of its language lands after that one.
        const bool followsItsLanguage = previous && m_entries[i - 1].language == entry.language;
        // For a replaced language with the forms "", "one" and "other", only the first becomes an
        // object. The first entry of a language is created in any case, so the language stays
        // present and addLeftOutTranslations adds no second one.
        if (followsItsLanguage && !listHoldsOthers && !m_texts.at(entry.pluralForm).isEmpty()
            && replaced.contains(qMakePair(package, m_texts.at(entry.language)))) {
            if (m_listsWithSkips.empty() || m_listsWithSkips.back().first != list)
                m_listsWithSkips.emplace_back(list, m_skipped.size());
            // previous stays on the last created translation, so several forms left out in a row
            // share it as their place in the list.
            m_skipped.push_back({previous, entry.language, entry.pluralForm});
            continue;
        }
        auto* translation = new Translation(m_project);
        // The values are set before the translation joins the list, so a sorted list can place it
        // by its final language and form.
        translation->languageProperty()->setValue(m_texts.at(entry.language));
        translation->pluralFormProperty()->setValue(m_texts.at(entry.pluralForm));
        translation->approvedProperty()->setValue(entry.approved);
        entry.list->add(QSharedPointer<Property>(translation));
        previous = translation;
    }
}

void StoredTranslations::computeDigestsAsStored()
{
    for (size_t l = 0; l < m_listsWithSkips.size(); ++l) {
        WorkPulse::beat();
        PropertyList* list = m_listsWithSkips[l].first;
        const size_t begin = m_listsWithSkips[l].second;
        // The skipped entries of a list run up to where those of the next list begin, or to the
        // end for the last one.
        const size_t end = l + 1 < m_listsWithSkips.size() ? m_listsWithSkips[l + 1].second : m_skipped.size();
        // The digest starts from the full count: two translations in the list and two left out
        // give 4.
        size_t digest = size_t(list->count()) + (end - begin);
        for (int i = 0; i < list->count(); ++i) {
            const auto* translation = static_cast<const Translation*>(list->at(i));
            digest = translationListDigestStep(digest, translation->languageProperty()->valueRef(),
                                               translation->pluralFormProperty()->valueRef());
            // Left-out forms are stepped right after the translation they followed, in reading
            // order, so the sequence is that of the complete list.
            for (size_t k = begin; k < end; ++k) {
                if (m_skipped[k].after == translation)
                    digest = translationListDigestStep(digest, m_texts.at(m_skipped[k].language),
                                                       m_texts.at(m_skipped[k].pluralForm));
            }
        }
        if (const auto* concept = dynamic_cast<const ConceptNode*>(list->parent()))
            m_digestsAsStored.insert(concept, digest);
    }
    // Assigning new vectors releases the memory, which clear() would keep.
    m_skipped = std::vector<Skipped>();
    m_listsWithSkips = std::vector<std::pair<PropertyList*, size_t>>();
}

void StoredTranslations::putBack(const QSet<QPair<QString, QString>>& replaced)
{
    ChangeManager* changes = ChangeManager::instance();
    changes->startBulkOperation();
    try {
        // The order matters: missing languages can only be told once the entries are in their
        // lists, and the digests must include the translations added for them.
        putBackRange(0, m_entries.size(), replaced);
        m_entries = std::vector<Entry>();
        addLeftOutTranslations(m_project);
        computeDigestsAsStored();
    } catch (...) {
        // The bulk operation is closed on an exception too, otherwise it would stay open for later
        // changes.
        changes->finishBulkOperation();
        throw;
    }
    changes->finishBulkOperation();
}

void StoredTranslations::addLeftOutTranslations(Project* project)
{
    // Every ID has one per project language.
    const QStringList languages = project->languageCodes(1);
    for (ConceptNode* concept : CollectNodesVisitor::collectConceptNodes(project->folderNode())) {
        WorkPulse::beat();
        PropertyListT<Translation>* translations = concept->translationsProperty();
        QStringList present;
        present.reserve(translations->count());
        for (int i = 0; i < translations->count(); ++i)
            present << translations->at(i)->language();
        // With project languages en, de and fr, an ID holding two en forms and one fr gets a
        // single de translation; one form is enough for a language to count as present.
        for (const QString& language : languages) {
            if (present.contains(language))
                continue;
            auto* created = new Translation(project);
            created->languageProperty()->setValue(language);
            translations->add(static_cast<Property*>(created));
        }
    }
}
