#pragma once

#include "core/IUpdateChecker.h"
#include "services/help/update/UpdateFeed.h"

#include <QObject>
#include <QString>

#ifdef Q_OS_WIN
#include <memory>

class IInstallerLauncher;
#endif

// The updater the application keeps for its whole life: starts the feed's
// checks, shows their interactive outcomes, offers a found release in an
// update dialog (modeless, one per report) and downloads it in a download
// dialog that verifies it against the built-in public key. The dialogs own
// themselves and go when closed. On Windows the verified installer is handed
// to the Windows Installer after every window closed; elsewhere the flow ends
// with the verified file saved and the program keeps running. GUI thread only.
class AutoUpdater : public QObject, public IUpdateChecker
{
    Q_OBJECT

public:
    AutoUpdater();
    ~AutoUpdater() override;

    const UpdateFeed& feed() const { return m_feed; }

    // The key downloads are verified against: the override when set, else
    // the build's. Tests set a key they made; an empty text returns to the
    // build's.
    static QString publicKey();
    static void setPublicKeyOverride(const QString& publicKey);

public slots:
    // Asked for by the user: every outcome is shown.
    void checkForUpdates() override;
    // At start-up: only an available version not skipped is shown.
    void checkForUpdatesInBackground() override;

    void showUpdateDialog();
    void downloadUpdate(const QString& downloadUrl, const QString& signature);
    void installUpdate(const QString& installerFile);

private:
    UpdateFeed m_feed;
#ifdef Q_OS_WIN
    std::unique_ptr<IInstallerLauncher> m_launcher;
#endif
};
