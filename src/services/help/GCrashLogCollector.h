#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

class QIODevice;

// A crash log is the Base64 text (standard alphabet, padded, one line) of the
// crash report's bytes compressed in qCompress's form at the default level.
QString encodeCrashLog(QIODevice& device);

// The platform's way of finding crash reports. No state of its own.
class GCrashLogCollectorImpl
{
public:
    virtual ~GCrashLogCollectorImpl();
    // The crash logs of the reports modified at or after the time.
    virtual QStringList collectCrashLogs(const QDateTime& since) const = 0;
};

// The reports of the crash handler: "*.dmp" (letter case ignored) in
// crashLogDirectory, by name, letter case ignored. The shared temporary folder
// lets other users plant files: only a private folder of this user is read
// (openPrivateCrashLogFolder), and only regular files of this user, no
// symbolic links, at most maxCrashLogSize bytes. Other and unreadable entries
// are skipped without a message.
class GCrashLogCollectorImplLinux : public GCrashLogCollectorImpl
{
public:
    QStringList collectCrashLogs(const QDateTime& since) const override;
};

// Finds the crash reports written since the last look, which it keeps in the
// setting "crashlogger-last-check". GUI thread only.
class GCrashLogCollector
{
public:
    GCrashLogCollector();
    ~GCrashLogCollector();

    // The logs since "crashlogger-last-check" (absent: now, so a first run
    // reports nothing older), then moves the setting to the time the call
    // began, whether or not anything was found.
    QStringList newCrashLogs();
    // Leaves the setting alone.
    QStringList collectCrashLogs(const QDateTime& since) const;

private:
    std::unique_ptr<GCrashLogCollectorImpl> m_impl;
};
