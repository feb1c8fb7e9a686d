#pragma once

#include "services/help/GHelpItemProvider.h"

#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>
#include <QUrl>

class QJsonArray;
class QJsonDocument;
class QJsonObject;
class QNetworkReply;

// A feed notice with its day range (days since the first start, both ends
// inclusive) and whether it is the chosen variant of a split test.
class WebHelpItem : public GHelpItem
{
public:
    WebHelpItem() = default;
    WebHelpItem(Type type, const QString& id, const QString& text, IgnoreAction ignoreAction,
                int minDaysSinceFirstStart, int maxDaysSinceFirstStart, bool splitTest);

    bool isApplicable() const;
    bool isSplitTest() const { return m_splitTest; }
    int minDaysSinceFirstStart() const { return m_minDays; }
    int maxDaysSinceFirstStart() const { return m_maxDays; }

private:
    int m_minDays = 0;
    int m_maxDays = 2147483647;
    bool m_splitTest = false;
};

// The treatment chosen for the split test in this process: a stored one that
// is still offered, else one of the offered names at random. The first choice
// holds until the process ends.
void assignSplitTestTreatment(const QString& id, const QStringList& treatments);
// The chosen treatment, empty when none. Unless peekOnly, the first time for
// this user it is stored and sent as the usage property "split test <id>".
QString splitTestTreatment(const QString& id, bool peekOnly);

// The client of the web message feed: fetches the notices for a framework and
// emits them, as remote items under the category "server feed". Only the reply
// of the latest request counts. A reply is read up to 1 MiB and given up when
// silent for 30 s or not done within 60 s. Network failures are silent and
// emit nothing,
// so earlier notices stay. GUI thread only.
class IssuesFromWebpageReceiver : public GHelpItemProvider
{
    Q_OBJECT

public:
    IssuesFromWebpageReceiver();
    ~IssuesFromWebpageReceiver() override;

    void requestIssues(const QString& exporter, unsigned api);

    // The address of the latest request; empty before the first.
    QUrl lastRequestUrl() const { return m_lastRequestUrl; }

    // The notices of a feed document, before the day range is applied.
    static QList<WebHelpItem> parseFeed(const QJsonDocument& document);

private slots:
    void replyFinished(QNetworkReply* reply);

private:
    static WebHelpItem parseIssue(const QString& id, const QJsonObject& object, bool splitTest);
    static WebHelpItem parseSplitTest(const QString& id, const QJsonArray& variants);

    QNetworkAccessManager m_network;
    QNetworkReply* m_awaitedReply = nullptr;
    QUrl m_lastRequestUrl;
};
