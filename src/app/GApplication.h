#pragma once

#include "core/GApplicationAddons.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QList>
#include <QSharedPointer>
#include <QStringList>

#include <functional>
#include <memory>

class GMainWindow;
class IUpdateChecker;
class IExporterNameSource;
class QAction;
class QMenu;
class QTimer;
class QUrl;

// What the program plugs into the framework application, which itself
// includes no service: the updater it keeps and the offer of pending crash
// reports. Either may be empty; then there is no update check, or nothing is
// offered.
struct GApplicationServices
{
    std::function<QSharedPointer<IUpdateChecker>()> createUpdater;
    std::function<void()> reportPendingCrashLogs;
};

// The framework's application object: the Qt application of the process,
// owner of the application-wide services (its add-ons), the updater, the
// application actions and the "&Window" menu, the list of open document
// windows, the files queued during start-up and the documents reopened at
// the next start ("openFileList"). Quitting is decided here, not by Qt's
// last-window rule. Exactly one exists; main creates it on the stack. The
// program's subclass supplies showFeedbackDialog, showPreferences and
// updateCheck. GUI thread only.
class GApplication : public QApplication, public GApplicationAddons, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // The names are plain 8-bit texts; the organisation decides where the
    // settings store lives. productShortName goes to the add-ons. With
    // noDocumentMenus there are no file-menu and tool-bar actions, no Window
    // menu, and the recent-file list is not followed. Makes the documents
    // folder the current folder, after noting the folder it was started in. With "--report-crash" among the arguments it
    // offers the pending crash report and ends the process with status 1.
    GApplication(int& argc, char** argv, const char* applicationName, const char* organizationName,
                 const QString& productShortName, bool noDocumentMenus);
    // The same with the program's services, in place before the constructor
    // needs them.
    GApplication(int& argc, char** argv, const char* applicationName, const char* organizationName,
                 const QString& productShortName, bool noDocumentMenus, const GApplicationServices& services);
    ~GApplication() override;

    // The active window when it is a document window, else null.
    static GMainWindow* activeMainWindow();

    // A new list on every call; the actions are the same objects.
    virtual QList<QAction*> applicationActions() const;
    virtual QList<QAction*> fileMenuActions() const;
    virtual QList<QAction*> helpMenuActions() const;
    virtual QList<QAction*> toolBarActions() const;

    QAction* newProjectAction() const { return m_newProjectAction; }
    QAction* feedbackAction() const { return m_feedbackAction; }
    QAction* tutorialsAction() const { return m_tutorialsAction; }
    // Null with noDocumentMenus.
    QMenu* windowMenu() const { return m_windowMenu; }

    // Called by the GMainWindow constructor and destructor.
    void addWindow(GMainWindow* window);
    void removeWindow(GMainWindow* window);
    int windowCount() const { return int(m_windows.size()); }
    // Whether the process ends once this window has gone: it is the last one
    // and the application quits with its last window.
    bool quitsAfter(const GMainWindow* window) const
    {
        return m_quitWhenLastWindowRemoved && m_windows.size() == 1 && m_windows.constFirst() == window;
    }
    // Registration order.
    const QList<GMainWindow*>& windows() const { return m_windows; }

    // Ends the launching phase and opens the queued files in order.
    void openQueuedFiles();
    const QStringList& queuedFiles() const { return m_queuedFiles; }
    bool isLaunching() const { return m_launching; }
    // The current folder when the process started, before the documents
    // folder replaced it: relative paths of the command line mean this one.
    const QString& startDirectory() const { return m_startDirectory; }
    // The path made absolute against the start folder.
    QString absoluteArgumentPath(const QString& path) const;
    // What the destructor will store under "openFileList", before the files
    // still pending or being opened are added.
    const QStringList& openFileList() const { return m_openFileList; }
    // Files taken for opening that wait for the application to be free.
    const QStringList& pendingFiles() const { return m_pendingFiles; }
    // For a process that runs one session after another (tests): with no
    // window left, forgets what the ended session left behind (its queued and
    // pending files, the documents to store, a quit under way), as a new
    // start after the launch has it. The launching phase stays over.
    void forgetEndedSession();

    // Help addresses that may be handed to the desktop: http and https, and
    // the local files given.
    static bool isAllowedHelpAddress(const QUrl& url, const QList<QUrl>& localDocuments);

    bool notify(QObject* receiver, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void activate();
    // Right after the target window was raised, before it opens the file.
    void fileOpenRequest();
    void syncSettings();
    // The editor-wide settings changed: listeners read them again.
    void syncGlobalSettings();
    // The application's palette changed (a new palette was set, or the
    // desktop's changed); emitted before Qt's own handling of the change.
    void paletteChanged();
    // notify caught an exception; the text is rich text.
    void criticalError(const QString& error);

public slots:
    // Raises the window showing exactly this path, else opens it in a free
    // window of its type or a new one. Queues while launching (for the
    // launch's own opens); while a modal widget is up or another open runs it
    // keeps the file in the pending list and opens it once the application is
    // free, in the order the files came.
    void openFile(const QString& filename);
    void queueOpenFile(const QString& filename);
    // An open request from outside (another start of the program): the file
    // goes to the pending list and opens from the event loop as openFile
    // would. True once it is there; a pending file a quit leaves unopened is
    // kept for the next start with the open documents.
    bool takeOpenRequest(const QString& filename);
    // Remembers the open documents, then closes every window; false when one
    // refused (the windows closed so far stay closed).
    bool closeAllWindowsAndQuit();
    virtual void newDocument();
    virtual void openDocument();
    virtual void showFeedbackDialog() = 0;
    void emitSyncSettings();

protected slots:
    // Runs launchAsync from the event loop.
    void delayedLaunchAsync();
    virtual void launchAsync();
    virtual void launchAsyncNetworkTasks();
    virtual void recentFileListRefreshed();
    void updateWindowMenu();
    virtual void showPreferences() = 0;
    virtual void updateCheck() = 0;
    virtual void showAbout();
    virtual void showDocumentation();
    virtual void showTutorials();
    virtual void showLicenseAgreements();
    virtual void showAcknowledgements();

protected:
    bool event(QEvent* event) override;
    QSharedPointer<IUpdateChecker> updater() const { return m_updater; }
    // Hands an allowed help address to the desktop; refuses others with a
    // warning in the log.
    void openHelpAddress(const QUrl& url);

private slots:
    void createApplicationLevelMenuBar();
    void displayCriticalError(const QString& error);

private:
    void createActions();
    // Opens the pending files while the application is free; otherwise
    // looks again a little later.
    void openPendingFiles();
    bool isBusyForOpen() const;

    QStringList m_queuedFiles;
    QStringList m_pendingFiles;
    // The paths of the opens running now (an open's progress lets events
    // in, so another request can come while one runs).
    QStringList m_openingFiles;
    QTimer* m_pendingTimer = nullptr;
    // Set once the application leaves: pending files wait for the next start.
    bool m_quitting = false;
    GApplicationServices m_services;
    QSharedPointer<IUpdateChecker> m_updater;
    bool m_noDocumentMenus = false;
    bool m_launching = true;
    QString m_startDirectory;
    QAction* m_newProjectAction = nullptr;
    QAction* m_openProjectAction = nullptr;
    QAction* m_preferencesAction = nullptr;
    QAction* m_exitAction = nullptr;
    QAction* m_aboutAction = nullptr;
    QAction* m_documentationAction = nullptr;
    QAction* m_tutorialsAction = nullptr;
    QAction* m_licenseAgreementsAction = nullptr;
    QAction* m_acknowledgementsAction = nullptr;
    QAction* m_feedbackAction = nullptr;
    QAction* m_checkForUpdatesAction = nullptr;
    QList<QAction*> m_windowActions;
    QMenu* m_windowMenu = nullptr;
    bool m_quitWhenLastWindowRemoved = false;
    QList<GMainWindow*> m_windows;
    QStringList m_openFileList;
    std::unique_ptr<IExporterNameSource> m_exporterNameSource;
};
