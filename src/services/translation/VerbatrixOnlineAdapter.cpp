/*
 * Exchanges JSON with the online service over HTTP. Request operations build a path and body and
 * end in sent, or in unsent if no real host is configured; either way a reply comes back that ends
 * through the finished signal. Parse operations gather ReplyFacts, which checkReply turns into a
 * JSON object and an error text, empty on success. For jobs, the submission's reply carries a size
 * cap as a property, rememberJob files it in m_jobReplyLimits under the job's id, status requests
 * use it, and the job's end or cancel removes it.
 */
#include "services/translation/VerbatrixOnlineAdapter.h"

#include "core/GLogStream.h"
#include "core/IndentedJsonWriter.h"
#include "core/NetworkReplies.h"
#include "core/OriginBoundReply.h"
#include "core/Version.h"
#include "model/ConceptNode.h"
#include "model/Translation.h"
#include "services/consistency/ConsistencyCheckRequest.h"
#include "services/translation/BatchReplyReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QMetaType>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int s_defaultReplyTimeoutMs = 30000;
// Zero means no override, here and for the two below. They are shared by all adapters and read
// when a request is made, so a change does not touch replies under way.
int s_replyTimeoutOverrideMs = 0;
// Long enough for the largest consistency check to go up a slow line; a
// reply that trickles a byte now and then ends here.
constexpr int s_defaultReplyDeadlineMs = 120000;
int s_replyDeadlineOverrideMs = 0;
// Accounts, translator lists and suggestions are a few kilobytes.
constexpr qint64 s_defaultReplySizeLimit = 4 * 1024 * 1024;
qint64 s_replySizeLimitOverride = 0;
// A job's result carries each posted text back with its translation or
// explanation: a multiple of what was posted.
constexpr qint64 s_jobReplyFactor = 8;

// Set on a reply that was never sent.
const char* const s_unsentProperty = "verbatrixUnsent";
// Set on the replies of a job: the cap its results may reach, and its id
// once known.
const char* const s_jobReplyLimitProperty = "verbatrixJobReplyLimit";
const char* const s_jobIdProperty = "verbatrixJobId";

// Stands for a request that is not sent: it ends with an error on the next
// turn of the event loop, so callers see it like any failed reply.
class UnsentReply : public QNetworkReply
{
public:
    // Fills in what callers read from a reply: URL, operation, error and the unsent mark. The end
    // is queued rather than announced here, because nobody can have connected to finished before
    // the constructor returns.
    UnsentReply(QObject* parent, const QNetworkRequest& request, QNetworkAccessManager::Operation operation)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        setProperty(s_unsentProperty, true);
        // Open for reading although there is no data, so that reading the body simply yields
        // nothing.
        open(QIODevice::ReadOnly);
        setError(QNetworkReply::ProtocolUnknownError, VerbatrixOnlineAdapter::unavailableServiceText());
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The finished state is set before the signals, so a slot that asks isFinished()
                // gets true.
                setFinished(true);
                emit errorOccurred(error());
                emit finished();
            },
            Qt::QueuedConnection);
    }

    // There is no transfer to stop, and the queued end still comes, so finished is emitted once.
    void abort() override {}
    qint64 bytesAvailable() const override { return 0; }

protected:
    // -1 tells QIODevice that no data will come.
    qint64 readData(char*, qint64) override { return -1; }
};

QLatin1String modeName(int mode)
{
    // Zero selects "pretranslate"; each other value, negative ones included, selects
    // "suggestions".
    return mode != 0 ? QLatin1String("suggestions") : QLatin1String("pretranslate");
}

QString invalidReplyText(const QString& path, int status)
{
    return QStringLiteral("Received empty or invalid server response (path: %1, status: %2)").arg(path).arg(status);
}

VerbaError serviceError(const QString& errorText)
{
    // Failures reported by the parse operations are built here, so they share code 16 and differ
    // only in their text.
    return VerbaError(16, errorText);
}

const QLatin1String s_modePrefix("mode:");

QString consistencyCheckMode(const QString& instructions)
{
    // "mode:fast" gives "fast" and a bare "mode:" gives an empty mode. "Mode:fast" does not match,
    // because case counts, and gets the default below.
    if (instructions.startsWith(s_modePrefix, Qt::CaseSensitive))
        return instructions.mid(s_modePrefix.size());
    return QStringLiteral("consistency-check-gpt4");
}

// Every plural form counts: the service bills what it reads.
qint64 characterCount(const QList<ConceptNode*>& concepts, const QString& language)
{
    qint64 count = 0;
    for (const ConceptNode* concept : concepts) {
        // size() counts UTF-16 units, so a character outside the basic plane, such as most emoji,
        // counts as two.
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
    // consistencyCheckBody relies on this null to leave out concepts that lack one of the two
    // languages.
    if (translations.isEmpty())
        return QJsonValue(QJsonValue::Null);
    if (translations.size() == 1)
        return translations.first()->text();
    // Two forms become an object such as {"one": "file", "other": "files"}. If a plural form
    // occurs twice, the later text replaces the earlier one.
    QJsonObject forms;
    for (const Translation* translation : translations)
        forms.insert(translation->pluralForm(), translation->text());
    return forms;
}

// Path segments "." and ".." would name the collection or the API itself in
// the status and cancel requests.
bool isUsableJobId(const QString& jobId)
{
    // jobPath cannot defuse these two ids, since percent encoding leaves dots as they are.
    return !jobId.isEmpty() && jobId != QLatin1String(".") && jobId != QLatin1String("..");
}

// A whole number as the reply spells it, within [minimum, maximum]; absent
// means fallback. A number beyond 64 bits reaches us rounded to a double, and
// the parser keeps a rounded double that fits 64 bits as an integer: -2^63 - 1
// arrives as -2^63. So -2^63 itself never counts, and otherwise only integers
// the parser kept whole, or doubles small enough to be exact.
std::optional<qint64> wholeNumber(const QJsonValue& value, qint64 minimum, qint64 maximum, qint64 fallback)
{
    if (value.isUndefined() || value.isNull())
        return fallback;
    // A value of another type, such as the string "12", counts as absent and is not an error.
    if (!value.isDouble())
        return fallback;
    std::optional<qint64> number;
    // The variant shows how the parser kept the number: LongLong for an integer, otherwise a
    // double.
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong) {
        number = variant.toLongLong();
    } else {
        constexpr double exactLimit = 9007199254740992.0; // 2^53
        const double real = value.toDouble();
        // 12.5 fails the floor test and 1e300 the size test; number then stays empty and the value
        // is refused.
        if (std::floor(real) == real && std::fabs(real) <= exactLimit)
            number = qint64(real);
    }
    // An empty result differs from the fallback: the number was there but cannot be used, and the
    // callers reject the whole reply. With int limits, 3000000000 ends here.
    if (!number || *number == std::numeric_limits<qint64>::min() || *number < minimum || *number > maximum)
        return std::nullopt;
    return number;
}

} // namespace

// What a parse operation needs once a reply was checked. Path and status serve error messages
// about fields found unusable later, and the body serves log excerpts; an empty errorText means
// success.
struct VerbatrixOnlineAdapter::CheckedReply
{
    QJsonObject object;
    QString errorText;
    QString path;
    int httpStatus = 0;
    QByteArray body;
};

VerbatrixOnlineAdapter::VerbatrixOnlineAdapter()
{
    // The service registers these types too; doing it here covers an adapter that is used without
    // one.
    registerTranslationMetaTypes();
}

VerbatrixOnlineAdapter::~VerbatrixOnlineAdapter() = default;

void VerbatrixOnlineAdapter::setReplyTimeoutOverride(int milliseconds)
{
    // Negative values become 0, which restores the default.
    s_replyTimeoutOverrideMs = std::max(0, milliseconds);
}

int VerbatrixOnlineAdapter::replyTimeout()
{
    return s_replyTimeoutOverrideMs > 0 ? s_replyTimeoutOverrideMs : s_defaultReplyTimeoutMs;
}

void VerbatrixOnlineAdapter::setReplyDeadlineOverride(int milliseconds)
{
    s_replyDeadlineOverrideMs = std::max(0, milliseconds);
}

int VerbatrixOnlineAdapter::replyDeadline()
{
    return s_replyDeadlineOverrideMs > 0 ? s_replyDeadlineOverrideMs : s_defaultReplyDeadlineMs;
}

void VerbatrixOnlineAdapter::setReplySizeLimitOverride(qint64 bytes)
{
    s_replySizeLimitOverride = std::max<qint64>(0, bytes);
}

qint64 VerbatrixOnlineAdapter::replySizeLimit()
{
    return s_replySizeLimitOverride > 0 ? s_replySizeLimitOverride : s_defaultReplySizeLimit;
}

bool VerbatrixOnlineAdapter::isServiceConfigured()
{
    // A placeholder host marks a build without the service; the request helpers then return unsent
    // replies and open no connection.
    return !GUrlProvider::isPlaceholderHost(QUrl(UrlProvider().apiBaseUrl()));
}

QString VerbatrixOnlineAdapter::unavailableServiceText()
{
    return tr("The online service is not available in this build.");
}

QString VerbatrixOnlineAdapter::jobPath(const QString& collection, const QString& jobId)
{
    // Encoding keeps the id within one path segment: "a/b" becomes "a%2Fb".
    return collection + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(jobId));
}

// Common base of the GET and POST requests. deleteResource builds its own, as it has no JSON body
// to declare.
QNetworkRequest VerbatrixOnlineAdapter::jsonRequest(const QUrl& url) const
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("X-Verbatrix-Version", VERBATRIX_VERSION);
    // The requests carry the user's texts and account.
    keepRedirectsAtOrigin(request);
    return request;
}

QNetworkReply* VerbatrixOnlineAdapter::sent(const QNetworkRequest& request, const QByteArray& verb,
                                            const QByteArray& data, qint64 maxBytes)
{
    // The manager reports the hops; the caller knows only the whole reply.
    QNetworkReply* reply = new OriginBoundReply(&m_manager, request, verb, data);
    // Passes the end of the reply on as the adapter's own signal, with the pointer by which
    // callers recognize it.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { emit TranslationServiceAdapter::finished(reply); });
    // This watches for a stalled transfer, while the deadline below limits the whole time.
    // replyFacts later asks the reply whether it timed out or grew too large.
    watchTransfer(reply, replyTimeout());
    // A server that sends a byte before each watchdog turn still ends here.
    limitReplyTime(reply, replyDeadline());
    limitReplySize(reply, maxBytes);
    return reply;
}

QNetworkReply* VerbatrixOnlineAdapter::unsent(const QNetworkRequest& request, QNetworkAccessManager::Operation operation)
{
    // A child of the manager, so it goes with the adapter like any reply.
    QNetworkReply* reply = new UnsentReply(&m_manager, request, operation);
    // The reply's end is still queued at this point, so the connection is in place before it is
    // announced.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { emit TranslationServiceAdapter::finished(reply); });
    return reply;
}

QNetworkReply* VerbatrixOnlineAdapter::get(const QString& path, const QMap<QString, QString>& queryItems)
{
    // The request is built even when it will not be sent, as its URL gives the unsent reply the
    // path used in messages.
    const QNetworkRequest request = jsonRequest(m_urlProvider.apiUrl(path, queryItems));
    if (!isServiceConfigured())
        return unsent(request, QNetworkAccessManager::GetOperation);
    return sent(request, "GET", QByteArray(), replySizeLimit());
}

// For job statuses, whose results may exceed the ordinary cap; the caller passes the limit.
QNetworkReply* VerbatrixOnlineAdapter::getLimited(const QString& path, qint64 maxBytes)
{
    const QNetworkRequest request = jsonRequest(m_urlProvider.apiUrl(path));
    if (!isServiceConfigured())
        return unsent(request, QNetworkAccessManager::GetOperation);
    return sent(request, "GET", QByteArray(), maxBytes);
}

QNetworkReply* VerbatrixOnlineAdapter::post(const QString& path, const QJsonObject& body)
{
    return postData(path, QJsonDocument(body).toJson(QJsonDocument::Indented), replySizeLimit());
}

QNetworkReply* VerbatrixOnlineAdapter::postData(const QString& path, const QByteArray& data, qint64 maxBytes)
{
    QNetworkRequest request = jsonRequest(m_urlProvider.apiUrl(path));
    // The length is that of the encoded bytes, not of the text's characters.
    request.setHeader(QNetworkRequest::ContentLengthHeader, data.size());
    if (!isServiceConfigured())
        return unsent(request, QNetworkAccessManager::PostOperation);
    return sent(request, "POST", data, maxBytes);
}

qint64 VerbatrixOnlineAdapter::expectJobFor(const QByteArray& data)
{
    // With the default limit of 4194304 bytes, a body of 1000000 bytes allows 4194304 + 8 *
    // 1000000 = 12194304.
    return replySizeLimit() + s_jobReplyFactor * data.size();
}

// Carries the cap from a reply to the job it belongs to, so that the next status request finds it
// by id. Each running batch status stores it again with the same value.
void VerbatrixOnlineAdapter::rememberJob(QNetworkReply* reply, const QString& jobId)
{
    const QVariant limit = reply->property(s_jobReplyLimitProperty);
    // A reply without the property did not come from a job request, and an empty id could not be
    // looked up.
    if (limit.isValid() && !jobId.isEmpty())
        m_jobReplyLimits.insert(jobId, limit.toLongLong());
}

void VerbatrixOnlineAdapter::forgetJob(QNetworkReply* reply)
{
    // A submission's reply has no id property and yields an empty key. rememberJob stores nothing
    // under that, so nothing is removed.
    m_jobReplyLimits.remove(reply->property(s_jobIdProperty).toString());
}

QNetworkReply* VerbatrixOnlineAdapter::requestJobStatus(const QString& collection, const QString& jobId)
{
    // An id not on record, for example after its job was forgotten, gets the ordinary limit.
    const qint64 limit = m_jobReplyLimits.value(jobId, replySizeLimit());
    QNetworkReply* reply = getLimited(jobPath(collection, jobId), limit);
    // The cap travels on with the status reply, because rememberJob reads it from there if the job
    // is still running.
    reply->setProperty(s_jobReplyLimitProperty, limit);
    reply->setProperty(s_jobIdProperty, jobId);
    return reply;
}

QNetworkReply* VerbatrixOnlineAdapter::deleteResource(const QString& path)
{
    QNetworkRequest request(m_urlProvider.apiUrl(path));
    request.setRawHeader("X-Verbatrix-Version", VERBATRIX_VERSION);
    keepRedirectsAtOrigin(request);
    if (!isServiceConfigured())
        return unsent(request, QNetworkAccessManager::DeleteOperation);
    return sent(request, "DELETE", QByteArray(), replySizeLimit());
}

// Turns the facts of a reply into its JSON object and an error text. Unsent, timed-out, oversized
// and refused replies return at once with an empty object, so their bodies are not looked at.
// Failures after that keep the object, because the body may explain them better.
QJsonObject VerbatrixOnlineAdapter::checkReply(const ReplyFacts& facts, QString& errorText)
{
    // Must start empty: the test near the end takes an empty text to mean that the transport had
    // no complaint.
    errorText.clear();
    if (facts.unsent) {
        errorText = unavailableServiceText();
        return QJsonObject();
    }
    if (facts.timedOut) {
        errorText = QStringLiteral("Server request timed out (path: %1)").arg(facts.path);
        return QJsonObject();
    }
    if (facts.tooLarge) {
        errorText = QStringLiteral("Server reply too large (path: %1, more than %2 bytes)").arg(facts.path).arg(facts.sizeLimit);
        return QJsonObject();
    }
    if (facts.redirectedAway || facts.redirectedTooOften) {
        errorText = facts.redirectedAway
                        ? QStringLiteral("Server request redirected to another address (path: %1)").arg(facts.path)
                        : QStringLiteral("Server request redirected too often (path: %1)").arg(facts.path);
        return QJsonObject();
    }
    // Without an HTTP status no response was received, so the message is chosen from the network
    // error.
    if (!facts.hasHttpStatus) {
        if (facts.networkError == QNetworkReply::NoError)
            errorText = QStringLiteral("Server request failed (path: %1, err: %2)").arg(facts.path).arg(0);
        else if (facts.networkError == QNetworkReply::HostNotFoundError
                 || facts.networkError == QNetworkReply::UnknownNetworkError)
            errorText = QStringLiteral("Network error. Please check your internet connection!");
        else
            errorText = QStringLiteral("Network error (path: %1, err: %2)").arg(facts.path, facts.networkErrorText);
    } else if (facts.httpStatus >= 300) {
        // No return here, as the service may send its own status text along with a failing code.
        errorText = QStringLiteral("Server request failed (path: %1, status: %2)").arg(facts.path).arg(facts.httpStatus);
    }

    // A body that is not a JSON object gives an empty object, which then counts as having no
    // status.
    const QJsonObject object = QJsonDocument::fromJson(facts.body).object();
    const QJsonValue status = object.value(QLatin1String("status"));
    const QString statusText = status.isString() ? status.toString() : QString();
    // A 402 with status "out of credits" reports those words. A 500 with "ok" keeps the
    // transport's message. A 200 with "processing" yields "processing" as the error text, by which
    // the callers recognize a running job.
    if (!statusText.isEmpty()) {
        // The service's own words win over the transport's: "out of credits"
        // on a 402 tells the user more than the status code.
        if (statusText != QLatin1String("ok"))
            errorText = statusText;
    } else if (errorText.isEmpty()) {
        // Reached when the transport succeeded but the body names no status, so a bare {} with a
        // 200 is an error.
        errorText = invalidReplyText(facts.path, facts.httpStatus);
    }
    return object;
}

// Gathers what checkReply needs, so that the check itself works on plain values and not on a live
// reply.
VerbatrixOnlineAdapter::ReplyFacts VerbatrixOnlineAdapter::replyFacts(QNetworkReply* reply)
{
    ReplyFacts facts;
    // A refused redirect names the request, not the address refused.
    const bool refused = refusedRedirect(reply) != RedirectVerdict::Follow;
    facts.path = (refused ? reply->request().url() : reply->url()).path(QUrl::FullyDecoded);
    // The attribute is invalid when no response arrived; httpStatus is then 0 and only
    // hasHttpStatus tells the difference.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    facts.hasHttpStatus = status.isValid();
    facts.httpStatus = status.toInt();
    facts.networkError = int(reply->error());
    facts.networkErrorText = reply->errorString();
    facts.timedOut = replyTimedOut(reply);
    facts.tooLarge = replyTooLarge(reply);
    // The leading :: picks the free function, which takes this reply; the member of the same name
    // returns the general limit.
    facts.sizeLimit = ::replySizeLimit(reply);
    facts.redirectedAway = refusedRedirect(reply) == RedirectVerdict::OtherOrigin;
    facts.redirectedTooOften = refusedRedirect(reply) == RedirectVerdict::TooMany;
    facts.unsent = reply->property(s_unsentProperty).toBool();
    // Reading consumes the body, so a second call for the same reply would find it empty. A reply
    // that is closed leaves body empty.
    if (reply->isReadable())
        facts.body = reply->readAll();
    return facts;
}

// Takes the facts by value so that the body can be moved into the result. checkReply has to parse
// it before that move.
VerbatrixOnlineAdapter::CheckedReply VerbatrixOnlineAdapter::checked(ReplyFacts facts)
{
    CheckedReply result;
    result.object = checkReply(facts, result.errorText);
    result.path = facts.path;
    result.httpStatus = facts.httpStatus;
    result.body = std::move(facts.body);
    return result;
}

VerbatrixOnlineAdapter::CheckedReply VerbatrixOnlineAdapter::checked(QNetworkReply* reply)
{
    return checked(replyFacts(reply));
}

// Short form for callers that need neither path, status nor body after the check.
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
    // A missing "languages" member yields an empty table, not an error.
    const QJsonObject languages = object.value(QLatin1String("languages")).toObject();
    for (auto it = languages.constBegin(); it != languages.constEnd(); ++it) {
        QStringList codes;
        const QJsonArray array = it.value().toArray();
        codes.reserve(array.size());
        for (const QJsonValue& code : array)
            codes.append(code.toString());
        // The service's order is not relied on; Translators promises sorted codes.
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
    // Uses checked instead of parseReply because the quota error below names path and status.
    const CheckedReply checkedReply = checked(reply);
    if (!checkedReply.errorText.isEmpty())
        return serviceError(checkedReply.errorText);
    const QJsonObject account = checkedReply.object.value(QLatin1String("account")).toObject();
    // An absent quota_used counts as 0, while one that is not a whole number, such as 12.5, makes
    // the whole reply invalid.
    const std::optional<qint64> quotaUsed =
        wholeNumber(account.value(QLatin1String("quota_used")), std::numeric_limits<qint64>::min(),
                    std::numeric_limits<qint64>::max(), 0);
    if (!quotaUsed)
        return serviceError(invalidReplyText(checkedReply.path, checkedReply.httpStatus));
    // Absent members fall back to a quota of 0, two parallel connections and a context length of
    // -1.
    return AccountInfo(account.value(QLatin1String("quota")).toInteger(0), *quotaUsed,
                       account.value(QLatin1String("increase_quota_link")).toString(),
                       account.value(QLatin1String("max_parallel_connections")).toInt(2),
                       account.value(QLatin1String("max_context_length")).toInt(-1));
}

QByteArray VerbatrixOnlineAdapter::translationBody(const TranslationRequest& request)
{
    // Members by ascending key, as QJsonObject would hold them.
    IndentedJsonWriter writer(256 + 2 * request.maskedText().size());
    writer.beginObject();
    writer.key(QLatin1String("context"));
    writer.value(request.context());
    writer.key(QLatin1String("formality"));
    writer.value(request.formality());
    writer.key(QLatin1String("mode"));
    writer.value(modeName(request.mode()));
    writer.key(QLatin1String("origin"));
    writer.value(request.origin());
    writer.key(QLatin1String("source"));
    writer.value(request.sourceLanguage());
    writer.key(QLatin1String("target"));
    writer.value(request.targetLanguage());
    writer.key(QLatin1String("text"));
    // The masked text is sent; addTranslation unmasks what comes back.
    writer.value(request.maskedText());
    writer.endObject();
    return writer.take();
}

QByteArray VerbatrixOnlineAdapter::batchTranslationBody(const QList<TranslationRequest>& requests)
{
    // One source language, mode, formality and context per batch: the first
    // request's stand for all.
    const TranslationRequest& first = requests.first();
    // Estimates the size so that the writer seldom has to grow: 96 per text for keys, quotes and
    // indentation, plus the values. An eighth is added as reserve, so 8000 becomes 9000.
    qsizetype expected = 256 + first.context().size() + first.formality().size();
    for (const TranslationRequest& request : requests)
        expected += 96 + request.id().size() + request.maskedText().size() + request.targetLanguage().size()
                  + request.origin().size();
    // Members by ascending key, as QJsonObject would hold them.
    IndentedJsonWriter writer(expected + expected / 8);
    writer.beginObject();
    writer.key(QLatin1String("context"));
    writer.value(first.context());
    writer.key(QLatin1String("formality"));
    writer.value(first.formality());
    writer.key(QLatin1String("mode"));
    writer.value(modeName(first.mode()));
    writer.key(QLatin1String("source"));
    writer.value(first.sourceLanguage());
    writer.key(QLatin1String("texts"));
    writer.beginArray();
    // Target and origin are written for each text, so one batch may mix them. Together with the id
    // they come back in the reply and lead each translation to its request.
    for (const TranslationRequest& request : requests) {
        writer.beginObject();
        writer.key(QLatin1String("id"));
        writer.value(request.id());
        writer.key(QLatin1String("origin"));
        writer.value(request.origin());
        writer.key(QLatin1String("target"));
        writer.value(request.targetLanguage());
        writer.key(QLatin1String("text"));
        writer.value(request.maskedText());
        writer.endObject();
    }
    writer.endArray();
    writer.endObject();
    return writer.take();
}

QNetworkReply* VerbatrixOnlineAdapter::requestTranslation(const TranslationRequest& request)
{
    return postData(QStringLiteral("translate"), translationBody(request), replySizeLimit());
}

ErrorOr<TranslationResult> VerbatrixOnlineAdapter::parseTranslation(const TranslationRequest& request,
                                                                     QNetworkReply* reply)
{
    QString errorText;
    const QJsonObject object = parseReply(reply, errorText);
    if (!errorText.isEmpty())
        return serviceError(errorText);
    // Keeps the request even if no text qualifies; the answer is then a success with a
    // translationCount() of 0.
    TranslationResult result(request);
    const QJsonArray translations = object.value(QLatin1String("translations")).toArray();
    for (const QJsonValue& item : translations) {
        const QJsonObject translation = item.toObject();
        const QString text = translation.value(QLatin1String("text")).toString();
        // A missing score reads as 0, so a suggestion without one is dropped like an empty text.
        if (!text.isEmpty() && translation.value(QLatin1String("score")).toInt(0) > 0)
            result.addTranslation(text);
    }
    return result;
}

QNetworkReply* VerbatrixOnlineAdapter::requestBatchTranslation(const QList<TranslationRequest>& requests)
{
    // TranslationService treats the null as a request that could not be sent.
    if (requests.isEmpty())
        return nullptr;
    // A job without a wait answers the submission with its result.
    const QByteArray data = batchTranslationBody(requests);
    const qint64 limit = expectJobFor(data);
    QNetworkReply* reply = postData(QStringLiteral("batch-translate"), data, limit);
    // The same limit is noted on the reply, so that a job still running hands it to its status
    // requests.
    reply->setProperty(s_jobReplyLimitProperty, limit);
    return reply;
}

QNetworkReply* VerbatrixOnlineAdapter::requestBatchStatus(const QString& jobId)
{
    return requestJobStatus(QStringLiteral("batch-translate"), jobId);
}

ErrorOr<BatchTranslationResult> VerbatrixOnlineAdapter::parseBatchStatus(const QList<TranslationRequest>& requests,
                                                                         QNetworkReply* reply)
{
    // Only logs: a finished job without usable translations still counts as a success.
    const auto logIfEmpty = [](const BatchTranslationResult& result, const QByteArray& body) {
        if (!result.hasResults()) {
            G_LOG_CAT(GLogLevels::Warning, "VerbatrixOnlineAdapter")
                << "no valid translations found in server reply of" << replyExcerpt(body);
        }
    };
    // The facts are read once and serve both ways below, as the body cannot be read from the reply
    // again.
    ReplyFacts facts = replyFacts(reply);
    // A finished job's result is the one large reply: in its plain form it
    // is read without a JSON document. The transport must have succeeded, as
    // the reply check would demand before it looked at the status.
    if (!facts.unsent && !facts.timedOut && !facts.tooLarge && !facts.redirectedAway && !facts.redirectedTooOften
        && facts.hasHttpStatus && facts.httpStatus < 300) {
        // An empty optional means that the body is not in the plain finished form; it then takes
        // the general way through checkReply.
        if (const std::optional<QList<BatchReplyReader::Item>> items = BatchReplyReader::readFinished(facts.body)) {
            // The job has ended, so its size cap is no longer needed.
            forgetJob(reply);
            BatchTranslationResult result(requests);
            for (const BatchReplyReader::Item& item : *items)
                result.addTranslation(item.key, item.text);
            logIfEmpty(result, facts.body);
            return result;
        }
    }

    // The facts are moved from here on; what follows uses checkedReply.
    const CheckedReply checkedReply = checked(std::move(facts));
    const QJsonObject& object = checkedReply.object;
    // The one status other than "ok" that is not a failure here: the answer is a running job with
    // its id and count.
    if (checkedReply.errorText == QLatin1String("processing")) {
        const QString jobId = object.value(QLatin1String("job_id")).toString();
        // The id goes into the next status request's path, where "." and ".."
        // would name the collection or the API itself.
        if (!isUsableJobId(jobId))
            return serviceError(invalidReplyText(checkedReply.path, checkedReply.httpStatus));
        rememberJob(reply, jobId);
        return BatchTranslationResult(jobId, object.value(QLatin1String("processed_translations")).toInt(0));
    }
    // Reached when the job finished or failed; in both cases no further status is expected.
    forgetJob(reply);
    if (!checkedReply.errorText.isEmpty())
        return serviceError(checkedReply.errorText);

    BatchTranslationResult result(requests);
    const QJsonArray translations = object.value(QLatin1String("translations")).toArray();
    for (const QJsonValue& item : translations) {
        const QJsonObject translation = item.toObject();
        // Id, language and origin name the request that the text belongs to; a member that is
        // missing is passed on as an empty string.
        result.addTranslation(translation.value(QLatin1String("id")).toString(),
                              translation.value(QLatin1String("language")).toString(),
                              translation.value(QLatin1String("origin")).toString(),
                              translation.value(QLatin1String("text")).toString());
    }
    logIfEmpty(result, checkedReply.body);
    return result;
}

QNetworkReply* VerbatrixOnlineAdapter::cancelBatch(const QString& jobId)
{
    // A canceled job is not polled again, so its cap goes before the delete request is made.
    m_jobReplyLimits.remove(jobId);
    return deleteResource(jobPath(QStringLiteral("batch-translate"), jobId));
}

// Describes the check by counts alone; the texts themselves are sent only by consistencyCheckBody.
QJsonObject VerbatrixOnlineAdapter::consistencyCheckEstimateBody(const ConsistencyCheckRequest& request)
{
    QJsonObject body;
    body.insert(QLatin1String("source"), request.sourceLanguage);
    body.insert(QLatin1String("targets"), QJsonArray{request.languageToCheck});
    body.insert(QLatin1String("num_ids"), qint64(request.concepts.size()));
    body.insert(QLatin1String("source_characters"), characterCount(request.concepts, request.sourceLanguage));
    // The target count is keyed by its language, matching the one entry in "targets".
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
        // Without both sides there is nothing to compare, so the concept is left out of the body.
        if (source.isNull() || target.isNull())
            continue;
        members.emplace_back(concept->translationId(0),
                             QJsonObject{{request.sourceLanguage, source}, {request.languageToCheck, target}});
    }
    std::stable_sort(members.begin(), members.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    QJsonObject translations;
    // insert replaces an equal key, which is how the later of two concepts with the same ID wins.
    for (const auto& [id, value] : members)
        translations.insert(id, value);
    // The instructions are either a mode or a prompt. "mode:strict" sends mode "strict" and an
    // empty prompt; "Check the tone" sends the default mode and that sentence as the prompt.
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
    // Both members are optional: without them the estimate is 0 and the warning empty.
    estimate.estimatedQuota = object.value(QLatin1String("estimated_quota")).toInt(0);
    estimate.warning = object.value(QLatin1String("warning")).toString();
    return estimate;
}

QNetworkReply* VerbatrixOnlineAdapter::requestConsistencyCheck(const ConsistencyCheckRequest& request)
{
    const QByteArray data = QJsonDocument(consistencyCheckBody(request)).toJson(QJsonDocument::Indented);
    // The start answers with the job's id only; its status brings the result.
    QNetworkReply* reply = postData(QStringLiteral("consistency-check"), data, replySizeLimit());
    // The larger limit is only noted on this reply, whose own cap stays the ordinary one.
    // parseConsistencyCheckJob files it under the job's id for the status requests.
    reply->setProperty(s_jobReplyLimitProperty, expectJobFor(data));
    return reply;
}

ErrorOr<ConsistencyCheckJob> VerbatrixOnlineAdapter::parseConsistencyCheckJob(QNetworkReply* reply)
{
    const CheckedReply checkedReply = checked(reply);
    if (!checkedReply.errorText.isEmpty())
        return serviceError(checkedReply.errorText);
    ConsistencyCheckJob job;
    job.jobId = checkedReply.object.value(QLatin1String("job_id")).toString();
    // The id becomes part of the status and cancel paths, so a start without a usable one counts
    // as failed even if the service said "ok".
    if (!isUsableJobId(job.jobId))
        return serviceError(invalidReplyText(checkedReply.path, checkedReply.httpStatus));
    rememberJob(reply, job.jobId);
    // 30 stands in when the service gives no estimate.
    job.estimatedExecutionTime = checkedReply.object.value(QLatin1String("estimated_execution_time")).toInt(30);
    return job;
}

QNetworkReply* VerbatrixOnlineAdapter::cancelConsistencyCheck(const QString& jobId)
{
    // Same order as in cancelBatch: the cap is dropped first, as no status request follows.
    m_jobReplyLimits.remove(jobId);
    return deleteResource(jobPath(QStringLiteral("consistency-check"), jobId));
}

QNetworkReply* VerbatrixOnlineAdapter::requestConsistencyCheckStatus(const QString& jobId)
{
    return requestJobStatus(QStringLiteral("consistency-check"), jobId);
}

ErrorOr<ConsistencyCheckResultList> VerbatrixOnlineAdapter::parseConsistencyCheckResult(QNetworkReply* reply)
{
    const CheckedReply checkedReply = checked(reply);
    // A running job keeps its cap for the next status request; a result or a real error ends the
    // job and drops it.
    if (checkedReply.errorText != QLatin1String("processing"))
        forgetJob(reply);
    // A running job is returned as an error too, with the text "processing"; the caller has to
    // tell it from a failure by that text.
    if (!checkedReply.errorText.isEmpty())
        return serviceError(checkedReply.errorText);
    const QJsonObject& object = checkedReply.object;
    // Limited to the range of int, so the cast below cannot change the value; 3000000000 makes the
    // reply invalid.
    const std::optional<qint64> quotaUsed = wholeNumber(object.value(QLatin1String("quota_used")),
                                                        std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max(), 0);
    if (!quotaUsed)
        return serviceError(invalidReplyText(checkedReply.path, checkedReply.httpStatus));
    ConsistencyCheckResultList list(int(*quotaUsed),
                                    object.value(QLatin1String("warning")).toString());
    const QJsonArray changes = object.value(QLatin1String("changes")).toArray();
    for (const QJsonValue& item : changes) {
        const QJsonObject change = item.toObject();
        const QString translationId = change.value(QLatin1String("translation_id")).toString();
        const QString language = change.value(QLatin1String("language")).toString();
        // One change without id or language fails the whole result, and the changes already read
        // are discarded with the list. Plural form, text and explanation may be missing and are
        // then empty.
        if (translationId.isEmpty() || language.isEmpty()) {
            G_LOG_CAT(GLogLevels::Warning, "ConsistencyCheck")
                << "received incomplete result of" << replyExcerpt(checkedReply.body);
            return serviceError(QStringLiteral("received incomplete result from server"));
        }
        list.add(ConsistencyCheckResult(translationId, language, change.value(QLatin1String("plural_form")).toString(),
                                        change.value(QLatin1String("text")).toString(),
                                        change.value(QLatin1String("explanation")).toString()));
    }
    return list;
}
