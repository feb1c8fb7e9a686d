/*
 * Holds the process-wide inquiry object, the default answers a platform class may override, and
 * the arithmetic and version mapping it can share. One static pointer keeps the object, and
 * instance() and setInstance() both reach it by reference.
 */
#include "core/SystemInquiry.h"

#include "core/SystemInquiryLinux.h"

#include <cmath>

namespace {

SystemInquiry*& currentInstance()
{
    static SystemInquiry* inquiry = nullptr;
    return inquiry;
}

} // namespace

SystemInquiry::~SystemInquiry() = default;

SystemInquiry* SystemInquiry::instance()
{
    SystemInquiry*& inquiry = currentInstance();
    // Only the Linux answers are built; Windows would make its own here.
    if (!inquiry)
        inquiry = new SystemInquiryLinux;
    return inquiry;
}

void SystemInquiry::setInstance(SystemInquiry* inquiry)
{
    SystemInquiry*& current = currentInstance();
    // Handing in the current object again must not delete it, or the kept pointer would dangle.
    // After a null, the next instance() call makes a fresh object.
    if (current == inquiry)
        return;
    delete current;
    current = inquiry;
}

QString SystemInquiry::osDescription() const
{
    return QStringLiteral("%1 %2").arg(osName(), osVersion());
}

QString SystemInquiry::cpuName() const
{
    return QString();
}

QString SystemInquiry::formFactor() const
{
    return QStringLiteral("unknown");
}

QString SystemInquiry::cpuArchitecture(bool* flag) const
{
    if (flag)
        *flag = false;
    return QStringLiteral("intel");
}

int SystemInquiry::roundedMemoryMegabytes(qint64 kilobytes)
{
    // Whole megabytes first, then gigabytes: 524,288 KB is 512 MB and gives 1024, while one
    // kilobyte less gives 0.
    const qint64 megabytes = kilobytes / 1024;
    const double gigabytes = static_cast<double>(megabytes) * (1.0 / 1024);
    return static_cast<int>(std::round(gigabytes)) * 1024;
}

QString SystemInquiry::windowsMainVersion(int major, int minor, int micro)
{
    if (major == 10 && minor == 0 && micro >= 22000)
        return QStringLiteral("11");
    return QString::number(major);
}
