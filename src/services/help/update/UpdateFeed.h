#pragma once

#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

// 1 when version a is newer than b, -1 when older, 0 when equal. The texts
// are compared by their runs of decimal digits, so "5.7.0-beta2" reads as 5,
// 7, 0, 2; a run too large for a 32-bit int reads as 0, and of two texts equal
// as far as the shorter goes the longer is the newer ("5.7.0" after "5.7").
int compareVersions(const QString& a, const QString& b);

// Asks the update service whether a release newer than the running one
// exists, reads its answer as an RSS app cast and keeps the newest release's
// version, release-notes link, installer URL and Base64 Ed25519 signature.
// A check is interactive (asked for by the user) or runs in the background;
// each reply is reported in the mode of the check that sent it, so several
// checks may be in flight. Background checks report only an available
// version the user has not skipped. A reply is read up to 1 MiB and a
// transfer silent for 30 s or not done within 60 s is given up; an
// interactive check reports either through checkFailed. An address whose host
// is the placeholder of a build without the service gets no request: an
// interactive check reports that the service is not available in this build.
// Shows no window itself: the owner turns the
// interactive outcomes into message boxes. GUI thread only.
class UpdateFeed : public QObject
{
    Q_OBJECT

public:
    explicit UpdateFeed(QObject* parent = nullptr);
    ~UpdateFeed() override;

    // Posts one update-check request (HTTP/1.1, TLS errors fail it).
    void check(bool background);

    // The facts of the last parse that reached the feed's channel; the
    // running version and empty texts when it found nothing newer.
    QString latestVersion() const { return m_latestVersion; }
    QString releaseNotesLink() const { return m_releaseNotesLink; }
    QString downloadUrl() const { return m_downloadUrl; }
    QString edSignature() const { return m_edSignature; }

signals:
    // A newer release is offered; for a background check, one not skipped.
    void updateAvailable(bool interactiveMode);
    // Interactive checks only: the feed could not be read, or the server did
    // not answer in time; details is the text the user is shown ("Can't read
    // app cast feed. (No XML)").
    void checkFailed(const QString& details);
    // Interactive checks only: nothing newer than the running version.
    void noUpdateAvailable();

public slots:
    void replyFinished(QNetworkReply* reply);
    void parseXML(const QByteArray& data, bool interactiveMode);

private:
    QNetworkAccessManager* m_network;
    QString m_latestVersion;
    QString m_releaseNotesLink;
    QString m_downloadUrl;
    QString m_edSignature;
};
