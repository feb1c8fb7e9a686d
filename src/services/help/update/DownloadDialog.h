#pragma once

#include <QDialog>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class QUrl;

// Downloads an update, verifies its Ed25519 signature against the public key
// and saves it in a private temporary folder of its own, which is kept. A
// transfer error, "Abort", or a signature that does not verify (a missing or
// malformed key or signature included) ends in a message box and the dialog
// rejected; nothing unverified is ever written. Redirections are followed by
// the network layer, at most 10 and never to a less safe scheme; the saved
// file is named after the first URL. Starts at construction. GUI thread only.
class DownloadDialog : public QDialog
{
    Q_OBJECT

public:
    DownloadDialog(const QString& url, const QString& publicKey, const QString& signature,
                   QWidget* parent = nullptr);
    ~DownloadDialog() override;

    // The request of one download, with the redirect rules above.
    static QNetworkRequest downloadRequest(const QUrl& url);
    // The URL's file name (its query left out) with every character outside
    // [A-Za-z0-9._-] replaced by "_"; "update" when that is empty or starts
    // with ".", so a server cannot choose a hidden file.
    static QString installerFileName(const QString& url);

signals:
    void downloadFinished(const QString& installerFile);

private slots:
    void download(const QUrl& fileToLoad);
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void error(QNetworkReply::NetworkError code);
    void replyFinished(QNetworkReply* reply);
    void abortClicked();

private:
    void fail(const QString& reason);
    void verifyAndSave(const QByteArray& body);
    void end(int result);

    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    QString m_url;
    QString m_publicKey;
    QString m_signature;
    bool m_failed = false;
    bool m_ended = false;
    QProgressBar* m_progressBar;
    QLabel* m_progressLabel;
    QPushButton* m_abortButton;
};
