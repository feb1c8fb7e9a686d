#pragma once

// A main window on the program's application object, and a way to answer
// the modal windows a command opens.

#include "app/GApplication.h"
#include "model/Project.h"
#include "project/ItemSelectionModel.h"
#include "project/ProjectController.h"
#include "support/TestSupport.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/setup/wizard/ProjectWizard.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace WindowTestSupport {

// Answers every modal window that opens while it lives: records its class,
// its text (message boxes) and lets `answer` act on it; without an answer
// the window is rejected (message boxes: Escape). Progress dialogs are left
// to run.
class ModalAnswerer
{
public:
    struct Seen
    {
        QString className;
        QString text;
        QString informativeText;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        QString windowTitle;
    };

    explicit ModalAnswerer(std::function<void(QWidget*)> answer = {})
        : m_answer(std::move(answer))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == m_last)
                return;
            // A long step's progress dialog ends by itself; answering it would
            // cancel the work the test waits for. It shows only when the step
            // outlasts its delay, as on a slow or busy machine.
            if (modal->inherits("GProgressDialog"))
                return;
            m_last = modal;
            Seen seen;
            seen.className = QString::fromLatin1(modal->metaObject()->className());
            seen.windowTitle = modal->windowTitle();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                seen.text = box->text();
                seen.informativeText = box->informativeText();
                if (box->defaultButton())
                    seen.defaultButton = box->standardButton(box->defaultButton());
            }
            seen_.append(seen);
            if (m_answer)
                m_answer(modal);
            else if (auto* box = qobject_cast<QMessageBox*>(modal))
                box->reject();
            else if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        m_timer.start();
    }

    const QList<Seen>& seen() const { return seen_; }
    QStringList classNames() const
    {
        QStringList names;
        for (const Seen& s : seen_)
            names << s.className;
        return names;
    }

private:
    std::function<void(QWidget*)> m_answer;
    QTimer m_timer;
    QPointer<QWidget> m_last;
    QList<Seen> seen_;
};

// Clicks the message box's standard button.
inline void clickButton(QWidget* modal, QMessageBox::StandardButton button)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_TRUE(box);
    ASSERT_TRUE(box->button(button));
    box->button(button)->click();
}

// Lets the program's launch step make its empty window, and closes every
// main window: a window left open would live on past the test.
inline void closeMainWindows()
{
    QCoreApplication::processEvents();
    // Closing runs code that can open or delete other windows: walk a list
    // of guarded pointers taken first, not the live list.
    QList<QPointer<MainWindow>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<MainWindow*>(widget))
            windows << window;
    }
    for (const QPointer<MainWindow>& window : std::as_const(windows)) {
        if (window)
            window->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The window-level fixture: a shown main window that goes when the test
// ends, and no other windows (the launch step's empty window is closed).
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        closeMainWindows();
        window = new MainWindow;
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    void TearDown() override
    {
        if (window) {
            // Nothing asks: the project counts as saved.
            if (window->project())
                window->project()->undoStack()->setClean();
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Leaves the new-project page with an empty project of the framework.
    ProjectPtr installProject(const QString& framework)
    {
        const ProjectPtr project = window->controller()->newProject(framework);
        window->setNewProject(project);
        window->projectWizard()->close();
        return project;
    }

    QMenu* menu(const QString& title) const
    {
        for (QAction* action : window->menuBar()->actions()) {
            if (action->menu() && action->text() == title)
                return action->menu();
        }
        return nullptr;
    }

    QAction* action(const QString& text) const
    {
        for (QAction* candidate : window->findChildren<QAction*>()) {
            if (candidate->text() == text)
                return candidate;
        }
        return nullptr;
    }

    QTemporaryDir dir;
    QPointer<MainWindow> window;
};

} // namespace WindowTestSupport
