/*
 * Runs the application from start to quit: it sets up the process-wide services, owns the shared
 * actions, and decides which window opens a file. Files asked for during the launch wait in
 * m_queuedFiles until openQueuedFiles; those asked for while a modal widget or another open is
 * active wait in m_pendingFiles, which a timer drains. On quit, closeAllWindowsAndQuit collects
 * the open, opening and pending files in m_openFileList, and the destructor stores that list in
 * the settings. Windows must report themselves through addWindow and removeWindow, because the
 * removal of the last one ends the event loop.
 */
#include "app/GApplication.h"

#include "app/About.h"
#include "app/GMainWindow.h"
#include "app/WindowTypeRegistry.h"
#include "core/BaseUrls.h"
#include "core/CrashHandler.h"
#include "core/Error.h"
#include "core/GFileAssociationHandler.h"
#include "core/GLogStream.h"
#include "core/GSettings.h"
#include "core/GUrlProvider.h"
#include "core/IExporterNameSource.h"
#include "core/IUpdateChecker.h"
#include "core/Metrics.h"
#include "core/UiLanguage.h"
#include "core/Version.h"
#include "widgets/DialogTitleFitter.h"
#include "widgets/SheetPlacer.h"
#include "widgets/FileTypeFilter.h"
#include "widgets/GAction.h"
#include "widgets/GFileDialog.h"
#include "widgets/GRecentFileProvider.h"
#include "widgets/IconTools.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <cstdlib>
#include <exception>

namespace {

// Set while the application asks to quit after its last window went: a
// widget application's quit request first closes every top-level widget and
// is dropped when one stays visible, which left the program running with no
// window at all. The windows that count have closed already, so while this is
// set GApplication::event hands the quit event to QCoreApplication::event,
// past QApplication's closing of the top-level widgets, and the event loop
// ends.
bool s_leavingAfterLastWindow = false;

// The flag is up only during the quit call, so a quit requested in another way still takes
// QApplication's usual path through the top-level widgets.
void leaveEventLoop()
{
    s_leavingAfterLastWindow = true;
    QCoreApplication::quit();
    s_leavingAfterLastWindow = false;
}

// Looks up the active window at each call, so the name follows the focus; it is empty when a
// dialog or no window is active.
class ActiveWindowExporterName : public IExporterNameSource
{
public:
    QString activeExporterName() const override
    {
        const GMainWindow* window = GApplication::activeMainWindow();
        return window ? window->exporterName() : QString();
    }
};

QString supportAddress()
{
    return QStringLiteral(VERBATRIX_SUPPORT_ADDRESS);
}

// The address is escaped because it lands in rich text, once as the link target and once as the
// visible text; a single arg call fills both places.
QString reportRequest()
{
    const QString address = supportAddress().toHtmlEscaped();
    return GApplication::tr("Please report to ") + QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(address);
}

} // namespace

GApplication::GApplication(int& argc, char** argv, const char* applicationName, const char* organizationName,
                           const QString& productShortName, bool noDocumentMenus)
    : GApplication(argc, argv, applicationName, organizationName, productShortName, noDocumentMenus,
                   GApplicationServices())
{
}

GApplication::GApplication(int& argc, char** argv, const char* applicationName, const char* organizationName,
                           const QString& productShortName, bool noDocumentMenus,
                           const GApplicationServices& services)
    : QApplication(argc, argv)
    , GApplicationAddons(true, QString::fromUtf8(applicationName), productShortName)
    , m_services(services)
    , m_noDocumentMenus(noDocumentMenus)
    , m_exporterNameSource(std::make_unique<ActiveWindowExporterName>())
{
    const QString name = QString::fromUtf8(applicationName);
    // The crash handler derives its folder from the application name, so the name has to be set
    // before setupCrashHandler runs below.
    setApplicationName(name);
    setApplicationVersion(QStringLiteral(VERBATRIX_VERSION));
    setApplicationDisplayName(name);
    setOrganizationName(QString::fromUtf8(organizationName));
    setEffectEnabled(Qt::UI_AnimateTooltip, false);
    installEventFilter(new DialogTitleFitter(this));
    installEventFilter(new SheetPlacer(this));
    UiLanguage::instance()->install(this);
    IExporterNameSource::install(m_exporterNameSource.get());
    installNativeEventFilter(this);
    setWindowIcon(QIcon(QStringLiteral(":/full@2x.png")));
    connect(this, &GApplication::criticalError, this, &GApplication::displayCriticalError);

    if (arguments().contains(QStringLiteral("--report-crash"))) {
        // The relaunch after a crash: offer the report, then end without
        // ever showing a document window.
        if (m_services.reportPendingCrashLogs)
            m_services.reportPendingCrashLogs();
        // Leaves before setupCrashHandler, so a crash while reporting cannot start yet another
        // report process. The exit also skips the destructor, which leaves the stored list of open
        // files alone.
        std::exit(1);
    }
    setupCrashHandler();
    if (m_services.createUpdater)
        m_updater = m_services.createUpdater();

    // Must be read before the working directory moves to the documents folder:
    // absoluteArgumentPath resolves relative arguments against it.
    m_startDirectory = QDir::currentPath();
    const QStringList documents = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty())
        QDir::setCurrent(documents.first());
    // Qt must not decide when to quit; removeWindow does so from m_windows, which counts only
    // registered main windows.
    setQuitOnLastWindowClosed(false);
    m_pendingTimer = new QTimer(this);
    m_pendingTimer->setSingleShot(true);
    connect(m_pendingTimer, &QTimer::timeout, this, &GApplication::openPendingFiles);
    createActions();

    if (!m_noDocumentMenus) {
        GRecentFileProvider* recent = GRecentFileProvider::instance();
        connect(recent, &GRecentFileProvider::loadFile, this, &GApplication::openFile);
        connect(recent, &GRecentFileProvider::fileListRefreshed, this, &GApplication::recentFileListRefreshed);
        // A menu can only have a widget as its parent, so this one has none and the destructor
        // deletes it. Without document menus it is never made, and updateWindowMenu then returns
        // at once.
        m_windowMenu = new QMenu(tr("&Window"));
        connect(m_windowMenu, &QMenu::aboutToShow, this, &GApplication::updateWindowMenu);
    }
}

// Started in /home/a, the argument "b/../c.txt" gives "/home/a/c.txt", whatever the working
// directory is by now. An absolute path is only cleaned.
QString GApplication::absoluteArgumentPath(const QString& path) const
{
    return QDir::cleanPath(QDir(m_startDirectory).absoluteFilePath(QDir::fromNativeSeparators(path)));
}

GApplication::~GApplication()
{
    removeNativeEventFilter(this);
    delete m_windowMenu;
    m_windowMenu = nullptr;
    m_windowActions.clear();
    // A process that never launched (one that only flushed the settings,
    // say) had no documents, and must not overwrite the list it kept.
    if (!m_launching) {
        // Pending files join the collected ones without duplicates, so a request that never got
        // its turn is opened at the next start. The empty paths dropped afterwards can come from
        // removeWindow, when the last window had no file.
        QStringList stored = m_openFileList;
        for (const QString& file : std::as_const(m_pendingFiles)) {
            if (!stored.contains(file))
                stored.append(file);
        }
        stored.removeAll(QString());
        GSettings().setOpenFileList(stored);
    }
    m_updater.reset();
    // Removes only this object's own source; one installed by somebody else in the meantime stays.
    if (IExporterNameSource::installed() == m_exporterNameSource.get())
        IExporterNameSource::install(nullptr);
}

void GApplication::createActions()
{
    // Every action gets the application as parent, so it lives as long as the application and
    // windows may share it.
    auto make = [this](const QString& iconPath, const QString& text, const QString& statusTip) {
        auto* action = iconPath.isEmpty() ? new GAction(text, this) : new GAction(svgIcon(iconPath), text, this);
        action->setStatusTip(statusTip);
        return action;
    };
    m_newProjectAction = make(QStringLiteral(":fnw_icons/toolbar/new.svg"), tr("&New project"), tr("Create a new project"));
    m_newProjectAction->setShortcuts(QKeySequence::New);
    connect(m_newProjectAction, &QAction::triggered, this, &GApplication::newDocument);

    m_openProjectAction = make(QStringLiteral(":fnw_icons/toolbar/open.svg"), tr("&Open project..."),
                               tr("Open an existing project"));
    m_openProjectAction->setShortcuts(QKeySequence::Open);
    connect(m_openProjectAction, &QAction::triggered, this, &GApplication::openDocument);

    m_preferencesAction = make(QString(), tr("Preferences..."), tr("Preferences"));
    // On macOS the menu roles move these actions into the application menu, whatever menu they
    // were added to.
    m_preferencesAction->setMenuRole(QAction::PreferencesRole);
    connect(m_preferencesAction, &QAction::triggered, this, &GApplication::showPreferences);

    m_exitAction = make(QString(), tr("E&xit"), tr("Exit the application"));
    m_exitAction->setShortcuts(QKeySequence::Quit);
    m_exitAction->setMenuRole(QAction::QuitRole);
    connect(m_exitAction, &QAction::triggered, this, [this] { closeAllWindowsAndQuit(); });

    m_aboutAction = make(QString(), tr("&About %1").arg(applicationName()), tr("Show the application's About box"));
    m_aboutAction->setMenuRole(QAction::AboutRole);
    connect(m_aboutAction, &QAction::triggered, this, &GApplication::showAbout);

    m_documentationAction = make(QString(), tr("Documentation..."), tr("Documentation"));
    m_documentationAction->setObjectName(QStringLiteral("documentation"));
    connect(m_documentationAction, &QAction::triggered, this, &GApplication::showDocumentation);

    m_tutorialsAction = make(QStringLiteral(":fnw_icons/toolbar/tutorials.svg"), tr("Tutorials..."), tr("Tutorials"));
    connect(m_tutorialsAction, &QAction::triggered, this, &GApplication::showTutorials);

    m_licenseAgreementsAction = make(QString(), tr("License Agreements..."), tr("License Agreements"));
    connect(m_licenseAgreementsAction, &QAction::triggered, this, &GApplication::showLicenseAgreements);

    m_acknowledgementsAction = make(QString(), tr("Acknowledgements..."), tr("Acknowledgements"));
    connect(m_acknowledgementsAction, &QAction::triggered, this, &GApplication::showAcknowledgements);

    m_feedbackAction = make(QStringLiteral(":fnw_icons/toolbar/comments.svg"), tr("Send feedback ..."),
                            tr("Send feedback, feature requests, bug reports"));
    // Tool buttons show this shorter text in place of the menu text.
    m_feedbackAction->setIconText(tr("Feedback"));
    m_feedbackAction->setObjectName(QStringLiteral("feedback"));
    connect(m_feedbackAction, &QAction::triggered, this, &GApplication::showFeedbackDialog);

    m_checkForUpdatesAction = make(QString(), tr("Check for updates ..."), tr("Check for updates"));
    connect(m_checkForUpdatesAction, &QAction::triggered, this, &GApplication::updateCheck);
}

// Null also when the active window is a dialog or another widget that is not a main window, so
// callers have to check the result.
GMainWindow* GApplication::activeMainWindow()
{
    return qobject_cast<GMainWindow*>(QApplication::activeWindow());
}

QList<QAction*> GApplication::applicationActions() const
{
    return {m_aboutAction, m_preferencesAction, m_exitAction};
}

QList<QAction*> GApplication::fileMenuActions() const
{
    if (m_noDocumentMenus)
        return {};
    return {m_newProjectAction, m_openProjectAction};
}

QList<QAction*> GApplication::helpMenuActions() const
{
    return {m_documentationAction, m_tutorialsAction, m_licenseAgreementsAction, m_acknowledgementsAction,
            m_feedbackAction, m_checkForUpdatesAction};
}

QList<QAction*> GApplication::toolBarActions() const
{
    if (m_noDocumentMenus)
        return {};
    return {m_newProjectAction, m_openProjectAction};
}

// A new window starts a fresh session: the file list collected by an earlier quit no longer
// applies, and pending files may open again.
void GApplication::addWindow(GMainWindow* window)
{
    m_windows.append(window);
    updateWindowMenu();
    m_openFileList.clear();
    m_quitWhenLastWindowRemoved = true;
    m_quitting = false;
}

void GApplication::removeWindow(GMainWindow* window)
{
    m_windows.removeAll(window);
    // Remembers the file of the last window when the user closes that window directly. A list
    // already collected by closeAllWindowsAndQuit is not empty and is kept.
    if (m_windows.isEmpty() && m_openFileList.isEmpty())
        m_openFileList = QStringList{window->filePath()};
    if (m_quitWhenLastWindowRemoved && m_windows.isEmpty()) {
        m_quitting = true;
        leaveEventLoop();
    }
}

// Call only with no window left and no open in progress. It empties every list the destructor
// would store, and the application no longer quits for lack of windows until addWindow is called
// again.
void GApplication::forgetEndedSession()
{
    Q_ASSERT(m_windows.isEmpty() && m_openingFiles.isEmpty());
    m_pendingTimer->stop();
    m_queuedFiles.clear();
    m_pendingFiles.clear();
    m_openFileList.clear();
    m_quitting = false;
    m_quitWhenLastWindowRemoved = false;
}

void GApplication::openQueuedFiles()
{
    // Has to be cleared first, or openFile would put each file straight back into the queue. The
    // loop runs over a copy because an open can process events, and a FileOpen event clears
    // m_queuedFiles.
    m_launching = false;
    const QStringList files = m_queuedFiles;
    for (const QString& file : files)
        openFile(file);
}

// Only notes the file and returns, so the caller is not held up by the open, which starts from the
// event loop. A path already waiting is not added twice.
bool GApplication::takeOpenRequest(const QString& filename)
{
    const QString path = QDir::fromNativeSeparators(filename);
    if (!m_pendingFiles.contains(path))
        m_pendingFiles.append(path);
    m_pendingTimer->start(0);
    return true;
}

bool GApplication::isBusyForOpen() const
{
    return m_launching || activeModalWidget() || !m_openingFiles.isEmpty();
}

// An open can let this timer fire again inside the loop. The inner call then finds m_openingFiles
// filled, sets the timer to 100 ms and returns, so two opens never overlap.
void GApplication::openPendingFiles()
{
    // After a quit they stay in the list for the next start.
    while (!m_pendingFiles.isEmpty() && !m_quitting) {
        // A modal widget or an open in progress (whose progress dialog lets
        // events in) would be the window the file opens under: wait for it.
        if (isBusyForOpen()) {
            m_pendingTimer->start(100);
            return;
        }
        openFile(m_pendingFiles.takeFirst());
    }
}

// Tries the windows in a fixed order: one that already shows the file, the active window if it is
// unused, any other unused window that handles the file, and last a new window of the registered
// or default type. When no type is found or no window is made, nothing happens.
void GApplication::openFile(const QString& filename)
{
    const QString path = QDir::fromNativeSeparators(filename);
    if (m_launching) {
        m_queuedFiles.append(path);
        return;
    }
    if (activeModalWidget() || !m_openingFiles.isEmpty()) {
        if (!m_pendingFiles.contains(path))
            m_pendingFiles.append(path);
        m_pendingTimer->start(100);
        return;
    }

    GMainWindow* active = activeMainWindow();
    const bool reuseActive = active && !active->isInUse() && active->handlesFile(path);

    for (GMainWindow* window : std::as_const(m_windows)) {
        if (window->filePath() == path) {
            window->showRaiseActivateWindow();
            // The unused active window was the one to take the file; as another window already
            // shows it, the empty one is closed instead of being left behind.
            if (reuseActive)
                active->closeWindow();
            return;
        }
    }

    GMainWindow* target = reuseActive ? active : nullptr;
    bool created = false;
    if (!target) {
        for (GMainWindow* window : std::as_const(m_windows)) {
            if (!window->isInUse() && window->handlesFile(path)) {
                target = window;
                break;
            }
        }
    }
    if (!target) {
        const WindowTypeRegistry* registry = WindowTypeRegistry::instance();
        const WindowType* type = registry->typeForFile(path);
        if (!type)
            type = registry->defaultType();
        if (!type)
            return;
        target = type->createWindow();
        if (!target)
            return;
        created = true;
    }

    target->raise();
    emit fileOpenRequest();
    // A window made for the file shows before the file is read: a large
    // project opens under a progress dialog over it, not behind nothing.
    if (created) {
        target->restoreWindowState(QString());
        target->show();
    }
    // Known while it opens, so a quit meanwhile keeps it for the next start.
    m_openingFiles.append(path);
    // The open can process events and thereby destroy the window; the guarded pointer turns null
    // then, while target would dangle.
    const QPointer<GMainWindow> opening(target);
    // Tells a window hidden during the open from one that was not visible to begin with; only the
    // first counts as closed.
    const bool shownBefore = target->isVisible();
    const bool opened = target->openFile(path);
    m_openingFiles.removeOne(path);
    // Files that arrived during this open need not wait for the 100 ms retry.
    if (!m_pendingFiles.isEmpty())
        m_pendingTimer->start(0);
    // Closed while it opened (a quit): showing it again would keep a window
    // the quit already let go.
    if (!opening || (shownBefore && opening->isHidden()))
        return;
    if (opened) {
        target->setFilePath(path);
        target->restoreWindowState(QString());
        target->show();
        // Only a window made for this file is closed after a failed open; one that was there
        // before stays.
        target->raise();
    } else if (created && !(target->openCancelled() && m_windows.size() == 1)) {
        // A cancelled open leaves the only window there is, empty, to work in.
        target->closeWindow();
    } else {
        target->restoreWindowState(QString());
    }
}

// Always queues, even after the launch, and only openQueuedFiles reads the queue. Separators are
// converted later, in openFile.
void GApplication::queueOpenFile(const QString& filename)
{
    m_queuedFiles.append(filename);
}

// Returns false as soon as one window refuses to close; windows closed before it stay closed and
// the program goes on. With windows on a and b, c opening, and b and d pending, the list becomes
// a, b, c, d.
bool GApplication::closeAllWindowsAndQuit()
{
    m_openFileList.clear();
    for (const GMainWindow* window : std::as_const(m_windows)) {
        if (!window->filePath().isEmpty())
            m_openFileList.append(window->filePath());
    }
    // A file still opening has no window path yet, and a pending one no
    // window: both were asked for and come back with the next start.
    for (const QString& file : m_openingFiles + m_pendingFiles) {
        if (!m_openFileList.contains(file))
            m_openFileList.append(file);
    }
    // Closed windows leave m_windows, and a window that removes itself
    // clears nothing here: the list is complete before the first close.
    const QStringList collected = m_openFileList;
    // Closing changes m_windows, so the loop runs over a copy. Closing one window can remove
    // others too, and the check skips those without touching their pointers.
    const QList<GMainWindow*> snapshot = m_windows;
    for (GMainWindow* window : snapshot) {
        if (!m_windows.contains(window))
            continue;
        if (!window->closeWindow()) {
            m_openFileList = collected;
            return false;
        }
    }
    // Restored because addWindow, if called during the closing, empties the list.
    m_openFileList = collected;
    m_quitWhenLastWindowRemoved = true;
    // Kept in the list; opening them now would outlive the quit.
    m_quitting = true;
    m_pendingTimer->stop();
    // Windows that leave m_windows later end the loop through removeWindow, as
    // m_quitWhenLastWindowRemoved is set.
    if (m_windows.isEmpty())
        leaveEventLoop();
    return true;
}

void GApplication::newDocument()
{
    const WindowTypeRegistry* registry = WindowTypeRegistry::instance();
    // The empty path stands for a document without a file; if no type claims it, the default type
    // is used.
    const WindowType* type = registry->typeForFile(QString());
    if (!type)
        type = registry->defaultType();
    if (!type)
        return;
    if (GMainWindow* window = type->createWindow())
        window->show();
}

void GApplication::openDocument()
{
    QString start;
    const QString recent = GRecentFileProvider::instance()->mostRecentFile();
    if (!recent.isEmpty())
        start = QFileInfo(recent).absoluteFilePath();
    const QString path = GFileDialog::getOpenFileName(activeMainWindow(), tr("Open file"), start,
                                                      WindowTypeRegistry::instance()->openFilters(), false, true);
    if (!path.isEmpty())
        openFile(path);
}

void GApplication::emitSyncSettings()
{
    emit syncSettings();
}

void GApplication::delayedLaunchAsync()
{
    // Runs only once control is back in the event loop, so the caller finishes its own start
    // first.
    QTimer::singleShot(0, this, [this] { launchAsync(); });
}

void GApplication::launchAsync()
{
    const bool firstRun = GSettings().checkFirstStart();
    Metrics::trackStart();
    if (firstRun)
        Metrics::beginFirstRun();
    if (m_services.reportPendingCrashLogs)
        m_services.reportPendingCrashLogs();
}

void GApplication::launchAsyncNetworkTasks()
{
    if (GSettings().autoUpdatesEnabled() && m_updater)
        m_updater->checkForUpdatesInBackground();
    Metrics::startNetwork();
}

void GApplication::recentFileListRefreshed()
{
}

// Rebuilds the whole menu each time it is about to show, so closed windows and changed paths need
// no update of their own. Deleting an action also takes it out of the menu.
void GApplication::updateWindowMenu()
{
    if (!m_windowMenu)
        return;
    qDeleteAll(m_windowActions);
    m_windowActions.clear();
    const GMainWindow* active = activeMainWindow();
    for (GMainWindow* window : std::as_const(m_windows)) {
        const QString text = window->filePath().isEmpty() ? tr("untitled document") : window->filePath();
        auto* action = new GAction(text, this);
        if (window == active) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        // With the window as receiver, the connection ends when the window is destroyed, even if
        // the menu still holds the action.
        connect(action, &QAction::triggered, window, &GMainWindow::showRaiseActivateWindow);
        m_windowMenu->addAction(action);
        m_windowActions.append(action);
    }
}

void GApplication::showAbout()
{
    About about;
    about.exec();
}

void GApplication::showDocumentation()
{
    openHelpAddress(urlProvider()->documentationHomeUrl());
}

void GApplication::showTutorials()
{
    openHelpAddress(urlProvider()->gettingStartedUrl(false, QString()));
}

void GApplication::showLicenseAgreements()
{
    openHelpAddress(urlProvider()->licenseAgreementsUrl());
}

void GApplication::showAcknowledgements()
{
    openHelpAddress(urlProvider()->acknowledgementsUrl());
}

// Accepts http and https addresses that name a host, and local files only if they are one of the
// given documents. Paths are compared whole after cleaning: /doc/x/../a.html matches /doc/a.html,
// but its neighbour /doc/b.html is refused, as is any other scheme.
bool GApplication::isAllowedHelpAddress(const QUrl& url, const QList<QUrl>& localDocuments)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
        return true;
    if (!url.isLocalFile())
        return false;
    const QString path = QDir::cleanPath(url.toLocalFile());
    for (const QUrl& document : localDocuments) {
        if (document.isLocalFile() && QDir::cleanPath(document.toLocalFile()) == path)
            return true;
    }
    return false;
}

void GApplication::openHelpAddress(const QUrl& url)
{
    // A provider registered by a build may hand out anything; the desktop
    // would run a script or open a folder as readily as a web page.
    const QSharedPointer<GUrlProvider> provider = urlProvider();
    const QList<QUrl> localDocuments{provider->licenseAgreementsUrl(), provider->acknowledgementsUrl()};
    if (!isAllowedHelpAddress(url, localDocuments)) {
        gWarning() << "refused to open" << url.toString();
        return;
    }
    QDesktopServices::openUrl(url);
}

void GApplication::createApplicationLevelMenuBar()
{
}

// The text is shown as rich text, so whoever emits criticalError must escape any foreign content
// first.
void GApplication::displayCriticalError(const QString& error)
{
    QMessageBox box(QMessageBox::Critical, tr("Critical Exception"), error, QMessageBox::Ok);
    box.setTextFormat(Qt::RichText);
    box.exec();
}

bool GApplication::event(QEvent* event)
{
    switch (event->type()) {
    // The event is ignored because closeAllWindowsAndQuit has already done the work, including the
    // case where a window refused.
    case QEvent::Close:
        closeAllWindowsAndQuit();
        event->ignore();
        return true;
    case QEvent::Quit:
        if (s_leavingAfterLastWindow)
            return QCoreApplication::event(event);
        break;
    case QEvent::ApplicationPaletteChange:
        emit paletteChanged();
        break;
    case QEvent::FileOpen:
        m_queuedFiles.clear();
        openFile(static_cast<QFileOpenEvent*>(event)->file());
        return true;
    case QEvent::ApplicationActivate:
        emit activate();
        break;
    default:
        break;
    }
    return QApplication::event(event);
}

// Exceptions must not travel through Qt's event loop, so each one thrown by a handler ends here.
// The event then counts as not handled and the program goes on. An exception of unknown type is
// only logged and shows no box.
bool GApplication::notify(QObject* receiver, QEvent* event)
{
    // The texts go into a rich-text box: escape them, so that a message
    // quoting a file's content cannot add links or markup of its own.
    try {
        return QApplication::notify(receiver, event);
    } catch (const Error& error) {
        emit criticalError(tr("Caught unhandled error:<br/>%1<br/>").arg(error.toString().toHtmlEscaped())
                           + reportRequest());
    } catch (const std::exception& exception) {
        emit criticalError(
            tr("Caught unhandled exception:<br/>%1<br/>").arg(QString::fromLocal8Bit(exception.what()).toHtmlEscaped())
            + reportRequest());
    } catch (...) {
        G_LOG_CAT(GLogLevels::Critical, QStringLiteral("GApplication"))
            << tr("Caught unhandled exception of unknown type. Please report to ") + supportAddress();
    }
    return false;
}

bool GApplication::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result)
{
    return fileAssociationHandler()->nativeEventFilter(eventType, message, result);
}
