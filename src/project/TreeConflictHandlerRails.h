#pragma once

#include "project/TreeConflictHandler.h"

#include <QList>
#include <QSet>
#include <QStringList>

// Rails keeps plural forms as children of the ID (count.items.one,
// count.items.other), so an ID that is a plain text in one file and a set of
// plural forms in another conflicts in the tree. Such IDs become a folder
// whose "other" child holds the plain text. Any conflict of another kind
// leaves everything to the base handling. Used once, for one load.
class TreeConflictHandlerRails : public TreeConflictHandler
{
public:
    explicit TreeConflictHandlerRails(IErrorReporter* errorReporter);
    ~TreeConflictHandlerRails() override;

    bool handleConflicts(Project* project, TranslationBuffer* buffer, bool isReload) override;

    QList<QStringList> existingConflicts() const { return m_existingConflicts; }
    QList<QStringList> bufferedConflicts() const { return m_bufferedConflicts; }
    bool hasOtherConflicts() const { return m_hasOtherConflicts; }

private:
    void analyseConflicts(const QList<QStringList>& existing, const QList<QStringList>& buffered);
    // The leaves of one side that are also the prefix of some ID, sorted
    // naturally; empty, with hasOtherConflicts set, as soon as one of them
    // does not look like a set of plural forms.
    QList<QStringList> pluralizationConflicts(const QSet<QStringList>& leaves, const QSet<QStringList>& allPrefixes,
                                              const QList<QStringList>& allLeaves);
    // One "Convert pluralization IDs" step: existing IDs become folders with
    // an "other" child; buffered ones get the segment "other".
    void convertPluralizationIds(Project* project, TranslationBuffer* buffer);

    QList<QStringList> m_existingConflicts;
    QList<QStringList> m_bufferedConflicts;
    bool m_hasOtherConflicts = false;
};
