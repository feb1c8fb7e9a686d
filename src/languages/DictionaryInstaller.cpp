/*
 * Downloads a zip archive and holds its files in memory until they are saved to a folder. download
 * starts the request, onFinished takes over the reply, and unpack fills m_files and the licence
 * file names. The finished signal then tells whether any files are held, and fileNames, fileText
 * and saveFiles serve them from m_files.
 */
#include "languages/DictionaryInstaller.h"

#include "app/FileTools.h"

#include <QBuffer>
#include <QDir>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <private/qzipreader_p.h>

#include <algorithm>
#include <utility>

namespace {

// Matches at the start of the path or of a later segment: "COPYING" and "de/README_de" count,
// "de/my_readme.md" does not, and "docs/notes.txt" does by its ending.
bool isLicenseText(const QString& memberPath)
{
    const QString path = memberPath.toLower();
    return path.startsWith(QStringLiteral("copying")) || path.contains(QStringLiteral("/copying"))
           || path.startsWith(QStringLiteral("readme")) || path.contains(QStringLiteral("/readme"))
           || path.endsWith(QStringLiteral(".txt"));
}

// An archive may name any path; only plain relative paths stay inside the
// dictionary folder.
bool staysInside(const QString& memberPath)
{
    if (memberPath.isEmpty() || QDir::isAbsolutePath(memberPath) || memberPath.startsWith(QLatin1Char('/'))
        || memberPath.startsWith(QLatin1Char('\\')))
        return false;
    // Backslashes separate too, so "de\..\x" is refused for its middle segment, while "a..b" is
    // one segment and passes.
    const QStringList segments = QString(memberPath).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return !segments.contains(QStringLiteral(".."));
}

} // namespace

DictionaryInstaller::DictionaryInstaller()
    : m_network(this)
{
}

DictionaryInstaller::~DictionaryInstaller()
{
    if (m_reply) {
        // An abort emits finished; nothing of this object may hear it now.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void DictionaryInstaller::download(const QUrl& url)
{
    m_reply = m_network.get(QNetworkRequest(url));
    connect(m_reply, &QNetworkReply::finished, this, &DictionaryInstaller::onFinished);
    connect(m_reply, &QNetworkReply::downloadProgress, this,
            [this](qint64 received, qint64) { onDownloadProgress(received); });
}

void DictionaryInstaller::onDownloadProgress(qint64 bytesReceived)
{
    // Whole units of 1024 bytes, rounded down: 1536 bytes give 1.
    emit progress(int(bytesReceived / 1024));
}

void DictionaryInstaller::onFinished()
{
    // Emptied before finished is emitted, so a download started from a connected slot keeps its
    // own reply.
    QNetworkReply* reply = std::exchange(m_reply, nullptr);
    if (!reply)
        return;
    // Deferred because the reply is still emitting its signal and is read below.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        emit finished(false);
        return;
    }
    unpack(reply->readAll());
    emit finished(!m_files.isEmpty());
}

void DictionaryInstaller::unpack(const QByteArray& archive)
{
    // QBuffer needs a modifiable array, which must outlive both the buffer and the zip reader.
    QByteArray bytes = archive;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return;
    QZipReader zip(&buffer);
    if (zip.status() != QZipReader::NoError)
        return;
    const QList<QZipReader::FileInfo> entries = zip.fileInfoList();
    for (const QZipReader::FileInfo& entry : entries) {
        // Leaves out folders and empty files.
        if (!entry.isFile || entry.size <= 0)
            continue;
        m_files.insert(entry.filePath, zip.fileData(entry.filePath));
        if (isLicenseText(entry.filePath))
            m_licenseFileNames.append(entry.filePath);
    }
}

QStringList DictionaryInstaller::fileNames() const
{
    QStringList names = m_files.keys();
    std::sort(names.begin(), names.end());
    return names;
}

QString DictionaryInstaller::fileText(const QString& path) const
{
    // An unknown path gives an empty text.
    return QString::fromUtf8(m_files.value(path));
}

void DictionaryInstaller::saveFiles(const QString& folder) const
{
    const QStringList names = fileNames();
    for (const QString& name : names) {
        if (!staysInside(name))
            continue;
        FileTools::writeFile(folder + QLatin1Char('/') + name, m_files.value(name));
    }
}
