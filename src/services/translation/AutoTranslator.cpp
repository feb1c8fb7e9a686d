#include "services/translation/AutoTranslator.h"

#include "model/ConceptNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "property/PropertyList.h"

#include <QVarLengthArray>

#include <algorithm>

namespace {

const QString s_canceled = QStringLiteral("Operation canceled");

// The text ConceptNode::translationText gives for a plural form, from the
// translations of one language in list order.
QString sourceTextOf(const QVarLengthArray<const Translation*, 4>& source, const QString& pluralForm)
{
    const Translation* shown = ConceptNode::translationForPluralForm(source.constData(), source.size(), pluralForm);
    return shown ? shown->textProperty()->value() : QString();
}

// Every translation the run may fill, with the source text of its plural form.
// The estimate runs on every click of the dialog over whole projects, so each
// ID's translations are walked once, without the list's checked casts.
template <typename Visit>
void forEachEligible(const QList<ConceptNode*>& nodes, const QStringList& targetLanguages,
                     const QString& sourceLanguage, bool overwriteExisting, Visit visit)
{
    QVarLengthArray<Translation*, 16> items;
    QVarLengthArray<const Translation*, 4> source;
    for (ConceptNode* node : nodes) {
        if (!node)
            continue;
        const QString sourceCode =
            sourceLanguage.isEmpty() ? node->project()->primaryLanguageProperty()->value() : sourceLanguage;
        const PropertyList* list = node->translationsProperty();
        items.clear();
        source.clear();
        for (int i = 0; i < list->count(); ++i) {
            // The list holds Translations only: PropertyListT checks every item it takes.
            auto* translation = static_cast<Translation*>(list->PropertyList::at(i));
            items.append(translation);
            if (!sourceCode.isEmpty() && translation->languageProperty()->value() == sourceCode)
                source.append(translation);
        }
        for (const QString& language : targetLanguages) {
            for (Translation* translation : items) {
                if (translation->languageProperty()->value() != language)
                    continue;
                if (!overwriteExisting && !translation->textProperty()->value().isEmpty())
                    continue;
                const QString pluralForm = translation->pluralFormProperty()->value();
                visit(node, language, translation, pluralForm, sourceTextOf(source, pluralForm));
            }
        }
    }
}

} // namespace

qint64 preTranslationCharacters(const QList<ConceptNode*>& nodes, const QStringList& targetLanguages,
                                const QString& sourceLanguage, bool overwriteExisting)
{
    qint64 characters = 0;
    forEachEligible(nodes, targetLanguages, sourceLanguage, overwriteExisting,
                    [&](ConceptNode*, const QString&, Translation*, const QString&, const QString& sourceText) {
                        characters += sourceText.size();
                    });
    return characters;
}

AutoTranslator::AutoTranslator(const QString& sourceLanguage, const QString& origin, const QString& formality,
                               const QString& context, const QHash<QString, QString>& languageCodeMap)
    : m_sourceLanguage(sourceLanguage)
    , m_origin(origin)
    , m_formality(formality)
    , m_context(context)
    , m_languageCodeMap(languageCodeMap)
{
    // Results are written only after the service has returned from the code
    // that emitted them; errors count at once.
    connect(&m_service, &TranslationService::translationAvailable, this, &AutoTranslator::translationAvailable,
            Qt::QueuedConnection);
    connect(&m_service, &TranslationService::translationBatchAvailable, this,
            &AutoTranslator::translationBatchAvailable, Qt::QueuedConnection);
    connect(&m_service, &TranslationService::translationError, this, &AutoTranslator::translationError);
    connect(&m_service, &TranslationService::translationBatchProgress, this, &AutoTranslator::progress);
}

AutoTranslator::~AutoTranslator() = default;

void AutoTranslator::setMaxParallelBatches(int maxParallelBatches)
{
    m_maxParallelBatches = std::max(1, maxParallelBatches);
}

QString AutoTranslator::mappedCode(const QString& code) const
{
    return m_languageCodeMap.value(code, code);
}

void AutoTranslator::start(const QList<ConceptNode*>& nodes, const QStringList& targetLanguages)
{
    m_errorMessages.clear();
    m_queuedRequests.clear();
    // One request a language of each ID, unless plural forms add more: the
    // list of a large run is made once, not regrown at every doubling.
    m_queuedRequests.reserve(qsizetype(nodes.size()) * targetLanguages.size());
    const QString sourceCode = mappedCode(m_sourceLanguage);
    // An ID's languages follow one another with the same source text, and
    // masking it again for each would give the same pieces.
    TranslationRequest previous;
    // Likewise its ID, which is built from the path each time it is asked.
    const ConceptNode* previousNode = nullptr;
    QString previousNodeId;
    forEachEligible(nodes, targetLanguages, m_sourceLanguage, m_overwriteExisting,
                    [&](ConceptNode* node, const QString& language, Translation* translation,
                        const QString& pluralForm, const QString& sourceText) {
                        if (sourceText.isEmpty())
                            return;
                        if (node != previousNode) {
                            previousNode = node;
                            previousNodeId = node->translationId(0);
                        }
                        QString id = previousNodeId;
                        // Plural forms of one ID and language need ids of their own.
                        if (!pluralForm.isEmpty())
                            id += QStringLiteral(" ~[%1]").arg(pluralForm);
                        if (previous.sourceText() == sourceText) {
                            previous.setId(id);
                            previous.setTargetLanguage(mappedCode(language));
                            previous.setTranslation(translation);
                        } else {
                            previous = TranslationRequest(id, sourceText, sourceCode, mappedCode(language), m_origin,
                                                          0, m_formality, m_context, translation);
                        }
                        m_queuedRequests.append(previous);
                    });
    m_totalRequests = int(m_queuedRequests.size());
    m_pendingBatches = 0;
    m_completed = 0;
    m_canceled = false;
    sendBatches();
}

void AutoTranslator::sendBatches()
{
    while (!m_queuedRequests.isEmpty()) {
        if (m_pendingBatches >= m_maxParallelBatches)
            return;
        const QList<TranslationRequest> batch = std::move(m_queuedRequests);
        m_queuedRequests.clear();
        ++m_pendingBatches;
        m_service.batchTranslate(batch);
    }
    if (m_pendingBatches == 0)
        emit translationFinished();
}

void AutoTranslator::writeResults(const QList<TranslationResult>& results)
{
    for (const TranslationResult& result : results) {
        Translation* translation = result.translation();
        if (!translation || result.translationCount() == 0)
            continue;
        const QString text = result.translation(0);
        // An empty text from the service would wipe what the user sees as
        // translated-to-be; leave the translation as it was.
        if (text.isEmpty())
            continue;
        translation->setText(text, QStringLiteral("pre-translate"));
        if (m_resetApproved && translation->pluralForm().isEmpty())
            translation->setApproved(false, QStringLiteral("clear approved flag"));
    }
}

void AutoTranslator::translationBatchAvailable(const QList<TranslationResult>& results)
{
    --m_pendingBatches;
    ++m_completed;
    writeResults(results);
    sendBatches();
}

void AutoTranslator::translationAvailable(const TranslationResult& result)
{
    translationBatchAvailable({result});
    if (m_totalRequests > 0)
        emit progress(m_completed * 100 / m_totalRequests);
}

void AutoTranslator::translationError(const QString& errorMessage, void*)
{
    --m_pendingBatches;
    ++m_completed;
    if (!(m_canceled && errorMessage == s_canceled))
        m_errorMessages.append(errorMessage);
    sendBatches();
}

void AutoTranslator::cancel()
{
    if (m_queuedRequests.isEmpty() && m_pendingBatches <= 0)
        return;
    m_canceled = true;
    m_queuedRequests.clear();
    m_service.cancel();
}
