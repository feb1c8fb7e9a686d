#pragma once

#include <QString>

// Facts about the operating system and the hardware, reported with usage
// statistics, the update check and feedback. The queries keep no state and
// may run on any thread; instance() and setInstance() belong to the GUI thread.
class SystemInquiry
{
public:
    virtual ~SystemInquiry();

    // The process-wide instance, made on first use for the running platform
    // and never deleted at exit.
    static SystemInquiry* instance();
    // Deletes the current instance and takes ownership of the given one.
    static void setInstance(SystemInquiry* inquiry);

    // "<osName> <osVersion>".
    QString osDescription() const;

    virtual QString osName() const = 0;
    virtual QString osType() const = 0;
    virtual QString osVersion() const = 0;
    virtual QString osMainVersion() const = 0;
    // Installed memory in megabytes, rounded to whole gigabytes.
    virtual int systemMemory() const = 0;
    // Empty when unknown.
    virtual QString cpuName() const;
    // "desktop", "laptop" or "unknown".
    virtual QString formFactor() const;
    // "intel"; the flag, when given, is set to false.
    virtual QString cpuArchitecture(bool* flag = nullptr) const;

    // Kilobytes to megabytes, rounded to the nearest gigabyte (halves away
    // from zero): 8,283,136 KB gives 8192.
    static int roundedMemoryMegabytes(qint64 kilobytes);
    // Windows 11 still reports itself as 10.0; builds from 22000 on are 11.
    static QString windowsMainVersion(int major, int minor, int micro);
};
