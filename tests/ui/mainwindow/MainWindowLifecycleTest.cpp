/*
 * Drives a main window from opening to destruction and checks what the user and the disk see: the
 * dialogs that come up, the files written or left alone, the statistics queued, and which objects
 * outlive the window. The tests share the fixture's window and its folder dir, filled either by
 * openDemo() or by installProject() plus controller calls. Dialogs are answered by an object that
 * must be in scope before the triggering call, since a modal dialog keeps that call from
 * returning. Lifetime is watched through weak pointers, and each close() is followed by delivery
 * of the deferred deletions before they are read.
 */
#include "EditorTestSupport.h"
#include "WindowTestSupport.h"

#include "app/GApplication.h"
#include "core/Metrics.h"
#include "model/ConceptNode.h"
#include "model/ModelTestSupport.h"
#include "model/PackageNode.h"
#include "model/Translation.h"
#include "project/GlobalSettings.h"
#include "property/GUndoStack.h"
#include "services/translation/MachineTranslationWidget.h"
#include "services/translation/SimilarPhrasesWidget.h"
#include "services/xref/XrefDatabase.h"
#include "services/xref/XrefView.h"
#include "support/ErrorDialogRecorder.h"
#include "support/QtPrinters.h"
#include "ui/idtree/ConceptSidebar.h"
#include "ui/idtree/ConceptTreeView.h"
#include "ui/mainwindow/ProjectWorkProgress.h"
#include "ui/mainwindow/TranslationEditor.h"
#include "ui/setup/ConfigureLanguagesDialog.h"
#include "ui/setup/PackageConfigListWidget.h"
#include "ui/setup/PackageConfigWidget.h"
#include "ui/setup/wizard/FrameworkButton.h"
#include "widgets/GLinkDispatcher.h"
#include "widgets/GProgressDialog.h"
#include "widgets/GRecentFileProvider.h"

#include <QFile>
#include <QFileInfo>
#include <QToolButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QJsonObject>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

using namespace WindowTestSupport;

namespace {

// Usage statistics switched on, so the events queue up where tests read them.
struct StatisticsOn
{
    // init() has to come before instance() is dereferenced. The matching shutdown() runs when the
    // object leaves scope, so a test declares it first and reads the queue while it is still
    // alive.
    StatisticsOn()
    {
        Metrics::init(QStringLiteral("site"));
        Metrics::instance()->setEnabled(true);
    }
    ~StatisticsOn() { Metrics::shutdown(); }

    // Filters the queue by exact name and keeps its order, so last() is the latest match. Nothing
    // is removed from the queue, so counts add up over a test: a second save raises the number
    // from 1 to 2.
    QList<Metrics::Event> named(const QString& name) const
    {
        QList<Metrics::Event> found;
        for (const Metrics::Event& event : Metrics::instance()->queuedEvents()) {
            if (event.name == name)
                found << event;
        }
        return found;
    }
};

} // namespace

class MainWindowLifecycleTest : public WindowTest
{
protected:
    // A copy of the bundled gettext example, opened in the window.
    QString openDemo()
    {
        // Tests delete, replace and overwrite these files, so they get a copy and the bundled
        // example stays as it is.
        const QString folder = dir.filePath(QStringLiteral("demo"));
        TestSupport::copyDirectory(TestSupport::sourcePath(QStringLiteral("examples/demo")), folder);
        const QString path = QDir(folder).filePath(QStringLiteral("demo.verba"));
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does
        // not compile in a function that returns a QString.
        EXPECT_TRUE(window->openFile(path));
        // Later saves and the question on closing use this path, and tests compare the returned
        // string with filePath() to see that a failed or cancelled save left it alone.
        window->setFilePath(path);
        return path;
    }
};

// One package and one language give a row without a translation file, which is enough to refuse a
// save. Both ways of saving are tried on the same state, and neither may create the project file,
// change the window's path or touch the recent files.
TEST_F(MainWindowLifecycleTest, SavingWithoutFilePathsExplainsOpensTheLanguagesAndWritesNothing)
{
    installProject(QStringLiteral("gettext"));
    ASSERT_TRUE(window->controller()->addPackage(QStringLiteral("main")));
    ASSERT_TRUE(window->controller()->addLanguage(QStringLiteral("de-DE")));
    ASSERT_TRUE(window->controller()->hasTranslationUrlsWithoutPath());
    const QString path = dir.filePath(QStringLiteral("project.verba"));
    // With a path set, save() has no name to ask for, so the first dialog seen has to be the
    // refusal itself. The file does not exist yet, which makes the later exists() checks
    // meaningful.
    window->setFilePath(path);
    // Taken before the first attempt, so the comparison at the end covers both save() and
    // saveAs().
    const QStringList recent = GRecentFileProvider::instance()->files();

    ModalAnswerer answerer;
    window->save();
    ASSERT_FALSE(answerer.seen().isEmpty());
    EXPECT_EQ(answerer.seen().first().text, QStringLiteral("Failed to save project!"));
    EXPECT_TRUE(answerer.seen().first().informativeText.startsWith(
        QStringLiteral("File paths are not set for all languages, please set them and try again.")));
    EXPECT_FALSE(QFile::exists(path));
    // A refused save must not mark the project clean, or closing would drop the changes without a
    // question.
    EXPECT_TRUE(window->isModified());

    // Save As asks for no name it could not use.
    window->saveAs();
    EXPECT_FALSE(answerer.classNames().contains(QStringLiteral("QFileDialog"))) << answerer.classNames().join(QLatin1Char(',')).toStdString();
    // The answerer's list runs on over both calls, so this looks at its end. The refusal may be
    // followed by one more dialog, which makes it the last entry or the one before. The second
    // index is read when the last entry is something else.
    EXPECT_EQ(answerer.seen().last().text == QStringLiteral("Failed to save project!")
                  || answerer.seen().at(answerer.seen().size() - 2).text == QStringLiteral("Failed to save project!"),
              true);
    EXPECT_EQ(window->filePath(), path);
    EXPECT_EQ(GRecentFileProvider::instance()->files(), recent);
    EXPECT_FALSE(QFile::exists(path));
}

// The refusal names the rows without a file, and the Languages dialog shows
// the first: a second package lacking one language's file, far down the list.
TEST_F(MainWindowLifecycleTest, ARefusedSaveNamesTheRowsWithoutAFileAndShowsTheFirst)
{
    installProject(QStringLiteral("gettext"));
    ProjectController* controller = window->controller();
    for (const char* language : {"de-DE", "bs-Latn-BA"})
        ASSERT_TRUE(controller->addLanguage(QString::fromLatin1(language)));
    for (const char* package : {"messages", "validators"})
        ASSERT_TRUE(controller->addPackage(QString::fromLatin1(package)));
    for (const char* file : {"messages/de.po", "messages/bs.po", "validators/de.po"}) {
        const QString path = dir.filePath(QString::fromLatin1(file));
        // An entry with an empty msgid is the gettext header, so these are files that exist but
        // hold no texts. What matters for the refusal is which rows have a file assigned.
        TestSupport::writeBytes(path, "msgid \"\"\nmsgstr \"\"\n");
    }
    // Two packages times two languages make four rows. Three get a file here, which leaves
    // validators with bs-Latn-BA as the single row that can be named and focused.
    ASSERT_TRUE(controller->assignTranslationFile(QStringLiteral("messages"), QStringLiteral("de-DE"),
                                                  dir.filePath(QStringLiteral("messages/de.po"))));
    ASSERT_TRUE(controller->assignTranslationFile(QStringLiteral("messages"), QStringLiteral("bs-Latn-BA"),
                                                  dir.filePath(QStringLiteral("messages/bs.po"))));
    ASSERT_TRUE(controller->assignTranslationFile(QStringLiteral("validators"), QStringLiteral("de-DE"),
                                                  dir.filePath(QStringLiteral("validators/de.po"))));
    window->setFilePath(dir.filePath(QStringLiteral("project.verba")));

    // Both are filled in by the handler while save() is still running. Afterwards they are
    // compared as addresses and not dereferenced, since the dialog that owns the widgets may be
    // gone by then.
    QWidget* focused = nullptr;
    QPushButton* expected = nullptr;
    // Called for each modal dialog. The message box is rejected so that save() can go on to the
    // Languages dialog, where the focus is examined before that dialog is rejected too.
    ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->reject();
            return;
        }
        auto* dialog = qobject_cast<ConfigureLanguagesDialog*>(modal);
        if (!dialog) {
            // An unknown dialog fails the test but is still rejected where possible, as leaving it
            // open would keep save() from returning.
            ADD_FAILURE() << "unexpected " << modal->metaObject()->className();
            if (auto* other = qobject_cast<QDialog*>(modal))
                other->reject();
            return;
        }
        // Panels are matched by package name, because both packages have a button for bs-Latn-BA
        // and the one under messages has its file.
        for (PackageConfigWidget* panel : dialog->packagesWidget()->findChildren<PackageConfigWidget*>()) {
            if (panel->packageName() == QLatin1String("validators"))
                expected = panel->fileButton(QStringLiteral("bs-Latn-BA"));
        }
        // The focus may arrive after the dialog is already showing, so the handler keeps events
        // running for up to five seconds. If no panel matched, expected stays null and the wait
        // fails instead of accepting some other widget.
        EXPECT_TRUE(QTest::qWaitFor([&] { return expected && dialog->focusWidget() == expected; }, 5000));
        focused = dialog->focusWidget();
        dialog->reject();
    });
    window->save();
    ASSERT_FALSE(answerer.seen().isEmpty());
    EXPECT_EQ(answerer.seen().first().text, QStringLiteral("Failed to save project!"));
    // The missing rows follow the explanation after a blank line, as the package name, a colon and
    // the language. The leading line breaks in the match make validators the first row listed.
    EXPECT_TRUE(answerer.seen().first().informativeText.contains(QStringLiteral("\n\nvalidators: bs-Latn-BA")))
        << answerer.seen().first().informativeText.toStdString();
    ASSERT_TRUE(expected);
    EXPECT_EQ(focused, expected) << "the first row without a file has the focus";
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("project.verba"))));
}

// Two event names are told apart: "vx save project" is queued when a save is asked for, even if
// the name dialog is then cancelled, while "vx saved project" counts saves that went through. One
// cancelled and one finished save therefore give 2 and 1.
TEST_F(MainWindowLifecycleTest, SaveEventsDescribeTheProject)
{
    StatisticsOn statistics;
    installProject(QStringLiteral("gettext"));
    // Counts are reported as ranges, so the three packages made here must show up as "2-5" and not
    // as 3.
    for (const char* name : {"a", "b", "c"})
        ASSERT_TRUE(window->controller()->addPackage(QString::fromLatin1(name)));
    // The event tells the index's state as it is when the user saves: once
    // the project's first scan has ended, whatever the machine's pace.
    const XrefDatabase* index = window->controller()->xrefDatabase().data();
    ASSERT_TRUE(index);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return index->state() != XrefState::Initializing && index->state() != XrefState::Scanning; }, 10000))
        << xrefStateName(index->state()).toStdString();

    // A first save of a project without files: the detector has nothing.
    window->setFilePath(QString());
    {
        ModalAnswerer answerer; // the file dialog
        window->save();
    }
    ASSERT_EQ(statistics.named("vx save project").size(), 1);
    QJsonObject event = statistics.named("vx save project").first().properties;
    // QJsonObject returns its keys sorted, so the expected names stand in alphabetical order.
    // Comparing the whole list means that a property added to the event or dropped from it fails
    // here.
    EXPECT_EQ(event.keys(), QStringList({"detected extractor", "detected framework", "framework", "id extraction",
                                         "num custom languages", "num icu concepts", "num packages",
                                         "source language", "version number", "xref db", "xref view"}));
    EXPECT_EQ(event.value("version number").toInt(), 50700);
    EXPECT_EQ(event.value("framework").toString(), QStringLiteral("gettext"));
    EXPECT_EQ(event.value("detected framework").toString(), QStringLiteral("no paths"));
    EXPECT_EQ(event.value("num packages").toString(), QStringLiteral("2-5"));
    EXPECT_EQ(event.value("num custom languages").toString(), QStringLiteral("0"));
    EXPECT_EQ(event.value("source language").toString(), QStringLiteral("none"));
    EXPECT_EQ(event.value("xref db").toString(), QStringLiteral("no source root"));

    // A window with a path was saved before.
    const QString path = dir.filePath(QStringLiteral("project.verba"));
    // Packages alone do not refuse a save: no custom language was added, so there is no row
    // lacking a file and the project is written.
    window->setFilePath(path);
    window->save();
    ASSERT_EQ(statistics.named("vx save project").size(), 2);
    // The properties were copied out of the queue earlier, so they must be read again to describe
    // the second save.
    event = statistics.named("vx save project").last().properties;
    EXPECT_EQ(event.value("detected framework").toString(), QStringLiteral("skipped"));
    EXPECT_EQ(event.value("detected extractor").toString(), QStringLiteral("skipped"));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(statistics.named("vx saved project").size(), 1);
    EXPECT_FALSE(window->isModified());
}

// Adding a language is an unsaved change, so close() has to ask first. Cancel must leave the
// window alive, visible and still modified, with Save as the default button of the question.
TEST_F(MainWindowLifecycleTest, ClosingAModifiedWindowAsksAndCancelKeepsIt)
{
    openDemo();
    ASSERT_FALSE(window->isModified());
    ASSERT_TRUE(window->controller()->addLanguage(QStringLiteral("fr-FR")));
    ASSERT_TRUE(window->isModified());

    ModalAnswerer answerer([](QWidget* modal) { clickButton(modal, QMessageBox::Cancel); });
    window->close();
    // A window that deletes itself on closing does so through a deferred delete, which needs to be
    // delivered. Without this line the pointer would still be set after a close that went through,
    // and the next check would prove nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull());
    ASSERT_EQ(answerer.seen().size(), 1);
    EXPECT_EQ(answerer.seen().first().text, QStringLiteral("Save changes to demo.verba?"));
    EXPECT_EQ(answerer.seen().first().defaultButton, QMessageBox::Save);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isModified());
}

// The result of reportUpgrade() tells the caller whether to go on: true for Save, false for Abort.
// Each pass has its own answerer, so exactly one dialog is expected per call.
TEST_F(MainWindowLifecycleTest, UpgradeQuestionSavesOrAborts)
{
    for (const auto button : {QMessageBox::Save, QMessageBox::Abort}) {
        ModalAnswerer answerer([button](QWidget* modal) { clickButton(modal, button); });
        EXPECT_EQ(MainWindow::reportUpgrade(QStringLiteral("Old format")), button == QMessageBox::Save);
        ASSERT_EQ(answerer.seen().size(), 1);
        EXPECT_EQ(answerer.seen().first().text, QStringLiteral("Project has been upgraded"));
        EXPECT_TRUE(answerer.seen().first().informativeText.startsWith(QStringLiteral("Old format")));
        EXPECT_EQ(answerer.seen().first().defaultButton, QMessageBox::Save);
    }
}

// Opening a project replaces the wizard with the main splitter and switches off the notice about
// what will be saved. The setting is turned on first, so finding it off afterwards can be put down
// to the opening.
TEST_F(MainWindowLifecycleTest, OpeningLeavesTheWizardAndTurnsTheSaveNoticeOff)
{
    GlobalSettings().setShowInfoOnSave(true);
    ASSERT_TRUE(window->projectWizard()->isActive());
    openDemo();
    EXPECT_FALSE(window->projectWizard()->isActive());
    EXPECT_EQ(window->centralStack()->currentWidget(), window->mainSplitter());
    EXPECT_FALSE(GlobalSettings().showInfoOnSave());
    EXPECT_EQ(window->exporterName(), QStringLiteral("gettext"));
    EXPECT_TRUE(window->undoAction());
}

TEST_F(MainWindowLifecycleTest, SavingTheDemoProposesANameInTheDocumentsFolder)
{
    // The documents folder of the desktop's user folders, inside the sandbox.
    const QString documents = dir.filePath(QStringLiteral("Documents"));
    // On Linux desktops Qt reads the documents folder from user-dirs.dirs in the XDG configuration
    // folder. The assertion that follows stops the test if the redirection did not take, before a
    // name is proposed in some other folder.
    TestSupport::writeBytes(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs"),
                            "XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
    ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documents);
    const QString demo = openDemo();
    // The template mark is what makes save() ask for a name here, although the window already has
    // a path from openDemo().
    window->project()->isTemplateProjectProperty()->setValue(true);
    QString proposed;
    ModalAnswerer answerer([&proposed](QWidget* modal) {
        // The proposal has to be read while the file dialog is open. value(0) gives an empty
        // string when nothing is selected, which then fails the comparison instead of reading past
        // the list. Rejecting the dialog afterwards cancels the save.
        if (auto* dialog = qobject_cast<QFileDialog*>(modal))
            proposed = dialog->selectedFiles().value(0);
        qobject_cast<QDialog*>(modal)->reject();
    });
    window->save();
    EXPECT_EQ(proposed, QDir(documents).filePath(QStringLiteral("verbatrix-demo.verba")));
    // Cancelled: the proposal was never written, so the window keeps its file.
    EXPECT_EQ(window->filePath(), demo);
    // The mark stays with a cancelled save, so the next attempt would ask for a name again.
    EXPECT_TRUE(window->project()->isTemplateProjectProperty()->value());
}

TEST_F(MainWindowLifecycleTest, AnEmptyProjectFromTheWizardGoesOnToItsLanguages)
{
    // In place before the click, because the click itself opens the Languages dialog and does not
    // return until it is closed.
    ModalAnswerer answerer;
    FrameworkButton* gettext = nullptr;
    // Picks the button by its framework id, which does not depend on the order or the captions in
    // the wizard.
    for (FrameworkButton* button : window->projectWizard()->findChildren<FrameworkButton*>()) {
        if (button->frameworkId() == QLatin1String("gettext"))
            gettext = button;
    }
    ASSERT_TRUE(gettext);
    QTest::mouseClick(gettext->button(), Qt::LeftButton);
    EXPECT_FALSE(window->projectWizard()->isActive());
    EXPECT_EQ(window->centralStack()->currentWidget(), window->mainSplitter());
    EXPECT_EQ(answerer.classNames(), QStringList{QStringLiteral("ConfigureLanguagesDialog")});
    EXPECT_EQ(window->project()->frameworkProperty()->value(), QStringLiteral("gettext"));
}

// A refused save must leave no "vx saved project" event behind, and the one that succeeds lists
// its languages as a single string in order. The language without a file is added and removed
// again, so just the two of the demo remain.
TEST_F(MainWindowLifecycleTest, SavedProjectEventListsTheLanguagesInOrder)
{
    StatisticsOn statistics;
    openDemo();
    ASSERT_TRUE(window->controller()->addLanguage(QStringLiteral("fr-FR")));
    // fr-FR has no file yet: the save explains and writes nothing.
    {
        ModalAnswerer answerer;
        window->save();
    }
    EXPECT_TRUE(statistics.named("vx saved project").isEmpty());
    window->controller()->removeLanguage(QStringLiteral("fr-FR"));
    window->save();
    ASSERT_EQ(statistics.named("vx saved project").size(), 1);
    EXPECT_EQ(statistics.named("vx saved project").first().properties.value("languages").toString(),
              QStringLiteral("de-DE, en-US"));
    // Two saves were asked for in this test, so the event belonging to the successful one is the
    // last in the queue.
    EXPECT_EQ(statistics.named("vx save project").last().properties.value("source language").toString(),
              QStringLiteral("en-US"));
}

// Three attempts in a row share the stored setting. Closing the notice keeps it on and ends Save
// As, confirming turns it off and goes on to the file dialog, and the third attempt gets the file
// dialog at once. Each step has its own answerer, so the class names it lists belong to that step
// alone.
TEST_F(MainWindowLifecycleTest, SaveAsExplainsWhatWillBeSavedUntilConfirmed)
{
    installProject(QStringLiteral("gettext"));
    GlobalSettings().setShowInfoOnSave(true);
    {
        // Closing the notice ends Save As before any file dialog.
        ModalAnswerer answerer;
        window->saveAs();
        EXPECT_EQ(answerer.classNames(), QStringList{QStringLiteral("QDialog")});
        ASSERT_FALSE(answerer.seen().isEmpty());
        EXPECT_EQ(answerer.seen().first().windowTitle, QStringLiteral("What will be saved?"));
        EXPECT_TRUE(GlobalSettings().showInfoOnSave());
    }
    {
        ModalAnswerer answerer([](QWidget* modal) {
            // The notice is confirmed through its button of this object name. The file dialog that
            // follows has no such child, so it falls to the other branch and is cancelled, and
            // nothing is written.
            if (auto* button = modal->findChild<QPushButton*>(QStringLiteral("pushButton")))
                button->click();
            else
                qobject_cast<QDialog*>(modal)->reject();
        });
        window->saveAs();
        EXPECT_EQ(answerer.classNames(), QStringList({QStringLiteral("QDialog"), QStringLiteral("QFileDialog")}));
        EXPECT_FALSE(GlobalSettings().showInfoOnSave());
    }
    {
        ModalAnswerer answerer;
        window->saveAs();
        EXPECT_EQ(answerer.classNames(), QStringList{QStringLiteral("QFileDialog")});
    }
}

TEST_F(MainWindowLifecycleTest, SaveOnClosingAnUntitledProjectAsksForANameAndCancelKeepsTheWindow)
{
    installProject(QStringLiteral("gettext"));
    // With the notice on, Save would show that dialog ahead of the file dialog, and the expected
    // sequence of three would not hold.
    GlobalSettings().setShowInfoOnSave(false);
    ASSERT_TRUE(window->controller()->addPackage(QStringLiteral("main")));
    ASSERT_TRUE(window->isModified());
    // Save, then cancel the name: the question comes again, and Cancel keeps the window.
    int questions = 0;
    // The counter goes up for message boxes alone. Question 1 gets Save, which leads to the file
    // dialog, its rejection brings question 2, and that one gets Cancel. Without the change of
    // answer the two dialogs would keep following each other.
    ModalAnswerer answerer([&questions](QWidget* modal) {
        if (qobject_cast<QMessageBox*>(modal))
            clickButton(modal, ++questions == 1 ? QMessageBox::Save : QMessageBox::Cancel);
        else
            qobject_cast<QDialog*>(modal)->reject();
    });
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(answerer.classNames(), QStringList({QStringLiteral("QMessageBox"), QStringLiteral("QFileDialog"),
                                                  QStringLiteral("QMessageBox")}));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isModified());
}

// Translation files that cannot be written stay where they are whatever the
// project file is called: no Save As is offered, and closing then offers
// only Discard or Cancel, keeping the edit and the project file as they were.
TEST_F(MainWindowLifecycleTest, UnwritableTranslationFilesOfferNoSaveAsButDiscardOrCancel)
{
    const QString path = openDemo();
    GlobalSettings().setShowInfoOnSave(false);
    auto* welcome = dynamic_cast<ConceptNode*>(window->project()->nodeAtPath({QStringLiteral("demo"), QStringLiteral("Welcome")}));
    ASSERT_TRUE(welcome);
    // A changed text makes the project modified. The same node is read again at the end to show
    // that the failed saves did not lose the edit.
    welcome->translations(QStringLiteral("de-DE")).first()->setText(QStringLiteral("Hallo!"), QString());
    ASSERT_TRUE(window->isModified());
    // Read before anything fails, so the final comparison shows that the project file was not
    // rewritten while its translation files could not be.
    const QByteArray projectBytes = TestSupport::readBytes(path);
    for (const char* name : {"po/de-DE.po", "po/en-US.po"}) {
        // A folder where the file goes cannot be written, also for root.
        const QString file = QFileInfo(path).dir().filePath(QString::fromLatin1(name));
        // The file has to go first, since a folder cannot be created under a name that a file
        // still holds.
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QDir().mkpath(file));
    }

    ErrorDialogRecorder errors;
    // Chooses by the buttons a box offers. The question on closing has Save and gets it, the
    // follow-up after the failed write has no Save and gets Cancel, and a dialog that is not a
    // message box is rejected.
    ModalAnswerer answerer([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box && box->button(QMessageBox::Save))
            clickButton(modal, QMessageBox::Save);
        else if (box)
            clickButton(modal, QMessageBox::Cancel);
        else if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    window->save();
    EXPECT_FALSE(answerer.classNames().contains(QStringLiteral("QFileDialog"))) << answerer.classNames().join(QLatin1Char(' ')).toStdString();
    ASSERT_FALSE(errors.showings.isEmpty());
    // A plain save was asked for: the word names the files, not Save As.
    EXPECT_FALSE(errors.showings.last().text.contains(QStringLiteral("Save As")))
        << errors.showings.last().text.toStdString();
    EXPECT_TRUE(errors.showings.last().text.contains(QStringLiteral("Not written: ")))
        << errors.showings.last().text.toStdString();

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(answerer.classNames().contains(QStringLiteral("QFileDialog"))) << answerer.classNames().join(QLatin1Char(' ')).toStdString();
    // The answerer has been watching since the plain save(), so the exact list also shows that
    // save() raised no message box of its own. The two texts come from close(): the question,
    // answered with Save, and then the report that the save was incomplete.
    QStringList boxTexts;
    for (const ModalAnswerer::Seen& seen : answerer.seen()) {
        if (seen.className == QLatin1String("QMessageBox"))
            boxTexts << seen.text;
    }
    EXPECT_EQ(boxTexts, QStringList({QStringLiteral("Save changes to demo.verba?"),
                                     QStringLiteral("demo.verba could not be saved completely.")}));
    EXPECT_TRUE(window->isModified());
    EXPECT_EQ(welcome->translationText(QString(), QStringLiteral("de-DE")), QStringLiteral("Hallo!"));
    EXPECT_EQ(TestSupport::readBytes(path), projectBytes);
    EXPECT_EQ(window->filePath(), path);
}

// The example without its German file opens, says so once with the file's
// link, and German shows empty; a language added since says nothing.
TEST_F(MainWindowLifecycleTest, AMissingTranslationFileIsReportedOnceWithItsLink)
{
    // openDemo() is not used here, because the German file has to be missing before the project is
    // opened.
    const QString folder = dir.filePath(QStringLiteral("demo"));
    TestSupport::copyDirectory(TestSupport::sourcePath(QStringLiteral("examples/demo")), folder);
    const QString german = QDir(folder).filePath(QStringLiteral("po/de-DE.po"));
    ASSERT_TRUE(QFile::remove(german));

    // The recorder has to exist before the opening, which is when the warning is shown.
    ErrorDialogRecorder errors;
    ASSERT_TRUE(window->openFile(QDir(folder).filePath(QStringLiteral("demo.verba"))));
    ASSERT_EQ(errors.showings.size(), 1);
    EXPECT_EQ(errors.showings.first().heading, QStringLiteral("<b>The following warning occurred:</b>"));
    EXPECT_TRUE(errors.showings.first().text.contains(QStringLiteral(
        "The translation file is missing, so de-DE shows as empty; the file is written once the language has texts.")))
        << errors.showings.first().text.toStdString();
    // The link is looked for in the HTML, while the wording and the file name are checked in the
    // plain text.
    EXPECT_TRUE(errors.showings.first().html.contains(QStringLiteral("href=")));
    EXPECT_TRUE(errors.showings.first().text.contains(QStringLiteral("de-DE.po")));
    auto* welcome = dynamic_cast<ConceptNode*>(window->project()->nodeAtPath({QStringLiteral("demo"), QStringLiteral("Welcome")}));
    ASSERT_TRUE(welcome);
    EXPECT_TRUE(welcome->translationText(QString(), QStringLiteral("de-DE")).isEmpty());

    // French gets a path to a file that nothing here has written, and then the files are loaded
    // again. The count staying at 1 shows two things: French is not reported, and the German
    // warning is not repeated.
    ASSERT_TRUE(window->controller()->addLanguage(QStringLiteral("fr-FR")));
    ASSERT_TRUE(window->controller()->setTranslationFile(QStringLiteral("demo"), QStringLiteral("fr-FR"),
                                                         QDir(folder).filePath(QStringLiteral("po/fr-FR.po"))));
    window->controller()->reloadTranslationFiles();
    EXPECT_EQ(errors.showings.size(), 1) << errors.showings.last().text.toStdString();
}

// A language with no texts yet has no file, and the next open says nothing
// of it; a file another program deleted is still reported.
TEST_F(MainWindowLifecycleTest, ALanguageNotWrittenYetOpensWithoutAWarning)
{
    const QDir folder(dir.filePath(QStringLiteral("app")));
    // Builds an XLIFF file with the single unit "save". A null targetLanguage leaves out the
    // attribute and a null target leaves out the target element, so (nullptr, nullptr) gives a
    // file with source text only, and ("de", "Speichern") a translated one.
    const auto xliffFile = [](const char* targetLanguage, const char* target) {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<xliff xmlns=\"urn:oasis:names:tc:xliff:document:1.2\" version=\"1.2\">\n"
               "  <file source-language=\"en\""
               + (targetLanguage ? " target-language=\"" + QByteArray(targetLanguage) + "\"" : QByteArray())
               + " datatype=\"plaintext\" original=\"app\">\n    <body>\n"
                 "      <trans-unit id=\"save\">\n        <source>Save</source>\n"
               + (target ? "        <target>" + QByteArray(target) + "</target>\n" : QByteArray())
               + "      </trans-unit>\n    </body>\n  </file>\n</xliff>\n";
    };
    const QString english = folder.filePath(QStringLiteral("messages.en.xlf"));
    const QString german = folder.filePath(QStringLiteral("messages.de.xlf"));
    const QString serbian = folder.filePath(QStringLiteral("messages.sr.xlf"));
    TestSupport::writeBytes(english, xliffFile(nullptr, nullptr));
    TestSupport::writeBytes(german, xliffFile("de", "Speichern"));
    installProject(QStringLiteral("xliff"));
    ProjectController* controller = window->controller();
    ASSERT_TRUE(controller->addTranslationFiles(QStringLiteral("main"), {QStringLiteral("de-DE"), QStringLiteral("en-US")},
                                                {german, english}));
    controller->changeSourceLanguage(QStringLiteral("en-US"), false);
    ASSERT_TRUE(controller->addLanguage(QStringLiteral("sr-Latn-RS")));
    // Serbian has a path but no texts. The path keeps the save from being refused, and the missing
    // texts keep the file from being written, which is the state the next opening has to accept
    // quietly.
    ASSERT_TRUE(controller->setTranslationFile(QStringLiteral("main"), QStringLiteral("sr-Latn-RS"), serbian));
    const QString path = folder.filePath(QStringLiteral("app.verba"));
    window->setFilePath(path);
    {
        ModalAnswerer answerer;
        window->save();
        EXPECT_TRUE(answerer.seen().isEmpty()) << answerer.classNames().join(QLatin1Char(' ')).toStdString();
    }
    ASSERT_FALSE(window->isModified());
    ASSERT_TRUE(QFileInfo::exists(path));
    ASSERT_FALSE(QFileInfo::exists(serbian)) << "a language without texts gets no file";

    // Closes the window, opens the saved project in a new one and returns the texts of the errors
    // shown on the way. The recorder lives inside the lambda, so each call reports its own opening
    // and not the earlier ones.
    const auto reopen = [&] {
        // A clean undo stack means no unsaved changes, so close() asks nothing. No answerer is in
        // place here to deal with a question.
        window->project()->undoStack()->setClean();
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window = new MainWindow;
        window->show();
        ErrorDialogRecorder errors;
        EXPECT_TRUE(window->openFile(path));
        // Messages that are shown from the event loop after openFile() has returned still reach
        // the recorder this way.
        QCoreApplication::processEvents();
        QStringList texts;
        for (const ErrorDialogRecorder::Showing& showing : errors.showings)
            texts << showing.text;
        return texts;
    };
    const QStringList quiet = reopen();
    EXPECT_TRUE(quiet.isEmpty()) << quiet.join(QLatin1Char('\n')).toStdString();

    // Now the German and the Serbian file are both missing. German had been written with a text
    // and must be reported, Serbian never was, so exactly one warning is expected and it names the
    // German file.
    ASSERT_TRUE(QFile::remove(german));
    const QStringList warned = reopen();
    ASSERT_EQ(warned.size(), 1) << warned.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(warned.first().contains(QStringLiteral("messages.de.xlf"))) << warned.first().toStdString();
    EXPECT_FALSE(warned.first().contains(QStringLiteral("messages.sr.xlf"))) << warned.first().toStdString();
}

// The window lets its controller and its own reference go first, so its
// views hold the project's last references when it goes: the nodes then
// leave the selection and the focus while the views are destroyed.
TEST_F(MainWindowLifecycleTest, AWindowWhoseViewsHoldTheLastReferenceGoesCleanly)
{
    openDemo();
    ItemSelectionModel* selection = window->controller()->selectionModel().data();
    selection->selectAll();
    QCoreApplication::processEvents();
    // value(0) gives null for an empty selection, so a select-all that selected no concept stops
    // at the assertion instead of crashing.
    ConceptNode* focused = selection->selectedConcepts().value(0);
    ASSERT_TRUE(focused);
    ASSERT_FALSE(focused->translations(QStringLiteral("de-DE")).isEmpty());
    selection->setFocus(focused, focused->translations(QStringLiteral("de-DE")).first(), 0, 0);
    // A weak pointer, so the test itself does not keep the project alive and the final check
    // depends on the window's parts alone.
    const QWeakPointer<Project> project = window->project();
    window->project()->undoStack()->setClean();
    // Deleted directly instead of through close(), so the destructor has finished when this line
    // returns and no deferred deletion has to be delivered.
    delete window;
    window = nullptr;
    EXPECT_FALSE(project) << "the window's views let the project go";
}

// Letting a large project go is a stretch of its own: its tree goes while
// the window still stands, under the progress dialog, the editor pane's blocks
// first (one shows an ID); the window's parts then go in their own order,
// and the project with them. Another window stays, so the application does
// not end with this one.
TEST_F(MainWindowLifecycleTest, ClosingALargeProjectFreesItsTreeUnderTheProgressDialog)
{
    const QPointer<MainWindow> other = new MainWindow;
    // Runs on each way out of the test, including a failed assertion, which returns early. The
    // tracked pointer covers the case that the second window is already gone.
    const auto closeOther = qScopeGuard([&other] {
        if (other)
            other->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    ProjectPtr project = window->controller()->newProject(QStringLiteral("gettext"));
    ModelTestSupport::addLanguage(project.data(), QStringLiteral("de-DE"));
    ModelTestSupport::addTranslationPackage(project.data(), QStringLiteral("main"));
    auto* package = ModelTestSupport::addPathNode<PackageNode>(project->folderNode(), QStringLiteral("main"));
    // The size gives the freeing enough work for the progress dialog to repaint and the polling
    // timer to fire while it lasts.
    for (int i = 0; i < 20000; ++i) {
        auto* concept = ModelTestSupport::addPathNode<ConceptNode>(package, QStringLiteral("id%1").arg(i));
        ModelTestSupport::addTranslation(concept, QStringLiteral("de-DE"), QString(), QStringLiteral("Text"));
    }
    window->setNewProject(project);
    window->projectWizard()->close();
    auto* first = dynamic_cast<ConceptNode*>(package->children()->at(0));
    // One selected concept gives the editor pane one block, as the next assertion confirms. The
    // pane then holds on to a node of the tree that is about to be freed.
    window->controller()->selectionModel()->setSelection({first});
    ASSERT_EQ(window->translationEditor()->conceptWidgets().size(), 1);
    project->undoStack()->setClean();
    const QWeakPointer<Project> weak = project;
    const QWeakPointer<Property> firstNode = package->children()->sharedAt(0);
    // The test's own strong reference goes here. Kept any longer, it would hold the tree through
    // the close, and both weak pointers would still be set at the end.
    project.reset();
    // The delay of zero lets the dialog appear at once, whatever the speed of the machine. It is
    // set on the class and not on the window, so it would carry over to later tests if the guard
    // did not put 150 back.
    ProjectWorkProgress::setDelay(ProjectWorkProgress::Kind::Close, 0);
    const auto restore = qScopeGuard([] { ProjectWorkProgress::setDelay(ProjectWorkProgress::Kind::Close, 150); });
    QStringList titles;
    QTimer poll;
    poll.setInterval(2);
    // A timer fires when events are processed, so each title collected shows that the close kept
    // the event loop turning with the dialog as the active modal widget.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<GProgressDialog*>(QApplication::activeModalWidget()))
            titles << dialog->windowTitle();
    });
    poll.start();
    bool treeWentFirst = false;
    // Notes the order of destruction. When the controller goes, the weak pointer to the first node
    // must already be empty, which means that the tree was freed before it.
    QObject::connect(window->controller(), &QObject::destroyed, [&] { treeWentFirst = firstNode.isNull(); });
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    ASSERT_FALSE(titles.isEmpty()) << "the dialog repainted while the tree went";
    EXPECT_EQ(titles.first(), QStringLiteral("Closing project"));
    EXPECT_TRUE(treeWentFirst) << "the tree went before the window's parts";
    EXPECT_FALSE(weak) << "without an application that ends with the window, everything is freed";
}

// The window the application ends with frees nothing of the project, nor the
// ID panel whose views mirror its tree: the process ends next. Built with a
// leak checker, everything goes.
TEST_F(MainWindowLifecycleTest, TheWindowTheApplicationEndsWithKeepsItsProjectAndIdPanel)
{
    openDemo();
    auto* app = qobject_cast<GApplication*>(QCoreApplication::instance());
    // The test depends on this being the window the application ends with. With another main
    // window open, the case tested before this one would apply and the project would be freed.
    ASSERT_TRUE(app && app->quitsAfter(window));
    window->project()->undoStack()->setClean();
    // Neither pointer keeps its object alive: the weak pointer empties with the project and the
    // tracked pointer with the panel, so both can tell after the close what was kept.
    const QWeakPointer<Project> project = window->project();
    const QPointer<ConceptSidebar> sidebar = window->conceptSidebar();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window.isNull());
#if defined(__SANITIZE_ADDRESS__)
    // Under the address sanitizer, objects kept on purpose would be reported as leaks, so this
    // build expects the project and the panel to be gone.
    EXPECT_FALSE(project);
    EXPECT_TRUE(sidebar.isNull());
#else
    EXPECT_TRUE(project);
    ASSERT_FALSE(sidebar.isNull());
    // A widget is destroyed together with its parent, so the panel can outlive the window only
    // when it has been taken out of it. Without a parent it would be a window of its own, hence
    // the check that it is hidden.
    EXPECT_FALSE(sidebar->parent());
    EXPECT_TRUE(sidebar->isHidden());
#endif
}

// Each holder alone in a window, holding the project's last reference with
// a selection and a focus in it.
TEST(ProjectHolders, AWindowWhoseHolderHoldsTheLastReferenceGoesCleanly)
{
    // There is no window fixture here, so main windows still open are closed first and cannot take
    // part in the checks.
    WindowTestSupport::closeMainWindows();
    using Make = std::function<QWidget*(QWidget*, ItemSelectionModel*, const ProjectPtr&)>;
    // Declared before the table, because the machine translations entry captures it by reference
    // and hands its address to the panel. It outlives each panel made in the loop.
    GLinkDispatcher links(nullptr);
    const struct
    {
        const char* name;
        // Creates one panel below the given parent, connects it with the selection and the
        // project, and returns it for the layout. The parent owns the panel, so deleting the
        // window destroys it.
        Make make;
    } holders[] = {
        {"ID panel",
         [](QWidget* parent, ItemSelectionModel* selection, const ProjectPtr& project) {
             auto* sidebar = new ConceptSidebar(parent, selection, nullptr, nullptr);
             sidebar->setProject(project);
             return sidebar;
         }},
        {"ID list",
         [](QWidget* parent, ItemSelectionModel* selection, const ProjectPtr& project) {
             auto* view = new ConceptTreeView(parent, selection, nullptr, ConceptTreeView::ListMode);
             view->projectChanged(project);
             return view;
         }},
        {"editor pane",
         [](QWidget* parent, ItemSelectionModel* selection, const ProjectPtr& project) {
             auto* pane = new TranslationEditor(parent, selection);
             pane->setProject(project);
             return pane;
         }},
        {"source references",
         [](QWidget* parent, ItemSelectionModel* selection, const ProjectPtr& project) {
             auto* view = new XrefView(parent, true);
             view->setSelectionModel(selection);
             view->setProject(project, nullptr);
             return view;
         }},
        {"machine translations",
         [&links](QWidget* parent, ItemSelectionModel* selection, const ProjectPtr& project) {
             auto* panel = new MachineTranslationWidget(parent, selection, &links);
             panel->setProject(project);
             return panel;
         }},
        {"similar phrases",
         [](QWidget* parent, ItemSelectionModel* selection, const ProjectPtr& project) {
             auto* panel = new SimilarPhrasesWidget(parent, selection);
             panel->setProject(project);
             return panel;
         }},
    };
    for (const auto& holder : holders) {
        // Adds the holder's name to failure messages, since the same lines run for six different
        // panels.
        SCOPED_TRACE(holder.name);
        // As the window's keeper makes it, the selection outlives the panels.
        ItemSelectionModel selection;
        auto* window = new QWidget;
        auto* layout = new QVBoxLayout(window);
        // Declared outside the inner block, so it can still be asked after the strong references
        // inside have gone.
        QWeakPointer<Project> project;
        {
            // Holds the strong references of the setup. They end with the inner block, which
            // leaves the panel as the last holder before the window is deleted.
            EditorTestSupport::EditorProject p;
            QList<TreeNode*> nodes;
            for (const char* name : {"first", "second", "third"}) {
                ConceptNode* concept = p.addConcept(QString::fromLatin1(name));
                ModelTestSupport::addTranslation(concept, QStringLiteral("en-US"), QString(), QString::fromLatin1(name));
                ModelTestSupport::addTranslation(concept, QStringLiteral("de-DE"), QString(), QStringLiteral("Ziel"));
                nodes << concept;
            }
            // The selection gets a plain pointer. It is still alive when the project has to be
            // gone, so a reference held by it would make the check after the deletion fail.
            selection.setProject(p.project.data());
            layout->addWidget(holder.make(window, &selection, p.project));
            window->resize(600, 500);
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            selection.setSelection(nodes);
            // The nodes were added as concepts just above, so the static cast holds. Index 1 is
            // "second", a node that is both selected and focused while the project goes.
            auto* focused = static_cast<ConceptNode*>(nodes.at(1));
            selection.setFocus(focused, focused->translations(QStringLiteral("de-DE")).first(), 0, 0);
            // Lets the panel take in the selection and the focus, so that it is destroyed with
            // them in use and not in its initial state.
            QCoreApplication::processEvents();
            project = p.project;
        }
        ASSERT_TRUE(project) << "held by the panel alone";
        // Destroys the panel as a child of the window, and the project's last reference with it.
        // The selection outlives both, so its nodes and its focused translation must be withdrawn
        // from it on the way, as the checks below expect.
        delete window;
        EXPECT_FALSE(project);
        EXPECT_TRUE(selection.selection().isEmpty());
        EXPECT_FALSE(selection.focusedTranslation());
        selection.setProject(nullptr);
    }
}

// The helper that ends every window test: a window whose close takes another
// window with it must not leave the helper holding the gone one.
TEST_F(MainWindowLifecycleTest, ClosingTheWindowsSurvivesACloseThatDeletesAnother)
{
    // Each window's close deletes the other, so whichever the walk meets
    // first takes the one it would meet next.
    struct DeleteOnClose : QObject {
        // Turns null when the other window is already gone, so the filter never deletes it a
        // second time.
        QPointer<QWidget> other;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Close && other)
                delete other.data();
            // Returning false lets the close event continue to its window, which then closes as
            // usual after having taken the other one along.
            return false;
        }
    };
    // Tracked pointers, because both windows are deleted elsewhere: one by a filter, the other by
    // its own close. Pointers of this kind can still be asked afterwards which of them are gone.
    QPointer<MainWindow> first = window;
    QPointer<MainWindow> second = new MainWindow;
    second->show();
    DeleteOnClose firstFilter;
    DeleteOnClose secondFilter;
    firstFilter.other = second.data();
    secondFilter.other = first.data();
    // The filters are set up crosswise. If the walk meets first, its filter deletes second and
    // first then closes; if it meets second, the roles are swapped. Either way both pointers must
    // be null at the end.
    first->installEventFilter(&firstFilter);
    second->installEventFilter(&secondFilter);
    window = nullptr;
    closeMainWindows();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}
