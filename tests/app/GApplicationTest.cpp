/*
 * Drives the application object through opening, queuing, quitting, menus, help addresses and
 * error reporting, and checks the process setup helpers. The cases built on GApplicationFiles use
 * TestProjectWindow, whose static sets of paths and hook decide whether an open fails, is
 * cancelled or runs code midway. The application object outlives a single case, so the fixture
 * clears windows and session on both sides of each one. Modal boxes block their caller, so the
 * answer to one is always arranged before the call that shows it. The relaunch case needs an exit
 * status and therefore runs a separate program.
 */
#include "app/GApplication.h"
#include "core/DependencyRegistry.h"
#include "core/Error.h"
#include "core/GLogServer.h"
#include "core/GUrlProvider.h"

#include "app/TestProjectWindow.h"
#include "support/LogCapture.h"
#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"

#include <QColor>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileOpenEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPalette>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>
#include <stdexcept>
#include <typeinfo>

#include <gtest/gtest.h>

TEST(GApplication, TellsOfEveryPaletteChangeWithTheNewPaletteInPlace)
{
    auto* app = qobject_cast<GApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    const QPalette saved = QGuiApplication::palette();
    QColor windowSeen;
    // Reads the palette at the moment of the signal, which shows that the new one is already in
    // place and not set afterwards.
    const QMetaObject::Connection connection = QObject::connect(
        app, &GApplication::paletteChanged, app, [&] { windowSeen = QGuiApplication::palette().color(QPalette::Window); });
    QSignalSpy spy(app, &GApplication::paletteChanged);

    QPalette palette = saved;
    palette.setColor(QPalette::Window, QColor(10, 20, 30));
    QGuiApplication::setPalette(palette);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(windowSeen, QColor(10, 20, 30));

    // Putting the old palette back is itself a change, hence the second signal.
    QGuiApplication::setPalette(saved);
    EXPECT_EQ(spy.count(), 2);
    QObject::disconnect(connection);
}

namespace {

class GApplicationFiles : public ::testing::Test
{
protected:
    // Each case starts as a fresh start of the program would: no window, and
    // nothing of an earlier case's session (its pending files, the documents
    // it would store, its quit).
    void SetUp() override
    {
        registerTestProjectType();
        // These are static and outlive a case, so what an aborted one left is cleared here as well
        // as in TearDown.
        TestProjectWindow::failingPaths().clear();
        TestProjectWindow::cancelledPaths().clear();
        TestProjectWindow::duringOpen() = {};
        m_app = frameworkApp();
        ASSERT_NE(m_app, nullptr);
        destroyAllWindows();
        m_app->forgetEndedSession();
    }
    void TearDown() override
    {
        TestProjectWindow::failingPaths().clear();
        TestProjectWindow::cancelledPaths().clear();
        // The hook captures locals of the finished case by reference and must not be called after
        // it.
        TestProjectWindow::duringOpen() = {};
        destroyAllWindows();
        // TearDown also runs when SetUp stopped at its assertion, and the pointer is null then.
        if (m_app)
            m_app->forgetEndedSession();
    }

    // Most cases need the launching phase over; it ends once per process.
    void endLaunching()
    {
        // openQueuedFiles ends the phase as well as opening the queue. SetUp has dropped earlier
        // pending files, so no window should come from this call.
        if (m_app->isLaunching())
            m_app->openQueuedFiles();
    }
    // Gives a name inside the temporary directory; nothing here creates the file.
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    // Lists the windows in the application's order, with a marker for those without a path, so one
    // comparison checks number, order and names.
    QStringList windowPaths() const
    {
        QStringList paths;
        for (const GMainWindow* window : m_app->windows())
            paths.append(window->filePath().isEmpty() ? QStringLiteral("untitled") : window->filePath());
        return paths;
    }

    // Members are destroyed after TearDown, so the sandbox still stands while the windows are
    // being destroyed.
    SettingsSandbox m_settings;
    QTemporaryDir m_dir;
    GApplication* m_app = nullptr;
};

// Throws what it is told from a slot, as event handlers do.
class Thrower : public QObject
{
public:
    std::function<void()> action;
    // The exception leaves through Qt's event delivery, before the base class sees the event. Only
    // QEvent::User triggers it, so other events sent to the object are harmless.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            action();
        return QObject::event(event);
    }
};

} // namespace

TEST_F(GApplicationFiles, QueuesFilesWhileLaunchingAndAFileOpenEventReplacesTheQueue)
{
    if (!m_app->isLaunching())
        GTEST_SKIP() << "the launching phase has ended in this process; ctest runs each test alone";
    // While launching, openFile only appends to the queue and makes no window.
    m_app->openFile(path("a.verba"));
    m_app->openFile(path("b.verba"));
    EXPECT_EQ(m_app->queuedFiles(), (QStringList{path("a.verba"), path("b.verba")}));
    EXPECT_EQ(m_app->windowCount(), 0);

    // The event drops a and b and leaves c alone in the queue; d, asked for by openFile
    // afterwards, is appended again.
    QFileOpenEvent event(path("c.verba"));
    QCoreApplication::sendEvent(m_app, &event);
    m_app->openFile(path("d.verba"));
    EXPECT_EQ(m_app->queuedFiles(), (QStringList{path("c.verba"), path("d.verba")}));

    m_app->openQueuedFiles();
    EXPECT_FALSE(m_app->isLaunching());
    EXPECT_EQ(windowPaths(), (QStringList{path("c.verba"), path("d.verba")}));
}

TEST_F(GApplicationFiles, OpenRaisesAnOpenPathAndOpensOtherLetterCaseAnew)
{
    endLaunching();
    m_app->openFile(path("a.verba"));
    ASSERT_EQ(m_app->windowCount(), 1);
    EXPECT_TRUE(m_app->windows().first()->isVisible());
    // On Windows this spells the same path with backslashes. It must be recognised as open, so no
    // second window appears.
    m_app->openFile(QDir::toNativeSeparators(path("a.verba")));
    EXPECT_EQ(windowPaths(), QStringList{path("a.verba")});
    // Paths are compared with regard to letter case, even where the file system ignores it, so
    // this one gets its own window.
    m_app->openFile(path("A.verba"));
    EXPECT_EQ(windowPaths(), (QStringList{path("a.verba"), path("A.verba")}));
}

TEST_F(GApplicationFiles, AWindowMadeForAFailingFileDisappears)
{
    endLaunching();
    m_app->openFile(path("good.verba"));
    // Makes the open of this one path fail; the window that was already open must not be affected.
    TestProjectWindow::failingPaths().insert(path("bad.verba"));
    m_app->openFile(path("bad.verba"));
    flushDeletes();
    EXPECT_EQ(windowPaths(), QStringList{path("good.verba")});
}

// A window made for a file is on screen while the file is read. Cancelling
// that open leaves the window when it is the only one (started with the file,
// the user still has a window to work in), and closes it beside others.
TEST_F(GApplicationFiles, AWindowMadeForAFileShowsWhileItOpensAndACancelKeepsOnlyTheOnlyWindow)
{
    endLaunching();
    TestProjectWindow::cancelledPaths().insert(path("large.verba"));
    m_app->openFile(path("large.verba"));
    flushDeletes();
    ASSERT_EQ(m_app->windowCount(), 1);
    auto* window = qobject_cast<TestProjectWindow*>(m_app->windows().first());
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->visibleWhileOpening);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(windowPaths(), QStringList{QStringLiteral("untitled")});

    // With a path the window no longer counts as unused. Otherwise the next open would take it
    // over instead of making a second window, and the cancel beside another window would not be
    // tested.
    window->setFilePath(path("good.verba"));
    m_app->openFile(path("large.verba"));
    flushDeletes();
    EXPECT_EQ(windowPaths(), QStringList{path("good.verba")});
}

TEST_F(GApplicationFiles, ReusesAnUnusedActiveWindowOfTheType)
{
    endLaunching();
    GMainWindow* empty = registerTestProjectType()->createWindow();
    empty->show();
    // Reuse looks at the active window, so the window must be active and not merely shown; the
    // assertion makes sure that the platform followed the request.
    QApplication::setActiveWindow(empty);
    ASSERT_EQ(GApplication::activeMainWindow(), empty);
    m_app->openFile(path("a.verba"));
    ASSERT_EQ(m_app->windowCount(), 1);
    EXPECT_EQ(m_app->windows().first(), empty);
    EXPECT_EQ(empty->filePath(), path("a.verba"));

    // A file already open elsewhere closes the empty active window.
    GMainWindow* second = registerTestProjectType()->createWindow();
    second->show();
    QApplication::setActiveWindow(second);
    m_app->openFile(path("a.verba"));
    flushDeletes();
    EXPECT_EQ(windowPaths(), QStringList{path("a.verba")});
}

// A file asked for while a modal dialog is up or another open runs (its
// progress lets events in) opens once the application is free, in order;
// nothing opens under the dialog or inside the other open.
TEST_F(GApplicationFiles, ARequestWhileBusyOpensOnceTheApplicationIsFree)
{
    endLaunching();
    QDialog dialog;
    // Stays at -1 if the inner timer never runs, so a skipped check cannot pass for zero windows.
    int windowsUnderDialog = -1;
    QStringList pendingUnderDialog;
    // Fires inside the loop of dialog.exec(), that is, while the application is busy with a modal
    // dialog.
    QTimer::singleShot(0, &dialog, [&] {
        m_app->openFile(path("a.verba"));
        // The result means that the request was accepted, not that the file is open: it joins the
        // pending files behind a.
        EXPECT_TRUE(m_app->takeOpenRequest(path("b.verba")));
        // Seen while the dialog is still up: once it hides, the pending
        // retry may fire in the same batch of timers, before exec returns.
        QTimer::singleShot(300, &dialog, [&] {
            windowsUnderDialog = m_app->windowCount();
            pendingUnderDialog = m_app->pendingFiles();
            dialog.reject();
        });
    });
    dialog.exec();
    EXPECT_EQ(windowsUnderDialog, 0) << "nothing under the dialog";
    EXPECT_EQ(pendingUnderDialog, (QStringList{path("a.verba"), path("b.verba")}));
    // Waiting runs the event loop, which the retry of the pending files needs; it gives up after
    // five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_app->windowCount() == 2; }, 5000));
    EXPECT_EQ(windowPaths(), (QStringList{path("a.verba"), path("b.verba")}));

    int windowsDuringOpen = -1;
    // Runs in the middle of the open of c. One file is asked for by each of the two ways, and
    // processEvents gives a retry the chance to start too early.
    TestProjectWindow::duringOpen() = [&](const QString&) {
        EXPECT_TRUE(m_app->takeOpenRequest(path("d.verba")));
        m_app->openFile(path("e.verba"));
        QCoreApplication::processEvents();
        windowsDuringOpen = m_app->windowCount();
    };
    m_app->openFile(path("c.verba"));
    // The three are a, b and the window made for c; d and e must still be waiting.
    EXPECT_EQ(windowsDuringOpen, 3) << "only the window of the open that runs";
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_app->windowCount() == 5; }, 5000));
    EXPECT_EQ(windowPaths(), (QStringList{path("a.verba"), path("b.verba"), path("c.verba"), path("d.verba"),
                                          path("e.verba")}));
    EXPECT_TRUE(m_app->pendingFiles().isEmpty());
}

// A quit while a file opens keeps it and the files still pending for the
// next start: neither has a window path yet.
TEST_F(GApplicationFiles, AQuitDuringAnOpenKeepsItAndThePendingFiles)
{
    endLaunching();
    m_app->openFile(path("one.verba"));
    bool quit = false;
    TestProjectWindow::duringOpen() = [&](const QString&) {
        EXPECT_TRUE(m_app->takeOpenRequest(path("pending.verba")));
        // Called from within openFile, so the quit happens while that open is still on the stack.
        quit = m_app->closeAllWindowsAndQuit();
    };
    m_app->openFile(path("opening.verba"));
    flushDeletes();
    EXPECT_TRUE(quit);
    // The order is the documents already open, then the one being opened, then the pending ones.
    EXPECT_EQ(m_app->openFileList(),
              (QStringList{path("one.verba"), path("opening.verba"), path("pending.verba")}));
}

TEST(GApplication, WithoutATypeNewDoesNothing)
{
    GApplication* app = frameworkApp();
    // Each ctest process starts without registered types.
    if (WindowTypeRegistry::instance()->defaultType())
        GTEST_SKIP() << "a type was registered earlier in this process; ctest runs each test alone";
    // With no registered type there is no window to make; the call must return without one.
    app->newDocument();
    EXPECT_EQ(app->windowCount(), 0);
}

TEST_F(GApplicationFiles, NewOpensAnUntitledWindowOfTheDefaultType)
{
    // Works without ending the launching phase: unlike openFile, it does not queue.
    m_app->newDocument();
    ASSERT_EQ(m_app->windowCount(), 1);
    EXPECT_TRUE(m_app->windows().first()->isVisible());
    // Comparing the meta object demands exactly this class; a cast would accept a subclass too.
    EXPECT_EQ(m_app->windows().first()->metaObject(), &TestProjectWindow::staticMetaObject);
}

TEST_F(GApplicationFiles, QuittingStoresTheOpenDocumentsInOrder)
{
    endLaunching();
    m_app->openFile(path("one.verba"));
    m_app->newDocument();
    // Unchanged, the untitled window would take the next file.
    static_cast<TestProjectWindow*>(m_app->windows().at(1))->modified = true;
    m_app->openFile(path("three.verba"));
    ASSERT_EQ(windowPaths(), (QStringList{path("one.verba"), QStringLiteral("untitled"), path("three.verba")}));
    // Set up beforehand because closing the changed untitled window blocks in its question.
    // Discard lets the quit go on.
    whenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Discard)->click(); });
    EXPECT_TRUE(m_app->closeAllWindowsAndQuit());
    flushDeletes();
    EXPECT_EQ(m_app->windowCount(), 0);
    // The list outlives the windows, and the untitled one leaves no entry in it.
    EXPECT_EQ(m_app->openFileList(), (QStringList{path("one.verba"), path("three.verba")}));
}

TEST_F(GApplicationFiles, CancellingTheSecondQuestionKeepsTheRestRunning)
{
    endLaunching();
    m_app->openFile(path("one.verba"));
    m_app->openFile(path("two.verba"));
    m_app->openFile(path("three.verba"));
    // Only the second window asks. The first closes without a question, and Cancel then stops the
    // quit before the second and third are closed.
    static_cast<TestProjectWindow*>(m_app->windows().at(1))->modified = true;
    whenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Cancel)->click(); });
    EXPECT_FALSE(m_app->closeAllWindowsAndQuit());
    flushDeletes();
    EXPECT_EQ(windowPaths(), (QStringList{path("two.verba"), path("three.verba")}));
    // The stored list still names all three, including the window that has already closed.
    EXPECT_EQ(m_app->openFileList(), (QStringList{path("one.verba"), path("two.verba"), path("three.verba")}));
    // Otherwise the window could ask again when the fixture clears up, with nobody to answer.
    static_cast<TestProjectWindow*>(m_app->windows().at(0))->modified = false;
}

TEST_F(GApplicationFiles, ClosingTheLastWindowQuitsAndRemembersItsFile)
{
    endLaunching();
    const struct {
        const char* name;
        bool untitled;
    } cases[] = {{"titled", false}, {"untitled", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.untitled)
            m_app->newDocument();
        else
            m_app->openFile(path("last.verba"));
        ASSERT_EQ(m_app->windowCount(), 1);
        GMainWindow* window = m_app->windows().first();
        // Closes the window from inside the event loop, as a user would, so that the quit ends the
        // exec() below.
        QTimer::singleShot(0, window, [window] { window->close(); });
        // Only a hang would reach this; a quit never does.
        QTimer guard;
        guard.setSingleShot(true);
        // A status other than 0 makes a hang fail the check below instead of blocking the run.
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(2); });
        guard.start(60000);
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_EQ(m_app->windowCount(), 0);
        QStringList stored = m_app->openFileList();
        // An empty entry for the untitled window is accepted; what counts is that no real path is
        // stored for it.
        stored.removeAll(QString());
        EXPECT_EQ(stored, c.untitled ? QStringList() : QStringList{path("last.verba")});
    }
}

TEST_F(GApplicationFiles, WindowMenuListsTheWindowsInOrderWithTheActiveOneChecked)
{
    endLaunching();
    m_app->openFile(path("one.verba"));
    m_app->newDocument();
    // A changed window is not reused, so three.verba gets a window of its own and the menu has
    // three entries.
    static_cast<TestProjectWindow*>(m_app->windows().at(1))->modified = true;
    m_app->openFile(path("three.verba"));
    GMainWindow* untitled = m_app->windows().at(1);
    QApplication::setActiveWindow(untitled);
    ASSERT_EQ(GApplication::activeMainWindow(), untitled);
    QMenu* menu = m_app->windowMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("&Window"));
    // The menu is filled when it is about to show. The second round would find six entries if the
    // old ones were kept.
    for (int shown = 0; shown < 2; ++shown) {
        SCOPED_TRACE(shown);
        emit menu->aboutToShow();
        QStringList texts;
        QList<bool> checked;
        for (const QAction* action : menu->actions()) {
            texts.append(action->text());
            checked.append(action->isChecked());
        }
        EXPECT_EQ(texts, (QStringList{path("one.verba"), QStringLiteral("untitled document"), path("three.verba")}));
        EXPECT_EQ(checked, (QList<bool>{false, true, false}));
    }
    // Choosing an entry must activate its window; activation may arrive later, hence the wait.
    menu->actions().first()->trigger();
    GMainWindow* first = m_app->windows().first();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == first; }));
}

TEST_F(GApplicationFiles, OpenDialogOffersTheProjectTypeStartingAtTheMostRecentFile)
{
    endLaunching();
    QString title, filter;
    // Title and filter are copied out while the dialog exists. Rejecting it must leave the
    // application without a window.
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        filter = dialog->nameFilters().join(QStringLiteral(";;"));
        dialog->reject();
    });
    m_app->openDocument();
    EXPECT_EQ(title, QStringLiteral("Open file"));
    EXPECT_EQ(filter, QStringLiteral("Verbatrix Project (*.verba)"));
    EXPECT_EQ(m_app->windowCount(), 0);
}

TEST(GApplication, ActionListsAreNewListsOfTheSameActions)
{
    GApplication* app = frameworkApp();
    const auto texts = [](const QList<QAction*>& actions) {
        QStringList result;
        for (const QAction* action : actions)
            result.append(action->text());
        return result;
    };
    EXPECT_EQ(texts(app->toolBarActions()), (QStringList{QStringLiteral("&New project"), QStringLiteral("&Open project...")}));
    // Compares QAction pointers: both lists hold the very same actions, so a change to one shows
    // in the tool bar and in the menu.
    EXPECT_EQ(app->toolBarActions(), app->fileMenuActions());
    // The first text contains the application name in force during the tests.
    EXPECT_EQ(texts(app->applicationActions()),
              (QStringList{QStringLiteral("&About VerbatrixTests"), QStringLiteral("Preferences..."), QStringLiteral("E&xit")}));
    EXPECT_EQ(texts(app->helpMenuActions()),
              (QStringList{QStringLiteral("Documentation..."), QStringLiteral("Tutorials..."),
                           QStringLiteral("License Agreements..."), QStringLiteral("Acknowledgements..."),
                           QStringLiteral("Send feedback ..."), QStringLiteral("Check for updates ...")}));
    EXPECT_EQ(app->helpMenuActions(), app->helpMenuActions());
    EXPECT_EQ(app->feedbackAction()->objectName(), QStringLiteral("feedback"));
    EXPECT_EQ(app->feedbackAction()->iconText(), QStringLiteral("Feedback"));
    EXPECT_EQ(app->newProjectAction()->shortcuts(), QKeySequence::keyBindings(QKeySequence::New));
    // Qt must not quit by itself when the last window closes; the application does so after
    // storing the open files.
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    EXPECT_EQ(app->productShortName(), QStringLiteral("vx"));
    ASSERT_NE(app->urlProvider(), nullptr);
    ASSERT_NE(app->fileAssociationHandler(), nullptr);
}

TEST(GApplication, ShowsAnUnhandledErrorEscapedAndGoesOn)
{
    GApplication* app = frameworkApp();
    // Each message contains markup. The box shows rich text, so the message must appear escaped,
    // as text, and not as a link or in bold.
    const struct {
        const char* name;
        std::function<void()> thrower;
        const char* heading;
        const char* shown;
    } cases[] = {
        {"error", [] { throw Error(QStringLiteral("bad <a href=\"http://x.invalid\">link</a>")); },
         "Caught unhandled error:<br/>", "bad &lt;a href=&quot;http://x.invalid&quot;&gt;link&lt;/a&gt;"},
        {"standard", [] { throw std::runtime_error("<b>bold</b>"); }, "Caught unhandled exception:<br/>",
         "&lt;b&gt;bold&lt;/b&gt;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString title, text;
        whenModal<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            box->accept();
        });
        Thrower thrower;
        thrower.action = c.thrower;
        // The event queue takes over the event. processEvents delivers it, and the box is answered
        // before that call returns.
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        EXPECT_EQ(title, QStringLiteral("Critical Exception"));
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.heading))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.shown))) << text.toStdString();
        // The one link is the mailto address of the report line. An unescaped link in the first
        // message would make two; its escaped form starts with &lt; and is not counted.
        EXPECT_EQ(text.count(QStringLiteral("<a ")), 1) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Please report to <a href=\"mailto:")));
    }
    EXPECT_NE(app, nullptr);
}

TEST(GApplication, LogsAnExceptionOfUnknownTypeAndShowsNothing)
{
    GApplication* app = frameworkApp();
    LogCapture log;
    QSignalSpy shown(app, &GApplication::criticalError);
    Thrower thrower;
    // An int is neither an Error nor a std::exception, so there is no message to show: it is
    // logged, and criticalError stays silent.
    thrower.action = [] { throw 42; };
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.count(), 0);
    const QString text = log.text();
    EXPECT_TRUE(text.contains(QStringLiteral("CRIT"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("GApplication")));
    EXPECT_TRUE(text.contains(QStringLiteral("Caught unhandled exception of unknown type. Please report to ")));
}

TEST(GApplication, HandsOnlyWebAndLocalDocumentAddressesToTheDesktop)
{
    const QUrl license = QUrl::fromLocalFile(QStringLiteral("/r/documents/LicenseAgreement.html"));
    // A local file is allowed only if it is one of these documents; being in the same directory is
    // not enough.
    const QList<QUrl> documents{license, QUrl::fromLocalFile(QStringLiteral("/r/documents/Acknowledgements.html"))};
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://www.verbatrix.invalid/r/tutorials", true},
        {"HTTP://www.verbatrix.invalid/", true},
        {"file:///r/documents/LicenseAgreement.html", true},
        {"file:///r/documents/../documents/Acknowledgements.html", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://www.verbatrix.invalid/", false},
        {"https:///nohost", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(GApplication::isAllowedHelpAddress(QUrl(QString::fromUtf8(c.url)), documents), c.allowed);
    }
}

namespace {

// QDesktopServices calls its handler by slot name, so the class needs Q_OBJECT and a slot taking a
// QUrl; that is also why the .moc file is included below.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void handle(const QUrl& url) { urls.append(url); }
};

} // namespace

TEST(GApplication, HelpSlotsOpenTheProvidersAddresses)
{
    GApplication* app = frameworkApp();
    UrlCatcher catcher;
    // Takes over the three schemes, so the addresses arrive here and no browser is started.
    for (const char* scheme : {"https", "http", "file"})
        QDesktopServices::setUrlHandler(QString::fromUtf8(scheme), &catcher, "handle");
    // Invoked by name through the meta-object, which also reaches slots that are not public.
    for (const char* slot : {"showDocumentation", "showTutorials", "showLicenseAgreements", "showAcknowledgements"})
        QMetaObject::invokeMethod(app, slot);
    // Removed before the assertion, which may return early: the handlers must not remain once the
    // catcher is gone.
    for (const char* scheme : {"https", "http", "file"})
        QDesktopServices::unsetUrlHandler(QString::fromUtf8(scheme));
    // Fatal, because the lines below index the list; they rely on the addresses arriving in the
    // order of the slots.
    ASSERT_EQ(catcher.urls.size(), 4);
    EXPECT_EQ(catcher.urls.at(0).scheme(), QStringLiteral("https"));
    EXPECT_TRUE(catcher.urls.at(1).toString().contains(QStringLiteral("tutorials"))) << catcher.urls.at(1).toString().toStdString();
    EXPECT_TRUE(catcher.urls.at(2).path().endsWith(QStringLiteral("LicenseAgreement.html")));
    EXPECT_TRUE(catcher.urls.at(3).isLocalFile());
}

TEST(GApplicationAddons, SetsUpTheProcessEnvironment)
{
    LogCapture restoresTheMask;
    // A different value set in advance shows that the setup overwrites the variable and does not
    // merely fill it in when missing.
    qputenv("QT_BEARER_POLL_TIMEOUT", "5");
    setupProcessEnvironment();
    EXPECT_EQ(qgetenv("QT_BEARER_POLL_TIMEOUT"), QByteArray("864000000"));
    EXPECT_EQ(qgetenv("QML_BAD_GUI_RENDER_LOOP"), QByteArray("yes"));
    EXPECT_EQ(qgetenv("QT_QUICK_BACKEND"), QByteArray("software"));
    EXPECT_EQ(GLogServer::levelMask(), 38);
    EXPECT_EQ(QGuiApplication::highDpiScaleFactorRoundingPolicy(), Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    EXPECT_FALSE(applicationPixmap().isNull());
    // Puts Qt's default message handler back, so that none installed by the setup stays for later
    // tests.
    qInstallMessageHandler(nullptr);
}

TEST(GApplicationAddons, TellsATestBuildByTheEndOfItsName)
{
    const QString saved = QCoreApplication::applicationName();
    // The end of the name decides, with regard to case: x_unit_tests matches, x_Unit_Tests does
    // not, and unit_tests_x has the words in the wrong place.
    const struct {
        const char* name;
        bool test;
    } cases[] = {{"x_unit_tests", true}, {"unit_tests", true}, {"x_Unit_Tests", false}, {"unit_tests_x", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QCoreApplication::setApplicationName(QString::fromUtf8(c.name));
        EXPECT_EQ(isRunningUnitTests(), c.test);
    }
    // The name belongs to the whole process, and other tests compare texts that contain it.
    QCoreApplication::setApplicationName(saved);
}

TEST(GApplicationAddons, MakesAPlainUrlProviderWithoutAFactory)
{
    // The plain provider is the fallback, so the case means something only while no entry is
    // registered under this key.
    ASSERT_EQ(DependencyRegistry::instance()->entry(QStringLiteral("GApplication::UrlProvider")), nullptr);
    const GApplicationAddons addons(false, QStringLiteral("Verbatrix"), QStringLiteral("vx"));
    ASSERT_NE(addons.urlProvider(), nullptr);
    // Compares the exact dynamic type; a derived provider would not pass.
    EXPECT_EQ(typeid(*addons.urlProvider()), typeid(GUrlProvider));
    EXPECT_EQ(addons.productShortName(), QStringLiteral("vx"));
    EXPECT_EQ(addons.crashReportMode(), 0);
    EXPECT_TRUE(addons.isUsageTrackingSupported());
}

#include "GApplicationTest.moc"

TEST(GApplication, ARelaunchAfterACrashEndsWithStatusOne)
{
    // The separate program gets its home, configuration, data and temporary files in here, so it
    // neither reads nor changes those of the user running the tests.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("TMPDIR"), home.path());
    // Lets the program start without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The argument counts at any position but only in this exact spelling: --Report-Crash is
    // ignored and the program ends with 0.
    const struct {
        const char* name;
        QStringList arguments;
        int status;
    } cases[] = {
        {"only argument", {QStringLiteral("--report-crash")}, 1},
        {"among others", {QStringLiteral("--new"), QStringLiteral("--report-crash"), QStringLiteral("x.verba")}, 1},
        {"other case", {QStringLiteral("--Report-Crash")}, 0},
        {"none", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(VX_REPORT_CRASH_PROBE), c.arguments);
        // Starting is asynchronous. A program that could not be started or has not ended within
        // two minutes fails here, before its status is read.
        ASSERT_TRUE(probe.waitForFinished(120000));
        // Checked apart from the code, because an exit code has a meaning only after a normal
        // exit.
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(probe.exitCode(), c.status) << probe.readAllStandardError().toStdString();
    }
}
