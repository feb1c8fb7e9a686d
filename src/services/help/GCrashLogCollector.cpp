#include "services/help/GCrashLogCollector.h"

#include "app/CrashHandler.h"
#include "app/GSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString encodeCrashLog(QIODevice& device)
{
    return QString::fromLatin1(qCompress(device.readAll()).toBase64());
}

GCrashLogCollectorImpl::~GCrashLogCollectorImpl() = default;

QStringList GCrashLogCollectorImplLinux::collectCrashLogs(const QDateTime& since) const
{
    QDir folder(crashLogDirectory());
    folder.setNameFilters({QStringLiteral("*.dmp")});
    folder.setFilter(QDir::Files);
    folder.setSorting(QDir::Name | QDir::IgnoreCase);
    QStringList logs;
    for (const QFileInfo& entry : folder.entryInfoList()) {
        if (entry.lastModified() < since)
            continue;
        QFile file(entry.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        logs.append(encodeCrashLog(file));
    }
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
