/*
 * Carries an update from check to installer as a chain of signals. A check on the feed ends in a
 * message box or the update dialog; that dialog's install click passes the URL and signature to a
 * download dialog, whose finished signal brings the file path to the install step. No step waits
 * for the next, so control returns to the event loop in between. The key override is shared by the
 * whole process, not kept per updater.
 */
#include "services/help/update/AutoUpdater.h"

#include "core/BaseUrls.h"
#include "services/help/update/DownloadDialog.h"
#include "services/help/update/UpdaterDialog.h"
#include "widgets/GMessageBox.h"

#ifdef Q_OS_WIN
#include "app/GApplication.h"
#include "services/help/update/InstallerLauncher.h"
#endif

#include <QGuiApplication>

namespace {

QString& publicKeyOverride()
{
    // Built on first use and returned by reference, so the setter and the reader work on the same
    // string.
    static QString key;
    return key;
}

} // namespace

AutoUpdater::AutoUpdater()
#ifdef Q_OS_WIN
    : m_launcher(std::make_unique<MsiexecLauncher>())
#endif
{
    connect(&m_feed, &UpdateFeed::updateAvailable, this, &AutoUpdater::showUpdateDialog);
    // The lambda needs nothing from the updater; passing this as context ends the connection when
    // the updater is destroyed.
    connect(&m_feed, &UpdateFeed::checkFailed, this,
            [](const QString& details) { GMessageBox::critical(tr("Update check failed"), details); });
    connect(&m_feed, &UpdateFeed::noUpdateAvailable, this, [] {
        GMessageBox::information(tr("No new updates available"),
                                 tr("There are no new updates available for %1")
                                     .arg(QGuiApplication::applicationDisplayName()));
    });
}

AutoUpdater::~AutoUpdater() = default;

QString AutoUpdater::publicKey()
{
    const QString& key = publicKeyOverride();
    return key.isEmpty() ? QStringLiteral(VERBATRIX_UPDATE_PUBLIC_KEY) : key;
}

void AutoUpdater::setPublicKeyOverride(const QString& publicKey)
{
    publicKeyOverride() = publicKey;
}

void AutoUpdater::checkForUpdates()
{
    m_feed.check(false);
}

void AutoUpdater::checkForUpdatesInBackground()
{
    m_feed.check(true);
}

void AutoUpdater::showUpdateDialog()
{
    auto* dialog = new UpdaterDialog(m_feed);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &UpdaterDialog::installUpdateClicked, this, &AutoUpdater::downloadUpdate);
    dialog->show();
}

void AutoUpdater::downloadUpdate(const QString& downloadUrl, const QString& signature)
{
    // The dialog copies the key now, so a later override does not affect a download already open.
    auto* dialog = new DownloadDialog(downloadUrl, publicKey(), signature);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &DownloadDialog::downloadFinished, this, &AutoUpdater::installUpdate);
    dialog->show();
}

void AutoUpdater::installUpdate(const QString& installerFile)
{
#ifdef Q_OS_WIN
    auto* application = qobject_cast<GApplication*>(QCoreApplication::instance());
    // A window that keeps unsaved changes refuses; the installer then waits
    // in its folder and the program goes on.
    if (!application || !application->closeAllWindowsAndQuit())
        return;
    // Started only after the windows agreed to close, so a refusal never leaves an installer
    // running beside unsaved work.
    if (!m_launcher->startInstaller(installerFile))
        GMessageBox::critical(tr("Failed to start update"),
                              tr("Failed to start:\nmsiexec.exe /i %1").arg(installerFile));
#else
    // No installer format of this platform is run by us: the verified file is
    // left for the user, and the program keeps running.
    GMessageBox::information(tr("Update downloaded"), tr("The verified update was saved to %1.").arg(installerFile));
#endif
}
