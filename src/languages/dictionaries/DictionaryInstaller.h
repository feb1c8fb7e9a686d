#pragma once

#include "core/ZipArchive.h"

#include <QByteArray>
#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class QNetworkReply;

// Downloads one dictionary archive, checks every member in memory (keeping
// the archive packed and only the license texts unpacked) and, once the user
// agreed to its license texts, writes its files into a folder. Serves one
// download: construct, connect, download; after finished(true) read the
// license texts, then saveFiles once. Destroying it aborts a running
// download. GUI thread only.
class DictionaryInstaller : public QObject
{
    Q_OBJECT

public:
    DictionaryInstaller();
    ~DictionaryInstaller() override;

    void download(const QUrl& url);

    // An archive body larger than maxDownloadBytes is aborted as soon as the
    // bytes received pass it; an archive whose file members declare more
    // than maxUnpackedBytes in total is refused before anything is inflated.
    // A transfer that receives nothing for transferTimeoutMs, or that has not
    // finished deadlineMs after it started however steadily it trickles,
    // ends as failed (the process-wide deadline override of fittedDeadlineMs
    // applies). All end in finished(false). Set before download.
    static constexpr qint64 defaultMaxDownloadBytes = 100 * 1024 * 1024;
    static constexpr qint64 defaultMaxUnpackedBytes = 400 * 1024 * 1024;
    static constexpr int defaultTransferTimeoutMs = 30000;
    // The whole cap at some 340 KiB/s, a slow line's pace.
    static constexpr int defaultDeadlineMs = 300000;
    void setLimits(qint64 maxDownloadBytes, qint64 maxUnpackedBytes, int transferTimeoutMs,
                   int deadlineMs = defaultDeadlineMs);

    // Members that read as license texts, in archive order.
    QStringList licenseFileNames() const { return m_licenseFileNames; }
    // Every unpacked member path, sorted.
    QStringList fileNames() const;
    // The member's content as UTF-8; empty for an unknown path.
    QString fileText(const QString& path) const;
    // Writes every member below folder, keeping sub-folders. Members with an
    // absolute path or a ".." segment are never written. Throws Error
    // "Failed to write %1: %2" at the first failure; the members are written
    // to a private folder first, so a failure there leaves folder untouched.
    void saveFiles(const QString& folder) const;

signals:
    // Kilobytes received so far.
    void progress(int kb);
    // True when the archive yielded at least one file.
    void finished(bool success);

public slots:
    void onDownloadProgress(qint64 bytesReceived);
    void onFinished();

private:
    void unpack(const QByteArray& archive);

    QNetworkAccessManager m_network;
    qint64 m_maxDownloadBytes = defaultMaxDownloadBytes;
    qint64 m_maxUnpackedBytes = defaultMaxUnpackedBytes;
    int m_transferTimeoutMs = defaultTransferTimeoutMs;
    int m_deadlineMs = defaultDeadlineMs;
    QNetworkReply* m_reply = nullptr;
    // The archive stays packed; the member paths that passed the checks.
    ZipArchive m_archive;
    QStringList m_memberPaths;
    QStringList m_licenseFileNames;
    QHash<QString, QByteArray> m_licenseTexts;
};
