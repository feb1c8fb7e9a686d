/*
 * Fetches a JSON feed of notices and publishes those that apply as one category of help items.
 * requestIssues starts a download, replyFinished rejects unusable replies, and parseFeed turns
 * each entry into an item through parseIssue or, for a list of variants, parseSplitTest. Variants
 * are settled in two steps: parsing picks a treatment for the run, and only an item that passes
 * its day range has it saved and tracked. A rejected reply emits nothing, so the category keeps
 * its earlier items.
 */
#include "services/help/IssuesFromWebpageReceiver.h"

#include "core/GApplicationAddons.h"
#include "core/GLogStream.h"
#include "core/GSettings.h"
#include "core/GUrlProvider.h"
#include "core/Metrics.h"
#include "core/NetworkReplies.h"
#include "core/StringTools.h"

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>

#include <cmath>
#include <limits>

namespace {

const QString kCategory = QStringLiteral("IssuesFromWebpageReceiver");
// A feed of notices is a few kilobytes; a larger reply is no feed.
constexpr qint64 s_maxFeedBytes = 1024 * 1024;
// Such a feed arrives within this on a slow line.
constexpr int s_deadlineMs = 60000;

// Treatments chosen in this run, by test id, shared by the two free functions below. It has no
// lock, so they must be called from one thread.
QHash<QString, QString>& splitTestTreatments()
{
    static QHash<QString, QString> treatments;
    return treatments;
}

// Takes a whole number in the range of a 32-bit integer: 7 and 7.0 give 7, while 7.5, 3000000000,
// the string "7" or a missing key give the fallback. The range is checked before the cast, whose
// result would otherwise be undefined.
int readDays(const QJsonObject& object, const QString& key, int fallback)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    if (std::floor(number) != number || number < std::numeric_limits<qint32>::min()
        || number > std::numeric_limits<qint32>::max())
        return fallback;
    return int(number);
}

QSharedPointer<GUrlProvider> urlProvider()
{
    if (const GApplicationAddons* addons = applicationAddons())
        return addons->urlProvider();
    return QSharedPointer<GUrlProvider>::create(QCoreApplication::applicationName());
}

} // namespace

WebHelpItem::WebHelpItem(Type type, const QString& id, const QString& text, IgnoreAction ignoreAction,
                         int minDaysSinceFirstStart, int maxDaysSinceFirstStart, bool splitTest)
    : GHelpItem(type, id, text, {}, ignoreAction)
    , m_minDays(minDaysSinceFirstStart)
    , m_maxDays(maxDaysSinceFirstStart)
    , m_splitTest(splitTest)
{
    // GHelpBox hands the links of remote items to the link dispatcher instead of opening them
    // itself.
    setRemote(true);
}

bool WebHelpItem::isApplicable() const
{
    const QDate first = GSettings().firstStartDate();
    // An unknown first start counts as today. With a range of 7 to 30, a first start 10 days ago
    // passes and one 31 days ago does not; both ends are included.
    const qint64 days = first.isValid() ? first.daysTo(QDate::currentDate()) : 0;
    return m_minDays <= days && days <= m_maxDays;
}

void assignSplitTestTreatment(const QString& id, const QStringList& treatments)
{
    // The first choice holds for the whole run, so a feed fetched again cannot switch the variant.
    if (splitTestTreatments().contains(id) || treatments.isEmpty())
        return;
    const QString stored = GSettings().testValue(id);
    QString chosen;
    // A saved treatment is kept across runs as long as the feed still offers it; otherwise one is
    // drawn evenly, three treatments giving an index from 0 to 2.
    if (!stored.isEmpty() && treatments.contains(stored))
        chosen = stored;
    else
        chosen = treatments.at(int(QRandomGenerator::global()->bounded(quint32(treatments.size()))));
    splitTestTreatments().insert(id, chosen);
}

QString splitTestTreatment(const QString& id, bool peekOnly)
{
    const QString treatment = splitTestTreatments().value(id);
    if (!peekOnly && !treatment.isEmpty()) {
        GSettings settings;
        // Saved and tracked once per test: later calls find the value and skip both.
        if (!settings.hasTestValue(id)) {
            settings.setTestValue(id, treatment);
            Metrics::trackProperty(QStringLiteral("split test ") + id, treatment);
        }
    }
    return treatment;
}

IssuesFromWebpageReceiver::IssuesFromWebpageReceiver()
    : m_network(this)
{
    connect(&m_network, &QNetworkAccessManager::finished, this, &IssuesFromWebpageReceiver::replyFinished);
}

IssuesFromWebpageReceiver::~IssuesFromWebpageReceiver() = default;

void IssuesFromWebpageReceiver::requestIssues(const QString& exporter, unsigned api)
{
    m_lastRequestUrl = urlProvider()->newsFeedUrl(exporter, int(api));
    QNetworkRequest request(m_lastRequestUrl);
    request.setRawHeader("User-Agent", "lindenwharf");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // An earlier reply still running is left to finish and is then discarded.
    QNetworkReply* reply = m_network.get(request);
    // replyFinished compares against this, so only the newest request can deliver items.
    m_awaitedReply = reply;
    watchTransfer(reply);
    limitReplyTime(reply, fittedDeadlineMs(s_deadlineMs));
    limitReplySize(reply, s_maxFeedBytes);
}

void IssuesFromWebpageReceiver::replyFinished(QNetworkReply* reply)
{
    // Scheduled before the checks, so that every early return, a stale reply included, still frees
    // the reply.
    reply->deleteLater();
    if (reply != m_awaitedReply)
        return;
    m_awaitedReply = nullptr;
    // Size and time are tested before the general error, which is logged only under unit tests, so
    // these two causes get their own warning.
    if (replyTooLarge(reply)) {
        G_LOG_CAT(GLogLevels::Warning, kCategory) << "news feed larger than 1 MiB, dropped";
        return;
    }
    if (replyTimedOut(reply)) {
        G_LOG_CAT(GLogLevels::Warning, kCategory) << "news feed did not arrive in time, dropped";
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        if (isRunningUnitTests()) {
            G_LOG_CAT(GLogLevels::Warning, kCategory)
                << QStringLiteral("connection error: %1 (%2)")
                       .arg(reply->errorString())
                       .arg(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
        }
        return;
    }
    const QByteArray body = reply->readAll();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        G_LOG_CAT(GLogLevels::Warning, kCategory)
            << "JSON parser error:" << QVariant(parseError.errorString()) << QVariant(excerpt(QString::fromUtf8(body)));
        return;
    }
    QList<WebHelpItem> items = parseFeed(document);
    // Backwards, so that a removal does not shift the items still to be checked.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        if (!items.at(i).isApplicable())
            items.removeAt(i);
    }
    QList<GHelpItem> result;
    for (const WebHelpItem& item : std::as_const(items)) {
        if (item.isSplitTest())
            splitTestTreatment(item.id(), false);
        // Copying into the base type drops the day range and the split-test flag; the remote flag
        // belongs to GHelpItem and stays.
        result.append(item);
    }
    // An empty list is sent too and clears the notices of an earlier feed.
    emit updateHelpItems(QStringLiteral("server feed"), result);
}

QList<WebHelpItem> IssuesFromWebpageReceiver::parseFeed(const QJsonDocument& document)
{
    QList<WebHelpItem> items;
    if (document.isArray()) {
        if (!document.array().isEmpty()) {
            G_LOG_CAT(GLogLevels::Warning, kCategory) << "expected object or empty list";
        }
        return items;
    }
    const QJsonObject feed = document.object();
    for (auto it = feed.constBegin(); it != feed.constEnd(); ++it) {
        // A value that is neither object nor list leaves this default item, which has no id and is
        // dropped below.
        WebHelpItem item;
        if (it.value().isObject())
            item = parseIssue(it.key(), it.value().toObject(), false);
        else if (it.value().isArray())
            item = parseSplitTest(it.key(), it.value().toArray());
        if (item.isValid())
            items.append(item);
    }
    return items;
}

WebHelpItem IssuesFromWebpageReceiver::parseIssue(const QString& id, const QJsonObject& object, bool splitTest)
{
    const QString message = object.value(QStringLiteral("message")).toString();
    if (message.isEmpty())
        return WebHelpItem();
    const QJsonValue typeValue = object.value(QStringLiteral("type"));
    const QString typeName = typeValue.isString() ? typeValue.toString() : QStringLiteral("info");
    GHelpItem::Type type;
    if (typeName == QStringLiteral("info"))
        type = GHelpItem::Info;
    else if (typeName == QStringLiteral("warning"))
        type = GHelpItem::Warning;
    else
        return WebHelpItem();
    // Unlike an unknown type, which rejects the entry, an unknown or missing ignore action falls
    // back to the default.
    const QString ignoreName = object.value(QStringLiteral("ignoreAction")).toString();
    GHelpItem::IgnoreAction ignoreAction = GHelpItem::IgnoreGloballyOrInProject;
    if (ignoreName == QStringLiteral("IgnoreGlobally"))
        ignoreAction = GHelpItem::IgnoreGlobally;
    else if (ignoreName == QStringLiteral("IgnoreGloballyOrRemindMeLater"))
        ignoreAction = GHelpItem::IgnoreGloballyOrRemindMeLater;
    return WebHelpItem(type, id, message, ignoreAction, readDays(object, QStringLiteral("minDaysSinceFirstStart"), 0),
                       readDays(object, QStringLiteral("maxDaysSinceFirstStart"), 2147483647), splitTest);
}

WebHelpItem IssuesFromWebpageReceiver::parseSplitTest(const QString& id, const QJsonArray& variants)
{
    QMap<QString, QJsonObject> byTreatment;
    for (const QJsonValue& value : variants) {
        const QJsonObject variant = value.toObject();
        const QString treatment = variant.value(QStringLiteral("treatment")).toString();
        // One broken variant spoils the whole test: no choice is made.
        if (variant.isEmpty() || treatment.isEmpty())
            return WebHelpItem();
        // Two variants with the same treatment count as one, the later replacing the earlier, so
        // each name has the same chance in the draw.
        byTreatment.insert(treatment, variant);
    }
    if (byTreatment.isEmpty())
        return WebHelpItem();
    assignSplitTestTreatment(id, byTreatment.keys());
    const QString chosen = splitTestTreatment(id, true);
    return parseIssue(id, byTreatment.value(chosen), true);
}
