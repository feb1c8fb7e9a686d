/*
 * Sets up the application object, gives project files to an instance that is already running, and
 * otherwise opens the projects and a first window. The constructor either hands off and returns
 * early or installs the link handler and requests the delayed launch. launchAsync then collects
 * files from the arguments or the last session, opens them and starts the network tasks a little
 * later. Meanwhile notify() stands around event delivery and turns escaped exceptions into a
 * dialog, a signal or a log entry.
 */
#include "program/VerbatrixApplication.h"

#include "app/GMainWindow.h"
#include "app/WindowTypeRegistry.h"
#include "core/BaseUrls.h"
#include "core/Error.h"
#include "core/GFileAssociationHandlerXdg.h"
#include "core/GLogStream.h"
#include "core/GSettings.h"
#include "services/help/ErrorDialog.h"
#include "services/help/ReportPendingCrashLogs.h"
#include "services/help/feedback/FeedbackDialog.h"
#include "services/help/update/AutoUpdater.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/setup/PreferencesDialog.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/GSvgIconEngine.h"

#include <QAction>
#include <QDesktopServices>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <exception>

namespace {

const char s_accentColor[] = "#301466";

// The single arg() call fills both placeholders, so the link target and the visible text are the
// same address.
QString supportLink()
{
    const QString address = QStringLiteral(VERBATRIX_SUPPORT_ADDRESS);
    return QStringLiteral("<a href='mailto:%1'>%1</a>").arg(address.toHtmlEscaped());
}

// Evaluated as an argument for the base constructor, before the application object exists, so it
// must not depend on it. The updater is passed as a factory and is not built here.
GApplicationServices programServices()
{
    GApplicationServices services;
    services.createUpdater = [] { return QSharedPointer<IUpdateChecker>(new AutoUpdater()); };
    services.reportPendingCrashLogs = reportPendingCrashLogs;
    return services;
}

} // namespace

VerbatrixApplication::VerbatrixApplication(int& argc, char** argv)
    : GApplication(argc, argv, "Verbatrix", VERBATRIX_ORGANIZATION, QStringLiteral("vx"), false, programServices())
{
    installApplicationStyleSheet(this);
    GSvgIconEngine::setAccentColor(s_accentColor);
    setAttribute(Qt::AA_DontShowShortcutsInContextMenus, false);
    WindowTypeRegistry::instance()->registerType(QStringLiteral("Verbatrix.Project"), QStringLiteral("Verbatrix Project"),
                                                 QStringLiteral(".verba"), QStringLiteral("document.ico"), true, true,
                                                 true, MainWindow::staticMetaObject);
    // Opened from the file manager while the program runs: the running
    // instance takes the files, or both would write the open-file list and
    // the window settings over each other.
    // The first start of the user holds the channel itself: asking it would
    // wait for an answer that only its own event loop, not running yet,
    // could give.
    const auto* channel = dynamic_cast<const GFileAssociationHandlerXdg*>(fileAssociationHandler());
    // A handler of another class gives a null channel and counts as not holding it, so the
    // hand-off is still tried.
    const bool holdsChannel = channel && channel->isListening();
    if (!holdsChannel && handOffToRunningInstance(arguments(), startDirectory())) {
        // Returning here skips the link handler and the launch; main reads the flag and ends
        // without entering the event loop.
        m_handedOff = true;
        return;
    }
    // The slot is given by its name as text, so renaming handleInternalURLs without changing this
    // string compiles but breaks the links at run time.
    QDesktopServices::setUrlHandler(QStringLiteral("vx"), this, "handleInternalURLs");
    if (newProjectAction())
        newProjectAction()->setShortcut(QKeySequence(QStringLiteral("Shift+Ctrl+N")));
    delayedLaunchAsync();
}

VerbatrixApplication::~VerbatrixApplication()
{
    // The handler refers to this object and has to be gone before it is. After a hand-off there is
    // none to remove.
    QDesktopServices::unsetUrlHandler(QStringLiteral("vx"));
}

VerbatrixApplication* VerbatrixApplication::instance()
{
    return qobject_cast<VerbatrixApplication*>(QCoreApplication::instance());
}

bool VerbatrixApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Error& error) {
        ErrorDialog dialog(nullptr);
        dialog.showError(error);
    } catch (const std::exception& exception) {
        // The description is text, not markup: Qt would open links in it.
        emit criticalError(QStringLiteral("Caught unhandled exception:<br/>%1<br/>")
                               .arg(QString::fromUtf8(exception.what()).toHtmlEscaped())
                           + QStringLiteral("Please report to ") + supportLink());
    } catch (...) {
        G_LOG_CAT(GLogLevels::Critical, "VerbatrixApplication")
            << QStringLiteral("Caught unhandled exception of unknown type. Please report to ")
                   + QStringLiteral(VERBATRIX_SUPPORT_ADDRESS);
    }
    // Reached only after an exception; the event is reported as not handled.
    return false;
}

QList<QAction*> VerbatrixApplication::toolBarActions() const
{
    QList<QAction*> actions = GApplication::toolBarActions();
    // Relies on the framework listing "&New project" first; a change of that order would drop
    // another action. removeFirst() needs a non-empty list.
    if (!actions.isEmpty())
        actions.removeFirst();
    return actions;
}

QStringList VerbatrixApplication::projectFileArguments(const QStringList& arguments)
{
    // At least one character must precede the extension: "a.verba" matches, while ".verba" and
    // "-a.verba" do not.
    static const QRegularExpression projectFile(QStringLiteral("^[^\\-].*\\.verba$"));
    QStringList files;
    for (const QString& argument : arguments) {
        if (projectFile.match(argument).hasMatch())
            files << argument;
    }
    return files;
}

void VerbatrixApplication::launchAsync()
{
    GApplication::launchAsync();
    try {
        // Drops the program's own path, which is no file to open.
        const QStringList arguments = QCoreApplication::arguments().mid(1);
        QStringList files;
        for (const QString& file : projectFileArguments(arguments))
            files << absoluteArgumentPath(file);
        // The last session comes back only when no project file was named, "--new" is absent and
        // the setting allows it. With "--new a.verba" the named file still opens.
        if (files.isEmpty() && !arguments.contains(QStringLiteral("--new")) && GSettings().reopenLastProjects()) {
            for (const QString& file : GSettings().openFileList()) {
                if (!file.isEmpty())
                    files << file;
            }
        }
        // The whole list is queued first and then opened by one call.
        for (const QString& file : qAsConst(files))
            queueOpenFile(file);
        openQueuedFiles();
        // A failed open closes its window; with none left on screen, the
        // user still gets a window to work in.
        bool anyVisible = false;
        for (const GMainWindow* window : windows())
            anyVisible = anyVisible || window->isVisible();
        if (!anyVisible) {
            auto* window = new MainWindow();
            window->show();
        }
        // Leaves the event loop time to show the windows first. With this object as context, the
        // call is dropped if the application is destroyed before the timer fires.
        QTimer::singleShot(100, this, [this] { launchAsyncNetworkTasks(); });
    } catch (const Error& error) {
        // Caught here because a failed launch ends the program, whereas notify() would show the
        // error and carry on.
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), error.message(), QMessageBox::Ok);
        box.exec();
        closeAllWindowsAndQuit();
    }
}

void VerbatrixApplication::handleInternalURLs(const QUrl& url)
{
    if (url.toString() == QLatin1String("vx://preferences"))
        showPreferences();
}

void VerbatrixApplication::showFeedbackDialog()
{
    FeedbackDialog dialog(activeMainWindow());
    dialog.exec();
}

void VerbatrixApplication::showPreferences()
{
    PreferencesDialog dialog(activeMainWindow());
    dialog.exec();
    // Sent once the dialog has closed, however it was closed, as the result of exec() is not
    // looked at.
    emit syncGlobalSettings();
}

void VerbatrixApplication::updateCheck()
{
    // Without an updater the request does nothing.
    if (updater())
        updater()->checkForUpdates();
}
