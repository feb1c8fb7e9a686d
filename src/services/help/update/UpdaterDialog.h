#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;
class QTextBrowser;
class UpdateFeed;

// Offers the release a check found: its version against the running one and
// its release notes, fetched at construction (up to 1 MiB and within 60 s; a
// longer, stalled or slower fetch leaves the notes empty and a log line). The
// user skips the version (remembered in "updater/skippedversions"), is
// reminded at the next check or has it installed. Links in the notes come from the server and go through
// the link dispatcher's content rules. Copies what it needs of the feed, which
// need not outlive it. GUI thread only.
class UpdaterDialog : public QDialog
{
    Q_OBJECT

public:
    explicit UpdaterDialog(const UpdateFeed& feed, QWidget* parent = nullptr);
    ~UpdaterDialog() override;

signals:
    void installUpdateClicked(const QString& downloadUrl, const QString& downloadSignature);

private slots:
    void onSkipVersionButtonClicked();
    void onRemindMeLaterButtonClicked();
    void onInstallUpdateButtonClicked();
    void replyFinished(QNetworkReply* reply);

private:
    QNetworkAccessManager* m_network;
    QString m_downloadUrl;
    QString m_version;
    QString m_signature;
    QLabel* m_header;
    QLabel* m_detail;
    QTextBrowser* m_releaseNotes;
    QPushButton* m_skipButton;
    QPushButton* m_remindButton;
    QPushButton* m_installButton;
};
