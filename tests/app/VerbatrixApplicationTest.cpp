/*
 * Drives the running application object through its launch step, its actions, its preferences link
 * and its handling of exceptions. The tests share the one VerbatrixApplication of the process
 * instead of making their own, so a window opened by one is still there for the next, until a
 * global environment closes the main windows at the end. A modal window would hold up a test, so
 * closeNextModal arranges for it to be closed before running the action that opens it.
 */
#include "program/VerbatrixApplication.h"

#include "app/GMainWindow.h"
#include "core/BaseUrls.h"
#include "core/Error.h"
#include "services/help/ErrorDialog.h"
#include "support/QtPrinters.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/setup/PreferencesDialog.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// An object whose event handler throws what the test hands it.
class Thrower : public QObject
{
public:
    // Has to be set before a User event arrives: calling an empty std::function throws
    // std::bad_function_call instead of the intended exception.
    std::function<void()> toThrow;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            toThrow();
        return QObject::event(event);
    }
};

// The class of the next modal window and its text, closing it; empty when
// none came.
struct ModalSeen {
    QString className;
    QString text;
    bool errorDialog = false;
};

// Queues a zero timer and then runs the action. If the action opens a modal window with an event
// loop of its own, the timer fires inside that loop, notes what it sees and closes the window,
// which lets the action return.
ModalSeen closeNextModal(const std::function<void()>& action)
{
    ModalSeen seen;
    QTimer::singleShot(0, [&seen] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            seen.className = QString::fromLatin1(modal->metaObject()->className());
            // dynamic_cast looks at the C++ type and needs no Q_OBJECT in the dialog, unlike the
            // qobject_cast below.
            seen.errorDialog = dynamic_cast<ErrorDialog*>(modal) != nullptr;
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                seen.text = box->text();
            modal->close();
        }
    });
    action();
    // If no modal loop ran, the timer is still pending and holds a reference to the local result,
    // so it has to fire before this function returns.
    QCoreApplication::processEvents();
    return seen;
}

// The windows the tests leave open (the launch step's among them) go before
// the application object, as closing them in the program would.
class CloseWindowsAtTheEnd : public ::testing::Environment
{
public:
    void TearDown() override
    {
        // A window that deletes itself on close only schedules the deletion, so the pointers in
        // this list stay valid through the loop.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<GMainWindow*>(widget))
                widget->close();
        }
        // Deferred deletions normally wait until control returns to an event loop. Sending them
        // here, with no particular receiver, carries them out while the application object still
        // exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Registered during static initialization, before the tests run. GoogleTest takes ownership of the
// environment and deletes it.
const auto* const closeWindowsAtTheEnd = ::testing::AddGlobalTestEnvironment(new CloseWindowsAtTheEnd);

} // namespace

TEST(VerbatrixApplication, TheLaunchStepShowsAnEmptyWindowWhenNothingOpens)
{
    // The launch step runs from the event loop: no project argument, and the
    // sandboxed settings hold no list to reopen.
    QTest::qWait(50);
    VerbatrixApplication* application = VerbatrixApplication::instance();
    ASSERT_TRUE(application);
    // An assertion that ends the test, because first() below must not be called on an empty list.
    ASSERT_EQ(application->windows().size(), 1);
    EXPECT_TRUE(qobject_cast<MainWindow*>(application->windows().first()));
    EXPECT_TRUE(application->windows().first()->isVisible());
}

TEST(VerbatrixApplication, ActionsAndToolBarList)
{
    VerbatrixApplication* application = VerbatrixApplication::instance();
    ASSERT_TRUE(application);
    EXPECT_EQ(application->newProjectAction()->shortcut(), QKeySequence(QStringLiteral("Shift+Ctrl+N")));
    ASSERT_FALSE(application->toolBarActions().isEmpty());
    // The ampersand marks the keyboard mnemonic and is part of the action's text.
    EXPECT_EQ(application->toolBarActions().first()->text(), QStringLiteral("&Open project..."));
}

TEST(VerbatrixApplication, OnlyTheExactPreferencesLinkOpensThePreferences)
{
    VerbatrixApplication* application = VerbatrixApplication::instance();
    QSignalSpy synced(application, &VerbatrixApplication::syncGlobalSettings);
    // A trailing slash, a query or another host must neither open the dialog nor send the signal.
    const struct {
        const char* url;
        bool opens;
    } cases[] = {{"vx://preferences", true}, {"vx://preferences/", false}, {"vx://preferences?x", false},
                 {"vx://settings", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Drops the signals of earlier cases, so each count is compared with exactly 0 or 1.
        synced.clear();
        const ModalSeen seen = closeNextModal([&] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(c.url))); });
        EXPECT_EQ(seen.className == QLatin1String("PreferencesDialog"), c.opens);
        EXPECT_EQ(synced.count(), c.opens ? 1 : 0);
    }
}

TEST(VerbatrixApplication, ExceptionsInEventHandlersAreShownAndTheLoopGoesOn)
{
    VerbatrixApplication* application = VerbatrixApplication::instance();
    Thrower thrower;
    QEvent event(QEvent::User);

    thrower.toThrow = [] { throw Error(QStringLiteral("a failure")); };
    // Starts as true so that the false checked below can only come from notify, which is called
    // directly to get at its return value.
    bool handled = true;
    const ModalSeen error = closeNextModal([&] { handled = application->notify(&thrower, &event); });
    EXPECT_FALSE(handled);
    EXPECT_TRUE(error.errorDialog) << qPrintable(error.className);

    // The description is text: the support link is the only markup.
    QSignalSpy critical(application, &GApplication::criticalError);
    thrower.toThrow = [] { throw std::runtime_error("<a href='x'>boom</a>"); };
    // The window details are not needed here, but the helper keeps a modal message from holding up
    // the test.
    closeNextModal([&] { handled = application->notify(&thrower, &event); });
    EXPECT_FALSE(handled);
    ASSERT_EQ(critical.count(), 1);
    const QString address = QStringLiteral(VERBATRIX_SUPPORT_ADDRESS);
    // The angle brackets of the exception text arrive escaped and its single quotes unchanged,
    // while the line breaks and the mailto link around it stay markup.
    EXPECT_EQ(critical.first().at(0).toString(),
              QStringLiteral("Caught unhandled exception:<br/>&lt;a href='x'&gt;boom&lt;/a&gt;<br/>Please report to "
                             "<a href='mailto:%1'>%1</a>")
                  .arg(address));
}
