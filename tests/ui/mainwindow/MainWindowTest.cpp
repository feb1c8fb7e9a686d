/*
 * Drives a real main window through its actions, menus, panels and dialogs, then reads the outcome
 * back from the widgets, the stored settings and the project model. Most tests first install a
 * project of a given format, because the format, the languages and the source language together
 * decide which commands and panels are available, and then change one of these and look again.
 * Where a step opens a modal dialog, the object that answers it is created before that step, since
 * the dialog has to be closed for the test to go on. Pending events are run before sizes or
 * visibility are read, and stored choices are read through a new settings object.
 */
#include "ModalScript.h"
#include "WindowTestSupport.h"

#include "core/GGlobalIgnoreList.h"
#include "core/ProjectSettingsOpener.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/Language.h"
#include "model/ModelTestSupport.h"
#include "model/PackageNode.h"
#include "project/GlobalSettings.h"
#include "property/GUndoStack.h"
#include "services/help/GHelpBox.h"
#include "services/translation/MachineTranslationWidget.h"
#include "services/translation/SimilarPhrasesWidget.h"
#include "services/xref/XrefDatabase.h"
#include "services/xref/XrefView.h"
#include "support/OnlineServiceStandIn.h"
#include "support/QtPrinters.h"
#include "ui/idtree/ConceptSidebar.h"
#include "ui/idtree/ConceptTreeView.h"
#include "ui/mainwindow/EditConceptTranslationsWidget.h"
#include "ui/idtree/FilterOptions.h"
#include "ui/mainwindow/ErrorReporter.h"
#include "ui/mainwindow/HelpZone.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/mainwindow/TranslationEditor.h"
#include "ui/mainwindow/TranslationEditorTitleBar.h"
#include "ui/setup/ProjectConfigurationDialog.h"
#include "ui/setup/wizard/ProjectWizard.h"
#include "ui/setup/wizard/ProjectWizardPage.h"
#include "widgets/GLinkDispatcher.h"
#include "widgets/GToolBar.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <QShortcut>
#include <QSignalSpy>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>

#include <string>

using namespace WindowTestSupport;

namespace {

// Flattens a menu into one list, with "-" for each separator, so a single comparison checks
// wording, order and grouping. A menu with two items around a separator gives three entries.
// Submenus appear by their title only.
QStringList texts(const QMenu* menu)
{
    QStringList result;
    for (const QAction* action : menu->actions())
        result << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return result;
}

// Every action whose state follows the project and the new-project page.
const QStringList enablementTable = {
    "&Save project", "Save &As...", "Import...", "Export...", "&Configuration", "&Languages...",
    "&Source Language...", "&Fill empty translations...", "Change approved flags...", "Remove unused IDs...",
    "&Pre-Translate...", "Accordix...", "Add IDs from source code...", "Cut", "Paste", "Copy", "Add &ID...",
    "&Remove IDs", "Find...", "Find next", "Set Filter...", "Filter by ID...", "Show untranslated",
    "Show unapproved", "Clear filter", "Tree view", "List view", "Show machine translations",
    "Show similar phrases", "Show source references",
};

// Takes the IDs from the boxes the zone holds at the moment of the call, so a test has to make the
// zone check its notices first when it expects a change.
QStringList shownNotices(const HelpZone* zone)
{
    QStringList ids;
    for (const GHelpBox* box : zone->boxes())
        ids << box->item().id();
    return ids;
}

} // namespace

// Adds nothing to the shared fixture; GoogleTest takes the suite's name from the class given to
// TEST_F, so this gives the tests below a suite of their own.
class MainWindowTest : public WindowTest
{
};

TEST_F(MainWindowTest, AFreshWindowShowsTheNewProjectPageWithEverythingDisabled)
{
    EXPECT_EQ(window->size(), QSize(1024, 700));
    EXPECT_EQ(window->mainSplitter()->objectName(), QStringLiteral("mainWindowSplitter"));
    EXPECT_EQ(window->suggestionsSplitter()->objectName(), QStringLiteral("suggestionsSplitter3"));

    EXPECT_EQ(window->centralStack()->currentWidget(), window->projectWizard());
    ASSERT_TRUE(window->project());
    // Even a fresh window has a project, so code may use it without a null check. What marks it as
    // not yet chosen is its empty framework name.
    EXPECT_TRUE(window->project()->frameworkProperty()->value().isEmpty());
    EXPECT_TRUE(window->exporterName().isEmpty());

    // The lookup goes by the exact text, with ampersands and dots, and the assertion on the
    // pointer comes first: a renamed action then fails with its text instead of crashing the test.
    for (const QString& text : enablementTable) {
        QAction* found = action(text);
        ASSERT_TRUE(found) << text.toStdString();
        EXPECT_FALSE(found->isEnabled()) << text.toStdString();
    }
    // These three stay enabled beside the start page, so they are deliberately not in the table
    // above.
    for (const char* text : {"Duplicate", "Statistics", "Close"}) {
        ASSERT_TRUE(action(QString::fromLatin1(text))) << text;
        EXPECT_TRUE(action(QString::fromLatin1(text))->isEnabled()) << text;
    }
}

// One window passes through four states in order: a gettext project without languages, the same
// with de-DE, the same with de-DE removed again, and a project without a framework name. Each
// block relies on the state the one before it left.
TEST_F(MainWindowTest, ActionsFollowLanguagesFormatAndFramework)
{
    // The gettext format keeps its IDs: no adding, removing or pasting.
    const ProjectPtr project = installProject(QStringLiteral("gettext"));
    EXPECT_EQ(window->centralStack()->currentWidget(), window->mainSplitter());
    // The new page gets its layout through pending events; without this the sidebar's width could
    // be read before the splitter has shared out its space.
    QCoreApplication::processEvents();
    // The splitter shares out what the frame and its handles leave.
    EXPECT_NEAR(window->conceptSidebar()->width(), 400, 4);
    EXPECT_EQ(window->statusBarWidget()->frameworkText(), QStringLiteral("Framework: gettext"));
    // A status tip passing over it leaves it in place once gone.
    window->statusBarWidget()->showMessage(QStringLiteral("a status tip"), 0);
    window->statusBarWidget()->clearMessage();
    EXPECT_EQ(window->statusBarWidget()->frameworkText(), QStringLiteral("Framework: gettext"));
    // Checked besides the text because a QStatusBar hides its ordinary widgets while a temporary
    // message shows: the label could keep the right text and still be gone from view.
    EXPECT_FALSE(window->statusBarWidget()->findChild<QLabel*>(QStringLiteral("frameworkLabel"))->isHidden());
    EXPECT_FALSE(action("Import...")->isEnabled());

    ASSERT_TRUE(window->controller()->addLanguage(QStringLiteral("de-DE")));
    for (const char* text : {"Import...", "Export...", "Find...", "Copy", "&Pre-Translate...", "Accordix..."})
        EXPECT_TRUE(action(QString::fromLatin1(text))->isEnabled()) << text;
    for (const char* text : {"Add &ID...", "&Remove IDs", "Cut", "Paste"})
        EXPECT_FALSE(action(QString::fromLatin1(text))->isEnabled()) << text;
    // A selection does not lift the format's rule.
    window->controller()->selectionModel()->setSelection({project->folderNode()});
    EXPECT_FALSE(action("&Remove IDs")->isEnabled());

    // Taking the only language away has to disable the commands again, which shows that their
    // state is worked out anew on removal and not just on adding.
    window->controller()->removeLanguage(QStringLiteral("de-DE"));
    for (const char* text : {"Import...", "Export...", "Find...", "Copy", "&Pre-Translate...", "Accordix...",
                             "&Fill empty translations...", "Remove unused IDs..."})
        EXPECT_FALSE(action(QString::fromLatin1(text))->isEnabled()) << text;

    // A framework without name clears the message.
    installProject(QString());
    EXPECT_TRUE(window->statusBarWidget()->frameworkText().isEmpty());
}

TEST_F(MainWindowTest, EditableFormatsEnableTheIdCommandsAndTheSelectionRuleDecidesRemoval)
{
    const ProjectPtr project = installProject(QStringLiteral("generic-json"));
    // Makes sure the format's name really reached the project; otherwise the checks below would
    // say nothing about editable formats.
    ASSERT_EQ(project->frameworkProperty()->value(), QStringLiteral("generic-json"));
    ASSERT_TRUE(window->controller()->addLanguage(QStringLiteral("en-US")));
    for (const char* text : {"Add &ID...", "&Remove IDs", "Cut", "Paste"})
        EXPECT_TRUE(action(QString::fromLatin1(text))->isEnabled()) << text;

    // Removal needs two things at once: a format that lets IDs be removed and something selected.
    // The folder node alone is enough of a selection, and the empty selection below switches the
    // command off though the format is unchanged.
    window->controller()->selectionModel()->setSelection({project->folderNode()});
    EXPECT_TRUE(action("&Remove IDs")->isEnabled());
    window->controller()->selectionModel()->setSelection({});
    EXPECT_FALSE(action("&Remove IDs")->isEnabled());
}

TEST_F(MainWindowTest, SourceReferencesNeedAScannerAndKeepTheirCheckState)
{
    QAction* references = action("Show source references");
    // Setting the check state emits the action's toggled signal, so the panel opens as it would
    // for a user's click.
    references->setChecked(true);
    EXPECT_FALSE(window->xrefView()->isHidden());

    // The nameless start-up project has no scanner expression.
    installProject(QString());
    // Enabled and checked are separate here: the project takes away the use of the toggle but must
    // not clear the user's choice.
    EXPECT_FALSE(references->isEnabled());
    EXPECT_TRUE(references->isChecked());

    // The panel's own hide button unchecks the toggle and hides it.
    window->xrefView()->hideButton()->click();
    EXPECT_FALSE(references->isChecked());
    EXPECT_TRUE(window->xrefView()->isHidden());
}

TEST_F(MainWindowTest, MenusHoldTheirItemsAndOneUndoPairAfterThreeProjects)
{
    // Repeated installs bring out leftovers: anything added for each project and not removed with
    // it would show up two or three times in the checks below.
    for (int i = 0; i < 3; ++i)
        installProject(QStringLiteral("gettext"));

    QStringList titles;
    for (QAction* action : window->menuBar()->actions())
        titles << action->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&Find", "&View", "&Tools", "&Window", "&Help"}));

    const QStringList file = texts(menu("&File"));
    // Only the part from "Open recent" on is compared; the entries before it are not fixed by this
    // test. The eight entries count the two separators as well.
    const int open = file.indexOf(QStringLiteral("Open recent"));
    ASSERT_GE(open, 0);
    EXPECT_EQ(file.mid(open, 8), QStringList({"Open recent", "-", "&Save project", "Save &As...", "Close", "-",
                                              "Import...", "Export..."}));

    const QStringList edit = texts(menu("&Edit"));
    // The labels are read from the actions themselves, so this holds whatever text the undo and
    // redo actions show at the time.
    EXPECT_EQ(edit.mid(0, 2), QStringList({window->undoAction()->text(), window->redoAction()->text()}));
    // Runs to the end of the menu without a length, so a second undo pair left behind anywhere
    // after the first two entries makes the lists differ.
    EXPECT_EQ(edit.mid(2), QStringList({"-", "Add &ID...", "Add IDs from source code...", "&Remove IDs",
                                        "Remove unused IDs...", "-", "Convert case", "Remove whitespace", "-",
                                        "Cut", "Copy", "Paste", "Duplicate"}));
    // Equal labels could also belong to a pair left over from an earlier project, so the pointers
    // are compared too: the menu must hold the window's present actions.
    EXPECT_EQ(menu("&Edit")->actions().at(0), window->undoAction());
    EXPECT_EQ(menu("&Edit")->actions().at(1), window->redoAction());
    EXPECT_EQ(menu("&Edit")->actions().at(0)->shortcut(), QKeySequence(QKeySequence::Undo));

    EXPECT_EQ(texts(menu("&Find")), QStringList({"Find...", "Find next", "-", "Set Filter...", "Filter by ID...",
                                                  "Show untranslated", "Show unapproved", "Clear filter"}));
    EXPECT_EQ(texts(menu("&View")), QStringList({"Tree view", "List view", "Show machine translations",
                                                  "Show similar phrases", "Show source references", "-",
                                                  "Statistics"}));
    EXPECT_EQ(texts(menu("&Tools")), QStringList({"&Pre-Translate...", "Accordix...", "&Fill empty translations...",
                                                   "Change approved flags..."}));

    // Counts the shortcuts bound to Alt+1 among all the window's children. After three installs
    // the sum must still be 1: two shortcuts on the same key are ambiguous to Qt, and neither
    // would fire normally.
    int copyIdShortcuts = 0;
    for (const QShortcut* shortcut : window->findChildren<QShortcut*>())
        copyIdShortcuts += shortcut->key() == QKeySequence(Qt::ALT | Qt::Key_1) ? 1 : 0;
    EXPECT_EQ(copyIdShortcuts, 1);
}

TEST_F(MainWindowTest, InternalLinksTriggerTheLanguageActions)
{
    installProject(QStringLiteral("gettext"));
    // Has to live before the links are followed, because the triggered actions may open dialogs
    // that hold up the call until they are answered.
    ModalAnswerer answerer;
    // Both actions are watched from the start, so the zero count after the first link shows that
    // each link reaches its own action and not the other one.
    QSignalSpy source(action("&Source Language..."), &QAction::triggered);
    QSignalSpy languages(action("&Languages..."), &QAction::triggered);
    window->linkDispatcher()->linkActivated(QStringLiteral("verbatrix://show-source-language-dialog"));
    EXPECT_EQ(source.count(), 1);
    EXPECT_EQ(languages.count(), 0);
    window->linkDispatcher()->linkActivated(QStringLiteral("verbatrix://show-language-dialog"));
    EXPECT_EQ(languages.count(), 1);
}

TEST_F(MainWindowTest, APanelOpensTheSettingsOfItsOwnWindowAtASection)
{
    installProject(QStringLiteral("gettext"));
    // The dialog asks for the account's context limit.
    OnlineServiceStandIn service;
    QString label;
    // The step given to the script runs while the dialog is open, inside the call to
    // openProjectSettings further down. It must therefore be set up before that call.
    ModalScript script;
    script.then([&](QWidget* w) {
        auto* dialog = qobject_cast<ProjectConfigurationDialog*>(w);
        // An assertion that fails here leaves only the lambda, not the test; the checks after the
        // call still run.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->parentWidget(), window);
        // The text is copied out now, as the dialog may no longer exist once the call has
        // returned. Rejecting it afterwards is what lets the call return.
        label = dialog->findChild<QLabel*>(QStringLiteral("sourceRootLabel"))->text();
        dialog->reject();
    });
    // The panel is a plain child of the window, so the settings have to be found by way of its
    // parent; the dialog's parent checked above proves which window was reached.
    QWidget panel(window);
    EXPECT_TRUE(openProjectSettings(&panel, QStringLiteral("sourceRoot")));
    EXPECT_EQ(script.seen, QStringList{QStringLiteral("ProjectConfigurationDialog")});
    EXPECT_EQ(label, QStringLiteral(" Source root "));

    // A widget without a parent has no window to offer, and a null panel is allowed as well: both
    // calls return false rather than fail.
    QWidget outside;
    EXPECT_FALSE(openProjectSettings(&outside, QString())) << "no window around it";
    EXPECT_FALSE(openProjectSettings(nullptr, QString()));
    // Read last, so that it also covers the two refused calls above.
    EXPECT_EQ(script.unexpected, 0);
}

TEST_F(MainWindowTest, PanelTogglesFollowTheirConditionsAndAreStored)
{
    const ProjectPtr project = installProject(QStringLiteral("gettext"));

    // Without languages nothing holds the similar phrases back.
    action("Show similar phrases")->setChecked(false);
    // Switched off first so that this is a real change: setting a state the action already has
    // emits nothing, and the panel code would not run.
    action("Show similar phrases")->setChecked(true);
    EXPECT_FALSE(window->similarPhrasesWidget()->isHidden());
    EXPECT_TRUE(GlobalSettings().similarPhrasesVisible());

    // With a language but no source language neither panel shows, and the
    // dismissed notice about the source language comes back.
    ASSERT_TRUE(window->controller()->addLanguage(QStringLiteral("de-DE")));
    // A package with one concept gives the project some content, so the panels and notices are not
    // judged on an empty tree.
    auto* package = ModelTestSupport::addPathNode<PackageNode>(project->folderNode(), QStringLiteral("main"));
    ModelTestSupport::addPathNode<ConceptNode>(package, QStringLiteral("greeting"));
    // Puts the notice off and checks that it is gone; only then does its presence further down
    // prove that asking for the panel brought it back.
    GGlobalIgnoreList::instance()->remindLater(QStringLiteral("select-source-language"));
    window->helpZone()->checkAll();
    EXPECT_FALSE(shownNotices(window->helpZone()).contains(QStringLiteral("select-source-language")));
    action("Show machine translations")->setChecked(false);
    // The request is turned down at once: the action ends up unchecked again although it was just
    // checked, and the panel stays hidden.
    action("Show machine translations")->setChecked(true);
    EXPECT_FALSE(action("Show machine translations")->isChecked());
    EXPECT_TRUE(window->machineTranslationWidget()->isHidden());
    EXPECT_TRUE(shownNotices(window->helpZone()).contains(QStringLiteral("select-source-language")));
    EXPECT_TRUE(GlobalSettings().translationSuggestionsVisible()) << "the user asked for the panel";
    // The same refusal by way of the window's method instead of the action; the action has to
    // follow and not keep a check mark for a hidden panel.
    window->showSimilarPhrases(true);
    EXPECT_FALSE(action("Show similar phrases")->isChecked());
    EXPECT_TRUE(window->similarPhrasesWidget()->isHidden());

    // Source references have no condition.
    window->showSourceCodeReferences(true);
    EXPECT_TRUE(GlobalSettings().sourceCodeReferencesVisible());
    window->showSourceCodeReferences(false);
    EXPECT_FALSE(GlobalSettings().sourceCodeReferencesVisible());
}

// Every row of the tree selected, then a filter: the editor shows the IDs the
// list shows, not every ID of the selected folders.
TEST_F(MainWindowTest, WithFoldersSelectedTheEditorShowsWhatTheFilteredListShows)
{
    // Built through the controller and filled before the window receives it, so the window gets
    // the complete tree in one step instead of following each added node.
    const ProjectPtr project = window->controller()->newProject(QStringLiteral("generic-json"));
    ASSERT_TRUE(window->controller()->addLanguage(QStringLiteral("en-US")));
    auto* package = ModelTestSupport::addPathNode<PackageNode>(project->folderNode(), QStringLiteral("main"));
    // Two folders with the same four IDs make 8 concepts. The filter "sign" fits sign_in and
    // sign_out in each folder, which leaves 4.
    for (const char* folderName : {"devise", "users"}) {
        auto* folder = ModelTestSupport::addPathNode<FolderNode>(package, QString::fromLatin1(folderName));
        for (const char* id : {"sign_in", "sign_out", "title", "notice"})
            ModelTestSupport::addPathNode<ConceptNode>(folder, QString::fromLatin1(id));
    }
    window->setNewProject(project);
    window->projectWizard()->close();
    ConceptSidebar* sidebar = window->conceptSidebar();
    sidebar->showTreeView();
    sidebar->treeView()->setFocus();
    QTest::keyClick(sidebar->treeView(), Qt::Key_A, Qt::ControlModifier);
    // Select all also takes the package and folder rows, yet the 8 concepts are each counted once,
    // though they are covered both by their own row and by their folder's.
    ASSERT_EQ(window->controller()->selectionModel()->selectedConcepts().size(), 8);

    FilterOptions filter;
    filter.idText = QStringLiteral("sign");
    sidebar->setFilter(filter, true);
    QCoreApplication::processEvents();
    QStringList shown;
    for (const EditConceptTranslationsWidget* block : window->translationEditor()->conceptWidgets()) {
        // The editor may hold blocks that are hidden or have no concept, so the length of its list
        // is not the number shown. Visibility is asked relative to the window and does not depend
        // on the window itself being on screen.
        if (block->isVisibleTo(window) && block->concept())
            shown << block->concept()->treePath().join(QLatin1Char('.'));
    }
    // The list view's model is the reference. The fixed 4 is needed beside the comparison, since a
    // list and an editor that were both wrong in the same way would still agree.
    const QAbstractItemModel* list = sidebar->listView()->model();
    EXPECT_EQ(list->rowCount(), 4);
    EXPECT_EQ(shown.size(), list->rowCount()) << shown.join(QLatin1Char(' ')).toStdString();
    for (const QString& id : std::as_const(shown))
        EXPECT_TRUE(id.contains(QLatin1String("sign"))) << id.toStdString();
    QTest::qWait(20);
    window->grab().save(TestSupport::buildPath(QStringLiteral("filtered-folders-editor.png")));
}

// A project that holds the help panels back (a language, no source language,
// no agreement) hides them without taking them from later windows, and they
// come back once it allows them; the user's own toggle is what is stored.
TEST_F(MainWindowTest, HelpPanelsHeldBackByTheProjectKeepTheUsersChoice)
{
    GlobalSettings settings;
    settings.setTranslationSuggestionsVisible(true);
    settings.setSimilarPhrasesVisible(true);
    // Without the agreement the machine translations are held back for a reason of their own, so
    // setting the source language later is expected to bring back only the similar phrases.
    settings.setTranslationSuggestionsAgreementAccepted(false);
    const ProjectPtr project = installProject(QStringLiteral("gettext"));
    ASSERT_TRUE(window->controller()->addLanguage(QStringLiteral("de-DE")));
    auto* package = ModelTestSupport::addPathNode<PackageNode>(project->folderNode(), QStringLiteral("main"));
    ModelTestSupport::addPathNode<ConceptNode>(package, QStringLiteral("greeting"));
    // Makes the window weigh its conditions now. The panels close here without any click, and the
    // stored choices read below must still be true.
    window->helpZone()->refresh();
    EXPECT_FALSE(action("Show machine translations")->isChecked());
    EXPECT_FALSE(action("Show similar phrases")->isChecked());
    EXPECT_TRUE(window->machineTranslationWidget()->isHidden());
    EXPECT_TRUE(window->similarPhrasesWidget()->isHidden());
    EXPECT_TRUE(GlobalSettings().translationSuggestionsVisible());
    EXPECT_TRUE(GlobalSettings().similarPhrasesVisible());

    // A later window (deleted as it closes) starts with both panels.
    auto* later = new MainWindow;
    // The new window has a project of its own without languages, so nothing holds its panels back
    // and the actions show the stored choice directly.
    for (QAction* candidate : later->findChildren<QAction*>()) {
        if (candidate->text() == QLatin1String("Show machine translations")
            || candidate->text() == QLatin1String("Show similar phrases")) {
            EXPECT_TRUE(candidate->isChecked()) << candidate->text().toStdString();
        }
    }
    later->close();
    // Deferred deletions wait for an event loop, and none runs in the test body, so they are sent
    // by hand. The pointer to the later window must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The source language set, the similar phrases come back by themselves.
    project->primaryLanguageProperty()->setValue(QStringLiteral("de-DE"));
    window->helpZone()->refresh();
    EXPECT_TRUE(action("Show similar phrases")->isChecked());
    EXPECT_FALSE(window->similarPhrasesWidget()->isHidden());

    // What the user unchecks stays unchecked.
    action("Show similar phrases")->trigger();
    EXPECT_FALSE(GlobalSettings().similarPhrasesVisible());
    // All conditions are met at this point, so a refresh that looked only at them would open the
    // panel again; the stored choice has to win.
    window->helpZone()->refresh();
    EXPECT_FALSE(action("Show similar phrases")->isChecked());
}

// Files dropped on the start page make a project only once "Add languages"
// takes them: Cancel there leaves the start page as it was.
TEST_F(MainWindowTest, CancelInTheFirstAddLanguagesKeepsTheStartPage)
{
    // This local folder hides the fixture's member of the same name for the rest of the test.
    QTemporaryDir dir;
    const QString po = dir.filePath(QStringLiteral("de.po"));
    // The smallest useful catalog: the entry with the empty msgid is the gettext header and names
    // the language, and one message follows it.
    TestSupport::writeBytes(po, "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\nmsgid \"hello\"\nmsgstr \"Hallo\"\n");
    ProjectWizardPage* start = window->projectWizard()->page(QStringLiteral("NewProject"));
    ASSERT_TRUE(start);
    // The order matters: the cancelled round leaves the start page in place for the second one,
    // while the accepted round replaces it with the editor.
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "taken");
        ModalAnswerer answerer([cancel](QWidget* modal) {
            // Every modal window gets an answer, so none can block the test. In the accepting
            // round only "Add languages" is accepted, and other dialogs that follow are rejected.
            auto* dialog = qobject_cast<QDialog*>(modal);
            if (!dialog)
                modal->close();
            else if (cancel || dialog->windowTitle() != QLatin1String("Add languages"))
                dialog->reject();
            else
                dialog->accept();
        });
        // Calls the page's method by name through Qt's meta-object system, which returns false
        // when there is no such invokable method; the assertion keeps a renamed one from passing
        // unnoticed.
        ASSERT_TRUE(QMetaObject::invokeMethod(start, "dropFiles", Q_ARG(QStringList, QStringList{po})));
        QCoreApplication::processEvents();
        ASSERT_FALSE(answerer.seen().isEmpty());
        // Only the first window is fixed, because accepting it may lead to more.
        EXPECT_EQ(answerer.seen().first().windowTitle, QStringLiteral("Add languages"));
        if (cancel) {
            EXPECT_EQ(window->centralStack()->currentWidget(), window->projectWizard());
            EXPECT_EQ(window->projectWizard()->currentPage(), start);
            EXPECT_TRUE(window->project()->frameworkProperty()->value().isEmpty()) << "no project was made";
            QTest::qWait(20);
            window->grab().save(TestSupport::buildPath(QStringLiteral("start-page-after-cancelled-drop.png")));
        } else {
            EXPECT_EQ(window->centralStack()->currentWidget(), window->mainSplitter());
            EXPECT_TRUE(window->project()->hasLanguages());
        }
    }
}

TEST_F(MainWindowTest, ClosingDeletesControllerUndoPairReporterAndShortcutsInThisOrder)
{
    installProject(QStringLiteral("gettext"));
    // Declared before the connections are made, since their lambdas write to it by reference while
    // the window is being destroyed.
    QStringList order;
    // A name goes in at its first destroyed signal only. Several objects can share one name, such
    // as more than one matching shortcut, and the list then tells when the first of them went.
    const auto record = [&order](QObject* object, const QString& name) {
        QObject::connect(object, &QObject::destroyed, [&order, name] {
            if (!order.contains(name))
                order << name;
        });
    };
    record(window->controller(), "controller");
    record(window->undoAction(), "undo");
    record(window->redoAction(), "redo");
    // The reporter's dialog and the shortcut are found among the window's children by object name
    // and by key. If a search finds nothing, its name is missing from the list and the final
    // comparison fails.
    for (QDialog* dialog : window->findChildren<QDialog*>()) {
        if (dialog->objectName() == QLatin1String("GErrorDialog"))
            record(dialog, "reporter");
    }
    for (QShortcut* shortcut : window->findChildren<QShortcut*>()) {
        if (shortcut->key() == QKeySequence(Qt::ALT | Qt::Key_1))
            record(shortcut, "shortcuts");
    }
    window->close();
    // Closing only schedules the deletion; sending the deferred deletes carries it out here,
    // before the order is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The fixture's pointer is a guarded one that turns null when the window is destroyed, so it
    // can still be asked after the deletion.
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(order, QStringList({"controller", "undo", "redo", "reporter", "shortcuts"}));
}

TEST_F(MainWindowTest, ChangesOnDiskWaitWhileADialogIsOpen)
{
    installProject(QStringLiteral("gettext"));
    XrefDatabase* index = window->controller()->xrefDatabase().data();
    QSignalSpy states(index, &XrefDatabase::stateChanged);

    QDialog dialog(window);
    dialog.setModal(true);
    // Shown rather than executed, so control comes straight back and the check for changes can be
    // called while the dialog is open.
    dialog.show();
    ASSERT_TRUE(QApplication::activeModalWidget());
    window->detectChangesOnDisk();
    EXPECT_EQ(states.count(), 0);
    dialog.close();

    // The same call, now without a dialog, starts the scan at once. This shows that the zero count
    // above came from the open dialog.
    window->detectChangesOnDisk();
    EXPECT_EQ(index->state(), XrefState::Scanning);
    // The spy waits for a further signal after the call above has returned, which is the end of
    // the scan. It stops with no source root, as the installed project was given none.
    EXPECT_TRUE(states.wait(1000));
    EXPECT_EQ(index->state(), XrefState::NoSourceRootSet);
}

namespace {

// The example, or a gettext project with twenty languages, shown in the
// window at a given size; VX_SCREENSHOT_DIR, when set, receives a picture.
void showAtSize(MainWindow* window, const QSize& size, const QString& picture)
{
    // Leaves a maximized or full-screen state first, in which the resize would not give the wanted
    // size.
    window->showNormal();
    window->resize(size);
    QTest::qWait(50);
    QCoreApplication::processEvents();
    const QString folder = qEnvironmentVariable("VX_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        window->grab().save(QDir(folder).filePath(picture));
    }
}

} // namespace

// Every action of the tool bar stays reachable on it, without the extension
// button, from the default size up; texts show under the icons where there
// is room. The Translations header shows whole codes only and names every
// language in its tool tip.
TEST_F(MainWindowTest, ToolBarAndTranslationsHeaderFitTheDefaultAndALargeSize)
{
    // The example is copied into the test's own folder, so nothing done to the open project can
    // touch the source tree.
    const QString folder = dir.filePath(QStringLiteral("demo"));
    TestSupport::copyDirectory(TestSupport::sourcePath(QStringLiteral("examples/demo")), folder);
    const QString demo = QDir(folder).filePath(QStringLiteral("demo.verba"));

    // The number is how many languages are added to those the example already has: 0 leaves it as
    // it is.
    const struct
    {
        const char* name;
        int languages;
    } projects[] = {{"example", 0}, {"twenty-languages", 20}};
    // Lives through both projects and all sizes. No dialog is expected, and the loop at the end
    // reports each one it met as a failure.
    ModalAnswerer answerer;
    for (const auto& project : projects) {
        ASSERT_TRUE(window->openFile(demo));
        for (int i = 0; i < project.languages; ++i) {
            static const char* const codes[] = {"ar-SA", "bg-BG", "cs-CZ", "da-DK", "el-GR", "es-ES", "et-EE",
                                                "fi-FI", "fr-FR", "he-IL", "hu-HU", "it-IT", "ja-JP", "ko-KR",
                                                "nl-NL", "pl-PL", "pt-PT", "ro-RO", "ru-RU", "sv-SE"};
            ASSERT_TRUE(window->controller()->addLanguage(QString::fromLatin1(codes[i])));
        }
        auto* welcome =
            dynamic_cast<ConceptNode*>(window->project()->nodeAtPath({QStringLiteral("demo"), QStringLiteral("Welcome")}));
        ASSERT_TRUE(welcome);
        window->controller()->selectionModel()->setSelection({welcome});

        for (const QSize& size : {QSize(1024, 700), QSize(1600, 1000)}) {
            SCOPED_TRACE(std::string(project.name) + " at " + std::to_string(size.width()));
            showAtSize(window, size,
                       QStringLiteral("%1-%2x%3.png").arg(QLatin1String(project.name)).arg(size.width()).arg(size.height()));
            QToolBar* bar = window->toolBar()->toolBar();
            ASSERT_LE(bar->width(), size.width());
            // This is the object name Qt itself gives the button. Qt may not have created it, so a
            // missing button passes as well as a hidden one.
            auto* extension = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
            EXPECT_TRUE(!extension || !extension->isVisible()) << "the extension button hides actions";
            int shown = 0;
            for (QAction* action : bar->actions()) {
                QWidget* widget = bar->widgetForAction(action);
                // Separators, hidden actions and embedded widgets other than tool buttons are
                // passed over, as they have no button that must fit.
                if (!action->isVisible() || !widget || !qobject_cast<QToolButton*>(widget))
                    continue;
                ++shown;
                EXPECT_TRUE(widget->isVisible()) << action->text().toStdString();
                // A widget's geometry is given in its parent's coordinates, so it can be held
                // directly against the bar's own rectangle. A button that sticks out by one pixel
                // fails.
                EXPECT_TRUE(bar->rect().contains(widget->geometry())) << action->text().toStdString();
            }
            // Without a lower bound the loop would also pass on a bar that shows no buttons at
            // all.
            EXPECT_GE(shown, 13);
            if (size.width() >= 1600) {
                EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            }

            TranslationEditorTitleBar* header = window->translationEditor()->titleBar();
            QStringList codes;
            // The codes are gathered from hidden buttons too, because the tool tip must name the
            // languages there was no room for. Only visible buttons are measured: one narrower
            // than its size hint would cut its code off.
            for (QPushButton* button : header->languageButtons()) {
                codes << button->text();
                if (button->isVisible()) {
                    EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
                }
            }
            if (project.languages > 0) {
                EXPECT_TRUE(header->moreButton()->isVisible());
                EXPECT_EQ(header->toolTip(), QStringLiteral("Languages: ") + codes.join(QStringLiteral(", ")));
            } else {
                EXPECT_FALSE(header->moreButton()->isVisible());
            }
        }
        // The added languages are never saved. Marking the stack clean keeps the project from
        // counting as modified when the next round opens the example again or the test ends.
        window->project()->undoStack()->setClean();
    }
    for (const ModalAnswerer::Seen& seen : answerer.seen())
        ADD_FAILURE() << seen.className.toStdString() << ": " << seen.text.toStdString();
}

// A dialog comes up wide enough for the desktop to show its title whole,
// with the program's name the desktop adds to it.
TEST_F(MainWindowTest, DialogsAreWideEnoughForTheirTitles)
{
    QDialog dialog(window);
    dialog.setWindowTitle(QStringLiteral("Add languages to the project"));
    auto* layout = new QVBoxLayout(&dialog);
    // The short label keeps the layout's own width small, so the dialog can pass only if the title
    // is taken into account.
    layout->addWidget(new QLabel(QStringLiteral("Code"), &dialog));
    dialog.show();
    // Measures with the dialog's font, which need not be the one the desktop draws titles with;
    // the further 100 pixels leave room beside the text.
    const QFontMetrics metrics(dialog.font());
    EXPECT_GT(dialog.width(),
              metrics.horizontalAdvance(dialog.windowTitle() + QStringLiteral(" \u2014 ")
                                        + QGuiApplication::applicationDisplayName()) + 100);
    dialog.close();
}
