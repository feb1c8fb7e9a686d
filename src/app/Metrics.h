#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantHash>

#include <functional>

// The process-wide usage-statistics client. Nothing is reported unless the
// user has switched statistics on; trackEvent is a no-op before init, after
// shutdown and while statistics are off. Events are queued in memory in the
// order they were tracked; this client does not send them anywhere yet.
// GUI thread only.
class Metrics : public QObject
{
    Q_OBJECT

public:
    struct Event
    {
        QString name;
        QJsonObject properties;
    };

    // Creates the singleton (replacing an earlier one), reading the enabled
    // flag and the anonymous user id from the settings and storing a new id on
    // first use.
    static void init(const QString& siteId);
    // Null before init and after shutdown.
    static Metrics* instance();
    static void shutdown();

    // Stores the choice in the settings.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    QString siteId() const { return m_siteId; }
    QString userId() const { return m_userId; }

    static void trackEvent(const QString& event, const QVariantHash& properties = QVariantHash());
    // For figures that cost time to work out (counting over every text, say):
    // properties is called only when the event is kept, so nothing is spent
    // while statistics are off.
    static void trackEvent(const QString& event, const std::function<QVariantHash()>& properties);
    // Whether events are kept now: after init, before shutdown, switched on.
    static bool isTracking();
    // The start event, "<short product id> start", with the version, the
    // operating system and the screen facts. Needs a framework application
    // for the id; nothing is tracked without one.
    static void trackStart();
    // Marks the network side as started. Nothing is sent by this client:
    // the queue keeps growing and stays readable.
    static void startNetwork();
    bool isNetworkStarted() const { return m_networkStarted; }

    // One user property, queued as the event "property" with name and value;
    // nothing while statistics are off.
    static void trackProperty(const QString& name, const QString& value);

    // The label of the range that holds value, for ascending upper bounds
    // (at least one): ranges start one above the previous bound, the first at
    // 0; "3" for a range of one number, "2-5" for a longer one, ">5" above the
    // last bound.
    static QString bucket(int value, const QList<int>& bounds);

    // The events tracked while statistics were on, oldest first.
    const QList<Event>& queuedEvents() const { return m_queue; }

private:
    explicit Metrics(const QString& siteId);
    ~Metrics() override;

    QString m_siteId;
    QString m_userId;
    bool m_enabled = false;
    bool m_networkStarted = false;
    QList<Event> m_queue;
};
