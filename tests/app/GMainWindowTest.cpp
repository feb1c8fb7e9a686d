/*
 * Tests how document windows are matched to file types, keyed and stored in the settings,
 * questioned about unsaved changes when they close, and given the application's menu entries. The
 * type registry, the recent files and the list of windows are shared by the whole process, so the
 * fixture prepares them before a test and destroys leftover windows after it. Modal dialogs are
 * answered by a callback handed to whenModal before the call that opens the dialog, because that
 * call blocks until the dialog has been answered. Windows are deleted late on close, so
 * flushDeletes has to run before a test checks that one is gone.
 */
#include "app/GApplication.h"
#include "app/GMainWindow.h"
#include "app/WindowTypeRegistry.h"
#include "core/GSettings.h"
#include "widgets/FileTypeFilter.h"
#include "widgets/GFileDialog.h"
#include "widgets/GRecentFileProvider.h"

#include "app/TestProjectWindow.h"
#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives the base's virtual exporterName an answer of its own, so a test can tell that a call
// through a GMainWindow pointer reaches the derived class.
class ExporterWindow : public TestProjectWindow
{
public:
    QString exporterName() const override { return QStringLiteral("react-json"); }
};

// A document window class no type is registered for.
class OtherWindow : public TestProjectWindow
{
    Q_OBJECT
};

// The members outlive TearDown, so windows still open are destroyed while the sandboxed settings
// and the temporary folder exist.
class GMainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Runs before each fixture test although the registry keeps its types, so a test also
        // works when it is run alone.
        registerTestProjectType();
        // The provider is a single shared instance; it is refreshed once m_settings is in place,
        // so that a list from an earlier test does not carry over.
        GRecentFileProvider::instance()->refresh();
    }
    // Catches windows a test creates with new and leaves open, such as the one in the untitled
    // save test.
    void TearDown() override { destroyAllWindows(); }

    SettingsSandbox m_settings;
    QTemporaryDir m_dir;
};

} // namespace

TEST(WindowTypeRegistry, FindsTheTypeByExtensionInAnyLetterCase)
{
    const WindowType* project = registerTestProjectType();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->className(), QStringLiteral("TestProjectWindow"));
    // Just the last extension counts: "a.verba.bak" does not match, and neither does a name
    // without an extension or an empty path.
    const struct {
        const char* path;
        bool found;
    } cases[] = {
        {"a.verba", true}, {"a.VERBA", true}, {"/x/a.Verba", true}, {"a.verba.bak", false}, {"a", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Compares pointers, so a match must be the very object that registration returned, not an
        // equal copy.
        EXPECT_EQ(WindowTypeRegistry::instance()->typeForFile(QString::fromUtf8(c.path)) == project, c.found);
    }
    // A single filter in the text also shows that no second type has been registered in this
    // process, which is why the desktop test further down registers in a child.
    EXPECT_EQ(GFileDialog::filterString(WindowTypeRegistry::instance()->openFilters(), false, true),
              QStringLiteral("Verbatrix Project (*.verba)"));
}

// OtherWindow derives from TestProjectWindow but has a meta object of its own through Q_OBJECT. It
// gets no filters and handles no file, so a type belongs to the exact class and is not inherited.
TEST_F(GMainWindowTest, SaveFiltersFollowTheWindowsClass)
{
    TestProjectWindow project;
    OtherWindow other;
    EXPECT_EQ(WindowTypeRegistry::instance()->saveFilters(&project).extensions(), QStringList{QStringLiteral(".verba")});
    EXPECT_TRUE(WindowTypeRegistry::instance()->saveFilters(&other).isEmpty());
    EXPECT_TRUE(project.handlesFile(QStringLiteral("a.VERBA")));
    EXPECT_FALSE(other.handlesFile(QStringLiteral("a.verba")));
    // Called again just for the pointer it returns, as SetUp has already registered the type.
    const WindowType* type = registerTestProjectType();
    GMainWindow* made = type->createWindow();
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->isVisible());
    // createWindow returns a hidden window that nothing else here closes, so the test deletes it.
    delete made;
}

// Nothing the child changes in memory comes back to the parent, so the check reads the MIME
// package the child left on disk.
TEST(WindowTypeRegistry, RegistersTheTypeWithTheDesktopWhenAsked)
{
    QTemporaryDir data;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    // Set before the child starts, because the child inherits the environment. It ends with
    // std::_Exit, which runs no destructors, so the package must be written by the time
    // registerType returns.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    // The registry keeps its types for the process: register in a child, so
    // the other tests see the one type without the association.
    EXPECT_EXIT(
        {
            WindowTypeRegistry::instance()->registerType(
                QStringLiteral("Verbatrix.Project"), QStringLiteral("Verbatrix Project"), QStringLiteral(".verba"),
                QStringLiteral("document.ico"), true, true, true, TestProjectWindow::staticMetaObject);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // Put back before the checks, so later tests do not see the temporary folder.
    qputenv("XDG_DATA_HOME", saved);
    const QByteArray package =
        TestSupport::readBytes(data.filePath(QStringLiteral("mime/packages/verbatrix-project.xml")));
    EXPECT_TRUE(package.contains("Verbatrix Project")) << package.constData();
    EXPECT_TRUE(package.contains("*.verba"));
}

TEST(GMainWindow, BaseNamesNoExporter)
{
    registerTestProjectType();
    const TestProjectWindow window;
    EXPECT_EQ(window.exporterName(), QString());
}

TEST(GApplication, ActiveMainWindowIsTheActiveWindowWhenItIsADocumentWindow)
{
    SettingsSandbox settings;
    EXPECT_EQ(GApplication::activeMainWindow(), nullptr);
    {
        ExporterWindow window;
        window.show();
        QApplication::setActiveWindow(&window);
        // The remaining checks mean nothing unless the window really became active, so the test
        // stops here if it did not.
        ASSERT_EQ(QApplication::activeWindow(), &window);
        EXPECT_EQ(GApplication::activeMainWindow(), &window);
        EXPECT_EQ(GApplication::activeMainWindow()->exporterName(), QStringLiteral("react-json"));

        // A plain widget takes over as the active window. The document window is still open, yet
        // the result is null: there is no fallback to the last document window.
        QWidget dialog;
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_EQ(QApplication::activeWindow(), &dialog);
        EXPECT_EQ(GApplication::activeMainWindow(), nullptr);
        // The window lives on the stack, so closing it must not delete it.
        window.setAttribute(Qt::WA_DeleteOnClose, false);
    }
    flushDeletes();
}

// The key is the path with other characters dropped: "E:\Work\app.verba" loses the colon, the
// backslashes and the dot and becomes "EWorkappverba". Different paths can share a key, as my-app
// and myapp do, and accented letters vanish instead of being converted. A name that is not empty
// replaces the path.
TEST_F(GMainWindowTest, WindowKeyKeepsOnlyAsciiLettersAndDigits)
{
    const struct {
        const char* path;
        const char* name;
        const char* key;
    } cases[] = {
        {"E:\\Work\\app.verba", "", "EWorkappverba"},
        {"/w/my-app.verba", "", "wmyappverba"},
        {"/w/myapp.verba", "", "wmyappverba"},
        {"/w/\xc3\xa9t\xc3\xa9.verba", "", "wtverba"},
        {"", "", ""},
        {"/w/a.verba", "named", "named"},
    };
    TestProjectWindow window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        window.setFilePath(QString::fromUtf8(c.path));
        EXPECT_EQ(window.windowKey(QString::fromUtf8(c.name)), QString::fromUtf8(c.key));
    }
}

TEST_F(GMainWindowTest, ClosingAnUnmodifiedWindowAsksNothingAndStoresItsState)
{
    // Created with new because closing deletes it.
    auto* window = new TestProjectWindow;
    auto* splitter = new QSplitter(window);
    // The object name becomes the last part of the splitter's settings key, checked below as
    // "mainSplitter".
    splitter->setObjectName(QStringLiteral("mainSplitter"));
    window->setCentralWidget(splitter);
    window->setFilePath(QStringLiteral("E:\\Work\\app.verba"));
    window->show();
    bool asked = false;
    // Armed although no dialog is expected: if one came up, it would be closed and noted, and the
    // test would fail instead of hanging.
    whenModal<QWidget>([&](QWidget* modal) {
        asked = true;
        modal->close();
    });
    EXPECT_TRUE(window->closeWindow());
    flushDeletes();
    EXPECT_FALSE(asked);
    EXPECT_EQ(frameworkApp()->windowCount(), 0);
    GSettings settings;
    EXPECT_TRUE(settings.contains(QStringLiteral("windowSettings/EWorkappverba/geometry")));
    EXPECT_TRUE(settings.contains(QStringLiteral("windowSettings/EWorkappverba/windowState")));
    EXPECT_TRUE(settings.contains(QStringLiteral("windowSettings/EWorkappverba/mainSplitter")));
    EXPECT_TRUE(settings.value(QStringLiteral("windowSettings/EWorkappverba/own")).toBool());
}

// Both windows have the same path and so the same key. The second would land exactly on the first,
// and is moved by 30 pixels both ways instead, from (120, 80) to (150, 110).
TEST_F(GMainWindowTest, AWindowRestoredOverAnotherStepsDownFromTheActiveOne)
{
    auto* first = new TestProjectWindow;
    first->setFilePath(m_dir.filePath(QStringLiteral("a.verba")));
    first->move(120, 80);
    first->show();
    first->saveWindowState(QString());
    auto* second = new TestProjectWindow;
    second->setFilePath(m_dir.filePath(QStringLiteral("a.verba")));
    second->restoreWindowState(QString());
    second->show();
    // Measured from the first window's actual position, so it holds even if the window system did
    // not place that window exactly at (120, 80).
    EXPECT_EQ(second->pos(), first->pos() + QPoint(30, 30));

    // A window with a place of its own stays there.
    auto* third = new TestProjectWindow;
    third->move(600, 400);
    // Nothing is stored under "elsewhere" in this sandbox, so there is no position to restore.
    third->restoreWindowState(QStringLiteral("elsewhere"));
    EXPECT_EQ(third->pos(), QPoint(600, 400));
    // Cleared so that no window can raise the save question while it is being destroyed.
    for (TestProjectWindow* window : {first, second, third})
        window->modified = false;
    destroyAllWindows();
}

// The window is never shown, so saveWindowState must write nothing, not even under the valid key
// "whiddenverba".
TEST_F(GMainWindowTest, HiddenWindowStoresNoState)
{
    TestProjectWindow window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.setFilePath(QStringLiteral("/w/hidden.verba"));
    window.saveWindowState(QString());
    EXPECT_FALSE(GSettings().contains(QStringLiteral("windowSettings/whiddenverba/geometry")));
}

// Runs the close question through its possible answers. Escape counts as Cancel, and a save that
// fails must keep the window open just as Cancel does.
TEST_F(GMainWindowTest, CloseQuestionOfAModifiedWindow)
{
    const struct {
        const char* name;
        int key; // pressed in the box; 0 clicks the button below
        QMessageBox::StandardButton button;
        bool saveSucceeds;
        bool closes;
    } cases[] = {
        {"escape", Qt::Key_Escape, QMessageBox::NoButton, true, false},
        {"cancel", 0, QMessageBox::Cancel, true, false},
        {"discard", 0, QMessageBox::Discard, true, true},
        {"save", 0, QMessageBox::Save, true, true},
        {"failed save", 0, QMessageBox::Save, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The QPointer turns null once the window is deleted, which is how the test sees that it
        // has gone.
        QPointer<TestProjectWindow> window = new TestProjectWindow;
        window->setFilePath(m_dir.filePath(QStringLiteral("q.verba")));
        window->show();
        window->modified = true;
        window->saveSucceeds = c.saveSucceeds;
        QString text, informative;
        QWidget* parent = nullptr;
        // A plain copy of the address, because the QPointer may be null by the time the parent is
        // compared. It is compared and never dereferenced.
        const TestProjectWindow* asked = window.data();
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        QList<QMessageBox::StandardButton> buttons;
        // Reads what it needs from the box before pressing anything, as the answer ends the box.
        // In the failed save case these values come from the first question; the repeated one has
        // its own callback.
        whenModal<QMessageBox>([&](QMessageBox* box) {
            text = box->text();
            parent = box->parentWidget();
            informative = box->informativeText();
            defaultButton = box->standardButton(box->defaultButton());
            for (QAbstractButton* b : box->buttons())
                buttons.append(box->standardButton(b));
            if (c.key)
                QTest::keyClick(box, Qt::Key(c.key));
            else
                box->button(c.button)->click();
        });
        if (!c.saveSucceeds) {
            // The failed save goes on to Save As; cancel it. The question
            // then comes again, and Cancel keeps the window.
            whenModal<QFileDialog>([](QFileDialog* dialog) {
                // The second question opens only after this callback has returned to the save, so
                // its answer can still be armed after the reject.
                dialog->reject();
                whenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Cancel)->click(); });
            });
        }
        const bool closed = window->closeWindow();
        flushDeletes();
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(window.isNull(), c.closes);
        EXPECT_EQ(text, QStringLiteral("Save changes to q.verba?"));
        EXPECT_EQ(informative, QStringLiteral("The document has been modified. Do you want to save your changes?"));
        EXPECT_EQ(parent, asked) << "the question belongs to the window it asks about";
        EXPECT_EQ(defaultButton, QMessageBox::Save);
        EXPECT_EQ(buttons.size(), 3);
        EXPECT_TRUE(buttons.contains(QMessageBox::Save) && buttons.contains(QMessageBox::Discard)
                    && buttons.contains(QMessageBox::Cancel));
        if (!c.closes) {
            // A failed save stored the state before it tried.
            if (c.saveSucceeds) {
                // Holds because the escape and cancel cases come first in the table. The cases
                // share the path q.verba and one sandbox, so a case that stores state would leave
                // this key behind for those after it.
                EXPECT_FALSE(GSettings().contains(QStringLiteral("windowSettings/") + window->windowKey(QString())
                                                  + QStringLiteral("/geometry")));
            }
            // A window that stayed open is removed by hand, so the next case starts without it.
            window->modified = false;
            delete window.data();
        }
    }
}

// The save is made to fail once, so the dialog must appear twice: first it gets a name and is
// accepted, then it is cancelled.
TEST_F(GMainWindowTest, SavingUntitledAsksInTheFolderOfTheMostRecentFileUntilASaveWorks)
{
    const QString recentFolder = m_dir.filePath(QStringLiteral("recent"));
    TestSupport::writeBytes(recentFolder + QStringLiteral("/last.verba"), "x");
    GRecentFileProvider::instance()->addFile(recentFolder + QStringLiteral("/last.verba"));
    ASSERT_EQ(QFileInfo(GRecentFileProvider::instance()->mostRecentFile()).absolutePath(), recentFolder);

    auto* window = new TestProjectWindow;
    window->show();
    window->saveSucceeds = false;
    const QString target = m_dir.filePath(QStringLiteral("new.verba"));
    QStringList titles, folders;
    // A std::function, so that the callback can arm itself again by reference for the second
    // dialog.
    std::function<void(QFileDialog*)> answer = [&](QFileDialog* dialog) {
        titles.append(dialog->windowTitle());
        folders.append(dialog->directory().absolutePath());
        if (titles.size() == 1) {
            // Typed into the name field, as the user does: selectFile leaves
            // the field alone once the shown dialog has put the focus there.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // Qt's own file dialog has a field of this name, a native one does not. A failed
            // ASSERT leaves just this callback, not the test.
            ASSERT_TRUE(name);
            name->setText(target);
            ASSERT_EQ(dialog->selectedFiles(), QStringList{target});
            // Armed before accepting, because the failing save opens the next dialog straight
            // away.
            whenModal<QFileDialog>(answer);
            // Invoked by name because accept is protected in QFileDialog.
            QMetaObject::invokeMethod(dialog, "accept");
        } else {
            dialog->reject();
        }
    };
    whenModal<QFileDialog>(answer);
    window->save();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Save project"), QStringLiteral("Save project")}));
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders.first(), recentFolder);
    // The path is recorded once although the save failed: the list holds attempts, and the
    // cancelled dialog added none.
    EXPECT_EQ(window->savedPaths, QStringList{target});
}

TEST_F(GMainWindowTest, MergesApplicationActionsByMenuRole)
{
    TestProjectWindow window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QMenu fileMenu;
    QMenu helpMenu;
    fileMenu.addAction(QStringLiteral("Open"));
    helpMenu.addAction(QStringLiteral("Documentation"));
    window.mergeApplicationActions(&fileMenu, &helpMenu);

    QStringList file;
    for (const QAction* action : fileMenu.actions())
        file.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    // Preferences and Exit go after the entries already there, each behind a separator.
    EXPECT_EQ(file, (QStringList{QStringLiteral("Open"), QStringLiteral("-"), QStringLiteral("Preferences..."),
                                 QStringLiteral("-"), QStringLiteral("E&xit")}));
    ASSERT_FALSE(helpMenu.actions().isEmpty());
    // About comes first although Documentation was in the menu before it, so it is inserted at the
    // top and not appended.
    EXPECT_EQ(helpMenu.actions().first()->text(), QStringLiteral("&About VerbatrixTests"));

    // A second call with new menus must work too. An empty help menu gets the About entry alone,
    // without a separator.
    QMenu emptyHelp;
    QMenu secondFile;
    window.mergeApplicationActions(&secondFile, &emptyHelp);
    ASSERT_EQ(emptyHelp.actions().size(), 1);
    EXPECT_EQ(emptyHelp.actions().first()->menuRole(), QAction::AboutRole);
}

// With the flag set, the widget is put inside a container that carries the property; without it,
// the widget itself becomes the central widget.
TEST_F(GMainWindowTest, CentralFrameCarriesTheTopBorderProperty)
{
    TestProjectWindow window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    auto* framed = new QWidget;
    window.setCentralFrame(framed, true);
    ASSERT_NE(window.centralWidget(), framed);
    EXPECT_TRUE(window.centralWidget()->property("border-top").toBool());
    EXPECT_EQ(framed->parentWidget(), window.centralWidget());
    auto* plain = new QWidget;
    // Replacing the central widget makes QMainWindow delete the old one, and framed with it, so
    // framed must not be used after this.
    window.setCentralFrame(plain, false);
    EXPECT_EQ(window.centralWidget(), plain);
}

#include "GMainWindowTest.moc"
