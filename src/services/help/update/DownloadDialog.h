#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QString>

#include <memory>

class QFile;
class QLabel;
class QProgressBar;
class QPushButton;
class QTemporaryDir;
class QUrl;

// Downloads an update into a private temporary folder of its own (owner
// only), streaming the body to a file there as it arrives, then verifies the
// file's Ed25519 signature against the public key on a worker thread. A
// verified file gets its final name and the folder is kept. A transfer error,
// a body past 1 GiB, a transfer silent for 30 s, one not done by its deadline
// (deadlineMs), "Abort", or a signature that
// does not verify (a missing or malformed key or signature included) ends in
// a message box and the dialog rejected, and the folder is removed with what
// it held: no unverified file is left. Redirections are followed by the
// network layer, at most 10 and never to a less safe scheme; the saved file
// is named after the first URL. Starts at construction. GUI thread only.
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

    // The cap of a download, for the whole process; 0 returns to 1 GiB.
    // Tests lower it.
    static void setMaximumSizeOverride(qint64 bytes);
    static qint64 maximumSize();
    // The deadline of a download that declares its size (0: not yet known):
    // 5 minutes, and as long as the size takes at 128 KiB/s on top.
    static int deadlineMs(qint64 declaredBytes);

signals:
    void downloadFinished(const QString& installerFile);

private slots:
    void download(const QUrl& fileToLoad);
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void error(QNetworkReply::NetworkError code);
    void replyFinished(QNetworkReply* reply);
    void abortClicked();

private:
    bool openPartFile();
    void writeArrived();
    void fail(const QString& reason);
    void failToSave(const QString& path);
    void verifyAndSave();
    void verified(bool verified);
    void end(int result);
    void sizeKnown();
    // While the verification runs: the download's folder is removed when it
    // ends, not with the dialog.
    void leaveFolderToVerification();

    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QFile> m_file;
    QFutureWatcher<bool> m_verification;
    QString m_url;
    QString m_publicKey;
    QString m_signature;
    QElapsedTimer m_started;
    qint64 m_deadlineMs = 0;
    bool m_failed = false;
    bool m_ended = false;
    QProgressBar* m_progressBar;
    QLabel* m_progressLabel;
    QPushButton* m_abortButton;
};
