#include "services/translation/VerbatrixOnlineAdapter.h"

#include "app/GLogStream.h"
#include "app/Version.h"
#include "model/ConceptNode.h"
#include "model/Translation.h"
#include "services/consistency/ConsistencyCheckRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int s_defaultReplyTimeoutMs = 30000;
int s_replyTimeoutOverrideMs = 0;

// Set on a reply the watchdog aborted, to tell it from a caller's abort.
const char* const s_timedOutProperty = "verbatrixTimedOut";

QString modeName(int mode)
{
    return mode != 0 ? QStringLiteral("suggestions") : QStringLiteral("pretranslate");
}

QString invalidReplyText(const QString& path, int status)
{
    return QStringLiteral("Received empty or invalid server response (path: %1, status: %2)").arg(path).arg(status);
}

VerbaError serviceError(const QString& errorText)
{
    return VerbaError(16, errorText);
}

const QLatin1String s_modePrefix("mode:");

QString consistencyCheckMode(const QString& instructions)
{
    if (instructions.startsWith(s_modePrefix, Qt::CaseSensitive))
        return instructions.mid(s_modePrefix.size());
    return QStringLiteral("consistency-check-gpt4");
}

// Every plural form counts: the service bills what it reads.
qint64 characterCount(const QList<ConceptNode*>& concepts, const QString& language)
{
    qint64 count = 0;
    for (const ConceptNode* concept : concepts) {
        for (const Translation* translation : concept->translations(language))
            count += translation->text().size();
    }
    return count;
}

// Null without a translation, the text itself for a single one (whatever its
// plural form), else the texts by plural form.
QJsonValue languageValue(const ConceptNode* concept, const QString& language)
{
    const QList<Translation*> translations = concept->translations(language);
    if (translations.isEmpty())
        return QJsonValue(QJsonValue::Null);
    if (translations.size() == 1)
        return translations.first()->text();
    QJsonObject forms;
    for (const Translation* translation : translations)
        forms.insert(translation->pluralForm(), translation->text());
    return forms;
}

// Path segments "." and ".." would name the collection or the API itself in
// the status and cancel requests.
bool isUsableJobId(const QString& jobId)
{
    return !jobId.isEmpty() && jobId != QLatin1String(".") && jobId != QLatin1String("..");
}

} // namespace

struct VerbatrixOnlineAdapter::CheckedReply
{
    QJsonObject object;
    QString errorText;
    QString path;
    int httpStatus = 0;
};

VerbatrixOnlineAdapter::VerbatrixOnlineAdapter()
{
    registerTranslationMetaTypes();
    connect(&m_manager, &QNetworkAccessManager::finished, this, &TranslationServiceAdapter::finished);
}

VerbatrixOnlineAdapter::~VerbatrixOnlineAdapter() = default;

void VerbatrixOnlineAdapter::setReplyTimeoutOverride(int milliseconds)
{
    s_replyTimeoutOverrideMs = std::max(0, milliseconds);
}

int VerbatrixOnlineAdapter::replyTimeout()
{
    return s_replyTimeoutOverrideMs > 0 ? s_replyTimeoutOverrideMs : s_defaultReplyTimeoutMs;
}

QString VerbatrixOnlineAdapter::jobPath(const QString& collection, const QString& jobId)
{
    return collection + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(jobId));
}

QNetworkRequest VerbatrixOnlineAdapter::jsonRequest(const QUrl& url) const
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("X-Verbatrix-Version", VERBATRIX_VERSION);
    return request;
}

QNetworkReply* VerbatrixOnlineAdapter::watched(QNetworkReply* reply)
{
    auto* watchdog = new QTimer(reply);
    watchdog->setSingleShot(true);
    watchdog->setInterval(replyTimeout());
    connect(watchdog, &QTimer::timeout, reply, [reply] {
        reply->setProperty(s_timedOutProperty, true);
        reply->abort();
    });
    const auto restart = [watchdog] { watchdog->start(); };
    connect(reply, &QNetworkReply::uploadProgress, watchdog, restart);
    connect(reply, &QNetworkReply::downloadProgress, watchdog, restart);
    connect(reply, &QNetworkReply::finished, watchdog, &QTimer::stop);
    watchdog->start();
    return reply;
}

QNetworkReply* VerbatrixOnlineAdapter::get(const QString& path, const QMap<QString, QString>& queryItems)
{
    return watched(m_manager.get(jsonRequest(m_urlProvider.apiUrl(path, queryItems))));
}

QNetworkReply* VerbatrixOnlineAdapter::post(const QString& path, const QJsonObject& body)
{
    const QByteArray data = QJsonDocument(body).toJson(QJsonDocument::Indented);
    QNetworkRequest request = jsonRequest(m_urlProvider.apiUrl(path));
    request.setHeader(QNetworkRequest::ContentLengthHeader, data.size());
    return watched(m_manager.post(request, data));
}

QNetworkReply* VerbatrixOnlineAdapter::deleteResource(const QString& path)
{
    QNetworkRequest request(m_urlProvider.apiUrl(path));
    request.setRawHeader("X-Verbatrix-Version", VERBATRIX_VERSION);
    return watched(m_manager.deleteResource(request));
}

QJsonObject VerbatrixOnlineAdapter::checkReply(const ReplyFacts& facts, QString& errorText)
{
    errorText.clear();
    if (facts.timedOut) {
        errorText = QStringLiteral("Server request timed out (path: %1)").arg(facts.path);
        return QJsonObject();
    }
    if (!facts.hasHttpStatus) {
        if (facts.networkError == QNetworkReply::NoError)
            errorText = QStringLiteral("Server request failed (path: %1, err: %2)").arg(facts.path).arg(0);
        else if (facts.networkError == QNetworkReply::HostNotFoundError
                 || facts.networkError == QNetworkReply::UnknownNetworkError)
            errorText = QStringLiteral("Network error. Please check your internet connection!");
        else
            errorText = QStringLiteral("Network error (path: %1, err: %2)").arg(facts.path, facts.networkErrorText);
    } else if (facts.httpStatus >= 300) {
        errorText = QStringLiteral("Server request failed (path: %1, status: %2)").arg(facts.path).arg(facts.httpStatus);
    }

    const QJsonObject object = QJsonDocument::fromJson(facts.body).object();
    const QJsonValue status = object.value(QLatin1String("status"));
    const QString statusText = status.isString() ? status.toString() : QString();
    if (!statusText.isEmpty()) {
        // The service's own words win over the transport's: "out of credits"
        // on a 402 tells the user more than the status code.
        if (statusText != QLatin1String("ok"))
            errorText = statusText;
    } else if (errorText.isEmpty()) {
        errorText = invalidReplyText(facts.path, facts.httpStatus);
    }
    return object;
}

VerbatrixOnlineAdapter::CheckedReply VerbatrixOnlineAdapter::checked(QNetworkReply* reply)
{
    ReplyFacts facts;
    facts.path = reply->url().path(QUrl::FullyDecoded);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    facts.hasHttpStatus = status.isValid();
    facts.httpStatus = status.toInt();
    facts.networkError = int(reply->error());
    facts.networkErrorText = reply->errorString();
    facts.timedOut = reply->property(s_timedOutProperty).toBool();
    if (reply->isReadable())
        facts.body = reply->readAll();
    CheckedReply result;
    result.object = checkReply(facts, result.errorText);
    result.path = facts.path;
    result.httpStatus = facts.httpStatus;
    return result;
}

QJsonObject VerbatrixOnlineAdapter::parseReply(QNetworkReply* reply, QString& errorText)
{
    CheckedReply result = checked(reply);
    errorText = result.errorText;
    return result.object;
}

QNetworkReply* VerbatrixOnlineAdapter::requestAvailableTranslators(const QString& sourceLanguage)
{
    return get(QStringLiteral("available-translators"), {{QStringLiteral("source"), sourceLanguage}});
}

ErrorOr<Translators> VerbatrixOnlineAdapter::parseAvailableTranslators(QNetworkReply* reply)
{
    QString errorText;
    const QJsonObject object = parseReply(reply, errorText);
    if (!errorText.isEmpty())
        return serviceError(errorText);
    Translators translators;
    const QJsonObject languages = object.value(QLatin1String("languages")).toObject();
    for (auto it = languages.constBegin(); it != languages.constEnd(); ++it) {
        QStringList codes;
        const QJsonArray array = it.value().toArray();
        codes.reserve(array.size());
        for (const QJsonValue& code : array)
            codes.append(code.toString());
        std::sort(codes.begin(), codes.end());
        translators.insert(it.key(), codes);
    }
    return translators;
}

QNetworkReply* VerbatrixOnlineAdapter::requestAccount()
{
    return get(QStringLiteral("user"));
}

ErrorOr<AccountInfo> VerbatrixOnlineAdapter::parseAccount(QNetworkReply* reply)
{
    QString errorText;
    const QJsonObject object = parseReply(reply, errorText);
    if (!errorText.isEmpty())
        return serviceError(errorText);
    const QJsonObject account = object.value(QLatin1String("account")).toObject();
    return AccountInfo(account.value(QLatin1String("quota")).toInteger(0),
                       account.value(QLatin1String("quota_used")).toInteger(0),
                       account.value(QLatin1String("increase_quota_link")).toString(),
                       account.value(QLatin1String("max_parallel_connections")).toInt(2),
                       account.value(QLatin1String("max_context_length")).toInt(-1));
}

QNetworkReply* VerbatrixOnlineAdapter::requestTranslation(const TranslationRequest& request)
{
    QJsonObject body;
    body.insert(QLatin1String("source"), request.sourceLanguage());
    body.insert(QLatin1String("target"), request.targetLanguage());
    body.insert(QLatin1String("origin"), request.origin());
    body.insert(QLatin1String("text"), request.maskedText());
    body.insert(QLatin1String("formality"), request.formality());
    body.insert(QLatin1String("context"), request.context());
    body.insert(QLatin1String("mode"), modeName(request.mode()));
    return post(QStringLiteral("translate"), body);
}

ErrorOr<TranslationResult> VerbatrixOnlineAdapter::parseTranslation(const TranslationRequest& request,
                                                                     QNetworkReply* reply)
{
    QString errorText;
    const QJsonObject object = parseReply(reply, errorText);
    if (!errorText.isEmpty())
        return serviceError(errorText);
    TranslationResult result(request);
    const QJsonArray translations = object.value(QLatin1String("translations")).toArray();
    for (const QJsonValue& item : translations) {
        const QJsonObject translation = item.toObject();
        const QString text = translation.value(QLatin1String("text")).toString();
        if (!text.isEmpty() && translation.value(QLatin1String("score")).toInt(0) > 0)
            result.addTranslation(text);
    }
    return result;
}

QNetworkReply* VerbatrixOnlineAdapter::requestBatchTranslation(const QList<TranslationRequest>& requests)
{
    if (requests.isEmpty())
        return nullptr;
    // One source language, mode, formality and context per batch: the first
    // request's stand for all.
    const TranslationRequest& first = requests.first();
    QJsonArray texts;
    for (const TranslationRequest& request : requests) {
        QJsonObject text;
        text.insert(QLatin1String("id"), request.id());
        text.insert(QLatin1String("text"), request.maskedText());
        text.insert(QLatin1String("target"), request.targetLanguage());
        text.insert(QLatin1String("origin"), request.origin());
        texts.append(text);
    }
    QJsonObject body;
    body.insert(QLatin1String("source"), first.sourceLanguage());
    body.insert(QLatin1String("mode"), modeName(first.mode()));
    body.insert(QLatin1String("texts"), texts);
    body.insert(QLatin1String("formality"), first.formality());
    body.insert(QLatin1String("context"), first.context());
    return post(QStringLiteral("batch-translate"), body);
}

QNetworkReply* VerbatrixOnlineAdapter::requestBatchStatus(const QString& jobId)
{
    return get(jobPath(QStringLiteral("batch-translate"), jobId));
}

ErrorOr<BatchTranslationResult> VerbatrixOnlineAdapter::parseBatchStatus(const QList<TranslationRequest>& requests,
                                                                         QNetworkReply* reply)
{
    const CheckedReply checkedReply = checked(reply);
    const QJsonObject& object = checkedReply.object;
    if (checkedReply.errorText == QLatin1String("processing")) {
        const QString jobId = object.value(QLatin1String("job_id")).toString();
        // The id goes into the next status request's path, where "." and ".."
        // would name the collection or the API itself.
        if (!isUsableJobId(jobId))
            return serviceError(invalidReplyText(checkedReply.path, checkedReply.httpStatus));
        return BatchTranslationResult(jobId, object.value(QLatin1String("processed_translations")).toInt(0));
    }
    if (!checkedReply.errorText.isEmpty())
        return serviceError(checkedReply.errorText);

    BatchTranslationResult result(requests);
    const QJsonArray translations = object.value(QLatin1String("translations")).toArray();
    for (const QJsonValue& item : translations) {
        const QJsonObject translation = item.toObject();
        result.addTranslation(translation.value(QLatin1String("id")).toString(),
                              translation.value(QLatin1String("language")).toString(),
                              translation.value(QLatin1String("origin")).toString(),
                              translation.value(QLatin1String("text")).toString());
    }
    if (!result.hasResults()) {
        G_LOG_CAT(GLogLevels::Warning, "VerbatrixOnlineAdapter")
            << "no valid translations found in server reply:\n"
            << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
    }
    return result;
}

QNetworkReply* VerbatrixOnlineAdapter::cancelBatch(const QString& jobId)
{
    return deleteResource(jobPath(QStringLiteral("batch-translate"), jobId));
}

QJsonObject VerbatrixOnlineAdapter::consistencyCheckEstimateBody(const ConsistencyCheckRequest& request)
{
    QJsonObject body;
    body.insert(QLatin1String("source"), request.sourceLanguage);
    body.insert(QLatin1String("targets"), QJsonArray{request.languageToCheck});
    body.insert(QLatin1String("num_ids"), qint64(request.concepts.size()));
    body.insert(QLatin1String("source_characters"), characterCount(request.concepts, request.sourceLanguage));
    body.insert(QLatin1String("target_characters"),
                QJsonObject{{request.languageToCheck, characterCount(request.concepts, request.languageToCheck)}});
    body.insert(QLatin1String("mode"), consistencyCheckMode(request.instructions));
    return body;
}

QJsonObject VerbatrixOnlineAdapter::consistencyCheckBody(const ConsistencyCheckRequest& request)
{
    // QJsonObject keeps its keys sorted, so inserting in list order moves the
    // members behind each new key: quadratic for a large project. Inserted in
    // key order, each member goes at the end. The stable sort keeps a later
    // concept of an equal ID after the earlier one, so it still wins.
    std::vector<std::pair<QString, QJsonObject>> members;
    members.reserve(size_t(request.concepts.size()));
    for (const ConceptNode* concept : request.concepts) {
        const QJsonValue source = languageValue(concept, request.sourceLanguage);
        const QJsonValue target = languageValue(concept, request.languageToCheck);
        if (source.isNull() || target.isNull())
            continue;
        members.emplace_back(concept->translationId(0),
                             QJsonObject{{request.sourceLanguage, source}, {request.languageToCheck, target}});
    }
    std::stable_sort(members.begin(), members.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    QJsonObject translations;
    for (const auto& [id, value] : members)
        translations.insert(id, value);
    const bool modeGiven = request.instructions.startsWith(s_modePrefix, Qt::CaseSensitive);
    QJsonObject body;
    body.insert(QLatin1String("source"), request.sourceLanguage);
    body.insert(QLatin1String("targets"), QJsonArray{request.languageToCheck});
    body.insert(QLatin1String("mode"), consistencyCheckMode(request.instructions));
    body.insert(QLatin1String("prompt"), modeGiven ? QString() : request.instructions);
    body.insert(QLatin1String("translations"), translations);
    return body;
}

QNetworkReply* VerbatrixOnlineAdapter::requestConsistencyCheckEstimate(const ConsistencyCheckRequest& request)
{
    return post(QStringLiteral("consistency-check-estimate"), consistencyCheckEstimateBody(request));
}

ErrorOr<ConsistencyCheckEstimate> VerbatrixOnlineAdapter::parseConsistencyCheckEstimate(QNetworkReply* reply)
{
    QString errorText;
    const QJsonObject object = parseReply(reply, errorText);
    if (!errorText.isEmpty())
        return serviceError(errorText);
    ConsistencyCheckEstimate estimate;
    estimate.estimatedQuota = object.value(QLatin1String("estimated_quota")).toInt(0);
    estimate.warning = object.value(QLatin1String("warning")).toString();
    return estimate;
}

QNetworkReply* VerbatrixOnlineAdapter::requestConsistencyCheck(const ConsistencyCheckRequest& request)
{
    return post(QStringLiteral("consistency-check"), consistencyCheckBody(request));
}

ErrorOr<ConsistencyCheckJob> VerbatrixOnlineAdapter::parseConsistencyCheckJob(QNetworkReply* reply)
{
    const CheckedReply checkedReply = checked(reply);
    if (!checkedReply.errorText.isEmpty())
        return serviceError(checkedReply.errorText);
    ConsistencyCheckJob job;
    job.jobId = checkedReply.object.value(QLatin1String("job_id")).toString();
    if (!isUsableJobId(job.jobId))
        return serviceError(invalidReplyText(checkedReply.path, checkedReply.httpStatus));
    job.estimatedExecutionTime = checkedReply.object.value(QLatin1String("estimated_execution_time")).toInt(30);
    return job;
}

QNetworkReply* VerbatrixOnlineAdapter::cancelConsistencyCheck(const QString& jobId)
{
    return deleteResource(jobPath(QStringLiteral("consistency-check"), jobId));
}

QNetworkReply* VerbatrixOnlineAdapter::requestConsistencyCheckStatus(const QString& jobId)
{
    return get(jobPath(QStringLiteral("consistency-check"), jobId));
}

ErrorOr<ConsistencyCheckResultList> VerbatrixOnlineAdapter::parseConsistencyCheckResult(QNetworkReply* reply)
{
    QString errorText;
    const QJsonObject object = parseReply(reply, errorText);
    if (!errorText.isEmpty())
        return serviceError(errorText);
    ConsistencyCheckResultList list(object.value(QLatin1String("quota_used")).toInt(0),
                                    object.value(QLatin1String("warning")).toString());
    const QJsonArray changes = object.value(QLatin1String("changes")).toArray();
    for (const QJsonValue& item : changes) {
        const QJsonObject change = item.toObject();
        const QString translationId = change.value(QLatin1String("translation_id")).toString();
        const QString language = change.value(QLatin1String("language")).toString();
        if (translationId.isEmpty() || language.isEmpty()) {
            G_LOG_CAT(GLogLevels::Warning, "ConsistencyCheck")
                << "received incomplete result:"
                << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
            return serviceError(QStringLiteral("received incomplete result from server"));
        }
        list.add(ConsistencyCheckResult(translationId, language, change.value(QLatin1String("plural_form")).toString(),
                                        change.value(QLatin1String("text")).toString(),
                                        change.value(QLatin1String("explanation")).toString()));
    }
    return list;
}
