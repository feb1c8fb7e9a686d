/*
 * Sends mouse and key events to a main window as a user would, then checks what they did to the
 * project's texts, the selection, the undo action, the clipboard, the files on disk and the
 * painted fields. The fixture supplies a project in two ways: a copy of the demo folder opened
 * from disk, or a small one built in memory. Tests select IDs through the controller's selection
 * model, let pending events run so that the editor shows matching rows, and then fetch the field
 * to work in by its language. Commands that open a dialog need their answerer in place beforehand,
 * as it handles the dialog while the command is still running. Keys depend on the active window
 * and the focused widget, so tests establish both before they type.
 */
#include "WindowTestSupport.h"

#include "model/ConceptNode.h"
#include "model/PackageNode.h"
#include "model/Translation.h"
#include "project/GlobalSettings.h"
#include "services/translation/MachineTranslationTitleBar.h"
#include "services/translation/MachineTranslationWidget.h"
#include "services/translation/SuggestionButton.h"
#include "services/translation/TranslationCache.h"
#include "support/OnlineServiceStandIn.h"
#include "support/QtPrinters.h"
#include "ui/idtree/ConceptSidebar.h"
#include "ui/idtree/ConceptTreeView.h"
#include "ui/idtree/QuickFilterWidget.h"
#include "ui/mainwindow/EditConceptTranslationsWidget.h"
#include "ui/mainwindow/EditSingleTranslationWidget.h"
#include "ui/mainwindow/QuickSearchWidget.h"
#include "ui/mainwindow/TranslationEditor.h"
#include "ui/mainwindow/TranslationFlagsWidget.h"
#include "widgets/ResizingTextEdit.h"

#include "model/ModelTestSupport.h"

#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>

using namespace WindowTestSupport;

// The window driven from the keyboard and the mouse, as a user works in it.
class MainWindowUserTest : public WindowTest
{
protected:
    // A fatal failure here makes googletest skip the test body. No test therefore goes on to send
    // keys to a window that never became active, where the focus checks would fail for a reason
    // unrelated to the code under test.
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Opens a fresh copy of the demo, so a test may edit and save without touching the source
    // tree. The result is null when the path leads to no node or to one of another type. As the
    // function returns a value it can use only the non-fatal EXPECT macros, which is why callers
    // assert the returned pointer themselves.
    ConceptNode* openDemoAndSelect(const QString& id)
    {
        const QString folder = dir.filePath(QStringLiteral("demo"));
        TestSupport::copyDirectory(TestSupport::sourcePath(QStringLiteral("examples/demo")), folder);
        EXPECT_TRUE(window->openFile(QDir(folder).filePath(QStringLiteral("demo.verba"))));
        auto* concept = dynamic_cast<ConceptNode*>(window->project()->nodeAtPath({QStringLiteral("demo"), id}));
        EXPECT_TRUE(concept);
        window->controller()->selectionModel()->setSelection({concept});
        // The editor's rows are looked up right after this call; running the pending events first
        // lets it catch up with the new selection.
        QCoreApplication::processEvents();
        return concept;
    }

    // Finds the field for a language by walking the editor's blocks in order and taking the first
    // visible row without a plural form. With several IDs selected the first matching block wins,
    // so callers that mean a certain ID select just that one. Returns null when nothing matches,
    // for instance when the language is not shown.
    EditSingleTranslationWidget* row(const QString& language) const
    {
        for (EditConceptTranslationsWidget* block : window->translationEditor()->conceptWidgets()) {
            for (EditSingleTranslationWidget* row : block->rows()) {
                // The translation is tested before it is used, so a row without one is passed
                // over.
                if (row->translation() && row->translation()->language() == language
                    && row->translation()->pluralForm().isEmpty() && row->isVisible())
                    return row;
            }
        }
        return nullptr;
    }

    // An editable project: i18next JSON, two languages, app.title and app.intro.
    ConceptNode* installJsonProject()
    {
        using namespace ModelTestSupport;
        const ProjectPtr project = installProject(QStringLiteral("i18next"));
        addLanguage(project.data(), QStringLiteral("en-US"));
        addLanguage(project.data(), QStringLiteral("de-DE"));
        addTranslationPackage(project.data(), QStringLiteral("app"));
        auto* package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("app"));
        ConceptNode* title = nullptr;
        // The order matters: each pass overwrites the result, so the function returns the last ID
        // created, app.title. Tests that need app.intro look it up by its path.
        for (const char* name : {"intro", "title"}) {
            auto* concept = addPathNode<ConceptNode>(package, QString::fromLatin1(name));
            addTranslation(concept, QStringLiteral("en-US"), QString(), QString::fromLatin1(name));
            title = concept;
        }
        // The window receives the project after its languages and nodes are in place, so it has
        // the complete tree to show from the start.
        window->setNewProject(project);
        return title;
    }

    // The visible page of the stack changes with the list and tree commands and with the ID
    // filter, so ask again after such a step instead of keeping the pointer. Null if the current
    // page is not a concept tree view.
    ConceptTreeView* shownTreeView() const
    {
        return qobject_cast<ConceptTreeView*>(window->conceptSidebar()->viewStack()->currentWidget());
    }
};

TEST_F(MainWindowUserTest, TypingInATranslationIsUndoneThroughTheEditMenu)
{
    ConceptNode* welcome = openDemoAndSelect(QStringLiteral("Welcome"));
    ASSERT_TRUE(welcome);
    EditSingleTranslationWidget* german = row(QStringLiteral("de-DE"));
    ASSERT_TRUE(german);
    // A copy of the text, not a reference into the translation, so it still holds the starting
    // value after the edits below.
    const QString before = german->translation()->text();

    // A text edit is a scroll area: mouse events belong to its viewport, while key events go to
    // the widget itself. The click is what gives the field the focus.
    QTest::mouseClick(german->textEdit()->viewport(), Qt::LeftButton);
    ASSERT_TRUE(german->textEdit()->hasFocus());
    // Ctrl+End puts the cursor behind the last character, wherever the click placed it, so the
    // typed characters are appended.
    QTest::keyClick(german->textEdit(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(german->textEdit(), QStringLiteral("!?"));
    EXPECT_EQ(german->translation()->text(), before + QStringLiteral("!?"));

    // Delete edits the text here; it removes no ID.
    QTest::keyClick(german->textEdit(), Qt::Key_Left);
    // The text ends in "!?" and Left has put the cursor between the two characters, so Delete
    // takes the "?" and leaves the "!".
    QTest::keyClick(german->textEdit(), Qt::Key_Delete);
    EXPECT_EQ(german->translation()->text(), before + QStringLiteral("!"));
    EXPECT_TRUE(window->project()->nodeAtPath({QStringLiteral("demo"), QStringLiteral("Welcome")}));

    // The spy shows that Ctrl+Z reaches the window's undo action even though a text field has the
    // focus. One undo is expected to take back the whole run of edits, both typed characters and
    // the deletion, and not just the last key.
    QSignalSpy undo(window->undoAction(), &QAction::triggered);
    QTest::keyClick(german->textEdit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undo.count(), 1);
    EXPECT_EQ(german->translation()->text(), before);

    // Alt+1 copies the focused ID.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(german->textEdit(), Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Welcome"));
}

TEST_F(MainWindowUserTest, ASuggestionTakenWithCtrl1IsUndoneThroughTheEditMenu)
{
    OnlineServiceStandIn server;
    server.setTranslators(QJsonObject{{QStringLiteral("google"), QJsonArray{QStringLiteral("de-DE")}}});
    // An entry cached by an earlier lookup could answer in place of the server set up here, so the
    // cache starts out empty.
    TranslationCache::instance()->clear();
    GlobalSettings().setTranslationSuggestionsAgreementAccepted(true);
    // Later windows of this process must not ask the real service.
    const auto revoke = qScopeGuard([] { GlobalSettings().setTranslationSuggestionsAgreementAccepted(false); });
    ConceptNode* welcome = openDemoAndSelect(QStringLiteral("Welcome"));
    ASSERT_TRUE(welcome);
    window->showMachineTranslations(true);
    ASSERT_TRUE(window->machineTranslationWidget()->isVisible());
    EditSingleTranslationWidget* german = row(QStringLiteral("de-DE"));
    ASSERT_TRUE(german);
    const QString before = german->translation()->text();

    QTest::mouseClick(german->textEdit()->viewport(), Qt::LeftButton);
    ASSERT_TRUE(german->textEdit()->hasFocus());
    const QString suggestion = OnlineServiceStandIn::echo(QStringLiteral("Welcome"), QStringLiteral("de-DE"));
    SuggestionButton* button = nullptr;
    // The suggestion arrives asynchronously, so the condition is polled for up to five seconds.
    // Each poll searches the buttons again and resets the pointer to null unless there is exactly
    // one; a button deleted between two polls is thus never used through an old pointer.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto buttons = window->machineTranslationWidget()->findChildren<SuggestionButton*>();
            button = buttons.size() == 1 ? buttons.first() : nullptr;
            return button && button->isVisible();
        },
        5000));
    EXPECT_EQ(button->suggestionText(), suggestion);

    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::keyClick(german->textEdit(), Qt::Key_1, Qt::ControlModifier);
    // The click may already have happened by the time the key call returns. Waiting alone would
    // then miss it, because the spy's wait() looks for a further signal, so the count is tested
    // first.
    ASSERT_TRUE(clicked.count() == 1 || clicked.wait(2000));
    EXPECT_EQ(german->translation()->text(), suggestion);
    EXPECT_EQ(window->undoAction()->text(), QStringLiteral("Undo change translation"));

    // Undo is triggered on the action directly; the route through the keyboard is covered by the
    // typing test.
    window->undoAction()->trigger();
    EXPECT_EQ(german->translation()->text(), before);

    // The title bar's settings button opens this window's project settings.
    ModalAnswerer answerer;
    // The answerer is declared before the click because a modal dialog can hold up click() until
    // it closes, leaving no later point at which to answer it.
    window->machineTranslationWidget()->titleBar()->configureButton()->click();
    ASSERT_EQ(answerer.classNames(), QStringList{QStringLiteral("ProjectConfigurationDialog")});
}

TEST_F(MainWindowUserTest, PreTranslateFillsTheEmptyTextsAndOneUndoRestoresThem)
{
    OnlineServiceStandIn server;
    server.setTranslators(QJsonObject{{QStringLiteral("google"), QJsonArray{QStringLiteral("de-DE")}}});
    TranslationCache::instance()->clear();
    ConceptNode* welcome = openDemoAndSelect(QStringLiteral("Welcome"));
    ASSERT_TRUE(welcome);
    // Nothing is selected when the command runs, yet both emptied texts are expected to be filled:
    // the command is not tied to the current selection.
    window->controller()->selectionModel()->clearSelection();
    // Filled in the order of the loop, so index 0 is "Welcome" and index 1 is "Save changes before
    // closing?"; the checks at the end rely on this.
    QList<Translation*> emptied;
    for (const char* id : {"Welcome", "Save changes before closing?"}) {
        auto* concept = dynamic_cast<ConceptNode*>(window->project()->nodeAtPath({QStringLiteral("demo"), QString::fromLatin1(id)}));
        ASSERT_TRUE(concept) << id;
        Translation* german = concept->translation(QStringLiteral("de-DE"), QString());
        german->textProperty()->setValue(QString());
        emptied << german;
    }
    // The control value: this ID keeps its German text, and pre-translation must leave it as it
    // was.
    const QString kept = dynamic_cast<ConceptNode*>(window->project()->nodeAtPath(
                                                        {QStringLiteral("demo"), QStringLiteral("Loading your files...")}))
                             ->translation(QStringLiteral("de-DE"), QString())
                             ->text();

    // Declared outside the callback because the callback returns long before the dialog is
    // finished, and the timer has to go on firing after that.
    QTimer translateWhenReady;
    ModalAnswerer answerer([&](QWidget* modal) {
        // The answerer reports other modal windows too; just the pre-translate dialog gets the
        // timer.
        if (!modal->inherits("PreTranslateDialog"))
            return;
        // The button may not be enabled yet when the dialog appears, so every tick looks again and
        // clicks once it can. The dialog is the context object of the connection, so Qt drops the
        // connection when the dialog is destroyed and the lambda cannot run with a dead pointer.
        QObject::connect(&translateWhenReady, &QTimer::timeout, modal, [modal] {
            auto* translate = modal->findChild<QPushButton*>(QStringLiteral("translateButton"));
            if (translate && translate->isEnabled())
                translate->click();
        });
        translateWhenReady.start(5);
    });
    action("&Pre-Translate...")->trigger();
    // The timer outlives the dialog, so it is stopped as soon as the command returns.
    translateWhenReady.stop();
    // Checks the first window seen, which leaves room for further ones, such as a closing message,
    // after the dialog.
    ASSERT_EQ(answerer.classNames().first(), QStringLiteral("PreTranslateDialog"));
    EXPECT_EQ(emptied.at(0)->text(), OnlineServiceStandIn::echo(QStringLiteral("Welcome"), QStringLiteral("de-DE")));
    EXPECT_EQ(emptied.at(1)->text(), OnlineServiceStandIn::echo(QStringLiteral("Save changes before closing?"), QStringLiteral("de-DE")));
    EXPECT_EQ(dynamic_cast<ConceptNode*>(window->project()->nodeAtPath(
                                             {QStringLiteral("demo"), QStringLiteral("Loading your files...")}))
                  ->translation(QStringLiteral("de-DE"), QString())
                  ->text(),
              kept);

    EXPECT_EQ(window->undoAction()->text(), QStringLiteral("Undo pre-translate"));
    // A single undo has to empty both texts again, so the command must have put all its changes
    // into one undo step.
    window->undoAction()->trigger();
    EXPECT_EQ(emptied.at(0)->text(), QString());
    EXPECT_EQ(emptied.at(1)->text(), QString());
}

// Each pass removes one ID with one of the two key sequences: Delete takes app.title, then
// Ctrl+Backspace takes app.intro.
TEST_F(MainWindowUserTest, DeleteInTheIdPanelRemovesTheSelectedIds)
{
    ConceptNode* title = installJsonProject();
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_Backspace)}) {
        const ProjectPtr project = window->project();
        // In the first pass the pointer from the setup is used; it is set to null at the end of
        // that pass, so the second pass falls through to the lookup of app.intro.
        ConceptNode* concept = title ? title : dynamic_cast<ConceptNode*>(project->nodeAtPath({"app", "intro"}));
        ASSERT_TRUE(concept);
        window->controller()->selectionModel()->setSelection({concept});
        ConceptTreeView* view = shownTreeView();
        ASSERT_TRUE(view);
        // The keys mean "remove IDs" while the panel has the focus. In a translation field Delete
        // edits the text instead, as the typing test shows.
        view->setFocus();
        QCoreApplication::processEvents();
        QSignalSpy removed(action("&Remove IDs"), &QAction::triggered);
        QTest::keySequence(view, keys);
        EXPECT_EQ(removed.count(), 1) << keys.toString().toStdString();
        EXPECT_FALSE(project->nodeAtPath(concept->treePath())) << keys.toString().toStdString();
        title = nullptr;
    }
}

TEST_F(MainWindowUserTest, ShortcutsReachTheirCommands)
{
    ConceptNode* title = installJsonProject();
    window->controller()->selectionModel()->setSelection({title});
    QCoreApplication::processEvents();
    ModalAnswerer answerer;
    // Pairs a key sequence with the text of the action it must trigger. The texts are used to look
    // the actions up, so they have to match exactly, mnemonic ampersands and dots included. The
    // last entry uses the platform's standard key for New instead of a fixed combination.
    const QList<QPair<QKeySequence, QString>> table = {
        {QKeySequence(QStringLiteral("Ctrl+L")), "List view"},
        {QKeySequence(QStringLiteral("Ctrl+T")), "Tree view"},
        {QKeySequence(QStringLiteral("Ctrl+F")), "Find..."},
        {QKeySequence(QStringLiteral("F3")), "Find next"},
        {QKeySequence(QStringLiteral("Shift+Ctrl+D")), "Set Filter..."},
        {QKeySequence(QStringLiteral("Ctrl+D")), "Filter by ID..."},
        {QKeySequence(QStringLiteral("Shift+F1")), "Statistics"},
        {QKeySequence(QStringLiteral("Alt+Ctrl+N")), "Add IDs from source code..."},
        {QKeySequence(QKeySequence::New), "Add &ID..."},
    };
    for (const auto& [keys, text] : table) {
        QAction* target = action(text);
        ASSERT_TRUE(target) << text.toStdString();
        // Qt does not trigger a disabled action by its shortcut, so this check tells a disabled
        // command apart from a wrong or ambiguous key.
        ASSERT_TRUE(target->isEnabled()) << text.toStdString();
        QSignalSpy triggered(target, &QAction::triggered);
        // From the ID panel, where no text field claims the keys; a closed
        // dialog leaves the window to be activated again.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // Fetched anew in each pass, because the first two commands switch between the list and
        // the tree and so change which view is shown.
        shownTreeView()->setFocus();
        QTest::keySequence(shownTreeView(), keys);
        EXPECT_EQ(triggered.count(), 1) << text.toStdString();
    }
    // The dialogs the commands open came and went.
    for (const char* name : {"ConceptFilterDialog", "StatisticsDialog", "ExtractIDsFromSourceDialog",
                             "AddConceptDialog"})
        EXPECT_TRUE(answerer.classNames().contains(QString::fromLatin1(name)))
            << name << " in " << answerer.classNames().join(QLatin1Char(',')).toStdString();
}

namespace {

// Every translation's stored text and the text of its field, so a test sees
// damage typed into a field before the field commits it.
QStringList shownTexts(const TranslationEditor* editor)
{
    QStringList texts;
    for (EditConceptTranslationsWidget* block : editor->conceptWidgets()) {
        for (EditSingleTranslationWidget* row : block->rows()) {
            // Each entry joins the stored and the displayed text, for example "Welcome|Welcome".
            // If a key reaches the field but is not committed, the part behind the bar changes
            // alone. Hidden rows are left out, so two snapshots compare equal only while the same
            // rows are shown in the same order.
            if (row->isVisible())
                texts << row->translation()->text() + QLatin1Char('|') + rawPlainText(row->textEdit());
        }
    }
    return texts;
}

// VX_SCREENSHOT_DIR, when set, receives a picture of the window.
void saveScreenshot(QWidget* window, const QString& picture)
{
    const QString folder = qEnvironmentVariable("VX_SCREENSHOT_DIR");
    // Without the variable nothing is written, so an ordinary run leaves no pictures behind.
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window->grab().save(QDir(folder).filePath(picture));
}

// The same for the whole screen once the window shown over it is painted.
void saveScreenGrab(QWidget* shown, const QString& picture)
{
    const QString folder = qEnvironmentVariable("VX_SCREENSHOT_DIR");
    if (folder.isEmpty() || !QGuiApplication::primaryScreen())
        return;
    // Exposure says that the window is on screen, not that everything in it has been painted,
    // hence the further half second before the grab.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(shown));
    QTest::qWait(500);
    QDir().mkpath(folder);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(picture));
}

} // namespace

// Return in the find field goes on to the next hit and never types into the
// one shown: the keyboard stays in the field until Escape hands it over to
// the hit.
TEST_F(MainWindowUserTest, FindKeepsTheKeyboardInTheFindFieldUntilEscape)
{
    ASSERT_TRUE(openDemoAndSelect(QStringLiteral("Welcome")));
    // With all IDs selected the search can walk from one ID to the next; with just "Welcome"
    // selected it would have no hit for "file".
    window->controller()->selectionModel()->selectAll();
    QCoreApplication::processEvents();
    TranslationEditor* editor = window->translationEditor();
    // The snapshot that later proves that neither Return nor any other search key changed a text.
    const QStringList before = shownTexts(editor);
    ASSERT_FALSE(before.isEmpty());

    shownTreeView()->setFocus();
    QTest::keySequence(shownTreeView(), QKeySequence(QStringLiteral("Ctrl+F")));
    QLineEdit* field = editor->quickSearch()->lineEdit();
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("file"));

    // The keys, then the field text and the start of the hit shown.
    const struct {
        const char* keys;
        const char* text;
        int start;
    } steps[] = {
        {"Return", "%d file selected", 3},          {"Return", "%d files selected", 3},
        {"Shift+Return", "%d file selected", 3},    {"F3", "%d files selected", 3},
        {"F3", "Loading your files...", 13},        {"Shift+F3", "%d files selected", 3},
    };
    // The steps build on each other: forward to the first and second hit, back to the first,
    // forward twice to the third, and back to the second. The start is the offset of "file" in the
    // text: 3 in "%d file selected", 13 in "Loading your files...".
    for (const auto& step : steps) {
        SCOPED_TRACE(step.keys);
        // Where the user's keys go: the focused widget.
        ASSERT_TRUE(QApplication::focusWidget());
        // Sent to whichever widget has the focus and not simply to the find field. Had a hit taken
        // the keyboard, Return would land in its text, and the comparison after the loop would
        // show it.
        QTest::keySequence(QApplication::focusWidget(), QKeySequence(QString::fromLatin1(step.keys)));
        ResizingTextEdit* hit = editor->matchField();
        ASSERT_TRUE(hit);
        EXPECT_TRUE(field->hasFocus());
        EXPECT_FALSE(hit->hasFocus());
        EXPECT_EQ(rawPlainText(hit), QString::fromLatin1(step.text));
        EXPECT_EQ(hit->textCursor().selectionStart(), step.start);
        EXPECT_EQ(hit->textCursor().selectedText(), QStringLiteral("file"));
    }
    EXPECT_EQ(field->text(), QStringLiteral("file"));
    EXPECT_EQ(shownTexts(editor), before);
    saveScreenshot(window, QStringLiteral("find-hit.png"));

    // Escape: the bar closes and the keyboard goes to the hit, still selected.
    ResizingTextEdit* last = editor->matchField();
    // The hit is fetched before this key, since the checks that follow need the field that was the
    // match when the bar closed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(editor->quickSearch()->isHidden());
    EXPECT_TRUE(last->hasFocus());
    EXPECT_EQ(last->textCursor().selectedText(), QStringLiteral("file"));
    // The last hit starts at 3 and "file" has 4 characters, so the position behind it is 3 + 4 =
    // 7.
    EXPECT_EQ(window->controller()->selectionModel()->selectionStart(), 7) << "the search goes on behind the hit";

    // From a text field the next hit takes the keyboard.
    QTest::keyClick(last, Qt::Key_F3);
    // The next hit after "%d files selected" is the "Loading your files..." text, as in the steps
    // above. This time the key was pressed in a text field, so the focus moves along to the new
    // hit.
    ASSERT_TRUE(editor->matchField());
    EXPECT_TRUE(editor->matchField()->hasFocus());
    EXPECT_EQ(rawPlainText(editor->matchField()), QStringLiteral("Loading your files..."));
    EXPECT_EQ(shownTexts(editor), before);
}

// A miss turns the find field red and says so, with a link that selects
// every ID and searches them.
TEST_F(MainWindowUserTest, AMissSaysSoAndOffersToSearchAllIds)
{
    ASSERT_TRUE(openDemoAndSelect(QStringLiteral("Welcome")));
    TranslationEditor* editor = window->translationEditor();
    QuickSearchWidget* bar = editor->quickSearch();
    shownTreeView()->setFocus();
    QTest::keySequence(shownTreeView(), QKeySequence(QStringLiteral("Ctrl+F")));
    QLineEdit* field = bar->lineEdit();
    ASSERT_TRUE(field->hasFocus());
    // "Datei" occurs in German texts of the demo but not in those of "Welcome", the one ID
    // selected, so the first search must miss and the search of all IDs must hit.
    QTest::keyClicks(field, QStringLiteral("Datei"));
    QTest::keyClick(field, Qt::Key_Return);
    QCoreApplication::processEvents();

    EXPECT_TRUE(bar->notFoundLabel()->isVisible());
    EXPECT_EQ(bar->notFoundLabel()->text(), QStringLiteral("Not found in the selected IDs"));
    ASSERT_TRUE(bar->searchAllLink()->isVisible());
    // As painted: a red frame around a pale field, clear of its text, which
    // stays dark and readable.
    const QImage missed = field->grab().toImage();
    // Sampled at half height: 12 pixels in from the right edge lies in the background, past the
    // short search text, and the last column is the frame.
    EXPECT_EQ(missed.pixelColor(missed.width() - 12, missed.height() / 2), QColor(0xff, 0xe0, 0xe0));
    EXPECT_EQ(missed.pixelColor(missed.width() - 1, missed.height() / 2), QColor(0xe0, 0x00, 0x00));
    EXPECT_EQ(field->palette().color(QPalette::Text), QColor(Qt::black));
    saveScreenshot(window, QStringLiteral("find-miss.png"));

    QLabel* link = bar->searchAllLink();
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    QCoreApplication::processEvents();
    ItemSelectionModel* selection = window->controller()->selectionModel().data();
    EXPECT_EQ(selection->selectedConcepts().size(), 5);
    // The controller's selection and the view's own selection are separate models; both have to
    // hold the demo's five IDs.
    EXPECT_EQ(shownTreeView()->selectionModel()->selectedRows().size(), 5) << "the ID panel shows them selected";
    EXPECT_FALSE(bar->showsNotFound());
    EXPECT_TRUE(field->hasFocus());
    const QImage found = field->grab().toImage();
    // Same spot as in the picture of the miss, so the pale red must be gone from it once the
    // search succeeds.
    EXPECT_NE(found.pixelColor(found.width() - 12, found.height() / 2), QColor(0xff, 0xe0, 0xe0));
    ASSERT_TRUE(editor->matchField());
    EXPECT_EQ(editor->matchField()->textCursor().selectedText(), QStringLiteral("Datei"));
    saveScreenshot(window, QStringLiteral("find-all.png"));

    // With every ID selected a miss offers no link.
    field->selectAll();
    // The old search text is selected, so typing replaces it instead of adding to it.
    QTest::keyClicks(field, QStringLiteral("nowhere"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(bar->notFoundLabel()->isVisible());
    EXPECT_FALSE(bar->searchAllLink()->isVisible());
}

// The ID filter and the selection agree: an ID the filter hides leaves the
// selection, and clearing the filter brings no hidden ID back into it.
TEST_F(MainWindowUserTest, AnIdFilterTakesTheIdsItHidesOutOfTheSelection)
{
    ASSERT_TRUE(openDemoAndSelect(QStringLiteral("Welcome")));
    TranslationEditor* editor = window->translationEditor();
    ItemSelectionModel* selection = window->controller()->selectionModel().data();
    // Every ID selected, as "Search all IDs" leaves it.
    shownTreeView()->setFocus();
    QTest::keySequence(shownTreeView(), QKeySequence(QStringLiteral("Ctrl+F")));
    QTest::keyClicks(editor->quickSearch()->lineEdit(), QStringLiteral("Datei"));
    QTest::keyClick(editor->quickSearch()->lineEdit(), Qt::Key_Return);
    QLabel* link = editor->quickSearch()->searchAllLink();
    ASSERT_TRUE(link->isVisible());
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    QCoreApplication::processEvents();
    // The starting point for the filter: all five IDs are selected, so any ID missing from the
    // selection later was taken out by the filter.
    ASSERT_EQ(selection->selectedConcepts().size(), 5);

    shownTreeView()->setFocus();
    QTest::keySequence(shownTreeView(), QKeySequence(QStringLiteral("Ctrl+D")));
    QLineEdit* filter = window->conceptSidebar()->quickFilter()->lineEdit();
    ASSERT_TRUE(filter->hasFocus());
    QTest::keyClicks(filter, QStringLiteral("Open"));
    QCoreApplication::processEvents();
    ConceptTreeView* list = window->conceptSidebar()->listView();
    // While a filter is typed the sidebar shows the flat list, so its row count is the number of
    // IDs that pass the filter.
    ASSERT_EQ(shownTreeView(), list);
    ASSERT_EQ(list->model()->rowCount(), 1);
    const QList<ConceptNode*> selected = selection->selectedConcepts();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_TRUE(selected.first()->name().startsWith(QStringLiteral("Open"))) << selected.first()->name().toStdString();
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(editor->conceptWidgets().size(), 1) << "the editor shows only the ID the list shows";

    // Escape empties the filter: every ID is listed, only the one stays selected.
    QTest::keyClick(filter, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->model()->rowCount(), 5);
    // All five rows are back, but the four that were hidden must not be selected again, neither
    // here nor in the view.
    EXPECT_EQ(selection->selectedConcepts().size(), 1);
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
}

// A language whose file did not read holds nothing of it: its fields are
// read-only and say why, and texts the project gives it some other way are
// written nowhere, so the window stays unsaved and closing asks.
TEST_F(MainWindowUserTest, ALanguageWhoseFileDidNotReadIsReadOnlyAndItsTextsKeepTheWindowUnsaved)
{
    const QString folder = dir.filePath(QStringLiteral("demo"));
    TestSupport::copyDirectory(TestSupport::sourcePath(QStringLiteral("examples/demo")), folder);
    const QString german = folder + QStringLiteral("/po/de-DE.po");
    // Appends an entry with an unclosed quote to an otherwise readable file. The error costs the
    // whole language and not just that entry: the German text of "Welcome" is expected to be empty
    // below.
    const QByteArray broken = TestSupport::readBytes(german) + "\nmsgid \"unterminated\nmsgstr 12\n";
    TestSupport::writeBytes(german, broken);
    {
        // The answerer lives in its own block so that it is gone before the next one is set up;
        // the later saves follow the same pattern.
        ModalAnswerer answerer; // the report of the file that did not read
        ASSERT_TRUE(window->openFile(folder + QStringLiteral("/demo.verba")));
    }
    window->setFilePath(folder + QStringLiteral("/demo.verba"));
    auto* welcome =
        dynamic_cast<ConceptNode*>(window->project()->nodeAtPath({QStringLiteral("demo"), QStringLiteral("Welcome")}));
    ASSERT_TRUE(welcome);
    window->controller()->selectionModel()->setSelection({welcome});
    QCoreApplication::processEvents();
    ASSERT_FALSE(window->isModified());

    // The local variable hides the fixture's method of the same name, hence the explicit this.
    EditSingleTranslationWidget* row = this->row(QStringLiteral("de-DE"));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->textEdit()->isReadOnly());
    EXPECT_FALSE(row->flagsWidget()->isEnabled());
    const QString said = row->textEdit()->placeholderText();
    EXPECT_TRUE(said.startsWith(QStringLiteral("Read-only, the file did not read: de-DE.po:")))
        << "with the file and line: " << said.toStdString();
    EXPECT_TRUE(row->textEdit()->toolTip().startsWith(
        QStringLiteral("Read-only: the file of this language did not read, so nothing typed here could be saved.")));
    // The tooltip must end in the same detail as the placeholder. The part compared starts at
    // "de-DE.po:", so the differing introductions of the two texts do not matter.
    EXPECT_TRUE(row->textEdit()->toolTip().endsWith(said.mid(said.indexOf(QStringLiteral("de-DE.po:")))));
    EditSingleTranslationWidget* english = this->row(QStringLiteral("en-US"));
    ASSERT_TRUE(english);
    EXPECT_FALSE(english->textEdit()->isReadOnly()) << "the languages that read stay editable";

    QTest::mouseClick(row->textEdit()->viewport(), Qt::LeftButton);
    QTest::keyClicks(row->textEdit(), QStringLiteral("Willkommen"));
    EXPECT_EQ(row->translation()->text(), QString()) << "typing reaches nothing";
    EXPECT_FALSE(window->isModified());
    saveScreenshot(window, QStringLiteral("unreadable-language.png"));

    // A save without texts for it keeps the file and counts as saved.
    {
        ModalAnswerer answerer; // the warning that the file was left alone
        window->activateWindow();
        QTest::keySequence(window, QKeySequence::Save);
    }
    EXPECT_FALSE(window->isModified());
    // Compared byte for byte with the damaged content, so even a rewrite that merely tidied the
    // file would be noticed.
    EXPECT_EQ(TestSupport::readBytes(german), broken);

    // A text it got another way (an import, a pre-translation): Ctrl+S
    // leaves the file alone and the window unsaved.
    row->translation()->setText(QStringLiteral("Willkommen"), QStringLiteral("change translation"));
    // Setting the text on the model goes around the read-only field, which is how a text can exist
    // for a language that cannot be written.
    ASSERT_TRUE(window->isModified());
    {
        ModalAnswerer answerer;
        window->activateWindow();
        QTest::keySequence(window, QKeySequence::Save);
    }
    EXPECT_EQ(TestSupport::readBytes(german), broken);
    EXPECT_TRUE(window->isModified()) << "the text is in no file";

    ModalAnswerer answerer([](QWidget* modal) { clickButton(modal, QMessageBox::Cancel); });
    window->close();
    // If close() had been accepted, a deletion of the window might still be waiting in the event
    // queue. Running the deferred deletions now makes the null check that follows meaningful.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull());
    ASSERT_EQ(answerer.seen().size(), 1);
    EXPECT_EQ(answerer.seen().first().text, QStringLiteral("Save changes to demo.verba?"));
    EXPECT_TRUE(window->isVisible());
}

// Another program changes one entry of a file while the user has typed into
// another one and not saved: Ctrl+S, with the window still active, asks
// before it writes over that file, naming it. Only Overwrite loses the other
// program's change; Reload keeps it and drops the edit of that file; Cancel
// leaves the file and the edit as they are.
TEST_F(MainWindowUserTest, SavingOverAFileChangedOnDiskAsksFirst)
{
    // One row per answer, with the state expected afterwards: whether the file still has the other
    // program's change, whether the typed "!" survives in the project, and whether the window
    // counts as modified. The Discard button stands for Reload and the Save button for Overwrite.
    const struct
    {
        const char* name;
        QMessageBox::StandardButton answer;
        bool outsideChangeKept;
        bool editKept;
        bool modified;
    } cases[] = {
        {"cancel", QMessageBox::Cancel, true, true, true},
        {"reload", QMessageBox::Discard, true, false, false},
        {"overwrite", QMessageBox::Save, false, true, false},
    };
    const QString folder = dir.filePath(QStringLiteral("demo"));
    const QString german = folder + QStringLiteral("/po/de-DE.po");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous pass left its own version of the files here, so each pass starts from a new
        // copy of the demo.
        QDir(folder).removeRecursively();
        ConceptNode* welcome = openDemoAndSelect(QStringLiteral("Welcome"));
        ASSERT_TRUE(welcome);
        window->setFilePath(folder + QStringLiteral("/demo.verba"));
        EditSingleTranslationWidget* row = this->row(QStringLiteral("de-DE"));
        ASSERT_TRUE(row);
        QTest::mouseClick(row->textEdit()->viewport(), Qt::LeftButton);
        QTest::keyClick(row->textEdit(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(row->textEdit(), QStringLiteral("!"));
        ASSERT_EQ(row->translation()->text(), QStringLiteral("Willkommen!"));
        ASSERT_TRUE(window->isModified());

        QByteArray outside = TestSupport::readBytes(german);
        // A replace that finds nothing does so silently. This check makes sure that the outside
        // change really takes place.
        ASSERT_TRUE(outside.contains("msgstr \"Ihre Dateien werden geladen"));
        outside.replace("msgstr \"Ihre Dateien werden geladen", "msgstr \"Dateien werden geladen");
        TestSupport::writeBytes(german, outside);

        ModalAnswerer answerer([&c](QWidget* modal) {
            // The picture is taken in the cancel case alone, and before the click, while the
            // question is still open.
            if (qobject_cast<QMessageBox*>(modal) && c.answer == QMessageBox::Cancel)
                saveScreenGrab(modal, QStringLiteral("savecheck-question.png"));
            clickButton(modal, c.answer);
        });
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keySequence(window, QKeySequence::Save);
        ASSERT_EQ(answerer.seen().size(), 1) << "the question, and no other window";
        EXPECT_EQ(answerer.seen().first().text, QStringLiteral("Translation files changed on disk"));
        // The path is followed by a line break, so the file stands at the end of a line of its own
        // in the list.
        EXPECT_TRUE(answerer.seen().first().informativeText.contains(QDir::toNativeSeparators(german) + QLatin1Char('\n')))
            << answerer.seen().first().informativeText.toStdString();
        EXPECT_EQ(answerer.seen().first().defaultButton, QMessageBox::Cancel);

        const QByteArray now = TestSupport::readBytes(german);
        // The demo's entry begins with "Ihre Dateien", so "Dateien" directly behind the opening
        // quote can only come from the outside change. Overwriting brings "Ihre" back.
        EXPECT_EQ(now.contains("msgstr \"Dateien werden geladen"), c.outsideChangeKept) << now.constData();
        if (c.outsideChangeKept && !c.editKept) {
            EXPECT_EQ(now, outside) << "reloaded, not written";
        }
        // Looked up again because a reload may have replaced the nodes; the pointers fetched
        // before the save must not be used from here on.
        auto* found = dynamic_cast<ConceptNode*>(
            window->project()->nodeAtPath({QStringLiteral("demo"), QStringLiteral("Welcome")}));
        ASSERT_TRUE(found);
        EXPECT_EQ(found->translationText(QString(), QStringLiteral("de-DE")),
                  c.editKept ? QStringLiteral("Willkommen!") : QStringLiteral("Willkommen"));
        // The edit is in the file only after Overwrite. Cancel keeps it too, but just in the
        // window, which is why that case is excluded.
        EXPECT_EQ(now.contains("msgstr \"Willkommen!\""), c.editKept && c.answer != QMessageBox::Cancel);
        EXPECT_EQ(window->isModified(), c.modified);
        EXPECT_TRUE(window->isVisible());
        // Cancel leaves the window modified. Marking the undo stack clean lets the next pass, or
        // the end of the test, start without unsaved changes.
        window->project()->undoStack()->setClean();
    }
}
