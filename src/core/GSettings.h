#pragma once

#include "core/GSettingsBase.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The framework's settings, each with its fixed key and default. Defaults are
// computed at every read and never stored. Every accessor goes through the
// store's virtual operations, so an override of the store applies to all.
class GSettings : public GSettingsBase
{
public:
    GSettings() = default;

    bool sendStatisticsEnabled() const;
    void setSendStatisticsEnabled(bool enabled);

    // At most five paths, newest first, no duplicates (case-sensitive).
    QStringList recentFileList() const;
    void addRecentFile(const QString& path);
    void clearRecentFiles();
    // Empty when the list is empty.
    QString lastRecentFile() const;

    QStringList skippedVersions() const;
    // Appended at the end unless already there.
    void addSkippedVersion(const QString& version);

    bool shouldDisplayHelpItem(const QString& id) const;
    void markHelpItemDisplayed(const QString& id);

    bool autoUpdatesEnabled() const;
    void setAutoUpdatesEnabled(bool enabled);
    bool enableBetaUpdates() const;
    void setEnableBetaUpdates(bool enabled);

    // The current date and time when nothing is stored.
    QDateTime crashLoggerLastCheck() const;
    void setCrashLoggerLastCheck(const QDateTime& when);

    QString feedbackMail() const;
    void setFeedbackMail(const QString& mail);

    bool firstStart() const;
    // True exactly once per store; the first call also records today as
    // "firstStartDate".
    bool checkFirstStart();
    // A null date until checkFirstStart has run.
    QDate firstStartDate() const;

    // Counters live under "usageStatistics/<name>"; a missing one is 0.
    int usageCounter(const QString& name) const;
    int incrementUsageCounter(const QString& name);

    QStringList openFileList() const;
    void setOpenFileList(const QStringList& paths);
    bool reopenLastProjects() const;
    void setReopenLastProjects(bool reopen);

    QString statisticsUUID() const;
    void setStatisticsUUID(const QString& uuid);

    // An agreement is remembered by the MD5 of its exact UTF-8 wording, so a
    // reworded agreement counts as not yet presented.
    bool trackingAgreementPresented(const QString& agreementText) const;
    void setTrackingAgreementPresented(const QString& agreementText);

    QString trackingSession() const;
    // What "--flushsettings" keeps: the first-start facts and the statistics
    // identity, so the next start is neither a first one nor anonymous anew.
    QStringList keysKeptByFlush() const;
    void setTrackingSession(const QString& session);

    // Empty means: follow the system language.
    QString uiLanguage() const;
    void setUiLanguage(const QString& code);

    // Split-test treatments, one key per test in the group "test".
    QString testValue(const QString& testName);
    void setTestValue(const QString& testName, const QString& treatment);
    bool hasTestValue(const QString& testName);

    // Lower-case hexadecimal MD5 of the UTF-8 text.
    static QString agreementDigest(const QString& agreementText);
};
