#include "languages/dictionaries/DictionaryInstaller.h"

#include "core/Error.h"
#include "core/FileTools.h"
#include "core/GLogStream.h"
#include "core/NetworkReplies.h"
#include "core/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <utility>

namespace {

// No member of a dictionary comes near this; a larger one is refused before
// it is inflated.
constexpr qint64 s_maxMemberBytes = 400 * 1024 * 1024;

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

void DictionaryInstaller::setLimits(qint64 maxDownloadBytes, qint64 maxUnpackedBytes, int transferTimeoutMs,
                                    int deadlineMs)
{
    m_maxDownloadBytes = maxDownloadBytes;
    m_maxUnpackedBytes = maxUnpackedBytes;
    m_transferTimeoutMs = transferTimeoutMs;
    m_deadlineMs = deadlineMs;
}

void DictionaryInstaller::download(const QUrl& url)
{
    m_reply = m_network.get(QNetworkRequest(url));
    // The body is held in memory until it is unpacked, so the cap is checked
    // on every arrival, before the whole body is in; a server that sends a
    // byte now and then still ends at the deadline.
    watchTransfer(m_reply, m_transferTimeoutMs);
    limitReplySize(m_reply, m_maxDownloadBytes);
    limitReplyTime(m_reply, fittedDeadlineMs(m_deadlineMs));
    connect(m_reply, &QNetworkReply::finished, this, &DictionaryInstaller::onFinished);
    connect(m_reply, &QNetworkReply::downloadProgress, this,
            [this](qint64 received, qint64) { onDownloadProgress(received); });
}

void DictionaryInstaller::onDownloadProgress(qint64 bytesReceived)
{
    if (m_reply)
        emit progress(int(bytesReceived / 1024));
}

void DictionaryInstaller::onFinished()
{
    QNetworkReply* reply = std::exchange(m_reply, nullptr);
    if (!reply)
        return;
    reply->deleteLater();
    if (replyTooLarge(reply)) {
        G_LOG_CAT(GLogLevels::Warning, "DictionaryInstaller")
            << "download aborted: more than" << m_maxDownloadBytes << "bytes";
    } else if (replyPastDeadline(reply)) {
        G_LOG_CAT(GLogLevels::Warning, "DictionaryInstaller")
            << "download aborted: not finished within" << fittedDeadlineMs(m_deadlineMs) << "ms";
    } else if (replyTimedOut(reply)) {
        G_LOG_CAT(GLogLevels::Warning, "DictionaryInstaller")
            << "download aborted: nothing received for" << m_transferTimeoutMs << "ms";
    }
    if (reply->error() != QNetworkReply::NoError) {
        emit finished(false);
        return;
    }
    unpack(reply->readAll());
    emit finished(!m_memberPaths.isEmpty());
}

void DictionaryInstaller::unpack(const QByteArray& archive)
{
    ZipArchive zip;
    if (!zip.open(archive))
        return;
    // What the headers declare decides before anything is inflated; the
    // reader holds each member to its declared size.
    qint64 declared = 0;
    for (const ZipArchive::Member& member : zip.members()) {
        if (member.isFile && member.size > 0 && staysInside(member.path))
            declared += member.size;
        if (declared > m_maxUnpackedBytes) {
            G_LOG_CAT(GLogLevels::Warning, "DictionaryInstaller")
                << "archive refused: it declares more than" << m_maxUnpackedBytes << "bytes unpacked";
            return;
        }
    }
    QSet<QString> listed;
    for (const ZipArchive::Member& member : zip.members()) {
        if (!member.isFile || member.size <= 0)
            continue;
        // A member naming a place outside the folder (absolute, "..", or
        // nothing at all) is neither kept, nor listed, nor written.
        if (!staysInside(member.path)) {
            G_LOG_CAT(GLogLevels::Warning, "DictionaryInstaller") << "archive member dropped:" << member.path;
            continue;
        }
        // Each member is inflated once now, so damage shows before the user
        // agrees, and only the license texts are kept: the rest is inflated
        // again while saving, one member at a time, so the unpacked package
        // is never held in memory whole.
        QByteArray data;
        if (zip.read(member.path, s_maxMemberBytes, data) != ZipArchive::Status::Ok) {
            // Damaged data would be saved as a broken dictionary: the whole install fails.
            G_LOG_CAT(GLogLevels::Warning, "DictionaryInstaller") << "damaged archive member:" << member.path;
            m_memberPaths.clear();
            m_licenseFileNames.clear();
            m_licenseTexts.clear();
            return;
        }
        // A path named twice is one file; reading finds its first member.
        if (listed.contains(member.path))
            continue;
        listed.insert(member.path);
        m_memberPaths.append(member.path);
        if (isLicenseText(member.path)) {
            m_licenseFileNames.append(member.path);
            m_licenseTexts.insert(member.path, data);
        }
    }
    if (!m_memberPaths.isEmpty())
        m_archive = zip;
}

QStringList DictionaryInstaller::fileNames() const
{
    QStringList names = m_memberPaths;
    std::sort(names.begin(), names.end());
    return names;
}

QString DictionaryInstaller::fileText(const QString& path) const
{
    const auto license = m_licenseTexts.constFind(path);
    if (license != m_licenseTexts.cend())
        return QString::fromUtf8(*license);
    QByteArray data;
    if (!m_memberPaths.contains(path) || m_archive.read(path, s_maxMemberBytes, data) != ZipArchive::Status::Ok)
        return QString();
    return QString::fromUtf8(data);
}

void DictionaryInstaller::saveFiles(const QString& folder) const
{
    QStringList names = fileNames();
    names.erase(std::remove_if(names.begin(), names.end(), [](const QString& name) { return !staysInside(name); }),
                names.end());
    // Every member is written into a private folder beside the target first,
    // so a member that cannot be written ("x" beside "x/y") leaves nothing
    // half installed; the files move into place only when all were written.
    const QString parent = QFileInfo(folder).absolutePath();
    QDir().mkpath(parent);
    QTemporaryDir staging(parent + QStringLiteral("/.dictionary-XXXXXX"));
    if (!staging.isValid())
        throw Error(tr("Failed to write %1: %2").arg(folder, staging.errorString()));
    for (const QString& name : names) {
        QByteArray data;
        if (m_archive.read(name, s_maxMemberBytes, data) != ZipArchive::Status::Ok)
            throw Error(tr("Failed to write %1: %2").arg(folder + QLatin1Char('/') + name, tr("the archive is damaged")));
        try {
            FileTools::writeFile(staging.filePath(name), data);
        } catch (const Error&) {
            throw Error(tr("Failed to write %1: %2")
                            .arg(folder + QLatin1Char('/') + name, tr("the archive's members do not fit together")));
        }
    }
    for (const QString& name : names) {
        const QString target = folder + QLatin1Char('/') + name;
        const QString targetFolder = QFileInfo(target).absolutePath();
        if (!QDir().mkpath(targetFolder))
            throw Error(tr("Failed to write %1: %2").arg(target, tr("cannot create folder %1").arg(targetFolder)));
        if (QFileInfo(target).isFile())
            QFile::remove(target);
        if (!QFile::rename(staging.filePath(name), target))
            throw Error(tr("Failed to write %1: %2").arg(target, tr("cannot move it into place")));
    }
}
