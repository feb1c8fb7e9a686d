#pragma once

#include "project/TranslationBuffer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

class ConceptNode;
class IErrorReporter;
class Project;

// What a load step knows of the reads it may leave packed or stowed, and
// what the last merge step wrote from them: the stored read of each URL the
// merge wrote whole (shared with the file store, so the same read is known by
// its bytes' address), the concepts its entries went to, and per read the
// hashes of its plural and singular messages. A reload asks it which reads
// the tree still holds as merged, so those need neither entries nor a merge.
//
// Belongs to one TranslationLoadTools; the project and the buffer are not
// owned and must outlive it. GUI thread only.
class PackedReads
{
public:
    // One URL a merge step wrote whole.
    struct MergedUrl
    {
        QString package;
        QString language;
        QByteArray packedEntries;
        // The concepts its entries were written into, sorted by address:
        // valid while the tree is as the merge left it.
        std::vector<const ConceptNode*> concepts;
        // Whether every entry's ID path is its concept's tree path (always
        // with nested keys; in flat formats when no ID has two segments).
        bool pathsAreTreePaths = true;
    };

    PackedReads(Project* project, TranslationBuffer* buffer);

    // Whether the tree is as the last merge step left it.
    bool treeMatchesLastMerge() const;
    // The stored reads a reload may leave packed, by URL path: see
    // urlsTheTreeMatches. Empty when none may.
    QHash<QString, const char*> readsToLeavePacked(bool nestedKeys) const;
    // After reading: unpacks what the step cannot leave packed after all
    // (everything when a package is held).
    void settle(bool anyHeld);
    // Concept notes come from one language a package's files are merged in
    // (the primary language or gettext's first): whether the record's is.
    bool deliversConceptNotes(const TranslationBuffer::UrlRecord& record) const;
    // The concepts the URLs' last merge wrote, sorted by address: of the
    // packed records, or of the others.
    std::vector<const ConceptNode*> mergedConcepts(bool packed) const;
    // Whether the last merge wrote the record's URL in its package and
    // language.
    bool lastMergeWrote(const QString& urlPath, const TranslationBuffer::UrlRecord& record) const;
    // The URLs of a reload whose merge would write what the tree holds: the
    // last merge step wrote these reads whole and no document changed since.
    // held is package name to the languages held in the step.
    QSet<QString> urlsTheTreeMatches(const QHash<QString, QSet<QString>>& held) const;
    // The conflict check with reads left packed; false when it could not
    // tell (the reads were unpacked then and the full check is to run).
    bool handleConflicts(bool reload, bool nestedKeys, IErrorReporter* errorReporter, bool& result);

    // The merge step: begun before it changes the tree, each URL written
    // whole is told, and remember keeps what urlsTheTreeMatches needs.
    void beginMerge();
    void addWritten(const QString& urlPath, MergedUrl written);
    void rememberMerged(const QSet<QString>& incomplete, const QHash<QString, QSet<QString>>& held);
    void dropStepMerged() { m_stepMerged.clear(); }
    // After a step that remembered: the tree is as it left it.
    void finishMerge(bool remembered);
    // Whether the step's IDs were free of conflicts, so a reload whose IDs
    // are among them needs no conflict check.
    void setStepConflictFree(bool conflictFree) { m_stepConflictFree = conflictFree; }
    // Ends the step, also after a merge that threw.
    void endStep();

    // After a URL's read: what the checks before the merge need of its
    // entries is taken while they are at hand (the shape digest when
    // keepShapes), and the buffer stows them.
    void stowRead(const QString& urlPath, bool keepShapes);
    // Whether the kept digest of a packed or stowed read says the read has a
    // plural message; false when no digest of this read is kept.
    bool keptShapeHasPlural(const QString& urlPath, const TranslationBuffer::UrlRecord& record,
                            bool& hasPlural) const;
    void clearShapeDigests() { m_shapeDigests.clear(); }
    // False when no message of the URLs is plural in one and singular in
    // another; true when one may be.
    bool shapesMayDiffer(const QStringList& urlPaths);

private:
    // Per URL: hashes of the package, message and context of each plural
    // and each singular message its read delivers, sorted, while that read
    // is the stored one (the same bytes' address), so a reload hashes only
    // the files that changed.
    struct ShapeDigest
    {
        QByteArray packedEntries;
        std::vector<size_t> plural;
        std::vector<size_t> singular;
    };
    ShapeDigest shapeDigestOf(const TranslationBuffer::UrlRecord& record) const;

    Project* const m_project;
    TranslationBuffer* const m_buffer;
    QHash<QString, MergedUrl> m_merged;
    QHash<QString, MergedUrl> m_stepMerged;
    // The project's changeSerial when the last merge step ended; see
    // urlsTheTreeMatches.
    quint64 m_mergedSerial = 0;
    bool m_mergedKnown = false;
    bool m_mergedConflictFree = false;
    bool m_stepConflictFree = false;
    QHash<QString, ShapeDigest> m_shapeDigests;
};
