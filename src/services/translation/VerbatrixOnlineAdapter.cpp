#include "services/translation/VerbatrixOnlineAdapter.h"

#include "app/GLogStream.h"
#include "app/Version.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <algorithm>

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
        if (jobId.isEmpty() || jobId == QLatin1String(".") || jobId == QLatin1String(".."))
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
