#pragma once

#include "core/SystemInquiry.h"

#include <QByteArray>
#include <QString>

// The answers on Linux, read afresh from /etc/os-release, /proc and
// /sys/class/power_supply below a root folder ("/" on a running system; tests
// pass a fixture tree). The parsers take file text.
class SystemInquiryLinux : public SystemInquiry
{
public:
    explicit SystemInquiryLinux(const QString& root = QStringLiteral("/"));

    // NAME of os-release, else the product type Qt reports, else "Linux".
    QString osName() const override;
    QString osType() const override;
    // VERSION_ID of os-release, else the product version Qt reports, else the
    // kernel version.
    QString osVersion() const override;
    // The version up to its first ".".
    QString osMainVersion() const override;
    // MemTotal of /proc/meminfo, rounded as on every platform; 0 when unknown.
    int systemMemory() const override;
    // The first "model name" of /proc/cpuinfo.
    QString cpuName() const override;
    // "laptop" when a power supply is a battery, "desktop" when none is,
    // "unknown" when the supplies cannot be read.
    QString formFactor() const override;

    // One field of os-release text (the os-release(5) syntax: KEY=value,
    // optionally quoted, "#" comments); empty when missing.
    static QString osReleaseField(const QByteArray& text, const QString& field);
    // MemTotal in kilobytes; -1 when missing.
    static qint64 memTotalKilobytes(const QByteArray& meminfo);
    static QString cpuModelName(const QByteArray& cpuinfo);
    // Folder holding one sub-folder per supply, each with a "type" file.
    static QString formFactorOf(const QString& powerSupplyFolder);

private:
    QByteArray readRootFile(const QString& relativePath) const;
    QString osReleaseValue(const QString& field) const;

    QString m_root;
};
