/*
 * Runs the update check, release notes, download, feedback, statistics and dictionary code against
 * a loopback HTTP server whose answers are endless, absent or very slow. The fixture points the
 * base URLs and the temporary folder at its own server and directory, and a test then shortens the
 * timeout, deadline or size cap it needs. Most tests start a request, wait on a signal or a
 * condition while events run, and compare the recorded message boxes with the expected ones. The
 * overrides are static, so they outlast a test unless TearDown puts them back. Where an event loop
 * watch is used, it is made before the request so that it covers the whole exchange.
 */
#include "core/GUrlProvider.h"
#include "core/NetworkReplies.h"
#include "languages/dictionaries/DictionaryInstaller.h"
#include "services/help/MetricsSender.h"
#include "services/help/feedback/FeedbackDialog.h"
#include "services/help/update/AutoUpdater.h"
#include "services/help/update/DownloadDialog.h"
#include "services/help/update/UpdateFeed.h"
#include "services/help/update/UpdaterDialog.h"
#include "services/consistency/ConsistencyCheckFeedbackDialog.h"

#include "services/help/MessageBoxRecorder.h"
#include "support/EventLoopWatch.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"
#include "support/SettingsSandbox.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

// Servers that answer too much or not at all: every reply of the help
// services is cut off at its cap, given up when silent, and the window keeps
// running meanwhile.

namespace {

// Four pieces make exactly 1 MiB, so the fifth is the first to pass a cap of that size.
constexpr qint64 s_piece = 256 * 1024;
// 160 MiB in all: past every cap but the download's, and far past what a
// test may hold.
constexpr qint64 s_pieces = 640;
// Lies below both the 160 MiB of a full flood and the 120 MiB cap of the download test, so a body
// kept whole in memory fails the check in either case.
constexpr qint64 s_peakLimitMiB = 100;
// A window that waits this long for a turn of its event loop is frozen.
constexpr qint64 s_frozenMs = 3000;

// A byte every 200 ms without end: never silent for the 30 s watchdog.
HttpAnswer trickle(const QByteArray& type = "text/xml")
{
    // The count of 0 means no last piece. One byte every 200 ms restarts a silence timer each
    // time, which leaves a limit on the total time as the way to end such a request.
    return HttpAnswer::stream("x", 0, 200, type);
}

// The pieces follow each other after 1 ms, so a cap is reached quickly. A caller may pass fewer
// pieces or another content type, as the stall test does with two.
HttpAnswer flood(qint64 pieces = s_pieces, const QByteArray& type = "text/xml")
{
    return HttpAnswer::stream(QByteArray(s_piece, 'x'), pieces, 1, type);
}

// Must equal the path the update feed posts to, application name in lower case included. With
// another path the request would miss the route and the test would not see the prepared answer.
QByteArray updateCheckPath()
{
    return "/releases/" + QCoreApplication::applicationName().toLower().toUtf8() + "/updatecheck.php";
}

// Both checks are non-fatal, so a failure is reported and the calling loop goes on with its next
// case. The watch can judge just what ran after it was made.
void expectResponsive(const EventLoopWatch& watch)
{
    EXPECT_LT(watch.peakMiB(), s_peakLimitMiB);
    EXPECT_LT(watch.longestGapMs(), s_frozenMs);
}

// The members are destroyed after TearDown has run, so TMPDIR no longer names the temporary
// directory when that directory is removed.
class BoundedReplies : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("5.7.0"));
        // Both base URLs go to the loopback server, so the services under test send their requests
        // to the routes set here.
        GUrlProvider::setBaseUrlOverride(server.baseUrl(), server.baseUrl());
        // Qt takes the temporary folder from TMPDIR on Unix. Moving it into a directory of the
        // test's own lets filesWritten() see what a download leaves behind, without files of other
        // programs in the list.
        m_oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_temp.path().toUtf8());
    }
    // Runs even when an ASSERT has ended the test body early, so a shortened limit does not leak
    // into the next test. Empty URLs and zeros take the overrides back.
    void TearDown() override
    {
        GUrlProvider::setBaseUrlOverride(QString(), QString());
        setTransferTimeoutOverride(0);
        setDeadlineOverride(0);
        DownloadDialog::setMaximumSizeOverride(0);
        qputenv("TMPDIR", m_oldTemp);
    }

    // Hidden files and subfolders are included, so a partial download left under a dotted or
    // nested name is found too. An empty list means nothing was left.
    QStringList filesWritten() const
    {
        QStringList files;
        QDirIterator it(m_temp.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

    SettingsSandbox settings;
    LoopbackHttpServer server;

private:
    QTemporaryDir m_temp;
    QByteArray m_oldTemp;
};

} // namespace

TEST_F(BoundedReplies, UpdateFeedStopsAtOneMebibyte)
{
    server.route("POST", updateCheckPath(), QList<HttpAnswer>{flood()});
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "background" : "interactive");
        EventLoopWatch watch;
        UpdateFeed feed;
        auto* manager = feed.findChild<QNetworkAccessManager*>();
        ASSERT_TRUE(manager);
        // Waits on the network manager rather than on checkFailed, because a failed background
        // check does not emit that signal and there would be nothing to wait for.
        QSignalSpy finished(manager, &QNetworkAccessManager::finished);
        QSignalSpy failed(&feed, &UpdateFeed::checkFailed);
        feed.check(background);
        ASSERT_TRUE(finished.wait(20000));
        // Gives a signal that is still queued a turn of the event loop before the count is taken;
        // this matters most for the background pass, which expects none.
        QTest::qWait(20);
        EXPECT_EQ(failed.size(), background ? 0 : 1);
        // The EXPECT above does not stop the test, so the list may be empty here and at(0) would
        // then be out of range.
        if (!background && !failed.isEmpty()) {
            EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("Can't read app cast feed. (Larger than 1 MiB)"));
        }
        expectResponsive(watch);
    }
}

TEST_F(BoundedReplies, SilentUpdateServerIsReportedInABox)
{
    // Half a second in place of the usual limit, so the silent server is given up well inside the
    // 10 s wait below.
    setTransferTimeoutOverride(500);
    server.route("POST", updateCheckPath(), QList<HttpAnswer>{HttpAnswer::hold()});
    MessageBoxRecorder boxes;
    AutoUpdater updater;
    updater.checkForUpdates();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.seen.isEmpty(); }, 10000));
    // Each recorded entry is the box's title and text joined by a bar.
    EXPECT_EQ(boxes.seen, QStringList{QStringLiteral("Update check failed|The update server did not answer in time.")});

    // In the background the same silence shows nothing.
    boxes.seen.clear();
    auto* manager = updater.feed().findChild<QNetworkAccessManager*>();
    ASSERT_TRUE(manager);
    // Made after the first check has ended, so it sees the background request and not the earlier
    // one.
    QSignalSpy finished(manager, &QNetworkAccessManager::finished);
    updater.checkForUpdatesInBackground();
    ASSERT_TRUE(finished.wait(10000));
    // The absence of a box can only be judged after some time, so the event loop runs a little
    // longer than the reply itself.
    QTest::qWait(50);
    EXPECT_TRUE(boxes.seen.isEmpty());
}

TEST_F(BoundedReplies, ReleaseNotesStopAtOneMebibyte)
{
    server.route("POST", "/notes", QList<HttpAnswer>{flood()});
    UpdateFeed feed;
    // The feed is filled from a string, so no update check is needed. The item's link leads to the
    // flooding route, and its version 5.10.0 is above the fixture's 5.7.0 when the parts are
    // compared as numbers, though not when compared as text.
    feed.parseXML("<rss><channel><item><sparkle:releaseNotesLink>" + server.baseUrl().toUtf8()
                      + "/notes</sparkle:releaseNotesLink><enclosure sparkle:version=\"5.10.0\" url=\"u\"/></item>"
                        "</channel></rss>",
                  false);
    EventLoopWatch watch;
    UpdaterDialog dialog(feed);
    auto* manager = dialog.findChild<QNetworkAccessManager*>();
    ASSERT_TRUE(manager);
    // The dialog requests the notes by itself, without being shown. Attaching the spy after
    // construction is early enough, since the reply finishes once the event loop runs.
    QSignalSpy finished(manager, &QNetworkAccessManager::finished);
    ASSERT_TRUE(finished.wait(20000));
    // Notes that pass the cap are dropped whole: not even the part that arrived is displayed.
    EXPECT_TRUE(dialog.findChild<QTextBrowser*>(QStringLiteral("releaseNotes"))->toPlainText().isEmpty());
    expectResponsive(watch);
}

TEST_F(BoundedReplies, DownloadGoesToItsFileAndStopsAtItsCap)
{
    // Lowered from 1 GiB, yet far above what the test may hold in memory:
    // the body goes to the file as it arrives.
    DownloadDialog::setMaximumSizeOverride(120 * 1024 * 1024);
    server.route("GET", "/setup.msi", QList<HttpAnswer>{flood(s_pieces, "application/octet-stream")});
    EventLoopWatch watch;
    MessageBoxRecorder boxes;
    {
        // The inner scope destroys the dialog before the folder is searched, so the check for
        // leftover files covers its cleanup as well.
        DownloadDialog dialog(server.baseUrl() + QStringLiteral("/setup.msi"), QStringLiteral("key"),
                              QStringLiteral("signature"));
        QSignalSpy ended(&dialog, &QDialog::finished);
        dialog.show();
        ASSERT_TRUE(ended.wait(30000));
        EXPECT_EQ(ended.at(0).at(0).toInt(), int(QDialog::Rejected));
        // More than the cap must have been sent, which shows that the download was ended by the
        // cap and not by an earlier failure.
        EXPECT_GT(server.streamedBytes, 120 * 1024 * 1024);
    }
    QTest::qWait(20);
    EXPECT_EQ(boxes.seen, QStringList{QStringLiteral("Download failed|The download is larger than 120 MiB.")});
    EXPECT_EQ(filesWritten(), QStringList());
    expectResponsive(watch);
}

TEST_F(BoundedReplies, DownloadThatStallsFails)
{
    setTransferTimeoutOverride(1000);
    // One piece, then silence for far longer than the timeout.
    HttpAnswer stall = flood(2, "application/octet-stream");
    // The first piece of 256 KiB arrives and the second would follow after 60 s. The 1000 ms limit
    // therefore runs out in the middle of the body, after a good start, and appears as "1 s" in
    // the box.
    stall.pieceDelayMs = 60000;
    server.route("GET", "/setup.msi", QList<HttpAnswer>{stall});
    MessageBoxRecorder boxes;
    {
        DownloadDialog dialog(server.baseUrl() + QStringLiteral("/setup.msi"), QStringLiteral("key"),
                              QStringLiteral("signature"));
        QSignalSpy ended(&dialog, &QDialog::finished);
        dialog.show();
        ASSERT_TRUE(ended.wait(20000));
    }
    QTest::qWait(20);
    EXPECT_EQ(boxes.seen, QStringList{QStringLiteral("Download failed|The server sent nothing for 1 s.")});
    EXPECT_EQ(filesWritten(), QStringList());
}

TEST_F(BoundedReplies, StatisticsRepliesAreCutOffOrGivenUp)
{
    setTransferTimeoutOverride(500);
    server.route("POST", "/flood", QList<HttpAnswer>{flood(s_pieces, "application/json")});
    server.route("POST", "/silent", QList<HttpAnswer>{HttpAnswer::hold()});
    EventLoopWatch watch;
    MetricsSender sender;
    // Both posts run side by side: the first must be ended by the size cap, the second by the 500
    // ms timeout. Neither can finish before the event loop runs, so the count right after is still
    // 2.
    sender.post(QNetworkRequest(QUrl(server.baseUrl() + QStringLiteral("/flood"))), "{}");
    sender.post(QNetworkRequest(QUrl(server.baseUrl() + QStringLiteral("/silent"))), "{}");
    EXPECT_EQ(sender.pendingCount(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sender.pendingCount() == 0; }, 20000));
    expectResponsive(watch);
}

TEST_F(BoundedReplies, FeedbackAnswersAreCappedShortenedAndTimed)
{
    setTransferTimeoutOverride(500);
    HttpAnswer longText;
    longText.body = QByteArray(10000, 'y');
    // Each case pairs an answer with the one box it must lead to. The 10000 characters of the long
    // answer are cut to the first 4096 and get three dots, so the box text does not grow with what
    // the server sends.
    const struct
    {
        const char* name;
        HttpAnswer answer;
        QString box;
    } cases[] = {
        {"endless", flood(), QStringLiteral("Sending message failed|The server's answer is too large.")},
        {"long", longText, QStringLiteral("Sending message failed|") + QString(4096, QLatin1Char('y'))
                               + QStringLiteral("...")},
        {"silent", HttpAnswer::hold(), QStringLiteral("Sending message failed|The server did not answer in time.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the route again on each pass, so the new dialog meets this case's answer.
        server.route("POST", "/api/feedback", QList<HttpAnswer>{c.answer});
        EventLoopWatch watch;
        MessageBoxRecorder boxes;
        FeedbackDialog dialog(nullptr);
        dialog.show();
        dialog.findChild<QTextEdit*>(QStringLiteral("quickMessage"))->setPlainText(QStringLiteral("Nice work"));
        dialog.findChild<QPushButton*>(QStringLiteral("sendButton"))->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.seen.isEmpty(); }, 20000));
        EXPECT_EQ(boxes.seen, QStringList{c.box});
        EXPECT_TRUE(dialog.isVisible());
        // The report can be sent again.
        EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("sendButton"))->isEnabled());
        expectResponsive(watch);
    }
}

// The server holds its answer, so the dialog stays in its waiting state for the whole test and
// each way of sending again can be tried.
TEST_F(BoundedReplies, FeedbackIsSentOnceWhileItsReplyIsPending)
{
    server.route("POST", "/api/feedback", QList<HttpAnswer>{HttpAnswer::hold()});
    FeedbackDialog dialog(nullptr);
    dialog.show();
    dialog.findChild<QTextEdit*>(QStringLiteral("quickMessage"))->setPlainText(QStringLiteral("Nice work"));
    auto* send = dialog.findChild<QPushButton*>(QStringLiteral("sendButton"));
    ASSERT_TRUE(send->isEnabled());
    send->click();
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_FALSE(send->isEnabled());
    // Neither a second click nor the dialog's accept (Enter) posts again,
    // nor does editing the message enable "Send".
    send->click();
    // A disabled button ignores click(), so the click above tests the button's state, while this
    // call goes past the button and tests the dialog's own guard.
    dialog.accept();
    dialog.findChild<QTextEdit*>(QStringLiteral("quickMessage"))->setPlainText(QStringLiteral("Nice work!"));
    EXPECT_FALSE(send->isEnabled());
    // Waits 500 ms for a second request and expects none; without the wait a late one could slip
    // past the count below.
    EXPECT_FALSE(server.waitForRequests(2, 500));
    EXPECT_EQ(server.received.size(), 1);
}

// A server that keeps every request alive with a byte now and then is cut
// off at each request's deadline (shortened here); what the user asked for
// ends in a box that says so, the rest in a log line, and the window keeps
// running meanwhile.
TEST_F(BoundedReplies, TricklingServersMeetEachRequestsDeadline)
{
    // The silence timeout keeps its default here. About seven bytes arrive within the 1500 ms, so
    // silence cannot be what ends these requests.
    setDeadlineOverride(1500);
    server.route("POST", updateCheckPath(), QList<HttpAnswer>{trickle()});
    server.route("POST", "/notes", QList<HttpAnswer>{trickle()});
    server.route("GET", "/setup.msi", QList<HttpAnswer>{trickle("application/octet-stream")});
    server.route("POST", "/api/feedback", QList<HttpAnswer>{trickle("text/plain")});
    server.route("POST", "/statistics", QList<HttpAnswer>{trickle("application/json")});
    server.route("GET", "/dictionaries/de.zip", QList<HttpAnswer>{trickle("application/zip")});
    const QString late = QStringLiteral("Sending message failed|The server did not answer in time.");
    const struct
    {
        const char* name;
        // A std::function lets lambdas with and without a capture share one array. An empty list
        // of boxes means the case must end without any box.
        std::function<void()> run;
        QStringList boxes;
    } cases[] = {
        {"update check",
         [] {
             AutoUpdater updater;
             QSignalSpy failed(&updater.feed(), &UpdateFeed::checkFailed);
             updater.checkForUpdates();
             EXPECT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty(); }, 10000));
             // The box may open after the signal has been delivered, so it gets time to be
             // recorded before the updater is destroyed.
             QTest::qWait(50);
         },
         {QStringLiteral("Update check failed|The update server did not answer in time.")}},
        {"background check",
         [] {
             LogCapture log;
             UpdateFeed feed;
             // A background failure shows no box and sends no checkFailed, so the end is seen at
             // the network manager and the reason in the log.
             QSignalSpy finished(feed.findChild<QNetworkAccessManager*>(), &QNetworkAccessManager::finished);
             feed.check(true);
             EXPECT_TRUE(finished.wait(10000));
             EXPECT_TRUE(log.text().contains(QStringLiteral("update check timed out")));
         },
         {}},
        {"release notes",
         [this] {
             LogCapture log;
             UpdateFeed feed;
             feed.parseXML("<rss><channel><item><sparkle:releaseNotesLink>" + server.baseUrl().toUtf8()
                               + "/notes</sparkle:releaseNotesLink><enclosure sparkle:version=\"5.10.0\" url=\"u\"/>"
                                 "</item></channel></rss>",
                           false);
             UpdaterDialog dialog(feed);
             QSignalSpy finished(dialog.findChild<QNetworkAccessManager*>(), &QNetworkAccessManager::finished);
             EXPECT_TRUE(finished.wait(10000));
             EXPECT_TRUE(log.text().contains(QStringLiteral("release notes did not arrive in time")));
         },
         {}},
        {"download",
         [this] {
             // The deadline of 1500 ms is not a whole number of seconds; the box rounds it and
             // says 2 s.
             DownloadDialog dialog(server.baseUrl() + QStringLiteral("/setup.msi"), QStringLiteral("key"),
                                   QStringLiteral("signature"));
             QSignalSpy ended(&dialog, &QDialog::finished);
             dialog.show();
             EXPECT_TRUE(ended.wait(10000));
             // The bytes that came are counted as they come.
             EXPECT_NE(dialog.findChild<QLabel*>(QStringLiteral("progressLabel"))->text(), QString());
         },
         {QStringLiteral("Download failed|The download did not finish within 2 s.")}},
        {"feedback",
         [] {
             FeedbackDialog dialog(nullptr);
             dialog.show();
             dialog.findChild<QTextEdit*>(QStringLiteral("quickMessage"))->setPlainText(QStringLiteral("Nice"));
             dialog.findChild<QPushButton*>(QStringLiteral("sendButton"))->click();
             // "Send" is disabled while the reply is pending, so its return to the enabled state
             // marks the end of the request.
             EXPECT_TRUE(QTest::qWaitFor(
                 [&] { return dialog.findChild<QPushButton*>(QStringLiteral("sendButton"))->isEnabled(); }, 10000));
             QTest::qWait(50);
         },
         {late}},
        {"consistency feedback",
         [] {
             ConsistencyCheckFeedbackDialog dialog(nullptr, QString());
             dialog.show();
             dialog.findChild<QTextEdit*>(QStringLiteral("mFeedbackText"))->setPlainText(QStringLiteral("Good"));
             // Returns once the answer was handled: the sending box is modal.
             dialog.findChild<QPushButton*>(QStringLiteral("mSendButton"))->click();
             EXPECT_TRUE(dialog.isVisible());
         },
         {late}},
        {"statistics",
         [this] {
             MetricsSender sender;
             sender.post(QNetworkRequest(QUrl(server.baseUrl() + QStringLiteral("/statistics"))), "{}");
             EXPECT_TRUE(QTest::qWaitFor([&] { return sender.pendingCount() == 0; }, 10000));
         },
         {}},
        {"dictionary",
         [this] {
             LogCapture log;
             DictionaryInstaller installer;
             QSignalSpy finished(&installer, &DictionaryInstaller::finished);
             installer.download(QUrl(server.baseUrl() + QStringLiteral("/dictionaries/de.zip")));
             EXPECT_TRUE(finished.wait(10000));
             // value() gives an invalid QVariant when no signal came. That differs from false, so
             // a missing signal fails the check instead of reading past the list.
             EXPECT_EQ(finished.value(0).value(0), QVariant(false));
             EXPECT_TRUE(log.text().contains(QStringLiteral("download aborted: not finished within 1500 ms")))
                 << log.text().toStdString();
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventLoopWatch watch;
        // Made anew for each case and before it runs, so the boxes compared below belong to this
        // case alone.
        MessageBoxRecorder boxes;
        c.run();
        EXPECT_EQ(boxes.seen, c.boxes);
        expectResponsive(watch);
    }
}

TEST_F(BoundedReplies, DownloadDeadlineGrowsWithItsDeclaredSize)
{
    // With no declared size the base of 5 minutes remains, 300000 ms. The 64 MiB case below adds
    // 512 s and gives 812000 ms; at the cap of 1 GiB the addition is 8192 s.
    EXPECT_EQ(DownloadDialog::deadlineMs(0), 5 * 60 * 1000);
    // 64 MiB at 128 KiB/s: 512 s on top.
    EXPECT_EQ(DownloadDialog::deadlineMs(64 * 1024 * 1024), (5 * 60 + 512) * 1000);
    // Never past what the cap allows.
    EXPECT_EQ(DownloadDialog::deadlineMs(std::numeric_limits<qint64>::max()), DownloadDialog::deadlineMs(qint64(1) << 30));
}
