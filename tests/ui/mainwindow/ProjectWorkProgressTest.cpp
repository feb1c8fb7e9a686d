#include "ui/mainwindow/ProjectWorkProgress.h"

#include "project/ProjectController.h"
#include "support/QtPrinters.h"
#include "ui/mainwindow/SilentReporter.h"
#include "widgets/GProgressDialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Long enough for the pulse's interval to pass, so the next beat is heard.
void pastTheInterval()
{
    QThread::msleep(60);
}

} // namespace

// The dialog appears at a beat once the work has run past its delay, then
// repaints at the following beats; only work that can leave the project as it
// was has a working Cancel, and it stops the work at the next beat.
TEST(ProjectWorkProgress, ShowsPastItsDelayAndOnlyWhatCanGoBackCanBeCancelled)
{
    using Kind = ProjectWorkProgress::Kind;
    struct Case
    {
        const char* name;
        Kind kind;
        QString title;
        bool cancellable;
        Qt::WindowModality modality;
    };
    const Case cases[] = {
        {"open", Kind::Open, QStringLiteral("Opening project"), true, Qt::ApplicationModal},
        {"save", Kind::Save, QStringLiteral("Saving project"), false, Qt::ApplicationModal},
        {"reload", Kind::Reload, QStringLiteral("Reloading translation files"), false, Qt::WindowModal},
        {"files", Kind::Files, QStringLiteral("Adding translation files"), true, Qt::ApplicationModal},
        {"languages", Kind::Languages, QStringLiteral("Changing languages"), true, Qt::ApplicationModal},
        {"close", Kind::Close, QStringLiteral("Closing project"), false, Qt::ApplicationModal},
    };
    SilentReporter reporter;
    ProjectController controller(&reporter);
    QWidget window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            ProjectWorkProgress::setDelay(c.kind, 60000);
            const ProjectWorkProgress progress(&window, &controller, c.kind);
            pastTheInterval();
            WorkPulse::beat();
            EXPECT_FALSE(progress.dialogShown()) << "a quick piece of work shows no dialog";
            EXPECT_NE(QApplication::overrideCursor(), nullptr);
        }
        ProjectWorkProgress::setDelay(c.kind, 0);
        {
            ProjectWorkProgress progress(&window, &controller, c.kind);
            pastTheInterval();
            WorkPulse::beat();
            ASSERT_TRUE(progress.dialogShown());
            auto* dialog = qobject_cast<GProgressDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), c.title);
            EXPECT_EQ(dialog->windowModality(), c.modality);
            auto* cancel = dialog->findChild<QPushButton*>();
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(cancel->isEnabled(), c.cancellable);
            cancel->click();
            pastTheInterval();
            if (c.cancellable)
                EXPECT_THROW(WorkPulse::beat(), WorkPulse::Cancelled);
            else
                EXPECT_NO_THROW(WorkPulse::beat());
            // The window's part after the controller's open: a Cancel
            // pressed late is no longer heard.
            cancel->setEnabled(true);
            cancel->click();
            progress.endCancellation();
            EXPECT_FALSE(cancel->isEnabled());
            pastTheInterval();
            EXPECT_NO_THROW(WorkPulse::beat());
        }
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog goes with the work";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "and so does the wait cursor";
        // With no window manager to hand it back, the window would be left
        // inactive, its shortcuts dead.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 2000))
            << "the window has the keyboard again";
    }
    ProjectWorkProgress::setDelay(Kind::Open, 150);
    ProjectWorkProgress::setDelay(Kind::Save, 150);
    ProjectWorkProgress::setDelay(Kind::Reload, 500);
    ProjectWorkProgress::setDelay(Kind::Files, 150);
}
