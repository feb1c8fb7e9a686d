/*
 * Keeps one process-wide queue of usage events and fills it only while the user's switch is on.
 * init makes the object and takes the switch and the user id from the settings; the static
 * tracking calls then reach it through g_metrics. They all end in the trackEvent that takes a
 * hash, the one place that appends to the queue. The queue lives in the object, so shutdown or
 * another init drops what it holds.
 */
#include "app/Metrics.h"

#include "app/GApplicationAddons.h"
#include "app/GLogStream.h"
#include "app/GSettings.h"
#include "app/SystemInquiry.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <QUuid>


namespace {

Metrics* g_metrics = nullptr;

} // namespace

Metrics::Metrics(const QString& siteId)
    : m_siteId(siteId)
{
    GSettings settings;
    m_userId = settings.statisticsUUID();
    // A new id is stored at once, so later runs find the same one. Id128 writes it as 32 hex
    // digits without braces or hyphens.
    if (m_userId.isEmpty()) {
        m_userId = QUuid::createUuid().toString(QUuid::Id128);
        settings.setStatisticsUUID(m_userId);
    }
    m_enabled = settings.sendStatisticsEnabled();
}

Metrics::~Metrics() = default;

void Metrics::init(const QString& siteId)
{
    shutdown();
    g_metrics = new Metrics(siteId);
}

Metrics* Metrics::instance()
{
    return g_metrics;
}

void Metrics::shutdown()
{
    delete g_metrics;
    // The tracking calls test this pointer, so clearing it turns them into no-ops. A second
    // shutdown then deletes null, which does nothing.
    g_metrics = nullptr;
}

void Metrics::setEnabled(bool enabled)
{
    // Events already queued stay when the switch goes off; only new ones are refused.
    m_enabled = enabled;
    GSettings().setSendStatisticsEnabled(enabled);
}

void Metrics::trackEvent(const QString& event, const QVariantHash& properties)
{
    if (!g_metrics || !g_metrics->m_enabled)
        return;
    g_metrics->m_queue.append({event, QJsonObject::fromVariantHash(properties)});
}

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
    if (!addons || !addons->isUsageTrackingSupported())
        return;
    QVariantHash properties;
    properties.insert(QStringLiteral("version"), QCoreApplication::applicationVersion());
    // A fact that cannot be had is left out of the event rather than stored empty.
    if (SystemInquiry* system = SystemInquiry::instance())
        properties.insert(QStringLiteral("os"), system->osDescription());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        properties.insert(QStringLiteral("screen"),
                          QStringLiteral("%1x%2").arg(screen->size().width()).arg(screen->size().height()));
        properties.insert(QStringLiteral("dpr"), screen->devicePixelRatio());
    }
    trackEvent(addons->productShortName() + QStringLiteral(" start"), properties);
}

void Metrics::startNetwork()
{
    if (!g_metrics || g_metrics->m_networkStarted)
        return;
    g_metrics->m_networkStarted = true;
    gInfo() << "statistics stay queued:" << int(g_metrics->m_queue.size()) << "messages";
}

void Metrics::trackProperty(const QString& name, const QString& value)
{
    trackEvent(QStringLiteral("property"), {{QStringLiteral("name"), name}, {QStringLiteral("value"), value}});
}

QString Metrics::bucket(int value, const QList<int>& bounds)
{
    // Each range runs from one above the previous bound (0 for the first) up
    // to its own bound.
    int lower = 0;
    // The first bound not below value ends the search, so the bounds must ascend. With bounds 0,
    // 1, 5 the value 4 passes 0 and 1, which leaves lower at 2, and stops at 5: "2-5". The value 1
    // stops at bound 1 with lower also 1: "1". The value 9 passes them all: ">5".
    for (int bound : bounds) {
        if (bound < value) {
            lower = bound + 1;
            continue;
        }
        if (lower == bound)
            return QString::number(bound);
        return QStringLiteral("%1-%2").arg(lower).arg(bound);
    }
    return QStringLiteral(">%1").arg(bounds.isEmpty() ? value : bounds.last());
}
