#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariantHash>

#include <atomic>
#include <functional>
#include <memory>

class IMetricsTransport;

// The process-wide usage-statistics client: builds one compact JSON message
// per event or user-property change and posts it to the statistics endpoint
// (GUrlProvider::statisticsUrl) through the network side the program
// installs. Nothing leaves the machine unless the user switched statistics
// on: every message goes through that check, and the opt-in or opt-out
// notice is sent only when the stored choice changes. Messages made before
// startNetwork wait in a queue, oldest first; shutdown drops what is left.
// An empty site id sends nothing. trackEvent, trackProperty and
// trackProperties may be called from any thread (they hand the message to the
// singleton's thread); everything else belongs to the GUI thread.
class Metrics : public QObject
{
    Q_OBJECT

public:
    // What in-process readers see of the events tracked while statistics are
    // on: one record per event message, and one per single-property message
    // as the event "property" with "name" and "value".
    struct Event
    {
        QString name;
        QJsonObject properties;
    };

    using TransportFactory = std::function<std::unique_ptr<IMetricsTransport>()>;

    // Creates the singleton (replacing an earlier one) and reads the settings:
    // the user id from "statisticsUUID" (made and stored with the current
    // "sendStatisticsEnabled" on first use) and the enabled flag.
    static void init(const QString& siteId);
    // Null before init and after shutdown.
    static Metrics* instance();
    static void shutdown();

    // How startNetwork makes the network side; without one, messages stay
    // queued. Set by the program before startNetwork.
    static void setTransportFactory(TransportFactory factory);
    // Whether the desktop shows a dark colour scheme, for the start event
    // (the kit knows; this layer does not). Without one, "dark mode" is 0.
    static void setDarkModeProbe(std::function<bool()> probe);
    // Seconds since the Unix epoch for the timestamps; empty for the clock.
    static void setClockOverride(std::function<qint64()> clock);

    // Stores the choice; when it changes, sends the opt message ("in" or
    // "out") even though statistics may now be off.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled.load(std::memory_order_relaxed); }

    QString siteId() const { return m_siteId; }
    QString userId() const { return m_userId; }

    static void trackEvent(const QString& event, const QVariantHash& properties = QVariantHash());
    static void trackProperty(const QString& name, const QJsonValue& value);
    static void trackProperties(const QVariantHash& properties);
    // For figures that cost time to work out (counting over every text, say):
    // properties is called only when the event is kept, so nothing is spent
    // while statistics are off.
    static void trackEvent(const QString& event, const std::function<QVariantHash()>& properties);
    // Whether events are kept now: after init, before shutdown, switched on.
    static bool isTracking();
    // "<short product id> start" with the version, system and screen facts,
    // then the same facts with "tk user id" as a property message. Needs a
    // framework application for the id; nothing is tracked without one.
    static void trackStart();
    // "first start" with the version, then "tracking session" "new-user" and
    // "tk user id" as a property message.
    static void trackFirstStart();
    // Called by the start-up when this is the program's first run: tracks
    // the first start now when statistics are on, else once the user
    // switches them on during this run; at most once per run.
    static void beginFirstRun();
    // Creates the network side (once) and posts the queue in order.
    static void startNetwork();
    bool isNetworkStarted() const { return m_networkStarted; }
    // Up to 20 passes of 100 ms sleep and event processing while replies
    // are pending.
    void waitForPendingReplies();

    // The label of the range that holds value, for ascending upper bounds
    // (at least one): ranges start one above the previous bound, the first at
    // 0; "3" for a range of one number, "2-5" for a longer one, ">5" above the
    // last bound.
    static QString bucket(int value, const QList<int>& bounds);
    // The system locale's language code; for Chinese with a script, "zh-"
    // and the script ("zh-Hant").
    static QString osLanguage();
    static void addSystemInfo(QVariantHash& properties);

    // With statistics on, the link with "_tk=<user id>" appended after "?" or
    // "&"; else the link unchanged.
    QString decorateLink(const QString& link) const;

    // The tracked events, oldest first (see Event); only the last
    // maxRecordedEvents are kept.
    const QList<Event>& queuedEvents() const { return m_events; }
    static constexpr int maxRecordedEvents = 1000;
    // Messages built before the network side started, not yet posted.
    int unsentCount() const { return int(m_queue.size()); }

signals:
    void threadSafeSubmit(const QString& event, const QJsonObject& properties);

public slots:
    // Opens the decorated link on the desktop; only http and https links
    // leave the program, anything else is logged and dropped.
    void openDecoratedLink(const QString& link);
    void submit(const QString& event, const QJsonObject& properties);

private:
    explicit Metrics(const QString& siteId);
    ~Metrics() override;

    void loadSettings();
    double nextTimestamp();
    QJsonObject messageHead();
    void sendMessage(const QJsonObject& message);
    void record(const QString& event, const QJsonObject& properties);

    QString m_siteId;
    QString m_userId;
    qint64 m_lastSecond = -1;
    int m_counter = 0;
    // Read by isTracking from any thread.
    std::atomic<bool> m_enabled{false};
    bool m_networkStarted = false;
    bool m_firstRun = false;
    bool m_firstStartTracked = false;
    std::unique_ptr<IMetricsTransport> m_transport;
    QList<QPair<QNetworkRequest, QByteArray>> m_queue;
    QList<Event> m_events;
};
