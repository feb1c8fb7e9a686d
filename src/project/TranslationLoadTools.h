#pragma once

#include "project/TranslationBuffer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class ConceptNode;
class IErrorReporter;
class PackedReads;
class Project;
class Translation;
class TreeNode;
class TranslationFileStore;
enum IdCheckResult : qint32;
using ProjectPtr = QSharedPointer<Project>;

// Reads the translation files of the open project into its buffer and merges
// what was read into the ID tree, one undo macro "load translations" per
// translation URL and one "load source texts"; records and compares the
// on-disk state of the files. The controller makes one per attached project
// and runs a load step as: readTranslationFiles, the checks, loadTranslations,
// clearBuffer, so the buffer is empty between steps.
//
// Tree errors and invalid IDs go to the error reporter (not owned, must
// outlive the tools); nothing here throws for bad file content. GUI thread
// only.
class TranslationLoadTools
{
    Q_DECLARE_TR_FUNCTIONS(TranslationLoadTools)

public:
    // Called on the GUI thread as each file is about to be read and after each
    // file is merged, with the steps so far and those of the whole load step
    // (twice the paths). It must not touch the project.
    using ProgressCallback = std::function<void(int done, int total)>;

    // The file store, when given, is not owned and must outlive the tools;
    // the buffer reads through it.
    TranslationLoadTools(const ProjectPtr& project, IErrorReporter* errorReporter,
                         TranslationFileStore* fileStore = nullptr);
    ~TranslationLoadTools();

    TranslationBuffer* buffer() const { return m_buffer.get(); }
    void setProgressCallback(ProgressCallback callback) { m_progress = std::move(callback); }

    // Each path must be the path of one of the project's translation URLs.
    // Every path is read, also after a failure; true when all were. A URL
    // that fails to read, or whose file is missing while the project holds
    // data for it (an ID of its package no other file delivers, or a
    // translation in its language with a flag, text or sort id), is held: the
    // merge leaves that package's IDs and texts in that language as they are.
    // A missing file of that kind is a warning naming it, not a failure; one
    // the project holds nothing for loads as empty, with a warning when the
    // project named it at open and silently for a language added since.
    // Each missing file is warned about once, until it is there again. A
    // missing file of the source language whose texts the other languages'
    // files hold (see sourceTextFiles) is read from those, without a warning.
    bool readTranslationFiles(const QStringList& paths);
    // Work that makes the tree whole (see StoredTranslations), run once by
    // the next readTranslationFiles after its files are read and before
    // anything looks at the tree, or by completeTree, whichever comes first.
    // It is given the packages and languages (package name, language code)
    // whose plural forms an open's merge makes anew: those of the files read,
    // none from completeTree. What it throws passes through.
    using TreeCompletion = std::function<void(const QSet<QPair<QString, QString>>& replaced)>;
    void setTreeCompletion(TreeCompletion completion) { m_treeCompletion = std::move(completion); }
    void completeTree();
    // Until the next merge: the digests of translation lists as the project
    // file stores them, where the tree holds them without the plural forms
    // the merge makes anew (StoredTranslations::listDigestsAsStored).
    void setListDigestsAsStored(QHash<const ConceptNode*, size_t> digests) { m_listDigestsAsStored = std::move(digests); }
    // The translation URL paths whose files failed to read in the last step
    // that read them, until they read again: held by the merge, and not to
    // be saved, since the project holds none of what they contain. The
    // project is told them with their reasons after every read
    // (Project::setUnreadableTranslationUrls).
    QStringList unreadablePaths() const;
    // The missing source-language files whose texts the last step that read
    // them took from the other languages' files (see readTranslationFiles),
    // each with the sourceTextDigest of its package after the merge.
    QHash<QString, size_t> readFromLanguageFiles() const { return m_readFromLanguageFiles; }
    // A hash of the IDs below unit with their texts in language.
    static size_t sourceTextDigest(TreeNode* unit, const QString& language);
    // The format the loaders reported last; empty when none did.
    QString proposedFileFormat() const;
    // Reports every buffered ID that cannot be one (code 6); true when none.
    // IDs that only the tree format cannot hold (a blank segment, too many)
    // make the project use its list fallback format instead, with one
    // warning (code 5) naming the first of them; true then too. Entries
    // whose whole ID is empty or blank are first set aside: they reach no
    // tree and no check, and one warning per file names the file, the line
    // of the first and how many there are.
    bool validateTranslationIds();
    // How many distinct IDs the last validateTranslationIds checked: reused
    // reads that passed before are not checked again.
    int lastCheckedIds() const { return m_lastCheckedIds; }
    // Merges the buffered source texts; reports a conflict (code 3) and
    // gives false.
    bool checkSourceTexts();
    // Resolves IDs that clash with the tree; false when the load must stop.
    bool handleConflicts(bool reload);
    // Writes every loaded URL into the tree, freeing each one's buffered
    // entries once written (the records stay). A reload first drops the IDs
    // that no file holds any more and clears the texts of the others, except
    // what a held URL keeps; with a file store it reaches the same tree but
    // touches only the texts that change (plural forms are still made anew).
    // False
    // when an entry could not be placed in the tree (it was reported and
    // skipped; the rest is merged).
    bool loadTranslations(bool reload);
    // One buffered URL, in one macro; clearFirst empties the texts of the
    // record's package in its language first. False when an entry was
    // skipped.
    bool loadTranslationFile(const QString& urlPath, bool clearFirst);
    // The merged source texts in the primary language, when there is one;
    // false when an entry was skipped.
    bool loadSourceTexts();
    // Also ends the holds of the step.
    void clearBuffer();
    // How many URLs the step that clearBuffer ended took from the file store.
    int lastReusedUrls() const { return m_lastReusedUrls; }
    // How many URLs the last loadTranslations wrote into the tree.
    int lastMergedUrls() const { return m_lastMergedUrls; }

    // knownDigest as TranslationUrl::recordFileState takes it.
    void rememberFileStates(const std::function<QByteArray(const QString&)>& knownDigest = {});
    // True at the first translation URL whose files changed since
    // rememberFileStates.
    bool filesChangedOnDisk() const;

    // Empties the texts of one language (every language when empty): a
    // singular translation keeps its place with no text and no position, a
    // plural form is removed. Approved flags and concept data stay. Beats
    // WorkPulse between concepts.
    void clearTranslations(const QList<ConceptNode*>& concepts, const QString& language);
    // Removes every concept that no buffered entry names, unless it has a
    // translation in a language its package is held in; returns the others
    // in tree order.
    QList<ConceptNode*> prepareReload();
    // Removes the concepts that have no translation a file delivered or a
    // user wrote.
    void removeEmptyConcepts(const QList<ConceptNode*>& concepts);
    // The placeholder prefix of a template project's paths: such files never
    // exist on disk, and are held without a warning.
    static QString demoPathPrefix();
    // The buffer's key of the source language's read of a file it shares
    // with another language (Project::sourceFileSharer): the buffer keys
    // reads by URL path, and that path is the other language's.
    static QString sharedSourceKey(const QString& path);
    static bool isSharedSourceKey(const QString& urlPath);
    // Hands the free pages of the allocator's heaps back to the system, on
    // the pool while this thread beats: what the parses and the merge freed
    // stays resident otherwise, as much again as a large tree.
    static void releaseFreeMemory();

    // Per concept of the tree, a hash of the language and plural form of each
    // of its translations in their order: all the project file keeps of a
    // translation list but the approvals. A merge removes and makes plural
    // forms anew; comparing the hashes before and after tells whether it
    // left the lists as they were. Before the merge, a list given in
    // setListDigestsAsStored counts as stored; the merge drops those.
    QHash<const ConceptNode*, size_t> translationListDigests() const;

    // Writes the entries of one language into the tree, creating concepts and
    // translations as needed; later entries win. An entry whose path cannot
    // hold a concept is reported and skipped; false then.
    bool applyEntries(const QString& language, const QList<TranslationBuffer::Entry>& entries);
    void applyEntry(ConceptNode* concept, Translation* translation, const TranslationBuffer::Entry& entry);
    // Description, comment and parameters, each only when the entry has it.
    void applyConceptData(ConceptNode* concept, const TranslationBuffer::Entry& entry);

private:
    void completeTree(const QSet<QPair<QString, QString>>& replaced);
    Q_DISABLE_COPY_MOVE(TranslationLoadTools)

    // Where applyEntries takes its entries from: a list, or a stowed read's
    // packed form, whose ID paths are only read for IDs the merge has not
    // found yet.
    class EntrySource;
    class ListedEntries;
    class PackedEntries;
    bool applyEntriesFrom(const QString& language, EntrySource& source);
    // Whether applyEntry gives the concepts the notes of this language.
    bool takesConceptNotes(const QString& language) const;

    bool hasNestedKeys() const;
    // The switch of validateTranslationIds to the list fallback format, when
    // every invalid ID is sound as one flat segment; false changes nothing.
    // The set-aside step of validateTranslationIds.
    void setAsideBlankIds();
    bool fallBackToFlatIds(const QHash<QStringList, IdCheckResult>& invalid);
    // gettext only: one warning naming the files where one message is plural
    // in one file and singular in another. Each file keeps its own shape on
    // save; a text given to the other shape would define it twice.
    void warnAboutPluralShapes();
    void hold(const QString& package, const QString& language);
    // For the source language of a package whose file is missing, where the
    // loader's language files hold the source texts: the existing, readable
    // files of the package's other languages in the project's language
    // order (the order saving compares them in). Empty otherwise.
    QStringList sourceTextFiles(const QString& package, const QString& language) const;
    bool hasHeldTranslation(const ConceptNode* concept) const;
    // Whether the package has an ID no delivered path names, or a translation
    // in the language with an approved flag, a text or a sort id.
    bool projectHoldsDataFor(const QString& package, const QString& language,
                             const QSet<QStringList>& delivered) const;
    // The tree paths at which applyEntries places the buffered entries.
    QSet<QStringList> deliveredTreePaths() const;
    // clearTranslations for every language of the concepts that is not held.
    void clearUnheldTranslations(const QList<ConceptNode*>& concepts);
    // Whether the concept's package is held in the language.
    bool isHeld(const ConceptNode* concept, const QString& language) const;
    // Package name to the languages held or whose merge this step skips.
    QHash<QString, QSet<QString>> leftAloneLanguages() const;
    // prepareReload for a step whose packed reads the tree still holds: the
    // concepts they delivered stay without building their paths.
    QList<ConceptNode*> prepareIncrementalReload(const std::vector<const ConceptNode*>& packed);
    // The plural forms of the concepts in every language that is not held.
    void removeUnheldPluralForms(const QList<ConceptNode*>& concepts);
    // Empties the base translations, in the languages not held, that no entry
    // of the step was written into: clearTranslations for what the files no
    // longer deliver.
    void clearUnappliedTranslations(const QList<ConceptNode*>& concepts);
    void reportProgress();
    // Every concept of the tree by the path of names that leads to it, for
    // the merge: a lookup through the sorted siblings per entry is what a
    // large project's load would wait for.
    void indexConcepts();

    ProjectPtr m_project;
    IErrorReporter* m_errorReporter = nullptr;
    std::unique_ptr<TranslationBuffer> m_buffer;
    // The reads a step may leave packed and what the last merge wrote.
    std::unique_ptr<PackedReads> m_packed;
    int m_sortCounter = 0;
    QString m_firstLanguageCode;
    // Package name to the languages held in the current step.
    QHash<QString, QSet<QString>> m_held;
    // Path to the first error of its read.
    QHash<QString, QString> m_unreadable;
    // The translation URL paths the project named when the tools were made
    // (at open): only a missing one of those is worth a warning.
    QSet<QString> m_pathsAtOpen;
    // The missing files warned about, until they are there again.
    QSet<QString> m_reportedMissing;
    QHash<QString, size_t> m_readFromLanguageFiles;
    // While a reload merges: the translations an entry was written into.
    bool m_trackApplied = false;
    QSet<const Translation*> m_applied;
    // While loadTranslations runs: see indexConcepts.
    QHash<QStringList, ConceptNode*> m_conceptIndex;
    bool m_conceptsIndexed = false;
    // While loadTranslations runs: the concept of each of the buffer's
    // distinct paths, by the entries' pathIndex, once one entry found it.
    std::vector<ConceptNode*> m_conceptByPathIndex;
    // While loadTranslationFile applies a URL's entries: the concepts they
    // go to, and whether each ID path is its tree path (see
    // PackedReads::MergedUrl).
    std::vector<const ConceptNode*>* m_appliedConcepts = nullptr;
    bool m_appliedPathsAreTreePaths = true;
    // Package name to the languages whose merge this step skips.
    QHash<QString, QSet<QString>> m_skipped;
    ProgressCallback m_progress;
    TreeCompletion m_treeCompletion;
    QHash<const ConceptNode*, size_t> m_listDigestsAsStored;
    int m_progressDone = 0;
    int m_progressTotal = 0;
    int m_lastReusedUrls = 0;
    int m_lastMergedUrls = 0;
    int m_lastCheckedIds = 0;
};
