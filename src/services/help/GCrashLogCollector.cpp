#include "services/help/GCrashLogCollector.h"

#include "core/CrashHandler.h"
#include "core/GSettings.h"

#include <QBuffer>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

QString encodeCrashLog(QIODevice& device)
{
    return QString::fromLatin1(qCompress(device.readAll()).toBase64());
}

GCrashLogCollectorImpl::~GCrashLogCollectorImpl() = default;

namespace {

// The report's bytes, or nothing when the entry is not a regular file of this
// user no longer than a report can be. Opened without following a link: the
// name is checked and read through one descriptor, so it cannot be swapped.
std::optional<QByteArray> readReport(int folderFd, const QByteArray& name, const QDateTime& since)
{
    const int fd = openat(folderFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info;
    std::optional<QByteArray> bytes;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() && info.st_size <= maxCrashLogSize
        && QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000) >= since) {
        QFile file;
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            // The size checked above may have grown since.
            const QByteArray read = file.read(maxCrashLogSize + 1);
            if (read.size() <= maxCrashLogSize)
                bytes = read;
        }
    }
    close(fd);
    return bytes;
}

} // namespace

QStringList GCrashLogCollectorImplLinux::collectCrashLogs(const QDateTime& since) const
{
    const int folderFd = openPrivateCrashLogFolder(false);
    if (folderFd < 0)
        return {};
    QStringList names;
    // fdopendir takes the descriptor: the listing and the reads see the
    // folder that was checked.
    const int listFd = dup(folderFd);
    if (DIR* dir = listFd >= 0 ? fdopendir(listFd) : nullptr) {
        while (const dirent* entry = readdir(dir)) {
            const QString name = QFile::decodeName(entry->d_name);
            if (name.endsWith(QLatin1String(".dmp"), Qt::CaseInsensitive) && name.size() > 4)
                names.append(name);
        }
        closedir(dir);
    } else if (listFd >= 0) {
        close(listFd);
    }
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QStringList logs;
    for (const QString& name : std::as_const(names)) {
        if (const std::optional<QByteArray> bytes = readReport(folderFd, QFile::encodeName(name), since)) {
            QBuffer buffer;
            buffer.setData(*bytes);
            buffer.open(QIODevice::ReadOnly);
            logs.append(encodeCrashLog(buffer));
        }
    }
    close(folderFd);
    return logs;
}

GCrashLogCollector::GCrashLogCollector()
    : m_impl(std::make_unique<GCrashLogCollectorImplLinux>())
{
}

GCrashLogCollector::~GCrashLogCollector() = default;

QStringList GCrashLogCollector::newCrashLogs()
{
    const QDateTime now = QDateTime::currentDateTime();
    GSettings settings;
    const QDateTime lastCheck = settings.crashLoggerLastCheck();
    const QStringList logs = m_impl->collectCrashLogs(lastCheck);
    settings.setCrashLoggerLastCheck(now);
    return logs;
}

QStringList GCrashLogCollector::collectCrashLogs(const QDateTime& since) const
{
    return m_impl->collectCrashLogs(since);
}
