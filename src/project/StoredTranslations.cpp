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

void StoredTranslations::add(PropertyList* list, const QString& language, const QString& pluralForm, bool approved)
{
    m_entries.push_back({list, idOf(language), idOf(pluralForm), approved});
}

void StoredTranslations::putBackLast(PropertyList* list)
{
    size_t begin = m_entries.size();
    while (begin > 0 && m_entries[begin - 1].list == list)
        --begin;
    if (begin == m_entries.size())
        return;
    putBackRange(begin, m_entries.size());
    m_entries.resize(begin);
}

void StoredTranslations::putBackRange(size_t begin, size_t end)
{
    for (size_t i = begin; i < end; ++i) {
        if (i % 1024 == 0)
            WorkPulse::beat();
        const Entry& entry = m_entries[i];
        auto* translation = new Translation(m_project);
        translation->languageProperty()->setValue(m_texts.at(entry.language));
        translation->pluralFormProperty()->setValue(m_texts.at(entry.pluralForm));
        translation->approvedProperty()->setValue(entry.approved);
        entry.list->add(QSharedPointer<Property>(translation));
    }
}

void StoredTranslations::putBack()
{
    ChangeManager* changes = ChangeManager::instance();
    changes->startBulkOperation();
    try {
        putBackRange(0, m_entries.size());
        m_entries = std::vector<Entry>();
        addLeftOutTranslations(m_project);
    } catch (...) {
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
        for (const QString& language : languages) {
            if (present.contains(language))
                continue;
            auto* created = new Translation(project);
            created->languageProperty()->setValue(language);
            translations->add(static_cast<Property*>(created));
        }
    }
}
