/*
 * Keeps one process-wide object with the user id and the on/off switch, and queues events on it;
 * before init() and after shutdown(), the static trackEvent() drops them.
 */
#include "services/help/Metrics.h"

#include "app/GSettings.h"

#include <QUuid>

namespace {

Metrics* g_metrics = nullptr;

} // namespace

Metrics::Metrics(const QString& siteId)
    : m_siteId(siteId)
{
    GSettings settings;
    m_userId = settings.statisticsUUID();
    if (m_userId.isEmpty()) {
        // Made only when none is stored, then saved so that later starts reuse it; Id128 gives 32
        // hex digits without braces or hyphens.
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
    g_metrics = nullptr;
}

void Metrics::setEnabled(bool enabled)
{
    m_enabled = enabled;
    GSettings().setSendStatisticsEnabled(enabled);
}

void Metrics::trackEvent(const QString& event, const QVariantHash& properties)
{
    if (!g_metrics || !g_metrics->m_enabled)
        return;
    g_metrics->m_queue.append({event, QJsonObject::fromVariantHash(properties)});
}
