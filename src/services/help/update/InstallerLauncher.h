#pragma once

#include <QString>

// Hands a verified installer to the system's installer service. Built only
// on Windows. GUI thread only.
class IInstallerLauncher
{
public:
    virtual ~IInstallerLauncher() = default;

    // False when the installer could not be started.
    virtual bool startInstaller(const QString& installerFile) = 0;
};

// Starts "msiexec.exe" "/i" with the installer's path, detached.
class MsiexecLauncher : public IInstallerLauncher
{
public:
    bool startInstaller(const QString& installerFile) override;
};
