#pragma once

#include <QByteArray>
#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class QNetworkReply;

// Downloads one dictionary archive, unpacks it in memory and, once the user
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
    QNetworkReply* m_reply = nullptr;
    QStringList m_licenseFileNames;
    QHash<QString, QByteArray> m_files;
};
