/*
 * Collects usage events and properties and turns them into small JSON messages for a statistics
 * endpoint. A track call emits threadSafeSubmit, which brings the data to submit() on the thread
 * of the single Metrics object; there it is dropped when tracking is off, otherwise recorded
 * locally, given a head and handed to sendMessage(). Messages wait in a queue until startNetwork()
 * creates the transport, then go straight to it. init() must come before tracking, and the
 * transport factory must be installed before startNetwork(), which acts once per instance.
 */
#include "core/Metrics.h"

#include "core/GApplicationAddons.h"
#include "core/GLogStream.h"
#include "core/GSettings.h"
#include "core/GUrlProvider.h"
#include "core/IMetricsTransport.h"
#include "core/SystemInquiry.h"
#include "core/VersionNumber.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLocale>
#include <QScreen>
#include <QThread>
#include <QUrl>
#include <QUuid>

namespace {

Metrics* g_metrics = nullptr;

// A function-local static is built on first use, so the hook can be set before init() and outlives
// each instance that shutdown() deletes. The two hooks below work the same way.
Metrics::TransportFactory& transportFactory()
{
    static Metrics::TransportFactory factory;
    return factory;
}

std::function<bool()>& darkModeProbe()
{
    static std::function<bool()> probe;
    return probe;
}

std::function<qint64()>& clockOverride()
{
    static std::function<qint64()> clock;
    return clock;
}

} // namespace

Metrics::Metrics(const QString& siteId)
    : m_siteId(siteId)
{
    // AutoConnection calls submit() directly when the emitter is on this object's thread and
    // queues it otherwise, so the event list, the counter and the message queue are touched on one
    // thread without a lock.
    connect(this, &Metrics::threadSafeSubmit, this, &Metrics::submit, Qt::AutoConnection);
    loadSettings();
}

Metrics::~Metrics() = default;

void Metrics::loadSettings()
{
    GSettings settings;
    m_userId = settings.statisticsUUID();
    m_enabled = settings.sendStatisticsEnabled();
    // First use of these settings: the id is made once as 32 hex digits without braces or hyphens
    // and stored, so later starts report the same one. The enabled state just read is written out
    // along with it.
    if (m_userId.isEmpty()) {
        m_userId = QUuid::createUuid().toString(QUuid::Id128);
        settings.setStatisticsUUID(m_userId);
        settings.setSendStatisticsEnabled(m_enabled);
    }
}

void Metrics::init(const QString& siteId)
{
    // A second init() replaces the instance, and messages still queued in the old one are lost.
    shutdown();
    g_metrics = new Metrics(siteId);
}

Metrics* Metrics::instance()
{
    return g_metrics;
}

void Metrics::shutdown()
{
    // The queue and the transport with its pending replies go with it.
    delete g_metrics;
    g_metrics = nullptr;
}

void Metrics::setTransportFactory(TransportFactory factory)
{
    transportFactory() = std::move(factory);
}

void Metrics::setDarkModeProbe(std::function<bool()> probe)
{
    darkModeProbe() = std::move(probe);
}

void Metrics::setClockOverride(std::function<qint64()> clock)
{
    clockOverride() = std::move(clock);
}

void Metrics::setEnabled(bool enabled)
{
    // Only a change is announced: a start with "--disable-tracking" must not
    // report a user who never opted in.
    const bool changed = enabled != m_enabled.exchange(enabled);
    GSettings().setSendStatisticsEnabled(enabled);
    if (!changed)
        return;
    // Sent directly and not through submit(), which would drop the "out" message because the flag
    // is already off by now.
    QJsonObject message = messageHead();
    message.insert(QStringLiteral("opt"), enabled ? QStringLiteral("in") : QStringLiteral("out"));
    sendMessage(message);
    // Makes up for beginFirstRun() when tracking was off at that moment: the first start is then
    // reported once the user turns tracking on, and at most once per instance.
    if (enabled && m_firstRun && !m_firstStartTracked) {
        m_firstStartTracked = true;
        trackFirstStart();
    }
}

// Does nothing without an instance. The properties are converted on the calling thread, so a
// queued submission carries its own data. An empty event name marks a message that holds
// properties only.
void Metrics::trackEvent(const QString& event, const QVariantHash& properties)
{
    if (Metrics* metrics = g_metrics)
        emit metrics->threadSafeSubmit(event, QJsonObject::fromVariantHash(properties));
}

void Metrics::trackProperty(const QString& name, const QJsonValue& value)
{
    if (Metrics* metrics = g_metrics)
        emit metrics->threadSafeSubmit(QString(), QJsonObject{{name, value}});
}

void Metrics::trackProperties(const QVariantHash& properties)
{
    trackEvent(QString(), properties);
}

void Metrics::submit(const QString& event, const QJsonObject& properties)
{
    // Tested on arrival, not in the track calls, so a submission still queued from another thread
    // when tracking is switched off is dropped too.
    if (!m_enabled)
        return;
    record(event, properties);
    QJsonObject message = messageHead();
    if (!event.isEmpty())
        message.insert(QStringLiteral("e"), event);
    if (!properties.isEmpty())
        message.insert(QStringLiteral("p"), properties);
    sendMessage(message);
}

// Keeps a local list beside what is sent, even when an empty site id stops the sending. A lone
// property is stored as an event named "property" with its name and value; a set of several
// properties without an event name is not recorded.
void Metrics::record(const QString& event, const QJsonObject& properties)
{
    if (!event.isEmpty()) {
        m_events.append({event, properties});
    } else if (properties.size() == 1) {
        m_events.append({QStringLiteral("property"),
                         QJsonObject{{QStringLiteral("name"), properties.begin().key()},
                                     {QStringLiteral("value"), properties.begin().value()}}});
    }
    // A long session tracks without end; readers want the recent events.
    if (m_events.size() > maxRecordedEvents)
        m_events.remove(0, m_events.size() - maxRecordedEvents);
}

// Three messages within second 1700000000 get .000, .001 and .002 as their fractions; the next
// second starts again at .000.
double Metrics::nextTimestamp()
{
    const auto& clock = clockOverride();
    const qint64 second = clock ? clock() : QDateTime::currentSecsSinceEpoch();
    if (second == m_lastSecond) {
        ++m_counter;
    } else {
        m_lastSecond = second;
        m_counter = 0;
    }
    // Messages of one second keep their order through the thousandths.
    return double(second) + 0.001 * m_counter;
}

// Each call uses up a timestamp, so call it once per message and in sending order.
QJsonObject Metrics::messageHead()
{
    return QJsonObject{{QStringLiteral("c"), m_siteId},
                       {QStringLiteral("u"), m_userId},
                       {QStringLiteral("ts"), nextTimestamp()}};
}

void Metrics::sendMessage(const QJsonObject& message)
{
    if (m_siteId.isEmpty())
        return;
    QNetworkRequest request(GUrlProvider::statisticsUrl(m_siteId));
    request.setRawHeader("User-Agent", "tk-qt");
    // The endpoint reads the body as JSON whatever the header says.
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    if (m_transport)
        m_transport->post(request, body);
    else
        m_queue.append({request, body});
}

void Metrics::startNetwork()
{
    Metrics* metrics = g_metrics;
    if (!metrics || metrics->m_networkStarted)
        return;
    // Set before the factory is looked up, so a factory installed after this call is not picked up
    // by the current instance.
    metrics->m_networkStarted = true;
    if (!transportFactory())
        return;
    metrics->m_transport = transportFactory()();
    if (!metrics->m_transport)
        return;
    // The queue is emptied into a local first and then posted in its original order. The messages
    // keep the timestamps of when they were built, not of when they leave.
    const auto queue = std::exchange(metrics->m_queue, {});
    for (const auto& [request, body] : queue)
        metrics->m_transport->post(request, body);
}

// Gives outstanding posts a chance to finish, in at most 20 passes. Events must be processed
// between the checks because network replies complete through the event loop; user input is held
// back so that no click is handled meanwhile.
void Metrics::waitForPendingReplies()
{
    for (int pass = 0; pass < 20; ++pass) {
        if (!m_transport || m_transport->pendingCount() == 0)
            return;
        QThread::msleep(100);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
}

// Takes a function so that costly properties are gathered only while tracking is on; otherwise it
// is not called.
void Metrics::trackEvent(const QString& event, const std::function<QVariantHash()>& properties)
{
    if (isTracking())
        trackEvent(event, properties());
}

bool Metrics::isTracking()
{
    return g_metrics && g_metrics->m_enabled;
}

void Metrics::trackStart()
{
    const GApplicationAddons* addons = applicationAddons();
    if (!g_metrics || !addons || !addons->isUsageTrackingSupported())
        return;
    QVariantHash properties;
    properties.insert(QStringLiteral("version"), QCoreApplication::applicationVersion());
    properties.insert(QStringLiteral("version number"), versionNumber());
    SystemInquiry* system = SystemInquiry::instance();
    properties.insert(QStringLiteral("os"), system->osName());
    properties.insert(QStringLiteral("os version"), system->osVersion());
    properties.insert(QStringLiteral("os main version"), system->osMainVersion());
    properties.insert(QStringLiteral("os language"), osLanguage());
    properties.insert(QStringLiteral("country="), QStringLiteral("country_iso"));
    const auto& dark = darkModeProbe();
    // Without an installed probe the value is 0, the same as for a light scheme.
    properties.insert(QStringLiteral("dark mode"), dark && dark() ? 1 : 0);
    const QDate firstStart = GSettings().firstStartDate();
    properties.insert(QStringLiteral("days since first start"),
                      firstStart.isValid() ? int(firstStart.daysTo(QDate::currentDate())) : 0);
    addSystemInfo(properties);
    trackEvent(addons->productShortName() + QStringLiteral(" start"), properties);
    // Added after the event has been submitted, so the id appears among the properties of the
    // second message only.
    properties.insert(QStringLiteral("tk user id"), g_metrics->m_userId);
    trackProperties(properties);
}

// Does not check for repeats itself: both callers set m_firstStartTracked before calling.
void Metrics::trackFirstStart()
{
    if (!g_metrics)
        return;
    trackEvent(QStringLiteral("first start"), {{QStringLiteral("version"), QCoreApplication::applicationVersion()},
                                               {QStringLiteral("version number"), versionNumber()}});
    trackProperties({{QStringLiteral("tracking session"), QStringLiteral("new-user")},
                     {QStringLiteral("tk user id"), g_metrics->m_userId}});
}

void Metrics::beginFirstRun()
{
    Metrics* metrics = g_metrics;
    if (!metrics)
        return;
    // Remembered even when tracking is off, since setEnabled() reads it later to decide whether a
    // first start is still to be reported.
    metrics->m_firstRun = true;
    if (metrics->m_enabled && !metrics->m_firstStartTracked) {
        metrics->m_firstStartTracked = true;
        trackFirstStart();
    }
}

void Metrics::addSystemInfo(QVariantHash& properties)
{
    SystemInquiry* system = SystemInquiry::instance();
    properties.insert(QStringLiteral("os type"), system->osType());
    properties.insert(QStringLiteral("cpu"), system->cpuArchitecture());
    properties.insert(QStringLiteral("cpu name"), system->cpuName());
    properties.insert(QStringLiteral("cpu cores"), QThread::idealThreadCount());
    properties.insert(QStringLiteral("system memory"), system->systemMemory());
    properties.insert(QStringLiteral("form factor"), system->formFactor());
    // Screens exist only under a QGuiApplication; a plain QCoreApplication makes the cast null,
    // and both sizes are reported as 0.
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    properties.insert(QStringLiteral("screen width"), screen ? screen->size().width() : 0);
    properties.insert(QStringLiteral("screen height"), screen ? screen->size().height() : 0);
}

QString Metrics::osLanguage()
{
    const QLocale locale;
    const QString language = QLocale::languageToCode(locale.language());
    // For Chinese the bare language code does not tell the two ways of writing apart, so the
    // script is added, as in zh-Hans; other languages give just the code, such as "en".
    if (language == QLatin1String("zh") && locale.script() != QLocale::AnyScript)
        return language + QLatin1Char('-') + QLocale::scriptToCode(locale.script());
    return language;
}

// Joins with "&" when the link already has a query: "page?x=1" becomes "page?x=1&_tk=" plus the
// user id, "page" becomes "page?_tk=" plus the id. With tracking off the link is returned
// unchanged.
QString Metrics::decorateLink(const QString& link) const
{
    if (!m_enabled)
        return link;
    return link + (link.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?"))
           + QStringLiteral("_tk=") + m_userId;
}

void Metrics::openDecoratedLink(const QString& link)
{
    // Callers pass web pages; a file, script or custom-scheme address must
    // not reach the desktop's handlers through here.
    const QUrl url(decorateLink(link));
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Logs the link as passed in, not the decorated one, which keeps the user id out of the
        // log.
        gWarning() << "refused to open" << link;
        return;
    }
    QDesktopServices::openUrl(url);
}

// Bounds must ascend. With 0, 5, 10 the value 0 gives "0", 3 gives "1-5", 5 still "1-5", 7 gives
// "6-10" and 12 gives ">10". A negative value lands in the first range, and without bounds the
// result is ">" and the value itself.
QString Metrics::bucket(int value, const QList<int>& bounds)
{
    // Each range runs from one above the previous bound (0 for the first) up
    // to its own bound.
    int lower = 0;
    for (int bound : bounds) {
        if (bound < value) {
            lower = bound + 1;
            continue;
        }
        // A range of one number is written as that number: bounds 1 and 2 turn the value 2 into
        // "2", not "2-2".
        if (lower == bound)
            return QString::number(bound);
        return QStringLiteral("%1-%2").arg(lower).arg(bound);
    }
    return QStringLiteral(">%1").arg(bounds.isEmpty() ? value : bounds.last());
}
