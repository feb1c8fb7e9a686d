#pragma once

#include "project/TranslationFileStore.h"
#include "property/IPropertyChangeListener.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QSharedPointer>
#include <QString>

class ConceptNode;
class Project;
class TreeNode;
using ProjectPtr = QSharedPointer<Project>;

// Which translation files of a project may no longer hold what the project
// holds for them, and whether the project file may no longer hold what a
// write would put there, since the last baseline: told by every property
// change of the project (a PropertyChangeListeners listener while a baseline
// stands, so a load, which changes everything, pays nothing).
//
// A change is placed as narrowly as the tree tells: a text, approval or flag
// of a translation marks that language of the ID's file (of the source
// language: every language, as some formats write its texts into every
// file); any other change of an ID (its name, comment, the list of its
// translations) marks every language of its file; anything outside the
// files' subtrees (languages, packages, settings, the folders above the
// files, an ID added directly to a package) marks every file. A file is the
// package node, or in file mode 1 the package's child, that
// TranslationSaveTools writes one file per language for. A change of a
// property outside the project's tree (an ID an undo command holds) counts
// only once it is put back, which is a change of the tree. The project file
// keeps no texts and flags of translations and no parameters of IDs, so only
// other changes count for it.
//
// Within a file, a change of an ID's translations (a text, flag or plural
// form, a translation added or removed) is also placed on the ID, so that a
// save can compare only the edited IDs with what the file holds; any other
// change of the file's subtree (an ID renamed, added, removed or moved, its
// comment) counts for the whole file, and so do more edited IDs of one file
// than s_maxEditedIds.
//
// While only the project file has a baseline, a change of a translation's
// text, position or change flag is passed over at once: a load makes one per
// text. Changes a merge makes to translation lists can be passed over too
// (setPassesOverTranslationLists).
//
// After construction every file counts as edited and the project file as
// changed: nothing is known of them yet. GUI thread only.
class ProjectEditTracker : public IPropertyChangeListener
{
public:
    explicit ProjectEditTracker(const ProjectPtr& project);
    ~ProjectEditTracker() override;

    void propertyChanged(Property* property) override;

    // Every file counts as edited and the project file as changed: for work
    // that changes much and ends with a baseline of its own.
    void forgetBaseline();
    // Every file counts as edited; the project file's baseline stays, and
    // the changes from now on tell whether it still holds (a load, which
    // rewrites the texts but mostly leaves what the project file holds).
    void forgetFileBaseline();
    // From now on only changes count for the translation files: call when
    // every file holds what the project holds for it (after a load or a
    // save of every file).
    void markFilesSaved();
    // The same for the project file, which now has the bytes a write of the
    // project gives at path.
    // stamp, when given, is that of the bytes written (the file is not read
    // back).
    void markProjectFileSaved(const QString& path);
    void markProjectFileSaved(const QString& path, const TranslationFileStore::FileStamp& stamp);

    // While set, the project file passes over changes of the translation
    // lists of IDs: for a merge, which removes plural forms and makes them
    // anew, and whose caller compares the lists before and after
    // (markProjectFileChanged when they differ). Only while every file
    // counts as edited.
    void setPassesOverTranslationLists(bool passes) { m_passesOverTranslationLists = passes; }
    void markProjectFileChanged();

    // Whether the file of unit in language may differ from what the project
    // holds for it.
    bool isEdited(const QString& language, const TreeNode* unit) const;
    // The IDs of unit whose translations in language were edited: beyond
    // them, the file holds what the project holds for it. False when the
    // file counts as edited as a whole.
    bool editedIds(const QString& language, const TreeNode* unit, QSet<const ConceptNode*>& ids) const;

    static constexpr int s_maxEditedIds = 4096;
    // How many edited IDs are kept over all files: at most s_maxEditedIds
    // for each file and language, none for a file edited as a whole.
    qsizetype heldEditedIds() const;
    // Whether anything the project file holds may have changed.
    bool projectFileContentChanged() const { return m_projectFileChanged; }
    // Whether the file at path has the bytes a write of the project would
    // give: nothing it holds changed since it was marked saved there, and
    // its bytes are still those.
    bool projectFileIsCurrent(const QString& path) const;

private:
    // Listening only while there is something to learn.
    void updateRegistration();
    // False when the file has more edited IDs than are kept; the ID is then
    // not added. An empty language stands for every language.
    bool markEditedId(const QString& language, const TreeNode* unit, const ConceptNode* concept);
    // Whether the file counts as edited as a whole in the language (in
    // every language for an empty one).
    bool isEditedWhole(const QString& language, const TreeNode* unit) const;
    void markEditedWhole(const QString& language, const TreeNode* unit);

    ProjectPtr m_project;
    bool m_registered = false;
    bool m_everything = true;
    bool m_projectFileChanged = true;
    bool m_passesOverTranslationLists = false;
    // Files edited in every language.
    QSet<const TreeNode*> m_editedUnits;
    // Files edited in one language.
    QSet<QPair<QString, const TreeNode*>> m_editedLanguages;
    // The edited IDs of files edited by ID only, by language and file; an
    // empty language stands for every language. The IDs are dereferenced
    // only while their file is not edited as a whole: removing an ID from
    // the tree is a change of its file.
    QHash<QPair<QString, const TreeNode*>, QSet<const ConceptNode*>> m_editedIds;
    QString m_projectFilePath;
    TranslationFileStore::FileStamp m_projectFileStamp;
};
