/*
 * Gives each setting a typed accessor that reads or writes one fixed key through the inherited
 * value and setValue, converting the QVariant on the way out. The list settings share a pattern:
 * read the whole list, change it in memory, write it back whole, and where the entry is already
 * known, return before writing. Split-test treatments are the exception in addressing: they open
 * the group "test" around each access and close it again. Other keys are taken relative to
 * whatever group is open, so call these accessors with no group open.
 */
#include "core/GSettings.h"

#include <QCryptographicHash>

namespace {

const QString kRecentFileList = QStringLiteral("recentFileList");
const QString kSkippedVersions = QStringLiteral("updater/skippedversions");
const QString kDisplayedHelpItems = QStringLiteral("displayedHelpItems");
const QString kTrackingAgreementPresented = QStringLiteral("trackingAgreementPresented");
const QString kTestGroup = QStringLiteral("test");
constexpr int kMaxRecentFiles = 5;

// Used by both the reader and the incrementer, so they cannot drift apart. The name "export" gives
// "usageStatistics/export"; a slash inside the name would nest one group deeper.
QString counterKey(const QString& name)
{
    return QStringLiteral("usageStatistics/") + name;
}

} // namespace

bool GSettings::sendStatisticsEnabled() const
{
    // An INI file hands back the text "false" rather than a bool; toBool reads that text as false.
    // Missing counts as off.
    return value(QStringLiteral("sendStatisticsEnabled"), false).toBool();
}

void GSettings::setSendStatisticsEnabled(bool enabled)
{
    setValue(QStringLiteral("sendStatisticsEnabled"), enabled);
}

QStringList GSettings::recentFileList() const
{
    // A one-entry list can come back from an INI file as a plain string, which toStringList turns
    // into a one-entry list again.
    return value(kRecentFileList, QStringList()).toStringList();
}

void GSettings::addRecentFile(const QString& path)
{
    QStringList files = recentFileList();
    // Removing first makes a reopened path move to the front instead of appearing twice. With a,
    // b, c, d, e stored, adding c gives c, a, b, d, e; adding f instead makes six entries and
    // drops e.
    files.removeAll(path);
    files.prepend(path);
    // A loop, not a single removal, so a stored list that is longer than the limit is cut down as
    // well.
    while (files.size() > kMaxRecentFiles)
        files.removeLast();
    setValue(kRecentFileList, files);
}

void GSettings::clearRecentFiles()
{
    setValue(kRecentFileList, QStringList());
}

QString GSettings::lastRecentFile() const
{
    const QStringList files = recentFileList();
    // first() must not be called on an empty list, hence the test.
    return files.isEmpty() ? QString() : files.first();
}

QStringList GSettings::skippedVersions() const
{
    return value(kSkippedVersions, QStringList()).toStringList();
}

void GSettings::addSkippedVersion(const QString& version)
{
    QStringList versions = skippedVersions();
    // Returning here skips the write, so the store generation does not move and values cached
    // against it stay valid.
    if (versions.contains(version))
        return;
    versions.append(version);
    setValue(kSkippedVersions, versions);
}

bool GSettings::shouldDisplayHelpItem(const QString& id) const
{
    return !value(kDisplayedHelpItems, QStringList()).toStringList().contains(id);
}

void GSettings::markHelpItemDisplayed(const QString& id)
{
    QStringList ids = value(kDisplayedHelpItems, QStringList()).toStringList();
    if (ids.contains(id))
        return;
    ids.append(id);
    setValue(kDisplayedHelpItems, ids);
}

bool GSettings::autoUpdatesEnabled() const
{
    // Missing counts as on, while beta updates default to off: an untouched store gets automatic
    // updates without betas.
    return value(QStringLiteral("autoUpdatesEnabled"), true).toBool();
}

void GSettings::setAutoUpdatesEnabled(bool enabled)
{
    setValue(QStringLiteral("autoUpdatesEnabled"), enabled);
}

bool GSettings::enableBetaUpdates() const
{
    return value(QStringLiteral("enableBetaUpdates"), false).toBool();
}

void GSettings::setEnableBetaUpdates(bool enabled)
{
    setValue(QStringLiteral("enableBetaUpdates"), enabled);
}

QDateTime GSettings::crashLoggerLastCheck() const
{
    // The default is taken afresh at each call, so until a time is stored, two reads can give
    // different results.
    return value(QStringLiteral("crashlogger-last-check"), QDateTime::currentDateTime()).toDateTime();
}

void GSettings::setCrashLoggerLastCheck(const QDateTime& when)
{
    setValue(QStringLiteral("crashlogger-last-check"), when);
}

QString GSettings::feedbackMail() const
{
    // The dot is part of the key, not a group separator. A changed spelling would make a saved
    // address read as empty.
    return value(QStringLiteral("feedBack.mail"), QString()).toString();
}

void GSettings::setFeedbackMail(const QString& mail)
{
    setValue(QStringLiteral("feedBack.mail"), mail);
}

bool GSettings::firstStart() const
{
    return value(QStringLiteral("firstStart"), true).toBool();
}

bool GSettings::checkFirstStart()
{
    // Read before the flag is cleared, because the return value must tell the state as it was on
    // entry. Later calls find false stored and leave the date alone.
    const bool first = firstStart();
    if (first) {
        setValue(QStringLiteral("firstStart"), false);
        setValue(QStringLiteral("firstStartDate"), QDate::currentDate());
    }
    return first;
}

QDate GSettings::firstStartDate() const
{
    return value(QStringLiteral("firstStartDate"), QDate()).toDate();
}

int GSettings::usageCounter(const QString& name) const
{
    return value(counterKey(name), 0).toInt();
}

int GSettings::incrementUsageCounter(const QString& name)
{
    // A stored value that is not a number reads as 0, so counting restarts at 1.
    const int count = usageCounter(name) + 1;
    setValue(counterKey(name), count);
    return count;
}

QStringList GSettings::openFileList() const
{
    return value(QStringLiteral("openFileList"), QStringList()).toStringList();
}

void GSettings::setOpenFileList(const QStringList& paths)
{
    setValue(QStringLiteral("openFileList"), paths);
}

bool GSettings::reopenLastProjects() const
{
    return value(QStringLiteral("reopenLastProjects"), true).toBool();
}

void GSettings::setReopenLastProjects(bool reopen)
{
    setValue(QStringLiteral("reopenLastProjects"), reopen);
}

QString GSettings::statisticsUUID() const
{
    return value(QStringLiteral("statisticsUUID"), QString()).toString();
}

void GSettings::setStatisticsUUID(const QString& uuid)
{
    setValue(QStringLiteral("statisticsUUID"), uuid);
}

QString GSettings::agreementDigest(const QString& agreementText)
{
    // The hex digits are plain ASCII, so fromLatin1 loses nothing. The result has 32 characters,
    // whatever the length of the text.
    return QString::fromLatin1(
        QCryptographicHash::hash(agreementText.toUtf8(), QCryptographicHash::Md5).toHex());
}

bool GSettings::trackingAgreementPresented(const QString& agreementText) const
{
    return value(kTrackingAgreementPresented, QStringList())
        .toStringList()
        .contains(agreementDigest(agreementText));
}

void GSettings::setTrackingAgreementPresented(const QString& agreementText)
{
    // Digests are collected in a list, so going back to an earlier wording does not count as new.
    QStringList digests = value(kTrackingAgreementPresented, QStringList()).toStringList();
    const QString digest = agreementDigest(agreementText);
    if (digests.contains(digest))
        return;
    digests.append(digest);
    setValue(kTrackingAgreementPresented, digests);
}

QString GSettings::trackingSession() const
{
    return value(QStringLiteral("trackingSession"), QString()).toString();
}

void GSettings::setTrackingSession(const QString& session)
{
    setValue(QStringLiteral("trackingSession"), session);
}

QString GSettings::uiLanguage() const
{
    return value(QStringLiteral("uiLanguage"), QString()).toString();
}

void GSettings::setUiLanguage(const QString& code)
{
    setValue(QStringLiteral("uiLanguage"), code);
}

QString GSettings::testValue(const QString& testName)
{
    beginGroup(kTestGroup);
    const QString treatment = value(testName, QString()).toString();
    // The group must be closed before returning; otherwise the next key used on this object would
    // land below "test/".
    endGroup();
    return treatment;
}

void GSettings::setTestValue(const QString& testName, const QString& treatment)
{
    beginGroup(kTestGroup);
    setValue(testName, treatment);
    endGroup();
}

bool GSettings::hasTestValue(const QString& testName)
{
    beginGroup(kTestGroup);
    // Tells a stored empty treatment from a missing one, which testValue returns alike.
    const bool has = contains(testName);
    endGroup();
    return has;
}

QStringList GSettings::keysKeptByFlush() const
{
    // These literals must match the keys used by the accessors above, letter for letter, since
    // removeAllKeysExcept compares exactly. They are full keys, so they fit only while no group is
    // open.
    return {QStringLiteral("firstStart"), QStringLiteral("firstStartDate"), QStringLiteral("statisticsUUID"),
            QStringLiteral("trackingSession")};
}
