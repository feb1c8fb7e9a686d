#pragma once

#include <QDir>
#include <QPixmap>
#include <QSharedPointer>
#include <QString>

#include <memory>

class GFileAssociationHandler;
class GUrlProvider;

// The services every part of the program reaches through the application:
// the file-association handler, the URL provider, the short product id and
// two flags. A base of GApplication, living exactly as long as it; reach it
// with dynamic_cast from the application instance. GUI thread only.
class GApplicationAddons
{
public:
    // desktopIntegration chooses the desktop's file-association handler over
    // the one that does nothing. The URL provider comes from the factory
    // under "GApplication::UrlProvider", given the application name.
    GApplicationAddons(bool desktopIntegration, const QString& applicationName, const QString& productShortName);
    virtual ~GApplicationAddons();

    GApplicationAddons(const GApplicationAddons&) = delete;
    GApplicationAddons& operator=(const GApplicationAddons&) = delete;

    // The prefix of the usage-statistics event names ("vx").
    QString productShortName() const { return m_productShortName; }
    QSharedPointer<GUrlProvider> urlProvider() const { return m_urlProvider; }
    // Never null while the add-ons live; owned by them.
    GFileAssociationHandler* fileAssociationHandler() const { return m_fileAssociationHandler.get(); }

    // 1 once the crash-report code shows its dialog; never set back.
    void setCrashReportMode(int mode) { m_crashReportMode = mode; }
    int crashReportMode() const { return m_crashReportMode; }

    // Asked by the statistics code before it records anything.
    bool isUsageTrackingSupported() const { return m_usageTrackingSupported; }

private:
    std::unique_ptr<GFileAssociationHandler> m_fileAssociationHandler;
    QSharedPointer<GUrlProvider> m_urlProvider;
    int m_crashReportMode = 0;
    QString m_productShortName;
    bool m_usageTrackingSupported = true;
};

// The add-ons of the running application, or null when the application is
// not a framework application.
GApplicationAddons* applicationAddons();

// The first thing main does, before the application object exists: the GUI
// toolkit's environment, the scaling policy, the image size limit, the log's
// masks and Qt's message handler, the built-in resources, and
// ignoreFileSizeSignal.
void setupProcessEnvironment();
// A write over the process's file-size limit then fails with "File too
// large" like any other failed write, instead of the signal ending the
// program in the middle of a save. Does nothing where there is no such
// signal.
void ignoreFileSizeSignal();

// The last thing main does, once the application object has gone and with
// it every window, settings store and file the program writes: ends the
// process with exitCode, the standard streams flushed, without the exit
// handlers. What they would free is what the process kept to the end (the
// project of the window a quit closed, and the change registry that still
// lists its observers), and on a large project that takes seconds; the system
// takes the memory back at once. Built with a leak checker, the handlers run,
// so its report stays whole.
[[noreturn]] void leaveProcess(int exitCode);

// The resources folder beside the program: the canonical folder of the
// program file followed by "/../resources". Worked out on the first call and
// kept for the life of the process.
QDir resourcesDirectory();

// Tests point resourcesDirectory at a folder of their own for the rest of the
// process, or back to the program's folder with an empty path. GUI thread only.
void setResourcesDirectoryOverride(const QString& path);

// The provider registered under the key with a one-argument factory taking
// the text, else a fixed instance registered there, else a plain GUrlProvider
// made from the argument.
QSharedPointer<GUrlProvider> createUrlProvider(const QString& registryKey, const QString& argument);

// True when the application name ends with "unit_tests" (letter case counts).
bool isRunningUnitTests();

// The program picture, ":/full@2x.png".
QPixmap applicationPixmap();
