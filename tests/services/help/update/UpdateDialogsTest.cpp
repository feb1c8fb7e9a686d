/*
 * Drives the update dialogs against a local HTTP server: the offer of a release with its notes and
 * buttons, then the download, its signature check and the saving of the file.
 * DownloadDialogTest::run is the common path of the download tests; it records message boxes and
 * signals from before the dialog is shown until shortly after it has finished. A download counts
 * as saved only when downloadFinished names its path, and the failure cases also look for files
 * left in the temporary folder. That folder, the application version and the updater's key
 * override are shared by the whole process, so the tests set them up before use.
 */
#include "core/BaseUrls.h"
#include "core/GSettings.h"
#include "services/help/update/AutoUpdater.h"
#include "services/help/update/DownloadDialog.h"
#include "services/help/update/Ed25519.h"
#include "services/help/update/UpdateFeed.h"
#include "services/help/update/UpdaterDialog.h"

#include "services/help/HttpStandIn.h"
#include "services/help/MessageBoxRecorder.h"
#include "support/QtPrinters.h"
#include "support/SettingsSandbox.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A feed that has found one release.
std::unique_ptr<UpdateFeed> feedWith(const QString& notesLink, const QString& url, const QString& signature)
{
    // The texts are escaped because an address with an ampersand would break the XML. Version
    // 5.10.0 has to be above the running version, or the feed would keep neither the address nor
    // the signature; UpdaterDialogTest sets 5.7.0 before it calls this.
    auto feed = std::make_unique<UpdateFeed>();
    feed->parseXML("<rss><channel><item><sparkle:releaseNotesLink>" + notesLink.toHtmlEscaped().toUtf8()
                       + "</sparkle:releaseNotesLink><enclosure sparkle:version=\"5.10.0\" url=\""
                       + url.toHtmlEscaped().toUtf8() + "\" sparkle:edSignature=\"" + signature.toUtf8()
                       + "\"/></item></channel></rss>",
                   false);
    return feed;
}

class UpdaterDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { QCoreApplication::setApplicationVersion(QStringLiteral("5.7.0")); }

    SettingsSandbox settings;
    HttpStandIn server;
};

// Every saved download lands in a private folder below the process's
// temporary folder, which the fixture points at a folder of its own.
class DownloadDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // m_temp is built together with the fixture, before this runs, so it lies in the original
        // temporary folder. Code that asks for the temporary folder from here on gets m_temp.
        m_oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_temp.path().toUtf8());
        keys = ed25519CreateKeyPairBase64();
    }
    // Runs before m_temp is destroyed, so the variable does not go on naming a removed folder.
    void TearDown() override { qputenv("TMPDIR", m_oldTemp); }

    QString sign(const QByteArray& data) const { return ed25519SignBase64(data, keys.publicKey, keys.privateKey); }

    // What one download left to check: the code the dialog finished with, the message boxes as
    // "title|text", and the paths reported by downloadFinished.
    struct Run
    {
        // Neither Rejected (0) nor Accepted (1), so a dialog that never finished matches no
        // expected result.
        int result = -1;
        QStringList boxes;
        QStringList saved;
    };

    // Runs a download to its end; onStarted may act on the running dialog.
    Run run(const QString& url, const QString& signature, const QString& publicKey = QString(),
            const std::function<void(DownloadDialog&)>& onStarted = {})
    {
        Run outcome;
        // Recorder and spies are in place before the dialog is shown, so an early failure, such as
        // an address that is refused at once, is still caught.
        MessageBoxRecorder boxes;
        // A null publicKey means the fixture's own key. An empty one that is not null would be
        // passed on as it is.
        DownloadDialog dialog(url, publicKey.isNull() ? keys.publicKey : publicKey, signature);
        QSignalSpy finished(&dialog, &QDialog::finished);
        QSignalSpy saved(&dialog, &DownloadDialog::downloadFinished);
        dialog.show();
        if (onStarted)
            onStarted(dialog);
        // QSignalSpy::wait only hears new signals. When onStarted has already ended the dialog,
        // waiting would run into the timeout, hence the look at the spy first.
        EXPECT_TRUE(!finished.isEmpty() || finished.wait(10000));
        // Keeps the event loop running for a moment, so a second finished signal from a late reply
        // or check would be counted below.
        QTest::qWait(20);
        // The dialog ends once, whatever reported its end.
        EXPECT_EQ(finished.size(), 1);
        outcome.result = finished.isEmpty() ? -1 : finished.at(0).at(0).toInt();
        for (const QList<QVariant>& signal : saved)
            outcome.saved << signal.at(0).toString();
        QTest::qWait(20);
        outcome.boxes = boxes.seen;
        return outcome;
    }

    // Every file below the temporary folder.
    QStringList filesWritten() const
    {
        QStringList files;
        // Hidden files and subfolders are included, so a partial file under a dot name or in a
        // private subfolder is found too. Empty folders are not reported.
        QDirIterator it(m_temp.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

    HttpStandIn server;
    // Made anew for each test; the default key and signature of a run both come from this pair.
    Ed25519KeyPair keys;

private:
    QTemporaryDir m_temp;
    QByteArray m_oldTemp;
};

// A repeatable body in which byte i is (131 * i + 7) mod 256: 7, 138, 13 and so on. As 131 is odd,
// all 256 values occur before the pattern repeats, zero bytes and line ends among them. The
// product is unsigned because it passes the range of int in the 32 MiB body; wrapping at 2^32
// leaves the low byte unchanged.
QByteArray installer(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((unsigned(i) * 131u + 7u) & 0xffu);
    return bytes;
}

} // namespace

TEST_F(UpdaterDialogTest, ShowsTheReleaseWithItsFetchedNotes)
{
    server.serve("/notes.html", "<h1>What is new</h1><p>Faster <a href='https://x.invalid/'>saves</a>.</p>");
    // The download address and signature play no part here, as nothing is installed.
    const auto feed = feedWith(server.url(QStringLiteral("/notes.html")), QStringLiteral("https://d/x.msi"),
                               QStringLiteral("c2ln"));
    UpdaterDialog dialog(*feed);
    const QString name = QGuiApplication::applicationDisplayName();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New version available"));
    EXPECT_EQ(dialog.size(), QSize(580, 439));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("headerLabel"))->text(),
              QStringLiteral("A newer version of %1 is available!").arg(name));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("detailLabel"))->text(),
              QStringLiteral("%1 5.10.0 is now available - you have 5.7.0. Would you like to download it now?").arg(name));
    auto* notes = dialog.findChild<QTextBrowser*>(QStringLiteral("releaseNotes"));
    // With both properties off, a click on a link in the notes neither navigates the browser nor
    // opens another program; QTextBrowser only reports it.
    EXPECT_FALSE(notes->openExternalLinks());
    EXPECT_FALSE(notes->openLinks());
    // The notes arrive after the dialog is built, so the event loop has to run until they are
    // there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notes->toPlainText().isEmpty(); }, 10000));
    // Heading and paragraph become one line each, and the link leaves only its text. Tags in this
    // string would mean that the HTML was shown as plain text.
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("What is new\nFaster saves."));
    // The notes are fetched once, with an empty POST that carries the same content type as the
    // update check.
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests.at(0).method, "POST");
    EXPECT_EQ(server.requests.at(0).body, QByteArray());
    EXPECT_EQ(server.requests.at(0).headers.value("content-type"), "text/xml");
}

TEST_F(UpdaterDialogTest, FetchesOnlyWebNotes)
{
    QTemporaryDir folder;
    // The file exists and can be read, so an empty browser in the local file case means that the
    // link was refused, not that there was nothing to load.
    const QString local = folder.filePath(QStringLiteral("notes.txt"));
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("local secrets");
    file.close();
    // Read as HTML, "<fixed>" would vanish as an unknown tag, so the full text shows that a plain
    // text reply is not interpreted.
    server.serve("/plain.txt", "1. <fixed> & done");
    const struct
    {
        const char* name;
        QString link;
        QString shown;
    } cases[] = {
        {"plain text stays text", server.url(QStringLiteral("/plain.txt")), QStringLiteral("1. <fixed> & done")},
        {"a failed fetch", server.url(QStringLiteral("/missing")), QString()},
        {"a local file", QUrl::fromLocalFile(local).toString(), QString()},
        {"no link", QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = server.requests.size();
        const auto feed = feedWith(c.link, QStringLiteral("https://d/x.msi"), QStringLiteral("c2ln"));
        UpdaterDialog dialog(*feed);
        auto* notes = dialog.findChild<QTextBrowser*>(QStringLiteral("releaseNotes"));
        // Only web links lead to a request that can be waited for. For the others the pause below
        // is the time in which a wrong fetch would show.
        if (c.link.startsWith(QLatin1String("http"))) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests.size() > before; }, 10000));
        }
        QTest::qWait(100);
        EXPECT_EQ(notes->toPlainText(), c.shown);
    }
    // One request for the plain text and one for the missing page; the local file and the empty
    // link add none.
    EXPECT_EQ(server.requests.size(), 2);
}

TEST_F(UpdaterDialogTest, ButtonsSkipRemindOrInstall)
{
    const auto feed = feedWith(QString(), QStringLiteral("https://d/x.msi"), QStringLiteral("c2ln"));
    // Clicks one button of a new dialog and returns the finish code with the arguments of
    // installUpdateClicked, or an empty list when that signal was not sent. A missing finished
    // signal would read as 0, the same as Rejected, which is why the number of signals is checked
    // first.
    const auto click = [&](const char* button) {
        UpdaterDialog dialog(*feed);
        QSignalSpy install(&dialog, &UpdaterDialog::installUpdateClicked);
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.show();
        dialog.findChild<QPushButton*>(QString::fromLatin1(button))->click();
        EXPECT_EQ(finished.size(), 1);
        EXPECT_FALSE(dialog.isVisible());
        return std::make_pair(finished.value(0).value(0).toInt(), install.size() ? install.at(0) : QList<QVariant>());
    };

    auto [result, install] = click("remindMeLaterButton");
    EXPECT_EQ(result, int(QDialog::Rejected));
    EXPECT_TRUE(install.isEmpty());
    // Reminding later stores nothing, so the version can be offered again.
    EXPECT_EQ(GSettings().skippedVersions(), QStringList());

    std::tie(result, install) = click("skipVersionButton");
    EXPECT_EQ(result, int(QDialog::Rejected));
    // Skipping the same version a second time must not list it twice.
    click("skipVersionButton");
    EXPECT_EQ(GSettings().skippedVersions(), QStringList{QStringLiteral("5.10.0")});

    std::tie(result, install) = click("installUpdateButton");
    EXPECT_EQ(result, int(QDialog::Accepted));
    // The signal carries the address first and the signature second, the order in which the
    // download needs them.
    EXPECT_EQ(install, (QList<QVariant>{QStringLiteral("https://d/x.msi"), QStringLiteral("c2ln")}));
}

TEST_F(DownloadDialogTest, SavesAVerifiedDownloadNamedAfterTheFirstUrl)
{
    const QByteArray body = installer(2048);
    server.serve("/dl/Verbatrix%20Setup.msi", body);
    // The chain runs /r1, /r2, /r3 and then the file. It mixes relative targets with an absolute
    // one, and the middle step uses status 301.
    server.redirect("/r1", "/r2");
    server.redirect("/r2", server.url(QStringLiteral("/r3")).toUtf8(), 301);
    server.redirect("/r3", "/dl/Verbatrix%20Setup.msi");
    // The saved name comes from the address that was asked for, not from the one the redirects end
    // at: /r1 is saved as "r1" although the file behind it is an msi. In the first case the query
    // is dropped and the blank becomes an underscore.
    const struct
    {
        const char* name;
        QString url;
        QString fileName;
    } cases[] = {
        {"query and blank", server.url(QStringLiteral("/dl/Verbatrix%20Setup.msi?t=1")),
         QStringLiteral("Verbatrix_Setup.msi")},
        {"three redirects", server.url(QStringLiteral("/r1")), QStringLiteral("r1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled through a reference when the dialog finishes. It outlives the dialog, which is
        // destroyed before run returns.
        QString progress;
        const Run outcome = run(c.url, sign(body), QString(), [&](DownloadDialog& dialog) {
            auto* label = dialog.findChild<QLabel*>(QStringLiteral("progressLabel"));
            // Read the label while the transfer runs: the dialog closes at its end.
            QObject::connect(&dialog, &QDialog::finished, [&progress, label] { progress = label->text(); });
        });
        EXPECT_EQ(outcome.result, int(QDialog::Accepted));
        EXPECT_EQ(outcome.boxes, QStringList());
        ASSERT_EQ(outcome.saved.size(), 1);
        const QFileInfo saved(outcome.saved.at(0));
        EXPECT_EQ(saved.fileName(), c.fileName);
        // 0x0077 covers the read, write and execute bits of group and others in
        // QFileDevice::Permissions, so the folder around the file must be open to its owner alone.
        EXPECT_EQ(QFile::permissions(saved.absolutePath()) & 0x0077, QFileDevice::Permissions());
        EXPECT_EQ(QFileInfo(saved.absolutePath()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                  QFileDevice::Permissions());
        QFile file(saved.absoluteFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), body);
        // 2048 bytes are 2 * 1024, shown with two decimals for both the received and the total
        // size.
        EXPECT_EQ(progress, QStringLiteral("2.00 KiB / 2.00 KiB"));
    }
}

TEST_F(DownloadDialogTest, NothingUnverifiedIsSaved)
{
    const QByteArray body = installer(5000);
    QByteArray tampered = body;
    // One changed bit at the same length, so only the signature can tell this file from the good
    // one.
    tampered[4000] = char(tampered.at(4000) ^ 0x20);
    server.serve("/good.msi", body);
    server.serve("/tampered.msi", tampered);
    server.serve("/truncated.msi", body.left(4999));
    const QString verifyFailed = QStringLiteral("Failed to verify download|Please try again later. If it continues to "
                                                "fail please contact %1.")
                                     .arg(QStringLiteral(VERBATRIX_SUPPORT_ADDRESS));
    const QString other = ed25519CreateKeyPairBase64().publicKey;
    // A null key stands for the fixture's key. The malformed signature loses one of its 86 symbols
    // to a percent sign; the 85 left give 510 bits, short of the 512 that 64 bytes need. Such
    // input makes ed25519VerifyBase64 raise an error rather than return false, yet the user must
    // see the same box as for a tampered file.
    const struct
    {
        const char* name;
        QString path;
        QString signature;
        QString key;
    } cases[] = {
        {"tampered", QStringLiteral("/tampered.msi"), sign(body), QString()},
        {"truncated", QStringLiteral("/truncated.msi"), sign(body), QString()},
        {"signed under another key", QStringLiteral("/good.msi"), sign(body), other},
        {"no signature", QStringLiteral("/good.msi"), QString(), QString()},
        {"malformed signature", QStringLiteral("/good.msi"), sign(body).replace(10, 1, QLatin1Char('%')), QString()},
        {"the build's placeholder key", QStringLiteral("/good.msi"), sign(body), QStringLiteral("none-configured")},
        {"a 31-byte key", QStringLiteral("/good.msi"), sign(body), QString::fromLatin1(QByteArray(31, 'k').toBase64())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Run outcome = run(server.url(c.path), c.signature, c.key);
        EXPECT_EQ(outcome.result, int(QDialog::Rejected));
        EXPECT_EQ(outcome.boxes, QStringList{verifyFailed});
        EXPECT_TRUE(outcome.saved.isEmpty());
        // Checked after each case, so a refused file must be gone by the time run returns,
        // temporary copies included.
        EXPECT_EQ(filesWritten(), QStringList());
    }
}

TEST_F(DownloadDialogTest, TransferFailuresShowDownloadFailed)
{
    const QByteArray body = installer(100);
    server.serve("/file.msi", body);
    // Links /hop0 to /hop1 and so on up to /hop10 to /hop11. With the last step to the file the
    // chain has twelve redirects, two more than are followed.
    for (int i = 0; i < 11; ++i)
        server.redirect("/hop" + QByteArray::number(i), "/hop" + QByteArray::number(i + 1));
    server.redirect("/hop11", "/file.msi");
    server.redirect("/loop", "/loop");
    server.redirect("/away", "file:///etc/hostname");
    HttpStandIn::Response dropped;
    dropped.drop = true;
    server.serve("/dropped", dropped);
    // An empty reason is contained in every text, so those cases check only the title of the box.
    const struct
    {
        const char* name;
        QString url;
        const char* reason;
    } cases[] = {
        {"not found", server.url(QStringLiteral("/missing.msi")), "Not Found"},
        {"eleven redirects", server.url(QStringLiteral("/hop0")), "Too many redirects"},
        {"redirect loop", server.url(QStringLiteral("/loop")), "Too many redirects"},
        {"redirect to a file", server.url(QStringLiteral("/away")), ""},
        {"dropped", server.url(QStringLiteral("/dropped")), ""},
        {"file address", QStringLiteral("file:///etc/hostname"), "Only http and https addresses can be downloaded."},
        {"no address", QString(), "Only http and https addresses can be downloaded."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The signature is not a valid one, but the transfer fails before it matters: the title
        // has to be "Download failed" and not the one for a failed verification.
        const Run outcome = run(c.url, QStringLiteral("c2ln"));
        EXPECT_EQ(outcome.result, int(QDialog::Rejected));
        ASSERT_EQ(outcome.boxes.size(), 1);
        EXPECT_TRUE(outcome.boxes.at(0).startsWith(QLatin1String("Download failed|"))) << outcome.boxes.at(0).toStdString();
        EXPECT_TRUE(outcome.boxes.at(0).contains(QString::fromLatin1(c.reason))) << outcome.boxes.at(0).toStdString();
        EXPECT_EQ(filesWritten(), QStringList());
    }
    // Ten redirects were followed, the eleventh refused.
    QSet<QByteArray> hops;
    for (const HttpStandIn::Request& request : server.requests) {
        if (request.path().startsWith("/hop"))
            hops.insert(request.path());
    }
    EXPECT_EQ(hops.size(), 11);
    EXPECT_TRUE(hops.contains("/hop10"));
    EXPECT_FALSE(hops.contains("/hop11"));
}

TEST_F(DownloadDialogTest, RequestRefusesLessSafeRedirects)
{
    // Looks at the request itself, without a transfer. The policy forbids a step from https down
    // to http.
    const QNetworkRequest request = DownloadDialog::downloadRequest(QUrl(QStringLiteral("https://d.invalid/x.msi")));
    EXPECT_EQ(request.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
              int(QNetworkRequest::NoLessSafeRedirectPolicy));
    EXPECT_EQ(request.maximumRedirectsAllowed(), 10);
    EXPECT_FALSE(request.attribute(QNetworkRequest::Http2AllowedAttribute).toBool());
}

TEST_F(DownloadDialogTest, AbortEndsASlowTransfer)
{
    HttpStandIn::Response slow;
    slow.body = installer(1 << 20);
    // The server stops after 300 KiB of the 1 MiB body, so the transfer is surely unfinished when
    // the button is clicked.
    slow.holdAfter = 300 * 1024;
    server.serve("/slow.msi", slow);
    const Run outcome = run(server.url(QStringLiteral("/slow.msi")), QStringLiteral("c2ln"), QString(),
                            [&](DownloadDialog& dialog) {
                                // A failed ASSERT leaves only this lambda. The button is then not
                                // clicked, and run reports that the dialog did not finish.
                                ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests.isEmpty(); }, 10000));
                                // Let the first part arrive; the rest never comes.
                                QTest::qWait(100);
                                dialog.findChild<QPushButton*>(QStringLiteral("abortButton"))->click();
                            });
    EXPECT_EQ(outcome.result, int(QDialog::Rejected));
    // Aborting a transfer is reported as a failed download, unlike aborting the check of a file
    // that has fully arrived, which shows no box.
    EXPECT_EQ(outcome.boxes, QStringList{QStringLiteral("Download failed|Operation canceled")});
    EXPECT_TRUE(outcome.saved.isEmpty());
    EXPECT_EQ(filesWritten(), QStringList());
}

// Abort while a large download is verified: the dialog ends at once (the
// check reads the whole file in one call, seconds for a gigabyte), the
// result of the check is not heard, and the file goes once the check ends.
TEST_F(DownloadDialogTest, AbortWhileVerifyingEndsAtOnceAndLeavesNothingBehind)
{
    // 32 MiB, large enough for the check to last until the button is clicked.
    const QByteArray body = installer(32 << 20);
    server.serve("/large.msi", body);
    const Run outcome = run(server.url(QStringLiteral("/large.msi")), sign(body), QString(),
                            [&](DownloadDialog& dialog) {
                                auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("progressBar"));
                                // Busy while the worker checks the file.
                                ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() == 0; }, 20000));
                                dialog.findChild<QPushButton*>(QStringLiteral("abortButton"))->click();
                            });
    EXPECT_EQ(outcome.result, int(QDialog::Rejected));
    EXPECT_EQ(outcome.boxes, QStringList());
    EXPECT_TRUE(outcome.saved.isEmpty());
    // The file may still be there when run returns, because the worker is reading it, so its
    // removal is waited for instead of checked once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return filesWritten().isEmpty(); }, 20000))
        << filesWritten().join(QLatin1Char(' ')).toStdString();
}

TEST_F(DownloadDialogTest, UnwritableTemporaryFolderFailsToSave)
{
    const QByteArray body = installer(64);
    server.serve("/x.msi", body);
    const QString root = qEnvironmentVariable("TMPDIR");
    // Without the write permission on the folder, no entry can be created in it.
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // A user such as root may write in spite of the permissions. The failure cannot be provoked
    // then, so the folder is restored and the test skipped.
    if (QDir(root).mkdir(QStringLiteral("probe"))) {
        QDir(root).rmdir(QStringLiteral("probe"));
        QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "folder permissions are not enforced for this user";
    }
    const Run outcome = run(server.url(QStringLiteral("/x.msi")), sign(body));
    // Made writable again before the checks, so the temporary folder can be cleaned up whatever
    // they find.
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(outcome.result, int(QDialog::Rejected));
    // The private folder could not be created, so the message names the file directly below the
    // temporary folder.
    EXPECT_EQ(outcome.boxes, QStringList{QStringLiteral("Failed to save update|Failed to write update to ")
                                         + QDir(root).filePath(QStringLiteral("x.msi"))});
    EXPECT_EQ(filesWritten(), QStringList());
}

TEST_F(DownloadDialogTest, UpdaterSavesAVerifiedUpdateAndKeepsRunning)
{
    const QByteArray body = installer(300);
    server.serve("/setup.msi", body);
    AutoUpdater updater;
    // The build's placeholder key refuses every download.
    EXPECT_EQ(AutoUpdater::publicKey(), QStringLiteral("none-configured"));
    {
        // This recorder lives in its own block, so the refusal it records is not mixed with the
        // boxes of the second download.
        MessageBoxRecorder boxes;
        // The body is correctly signed, so the refusal is due to the updater's key alone.
        updater.downloadUpdate(server.url(QStringLiteral("/setup.msi")), sign(body));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.seen.isEmpty(); }, 10000));
        EXPECT_TRUE(boxes.seen.at(0).startsWith(QLatin1String("Failed to verify download|")));
    }
    AutoUpdater::setPublicKeyOverride(keys.publicKey);
    MessageBoxRecorder boxes;
    updater.downloadUpdate(server.url(QStringLiteral("/setup.msi")), sign(body));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.seen.isEmpty(); }, 10000));
    // The override is static and would otherwise apply to later tests as well.
    AutoUpdater::setPublicKeyOverride(QString());
    // One file after two downloads: the refused one left nothing behind.
    ASSERT_EQ(filesWritten().size(), 1);
    EXPECT_EQ(boxes.seen, QStringList{QStringLiteral("Update downloaded|The verified update was saved to %1.")
                                          .arg(filesWritten().at(0))});
    EXPECT_EQ(QFileInfo(filesWritten().at(0)).fileName(), QStringLiteral("setup.msi"));
}

TEST(DownloadDialog, InstallerFileNameKeepsOnlySafeCharacters)
{
    // The path is decoded before its last part is taken, so "..%2F..%2Fx.msi" becomes
    // "../../x.msi" and then "x.msi". Each character outside the accepted set becomes one
    // underscore, also one that took two bytes in the address. A name that starts with a dot, or
    // no name at all, gives "update".
    const struct
    {
        const char* url;
        const char* name;
    } cases[] = {
        {"https://d/rel/Verbatrix%20Setup.msi?t=1", "Verbatrix_Setup.msi"},
        {"https://d/rel/verbatrix-5.10.0_x64.msi", "verbatrix-5.10.0_x64.msi"},
        {"https://d/rel/%C3%BCber%20x%3B.msi", "_ber_x_.msi"},
        {"https://d/rel/..%2F..%2Fx.msi", "x.msi"},
        {"https://d/rel/.bashrc", "update"},
        {"https://d/rel/", "update"},
        {"https://d", "update"},
        {"", "update"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(DownloadDialog::installerFileName(QString::fromLatin1(c.url)), QString::fromLatin1(c.name));
    }
}
