#include "services/translation/SimilarPhrases.h"

#include "core/WorkPulse.h"
#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/Translation.h"
#include "property/ChangeManager.h"
#include "property/PropertyList.h"
#include "property/PropertyValues.h"

#include <QStringList>
#include <QThreadPool>
#include <QtConcurrent>

SimilarPhrases::SimilarPhrases()
{
    connect(&m_watcher, &QFutureWatcher<QList<SimilarPhrasesAlgorithm::MatchedPhrase>>::finished, this,
            &SimilarPhrases::searchFinished);
}

SimilarPhrases::~SimilarPhrases()
{
    // Before m_project goes: a project dying with us must not notify us.
    if (ChangeManager* manager = ChangeManager::existingInstance())
        manager->detachObserver(this);
}

void SimilarPhrases::setProject(const ProjectPtr& project)
{
    m_project = project;
    rebuildIndex();
}

QString SimilarPhrases::phraseText(const ConceptNode* concept) const
{
    if (!m_project)
        return QString();
    const QString primary = m_project->primaryLanguageProperty()->value();
    if (primary.isEmpty())
        return QString();
    QStringList texts;
    for (const Translation* translation : concept->translations(primary))
        texts << translation->text();
    return texts.join(QLatin1Char('|'));
}

void SimilarPhrases::rebuildIndex()
{
    ChangeManager::instance()->detachObserver(this);
    m_phrases.clear();
    m_concepts.clear();
    m_textIndex.clear();
    m_searchedConcept = nullptr;

    if (m_project) {
        m_project->primaryLanguageProperty()->addObserver(this);
        const QString primary = m_project->primaryLanguageProperty()->value();
        if (!primary.isEmpty()) {
            const CollectNodesVisitor collected(m_project->folderNode());
            for (FolderNode* folder : collected.folderNodes())
                folder->children()->addObserver(this);
            m_concepts = collected.conceptNodes();
            m_textIndex.reserve(2 * m_concepts.size());
            m_phrases.reserve(m_concepts.size());
            QStringList texts;
            for (int i = 0; i < m_concepts.size(); ++i) {
                texts.clear();
                for (Translation* translation : m_concepts.at(i)->translations(primary)) {
                    PropertyString* const text = translation->textProperty();
                    texts << text->value();
                    text->addObserver(this);
                    m_textIndex.insert(text, i);
                }
                // What phraseText gives.
                m_phrases.append(texts.join(QLatin1Char('|')));
                // A large project's index takes long; it is rebuilt inside
                // change deliveries, which run to their end.
                WorkPulse::beatWithoutCancel();
            }
        }
    }
    // A waiting ID that left the tree (removed, or its project replaced) may
    // be deleted before its turn comes; drop it while the old index still
    // proves which nodes were alive.
    if (m_waitingConcept && !m_concepts.contains(m_waitingConcept))
        m_waitingConcept = nullptr;
}

void SimilarPhrases::observableChanged(Observable* observable)
{
    if ((m_project && observable == m_project->primaryLanguageProperty())
        || dynamic_cast<PropertyList*>(observable)) {
        rebuildIndex();
        return;
    }
    const auto found = m_textIndex.constFind(dynamic_cast<PropertyString*>(observable));
    if (found == m_textIndex.constEnd())
        return;
    const int i = found.value();
    if (i < 0 || i >= m_phrases.size() || i >= m_concepts.size())
        return;
    ConceptNode* const concept = m_concepts.at(i);
    m_phrases[i] = phraseText(concept);
    if (concept == m_searchedConcept)
        search(concept);
}

bool SimilarPhrases::search(ConceptNode* concept)
{
    if (!concept)
        return false;
    const QString text = phraseText(concept);
    if (text.isEmpty())
        return false;
    if (m_watcher.isRunning()) {
        m_waitingConcept = concept;
        return true;
    }
    QList<SimilarPhrasesAlgorithm::MatchedPhrase> (*const find)(const QString&, const QList<QString>&) =
        &SimilarPhrasesAlgorithm::findSimilarPhrases;
    // run() stores its own copies of text and phrases; later edits of the
    // index leave the running search's copy as it was.
    m_watcher.setFuture(QtConcurrent::run(QThreadPool::globalInstance(), find, text, m_phrases));
    m_searchedConcept = concept;
    m_waitingConcept = nullptr;
    return true;
}

void SimilarPhrases::searchFinished()
{
    const QList<SimilarPhrasesAlgorithm::MatchedPhrase> matches = m_watcher.future().result();
    QList<ConceptNode*> similarConcepts;
    if (m_searchedConcept) {
        for (const SimilarPhrasesAlgorithm::MatchedPhrase& match : matches) {
            if (match.index < 0 || match.index >= m_concepts.size())
                continue;
            ConceptNode* const concept = m_concepts.at(match.index);
            if (concept != m_searchedConcept)
                similarConcepts.append(concept);
        }
    }
    emit similarPhrasesFound(similarConcepts);

    ConceptNode* const waiting = m_waitingConcept;
    m_waitingConcept = nullptr;
    // Only a node of the current tree is known to be alive.
    if (waiting && m_concepts.contains(waiting))
        search(waiting);
}
