#include "services/help/update/InstallerLauncher.h"

#include <QProcess>

bool MsiexecLauncher::startInstaller(const QString& installerFile)
{
    QString path = installerFile;
    // The Windows Installer reads only backslashes in its package path.
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return QProcess::startDetached(QStringLiteral("msiexec.exe"), {QStringLiteral("/i"), path});
}
