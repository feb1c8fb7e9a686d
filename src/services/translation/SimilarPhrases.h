#pragma once

#include "model/Project.h"
#include "property/Observer.h"
#include "services/translation/SimilarPhrasesAlgorithm.h"

#include <QFutureWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class ConceptNode;
class PropertyString;

// Finds, for one translation ID, the other IDs whose primary-language text
// resembles its own. It keeps an index with one phrase per ID (the ID's
// primary-language texts, all plural forms, joined by "|") that follows the
// project: a change of the tree's structure or of the primary language
// rebuilds it, a text edit updates one entry and repeats the search being
// shown when it was that ID's text. A rebuild beats WorkPulse without cancel
// between IDs.
//
// One search runs at a time on the global thread pool, over copies of the
// phrases; the answer comes back on the GUI thread. A request made while one
// runs waits, replacing any earlier waiting request, and is dropped when its
// ID has left the tree by the time it would start. The nodes belong to the
// project; the service only reads it. GUI thread only. Destruction does not
// wait for a running search: its result is dropped.
class SimilarPhrases : public QObject, public Observer
{
    Q_OBJECT

public:
    SimilarPhrases();
    ~SimilarPhrases() override;

    // A null project empties the index.
    void setProject(const ProjectPtr& project);
    // False, changing nothing, when the ID's phrase is empty (no project, no
    // primary language or a single empty primary text); true when its search
    // was started or queued.
    bool search(ConceptNode* concept);

    void observableChanged(Observable* observable) override;

signals:
    // The answer to the last search, best match first, the searched ID left
    // out; empty when the tree changed while it ran.
    void similarPhrasesFound(const QList<ConceptNode*>& similarConcepts);

private:
    void rebuildIndex();
    QString phraseText(const ConceptNode* concept) const;
    void searchFinished();

    ProjectPtr m_project;
    QList<QString> m_phrases;
    QList<ConceptNode*> m_concepts;
    // Keys are only compared, never dereferenced.
    QHash<PropertyString*, int> m_textIndex;
    // Compared with m_concepts before use, never dereferenced first: it may
    // have been deleted since it was asked for.
    ConceptNode* m_waitingConcept = nullptr;
    ConceptNode* m_searchedConcept = nullptr;
    QFutureWatcher<QList<SimilarPhrasesAlgorithm::MatchedPhrase>> m_watcher;
};
