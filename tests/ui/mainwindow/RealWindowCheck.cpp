// The document window on a real display: a translation typed into the window
// of the bundled gettext example and saved with Ctrl+S reaches the file, and
// nothing else in it changes; a consistency check against the loopback
// online service ends in the review, whose taken proposal Edit > Undo takes
// back; project folders dropped on the start page become projects that
// save and reopen.

#include "WindowTestSupport.h"

#include "app/GApplication.h"
#include "languages/LanguageComboBox.h"
#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/TranslationPackage.h"
#include "project/GlobalSettings.h"
#include "project/ItemSelectionModel.h"
#include "project/ProjectController.h"
#include "property/GUndoStack.h"
#include "services/consistency/ReviewTranslationIssuesDialog.h"
#include "services/translation/MachineTranslationWidget.h"
#include "services/translation/SuggestionButton.h"
#include "services/translation/TranslationCache.h"
#include "support/OnlineServiceStandIn.h"
#include "support/TestSupport.h"
#include "ui/mainwindow/EditConceptTranslationsWidget.h"
#include "ui/mainwindow/EditSingleTranslationWidget.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/ProjectUiActions.h"
#include "ui/mainwindow/TranslationEditor.h"
#include "ui/setup/LanguageMappingDialog.h"
#include "ui/setup/wizard/NewProjectPage.h"
#include "ui/setup/wizard/ProjectWizard.h"
#include "widgets/ResizingTextEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The lines after the header entry (which the writer may update).
QStringList bodyLines(const QByteArray& file)
{
    // Splitting at the line feed keeps line numbers and order, so two files compare equal only if
    // their entries stand in the same order with the same text.
    const QStringList lines = QString::fromUtf8(file).split(QLatin1Char('\n'));
    // A PO file separates entries by an empty line, so the first one ends the header entry. With
    // msgid, msgstr and two header strings at indexes 0 to 3, blank is 4, and the result starts
    // with that empty line itself. Both sides of a comparison are cut the same way.
    const int blank = lines.indexOf(QString());
    return lines.mid(blank);
}

// The program's application object, ready for a session of windows: the
// first test of the process waits for the launch step, which shows an empty
// window first; a later one finds the windows of the test before gone, and
// the application forgets that ended session as a new start would.
GApplication* sessionApplication()
{
    // A test program started with a plain QApplication gives null here. The failure is recorded
    // and null returned, so that callers can stop instead of going on without an application.
    auto* application = qobject_cast<GApplication*>(QCoreApplication::instance());
    EXPECT_TRUE(application);
    if (!application)
        return nullptr;
    // Static, so the launch is awaited once per process by whichever test asks first. The tests
    // can therefore run alone or in another order.
    static bool launched = false;
    if (!launched) {
        // The launch window comes up through the event loop, which qWaitFor keeps running for up
        // to ten seconds.
        EXPECT_TRUE(QTest::qWaitFor([application] { return !application->windows().isEmpty(); }, 10000));
        launched = true;
    } else if (application->windows().isEmpty()) {
        // Deletions still queued by deleteLater are carried out before the session is forgotten.
        // Otherwise objects of the ended session could still be destroyed after the application
        // has started afresh. With a window still open, this branch is skipped and the running
        // session goes on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        application->forgetEndedSession();
    }
    return application;
}

// The example opened from a copy in dir, its window active.
MainWindow* openDemo(const QString& folder)
{
    // The tests save into the project, so they work on a copy. The source example stays as it was
    // and can serve as the reference to compare with.
    TestSupport::copyDirectory(TestSupport::sourcePath(QStringLiteral("examples/demo")), folder);
    GApplication* application = sessionApplication();
    if (!application)
        return nullptr;
    // openFile returns no window to use here, so the window is looked up afterwards among the
    // top-level widgets by the file it holds.
    application->openFile(QDir(folder).filePath(QStringLiteral("demo.verba")));
    MainWindow* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* candidate = qobject_cast<MainWindow*>(widget);
        // Only the end of the path is compared, so the temporary folder does not matter. With two
        // such windows open the last one listed would win, which is why the tests close their
        // window before they end.
        if (candidate && candidate->filePath().endsWith(QStringLiteral("demo.verba")))
            window = candidate;
    }
    EXPECT_TRUE(window);
    if (!window)
        return nullptr;
    // Key presses and shortcuts depend on the active window, so the helper does not hand the
    // window over before activation has been waited for.
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    return window;
}

// Selects one concept of the package "demo" by its ID and returns the editor's row for the given
// language. The result is null if the path leads to no concept or if no row has that language. The
// selection stays changed afterwards.
EditSingleTranslationWidget* selectRow(MainWindow* window, const QString& id, const QString& language)
{
    // The dynamic_cast covers two cases at once: no node at this path, and a node that is not a
    // concept. Both end in the null return below.
    auto* concept = dynamic_cast<ConceptNode*>(window->project()->nodeAtPath({QStringLiteral("demo"), id}));
    if (!concept)
        return nullptr;
    window->controller()->selectionModel()->setSelection({concept});
    // Pending events run before the rows are read, so that work the editor queued for the new
    // selection is done by then.
    QCoreApplication::processEvents();
    for (EditConceptTranslationsWidget* block : window->translationEditor()->conceptWidgets()) {
        for (EditSingleTranslationWidget* row : block->rows()) {
            // A row can be without a translation, so the pointer is tested before its language is
            // read.
            if (row->translation() && row->translation()->language() == language)
                return row;
        }
    }
    return nullptr;
}

} // namespace

// The check runs inside modal dialogs, and the call that starts it comes back only when they are
// done. A repeating timer therefore plays the user: it fires within the dialogs' own event loops,
// recognises each by its class name and presses its buttons. The test then compares the order of
// the dialogs, the text taken over and the text after one undo.
TEST(RealWindow, ConsistencyCheckReviewTakesAProposalThatUndoRestores)
{
    // The test is about a real X11 display. On another platform plugin, such as offscreen, it
    // stops with a failure here instead of passing without having shown what it is for.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    OnlineServiceStandIn stand;
    // The agreement is accepted beforehand, so no question about it is expected among the dialogs
    // listed further down.
    GlobalSettings().setConsistencyCheckAgreementAccepted(true);
    QTemporaryDir dir;
    MainWindow* window = openDemo(dir.filePath(QStringLiteral("demo")));
    ASSERT_TRUE(window);
    auto* welcome = dynamic_cast<ConceptNode*>(
        window->project()->nodeAtPath({QStringLiteral("demo"), QStringLiteral("Welcome")}));
    ASSERT_TRUE(welcome);
    Translation* german = welcome->translation(QStringLiteral("de-DE"), QString());
    ASSERT_TRUE(german);
    // The text is kept as it was before the check, because the last comparison needs it once Undo
    // has run.
    const QString before = german->text();
    // The job's answer is prepared before the run starts. Its single change names the concept by
    // its translation ID and German as the language, and carries the new text along with a reason
    // for the reviewer.
    OnlineServiceStandIn::ConsistencyCheckJob job;
    job.changes = QJsonArray{OnlineServiceStandIn::change(welcome->translationId(0), QStringLiteral("de-DE"), QString(),
                                                          QStringLiteral("Herzlich willkommen!"),
                                                          QStringLiteral("A warmer welcome.")), };
    stand.setConsistencyCheckJob(job);
    window->controller()->selectionModel()->setSelection({welcome});

    // Answers each modal window of the run as it comes up.
    QStringList seen;
    // A QPointer turns null when its dialog is deleted. A later dialog that happens to get the
    // same address is then not taken for the one already answered.
    QPointer<QWidget> current;
    QTimer script;
    QObject::connect(&script, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // The waits further down run the event loop, so the timer can fire again while a dialog is
        // being answered. Setting current before any of those waits makes the nested call return
        // here, and no dialog is answered twice.
        if (!modal || modal == current.data() || !modal->isVisible())
            return;
        current = modal;
        const QString name = QString::fromLatin1(modal->metaObject()->className());
        seen << name;
        if (name == QLatin1String("StartConsistencyCheckDialog")) {
            // It opens once the stand-in's account reply has arrived.
            auto* check = modal->findChild<QPushButton*>(QStringLiteral("checkButton"));
            // The button is disabled until the reply is there, and a click on a disabled button
            // does nothing, so up to five seconds are allowed for it.
            EXPECT_TRUE(QTest::qWaitFor([check] { return check->isEnabled(); }, 5000));
            modal->grab().save(TestSupport::buildPath(QStringLiteral("real-window-start-check.png")));
            QTest::mouseClick(check, Qt::LeftButton);
        } else if (name == QLatin1String("ReviewTranslationIssuesDialog")) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(modal));
            // Taking the proposal and confirming the dialog are two separate clicks. Events are
            // processed between them so that the picture shows the proposal as taken.
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("takeProposal")), Qt::LeftButton);
            QCoreApplication::processEvents();
            modal->grab().save(TestSupport::buildPath(QStringLiteral("real-window-review.png")));
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        } else if (name != QLatin1String("GProgressDialog")) {
            // An unexpected dialog is rejected so that the run cannot hang on it. Its name is
            // already in seen, so the comparison after the run still reports it. The progress
            // dialog is left alone, as the work behind it has to finish.
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        }
    });
    script.start(20);
    // The timer has to be running before this call, since nothing after it is reached until the
    // dialogs have been answered.
    window->projectUiActions()->runConsistencyCheck();
    script.stop();

    // The progress dialog may come and go between two looks of the script.
    seen.removeAll(QStringLiteral("GProgressDialog"));
    // The list is compared with its order: first the start dialog, then the review. A missing,
    // repeated or additional dialog makes the test fail.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("StartConsistencyCheckDialog"),
                                 QStringLiteral("ReviewTranslationIssuesDialog")}));
    EXPECT_EQ(german->text(), QStringLiteral("Herzlich willkommen!"));
    ASSERT_TRUE(window->undoAction());
    EXPECT_TRUE(window->undoAction()->isEnabled());
    // A single undo must bring the old text back, so taking a proposal has to be one step on the
    // undo stack.
    window->undoAction()->trigger();
    EXPECT_EQ(german->text(), before);

    window->close();
    // Queued deletions are delivered here, so that a closed window is gone before the next test
    // asks for the application.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs one edit the whole way with mouse and keyboard: select the concept, click into its German
// row, replace the text, save with Ctrl+S. The expected file is the original with one line
// exchanged, so any other change to an entry, even in spacing or order, shows up as a difference.
TEST(RealWindow, TypedTranslationIsSavedIntoThePoFile)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("demo"));
    TestSupport::copyDirectory(TestSupport::sourcePath(QStringLiteral("examples/demo")), folder);
    const QString poPath = QDir(folder).filePath(QStringLiteral("po/de-DE.po"));
    // The bytes are read before the application opens the project, so anything it wrote while
    // opening would count as a change too.
    const QByteArray original = TestSupport::readBytes(poPath);

    GApplication* application = sessionApplication();
    ASSERT_TRUE(application);
    application->openFile(QDir(folder).filePath(QStringLiteral("demo.verba")));
    MainWindow* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* candidate = qobject_cast<MainWindow*>(widget);
        if (candidate && candidate->filePath().endsWith(QStringLiteral("demo.verba")))
            window = candidate;
    }
    ASSERT_TRUE(window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    auto* welcome = dynamic_cast<ConceptNode*>(
        window->project()->nodeAtPath({QStringLiteral("demo"), QStringLiteral("Welcome")}));
    ASSERT_TRUE(welcome);
    window->controller()->selectionModel()->setSelection({welcome});
    QCoreApplication::processEvents();

    EditSingleTranslationWidget* german = nullptr;
    for (EditConceptTranslationsWidget* block : window->translationEditor()->conceptWidgets()) {
        for (EditSingleTranslationWidget* row : block->rows()) {
            if (row->translation() && row->translation()->language() == QLatin1String("de-DE"))
                german = row;
        }
    }
    ASSERT_TRUE(german);
    // The click goes to the viewport, because in a text edit, being a scroll area, that inner
    // widget is the one that receives the mouse.
    QTest::mouseClick(german->textEdit()->viewport(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([german] { return german->textEdit()->hasFocus(); }));
    // Ctrl+A selects the old text, so the keys that follow replace it. Without it the new words
    // would be added to "Willkommen".
    QTest::keyClick(german->textEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(german->textEdit(), QStringLiteral("Herzlich willkommen"));
    // The typed text has to be in the model already, before any save and without leaving the
    // field. Otherwise Ctrl+S pressed with the cursor still in the text would save the old one.
    ASSERT_EQ(german->translation()->text(), QStringLiteral("Herzlich willkommen"));
    ASSERT_TRUE(window->isModified());

    // The shortcut is sent to the focused text edit, as it would come from a user who is still
    // typing. The modified state is checked straight afterwards with no wait, so the save has to
    // be complete when the key press returns.
    QTest::keyClick(german->textEdit(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window->isModified());
    window->grab().save(TestSupport::buildPath(QStringLiteral("real-window-check.png")));

    const QByteArray saved = TestSupport::readBytes(poPath);
    QStringList expected = bodyLines(original);
    const int entry = expected.indexOf(QStringLiteral("msgstr \"Willkommen\""));
    // indexOf gives -1 when the line is missing. Stopping here keeps that value from being used as
    // an index in the next step.
    ASSERT_GE(entry, 0);
    expected[entry] = QStringLiteral("msgstr \"Herzlich willkommen\"");
    EXPECT_EQ(bodyLines(saved), expected) << saved.toStdString();
    // The header keeps its fields.
    for (const char* field : {"Project-Id-Version: demo 1.0", "Language: de_DE", "Plural-Forms: nplurals=2;"})
        EXPECT_TRUE(saved.contains(field)) << field;
    // The other language's file is untouched.
    EXPECT_EQ(TestSupport::readBytes(QDir(folder).filePath(QStringLiteral("po/en-US.po"))),
              TestSupport::readBytes(TestSupport::sourcePath(QStringLiteral("examples/demo/po/en-US.po"))));

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(RealWindow, ClickedSuggestionIsSavedIntoThePoFile)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    OnlineServiceStandIn server;
    server.setTranslators(QJsonObject{{QStringLiteral("google"), QJsonArray{QStringLiteral("de-DE")}}});
    // Both answers have the same score but different texts, and neither equals the text in the
    // example. The saved line therefore tells whether the clicked button, the other one or none
    // took effect.
    server.setTranslations(QJsonArray{
        QJsonObject{{QStringLiteral("text"), QStringLiteral("Dateien werden geladen …")}, {QStringLiteral("score"), 1}},
        QJsonObject{{QStringLiteral("text"), QStringLiteral("Lade Ihre Dateien …")}, {QStringLiteral("score"), 1}},
    });
    // The cache is shared by the whole process. Emptied, it cannot answer with a translation from
    // an earlier test in place of the two set up above.
    TranslationCache::instance()->clear();
    GlobalSettings().setTranslationSuggestionsAgreementAccepted(true);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("demo"));
    MainWindow* window = openDemo(folder);
    ASSERT_TRUE(window);
    window->showMachineTranslations(true);
    window->showSimilarPhrases(true);
    const QString poPath = QDir(folder).filePath(QStringLiteral("po/de-DE.po"));
    const QByteArray original = TestSupport::readBytes(poPath);

    EditSingleTranslationWidget* german = selectRow(window, QStringLiteral("Loading your files..."), QStringLiteral("de-DE"));
    ASSERT_TRUE(german);
    QTest::mouseClick(german->textEdit()->viewport(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([german] { return german->textEdit()->hasFocus(); }));
    QList<SuggestionButton*> buttons;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The buttons are searched again at each look, since they may not exist until the
            // service has replied. The size is tested first, because at(1) is valid only when
            // there are two.
            buttons = window->machineTranslationWidget()->findChildren<SuggestionButton*>();
            return buttons.size() == 2 && buttons.at(1)->isVisible();
        },
        10000));
    // A short pause lets layout and painting settle, so that the picture is complete and the click
    // meets the button at its final place.
    QTest::qWait(200);
    window->grab().save(TestSupport::buildPath(QStringLiteral("real-window-suggestions.png")));
    QTest::mouseClick(buttons.at(1), Qt::LeftButton);
    ASSERT_EQ(german->translation()->text(), QStringLiteral("Lade Ihre Dateien …"));

    // The key goes to the text edit again, not to the suggestion button that was clicked last.
    QTest::keyClick(german->textEdit(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window->isModified());
    QStringList expected = bodyLines(original);
    const int entry = expected.indexOf(QStringLiteral("msgstr \"Ihre Dateien werden geladen …\""));
    ASSERT_GE(entry, 0);
    expected[entry] = QStringLiteral("msgstr \"Lade Ihre Dateien …\"");
    const QByteArray saved = TestSupport::readBytes(poPath);
    EXPECT_EQ(bodyLines(saved), expected) << saved.toStdString();

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Pre-translates the project through its dialog and checks the saved file for the service's texts.
// As in the consistency check, a timer answers the dialog from inside its own event loop. Here it
// also waits for the button to become usable, and answers once.
TEST(RealWindow, PreTranslatedTextsAreSavedIntoThePoFile)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    OnlineServiceStandIn server;
    server.setTranslators(QJsonObject{{QStringLiteral("google"), QJsonArray{QStringLiteral("de-DE")}}});
    TranslationCache::instance()->clear();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("demo"));
    MainWindow* window = openDemo(folder);
    ASSERT_TRUE(window);
    const QString poPath = QDir(folder).filePath(QStringLiteral("po/de-DE.po"));
    const QByteArray original = TestSupport::readBytes(poPath);

    // Overwrite every German text with the service's, through the dialog as a user fills it in.
    QAction* preTranslate = nullptr;
    for (QAction* action : window->findChildren<QAction*>()) {
        // The action is found by its visible text, including the ampersand of the mnemonic and the
        // three dots. A change to the menu's wording has to be made here as well.
        if (action->text() == QLatin1String("&Pre-Translate..."))
            preTranslate = action;
    }
    ASSERT_TRUE(preTranslate);
    bool answered = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // The waits in this handler let the timer fire again. The flag, set before the first of
        // them, makes those nested calls return at once.
        if (answered || !modal || !modal->inherits("PreTranslateDialog"))
            return;
        auto* translate = modal->findChild<QPushButton*>(QStringLiteral("translateButton"));
        // As long as the button is missing or disabled, the handler returns with the flag unset
        // and looks again 20 milliseconds later.
        if (!translate || !translate->isEnabled())
            return;
        answered = true;
        auto* selectedOnly = modal->findChild<QCheckBox*>(QStringLiteral("translateSelectedOnly"));
        ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
        // This box is clicked only if it is ticked, so it always ends up unticked and the run is
        // not limited to the selection. The overwrite box below is toggled without a look at its
        // state, which relies on it starting unticked.
        if (selectedOnly->isChecked())
            selectedOnly->click();
        modal->findChild<QCheckBox*>(QStringLiteral("overwriteExisting"))->click();
        QTest::qWait(200);
        modal->grab().save(TestSupport::buildPath(QStringLiteral("real-window-pretranslate.png")));
        QTest::mouseClick(translate, Qt::LeftButton);
    });
    driver.start(20);
    preTranslate->trigger();
    driver.stop();
    // Had the dialog never come up or its button never been enabled, the flag would still be
    // false, and the checks on the file would have nothing to judge.
    ASSERT_TRUE(answered);

    // A failed check must not leave the window asking whether to save.
    const auto closeUnasked = qScopeGuard([window] {
        // The guard also runs when one of the ASSERTs below returns from the test early, so the
        // window does not stay open for the tests after it.
        window->project()->undoStack()->setClean();
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // After the dialog has closed, no widget may have the focus. The key then goes to the window
    // itself.
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window->isModified());
    const QByteArray saved = TestSupport::readBytes(poPath);
    for (const char* text : {"Welcome", "Loading your files...", "Save changes before closing?"}) {
        // The whole msgstr line is searched for, with its closing quote, so a text that merely
        // starts with the expected one does not count.
        const QByteArray line = "msgstr \"" + OnlineServiceStandIn::echo(QString::fromLatin1(text), "de-DE").toUtf8() + '"';
        EXPECT_TRUE(saved.contains(line)) << line.toStdString() << "\n" << saved.toStdString();
    }
    EXPECT_NE(saved, original);
}

namespace {

using WindowTestSupport::ModalAnswerer;

// A shown document window on its start page.
MainWindow* freshWindow()
{
    auto* window = new MainWindow;
    window->show();
    window->activateWindow();
    // ASSERT macros return without a value and so cannot be used in a function that returns a
    // pointer. The failure is recorded by ADD_FAILURE, and the caller still gets the window, to be
    // ended with closeWindow.
    if (!QTest::qWaitForWindowActive(window))
        ADD_FAILURE() << "the window did not become active";
    return window;
}

// Closes a window and gives up whatever has not been saved: the undo stack is marked clean first,
// so that closing has no changes to ask about. A window on its start page may have no project,
// hence the test for null.
void closeWindow(MainWindow* window)
{
    if (window->project())
        window->project()->undoStack()->setClean();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Drags the folder's or file's URL over the start page and drops it there,
// as the window system delivers a drop from a file manager.
bool dropOnStartPage(MainWindow* window, const QString& path)
{
    // The page is fetched by its name and must be visible, so the helper returns false for a
    // window that has already left its start page.
    QWidget* page = window->projectWizard()->page(QStringLiteral("NewProject"));
    if (!page || !page->isVisible())
        return false;
    // Both events keep only a pointer to this object, so it has to live until the drop has been
    // handled.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    const QPoint position = page->rect().center();
    QDragEnterEvent enter(position, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &enter);
    // A widget that refuses the drag never gets a drop from the window system. Stopping here keeps
    // the test from reaching a drop handler that a user could not reach.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(position), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &drop);
    return drop.isAccepted();
}

// One line of the language dialog: the shortened path and the language code beside it, such as
// ".../de.po" with "de-DE". The same type holds what a case expects and what is read from the
// dialog, so the two lists can be compared index by index.
struct Row
{
    QString displayPath;
    QString language;
};

// The texts of one ID as the editor shows them, by language.
QMap<QString, QString> editorTexts(MainWindow* window, ConceptNode* concept)
{
    // Asking for the texts also selects the concept, and it remains selected after the call.
    window->controller()->selectionModel()->setSelection({concept});
    QCoreApplication::processEvents();
    QMap<QString, QString> texts;
    for (EditConceptTranslationsWidget* block : window->translationEditor()->conceptWidgets()) {
        for (EditSingleTranslationWidget* row : block->rows()) {
            // The text comes from the visible field and not from the model, so a row that failed
            // to show its translation is noticed. The map is ordered by language, which makes the
            // order of the rows irrelevant. Should a language occur twice, the later row replaces
            // the earlier one.
            if (row->translation())
                texts.insert(row->translation()->language(), row->textEdit()->toPlainText());
        }
    }
    return texts;
}

// Finds a concept by its own name, whatever folder it lies in. The first match counts, so an ID
// used in a case must be unique in that project. Returns null if there is none.
ConceptNode* conceptNamed(const ProjectPtr& project, const QString& name)
{
    for (ConceptNode* concept : CollectNodesVisitor::collectConceptNodes(project->folderNode())) {
        if (concept->name() == name)
            return concept;
    }
    return nullptr;
}

// Lists where a package keeps each language. An unknown package gives an empty map, which then
// fails the comparison with a case's paths. The language is the key, so two languages may point to
// the same file, as they do in the single XLIFF case.
QMap<QString, QString> packagePaths(const ProjectPtr& project, const QString& package)
{
    QMap<QString, QString> paths;
    TranslationPackage* found = project->translationPackage(package);
    if (!found)
        return paths;
    for (int i = 0; i < found->translationUrls()->count(); ++i)
        paths.insert(found->translationUrls()->at(i)->language(), found->translationUrls()->at(i)->path());
    return paths;
}

} // namespace

// Writes one small project per framework, then takes each through the same round: drop the folder
// on the start page, answer the language dialog, check the project and its editor, save, close,
// and drop the saved project file on a new window. The second window must show the same framework,
// languages, paths and texts. Two cases have an additional edit after the first save, and the
// Laravel one ends there.
TEST(RealWindow, DroppedProjectFoldersBecomeProjectsThatSaveAndReopen)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // Inside the home folder, where the framework detector stops climbing.
    QTemporaryDir dir(QDir::home().filePath(QStringLiteral("fixtures-XXXXXX")));
    ASSERT_TRUE(dir.isValid());
    // The launch step's empty window goes first: left open, it would still
    // hold its project and script engine when the leak check runs at exit.
    GApplication* application = sessionApplication();
    ASSERT_TRUE(application);
    // Closing one window may delete other top-level widgets (its dialogs):
    // the windows are taken first and guarded.
    QList<QPointer<MainWindow>> launched;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<MainWindow*>(widget))
            launched << window;
    }
    for (const QPointer<MainWindow>& window : std::as_const(launched)) {
        if (window)
            closeWindow(window.data());
    }
    // From here on the test opens and closes its own windows one at a time, so it must start with
    // none.
    ASSERT_TRUE(application->windows().isEmpty());
    QCoreApplication::processEvents();

    // Sentences, so the files read as plain-text IDs in a language one can tell.
    const QStringList english = {
        "Open the selected file",
        "Save your changes before closing",
        "Close this window now",
        "Quit the application",
        "Undo the last change",
        "Redo the change you undid",
        "Copy the selected text",
        "Paste from the clipboard",
        "Delete the selected items",
        "Find text in the document",
        "Replace all occurrences of the text",
        "Show the help for this page",
    };
    // Builds a PO file in which just one entry is translated. Among the twelve sentences only
    // "Save your changes before closing" starts with "Save", so it alone gets the given text and
    // the other eleven have an empty msgstr.
    const auto poFile = [&english](const char* language, const QByteArray& saveTranslation) {
        // The header names UTF-8 as the charset, because the translations include umlauts,
        // Devanagari and Bengali. The empty line that ends the header is the newline put in front
        // of each msgid below.
        QByteArray po = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Language: "
                        + QByteArray(language) + "\\n\"\n";
        for (const QString& msgid : english) {
            const QByteArray text = msgid.startsWith(QLatin1String("Save")) ? saveTranslation : QByteArray();
            po += "\nmsgid \"" + msgid.toUtf8() + "\"\nmsgstr \"" + text + "\"\n";
        }
        return po;
    };
    TestSupport::writeBytes(dir.filePath("gettext/po/de.po"), poFile("de", "Speichern Sie Ihre Änderungen"));
    TestSupport::writeBytes(dir.filePath("gettext/po/fr.po"), poFile("fr", "Enregistrez vos modifications"));
    TestSupport::writeBytes(dir.filePath("i18next/package.json"), R"({"dependencies": {"i18next": "^23.0.0"}})");
    TestSupport::writeBytes(dir.filePath("i18next/public/locales/en/translation.json"),
                            R"({"save": "Save", "open": "Open"})");
    TestSupport::writeBytes(dir.filePath("i18next/public/locales/de/translation.json"),
                            R"({"save": "Speichern", "open": "Öffnen"})");
    TestSupport::writeBytes(dir.filePath("rails/Gemfile"), "source 'https://rubygems.org'\ngem 'rails', '~> 7.1'\n");
    TestSupport::writeBytes(dir.filePath("rails/config/locales/en.yml"), "en:\n  save: Save\n  open: Open\n");
    TestSupport::writeBytes(dir.filePath("rails/config/locales/de.yml"), "de:\n  save: Speichern\n  open: Öffnen\n");
    // Rails locale files without their app: Rails by their content alone.
    TestSupport::writeBytes(dir.filePath("rails-files/de.yml"),
                            "---\nde:\n  save: Speichern\n  open: Öffnen\n  days:\n  - So\n  - Mo\n");
    // The three files start differently: the German one with a document marker, this one with a
    // comment and an empty line, the Russian one with its language key at once. Each also has a
    // list under "days", so not all values are plain strings.
    TestSupport::writeBytes(dir.filePath("rails-files/en.yml"),
                            "# Files in the config/locales directory are used for internationalization.\n\nen:\n"
                            "  save: Save\n  open: Open\n  days:\n  - Sun\n  - Mon\n");
    TestSupport::writeBytes(dir.filePath("rails-files/ru.yml"),
                            "ru:\n  save: Сохранить\n  open: Открыть\n  days:\n  - Вс\n  - Пн\n");

    // A Symfony app's folder with only its German file: every unit carries
    // its English source.
    TestSupport::writeBytes(dir.filePath("symfony/composer.json"), R"({"require": {"symfony/translation": "^6.4"}})");
    // The unit's id differs from its resname and source here. The case below looks for the concept
    // under the id "Yh2Fs3p" and expects the source "save", in lower case, as its English text.
    TestSupport::writeBytes(
        dir.filePath("symfony/translations/messages.de.xlf"),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<xliff xmlns=\"urn:oasis:names:tc:xliff:document:1.2\" version=\"1.2\">\n"
        "  <file source-language=\"en\" target-language=\"de\" datatype=\"plaintext\" original=\"file.ext\">\n"
        "    <header>\n      <tool tool-id=\"symfony\" tool-name=\"Symfony\"/>\n    </header>\n"
        "    <body>\n"
        "      <trans-unit id=\"Yh2Fs3p\" resname=\"save\">\n        <source>save</source>\n"
        "        <target>Speichern</target>\n      </trans-unit>\n"
        "      <trans-unit id=\"kT9x0aQ\" resname=\"open\">\n        <source>open</source>\n"
        "        <target>Öffnen</target>\n      </trans-unit>\n"
        "    </body>\n  </file>\n</xliff>\n");

    // Symfony's own shape: keys in "source", every language's text in "target".
    const auto symfonyFile = [](const char* language, const char* save, const char* open) {
        // The same key stands in id, resname and source, and only the target differs between
        // languages. The case below finds "action.save" under the name "save", because
        // conceptNamed compares the name of the node alone and not its path.
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<xliff xmlns=\"urn:oasis:names:tc:xliff:document:1.2\" version=\"1.2\">\n"
               "  <file source-language=\"en\" target-language=\""
               + QByteArray(language)
               + "\" datatype=\"plaintext\" original=\"file.ext\">\n    <body>\n"
                 "      <trans-unit id=\"action.save\" resname=\"action.save\">\n        <source>action.save</source>\n"
                 "        <target>"
               + QByteArray(save)
               + "</target>\n      </trans-unit>\n"
                 "      <trans-unit id=\"action.open\" resname=\"action.open\">\n        <source>action.open</source>\n"
                 "        <target>"
               + QByteArray(open) + "</target>\n      </trans-unit>\n    </body>\n  </file>\n</xliff>\n";
    };
    TestSupport::writeBytes(dir.filePath("symfony-keys/composer.json"), R"({"require": {"symfony/translation": "^6.4"}})");
    TestSupport::writeBytes(dir.filePath("symfony-keys/translations/messages.en.xlf"), symfonyFile("en", "Save", "Open"));
    TestSupport::writeBytes(dir.filePath("symfony-keys/translations/messages.de.xlf"),
                            symfonyFile("de", "Speichern", "Öffnen"));
    // One XLIFF file whose name holds no language.
    TestSupport::writeBytes(
        dir.filePath("xliff-single/strings.xlf"),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<xliff xmlns=\"urn:oasis:names:tc:xliff:document:1.2\" version=\"1.2\">\n"
        "  <file source-language=\"en\" target-language=\"de\" datatype=\"plaintext\" original=\"app\">\n"
        "    <body>\n"
        "      <trans-unit id=\"save\">\n        <source>Save</source>\n        <target>Speichern</target>\n"
        "      </trans-unit>\n"
        "      <trans-unit id=\"open\">\n        <source>Open</source>\n      </trans-unit>\n"
        "    </body>\n  </file>\n</xliff>\n");
    // India's languages, named with their region.
    TestSupport::writeBytes(dir.filePath("india/po/hi_IN.po"), poFile("hi_IN", "अपने बदलाव सहेजें"));
    TestSupport::writeBytes(dir.filePath("india/po/bn_IN.po"), poFile("bn_IN", "আপনার পরিবর্তনগুলি সংরক্ষণ করুন"));
    // A Laravel app, to which a language is added in the program.
    TestSupport::writeBytes(dir.filePath("laravel/composer.json"), R"({"require": {"laravel/framework": "^11.0"}})");
    TestSupport::writeBytes(dir.filePath("laravel/lang/en/app.php"),
                            "<?php\n\nreturn [\n    'save' => 'Save',\n    'open' => 'Open',\n];\n");
    TestSupport::writeBytes(dir.filePath("laravel/lang/de/app.php"),
                            "<?php\n\nreturn [\n    'save' => 'Speichern',\n    'open' => 'Öffnen',\n];\n");

    // What one dropped folder must turn into. The values are checked after the import, and most of
    // them again after reopening, so a case describes a state that has to survive saving and
    // loading.
    struct Case
    {
        // Besides naming the folder, this is part of the project file's and the picture's name,
        // and it selects the additional steps of the symfony, xliff-single and laravel cases.
        const char* folder;
        const char* framework;
        QList<Row> rows; // as the "Add languages" dialog offers them
        // Compared as a list, so the order counts. It can be longer than rows: gettext offers
        // German and French in the dialog, yet the project also has "en-US", whose texts are the
        // msgids.
        QStringList languages;
        QMap<QString, QString> paths; // of the package "main", relative to the folder
        const char* sourceLanguage;
        // True in the two gettext cases, where the ID is itself the English text, and false where
        // IDs are keys or unit ids.
        bool embedded;
        // The name of the one concept whose texts are compared in the editor, both after the
        // import and after reopening.
        const char* id;
        QMap<QString, QString> texts;
    };
    const Case cases[] = {
        {"gettext",
         "gettext",
         {{".../de.po", "de-DE"}, {".../fr.po", "fr-FR"}},
         {"de-DE", "en-US", "fr-FR"},
         {{"de-DE", "po/de.po"}, {"fr-FR", "po/fr.po"}},
         "en-US",
         true,
         "Save your changes before closing",
         {{"de-DE", "Speichern Sie Ihre Änderungen"},
          {"en-US", "Save your changes before closing"},
          {"fr-FR", "Enregistrez vos modifications"}}},
        {"i18next",
         "i18next",
         {{".../public/locales/de/", "de-DE"}, {".../public/locales/en/", "en-US"}},
         {"de-DE", "en-US"},
         {{"de-DE", "public/locales/de"}, {"en-US", "public/locales/en"}},
         "",
         false,
         "save",
         {{"de-DE", "Speichern"}, {"en-US", "Save"}}},
        {"rails",
         "rails-yaml",
         {{".../de.yml", "de-DE"}, {".../en.yml", "en-US"}},
         {"de-DE", "en-US"},
         {{"de-DE", "config/locales/de.yml"}, {"en-US", "config/locales/en.yml"}},
         "",
         false,
         "save",
         {{"de-DE", "Speichern"}, {"en-US", "Save"}}},
        {"rails-files",
         "rails-yaml",
         {{".../de.yml", "de-DE"}, {".../en.yml", "en-US"}, {".../ru.yml", "ru-RU"}},
         {"de-DE", "en-US", "ru-RU"},
         {{"de-DE", "de.yml"}, {"en-US", "en.yml"}, {"ru-RU", "ru.yml"}},
         "",
         false,
         "save",
         {{"de-DE", "Speichern"}, {"en-US", "Save"}, {"ru-RU", "Сохранить"}}},
        // The source language is the file's, its texts the units' sources;
        // its own file is written once a source text is edited.
        {"symfony",
         "xliff",
         {{".../translations/messages.de.xlf", "de-DE"}},
         {"de-DE", "en-US"},
         {{"de-DE", "translations/messages.de.xlf"}, {"en-US", "translations/messages.en.xlf"}},
         "en-US",
         false,
         "Yh2Fs3p",
         {{"de-DE", "Speichern"}, {"en-US", "save"}}},
        // The English file's targets are the source texts; the keys stay keys.
        {"symfony-keys",
         "xliff",
         {{".../translations/messages.de.xlf", "de-DE"}, {".../translations/messages.en.xlf", "en-US"}},
         {"de-DE", "en-US"},
         {{"de-DE", "translations/messages.de.xlf"}, {"en-US", "translations/messages.en.xlf"}},
         "en-US",
         false,
         "save",
         {{"de-DE", "Speichern"}, {"en-US", "Save"}}},
        // Its source language joins with the same file, whose sources are its texts.
        {"xliff-single",
         "xliff",
         {{".../strings.xlf", "de-DE"}},
         {"de-DE", "en-US"},
         {{"de-DE", "strings.xlf"}, {"en-US", "strings.xlf"}},
         "en-US",
         false,
         "save",
         {{"de-DE", "Speichern"}, {"en-US", "Save"}}},
        {"india",
         "gettext",
         {{".../bn_IN.po", "bn-IN"}, {".../hi_IN.po", "hi-IN"}},
         {"bn-IN", "en-US", "hi-IN"},
         {{"bn-IN", "po/bn_IN.po"}, {"hi-IN", "po/hi_IN.po"}},
         "en-US",
         true,
         "Save your changes before closing",
         {{"bn-IN", "আপনার পরিবর্তনগুলি সংরক্ষণ করুন"},
          {"en-US", "Save your changes before closing"},
          {"hi-IN", "अपने बदलाव सहेजें"}}},
        {"laravel",
         "laravel",
         {{".../lang/de/", "de-DE"}, {".../lang/en/", "en-US"}},
         {"de-DE", "en-US"},
         {{"de-DE", "lang/de"}, {"en-US", "lang/en"}},
         "",
         false,
         "save",
         {{"de-DE", "Speichern"}, {"en-US", "Save"}}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = dir.filePath(QString::fromUtf8(c.folder));
        // The project file is placed beside the dropped folder, for example
        // "gettext-project.verba" next to "gettext". The folder itself then holds translation
        // files and nothing of the program, which the xliff-single case checks.
        const QString saved = dir.filePath(QString::fromUtf8(c.folder) + QStringLiteral("-project.verba"));

        MainWindow* window = freshWindow();
        ASSERT_TRUE(window->projectWizard()->isActive());
        QList<Row> offered;
        QStringList modals;
        // The answerer is set up before the drop, because dialogs can open while the drop is still
        // being handled. It lives until the end of this round, so it also answers the dialogs of
        // the save. The lists and the path it refers to are declared earlier and outlive it.
        ModalAnswerer answerer([&](QWidget* modal) {
            modals << QString::fromLatin1(modal->metaObject()->className());
            if (auto* mapping = qobject_cast<LanguageMappingDialog*>(modal)) {
                const QList<LanguageComboBox*> boxes = mapping->languageBoxes();
                for (LanguageComboBox* box : boxes) {
                    // The display path sits in the same grid row, left of the box.
                    QString display;
                    for (QLabel* label : mapping->findChildren<QLabel*>()) {
                        // A label belongs to the box if both have the same parent, it lies to the
                        // left, and its top is less than one box height away. For a box at y 40
                        // with height 24, that means a label at y 17 to 63. The leading dots tell
                        // the path from other labels in the dialog.
                        if (label->parentWidget() == box->parentWidget() && qAbs(label->y() - box->y()) < box->height()
                            && label->x() < box->x() && label->text().startsWith(QStringLiteral("...")))
                            display = label->text();
                    }
                    // The code is recorded before a language is picked for an empty box, so the
                    // list holds what the dialog offered and not what the test chose.
                    offered.append({display, box->languageCode()});
                    // A file whose name tells no language: the user picks it.
                    if (box->languageCode().isEmpty())
                        box->setLanguageCode(QStringLiteral("de-DE"));
                }
                QTest::mouseClick(mapping->okButton(), Qt::LeftButton);
            } else if (modal->objectName() == QLatin1String("InfoOnSaveDialog")) {
                qobject_cast<QDialog*>(modal)->accept();
            } else if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
                chooser->selectFile(saved);
                // QFileDialog makes accept protected, while QDialog has it public. The call
                // through the base class compiles, and being virtual it still runs the file
                // dialog's own accept with the file selected above.
                static_cast<QDialog*>(chooser)->accept();
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                // Other dialogs are turned down, so that an unforeseen question ends in a failed
                // check and not in a test that hangs.
                dialog->reject();
            } else {
                modal->close();
            }
        });

        ASSERT_TRUE(dropOnStartPage(window, QDir::toNativeSeparators(folder)));
        // The start page gives way when the project is open. The next wait is for the last dialog
        // to disappear, since the window takes no input while one is up.
        ASSERT_TRUE(QTest::qWaitFor([window] { return !window->projectWizard()->isActive(); }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, 5000));
        QCoreApplication::processEvents();

        const ProjectPtr project = window->project();
        ASSERT_TRUE(project);
        // Importing may show the language dialog and nothing else. This is checked before the
        // save, which adds its own dialogs to the same list.
        EXPECT_EQ(modals, QStringList{QStringLiteral("LanguageMappingDialog")});
        // The sizes must match before the loop, as it uses one index for both lists.
        ASSERT_EQ(offered.size(), c.rows.size());
        for (int i = 0; i < offered.size(); ++i) {
            EXPECT_EQ(offered.at(i).displayPath, c.rows.at(i).displayPath);
            // The single file's language is the user's pick.
            if (QByteArray(c.folder) != "xliff-single") {
                EXPECT_EQ(offered.at(i).language, c.rows.at(i).language);
            }
        }
        EXPECT_EQ(project->frameworkProperty()->value(), QString::fromUtf8(c.framework));
        EXPECT_EQ(project->languageCodes(1), c.languages);
        QMap<QString, QString> expectedPaths;
        // A case gives its paths relative to the folder, while the project reports full ones:
        // "po/de.po" becomes the path of that file below the temporary directory. The map is used
        // again after reopening.
        for (auto it = c.paths.cbegin(); it != c.paths.cend(); ++it)
            expectedPaths.insert(it.key(), QDir(folder).filePath(it.value()));
        EXPECT_EQ(packagePaths(project, QStringLiteral("main")), expectedPaths);
        EXPECT_EQ(project->primaryLanguageProperty()->value(), QString::fromUtf8(c.sourceLanguage));
        EXPECT_EQ(project->embeddedSourceTexts(), c.embedded);
        ConceptNode* concept = conceptNamed(project, QString::fromUtf8(c.id));
        ASSERT_TRUE(concept);
        const QMap<QString, QString> shown = editorTexts(window, concept);
        EXPECT_EQ(shown, c.texts);
        QTest::qWait(50);
        window->grab().save(TestSupport::buildPath(QStringLiteral("real-window-%1.png").arg(QLatin1String(c.folder))));

        const QString german = QDir(folder).filePath(QStringLiteral("translations/messages.de.xlf"));
        // The bytes are read for the case "symfony" alone. The comparison is with the whole name,
        // so "symfony-keys" is not meant, although it has a file of the same name. In the other
        // cases the array stays empty, which switches off the check after the save.
        const QByteArray germanBefore =
            QByteArray(c.folder) == "symfony" ? TestSupport::readBytes(german) : QByteArray();
        // The imported project has no file of its own yet, so Ctrl+S leads to the dialogs that the
        // answerer handles, and the chosen path is the one in saved.
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(saved); }, 5000));
        EXPECT_FALSE(window->isModified());
        if (!germanBefore.isEmpty()) {
            // No text was edited, so saving the project must leave the translation file as it is,
            // byte for byte, and must not create the English one that the project already has a
            // path for.
            EXPECT_EQ(TestSupport::readBytes(german), germanBefore);
            EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("translations/messages.en.xlf"))))
                << "no source text was edited";
        }
        if (QByteArray(c.folder) == "xliff-single") {
            // An English text is written into the units' sources of the one file.
            const QString single = QDir(folder).filePath(QStringLiteral("strings.xlf"));
            // Read after the first save, so the comparison below shows the effect of the English
            // edit alone.
            const QByteArray before = TestSupport::readBytes(single);
            ConceptNode* open = conceptNamed(project, QStringLiteral("open"));
            ASSERT_TRUE(open);
            window->controller()->selectionModel()->setSelection({open});
            QCoreApplication::processEvents();
            EditSingleTranslationWidget* english = nullptr;
            for (EditConceptTranslationsWidget* block : window->translationEditor()->conceptWidgets()) {
                for (EditSingleTranslationWidget* row : block->rows()) {
                    if (row->translation() && row->translation()->language() == QLatin1String("en-US"))
                        english = row;
                }
            }
            ASSERT_TRUE(english);
            QTest::mouseClick(english->textEdit()->viewport(), Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([english] { return english->textEdit()->hasFocus(); }));
            QTest::keyClick(english->textEdit(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(english->textEdit(), QStringLiteral("Open file"));
            QTest::keyClick(english->textEdit(), Qt::Key_S, Qt::ControlModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isModified(); }, 5000));
            QTest::qWait(50);
            window->grab().save(TestSupport::buildPath(QStringLiteral("real-window-xliff-single-english-edit.png")));
            QByteArray expected = before;
            // The unit "open" has a source and no target. The edit must change that source and
            // nothing else: an added target, or a changed unit "save", would make the files
            // differ.
            expected.replace("<source>Open</source>", "<source>Open file</source>");
            EXPECT_EQ(TestSupport::readBytes(single), expected);
            // German and English share this file, so saving the English text must not produce a
            // second one beside it.
            EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("strings.xlf")});
        }
        if (QByteArray(c.folder) == "laravel") {
            // A language added in the program: its folder as Laravel names it,
            // and only the texts it has.
            ProjectController* controller = window->controller();
            // The language is added first and given its place second. The code is written "pt-BR"
            // in the project, while the folder uses an underscore, "pt_BR". That folder is not
            // among the files written above, so saving has to create it together with its app.php.
            ASSERT_TRUE(controller->addLanguage(QStringLiteral("pt-BR")));
            const QString ptFolder = QDir(folder).filePath(QStringLiteral("lang/pt_BR"));
            ASSERT_TRUE(controller->assignTranslationFile(QStringLiteral("main"), QStringLiteral("pt-BR"), ptFolder));
            ConceptNode* save = conceptNamed(project, QStringLiteral("save"));
            ASSERT_TRUE(save);
            EditSingleTranslationWidget* portuguese = nullptr;
            window->controller()->selectionModel()->setSelection({save});
            QCoreApplication::processEvents();
            for (EditConceptTranslationsWidget* block : window->translationEditor()->conceptWidgets()) {
                for (EditSingleTranslationWidget* row : block->rows()) {
                    if (row->translation() && row->translation()->language() == QLatin1String("pt-BR"))
                        portuguese = row;
                }
            }
            ASSERT_TRUE(portuguese);
            QTest::mouseClick(portuguese->textEdit()->viewport(), Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([portuguese] { return portuguese->textEdit()->hasFocus(); }));
            // Unlike the other edits, this one needs no Ctrl+A: the language has just been added
            // and has no text to replace.
            QTest::keyClicks(portuguese->textEdit(), QStringLiteral("Salvar"));
            window->grab().save(TestSupport::buildPath(QStringLiteral("real-window-laravel-new-language.png")));
            QTest::keyClick(portuguese->textEdit(), Qt::Key_S, Qt::ControlModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isModified(); }, 5000));
            // "open" has no Portuguese text, so its key is left out and not written with an empty
            // value. The exact bytes also fix the layout of a newly created file.
            EXPECT_EQ(TestSupport::readBytes(ptFolder + QStringLiteral("/app.php")),
                      QByteArray("<?php\n\nreturn [\n    'save' => 'Salvar',\n];\n"));
            // The project now holds a language the case does not list.
            closeWindow(window);
            continue;
        }
        // The first window is closed before the second opens, so what the second shows has to come
        // from the files on disk.
        closeWindow(window);

        MainWindow* reopened = freshWindow();
        QTest::qWait(50);
        reopened->grab().save(TestSupport::buildPath(QStringLiteral("real-window-start-page.png")));
        // This time the project file is dropped and not the folder, so the project is loaded and
        // not imported again.
        ASSERT_TRUE(dropOnStartPage(reopened, saved));
        ASSERT_TRUE(QTest::qWaitFor([reopened] { return !reopened->projectWizard()->isActive(); }, 10000));
        ASSERT_TRUE(reopened->project());
        EXPECT_EQ(reopened->project()->frameworkProperty()->value(), QString::fromUtf8(c.framework));
        EXPECT_EQ(reopened->project()->languageCodes(1), c.languages);
        EXPECT_EQ(packagePaths(reopened->project(), QStringLiteral("main")), expectedPaths);
        EXPECT_EQ(reopened->project()->primaryLanguageProperty()->value(), QString::fromUtf8(c.sourceLanguage));
        // The window must now stand for the saved file itself, so that a later save goes there.
        EXPECT_EQ(reopened->filePath(), saved);
        ConceptNode* again = conceptNamed(reopened->project(), QString::fromUtf8(c.id));
        ASSERT_TRUE(again);
        // The texts are the same as before saving. This holds for xliff-single too, because its
        // edit changed the concept "open" while the case looks at "save".
        EXPECT_EQ(editorTexts(reopened, again), c.texts);
        // Loading a project, and selecting a concept to read its texts, must not count as a
        // change.
        EXPECT_FALSE(reopened->isModified());
        closeWindow(reopened);
    }
}
