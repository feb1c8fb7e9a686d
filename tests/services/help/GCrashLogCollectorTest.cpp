/*
 * Checks how crash reports are picked from the crash-log folder, encoded as text and offered in
 * the feedback dialog. The fixture creates that folder inside a temporary directory and takes a
 * moment one hour ago as the last check, and write() places reports before, at or after it.
 * collectCrashLogs() reads from a given time and leaves the stored time alone, whereas
 * newCrashLogs() starts from the stored time and moves it on. Reports are compared by decoding the
 * text back to the original bytes.
 */
#include "core/CrashHandler.h"
#include "core/GApplicationAddons.h"
#include "core/GSettings.h"
#include "services/help/GCrashLogCollector.h"
#include "services/help/ReportPendingCrashLogs.h"
#include "services/help/feedback/FeedbackDialog.h"

#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The crash-log folder lies in the temporary folder, which TMPDIR moves.
class CrashLogFolder : public ::testing::Test
{
protected:
    // TMPDIR has to be set before crashLogDirectory() is asked for, since the folder is derived
    // from it. The last check lies an hour back, so files stamped a few seconds after it are still
    // in the past.
    void SetUp() override
    {
        m_savedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_tmp.path().toUtf8());
        ASSERT_TRUE(QDir().mkpath(crashLogDirectory()));
        // Whatever the umask: the collector reads only a private folder.
        ASSERT_TRUE(QFile::setPermissions(crashLogDirectory(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                   | QFileDevice::ExeOwner));
        m_lastCheck = QDateTime::currentDateTime().addSecs(-3600);
    }
    void TearDown() override { qputenv("TMPDIR", m_savedTmp); }

    // The content holds 300 zero bytes and a byte that is not valid UTF-8, so a report treated as
    // text or as a zero-terminated string would not compare equal. The time is set last, because
    // writing would change it again.
    QByteArray write(const QString& name, const QDateTime& modified)
    {
        const QByteArray bytes = "report of " + name.toUtf8() + QByteArray(300, '\0') + "\xff\x01";
        const QString path = QDir(crashLogDirectory()).filePath(name);
        TestSupport::writeBytes(path, bytes);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
        return bytes;
    }
    // Reverses the encoding: Base64 first, then decompression. Damaged input gives an empty array,
    // which equals none of the written reports.
    static QByteArray decode(const QString& log) { return qUncompress(QByteArray::fromBase64(log.toLatin1())); }

    SettingsSandbox m_settings;
    QTemporaryDir m_tmp;
    QByteArray m_savedTmp;
    QDateTime m_lastCheck;
};

} // namespace

// Without a stored time there is nothing to compare with, so the report already present is not
// offered. The current time is stored instead and serves as the start for the next look.
TEST_F(CrashLogFolder, AFirstLookOffersNothingAndRemembersTheTime)
{
    write(QStringLiteral("crash-1.dmp"), m_lastCheck);
    ASSERT_FALSE(GSettings().contains(QStringLiteral("crashlogger-last-check")));
    const QDateTime before = QDateTime::currentDateTime();
    EXPECT_TRUE(GCrashLogCollector().newCrashLogs().isEmpty());
    ASSERT_TRUE(GSettings().contains(QStringLiteral("crashlogger-last-check")));
    EXPECT_GE(GSettings().crashLoggerLastCheck(), before.addSecs(-1));
}

TEST_F(CrashLogFolder, TakesReportsFromTheLastCheckOnByNameOnce)
{
    GSettings().setCrashLoggerLastCheck(m_lastCheck);
    const QByteArray b = write(QStringLiteral("b.dmp"), m_lastCheck.addSecs(10));
    // Stamped exactly at the last check, so it shows that the limit itself is included and that
    // the extension matches in capitals. It is written after b.dmp yet comes first in the result.
    const QByteArray a = write(QStringLiteral("A.DMP"), m_lastCheck);
    write(QStringLiteral("c.txt"), m_lastCheck.addSecs(10));
    write(QStringLiteral("old.dmp"), m_lastCheck.addSecs(-10));

    const QStringList seen = GCrashLogCollector().collectCrashLogs(m_lastCheck);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(decode(seen.at(0)), a);
    EXPECT_EQ(decode(seen.at(1)), b);
    EXPECT_FALSE(seen.at(0).contains(QLatin1Char('\n')));
    // Collecting alone has not moved the stored time, which is why newCrashLogs() below still
    // finds the same two reports. That call does move it, and the next one finds none.
    EXPECT_EQ(GSettings().crashLoggerLastCheck(), m_lastCheck);

    EXPECT_EQ(GCrashLogCollector().newCrashLogs(), seen);
    EXPECT_TRUE(GCrashLogCollector().newCrashLogs().isEmpty());
}

TEST_F(CrashLogFolder, SkipsAnUnreadableReportForGood)
{
    // Root may read a file whatever its permissions, so the locked report would be collected and
    // the test would prove nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    GSettings().setCrashLoggerLastCheck(m_lastCheck);
    write(QStringLiteral("locked.dmp"), m_lastCheck.addSecs(5));
    const QByteArray readable = write(QStringLiteral("open.dmp"), m_lastCheck.addSecs(5));
    QFile::setPermissions(QDir(crashLogDirectory()).filePath(QStringLiteral("locked.dmp")), QFileDevice::Permissions());
    const QStringList logs = GCrashLogCollector().newCrashLogs();
    ASSERT_EQ(logs.size(), 1);
    EXPECT_EQ(decode(logs.first()), readable);
    // The report is readable again, but the stored time has already moved past it, so it is not
    // offered later either.
    QFile::setPermissions(QDir(crashLogDirectory()).filePath(QStringLiteral("locked.dmp")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(GCrashLogCollector().newCrashLogs().isEmpty());
}

TEST_F(CrashLogFolder, AMissingFolderGivesNothing)
{
    ASSERT_TRUE(QDir(crashLogDirectory()).removeRecursively());
    EXPECT_TRUE(GCrashLogCollector().collectCrashLogs(m_lastCheck).isEmpty());
}

// Apart from own.dmp, each entry has the right extension and a fresh time, so it must be refused
// for what it is: a link, a file one byte over the limit, a pipe or a folder. Opening the pipe for
// reading could block, as nobody writes to it.
TEST_F(CrashLogFolder, ReadsOnlyRegularReportsOfItsOwnPrivateFolder)
{
    const QDir folder(crashLogDirectory());
    const QByteArray own = write(QStringLiteral("own.dmp"), m_lastCheck.addSecs(5));
    // What another local user could plant in the shared temporary folder.
    const QString planted = m_tmp.filePath(QStringLiteral("secret"));
    TestSupport::writeBytes(planted, "someone else's file");
    ASSERT_TRUE(QFile::link(planted, folder.filePath(QStringLiteral("link.dmp"))));
    TestSupport::writeBytes(folder.filePath(QStringLiteral("big.dmp")), QByteArray(maxCrashLogSize + 1, 'x'));
    ASSERT_EQ(mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("pipe.dmp"))).constData(), 0600), 0);
    ASSERT_TRUE(folder.mkdir(QStringLiteral("folder.dmp")));
    const QStringList logs = GCrashLogCollector().collectCrashLogs(m_lastCheck);
    ASSERT_EQ(logs.size(), 1);
    EXPECT_EQ(decode(logs.first()), own);

    // A folder others may write to, or a link in place of the folder, is
    // not read at all.
    ASSERT_EQ(chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
    EXPECT_TRUE(GCrashLogCollector().collectCrashLogs(m_lastCheck).isEmpty());
    // The permissions go back to private first, so that the last check fails on the link alone.
    // The folder behind it still holds own.dmp.
    ASSERT_EQ(chmod(QFile::encodeName(folder.path()).constData(), 0700), 0);
    const QString real = m_tmp.filePath(QStringLiteral("real"));
    ASSERT_TRUE(QDir().rename(folder.path(), real));
    ASSERT_TRUE(QFile::link(real, folder.path()));
    EXPECT_TRUE(GCrashLogCollector().collectCrashLogs(m_lastCheck).isEmpty());
}

TEST(GCrashLogCollector, EncodingUncompressesToTheExactBytes)
{
    QByteArray bytes;
    for (int i = 0; i < 5000; ++i)
        bytes.append(char(i * 7));
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    const QString log = encodeCrashLog(buffer);
    // Decoding skips characters that are not Base64. Encoding the result again and comparing shows
    // that the log holds no line breaks or other extra characters.
    EXPECT_EQ(QByteArray::fromBase64(log.toLatin1()).toBase64(), log.toLatin1());
    EXPECT_EQ(qUncompress(QByteArray::fromBase64(log.toLatin1())), bytes);
}

TEST_F(CrashLogFolder, ReportingRunsTheFeedbackDialogWithTheFirstLogInCrashMode)
{
    GSettings().setCrashLoggerLastCheck(m_lastCheck);
    const QByteArray first = write(QStringLiteral("a.dmp"), m_lastCheck.addSecs(1));
    write(QStringLiteral("b.dmp"), m_lastCheck.addSecs(2));
    GApplicationAddons* addons = applicationAddons();
    ASSERT_NE(addons, nullptr);
    QString offered;
    bool modal = false;
    int shown = 0;
    auto* timer = new QTimer;
    // reportPendingCrashLogs() blocks while its dialog is open, so the timer looks for the dialog
    // every 10 ms from within the dialog's own event loop. Rejecting it there lets the call
    // return.
    QObject::connect(timer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<FeedbackDialog*>(QApplication::activeModalWidget())) {
            ++shown;
            offered = dialog->crashLog();
            modal = dialog->isModal();
            EXPECT_EQ(addons->crashReportMode(), 1);
            dialog->reject();
        }
    });
    timer->start(10);
    reportPendingCrashLogs();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(modal);
    EXPECT_EQ(qUncompress(QByteArray::fromBase64(offered.toLatin1())), first);

    // Nothing newer: no dialog at all.
    reportPendingCrashLogs();
    EXPECT_EQ(shown, 1);
    // The timer has no parent and its lambda refers to local variables, so it must be gone before
    // they are.
    delete timer;
}
