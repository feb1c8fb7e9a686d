#include "project/ProjectEditTracker.h"

#include "model/ConceptNode.h"
#include "model/IFrameworkInfo.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "property/PropertyChangeListeners.h"

#include <iterator>

ProjectEditTracker::ProjectEditTracker(const ProjectPtr& project)
    : m_project(project)
{
}

ProjectEditTracker::~ProjectEditTracker()
{
    if (m_registered)
        PropertyChangeListeners::remove(m_project.data(), this);
}

void ProjectEditTracker::updateRegistration()
{
    const bool wanted = !(m_everything && m_projectFileChanged);
    if (wanted == m_registered)
        return;
    m_registered = wanted;
    if (wanted)
        PropertyChangeListeners::add(m_project.data(), this);
    else
        PropertyChangeListeners::remove(m_project.data(), this);
}

void ProjectEditTracker::propertyChanged(Property* property)
{
    if (m_everything && m_projectFileChanged)
        return;
    // An ID's parameters come from the primary language's file and the
    // project file leaves them out: the load that sets them changes nothing
    // a write of the project would put there.
    const auto* parametersOf = dynamic_cast<const ConceptNode*>(property->parent());
    const bool fromFilesOnly = parametersOf && property == parametersOf->parametersProperty();
    if (m_everything && fromFilesOnly)
        return;
    if (m_everything) {
        // Only the project file counts, and it keeps no texts.
        const auto* owner = dynamic_cast<const Translation*>(property->parent());
        if (owner && property != owner->approvedProperty() && property != owner->pluralFormProperty()
            && property != owner->languageProperty())
            return;
        const auto* concept = m_passesOverTranslationLists ? dynamic_cast<const ConceptNode*>(property->parent()) : nullptr;
        if (concept && property == concept->translationsProperty())
            return;
    }
    // Up from the changed property: the translation it is part of, if any,
    // and the file it lies in (the package, and the node below it).
    Translation* translation = nullptr;
    const TreeNode* changedNode = nullptr;
    const TreeNode* belowPackage = nullptr;
    const TreeNode* package = nullptr;
    Property* top = property;
    for (Property* current = property; current; current = current->parent()) {
        top = current;
        if (package)
            continue;
        if (auto* node = dynamic_cast<TreeNode*>(current)) {
            if (!changedNode)
                changedNode = node;
            if (node->isPackage())
                package = node;
            else
                belowPackage = node;
        } else if (!translation && !belowPackage) {
            translation = dynamic_cast<Translation*>(current);
        }
    }
    // Outside the tree nothing is saved until it is put back.
    if (top != m_project.data())
        return;
    // A save under another name: the translation files keep their absolute
    // paths and their texts, only the project file's relative paths move.
    if (property == m_project->filenameProperty()) {
        markProjectFileChanged();
        return;
    }
    if (!package || !belowPackage) {
        forgetBaseline();
        return;
    }
    const bool field = translation && property != translation;
    const bool languageOnly = field && property != translation->languageProperty()
                              && !m_project->isPrimaryLanguage(translation->language());
    // The project file keeps the approval and the plural form of a
    // translation, never its text or flags.
    if (!fromFilesOnly
        && (!field || property == translation->approvedProperty() || property == translation->pluralFormProperty()
            || property == translation->languageProperty()))
        m_projectFileChanged = true;
    if (m_everything) {
        updateRegistration();
        return;
    }
    // Only the node a file is written for counts: keeping the IDs under the
    // other one too would hold an entry per edited ID of a package's top
    // level, whatever the cap.
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    const TreeNode* unit = framework && framework->fileMode() == 1 ? belowPackage : package;
    const QString language = languageOnly ? translation->language() : QString();
    // A file edited as a whole needs no list of its edited IDs.
    if (isEditedWhole(language, unit))
        return;
    // A change of an ID's translations stays with the ID.
    const auto* concept = changedNode->isConcept() ? static_cast<const ConceptNode*>(changedNode) : nullptr;
    if (concept && (translation || property == concept->translationsProperty()) && markEditedId(language, unit, concept))
        return;
    markEditedWhole(language, unit);
}

bool ProjectEditTracker::isEditedWhole(const QString& language, const TreeNode* unit) const
{
    return m_editedUnits.contains(unit) || (!language.isEmpty() && m_editedLanguages.contains(qMakePair(language, unit)));
}

void ProjectEditTracker::markEditedWhole(const QString& language, const TreeNode* unit)
{
    // The source language's texts are written into the other languages'
    // files of some formats: an empty language marks every language.
    // Its edited IDs tell the save nothing more now.
    if (language.isEmpty()) {
        m_editedUnits.insert(unit);
        for (auto it = m_editedIds.begin(); it != m_editedIds.end();)
            it = it.key().second == unit ? m_editedIds.erase(it) : std::next(it);
    } else {
        m_editedLanguages.insert(qMakePair(language, unit));
        m_editedIds.remove(qMakePair(language, unit));
    }
}

bool ProjectEditTracker::markEditedId(const QString& language, const TreeNode* unit, const ConceptNode* concept)
{
    QSet<const ConceptNode*>& ids = m_editedIds[qMakePair(language, unit)];
    // Checked before the insert: a pre-translation of a large project would
    // otherwise hold an entry for every ID it changed until the save.
    if (ids.size() >= s_maxEditedIds && !ids.contains(concept))
        return false;
    ids.insert(concept);
    return true;
}

qsizetype ProjectEditTracker::heldEditedIds() const
{
    qsizetype held = 0;
    for (const QSet<const ConceptNode*>& ids : m_editedIds)
        held += ids.size();
    return held;
}

void ProjectEditTracker::forgetBaseline()
{
    m_everything = true;
    m_projectFileChanged = true;
    m_editedUnits.clear();
    m_editedLanguages.clear();
    m_editedIds.clear();
    m_projectFilePath.clear();
    updateRegistration();
}

void ProjectEditTracker::forgetFileBaseline()
{
    m_everything = true;
    m_editedUnits.clear();
    m_editedLanguages.clear();
    m_editedIds.clear();
    updateRegistration();
}

void ProjectEditTracker::markProjectFileChanged()
{
    m_projectFileChanged = true;
    m_projectFilePath.clear();
    updateRegistration();
}

void ProjectEditTracker::markFilesSaved()
{
    m_everything = false;
    m_editedUnits.clear();
    m_editedLanguages.clear();
    m_editedIds.clear();
    updateRegistration();
}

void ProjectEditTracker::markProjectFileSaved(const QString& path)
{
    markProjectFileSaved(path, TranslationFileStore::stampFile(path));
}

void ProjectEditTracker::markProjectFileSaved(const QString& path, const TranslationFileStore::FileStamp& stamp)
{
    m_projectFileStamp = stamp;
    m_projectFileChanged = m_projectFileStamp.size < 0;
    m_projectFilePath = m_projectFileChanged ? QString() : path;
    updateRegistration();
}

bool ProjectEditTracker::projectFileIsCurrent(const QString& path) const
{
    return !m_projectFileChanged && !path.isEmpty() && path == m_projectFilePath
           && TranslationFileStore::keepsStampedBytes(path, m_projectFileStamp);
}

bool ProjectEditTracker::isEdited(const QString& language, const TreeNode* unit) const
{
    return m_everything || m_editedUnits.contains(unit) || m_editedLanguages.contains(qMakePair(language, unit))
           || m_editedIds.contains(qMakePair(language, unit)) || m_editedIds.contains(qMakePair(QString(), unit));
}

bool ProjectEditTracker::editedIds(const QString& language, const TreeNode* unit,
                                   QSet<const ConceptNode*>& ids) const
{
    if (m_everything || m_editedUnits.contains(unit) || m_editedLanguages.contains(qMakePair(language, unit)))
        return false;
    ids = m_editedIds.value(qMakePair(language, unit));
    ids.unite(m_editedIds.value(qMakePair(QString(), unit)));
    return ids.size() <= s_maxEditedIds;
}
