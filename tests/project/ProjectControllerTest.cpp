/*
 * Drives a ProjectController against real project and translation files in a temporary folder,
 * then checks the tree, the undo stack, the reporter and the bytes on disk. The ControllerTest
 * fixture lends each test its controller, reporter and folder; a second controller with a reporter
 * of its own stands for a new session that knows no more than what was saved. The usual path is to
 * build a project, edit it or rewrite a file behind its back, then save, open or reload and
 * compare. Reload and save tests also run a controller that reuses its earlier file reads beside
 * one told not to, and demand equal trees, messages and bytes from both.
 */
#include "project/ProjectController.h"

#include "core/Metrics.h"
#include "core/WorkPulse.h"
#include "formats/XmlLoaderTestSupport.h"
#include "model/CollectNodesVisitor.h"
#include "model/DefaultPrototypes.h"
#include "model/ModelTestSupport.h"
#include "model/Translation.h"
#include "model/TranslationPackage.h"
#include "project/ControllerTestSupport.h"
#include "project/DataModelReader.h"
#include "project/ItemSelectionModel.h"
#include "project/ProjectUpgrades.h"
#include "project/TranslationFileCandidates.h"
#include "project/TreeManipulator.h"
#include "property/GUndoStack.h"
#include "property/PropertyValues.h"
#include "support/SettingsSandbox.h"

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace ControllerTestSupport;

namespace {

// Project codes carry a region. Shorter codes met in files are expected to end up as these: "de"
// in the name de.json becomes "de-DE", and source-language "en" in an XLIFF file becomes "en-US".
const QString de = QStringLiteral("de-DE");
const QString en = QStringLiteral("en-US");
// A PO file that does not parse at all.
const QByteArray brokenPo = "msgid \"unterminated\nmsgstr 12\n";

// Builds a list from UTF-8 literals, mostly a tree path: the package name comes first, then the
// segments of the ID, as in {"main", "greeting"}. Some tests use it for plain lists too, such as
// expected event names or URL paths.
QStringList p(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list << QString::fromUtf8(name);
    return list;
}

// Takes a null concept and answers with a marker text instead of following the pointer, so an ID
// missing from the tree shows as a failed comparison and the test goes on to its remaining checks.
QString text(ConceptNode* concept, const QString& language)
{
    return concept ? concept->translationText(QString(), language) : QStringLiteral("<no concept>");
}

using ProjectControllerTest = ControllerTest;

// Two controllers that share nothing but the files: whatever the second one shows has made its way
// through the save and the open. The text edit and the approved flag sit on different IDs, so each
// is checked on its own.
TEST_F(ProjectControllerTest, EditSurvivesSaveAndReopenWithCommentAndApprovedFlag)
{
    // The outer list runs parallel to the languages, so the first block is German. Each triple is
    // ID, text and comment; "farewell" has no comment in either language.
    makePoProject({ de, en },
        { { { QStringLiteral("greeting"), QStringLiteral("Hallo"), QStringLiteral("On the start page") },
              { QStringLiteral("farewell"), QStringLiteral("Tschüss"), QString() } },
            { { QStringLiteral("greeting"), QStringLiteral("Hello"), QStringLiteral("On the start page") },
                { QStringLiteral("farewell"), QStringLiteral("Bye"), QString() } } });
    concept(p({ "main", "farewell" }))->translations(de).first()->setText(QStringLiteral("Auf Wiedersehen"), QString());
    // Approval is given to the German text alone, so that the reopened project can show that the
    // flag did not spread to the English one.
    concept(p({ "main", "greeting" }))->translations(de).first()->setApproved(true, QStringLiteral("approve"));
    EXPECT_TRUE(controller->hasUnsavedChanges());
    ASSERT_TRUE(controller->saveAs(path(QStringLiteral("project.verba"))));
    EXPECT_FALSE(controller->hasUnsavedChanges());

    // A reporter of its own, so that the errors and the deferral depth checked at the end belong
    // to the reopening and not to the first controller's work.
    RecordingReporter otherReporter;
    ProjectController reopened(&otherReporter);
    const ProjectPtr project = reopened.openProject(path(QStringLiteral("project.verba")));
    ASSERT_TRUE(project) << otherReporter.messages().join(QLatin1Char('\n')).toStdString();
    auto* farewell = dynamic_cast<ConceptNode*>(project->nodeAtPath(p({ "main", "farewell" })));
    auto* greeting = dynamic_cast<ConceptNode*>(project->nodeAtPath(p({ "main", "greeting" })));
    ASSERT_TRUE(farewell && greeting);
    EXPECT_EQ(text(farewell, de), QStringLiteral("Auf Wiedersehen"));
    EXPECT_EQ(text(farewell, en), QStringLiteral("Bye"));
    EXPECT_EQ(greeting->comment(), QStringLiteral("On the start page"));
    EXPECT_TRUE(greeting->translations(de).first()->isApproved());
    EXPECT_FALSE(greeting->translations(en).first()->isApproved());
    // Placing the texts of the translation files into the tree is part of the open: it must leave
    // neither a step to undo nor anything to save.
    EXPECT_FALSE(reopened.hasUnsavedChanges());
    EXPECT_FALSE(project->undoStack()->canUndo());
    EXPECT_TRUE(otherReporter.errors.isEmpty());
    // The depth counts the open deferral brackets; 0 means that each one begun during the open was
    // ended again.
    EXPECT_EQ(otherReporter.depth, 0);
}

// A project file that cannot be parsed must cost the user nothing but the selection: the previous
// project stays the current one, with its texts, and the tools bound to it still work.
TEST_F(ProjectControllerTest, BrokenFileKeepsThePreviousProjectAndReportsOnce)
{
    const ProjectPtr good = makeGreetingProject();
    // Something is selected on purpose, so that the empty selection checked after the failed open
    // is a change and not the state it started in.
    controller->selectionModel()->setSelection({ node(p({ "main", "greeting" })) });
    // The text breaks off inside the tag "oops", so it is no well-formed XML and the read fails,
    // however valid the root element looks.
    TestSupport::writeBytes(path(QStringLiteral("broken.verba")), "<verbatrix_project version=\"1.3\"><oops");

    EXPECT_FALSE(controller->openProject(path(QStringLiteral("broken.verba"))));
    EXPECT_EQ(controller->project(), good);
    EXPECT_EQ(reporter.errors.size(), 1);
    // A failed open ends with an empty selection. A cancelled one, in a test further down, must
    // bring the old selection back instead.
    EXPECT_TRUE(controller->selectionModel()->selection().isEmpty());
    EXPECT_EQ(text(concept(p({ "main", "greeting" })), de), QStringLiteral("Hallo"));
    // The tools work on the previous project again.
    EXPECT_TRUE(controller->addPackage(QStringLiteral("second")));
    // Asked of the project held since before the failed open: the new package must land there, and
    // not in some half-built project.
    EXPECT_NE(good->translationPackage(QStringLiteral("second")), nullptr);
}

// What a cancelled road must leave as it was: the languages, the packages
// with their files, every text of the tree, and the undo history.
QString stateOf(const ProjectPtr& project)
{
    // Builds one line for each piece of state, so that two states can be compared as strings and a
    // failure prints both in readable form.
    QStringList lines;
    lines << project->languageCodes(0).join(QLatin1Char(','));
    for (int i = 0; i < project->translationPackages()->count(); ++i) {
        const TranslationPackage* package = project->translationPackages()->at(i);
        lines << package->name();
        // URLs are taken in list order, so a URL that is taken away and put back at another place
        // counts as a difference as well.
        for (int u = 0; u < package->translationUrls()->count(); ++u) {
            const TranslationUrl* url = package->translationUrls()->at(u);
            lines << url->language() + QLatin1Char('=') + url->path();
        }
    }
    // An ID gives one line such as "main/greeting de-DE:Hallo en-US:Hello". Languages appear in
    // the order of the translation list, so a rollback that restores the texts in another order
    // would be noticed.
    for (const ConceptNode* concept : CollectNodesVisitor::collectConceptNodes(project->folderNode())) {
        QString line = concept->treePath().join(QLatin1Char('/'));
        const PropertyListT<Translation>* translations = concept->translationsProperty();
        for (int i = 0; i < translations->count(); ++i)
            line += QLatin1Char(' ') + translations->at(i)->language() + QLatin1Char(':') + translations->at(i)->text();
        lines << line;
    }
    // The index alone would miss a step that was undone but left to redo. With one step done and
    // one left over the line reads "undo 1/2", against "undo 1/1" before.
    lines << QStringLiteral("undo %1/%2").arg(project->undoStack()->index()).arg(project->undoStack()->count());
    return lines.join(QLatin1Char('\n'));
}

// The window's progress dialog is the work scope; Cancel arrives as a throw
// from a beat. Each long road then undoes what it did and reports the cancel;
// run to its end it changes the project.
TEST_F(ProjectControllerTest, CancelledRoadsLeaveTheProjectAsItWas)
{
    // A road is a closure over the fixture and not over a fixed controller, because the loop below
    // replaces the controller for each run.
    struct Case
    {
        const char* name;
        std::function<void()> road;
    };
    const QString fr = QStringLiteral("fr-FR");
    const Case cases[] = {
        {"add a translation file",
         [&] {
             // The file shares "greeting" with the project and brings "new" besides, so a
             // completed add changes both an existing ID and the shape of the tree.
             const QString file = writePo(QStringLiteral("fr.po"), fr,
                                            {{QStringLiteral("greeting"), QStringLiteral("Salut"), QString()},
                                             {QStringLiteral("new"), QStringLiteral("Nouveau"), QString()}});
             controller->addTranslationFiles(QStringLiteral("main"), {fr}, {file});
         }},
        {"add a language", [&] { controller->addLanguage(fr); }},
        {"remove a language", [&] { controller->removeLanguage(de); }},
        {"reload a changed file",
         [&] {
             // Rewrites the file without the controller's knowledge, with one changed text, one
             // added ID and "farewell" gone, so that the reload has something of each kind to take
             // back.
             writePo(QStringLiteral("de-DE.po"), de,
                       {{QStringLiteral("greeting"), QStringLiteral("Servus"), QString()},
                        {QStringLiteral("added"), QStringLiteral("Neu"), QString()}});
             controller->reloadTranslationFiles();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cancelled run shows that nothing stays behind; the completed run shows that the same
        // road does change the project, without which the first comparison would prove nothing.
        for (const bool cancel : {true, false}) {
            SCOPED_TRACE(cancel ? "cancelled" : "run to its end");
            // A new controller for each run drops the work scope and the cancel flag of the run
            // before, and the project is built anew for it.
            controller = std::make_unique<ProjectController>(&reporter);
            const ProjectPtr project = makeGreetingProject();
            // One step to undo before the road: it must stay.
            project->undoStack()->clear();
            // After the clear this is the single step of the history, so the recorded state ends
            // in "undo 1/1" and a rollback that also took this step would show.
            project->primaryLanguageProperty()->setValue(en, QStringLiteral("set source language"));
            const QString before = stateOf(project);
            int scopes = 0;
            int beats = 0;
            // The controller asks for a scope when work begins and keeps the returned object while
            // the work lasts. The pulse is handed over as a plain shared_ptr<void>: being alive is
            // all the controller needs from it.
            controller->setWorkScope([&](ProjectController::Work) -> std::shared_ptr<void> {
                ++scopes;
                return std::make_shared<WorkPulse>(
                    [&] {
                        // Beat number 1 is the one that throws. A beat that comes while the road
                        // takes its changes back finds the count at 2 or more and passes, so the
                        // rollback is not cut short in its turn.
                        if (++beats == 1 && cancel)
                            throw WorkPulse::Cancelled();
                    },
                    0);
            });
            c.road();
            // Adding files also adds their languages, which is a road of its own; the inner road
            // must join the scope that is already open and not ask for a second one.
            EXPECT_EQ(scopes, 1) << "one scope however many roads it takes";
            EXPECT_GT(beats, 0);
            // The flag follows the outcome of the latest work, so it must be false after the
            // completed run and true after the cancelled one.
            EXPECT_EQ(controller->lastWorkCancelled(), cancel);
            if (cancel)
                EXPECT_EQ(stateOf(project), before);
            else
                EXPECT_NE(stateOf(project), before);
            // The throw leaves through whatever deferral brackets are open, and they must be
            // closed on the way out.
            EXPECT_EQ(reporter.depth, 0);
        }
    }

    // Without a scope the caller shows the work: the road undoes what it did
    // and passes the cancel on.
    controller = std::make_unique<ProjectController>(&reporter);
    const ProjectPtr project = makeGreetingProject();
    const QString before = stateOf(project);
    {
        // The pulse is not passed to anybody: while the object lives, the controller's work beats
        // it. The block ends its life before the state is compared, so the later calls run without
        // a cancel.
        const WorkPulse cancelling([] { throw WorkPulse::Cancelled(); }, 0);
        EXPECT_THROW(controller->addLanguage(QStringLiteral("fr-FR")), WorkPulse::Cancelled);
    }
    EXPECT_EQ(stateOf(project), before);
    // No scope was set, so the exception itself told the caller about the cancel. The flag stands
    // for cancels that the controller took in and reported on its own.
    EXPECT_FALSE(controller->lastWorkCancelled());
}

// The last stretch of a road, the views hearing of its changes, beats
// without cancel; a Cancel pressed then is still heard, and takes it all back.
TEST_F(ProjectControllerTest, ACancelDuringTheLastNoticesTakesTheRoadBack)
{
    // Covers a cancel that comes after the work itself is done but before the road has ended. The
    // language has been added completely by then, and must still go.
    controller = std::make_unique<ProjectController>(&reporter);
    const ProjectPtr project = makeGreetingProject();
    project->undoStack()->clear();
    const QString before = stateOf(project);
    // Stays false while addLanguage runs, so that none of its beats throws and the language is
    // really there when the cancel comes.
    bool cancelPressed = false;
    controller->setWorkScope([&](ProjectController::Work) -> std::shared_ptr<void> {
        return std::make_shared<WorkPulse>(
            [&] {
                if (cancelPressed)
                    throw WorkPulse::Cancelled();
            },
            0);
    });
    // runWork opens the scope for the whole callback, and addLanguage works inside it. Its result
    // must be false although the callback neither failed nor threw the change away itself.
    EXPECT_FALSE(controller->runWork(ProjectController::Work::Languages, [&] {
        controller->addLanguage(QStringLiteral("fr-FR"));
        cancelPressed = true;
        // The first beat for which the pulse's callback throws. It lies after the last change, so
        // the controller has to remember the cancel and act on it when the callback has returned.
        WorkPulse::beatWithoutCancel();
    }));
    EXPECT_TRUE(controller->lastWorkCancelled());
    EXPECT_EQ(stateOf(project), before);
    // The step of the added language must be gone altogether: one merely undone would still count
    // and could be redone.
    EXPECT_EQ(project->undoStack()->count(), 0);
}

// Cancel from the window's progress dialog arrives as a throw from a beat of
// the open or from its load-step callback: the open ends like a failure that
// reports nothing, and the project it went over stays as it was, its
// selection and its undo history too.
TEST_F(ProjectControllerTest, CancelledOpenAtAnyPointLeavesThePreviousProjectAsItWas)
{
    // A saved copy of the same small project, there to be opened and cut short. It names the same
    // translation files as the project that stays open.
    const QString other = path(QStringLiteral("other.verba"));
    {
        makeGreetingProject();
        ASSERT_TRUE(controller->saveAs(other));
    }
    const ProjectPtr good = makeGreetingProject();
    // An unsaved edit gives the previous project a step to undo and something to lose. Since it is
    // never written to the file, a tree read from disk again would show "Hallo" and betray itself.
    concept(p({ "main", "greeting" }))->translations(de).first()->setText(QStringLiteral("Servus"), QString());
    TreeNode* selected = node(p({ "main", "greeting" }));
    controller->selectionModel()->setSelection({ selected });
    // Taken after the edit, so that the comparison in the loop covers this step as well.
    const int undoIndex = good->undoStack()->index();
    // Emptied once before the loop: from here on the cancelled opens must stay silent, and a
    // report by any of them would make the checks below fail.
    reporter.errors.clear();
    reporter.warnings.clear();

    // At the first beat (the project file is being read), amid its tree (the
    // translation files are being parsed meanwhile), or at a step of the
    // translation files: the first read, the last placement. The window
    // cancels from both, its load-step callback beats too.
    struct Case
    {
        const char* name;
        int atBeat;
        int atStep;
    };
    // The beat count starts at 1, so an atBeat of 0 never matches and leaves the cancel to the
    // step callback. With two translation files there are 2 reads and 2 placements, so step 4 is
    // the last one.
    for (const Case& c : { Case{ "first beat", 1, 0 }, Case{ "amid the tree", 30, 0 }, Case{ "first step", 0, 1 },
             Case{ "last step", 0, 4 } }) {
        SCOPED_TRACE(c.name);
        int heard = 0;
        int lastStep = 0;
        {
            // Lives for the length of the block, so it is in force during the open and gone before
            // the tree is examined.
            const WorkPulse cancel(
                [&] {
                    if (++heard == c.atBeat)
                        throw WorkPulse::Cancelled();
                },
                0);
            controller->setLoadProgress([&](int done, int total) {
                // Takes the announced total, not the step that was reached. The check after the
                // block compares it with 4.
                lastStep = total;
                if (done == c.atStep)
                    throw WorkPulse::Cancelled();
            });
            EXPECT_FALSE(controller->openProject(other));
            // The callback refers to locals of this round by reference and the controller outlives
            // them, so it has to be taken away before the round ends.
            controller->setLoadProgress({});
        }
        if (c.atStep > 0) {
            EXPECT_EQ(lastStep, 4) << "two files, each read and placed";
        }
        EXPECT_TRUE(controller->lastOpenCancelled());
        EXPECT_EQ(controller->project(), good);
        // Compares node pointers and not paths: the nodes must be the very ones selected before,
        // which a tree built anew could not give.
        EXPECT_EQ(controller->selectionModel()->selection(), QList<TreeNode*>{ selected });
        EXPECT_EQ(text(concept(p({ "main", "greeting" })), de), QStringLiteral("Servus"));
        EXPECT_EQ(good->undoStack()->index(), undoIndex);
        // The edit made before the opens is still unsaved. A rollback that marked the project as
        // saved would lose it at the next close.
        EXPECT_TRUE(controller->hasUnsavedChanges());
        EXPECT_TRUE(reporter.errors.isEmpty()) << reporter.messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(reporter.warnings.isEmpty());
        EXPECT_EQ(reporter.depth, 0);
    }
    // The tools are the previous project's, and the next open goes through.
    EXPECT_TRUE(controller->addPackage(QStringLiteral("second")));
    EXPECT_NE(good->translationPackage(QStringLiteral("second")), nullptr);
    // The same file opens without a cancel, which shows that the failed attempts came from the
    // cancel and left nothing in the way.
    ASSERT_TRUE(controller->openProject(other));
    EXPECT_FALSE(controller->lastOpenCancelled());
    // "Hallo" comes from the file; the "Servus" of the previous project was never saved.
    EXPECT_EQ(text(concept(p({ "main", "greeting" })), de), QStringLiteral("Hallo"));

    // With nothing open before, nothing is open after.
    ProjectController fresh(&reporter);
    {
        // Throws at its very first beat. This controller has no previous project to go back to, so
        // the way back must end in an empty state and not in a half-read project.
        const WorkPulse cancel([] { throw WorkPulse::Cancelled(); }, 0);
        EXPECT_FALSE(fresh.openProject(other));
    }
    EXPECT_TRUE(fresh.lastOpenCancelled());
    EXPECT_FALSE(fresh.project());
    EXPECT_TRUE(fresh.selectionModel()->selection().isEmpty());
}

// The files are parsed while the project file is read, before they are
// stamped: files another program rewrites in between are read again, so the
// project holds their new texts, and a save after an edit keeps them.
TEST_F(ProjectControllerTest, FilesRewrittenAfterTheirParseAheadOpenWithTheirNewTexts)
{
    // Leaves project.verba and its two PO files on disk; the fixture's controller takes no further
    // part in this test.
    makeGreetingProject();
    RecordingReporter otherReporter;
    ProjectController other(&otherReporter);
    bool rewritten = false;
    // The step callback serves as a foothold in the middle of the open: it is called between the
    // parsing and the stamping of the files, which is the moment the other program has to strike.
    other.setLoadProgress([&](int, int) {
        if (rewritten)
            return;
        // Set before the work starts, so the files are rewritten at the first step and the later
        // steps do nothing.
        rewritten = true;
        // Every parse ahead has ended; the stamps are still to come.
        QThreadPool::globalInstance()->waitForDone();
        // Only "greeting" gets a new text. "farewell" keeps its old one, so that the edit further
        // down touches an entry the other program left alone.
        writePo(QStringLiteral("de-DE.po"), de,
                { { QStringLiteral("greeting"), QStringLiteral("Servus"), QString() },
                    { QStringLiteral("farewell"), QStringLiteral("Tschüss"), QString() } });
        writePo(QStringLiteral("en-US.po"), en,
                { { QStringLiteral("greeting"), QStringLiteral("Hi"), QString() },
                    { QStringLiteral("farewell"), QStringLiteral("Bye"), QString() } });
    });
    ASSERT_TRUE(other.openProject(path(QStringLiteral("project.verba"))));
    // Without a step the files were never rewritten, and the checks that follow would say nothing
    // about the case.
    ASSERT_TRUE(rewritten);
    const auto textOf = [&](const char* id, const QString& language) {
        return text(dynamic_cast<ConceptNode*>(other.project()->nodeAtPath(p({ "main", id }))), language);
    };
    EXPECT_EQ(textOf("greeting", de), QStringLiteral("Servus"));
    EXPECT_EQ(textOf("greeting", en), QStringLiteral("Hi"));

    auto* farewell = dynamic_cast<ConceptNode*>(other.project()->nodeAtPath(p({ "main", "farewell" })));
    ASSERT_TRUE(farewell);
    // The edit makes the save write the German file, which is where an outdated parse would do its
    // harm.
    farewell->translation(de, QString())->setText(QStringLiteral("Ade"), QStringLiteral("change translation"));
    ASSERT_TRUE(other.saveAs(path(QStringLiteral("project.verba"))))
        << otherReporter.messages().join(QLatin1Char('\n')).toStdString();
    const QByteArray saved = TestSupport::readBytes(path(QStringLiteral("de-DE.po")));
    // "Servus" is the other program's text. Written from the parse made before the change, the
    // file would have gone back to "Hallo".
    EXPECT_TRUE(saved.contains("msgstr \"Servus\"")) << saved.constData();
    EXPECT_TRUE(saved.contains("msgstr \"Ade\"")) << saved.constData();
    EXPECT_TRUE(otherReporter.errors.isEmpty()) << otherReporter.messages().join(QLatin1Char('\n')).toStdString();
}

// A file that does not read is reported by the loader with its line and held,
// as at a reload: the rest of the project opens and can be saved, and the
// broken file is left as it is.
TEST_F(ProjectControllerTest, FileThatFailsToReadIsHeldAndTheRestOpens)
{
    // The project is saved with two good files first; then one of them is damaged, so the trouble
    // is met by a fresh controller at its open.
    makeGreetingProject();
    TestSupport::writeBytes(path(QStringLiteral("de-DE.po")), brokenPo);
    RecordingReporter otherReporter;
    ProjectController other(&otherReporter);

    ASSERT_TRUE(other.openProject(path(QStringLiteral("project.verba"))));
    // One broken file gives one error, although the file is parsed ahead on another thread and
    // asked for again at its placement.
    ASSERT_EQ(otherReporter.errors.size(), 1);
    EXPECT_EQ(otherReporter.errors.first().fileName(), path(QStringLiteral("de-DE.po")));
    EXPECT_GT(otherReporter.errors.first().line(), 0);
    // An error that went through the loader must keep its content: none of the reports may come
    // out as the bare text "none".
    for (const VerbaError& error : otherReporter.errors)
        EXPECT_NE(error.toString(), QStringLiteral("none"));
    EXPECT_EQ(otherReporter.depth, 0);
    auto* greeting = dynamic_cast<ConceptNode*>(other.project()->nodeAtPath(p({ "main", "greeting" })));
    ASSERT_TRUE(greeting);
    EXPECT_EQ(text(greeting, en), QStringLiteral("Hello"));

    // An edit in the language that did read gives the save a file to write, so that the broken
    // file is seen to be passed over and not merely untouched for lack of work.
    greeting->translations(en).first()->setText(QStringLiteral("Hi"), QString());
    // The warnings of the open are dropped, so the count below speaks for the save.
    otherReporter.warnings.clear();
    EXPECT_TRUE(other.saveAs(path(QStringLiteral("project.verba"))));
    EXPECT_EQ(TestSupport::readBytes(path(QStringLiteral("de-DE.po"))), brokenPo);
    EXPECT_TRUE(TestSupport::readBytes(path(QStringLiteral("en-US.po"))).contains("msgstr \"Hi\""));
    // The save succeeds and still names the file it held back, once.
    ASSERT_EQ(otherReporter.warnings.size(), 1);
    EXPECT_TRUE(otherReporter.warnings.first().contains(QStringLiteral("de-DE.po")));
}

// A file that did not read holds nothing in the project: the project names
// it with its reason, and a text given to its language afterwards is saved
// nowhere, so the project stays unsaved until the file reads again.
TEST_F(ProjectControllerTest, TextsForAFileThatDidNotReadKeepTheProjectUnsaved)
{
    // One case for a framework with a file per language and one for a framework with a folder per
    // language. The tree path differs too: i18next puts the file name "translation" between the
    // package and the ID.
    const struct
    {
        const char* name;
        const char* framework;
        const char* german;
        const char* english;
        QByteArray goodGerman;
        QByteArray broken;
        QStringList greeting;
    } cases[] = {
        {"gettext", "gettext", "de-DE.po", "en-US.po", "msgid \"greeting\"\nmsgstr \"Hallo\"\n", brokenPo,
         p({"main", "greeting"})},
        {"JSON", "i18next", "de/translation.json", "en/translation.json", "{\n  \"greeting\": \"Hallo\"\n}\n",
         "{\n  \"greeting\": \"Hallo\",\n  \"farewell\": \n}\n", p({"main", "translation", "greeting"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case works in a folder named after it, so the project files and the translation
        // files of the two cases do not meet.
        const QString root = path(QString::fromLatin1(c.name));
        const QString german = root + QLatin1Char('/') + QLatin1String(c.german);
        const QString english = root + QLatin1Char('/') + QLatin1String(c.english);
        const bool po = QLatin1String(c.framework) == QLatin1String("gettext");
        TestSupport::writeBytes(english, po ? QByteArray("msgid \"greeting\"\nmsgstr \"Hello\"\n")
                                            : QByteArray("{\n  \"greeting\": \"Hello\"\n}\n"));
        TestSupport::writeBytes(german, c.goodGerman);
        {
            // The block ends the first session before the file is broken; what follows depends on
            // the saved files alone.
            RecordingReporter firstReporter;
            ProjectController first(&firstReporter);
            ASSERT_TRUE(first.newProject(QString::fromLatin1(c.framework)));
            // i18next reads a language folder.
            const QString germanUrl = po ? german : QFileInfo(german).absolutePath();
            const QString englishUrl = po ? english : QFileInfo(english).absolutePath();
            ASSERT_TRUE(first.addTranslationFiles(QStringLiteral("main"), {en, de}, {englishUrl, germanUrl}))
                << firstReporter.messages().join(QLatin1Char('\n')).toStdString();
            ASSERT_TRUE(first.saveAs(root + QStringLiteral("/project.verba")));
        }
        TestSupport::writeBytes(german, c.broken);

        RecordingReporter otherReporter;
        ProjectController other(&otherReporter);
        const ProjectPtr project = other.openProject(root + QStringLiteral("/project.verba"));
        ASSERT_TRUE(project);
        // The error count is asserted before the first error is read, because taking the first
        // element of an empty list is not allowed.
        ASSERT_EQ(otherReporter.errors.size(), 1);
        auto* greeting = dynamic_cast<ConceptNode*>(project->nodeAtPath(c.greeting));
        ASSERT_TRUE(greeting);
        // The reason is asked for a language and a node. The German file cannot be read, so German
        // has one; for English at the same node it must be empty.
        const QString reason = project->unreadableReason(de, greeting);
        const VerbaError& error = otherReporter.errors.first();
        // The reason is put together as file name, line and message, in the shape
        // "de-DE.po:<line>: <message>". The file name stands without its folder, while the line
        // and the message are those of the report.
        EXPECT_EQ(reason, QStringLiteral("%1:%2: %3")
                              .arg(QFileInfo(german).fileName(), QString::number(error.line()), error.formattedMessage()))
            << "the file and line of the report";
        EXPECT_EQ(project->unreadableReason(en, greeting), QString());

        // Without texts for it the save leaves it alone and counts as done.
        EXPECT_TRUE(other.saveAs(root + QStringLiteral("/project.verba")));
        // The save left the German file out and yet counts as complete, so the stack's clean mark
        // must have moved to the current step.
        EXPECT_TRUE(project->undoStack()->isClean());

        ASSERT_FALSE(greeting->translations(de).isEmpty()) << "the language shows, empty";
        greeting->translations(de).first()->setText(QStringLiteral("Servus"), QString());
        // Both languages are edited: the English text can be written and the German one cannot,
        // which makes the next save a partial one.
        greeting->translations(en).first()->setText(QStringLiteral("Hi"), QString());
        otherReporter.warnings.clear();
        // The save writes what it can and still answers false. If it answered true, the project
        // would count as saved and the German text would be lost at the next close.
        EXPECT_FALSE(other.saveAs(root + QStringLiteral("/project.verba")));
        EXPECT_EQ(other.lastSaveFailure(), ProjectController::SaveFailure::TranslationFiles);
        EXPECT_TRUE(other.hasUnsavedChanges());
        // The broken file keeps its bytes, so whoever repairs it by hand still finds all of its
        // content.
        EXPECT_EQ(TestSupport::readBytes(german), c.broken);
        EXPECT_TRUE(TestSupport::readBytes(english).contains("Hi")) << "the files that read are written";
        ASSERT_EQ(otherReporter.warnings.size(), 1);
        EXPECT_TRUE(otherReporter.warnings.first().contains(QStringLiteral("saved nowhere")))
            << otherReporter.warnings.first().toStdString();

        // Repaired and read again, the file is editable and saves.
        TestSupport::writeBytes(german, c.goodGerman);
        // The reload reads the repaired file, which takes the reason away; from then on the
        // language is written like the others.
        EXPECT_TRUE(other.reloadTranslationFiles());
        EXPECT_EQ(project->unreadableReason(de, greeting), QString());
    }
}

// Files are parsed in parallel but reported in sequence. Twelve files with three broken ones among
// them show that errors come in the order of the list, whichever parse ends first.
TEST_F(ProjectControllerTest, FilesReadAheadReportInTheOrderOfTheFiles)
{
    // More files than the pool has threads, so some are read ahead while
    // others are placed; the broken ones fail where they stand in the list.
    const QStringList languages{QStringLiteral("da-DK"), de, en, QStringLiteral("es-ES"), QStringLiteral("fi-FI"),
                                QStringLiteral("fr-FR"), QStringLiteral("it-IT"), QStringLiteral("ja-JP"),
                                QStringLiteral("nl-NL"), QStringLiteral("pl-PL"), QStringLiteral("pt-BR"),
                                QStringLiteral("sv-SE")};
    QList<QList<PoEntryText>> entries;
    for (int i = 0; i < languages.size(); ++i) {
        // The text carries the index of its file, so a text placed under the wrong language would
        // be seen: da-DK has "Text 0" and sv-SE "Text 11".
        entries << QList<PoEntryText>{{QStringLiteral("greeting"), QStringLiteral("Text %1").arg(i), QString()}};
    }
    makePoProject(languages, entries);
    // Indexes into the language list: 1 is de-DE, 6 is it-IT and 10 is pt-BR, so good files stand
    // before, between and after the broken ones.
    const QList<int> broken{1, 6, 10};
    for (int i : broken)
        TestSupport::writeBytes(path(languages.at(i) + QStringLiteral(".po")), brokenPo);

    RecordingReporter otherReporter;
    ProjectController other(&otherReporter);
    ASSERT_TRUE(other.openProject(path(QStringLiteral("project.verba"))));
    ASSERT_EQ(otherReporter.errors.size(), broken.size());
    // The k-th error must belong to the k-th broken file. Matching counts alone would let errors
    // in any order pass.
    for (int k = 0; k < broken.size(); ++k)
        EXPECT_EQ(otherReporter.errors.at(k).fileName(), path(languages.at(broken.at(k)) + QStringLiteral(".po")));
    auto* greeting = dynamic_cast<ConceptNode*>(other.project()->nodeAtPath(p({ "main", "greeting" })));
    ASSERT_TRUE(greeting);
    // The nine files that read must have their own texts in the tree; a broken neighbour must not
    // shift them or keep them out.
    for (int i = 0; i < languages.size(); ++i) {
        if (!broken.contains(i)) {
            EXPECT_EQ(text(greeting, languages.at(i)), QStringLiteral("Text %1").arg(i));
        }
    }
}

// A reload goes onto the undo stack like an edit, yet gives the project nothing to save. The two
// questions, whether there are unsaved changes and whether there are modifying ones, are kept
// apart for that reason.
TEST_F(ProjectControllerTest, ReloadAloneIsNoModification)
{
    makeGreetingProject();
    ASSERT_TRUE(controller->openProject(path(QStringLiteral("project.verba"))));
    EXPECT_FALSE(controller->project()->undoStack()->canUndo());
    EXPECT_FALSE(controller->hasUnsavedChanges());

    // Nothing changed on disk, but the reload still runs in full. Afterwards the modifying check
    // is the one that must stay false.
    EXPECT_TRUE(controller->reloadTranslationFiles());
    EXPECT_FALSE(controller->hasModifyingChangesSinceSave());

    // An edit after the reload turns the answer round, so the check looks at what was done and
    // does not just stay false once a reload took place.
    concept(p({ "main", "greeting" }))->translations(de).first()->setText(QStringLiteral("Servus"), QString());
    EXPECT_TRUE(controller->hasModifyingChangesSinceSave());

    // The newest macro decides: the reload has replaced the edited text.
    EXPECT_TRUE(controller->reloadTranslationFiles());
    // The text is back to that of the file. With the edit gone from the tree there is nothing left
    // that a save would have to write.
    EXPECT_EQ(text(concept(p({ "main", "greeting" })), de), QStringLiteral("Hallo"));
    EXPECT_FALSE(controller->hasModifyingChangesSinceSave());
}

// Selections are kept on the undo stack, so that undo can bring them back, but they must never
// make the user believe that something needs saving.
TEST_F(ProjectControllerTest, SelectionChangesAloneLeaveTheProjectSaved)
{
    makeGreetingProject();
    ItemSelectionModel* selection = controller->selectionModel().data();
    QUndoStack* stack = controller->project()->undoStack();
    const int count = stack->count();
    selection->setSelection({ node(p({ "main", "greeting" })) });
    selection->setSelection({ node(p({ "main", "farewell" })) });
    // Two selections in a row make one step, not two; otherwise clicking through the tree would
    // push the real edits out of the history.
    EXPECT_EQ(stack->count(), count + 1);
    EXPECT_FALSE(controller->hasUnsavedChanges());
    EXPECT_FALSE(controller->hasModifyingChangesSinceSave());
}

// Refused names and languages must do three things: return false, report one error with the right
// message, and leave no trace on the undo stack.
TEST_F(ProjectControllerTest, PackageAndLanguageChecksReportTheirMessages)
{
    makeGreetingProject();
    // The flag picks the call: the argument goes to addPackage when it is set and to addLanguage
    // when it is not.
    struct Case
    {
        const char* name;
        bool package;
        QString argument;
        int code;
        QString message;
    };
    // Names that are not acceptable share code 6 and things that already exist share code 15,
    // whether package or language. The blank name consists of spaces, so it has to be recognised
    // as empty although its length is not 0.
    const Case cases[] = {
        { "delimiter", true, QStringLiteral("web.app"), 6, QStringLiteral("Package name must not contain '.'") },
        { "blank", true, QStringLiteral("   "), 6, QStringLiteral("Package name must not be empty") },
        { "colon", true, QStringLiteral("a:b"), 6, QStringLiteral("Package name must not contain ':'") },
        { "existing", true, QStringLiteral("main"), 15, QStringLiteral("Package 'main' already exists") },
        { "existing language", false, de, 15, QStringLiteral("Language de-DE already exists") },
        { "unknown language", false, QStringLiteral("xx-NOPE"), 7, QStringLiteral("Unknown language xx-NOPE") },
    };
    // Taken before the first case and compared after the last, so a step pushed by any of the
    // refusals would show.
    const int count = controller->project()->undoStack()->count();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.errors.clear();
        EXPECT_FALSE(c.package ? controller->addPackage(c.argument) : controller->addLanguage(c.argument));
        ASSERT_EQ(reporter.errors.size(), 1);
        EXPECT_EQ(reporter.errors.first().code(), c.code);
        EXPECT_EQ(reporter.errors.first().formattedMessage(), c.message);
    }
    EXPECT_EQ(controller->project()->undoStack()->count(), count);
    reporter.errors.clear();
    // Giving a package the name it already has is no error and no change: the answer is false, but
    // "already exists" must not be reported.
    EXPECT_FALSE(controller->renamePackage(QStringLiteral("main"), QStringLiteral("main")));
    EXPECT_TRUE(reporter.errors.isEmpty());
}

// The selection holds node pointers, so the nodes of a removed package must leave it, while
// selected nodes of other packages stay.
TEST_F(ProjectControllerTest, RemovingAPackageDropsItsNodesFromTheSelection)
{
    makeGreetingProject();
    ASSERT_TRUE(controller->addPackage(QStringLiteral("other")));
    ASSERT_NE(controller->findOrAddConcept(p({ "other", "x" })), nullptr);
    // One node of each package is selected, so the test can tell a selection that was thinned out
    // from one that was simply cleared.
    controller->selectionModel()->setSelection({ node(p({ "main", "greeting" })), node(p({ "other", "x" })) });
    controller->removePackage(QStringLiteral("other"));
    EXPECT_EQ(controller->selectionModel()->selection(), QList<TreeNode*> { node(p({ "main", "greeting" })) });
    EXPECT_EQ(controller->project()->translationPackage(QStringLiteral("other")), nullptr);
    // The package is gone in both places that know it: the list of translation packages with their
    // files, and the tree.
    EXPECT_EQ(node(p({ "other" })), nullptr);
}

// A source language that the project does not have is refused. The refusal must not even open a
// macro, since at a full history that alone would cost a step.
TEST_F(ProjectControllerTest, RefusedSourceLanguageChangesNothing)
{
    makeGreetingProject();
    QUndoStack* stack = controller->project()->undoStack();
    // A full history: closing even an empty macro would drop the oldest step.
    while (stack->count() < stack->undoLimit())
        pushUndoCommand(stack, new QUndoCommand(QStringLiteral("step")));
    // Filling the stack moved it away from its clean mark. Marking it here makes the unsaved check
    // below speak for the refused call and not for the filling.
    stack->setClean();
    // At the undo limit a push drops command 0 and the count stays the same, so comparing counts
    // would miss it. The pointer to the oldest command shows whether anything was pushed out.
    const QUndoCommand* oldest = stack->command(0);
    const int count = stack->count();
    // The project has German and English, so French cannot become its source language. The primary
    // language was empty before and must stay so.
    controller->changeSourceLanguage(QStringLiteral("fr-FR"), false);
    EXPECT_TRUE(controller->project()->primaryLanguageProperty()->value().isEmpty());
    EXPECT_EQ(stack->count(), count);
    EXPECT_EQ(stack->command(0), oldest);
    EXPECT_FALSE(controller->hasUnsavedChanges());
    // No files to choose from: nothing to set, no step.
    controller->setSourceLanguage({}, {}, TranslationFileCandidates(controller->project()));
    EXPECT_EQ(stack->count(), count);
    EXPECT_EQ(stack->command(0), oldest);

    // The same call with a language of the project goes through, and its step carries a text of
    // its own on top of the stack.
    controller->changeSourceLanguage(en, false);
    EXPECT_EQ(controller->project()->primaryLanguageProperty()->value(), en);
    EXPECT_EQ(stack->command(stack->count() - 1)->text(), QStringLiteral("change source language"));
}

// Files are added one by one as far as they read: the good one stays, the broken one is reported,
// and the answer is false because not all came in. The statistics must tell the same story.
TEST_F(ProjectControllerTest, AddingTwoFilesOfWhichOneFailsKeepsTheFirst)
{
    // Keeps the statistics away from the user's real settings. It is declared before Metrics is
    // started, so the sandbox is in force by the time Metrics reads or writes a setting.
    SettingsSandbox settings;
    Metrics::init(QStringLiteral("12345678"));
    Metrics::instance()->setEnabled(true);
    const ProjectPtr project = makeGreetingProject();
    // Making the project may queue events as well; the loop below starts behind them.
    const qsizetype before = Metrics::instance()->queuedEvents().size();

    const QString broken = path(QStringLiteral("broken.po"));
    TestSupport::writeBytes(broken, brokenPo);
    const QString french = writePo(QStringLiteral("fr.po"), QStringLiteral("fr-FR"),
        { { QStringLiteral("greeting"), QStringLiteral("Bonjour"), QString() } });
    // The good file comes first in the list. The failure of the second must not take the first
    // back.
    EXPECT_FALSE(controller->addTranslationFiles(
        QStringLiteral("main"), { QStringLiteral("fr-FR"), QStringLiteral("it-IT") }, { french, broken }));
    EXPECT_EQ(text(concept(p({ "main", "greeting" })), QStringLiteral("fr-FR")), QStringLiteral("Bonjour"));
    ASSERT_NE(project->translationUrl(QStringLiteral("main"), QStringLiteral("fr-FR")), nullptr);
    EXPECT_EQ(project->translationUrl(QStringLiteral("main"), QStringLiteral("fr-FR"))->path(), french);

    QStringList names;
    QList<QJsonObject> properties;
    // Collects the names and the properties in step, so that an index into one list fits the
    // other.
    for (qsizetype i = before; i < Metrics::instance()->queuedEvents().size(); ++i) {
        // The buffer's own "translation file error" is not ours to check here.
        if (!Metrics::instance()->queuedEvents().at(i).name.startsWith(QLatin1String("vx language file")))
            continue;
        names << Metrics::instance()->queuedEvents().at(i).name;
        properties << Metrics::instance()->queuedEvents().at(i).properties;
    }
    // The order matters as well: the count offered, then the failure, then the count that came in.
    EXPECT_EQ(names, p({ "vx language file prepare add", "vx language files add failed", "vx language files added" }));
    ASSERT_EQ(properties.size(), 3);
    // Two files were offered and one was added, so the first event says 2 and the last one 1. The
    // failure event between them carries no properties.
    EXPECT_EQ(properties.at(0).value(QStringLiteral("count")).toInt(), 2);
    EXPECT_TRUE(properties.at(1).isEmpty());
    EXPECT_EQ(properties.at(2).value(QStringLiteral("count")).toInt(), 1);
    // Metrics is one instance for the whole process, so it is shut down here and does not go on
    // collecting in the tests that follow.
    Metrics::shutdown();
}

// Files that are all refused make no project: the add leaves the project as
// it was, without their languages, and says which files and why, at the
// offer (the row of each file) and at the load.
TEST_F(ProjectControllerTest, AddingOnlyRefusedFilesChangesNothing)
{
    // A new project without languages or packages makes it easy to see if a refused file leaves
    // its language or its package behind.
    const ProjectPtr project = controller->newProject(QStringLiteral("xliff"));
    // Well-formed XML with a proper 2.0 root, so the refusal rests on the version and not on a
    // parse error.
    const QByteArray xliff2 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<xliff version=\"2.0\" xmlns=\"urn:oasis:names:tc:xliff:document:2.0\" srcLang=\"en\">\n"
                              "  <file id=\"f\">\n    <unit id=\"a\"><segment><source>A</source></segment></unit>\n"
                              "  </file>\n</xliff>\n";
    const QString refusal = QStringLiteral("XLIFF 2.0 is not supported; only 1.2 files can be opened");
    QStringList paths;
    TranslationFileCandidates candidates(project);
    for (const char* name : {"messages.de.xlf", "messages.fr.xlf"}) {
        paths << path(QString::fromUtf8(name));
        TestSupport::writeBytes(paths.last(), xliff2);
        // The offer still returns a candidate for a refused file, with the score -10 and the
        // reason as text, so that a list of files can show why a row cannot be used.
        const TranslationFileCandidate candidate = candidates.inspectFile(paths.last(), dir.path());
        EXPECT_EQ(candidate.score, -10);
        EXPECT_EQ(candidate.refusal, refusal);
    }
    // Taken after the inspection, so the comparison covers the add alone.
    const int commands = project->undoStack()->count();
    EXPECT_FALSE(controller->addTranslationFiles(QStringLiteral("main"), {de, QStringLiteral("fr-FR")}, paths));
    EXPECT_EQ(project->languageCodes(0), QStringList());
    // The package "main" would have been made for these files; without any file it must not stay
    // as an empty shell.
    EXPECT_EQ(project->translationPackages()->count(), 0);
    EXPECT_EQ(project->undoStack()->count(), commands);
    // One error for each file, in the order in which the files were given, with the same words as
    // the offer used.
    ASSERT_EQ(reporter.errors.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(reporter.errors.at(i).fileName(), paths.at(i));
        EXPECT_EQ(reporter.errors.at(i).message(), refusal);
    }

    // A catalog with a byte-order mark is refused as gettext refuses it,
    // and the offer names the reader's error.
    const ProjectPtr gettext = controller->newProject(QStringLiteral("gettext"));
    const QString bom = path(QStringLiteral("fr.po"));
    // The three bytes EF BB BF stand before the first keyword. The split of the literal into bytes
    // ends with "\xbf", directly followed by the "m" of msgid.
    TestSupport::writeBytes(bom, "\xef\xbb\xbfmsgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n");
    const TranslationFileCandidate candidate = TranslationFileCandidates(gettext).inspectFile(bom, dir.path());
    EXPECT_EQ(candidate.score, -10);
    EXPECT_EQ(candidate.refusal, bom + QString::fromUtf8(":1: Unexpected token: '\u00ef\u00bb\u00bfmsgid \"\"'"));
}

// One file whose language the catalogue does not know ("az" stands for
// "az-AZ", which it lacks) is left out with a message; the others are added.
TEST_F(ProjectControllerTest, AddingFilesLeavesOutTheOnesOfUnknownLanguage)
{
    // A file whose language is unknown is a lesser matter than one that does not read: it is left
    // out with a warning, while the errors stay empty.
    const ProjectPtr project = controller->newProject(QStringLiteral("generic-json"));
    // Checked first because a framework that is not there leaves the project as it was, and the
    // later failures would then point in the wrong direction.
    ASSERT_EQ(project->frameworkProperty()->value(), QStringLiteral("generic-json")) << "the JSON module is missing";
    QStringList paths;
    QStringList languages;
    const TranslationFileCandidates candidates(project);
    // The unknown language stands last. Each file's single text is its own short code, so the
    // texts in the tree tell which file they came from.
    for (const char* name : {"de", "fr", "az"}) {
        const QString file = path(QString::fromUtf8(name) + QStringLiteral(".json"));
        TestSupport::writeBytes(file, QByteArray("{\n  \"greeting\": \"") + name + "\"\n}\n");
        paths << file;
        languages << candidates.inspectFile(file, dir.path()).language;
    }
    // The inspection proposes "az-AZ" from the file name all the same; the refusal comes later, at
    // the add.
    EXPECT_EQ(languages, p({ "de-DE", "fr-FR", "az-AZ" }));

    // False although two of the three files are in: the caller must learn that something was left
    // out.
    EXPECT_FALSE(controller->addTranslationFiles(QStringLiteral("main"), languages, paths));
    EXPECT_EQ(text(concept(p({ "main", "greeting" })), QStringLiteral("de-DE")), QStringLiteral("de"));
    EXPECT_EQ(text(concept(p({ "main", "greeting" })), QStringLiteral("fr-FR")), QStringLiteral("fr"));
    EXPECT_EQ(project->languageCodes(0), p({ "de-DE", "fr-FR" }));
    EXPECT_TRUE(reporter.errors.isEmpty()) << reporter.messages().join(QLatin1Char('\n')).toStdString();
    // One warning that names both the file and the language, so the user can tell which of the
    // chosen files is missing.
    ASSERT_EQ(reporter.warnings.size(), 1);
    EXPECT_TRUE(reporter.warnings.first().contains(paths.last())) << reporter.warnings.first().toStdString();
    EXPECT_TRUE(reporter.warnings.first().contains(QStringLiteral("az-AZ")));
}

// A relative path names a file of the working folder; the project file lies
// elsewhere and resolves its paths against its own folder.
TEST_F(ProjectControllerTest, RelativeFilePathIsStoredAsTheFileItNamesNow)
{
    // The PO file lies one folder above the project file. Kept as the bare name "de-DE.po", it
    // would later be looked for in the folder "proj", where there is none.
    writePo(QStringLiteral("de-DE.po"), de, { { QStringLiteral("greeting"), QStringLiteral("Hallo"), QString() } });
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("proj"))));
    // The working folder belongs to the whole process. It is put back before the first assertion
    // that could leave the test, which is why the result of the add is held in a variable.
    const QString previousFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    controller->newProject(QStringLiteral("gettext"));
    const bool added = controller->addTranslationFiles(QStringLiteral("main"), { de }, { QStringLiteral("de-DE.po") });
    QDir::setCurrent(previousFolder);
    ASSERT_TRUE(added) << reporter.messages().join(QLatin1Char('\n')).toStdString();
    // The URL already holds the full path before any save, so changing the working folder
    // afterwards cannot change what it means.
    EXPECT_EQ(controller->project()->translationUrl(QStringLiteral("main"), de)->path(), path(QStringLiteral("de-DE.po")));
    ASSERT_TRUE(controller->saveAs(path(QStringLiteral("proj/project.verba"))));

    RecordingReporter otherReporter;
    ProjectController reopened(&otherReporter);
    const ProjectPtr project = reopened.openProject(path(QStringLiteral("proj/project.verba")));
    ASSERT_TRUE(project) << otherReporter.messages().join(QLatin1Char('\n')).toStdString();
    // However the project file stores the path, it must resolve to the same file again when read
    // from "proj".
    EXPECT_EQ(project->translationUrl(QStringLiteral("main"), de)->path(), path(QStringLiteral("de-DE.po")));
    EXPECT_EQ(text(dynamic_cast<ConceptNode*>(project->nodeAtPath(p({ "main", "greeting" }))), de),
              QStringLiteral("Hallo"));
    EXPECT_TRUE(otherReporter.warnings.isEmpty()) << otherReporter.warnings.join(QLatin1Char('\n')).toStdString();
}

// i18next keeps a folder of files per language; a URL may also name one of
// those files. Either way a save writes where the load read.
TEST_F(ProjectControllerTest, I18nextUrlOfAFolderOrOfItsFileRoundTrips)
{
    // The suffix is appended to the language folder: with an empty one the URL is ".../de", with
    // the other it is ".../de/translation.json".
    const struct
    {
        const char* name;
        QString urlFile;
    } cases[] = {
        {"folder", QString()},
        {"file", QStringLiteral("/translation.json")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = path(QString::fromLatin1(c.name));
        TestSupport::writeBytes(root + QStringLiteral("/en/translation.json"), "{\n  \"greeting\": \"Hello\"\n}\n");
        TestSupport::writeBytes(root + QStringLiteral("/de/translation.json"), "{\n  \"greeting\": \"Hallo\"\n}\n");
        // The reporter is replaced in place, so the pointer handed to the controllers stays good.
        // A new controller follows, so the second case does not start with the first one's
        // project.
        reporter = RecordingReporter();
        controller = std::make_unique<ProjectController>(&reporter);
        ASSERT_TRUE(controller->newProject(QStringLiteral("i18next")));
        ASSERT_TRUE(controller->addTranslationFiles(
            QStringLiteral("main"), {en, de},
            {root + QStringLiteral("/en") + c.urlFile, root + QStringLiteral("/de") + c.urlFile}))
            << reporter.messages().join(QLatin1Char('\n')).toStdString();
        // The path in the tree is the same for both kinds of URL: the file name forms a level
        // below the package either way.
        ConceptNode* greeting = concept(p({"main", "translation", "greeting"}));
        ASSERT_TRUE(greeting);
        EXPECT_EQ(text(greeting, de), QStringLiteral("Hallo"));
        greeting->translations(de).first()->setText(QStringLiteral("Servus"), QString());

        ASSERT_TRUE(controller->saveAs(root + QStringLiteral("/project.verba")))
            << reporter.messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(reporter.errors.isEmpty()) << reporter.messages().join(QLatin1Char('\n')).toStdString();
        // Compared byte for byte: the edited text is the one difference from the file as it was
        // written above.
        EXPECT_EQ(TestSupport::readBytes(root + QStringLiteral("/de/translation.json")),
                  QByteArray("{\n  \"greeting\": \"Servus\"\n}\n"));
        EXPECT_EQ(TestSupport::readBytes(root + QStringLiteral("/en/translation.json")),
                  QByteArray("{\n  \"greeting\": \"Hello\"\n}\n"));

        // A save that wrote to some other place than the load reads from would still look right in
        // the first controller, so a second one reads the files again.
        RecordingReporter otherReporter;
        ProjectController reopened(&otherReporter);
        const ProjectPtr project = reopened.openProject(root + QStringLiteral("/project.verba"));
        ASSERT_TRUE(project) << otherReporter.messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(text(dynamic_cast<ConceptNode*>(project->nodeAtPath(p({"main", "translation", "greeting"}))), de),
                  QStringLiteral("Servus"));
        EXPECT_TRUE(otherReporter.errors.isEmpty()) << otherReporter.messages().join(QLatin1Char('\n')).toStdString();
    }
}

// Every translation file fails: nothing is written, the project file either,
// and the project keeps its name and its edits.
TEST_F(ProjectControllerTest, SaveWhoseTranslationFilesAllFailLeavesTheProjectFileAlone)
{
    // The translation files are written before the project file, and the project file is held back
    // when none of them gets through. Otherwise it would record a state that no translation file
    // holds.
    makeGreetingProject();
    const QString projectFile = path(QStringLiteral("project.verba"));
    const QByteArray projectBytes = TestSupport::readBytes(projectFile);
    concept(p({"main", "greeting"}))->translations(de).first()->setText(QStringLiteral("Servus"), QString());
    concept(p({"main", "greeting"}))->setComment(QStringLiteral("changed"), QStringLiteral("change comment"));
    for (const char* name : {"de-DE.po", "en-US.po"}) {
        // A folder where the file goes cannot be written.
        ASSERT_TRUE(QFile::remove(path(QString::fromLatin1(name))));
        ASSERT_TRUE(QDir().mkpath(path(QString::fromLatin1(name))));
    }

    // The same broken files are saved twice, once under the project's own name and once under
    // another, since the warning differs between the two.
    for (const QString& target : {projectFile, path(QStringLiteral("elsewhere/other.verba"))}) {
        SCOPED_TRACE(target.toStdString());
        // Makes the target's folder, so that the second save has no other reason to fail than its
        // translation files.
        QDir().mkpath(QFileInfo(target).absolutePath());
        reporter.errors.clear();
        reporter.warnings.clear();
        EXPECT_FALSE(controller->saveAs(target));
        EXPECT_EQ(controller->lastSaveFailure(), ProjectController::SaveFailure::TranslationFiles);
        // Asked besides the kind of failure, because a save can fail for its translation files and
        // still have written the project file.
        EXPECT_FALSE(controller->lastSaveWroteProjectFile());
        EXPECT_FALSE(reporter.errors.isEmpty());
        ASSERT_EQ(reporter.warnings.size(), 1);
        // Only a save under another name is told why that name cannot help.
        EXPECT_EQ(reporter.warnings.first().startsWith(QStringLiteral("Save As moves only the project file")),
                  target != projectFile)
            << reporter.warnings.first().toStdString();
        // Writable files would not help: the warning names what failed.
        EXPECT_FALSE(reporter.warnings.first().contains(QStringLiteral("make the translation files writable")))
            << reporter.warnings.first().toStdString();
        EXPECT_TRUE(reporter.warnings.first().contains(QStringLiteral("could be written: ")))
            << reporter.warnings.first().toStdString();
        EXPECT_TRUE(reporter.warnings.first().contains(QStringLiteral("Written: none\n")))
            << reporter.warnings.first().toStdString();
        // The old project file is compared in both rounds, although the second save was aimed at
        // another name.
        EXPECT_EQ(TestSupport::readBytes(projectFile), projectBytes);
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("elsewhere/other.verba"))));
        // The project must not take the new name of a save that did not come about, or the next
        // plain save would go to a file that does not exist.
        EXPECT_EQ(controller->project()->filenameProperty()->value().toString(), projectFile);
        EXPECT_TRUE(controller->hasUnsavedChanges());
        // The edit is still in the tree, so the user can put the files right and save again.
        EXPECT_EQ(text(concept(p({"main", "greeting"})), de), QStringLiteral("Servus"));
    }
}

// Files the user may not write: then making them writable is the advice.
TEST_F(ProjectControllerTest, SaveOfUnwritableTranslationFilesAsksToMakeThemWritable)
{
    // Permissions do not stop root, so the save would go through and the test would fail for no
    // fault of the code.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes every file";
    makeGreetingProject();
    concept(p({"main", "greeting"}))->translations(de).first()->setText(QStringLiteral("Servus"), QString());
    // Write permission is taken from the folder, not from the file. The save is expected to fail
    // on that too and to give the same advice.
    const QString folder = QFileInfo(path(QStringLiteral("de-DE.po"))).absolutePath();
    const QFile::Permissions saved = QFile::permissions(folder);
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    reporter.warnings.clear();
    EXPECT_FALSE(controller->saveAs(path(QStringLiteral("project.verba"))));
    // Put back right after the save and before any assertion can leave the test, so that the
    // temporary folder can be emptied.
    QFile::setPermissions(folder, saved);
    ASSERT_EQ(reporter.warnings.size(), 1);
    EXPECT_TRUE(reporter.warnings.first().contains(QStringLiteral("make the translation files writable")))
        << reporter.warnings.first().toStdString();
}

// One translation file fails and the project file cannot be written either:
// the warning says another name does not help, so no Save As is offered.
TEST_F(ProjectControllerTest, AFailedTranslationFileOutweighsAFailedProjectFile)
{
    // Two things go wrong at once, and the kind of failure reported decides what the user is
    // offered. The translation file must win, since a save under another name would meet it again.
    makeGreetingProject();
    concept(p({"main", "greeting"}))->translations(de).first()->setText(QStringLiteral("Servus"), QString());
    concept(p({"main", "greeting"}))->translations(en).first()->setText(QStringLiteral("Hi"), QString());
    // The German file is replaced by a folder of the same name, while the English one can still be
    // written.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("de-DE.po"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("de-DE.po"))));
    // A project file below a plain file cannot be made.
    TestSupport::writeBytes(path(QStringLiteral("plain")), "x");

    // "plain" is a file, so no folder of that name can be made and the project file has no place
    // to go.
    EXPECT_FALSE(controller->saveAs(path(QStringLiteral("plain/project.verba"))));
    EXPECT_EQ(controller->lastSaveFailure(), ProjectController::SaveFailure::TranslationFiles);
    EXPECT_FALSE(controller->lastSaveWroteProjectFile());
    EXPECT_TRUE(controller->hasUnsavedChanges());
}

// Files already at the new path are not deleted when the path is set: they
// stay until a save writes over them.
TEST_F(ProjectControllerTest, SetTranslationFileKeepsTheFileAtTheNewPath)
{
    // Pointing a language at an existing file changes the project alone. The user may have picked
    // the wrong file, so its content is safe until a save.
    makeGreetingProject();
    const QString other
        = writePo(QStringLiteral("other.po"), de, { { QStringLiteral("kept"), QStringLiteral("Da"), QString() } });
    // The file holds an ID, "kept", that the project does not know. Its bytes are compared right
    // after the path is set.
    const QByteArray bytes = TestSupport::readBytes(other);

    ASSERT_TRUE(controller->setTranslationFile(QStringLiteral("main"), de, other));
    QUndoStack* stack = controller->project()->undoStack();
    EXPECT_EQ(stack->command(stack->count() - 1)->text(), QStringLiteral("set new file"));
    EXPECT_EQ(controller->project()->translationUrl(QStringLiteral("main"), de)->path(), other);
    EXPECT_EQ(TestSupport::readBytes(other), bytes);
    // The file at the new path counts as known from now on; if it did not, the window would ask
    // about a change on disk that nobody made.
    EXPECT_FALSE(controller->translationFilesChangedOnDisk());

    ASSERT_TRUE(controller->saveAs(path(QStringLiteral("project.verba"))));
    const QByteArray saved = TestSupport::readBytes(other);
    // The save writes the project's own texts: "Hallo" comes from the tree and was never in this
    // file.
    EXPECT_TRUE(saved.contains("msgstr \"Hallo\"")) << saved.toStdString();
}

// The German file alone holds "extra", which the project marks approved: the
// IDs and texts a file that cannot be read held must survive a reload.
class HeldFileTest : public ControllerTest
{
protected:
    // Leaves the disk one step ahead of the saved project: the English file is rewritten after the
    // save. Each test can thus see the other language merge while German is held.
    void SetUp() override
    {
        makePoProject({ de, en },
            { { { QStringLiteral("greeting"), QStringLiteral("Hallo"), QStringLiteral("On the start page") },
                  { QStringLiteral("extra"), QStringLiteral("Zusatz"), QString() } },
                { { QStringLiteral("greeting"), QStringLiteral("Hello"), QString() } } });
        concept(p({ "main", "extra" }))->translations(de).first()->setApproved(true, QStringLiteral("approve"));
        ASSERT_TRUE(controller->saveAs(path(QStringLiteral("project.verba"))));
        // "Hi" replaces the saved "Hello". It is how the tests tell that the English file really
        // was read again.
        writePo(QStringLiteral("en-US.po"), en, { { QStringLiteral("greeting"), QStringLiteral("Hi"), QString() } });
    }

    // Checks what must survive without the German file: the ID that only it had, its approved
    // flag, and the comment. German texts are left to the callers, since an open without the file
    // has none to show. A failed ASSERT_TRUE leaves this helper and not the calling test.
    void expectGermanKept(const ProjectPtr& project) const
    {
        auto* extra = dynamic_cast<ConceptNode*>(project->nodeAtPath(p({ "main", "extra" })));
        auto* greeting = dynamic_cast<ConceptNode*>(project->nodeAtPath(p({ "main", "greeting" })));
        ASSERT_TRUE(extra && greeting);
        EXPECT_TRUE(extra->translations(de).first()->isApproved());
        EXPECT_EQ(greeting->comment(), QStringLiteral("On the start page"));
        // The other language merged as usual.
        EXPECT_EQ(text(greeting, en), QStringLiteral("Hi"));
    }
};

// During a reload the texts of the unreadable file are still in the tree, so they are kept as
// well. Dropping "extra" because no readable file gives it would delete a translation over a
// typing error in a file.
TEST_F(HeldFileTest, UnreadableFileKeepsItsIdsAndTextsOnReload)
{
    TestSupport::writeBytes(path(QStringLiteral("de-DE.po")), brokenPo);
    // False, since one file did not read, although the English one was merged.
    EXPECT_FALSE(controller->reloadTranslationFiles());
    expectGermanKept(controller->project());
    EXPECT_EQ(text(concept(p({ "main", "extra" })), de), QStringLiteral("Zusatz"));
    EXPECT_EQ(text(concept(p({ "main", "greeting" })), de), QStringLiteral("Hallo"));
    ASSERT_FALSE(reporter.errors.isEmpty());
    EXPECT_TRUE(reporter.errors.first().fileName().endsWith(QStringLiteral("de-DE.po")))
        << reporter.errors.first().toString().toStdString();

    // Once the file reads again, it decides as usual.
    writePo(QStringLiteral("de-DE.po"), de, { { QStringLiteral("greeting"), QStringLiteral("Servus"), QString() } });
    EXPECT_TRUE(controller->reloadTranslationFiles());
    // The file now reads and no longer gives "extra", so the ID goes. Holding is for files that do
    // not read, not for IDs that were removed from one that does.
    EXPECT_EQ(node(p({ "main", "extra" })), nullptr);
    EXPECT_EQ(text(concept(p({ "main", "greeting" })), de), QStringLiteral("Servus"));
}

// A missing file is met with a warning and not an error, and the open succeeds. The IDs and flags
// come from the project file, which keeps them.
TEST_F(HeldFileTest, MissingFileAtOpenKeepsItsIdsWithAWarningNamingIt)
{
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("de-DE.po"))));
    RecordingReporter otherReporter;
    ProjectController other(&otherReporter);
    const ProjectPtr project = other.openProject(path(QStringLiteral("project.verba")));
    ASSERT_TRUE(project) << otherReporter.messages().join(QLatin1Char('\n')).toStdString();
    expectGermanKept(project);
    EXPECT_TRUE(otherReporter.errors.isEmpty());
    ASSERT_EQ(otherReporter.warnings.size(), 1);
    EXPECT_TRUE(otherReporter.warnings.first().contains(path(QStringLiteral("de-DE.po"))))
        << otherReporter.warnings.first().toStdString();
}

// A file that was never written cannot have been lost. The language is new and its path was only
// just chosen, so neither a warning nor an error is due.
TEST_F(HeldFileTest, FileOfAnUnsavedLanguageIsAbsentSilently)
{
    ASSERT_TRUE(controller->addLanguage(QStringLiteral("fr-FR")));
    // The path names a file that does not exist; nothing in this test creates it.
    ASSERT_TRUE(controller->setTranslationFile(QStringLiteral("main"), QStringLiteral("fr-FR"),
                                               path(QStringLiteral("fr-FR.po"))));
    reporter.warnings.clear();
    EXPECT_TRUE(controller->reloadTranslationFiles());
    EXPECT_TRUE(reporter.warnings.isEmpty()) << reporter.warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(reporter.errors.isEmpty());
    EXPECT_EQ(text(concept(p({ "main", "greeting" })), en), QStringLiteral("Hi"));
}

// The example's German file gone: nothing only it held, so German opens
// empty, said once and not again at each reload.
TEST_F(ProjectControllerTest, MissingFileOfTheExampleWarnsOnceThatItsLanguageShowsEmpty)
{
    // Works on a copy of the example, because the test deletes and restores one of its files.
    const QString folder = path(QStringLiteral("demo"));
    TestSupport::copyDirectory(TestSupport::sourcePath(QStringLiteral("examples/demo")), folder);
    const QString german = QDir(folder).filePath(QStringLiteral("po/de-DE.po"));
    ASSERT_TRUE(QFile::remove(german));

    const ProjectPtr project = controller->openProject(QDir(folder).filePath(QStringLiteral("demo.verba")));
    ASSERT_TRUE(project) << reporter.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(reporter.errors.isEmpty()) << reporter.messages().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(reporter.warnings.size(), 1) << reporter.warnings.join(QLatin1Char('\n')).toStdString();
    // The message is checked word for word, including the path in front, since it has to tell the
    // user both what is shown and when the file will be written.
    EXPECT_EQ(reporter.warnings.first(),
              german + QStringLiteral(": The translation file is missing, so de-DE shows as empty; the file is "
                                      "written once the language has texts."));

    EXPECT_TRUE(controller->reloadTranslationFiles());
    EXPECT_EQ(reporter.warnings.size(), 1) << "a file still missing is not warned about again";

    // Back and gone again: worth a new warning.
    ASSERT_TRUE(QFile::copy(TestSupport::sourcePath(QStringLiteral("examples/demo/po/de-DE.po")), german));
    // This reload finds the file again, which ends the period for which the warning was given.
    // Without it the second loss below would count as the same one.
    EXPECT_TRUE(controller->reloadTranslationFiles());
    ASSERT_TRUE(QFile::remove(german));
    EXPECT_TRUE(controller->reloadTranslationFiles());
    // One warning from the open and one from the second loss: 1 + 1 = 2. The reload in between
    // added none.
    EXPECT_EQ(reporter.warnings.size(), 2);
}

// A reporter that fails with an exception outside the Error family.
class ThrowingReporter : public RecordingReporter
{
public:
    // Both overrides replace the recording ones, so nothing is collected here. The deferral depth
    // is still counted by the base, which is what the tests below look at.
    void reportError(const Error&) override { throw std::runtime_error("reporter failed"); }
    void reportWarning(const Error&) override { throw std::runtime_error("reporter failed"); }
};

// The way back to the previous project must not depend on the type of the exception. A
// runtime_error from the reporter passes through to the caller, and the controller still has to be
// in order afterwards.
TEST_F(HeldFileTest, ForeignExceptionDuringOpenBringsThePreviousProjectBack)
{
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("de-DE.po"))));
    ThrowingReporter throwing;
    ProjectController other(&throwing);
    // The fixture's SetUp used another controller, so this one gets a project of its own to fall
    // back to.
    const ProjectPtr previous = other.newProject(QStringLiteral("gettext"));
    // The missing file's warning throws in the middle of the load.
    EXPECT_THROW(other.openProject(path(QStringLiteral("project.verba"))), std::runtime_error);
    EXPECT_EQ(other.project(), previous);
    // Deferral began before the throw; a bracket left open would keep back every later report.
    EXPECT_EQ(throwing.depth, 0);
    EXPECT_TRUE(other.addPackage(QStringLiteral("second")));
    EXPECT_NE(previous->translationPackage(QStringLiteral("second")), nullptr);
}

// The same demand for the save: an exception that the controller does not know leaves it, but not
// with the deferral still open.
TEST_F(HeldFileTest, ForeignExceptionDuringSaveEndsTheDeferral)
{
    ThrowingReporter throwing;
    ProjectController other(&throwing);
    // Opens without a report, since both files are there; this reporter would throw at the first
    // one.
    ASSERT_TRUE(other.openProject(path(QStringLiteral("project.verba"))));
    // A folder where the file goes cannot be written, and its error throws.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("de-DE.po"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("de-DE.po"))));
    EXPECT_THROW(other.saveAs(path(QStringLiteral("project.verba"))), std::runtime_error);
    EXPECT_EQ(throwing.depth, 0);
}

// A template project refers to its files through the placeholder [DEMOPROJECT]. Saving it turns it
// into an ordinary project whose files lie in a folder beside the project file.
class TemplateProjectTest : public ControllerTest
{
protected:
    // A saved template project whose "main" package has one file per code.
    void makeTemplate(const QStringList& languages)
    {
        // One entry list for each language, in the same order. The text ends in the full code,
        // such as "Hi en-GB", so a file tells which language it was written for.
        QList<QList<PoEntryText>> entries;
        for (const QString& language : languages)
            entries << QList<PoEntryText> { { QStringLiteral("greeting"), QStringLiteral("Hi ") + language,
                QString() } };
        makePoProject(languages, entries);
        controller->project()->isTemplateProjectProperty()->setValue(true);
        // Writes the project file on its own. Going through saveAs would already carry out the
        // move and clear the template mark that the tests want to see at work.
        controller->writeProjectFile(path(QStringLiteral("project.verba")));
        // Opened again so that the tests start from what an open makes of a template: the
        // placeholder paths come from there.
        ASSERT_TRUE(controller->openProject(path(QStringLiteral("project.verba"))))
            << reporter.messages().join(QLatin1Char('\n')).toStdString();
    }

    // Gives the paths as the project holds them, in list order and with the placeholder
    // unresolved. Without the package "main" the list is empty.
    QStringList urlPaths() const
    {
        QStringList paths;
        const TranslationPackage* package = controller->project()->translationPackage(QStringLiteral("main"));
        if (!package)
            return paths;
        const PropertyListT<TranslationUrl>* urls = package->translationUrls();
        for (int i = 0; i < urls->count(); ++i)
            paths << urls->at(i)->path();
        return paths;
    }
};

// Follows the files of a template from the placeholder to real ones, in a folder that takes its
// name from the project file.
TEST_F(TemplateProjectTest, DemoFilesMoveBesideTheSavedProject)
{
    makeTemplate({ de, en });
    // With a single variant of each language the region is left out: de-DE becomes de.json.
    EXPECT_EQ(urlPaths(), p({ "[DEMOPROJECT]/de.json", "[DEMOPROJECT]/en.json" }));
    // Rewriting the paths at the open is no change of the user's, so the project must not ask to
    // be saved.
    EXPECT_FALSE(controller->hasUnsavedChanges());

    QDir(dir.path()).mkpath(QStringLiteral("target"));
    ASSERT_TRUE(controller->saveAs(path(QStringLiteral("target/shop.verba"))))
        << reporter.messages().join(QLatin1Char('\n')).toStdString();
    // The project file's name without its suffix: target/shop.verba gives the folder target/shop.
    const QString shop = QFileInfo(path(QStringLiteral("target/shop"))).absoluteFilePath();
    EXPECT_EQ(urlPaths(), QStringList({ shop + QStringLiteral("/de.json"), shop + QStringLiteral("/en.json") }));
    EXPECT_TRUE(QFileInfo::exists(shop + QStringLiteral("/de.json")));
    EXPECT_TRUE(QFileInfo::exists(shop + QStringLiteral("/en.json")));
    // From now on this is an ordinary project. With the mark still set, the next save would move
    // its files once more.
    EXPECT_FALSE(controller->project()->isTemplateProjectProperty()->value());
}

// Two codes with the same two letters keep their full codes, so neither file
// overwrites the other.
TEST_F(TemplateProjectTest, DemoFilesOfOneLanguageFamilyKeepTheirFullCodes)
{
    // en-GB and en-US would both shorten to en.json.
    makeTemplate({ QStringLiteral("en-GB"), en });
    EXPECT_EQ(urlPaths(), p({ "[DEMOPROJECT]/en-GB.json", "[DEMOPROJECT]/en-US.json" }));
    ASSERT_TRUE(controller->saveAs(path(QStringLiteral("shop.verba"))));
    const QString shop = QFileInfo(path(QStringLiteral("shop"))).absoluteFilePath();
    // The contents are checked as well as the names, so two files that were swapped would not
    // pass.
    EXPECT_TRUE(TestSupport::readBytes(shop + QStringLiteral("/en-GB.json")).contains("Hi en-GB"));
    EXPECT_TRUE(TestSupport::readBytes(shop + QStringLiteral("/en-US.json")).contains("Hi en-US"));
}

class TextFormSaveTest : public ControllerTest
{
protected:
    // Each test starts from a project that is open and saved as XML, with the exact bytes at hand.
    // The write format decides what the next save produces: 0 is XML and 1 the text form.
    void SetUp() override
    {
        // The text form leaves out what equals the prototypes, as main does.
        createDefaultPrototypes();
        makeGreetingProject();
        // XML also where the environment makes new projects write the text form.
        controller->project()->setWriteFormat(0);
        // The project may have been written before in another form. Without that file the save
        // below has nothing to overwrite or to back up.
        QFile::remove(projectFile());
        ASSERT_TRUE(controller->saveAs(projectFile()));
        xmlBytes = TestSupport::readBytes(projectFile());
        // Makes sure the starting point really is XML; the backup tests would be meaningless over
        // a text-form file.
        ASSERT_TRUE(xmlBytes.startsWith("<?xml") || xmlBytes.startsWith("<")) << xmlBytes.left(40).toStdString();
    }
    QString projectFile() const { return path(QStringLiteral("project.verba")); }

    // The project file as SetUp left it. A backup must equal it byte for byte, and so must the
    // project file after a refused save.
    QByteArray xmlBytes;
};

// Registered again with VX_WRITE_PTF set: new projects then take the text
// form, opened XML projects keep theirs.
TEST_F(TextFormSaveTest, NewProjectOfTheEnvironmentSavesTextAndBacksTheXmlUp)
{
    if (!qEnvironmentVariableIsSet("VX_WRITE_PTF"))
        GTEST_SKIP() << "needs VX_WRITE_PTF (registered as the ptf variant)";
    // Opening takes the format from the file and not from the environment, so the save that
    // follows writes XML again and has no reason for a backup.
    ASSERT_TRUE(controller->openProject(projectFile()));
    EXPECT_EQ(controller->project()->writeFormat(), 0);
    ASSERT_TRUE(controller->saveAs(projectFile()));
    EXPECT_TRUE(TestSupport::readBytes(projectFile()).startsWith("<"));
    EXPECT_FALSE(QFileInfo::exists(projectFile() + QStringLiteral(".xml.old")));

    // A new project over the same file name: the save turns an XML file into a text one, which is
    // when the old content is put aside.
    const ProjectPtr project = controller->newProject(QStringLiteral("gettext"));
    EXPECT_EQ(project->writeFormat(), 1);
    ASSERT_TRUE(controller->saveAs(projectFile())) << reporter.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(TestSupport::readBytes(projectFile()).startsWith("!ptf"));
    EXPECT_EQ(TestSupport::readBytes(projectFile() + QStringLiteral(".xml.old")).startsWith("<"), true);
}

// The change of form is a one-way step for the file, so the last XML version is kept beside it,
// once.
TEST_F(TextFormSaveTest, TextFormOverXmlLeavesABackup)
{
    controller->project()->setWriteFormat(1);
    ASSERT_TRUE(controller->saveAs(projectFile()));
    // The backup is the old file itself and not the project written out again as XML, which could
    // differ from it.
    EXPECT_EQ(TestSupport::readBytes(projectFile() + QStringLiteral(".xml.old")), xmlBytes);
    EXPECT_TRUE(TestSupport::readBytes(projectFile()).startsWith("!ptf"));
    EXPECT_TRUE(ProjectController::isXmlProjectFile(projectFile() + QStringLiteral(".xml.old")));
    EXPECT_FALSE(ProjectController::isXmlProjectFile(projectFile()));

    // A text-form file is overwritten without a second backup.
    QFile::remove(projectFile() + QStringLiteral(".xml.old"));
    ASSERT_TRUE(controller->saveAs(projectFile()));
    EXPECT_FALSE(QFileInfo::exists(projectFile() + QStringLiteral(".xml.old")));
}

// The backup comes before anything is written. If it cannot be made, the save stops there, with
// the translation files untouched too.
TEST_F(TextFormSaveTest, FailedBackupWritesNothing)
{
    const QString backup = projectFile() + QStringLiteral(".xml.old");
    ASSERT_TRUE(QDir().mkpath(backup)); // a folder cannot be replaced by the copy
    // Gives the German file something to be written, so that its unchanged content below means
    // that the save stopped and not that there was nothing to do.
    concept(p({ "main", "greeting" }))->translations(de).first()->setText(QStringLiteral("Servus"), QString());
    controller->project()->setWriteFormat(1);

    EXPECT_FALSE(controller->saveAs(projectFile()));
    EXPECT_EQ(TestSupport::readBytes(projectFile()), xmlBytes);
    EXPECT_FALSE(TestSupport::readBytes(path(QStringLiteral("de-DE.po"))).contains("Servus"));
    ASSERT_EQ(reporter.errors.size(), 1);
    const QString message = reporter.errors.first().formattedMessage();
    // The message starts with both paths and ends with the advice. What stands between the
    // brackets is the system's own reason, which differs between platforms and is left unchecked.
    const QString expectedStart
        = QStringLiteral("Could not save '%1': the previous XML project could not be backed up to the backup file "
                         "'%2' (")
              .arg(QDir::toNativeSeparators(projectFile()), QDir::toNativeSeparators(backup));
    EXPECT_TRUE(message.startsWith(expectedStart)) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("). Nothing was written \u2014 your project file is unchanged. "
                                                "Remove or rename that backup file and save again.")))
        << message.toStdString();
    EXPECT_TRUE(controller->hasUnsavedChanges());
}

class UpgradeTest : public ControllerTest
{
protected:
    // An "arb" project as version 2.9.9 wrote it: the description "A" in the
    // file, the comment "B" in the project.
    void makeOldArbProject()
    {
        // Builds the old state in four moves: make the project with the present code, save it, set
        // the version in the project file back, and restore the ARB file that the save rewrote.
        controller->newProject(QStringLiteral("arb"));
        ASSERT_EQ(controller->project()->frameworkProperty()->value(), QStringLiteral("arb"))
            << "the arb loader module is missing";
        const QString arb = path(QStringLiteral("app_en.arb"));
        // The description belongs to "greeting" through the key "@greeting", as ARB has it.
        const QByteArray arbBytes
            = "{\n  \"greeting\": \"Hello\",\n  \"@greeting\": {\n    \"description\": \"A\"\n  }\n}\n";
        TestSupport::writeBytes(arb, arbBytes);
        ASSERT_TRUE(controller->addTranslationFiles(QStringLiteral("main"), { en }, { arb }))
            << reporter.messages().join(QLatin1Char('\n')).toStdString();
        // Descriptions belong to the source-language file.
        controller->changeSourceLanguage(en, false);
        ConceptNode* greeting = concept(p({ "main", "greeting" }));
        ASSERT_NE(greeting, nullptr);
        // Differs from the description "A" in the file, so that a merge has two texts to bring
        // together.
        greeting->setComment(QStringLiteral("B"), QStringLiteral("set comment"));
        ASSERT_TRUE(controller->saveAs(projectFile()));
        QByteArray bytes = TestSupport::readBytes(projectFile());
        // The searched text is 12 characters long, so start + 12 is the first character of the
        // version and end its closing quote. The replaced stretch of end + 1 - start characters
        // covers the attribute from its name to that quote.
        const qsizetype start = bytes.indexOf("vx_version=\"");
        ASSERT_GE(start, 0);
        const qsizetype end = bytes.indexOf('"', start + 12);
        bytes.replace(start, end + 1 - start, "vx_version=\"2.9.9\"");
        TestSupport::writeBytes(projectFile(), bytes);
        // The save wrote the comment into the file; before 3.0.0 the file kept
        // its own description.
        TestSupport::writeBytes(arb, arbBytes);
        // Takes the place of the project just saved, so that opening the old file is a real load.
        // A refused upgrade must come back to this one.
        previous = controller->newProject(QString());
    }
    QString projectFile() const { return path(QStringLiteral("app.verba")); }

    // The callback is global and not part of the controller. One test's callback refers to a local
    // list of that test, so it must be gone before another test opens a project.
    void TearDown() override { setUpgradeConfirmationCallback(UpgradeConfirmationCallback()); }

    // The project that is open when the old one is about to be loaded.
    ProjectPtr previous;
};

// Once confirmed, the upgrade is written straight away. Left unsaved, it would be asked for and
// merged again at the next open.
TEST_F(UpgradeTest, ConfirmedUpgradeSavesAtOnceAndMergesOnce)
{
    makeOldArbProject();
    QStringList asked;
    setUpgradeConfirmationCallback([&asked](const QString& message) {
        asked << message;
        return true;
    });
    const ProjectPtr project = controller->openProject(projectFile());
    ASSERT_TRUE(project) << reporter.messages().join(QLatin1Char('\n')).toStdString();
    // Asked once, with the text that explains what will happen to the files.
    EXPECT_EQ(asked,
        QStringList { QStringLiteral("ARB description texts can now be edited in Verbatrix. For this, the "
                                     "description entries in the ARB files and the comments in Verbatrix "
                                     "are now merged.") });
    // The version in the project file has moved on, which is what keeps the upgrade from running
    // again.
    EXPECT_FALSE(TestSupport::readBytes(projectFile()).contains("2.9.9"));
    EXPECT_FALSE(controller->hasUnsavedChanges());
    // The description of the file comes first, then the project's comment, on a line of its own.
    EXPECT_EQ(concept(p({ "main", "greeting" }))->comment(), QStringLiteral("A\nB"));

    // The reload meets the merged text on both sides and must leave it as it is, without adding
    // either line a second time.
    EXPECT_TRUE(controller->reloadTranslationFiles());
    EXPECT_EQ(concept(p({ "main", "greeting" }))->comment(), QStringLiteral("A\nB"));
}

// Without a yes nothing may be upgraded. An absent callback counts as a no, so a program that
// cannot ask does not change files on its own.
TEST_F(UpgradeTest, RefusedOrUnaskedUpgradeFailsTheOpen)
{
    makeOldArbProject();
    const QByteArray oldBytes = TestSupport::readBytes(projectFile());
    struct Case
    {
        const char* name;
        UpgradeConfirmationCallback callback;
    };
    const Case cases[] = {
        { "refused", [](const QString&) { return false; } },
        { "nobody to ask", UpgradeConfirmationCallback() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.errors.clear();
        setUpgradeConfirmationCallback(c.callback);
        EXPECT_FALSE(controller->openProject(projectFile()));
        // The refused project must not stay loaded halfway; the one from before is the current one
        // again.
        EXPECT_EQ(controller->project(), previous);
        ASSERT_EQ(reporter.errors.size(), 1);
        EXPECT_EQ(reporter.errors.first().code(), 10);
        EXPECT_EQ(reporter.errors.first().formattedMessage(),
            QStringLiteral("Cannot load outdated verba project:\n") + QFileInfo(projectFile()).canonicalFilePath());
        // The file can still be opened by the older program, since not a byte of it has changed.
        EXPECT_EQ(TestSupport::readBytes(projectFile()), oldBytes);
    }
}

// newProject answers with the current project, not with null, when the framework is unknown. A
// caller that wants to know whether it succeeded has to compare.
TEST_F(ProjectControllerTest, UnknownFrameworkKeepsThePreviousProject)
{
    const ProjectPtr first = controller->newProject(QStringLiteral("gettext"));
    ASSERT_TRUE(first);
    EXPECT_EQ(controller->newProject(QStringLiteral("no-such-framework")), first);
    EXPECT_EQ(controller->project(), first);
    EXPECT_FALSE(first->undoStack()->canUndo());
}

} // namespace

namespace {

// Everything of the tree a reload decides, in tree and list order.
QStringList modelDump(const ProjectPtr& project)
{
    // A finer picture than stateOf: plural forms, sort IDs, flags, comments and descriptions are
    // in it, while packages, URLs and the undo history are not.
    QStringList lines;
    for (const ConceptNode* concept : CollectNodesVisitor::collectConceptNodes(project->folderNode())) {
        lines << concept->treePath().join(QLatin1Char('/')) + QStringLiteral(" comment=") + concept->comment()
                + QStringLiteral(" description=") + concept->description();
        const PropertyListT<Translation>* translations = concept->translationsProperty();
        for (int i = 0; i < translations->count(); ++i) {
            const Translation* t = translations->at(i);
            // Gives a line such as "  de-DE[] 'Hallo' sort=... changed=0 approved=1". The list
            // order and the sort ID are part of the picture, so two trees with the same texts in
            // another order are not equal.
            lines << QStringLiteral("  %1[%2] '%3' sort=%4 changed=%5 approved=%6")
                         .arg(t->language(), t->pluralForm(), t->text())
                         .arg(t->sortId())
                         .arg(int(t->isSourceChanged()))
                         .arg(int(t->isApproved()));
        }
    }
    return lines;
}

QByteArray poWithPlural(const QByteArray& language, const QByteArray& body)
{
    // A header for a language with two forms: n = 1 takes msgstr[0], any other number msgstr[1].
    // The body has to begin with a line break, which makes the blank line that parts the header
    // from the first entry.
    return "msgid \"\"\nmsgstr \"\"\n\"Language: " + language
           + "\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
             "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n"
           + body;
}

} // namespace

// A reload parses the changed file only; the others give their last read
// again, and the tree must end as reading every file leaves it.
TEST_F(ProjectControllerTest, AReloadOfOneChangedFileEqualsAFullReload)
{
    // The entries cover the cases a merge treats differently: a plain one, one with a note, one
    // with plural forms, and one that nobody touches later.
    const QByteArray deBefore = poWithPlural("de-DE",
                                             "\nmsgid \"greeting\"\nmsgstr \"Hallo\"\n"
                                             "\n#. On the way out\nmsgid \"farewell\"\nmsgstr \"Tschüss\"\n"
                                             "\nmsgid \"apple\"\nmsgid_plural \"apples\"\nmsgstr[0] \"Apfel\"\n"
                                             "msgstr[1] \"Äpfel\"\n"
                                             "\nmsgid \"untouched\"\nmsgstr \"Bleibt\"\n");
    const QByteArray enFile = poWithPlural("en-US",
                                           "\nmsgid \"greeting\"\nmsgstr \"Hello\"\n"
                                           "\nmsgid \"farewell\"\nmsgstr \"Bye\"\n"
                                           "\nmsgid \"apple\"\nmsgid_plural \"apples\"\nmsgstr[0] \"apple\"\n"
                                           "msgstr[1] \"apples\"\n"
                                           "\nmsgid \"untouched\"\nmsgstr \"Stays\"\n");
    const ProjectPtr project = controller->newProject(QStringLiteral("gettext"));
    TestSupport::writeBytes(path(QStringLiteral("de-DE.po")), deBefore);
    TestSupport::writeBytes(path(QStringLiteral("en-US.po")), enFile);
    ASSERT_TRUE(controller->addTranslationFiles(QStringLiteral("main"), {de, en},
                                                {path(QStringLiteral("de-DE.po")), path(QStringLiteral("en-US.po"))}))
        << reporter.messages().join(QLatin1Char('\n')).toStdString();
    // What only the project holds, so the merge has something to keep.
    concept(p({ "main", "untouched" }))->translations(de).first()->setApproved(true, QStringLiteral("approve"));
    ASSERT_TRUE(controller->saveAs(path(QStringLiteral("project.verba"))));

    // The yardstick: this controller is told not to reuse reads, so it parses each file at each
    // load. Whatever the other one saves itself must not show in the tree.
    RecordingReporter fullReporter;
    ProjectController full(&fullReporter);
    full.setReusesFileReads(false);
    ASSERT_TRUE(full.openProject(path(QStringLiteral("project.verba"))));
    // The save may have written a file: the first reload reads that one.
    ASSERT_TRUE(controller->reloadTranslationFiles());
    // The second reload is the interesting one: no file has been written since the first, so
    // nothing needs to be parsed.
    ASSERT_TRUE(controller->reloadTranslationFiles());
    EXPECT_EQ(controller->lastLoadReusedUrls(), 2) << "nothing changed";
    EXPECT_EQ(modelDump(controller->project()), modelDump(full.project()));

    // A changed text, an added and a removed ID, a plural form dropped and one
    // added, all in one file.
    TestSupport::writeBytes(path(QStringLiteral("de-DE.po")),
                            poWithPlural("de-DE",
                                         "\nmsgid \"welcome\"\nmsgstr \"Willkommen\"\n"
                                         "\n#. On the start page\nmsgid \"greeting\"\nmsgstr \"Servus\"\n"
                                         "\nmsgid \"apple\"\nmsgid_plural \"apples\"\nmsgstr[1] \"Äpfel!\"\n"
                                         "\nmsgid \"untouched\"\nmsgstr \"Bleibt\"\n"));
    // Sees one file with a new stamp. The German file is parsed and the English one gives its last
    // read.
    ASSERT_TRUE(controller->reloadTranslationFiles()) << reporter.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(controller->lastLoadReusedUrls(), 1) << "only the German file is parsed";
    ASSERT_TRUE(full.reloadTranslationFiles()) << fullReporter.messages().join(QLatin1Char('\n')).toStdString();
    // Confirms that the yardstick does no reusing; two controllers taking the same short cut would
    // agree on the same mistake.
    EXPECT_EQ(full.lastLoadReusedUrls(), 0);
    const QStringList dump = modelDump(controller->project());
    EXPECT_EQ(dump, modelDump(full.project()));
    // Two trees that both missed the change would be equal too, so the new text is looked for as
    // well.
    EXPECT_TRUE(dump.join(QLatin1Char('\n')).contains(QStringLiteral("'Servus'")));
    EXPECT_EQ(text(concept(p({ "main", "welcome" })), de), QStringLiteral("Willkommen"));

    // Undone, the reload gives back the tree it replaced.
    controller->project()->undoStack()->undo();
    // The whole reload is one step: a single undo brings the old texts back while the file on disk
    // keeps the new ones.
    EXPECT_EQ(text(concept(p({ "main", "greeting" })), de), QStringLiteral("Hallo"));
    controller->project()->undoStack()->redo();
    // Redo works on what the stack holds, and must give the same tree as the reload itself, flags
    // and order included.
    EXPECT_EQ(modelDump(controller->project()), dump);

    // A file that fails to read is read again next time, even unchanged.
    TestSupport::writeBytes(path(QStringLiteral("de-DE.po")), brokenPo);
    EXPECT_FALSE(controller->reloadTranslationFiles());
    // Cleared between the two failing reloads, so the error found afterwards comes from the second
    // one.
    reporter.errors.clear();
    EXPECT_FALSE(controller->reloadTranslationFiles());
    EXPECT_FALSE(reporter.errors.isEmpty()) << "the broken file was parsed and reported again";
}

// A reload writes only the changed file's entries into the tree; the other
// files' reads stay packed, and the tree ends as reading and merging every
// file leaves it, whichever file changed and however.
TEST_F(ProjectControllerTest, AReloadMergesOnlyTheChangedFileAndEndsAsAFullReload)
{
    // Reusing a parse saves reading; here the merge itself is limited to the changed files as
    // well. Since IDs are shared between files, leaving a file out of the merge must not lose an
    // ID or a note that it still gives.
    const QString fr = QStringLiteral("fr-FR");
    // Produces the same three entries each time, with the first text to choose and room for more
    // at the end. Only "greeting" carries a note.
    const auto body = [](const char* greeting, const char* extra) {
        return QByteArray("\n#. At the start\nmsgid \"greeting\"\nmsgstr \"") + greeting
               + "\"\n\nmsgid \"farewell\"\nmsgstr \"bye\"\n"
                 "\nmsgid \"apple\"\nmsgid_plural \"apples\"\nmsgstr[0] \"one\"\nmsgstr[1] \"many\"\n"
               + extra;
    };
    const ProjectPtr project = controller->newProject(QStringLiteral("gettext"));
    const QStringList languages{de, en, fr};
    QStringList files;
    // The files stand in the order of the languages, so index 0 is German, 1 English and 2 French.
    // The steps below refer to them by that index.
    for (const QString& language : languages) {
        files << path(language + QStringLiteral(".po"));
        TestSupport::writeBytes(files.last(), poWithPlural(language.toUtf8(), body("hello", "")));
    }
    ASSERT_TRUE(controller->addTranslationFiles(QStringLiteral("main"), languages, files))
        << reporter.messages().join(QLatin1Char('\n')).toStdString();
    // An approval that only the project knows: merging other files must not wipe it out.
    concept(p({ "main", "farewell" }))->translations(en).first()->setApproved(true, QStringLiteral("approve"));
    ASSERT_TRUE(controller->saveAs(path(QStringLiteral("project.verba"))));
    RecordingReporter fullReporter;
    ProjectController full(&fullReporter);
    full.setReusesFileReads(false);
    ASSERT_TRUE(full.openProject(path(QStringLiteral("project.verba"))));
    // Both controllers reload once before the steps, so files written by the save have been read
    // again by the time the merges are counted.
    ASSERT_TRUE(controller->reloadTranslationFiles());
    ASSERT_TRUE(full.reloadTranslationFiles());

    // The index tells which file gets the body; -1 stands for the German and the French file
    // together. "merged" is the number of files whose entries the reload should write into the
    // tree.
    struct Step
    {
        const char* name;
        int file;
        QByteArray body;
        int merged;
    };
    // The steps build on each other, since a file keeps its content until another step writes it.
    // "welcome", for instance, comes in with the third step and goes with the fifth; in the fourth
    // French loses "farewell", which German and English still give.
    const Step steps[] = {
        {"nothing changed", 0, body("hello", ""), 0},
        {"a text of a language without notes", 1, body("hi", ""), 1},
        {"the notes' language adds an ID and a note", 0,
         body("hallo", "\n#. Only here\nmsgid \"welcome\"\nmsgstr \"willkommen\"\n"), 1},
        {"an ID other files still give goes from one", 2,
         "\nmsgid \"greeting\"\nmsgstr \"salut\"\n\nmsgid \"apple\"\nmsgid_plural \"apples\"\n"
         "msgstr[1] \"pommes\"\n",
         1},
        {"the only file giving an ID drops it", 0, body("hallo", ""), 1},
        {"a file gives an ID of its own", 1, body("hi", "\nmsgid \"extra\"\nmsgstr \"more\"\n"), 1},
        {"two files change", -1, body("servus", ""), 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The tree before the step, needed for the undo after the last one.
        const QStringList before = modelDump(controller->project());
        if (step.file >= 0) {
            // In the first step this writes the content the file already has. A newer time alone
            // must not lead to a merge, so 0 files are expected.
            TestSupport::writeBytes(files.at(step.file), poWithPlural(languages.at(step.file).toUtf8(), step.body));
        } else {
            TestSupport::writeBytes(files.at(0), poWithPlural(de.toUtf8(), step.body));
            TestSupport::writeBytes(files.at(2), poWithPlural(fr.toUtf8(), step.body));
        }
        ASSERT_TRUE(controller->reloadTranslationFiles()) << reporter.messages().join(QLatin1Char('\n')).toStdString();
        // The number shows that the short cut was taken; the comparison with the full reload shows
        // that it was right.
        EXPECT_EQ(controller->lastLoadMergedUrls(), step.merged);
        ASSERT_TRUE(full.reloadTranslationFiles()) << fullReporter.messages().join(QLatin1Char('\n')).toStdString();
        const QStringList after = modelDump(controller->project());
        EXPECT_EQ(after, modelDump(full.project()));
        // Undone, the reload gives back the tree it replaced; the steps
        // after an undo merge every file, so only the last one undoes.
        if (&step == &steps[std::size(steps) - 1]) {
            controller->project()->undoStack()->undo();
            EXPECT_EQ(modelDump(controller->project()), before);
            controller->project()->undoStack()->redo();
            EXPECT_EQ(modelDump(controller->project()), after);
        }
    }
    EXPECT_TRUE(reporter.errors.isEmpty()) << reporter.messages().join(QLatin1Char('\n')).toStdString();
}

// With nested keys, an ID a changed file brings is checked against the IDs
// of the files the reload does not parse: the outcome, a conflict included,
// is what a full reload gives.
TEST_F(ProjectControllerTest, AReloadChecksTheChangedFilesNewIdsAgainstTheKeptReads)
{
    // A text cannot stand where another file has a folder of keys. That is checked over all files
    // together, so the kept reads have to take part in it although they are not parsed.
    const QString enFile = path(QStringLiteral("en/translation.json"));
    const QString deFile = path(QStringLiteral("de/translation.json"));
    TestSupport::writeBytes(enFile, "{\n  \"greeting\": \"Hello\",\n  \"menu\": {\n    \"open\": \"Open\"\n  }\n}\n");
    TestSupport::writeBytes(deFile, "{\n  \"greeting\": \"Hallo\",\n  \"menu\": {\n    \"open\": \"Auf\"\n  }\n}\n");
    ASSERT_TRUE(controller->newProject(QStringLiteral("i18next")));
    // The URLs name the files themselves and not their folders.
    ASSERT_TRUE(controller->addTranslationFiles(QStringLiteral("main"), {en, de}, {enFile, deFile}))
        << reporter.messages().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(controller->saveAs(path(QStringLiteral("project.verba"))));
    RecordingReporter fullReporter;
    ProjectController full(&fullReporter);
    full.setReusesFileReads(false);
    ASSERT_TRUE(full.openProject(path(QStringLiteral("project.verba"))));
    ASSERT_TRUE(controller->reloadTranslationFiles());
    ASSERT_TRUE(full.reloadTranslationFiles());

    // A count of -1 leaves the number of merged files open, which is meant for the conflict, where
    // the reload may have to go another way.
    const struct
    {
        const char* name;
        QByteArray german;
        int merged;
    } steps[] = {
        {"a text", "{\n  \"greeting\": \"Servus\",\n  \"menu\": {\n    \"open\": \"Auf\"\n  }\n}\n", 1},
        {"a new ID beside the others",
         "{\n  \"greeting\": \"Servus\",\n  \"menu\": {\n    \"open\": \"Auf\",\n    \"close\": \"Zu\"\n  }\n}\n", 1},
        {"an ID where the other file has a folder", "{\n  \"greeting\": \"Servus\",\n  \"menu\": \"Menü\"\n}\n", -1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        reporter.errors.clear();
        fullReporter.errors.clear();
        TestSupport::writeBytes(deFile, step.german);
        // The two results are compared with each other and not with true: a conflict may make the
        // reload fail, but then it must fail in both.
        const bool reloaded = controller->reloadTranslationFiles();
        EXPECT_EQ(reloaded, full.reloadTranslationFiles());
        if (step.merged >= 0) {
            EXPECT_TRUE(reloaded) << reporter.messages().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(controller->lastLoadMergedUrls(), step.merged);
        }
        EXPECT_EQ(modelDump(controller->project()), modelDump(full.project()));
        // The messages must be equal as well, so a conflict found through a kept read is told in
        // the same words as one found by parsing.
        EXPECT_EQ(reporter.messages(), fullReporter.messages());
    }
    // The errors are cleared at the start of each step, so what is left here comes from the last
    // one, where "menu" is a text in German and a folder in English.
    EXPECT_FALSE(reporter.errors.isEmpty()) << "the conflict was reported";
}

// The checks before a merge pass over the IDs of the files a reload read
// again; a kept read whose IDs passed them is not checked twice, and one
// that failed them, or had blank IDs set aside, is checked each time.
TEST_F(ProjectControllerTest, AReloadChecksOnlyTheIdsOfTheFilesItReadAgain)
{
    // Counts the IDs that pass through the checks. The count is what tells a reload that checks
    // the changed file from one that checks everything and arrives at the same tree.
    const QString enFile = path(QStringLiteral("en/translation.json"));
    const QString deFile = path(QStringLiteral("de/translation.json"));
    TestSupport::writeBytes(enFile, "{\n  \"greeting\": \"Hello\",\n  \"menu\": {\n    \"open\": \"Open\"\n  }\n}\n");
    TestSupport::writeBytes(deFile, "{\n  \"greeting\": \"Hallo\",\n  \"menu\": {\n    \"open\": \"Auf\"\n  }\n}\n");
    ASSERT_TRUE(controller->newProject(QStringLiteral("i18next")));
    ASSERT_TRUE(controller->addTranslationFiles(QStringLiteral("main"), {en, de}, {enFile, deFile}))
        << reporter.messages().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(controller->saveAs(path(QStringLiteral("project.verba"))));
    RecordingReporter fullReporter;
    ProjectController full(&fullReporter);
    full.setReusesFileReads(false);
    ASSERT_TRUE(full.openProject(path(QStringLiteral("project.verba"))));
    ASSERT_TRUE(controller->reloadTranslationFiles());
    ASSERT_TRUE(full.reloadTranslationFiles());

    // A null German text leaves the file alone in that step. A count of -1 is not compared, since
    // the step is one where the kept reads have to be checked again.
    const struct
    {
        const char* name;
        QByteArray german;
        // Whether the reload reports an error.
        bool reports;
        int checked;
    } steps[] = {
        {"nothing changed", QByteArray(), false, 0},
        {"a new ID", "{\n  \"greeting\": \"Servus\",\n  \"menu\": {\n    \"open\": \"Auf\",\n    \"close\": \"Zu\"\n  }\n}\n",
         false, 3},
        // A blank segment no tree can hold: the project goes flat, and says so.
        {"an ID made invalid", "{\n  \"greeting\": \"Servus\",\n  \"menu\": {\n    \"\": \"Auf\"\n  }\n}\n", true, -1},
        {"the flat read unchanged", QByteArray(), false, -1},
        {"and then kept", QByteArray(), false, 0},
    };
    // In the second step the German file has greeting, menu/open and menu/close, which makes 3
    // checked IDs; the two of the English file are not counted, as its read passed before.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        reporter.errors.clear();
        fullReporter.errors.clear();
        // Asks for null and not for empty, since an empty array would be a file without content.
        if (!step.german.isNull())
            TestSupport::writeBytes(deFile, step.german);
        // The reload succeeds in each step, also in the one that reports an error: going flat is a
        // way to load the project and not a failure.
        EXPECT_TRUE(controller->reloadTranslationFiles());
        EXPECT_TRUE(full.reloadTranslationFiles());
        if (step.checked >= 0) {
            EXPECT_EQ(controller->lastLoadCheckedIds(), step.checked);
        }
        EXPECT_EQ(reporter.messages(), fullReporter.messages());
        // Tells the step with the blank segment from the others: it must report, and the reload
        // after it must not repeat that for an unchanged file.
        EXPECT_EQ(reporter.errors.isEmpty(), !step.reports) << reporter.messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(modelDump(controller->project()), modelDump(full.project()));
    }
}

// An entry whose ID is nothing but a space is set aside with a warning. The warning must come at
// each reload, also when the file is not parsed again and the entry is known from the kept read.
TEST_F(ProjectControllerTest, AReloadStillSetsAsideTheBlankIdsOfAKeptRead)
{
    const QString deFile = path(QStringLiteral("de-DE.po"));
    const QString enFile = path(QStringLiteral("en-US.po"));
    TestSupport::writeBytes(deFile, poWithPlural("de-DE", "\nmsgid \"greeting\"\nmsgstr \"Hallo\"\n"
                                                          "\nmsgid \" \"\nmsgstr \"Leer\"\n"));
    TestSupport::writeBytes(enFile, poWithPlural("en-US", "\nmsgid \"greeting\"\nmsgstr \"Hello\"\n"));
    ASSERT_TRUE(controller->newProject(QStringLiteral("gettext")));
    ASSERT_TRUE(controller->addTranslationFiles(QStringLiteral("main"), {de, en}, {deFile, enFile}))
        << reporter.messages().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(controller->saveAs(path(QStringLiteral("project.verba"))));
    RecordingReporter fullReporter;
    ProjectController full(&fullReporter);
    full.setReusesFileReads(false);
    ASSERT_TRUE(full.openProject(path(QStringLiteral("project.verba"))));
    // Read after the save and not taken from the literal above, in case the save has laid out the
    // file differently.
    const QByteArray deBytes = TestSupport::readBytes(deFile);
    const qsizetype blankLine = deBytes.left(deBytes.indexOf("msgid \" \"")).count('\n') + 1;
    // The first round may still parse a file that the save wrote; the second finds both unchanged.
    for (const char* round : {"the first reload", "a reload of the kept reads"}) {
        SCOPED_TRACE(round);
        // Cleared for each round, so that the single warning demanded below is that of this very
        // reload.
        reporter.warnings.clear();
        fullReporter.warnings.clear();
        ASSERT_TRUE(controller->reloadTranslationFiles()) << reporter.messages().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(full.reloadTranslationFiles());
        // A kept read names the line of the entry as the full read does.
        for (const RecordingReporter* recording : {&reporter, &fullReporter}) {
            ASSERT_EQ(recording->warnings.size(), 1);
            EXPECT_TRUE(recording->warnings.first().contains(QStringLiteral("de-DE.po:%1: entries with an empty ID set aside: 1")
                                                                 .arg(blankLine)))
                << recording->warnings.first().toStdString();
        }
        EXPECT_EQ(modelDump(controller->project()), modelDump(full.project()));
    }
    // Speaks for the last round: both reads were kept, so the warning with its line number came
    // from the record and not from a new parse.
    EXPECT_EQ(controller->lastLoadReusedUrls(), 2);
}

namespace {

// One file of one language, opened by a controller of its own.
struct SavedFile
{
    // The bytes after a save without any edit, which must be those the file was opened with.
    QByteArray afterUneditedSave;
    // Whether the file's time stayed the same. Equal bytes do not tell whether the save left the
    // file alone or wrote it again with the same content.
    bool uneditedSaveKeptTheFile = false;
    // The bytes after the first edit was saved, over the other tool's change where there was one.
    QByteArray afterEdit;
    // After a second edit, of the last text, saved from what the first
    // save left.
    QByteArray afterSecondEdit;
};

QDateTime modificationTime(const QString& file)
{
    // Makes a new QFileInfo for each question, since an object that is kept may answer from what
    // it read earlier.
    return QFileInfo(file).fileTime(QFileDevice::FileModificationTime);
}

void setModificationTime(const QString& file, const QDateTime& time)
{
    // Opened for reading and writing, because opening for writing alone would cut the file to
    // nothing. A failed ASSERT_TRUE leaves just this helper.
    QFile handle(file);
    ASSERT_TRUE(handle.open(QIODevice::ReadWrite));
    ASSERT_TRUE(handle.setFileTime(time, QFileDevice::FileModificationTime));
}

// The offset of an ASCII letter inside the strings of the last active msgstr
// that has one; -1 when none has.
qsizetype lastLetterOfAText(const QByteArray& bytes)
{
    // Goes backwards from the last msgstr. The line break in the search text keeps out obsolete
    // entries, whose lines begin with "#~". At offset 0 the loop has to stop by itself: a search
    // from -1 would begin at the end of the file again.
    for (qsizetype at = bytes.lastIndexOf("\nmsgstr"); at >= 0; at = at > 0 ? bytes.lastIndexOf("\nmsgstr", at - 1) : -1) {
        // The entry reaches to the next blank line or, without one, to the end of the file, so the
        // scan does not run on into the entry behind it.
        const qsizetype end = bytes.indexOf("\n\n", at + 1);
        bool quoted = false;
        // "\nmsgstr" has 7 characters, so the scan starts behind the keyword. The index of a
        // plural form, as in msgstr[1], stands outside the quotes and is passed over.
        for (qsizetype i = at + 7; i < (end < 0 ? bytes.size() : end); ++i) {
            const char c = bytes.at(i);
            // Skips the character after a backslash: the "n" of "\n" is no letter of the text, and
            // an escaped quote does not end the string.
            if (c == '\\' && quoted) {
                ++i;
            } else if (c == '"') {
                quoted = !quoted;
            } else if (quoted && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
                // The first letter of that msgstr, although the search for the msgstr itself ran
                // from the end.
                return i;
            }
        }
    }
    return -1;
}

// Loads bytes as the German file, saves unedited, then (when behindTheBack
// is set) rewrites the file with the same size and time, and saves again
// after changing the first letter of the first German text.
void saveFixture(const QString& file, const QByteArray& bytes, bool reusesReads, bool behindTheBack, SavedFile& saved)
{
    // Runs one whole session on one file and notes the bytes at each stage in "saved". It is
    // called once with reads reused and once without, in different folders, and the caller
    // compares the two.
    TestSupport::writeBytes(file, bytes);
    // Older than any time resolution, so the stamp trusts size and time.
    const QDateTime written = QDateTime::currentDateTime().addSecs(-60);
    setModificationTime(file, written);
    RecordingReporter reporter;
    ProjectController controller(&reporter);
    // Set before the project is made, so that it holds for the first load of the file as well.
    controller.setReusesFileReads(reusesReads);
    controller.newProject(QStringLiteral("gettext"));
    ASSERT_TRUE(controller.addTranslationFiles(QStringLiteral("main"), {de}, {file}))
        << reporter.messages().join(QLatin1Char('\n')).toStdString();
    const QString projectFile = QFileInfo(file).absolutePath() + QStringLiteral("/project.verba");
    ASSERT_TRUE(controller.saveAs(projectFile)) << reporter.messages().join(QLatin1Char('\n')).toStdString();
    // Nothing has been edited yet; the save has the project file to write and should leave the
    // translation file alone.
    saved.afterUneditedSave = TestSupport::readBytes(file);
    saved.uneditedSaveKeptTheFile = modificationTime(file) == written;

    if (behindTheBack) {
        // One letter of the last text in the file, as another tool would
        // change it; the size and the time stay.
        QByteArray changed = TestSupport::readBytes(file);
        const qsizetype letter = lastLetterOfAText(changed);
        // Without a letter to change, the session ends here: afterEdit shows the file as it stands
        // and afterSecondEdit stays empty.
        if (letter < 0) {
            saved.afterEdit = changed;
            return;
        }
        // Trades one ASCII letter for another, so the file keeps its size in bytes. "q" becomes
        // "z", so the letter changes in any case.
        changed[letter] = changed.at(letter) == 'q' ? 'z' : 'q';
        TestSupport::writeBytes(file, changed);
        // With the old time put back, neither size nor time gives the change away; the content has
        // to be looked at.
        setModificationTime(file, written);
    }
    // An edit: an unedited file is not the save's to write.
    for (ConceptNode* concept : CollectNodesVisitor::collectConceptNodes(controller.project()->folderNode())) {
        // Takes the first concept that has a German translation and edits just that one; the break
        // below ends the search.
        Translation* translation = concept->translations(de).value(0);
        if (!translation)
            continue;
        // Replaces the first character by "x", or by "y" if it is an "x" already, so the text is
        // sure to differ. An empty text has no first character and becomes "x".
        QString text = translation->text();
        if (text.isEmpty())
            text = QStringLiteral("x");
        else
            text[0] = text.at(0) == QLatin1Char('x') ? QLatin1Char('y') : QLatin1Char('x');
        translation->setText(text, QStringLiteral("change translation"));
        break;
    }
    // The save asks before it writes over the other tool's change; the
    // user's answer here is to write the project's texts into it.
    ProjectController::SaveConsent consent;
    if (behindTheBack)
        consent.overwrite = controller.changedFilesToSave(projectFile).translationFiles;
    // With an outside change the consent names the file; without one it stays empty, and the save
    // has to go through without any answer.
    ASSERT_TRUE(controller.saveAs(projectFile, consent)) << reporter.messages().join(QLatin1Char('\n')).toStdString();
    saved.afterEdit = TestSupport::readBytes(file);

    const QList<ConceptNode*> concepts = CollectNodesVisitor::collectConceptNodes(controller.project()->folderNode());
    // From the end this time, so that the second edit usually falls on another entry than the
    // first and the save has to work from a record with one edit already in it.
    for (auto concept = concepts.crbegin(); concept != concepts.crend(); ++concept) {
        if (Translation* translation = (*concept)->translations(de).value(0)) {
            translation->setText(translation->text() + QStringLiteral(" again"), QStringLiteral("change translation"));
            break;
        }
    }
    // Needs no consent: the last one to write the file was the save above, and the controller
    // knows its own writes.
    ASSERT_TRUE(controller.saveAs(projectFile)) << reporter.messages().join(QLatin1Char('\n')).toStdString();
    saved.afterSecondEdit = TestSupport::readBytes(file);
}

} // namespace

// A save from what the load kept of a file writes what reading it again
// writes: nothing for an unedited file, the same bytes after an edit and
// after a second edit saved from what the first save kept, and a file
// changed behind the project's back (same size, same time) before an edit is
// read, not saved from the stale record.
TEST_F(ProjectControllerTest, SavingFromTheLoadsRecordWritesWhatReadingTheFileWrites)
{
    // The files vary in what a writer could get wrong: line widths, notes with previous IDs,
    // character sets other than UTF-8, and comment lines that reach the wrapping column.
    QStringList fixtures;
    for (const char* name : {"every-line-kind.po", "msgmerge-previous.po", "wrapped-at-60.po", "wrapped-at-79.po",
                             "no-wrap.po", "latin1-charset.po", "euc-jp-charset.po", "directives-at-wrap-column.po",
                             "python-format-flag-at-wrap-column.po", "contract/de.po"})
        fixtures << TestSupport::sourcePath(QStringLiteral("tests/formats/data/") + QString::fromLatin1(name));
    fixtures << TestSupport::sourcePath(QStringLiteral("examples/demo/po/de-DE.po"));
    int round = 0;
    for (const QString& fixture : std::as_const(fixtures)) {
        const QByteArray bytes = TestSupport::readBytes(fixture);
        // An empty array would mean that the file could not be read, and comparing nothing with
        // nothing would pass.
        ASSERT_FALSE(bytes.isEmpty()) << fixture.toStdString();
        for (const bool behindTheBack : {false, true}) {
            SCOPED_TRACE(fixture.toStdString() + (behindTheBack ? " changed behind the back" : " edited"));
            SavedFile kept;
            SavedFile read;
            // The first pass reuses reads and fills "kept", the second parses the file and fills
            // "read". The counter gives each pass a folder of its own, so they share neither file
            // nor project.
            for (auto [reuses, saved] : {std::pair<bool, SavedFile*>{true, &kept}, {false, &read}}) {
                const QString folder = path(QString::number(++round));
                QDir().mkpath(folder);
                saveFixture(folder + QStringLiteral("/de-DE.po"), bytes, reuses, behindTheBack, *saved);
            }
            // Compared with the original as well as with the other run, since both runs could have
            // rewritten the file in the same way.
            EXPECT_EQ(kept.afterUneditedSave, bytes);
            EXPECT_TRUE(kept.uneditedSaveKeptTheFile);
            EXPECT_EQ(kept.afterUneditedSave, read.afterUneditedSave);
            EXPECT_EQ(kept.uneditedSaveKeptTheFile, read.uneditedSaveKeptTheFile);
            EXPECT_EQ(kept.afterEdit, read.afterEdit);
            EXPECT_EQ(kept.afterSecondEdit, read.afterSecondEdit);
            // The second edit must have reached the file; otherwise equal results would only show
            // that neither run had saved it.
            EXPECT_NE(kept.afterSecondEdit, kept.afterEdit);
            // With an outside change the bytes differ from the first save for that reason already,
            // so the comparison proves the edit only without one.
            if (!behindTheBack) {
                EXPECT_NE(kept.afterEdit, kept.afterUneditedSave);
            }
        }
    }
}

// Saves of edits placed on IDs, which compare only those IDs with what the
// files hold, write what saves that read every file write: a text, its undo
// and redo, a plural form, a form added to an ID, an ID removed, one added
// and one renamed, each saved in turn, on two languages.
TEST_F(ProjectControllerTest, SavingTheEditedIdsWritesWhatReadingTheFilesWrites)
{
    // The entries give one ID of each kind: a plain one, one with plural forms, and one with a
    // context whose German text is still empty.
    const QByteArray german = poWithPlural("de-DE",
                                           "\nmsgid \"greeting\"\nmsgstr \"Hallo\"\n"
                                           "\nmsgid \"apple\"\nmsgid_plural \"apples\"\nmsgstr[0] \"Apfel\"\n"
                                           "msgstr[1] \"Äpfel\"\n\nmsgctxt \"menu\"\nmsgid \"farewell\"\nmsgstr \"\"\n");
    const QByteArray english = poWithPlural("en-US",
                                            "\nmsgid \"greeting\"\nmsgstr \"Hello\"\n"
                                            "\nmsgid \"apple\"\nmsgid_plural \"apples\"\nmsgstr[0] \"apple\"\n"
                                            "msgstr[1] \"apples\"\n\nmsgctxt \"menu\"\nmsgid \"farewell\"\nmsgstr \"Bye\"\n");
    // The controller keeps a pointer to the reporter. Members are destroyed in reverse order, so
    // the controller, declared last, goes first.
    struct Opened
    {
        QString folder;
        std::unique_ptr<RecordingReporter> reporter = std::make_unique<RecordingReporter>();
        std::unique_ptr<ProjectController> controller = nullptr;
    };
    Opened byIds{path(QStringLiteral("by-ids"))};
    Opened byFiles{path(QStringLiteral("by-files"))};
    for (Opened* opened : {&byIds, &byFiles}) {
        QDir().mkpath(opened->folder);
        const QStringList files{opened->folder + QStringLiteral("/de-DE.po"), opened->folder + QStringLiteral("/en-US.po")};
        TestSupport::writeBytes(files.at(0), german);
        TestSupport::writeBytes(files.at(1), english);
        opened->controller = std::make_unique<ProjectController>(opened->reporter.get());
        // The one difference between the two: "byIds" may use what it kept of the files, "byFiles"
        // has to read them.
        opened->controller->setReusesFileReads(opened == &byIds);
        opened->controller->newProject(QStringLiteral("gettext"));
        ASSERT_TRUE(opened->controller->addTranslationFiles(QStringLiteral("main"), {de, en}, files))
            << opened->reporter->messages().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(opened->controller->saveAs(opened->folder + QStringLiteral("/project.verba")));
    }
    // Looks the ID up anew at each call, since steps add, remove and rename nodes. "form" is the
    // place in the language's list of translations, and the result is null when the ID or that
    // place is missing.
    auto translation = [](ProjectController& controller, const QString& id, const QString& language, int form) {
        auto* found = dynamic_cast<ConceptNode*>(controller.project()->nodeAtPath({QStringLiteral("main"), id}));
        return found ? found->translations(language).value(form) : nullptr;
    };
    // IDs as the tree holds them: the plural ID is joined to the singular one with a bar, and the
    // context follows an at sign.
    const QString apple = QStringLiteral("apple | apples");
    const QString farewell = QStringLiteral("farewell @menu");
    // The steps run in this order on the same two projects, with a save after each. The undo
    // therefore goes back behind a saved state and the redo returns to it, and both have to be
    // written.
    const struct
    {
        const char* name;
        std::function<void(ProjectController&)> step;
    } steps[] = {
        {"a text",
         [&](ProjectController& c) {
             translation(c, QStringLiteral("greeting"), de, 0)->setText(QStringLiteral("Servus"), QStringLiteral("edit"));
         }},
        {"its undo", [](ProjectController& c) { c.project()->undoStack()->undo(); }},
        {"its redo", [](ProjectController& c) { c.project()->undoStack()->redo(); }},
        {"a plural form and an empty text",
         [&](ProjectController& c) {
             // Form 1 is the second German text, "Äpfel". The second edit fills an entry that had
             // none, and the third changes no text but a flag, in the other language.
             translation(c, apple, de, 1)->setText(QStringLiteral("Äpfelchen"), QStringLiteral("edit"));
             translation(c, farewell, de, 0)->setText(QStringLiteral("Tschüss"), QStringLiteral("edit"));
             translation(c, farewell, en, 0)->setSourceChanged(true, QStringLiteral("flag"));
         }},
        {"a form added",
         [&](ProjectController& c) {
             auto* concept = dynamic_cast<ConceptNode*>(c.project()->nodeAtPath({QStringLiteral("main"), apple}));
             // The files know two forms. This adds a third translation to the ID, which the record
             // of the last read does not hold.
             ModelTestSupport::addTranslation(concept, de, QStringLiteral("plural 2"), QStringLiteral("Äpfel 2"));
         }},
        {"an ID removed",
         [&](ProjectController& c) { TreeManipulator(c.project()).removeNodeAtPath({QStringLiteral("main"), QStringLiteral("greeting")}, false); }},
        {"an ID added",
         [&](ProjectController& c) {
             // The new concept may come with an empty German translation or with none, so both
             // cases are handled.
             ConceptNode* added = c.findOrAddConcept({QStringLiteral("main"), QStringLiteral("welcome")});
             ASSERT_TRUE(added);
             if (Translation* german = added->translations(de).value(0))
                 german->setText(QStringLiteral("Willkommen"), QStringLiteral("edit"));
             else
                 ModelTestSupport::addTranslation(added, de, QString(), QStringLiteral("Willkommen"));
         }},
        {"a text of the new ID", [&](ProjectController& c) {
             translation(c, QStringLiteral("welcome"), de, 0)->setText(QStringLiteral("Hallo und willkommen"), QString());
         }},
        {"an ID renamed", [&](ProjectController& c) {
             // The rename goes through the tree manipulator, which returns an error object; the
             // edit that follows is made under the new name.
             EXPECT_FALSE(TreeManipulator(c.project()).rename({QStringLiteral("main"), QStringLiteral("welcome")}, QStringLiteral("welcome back")).isError());
             translation(c, QStringLiteral("welcome back"), de, 0)->setText(QStringLiteral("Willkommen zurück"), QString());
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        for (Opened* opened : {&byIds, &byFiles}) {
            // The same step on both projects, each followed by its own save, so the files can be
            // compared one save at a time and the failing step is named.
            step.step(*opened->controller);
            ASSERT_TRUE(opened->controller->saveAs(opened->folder + QStringLiteral("/project.verba")))
                << opened->reporter->messages().join(QLatin1Char('\n')).toStdString();
        }
        for (const QString& file : {QStringLiteral("/de-DE.po"), QStringLiteral("/en-US.po")})
            EXPECT_EQ(TestSupport::readBytes(byIds.folder + file), TestSupport::readBytes(byFiles.folder + file))
                << file.toStdString();
        // Warnings and errors must not differ either: a short cut that kept quiet about something
        // would show here.
        EXPECT_EQ(byIds.reporter->messages(), byFiles.reporter->messages());
    }
    // A last look at one text, so that the test fails if neither of the two projects wrote its
    // edits.
    EXPECT_TRUE(TestSupport::readBytes(byIds.folder + QStringLiteral("/de-DE.po")).contains("Willkommen zurück"));
}

// A file whose read is reused still gives the tree its texts again when
// anything changed since the last reload: here a text and the plural forms of
// that file's language.
TEST_F(ProjectControllerTest, AReloadAfterAnEditRestoresTheUnchangedFilesTexts)
{
    // Reusing a read must not be taken for leaving the texts alone. The English file does not
    // change, yet the tree no longer matches it once the user has edited, and a reload promises
    // the texts of the files.
    const QByteArray enFile = poWithPlural("en-US",
                                           "\nmsgid \"greeting\"\nmsgstr \"Hello\"\n"
                                           "\nmsgid \"apple\"\nmsgid_plural \"apples\"\nmsgstr[0] \"apple\"\n"
                                           "msgstr[1] \"apples\"\n");
    const ProjectPtr project = controller->newProject(QStringLiteral("gettext"));
    TestSupport::writeBytes(path(QStringLiteral("de-DE.po")),
                            poWithPlural("de-DE", "\nmsgid \"greeting\"\nmsgstr \"Hallo\"\n"));
    TestSupport::writeBytes(path(QStringLiteral("en-US.po")), enFile);
    ASSERT_TRUE(controller->addTranslationFiles(QStringLiteral("main"), {de, en},
                                                {path(QStringLiteral("de-DE.po")), path(QStringLiteral("en-US.po"))}));
    ASSERT_TRUE(controller->saveAs(path(QStringLiteral("project.verba"))));
    ASSERT_TRUE(controller->reloadTranslationFiles());
    // Nothing changed since the reload before, so from here on both reads are kept and the tree is
    // known to match them.
    ASSERT_TRUE(controller->reloadTranslationFiles());

    concept(p({ "main", "greeting" }))->translations(en).first()->setText(QStringLiteral("Hi"), QString());
    ConceptNode* apple = controller->findOrAddConcept(p({ "main", "apple" }));
    ASSERT_TRUE(apple);
    PropertyListT<Translation>* translations = apple->translationsProperty();
    // Runs from the end, because removing an entry moves those behind it to lower places.
    for (int i = translations->count() - 1; i >= 0; --i) {
        if (!translations->at(i)->pluralForm().isEmpty())
            translations->remove(i, QStringLiteral("remove plural form"));
    }
    // The German file alone changes on disk, which leaves the English read to be reused in the
    // reload that follows.
    TestSupport::writeBytes(path(QStringLiteral("de-DE.po")),
                            poWithPlural("de-DE", "\nmsgid \"greeting\"\nmsgstr \"Servus\"\n"));
    ASSERT_TRUE(controller->reloadTranslationFiles()) << reporter.messages().join(QLatin1Char('\n')).toStdString();
    // Makes sure that the English texts were given back from the kept read; parsing the file again
    // would restore them too and prove less.
    EXPECT_EQ(controller->lastLoadReusedUrls(), 1);

    RecordingReporter fullReporter;
    ProjectController full(&fullReporter);
    full.setReusesFileReads(false);
    // Opens the project file saved before the edits, so this tree holds what the files say and
    // none of the changes made above.
    ASSERT_TRUE(full.openProject(path(QStringLiteral("project.verba"))));
    ASSERT_TRUE(full.reloadTranslationFiles());
    EXPECT_EQ(modelDump(controller->project()), modelDump(full.project()));
    EXPECT_EQ(text(concept(p({ "main", "greeting" })), en), QStringLiteral("Hello"));
}

// Another program changes one entry of a file whose other entry was edited
// here: the save writes nothing unless told what to do with that file, also
// after the changes-on-disk question's record was taken again. Overwriting
// writes the project's texts over it; reloading gives the project its texts
// and drops the edit made in it; the other file is saved either way.
TEST_F(ProjectControllerTest, ASaveAsksBeforeWritingOverAFileChangedOnDisk)
{
    // The answers a save can carry for a changed file. The two without consent must end alike:
    // looking at the files again after a No must not make the change count as accepted.
    enum class Answer { None, NoneAfterTheQuestion, Overwrite, Reload };
    const struct
    {
        const char* name;
        Answer answer;
        bool saved;
        QString englishGreeting;
        QString englishFarewell;
    } cases[] = {
        {"no consent", Answer::None, false, QStringLiteral("Hi"), QStringLiteral("Goodbye")},
        {"no consent after the question's No", Answer::NoneAfterTheQuestion, false, QStringLiteral("Hi"),
         QStringLiteral("Goodbye")},
        {"overwrite", Answer::Overwrite, true, QStringLiteral("Hi"), QStringLiteral("Bye")},
        {"reload", Answer::Reload, true, QStringLiteral("Hello"), QStringLiteral("Goodbye")},
    };
    makeGreetingProject();
    const QString projectFile = path(QStringLiteral("project.verba"));
    const QString germanFile = path(QStringLiteral("de-DE.po"));
    const QString englishFile = path(QStringLiteral("en-US.po"));
    // The bytes of all three files are kept, because the saves change them and each case starts by
    // putting them back.
    const QByteArray german = TestSupport::readBytes(germanFile);
    const QByteArray english = TestSupport::readBytes(englishFile);
    const QByteArray project = TestSupport::readBytes(projectFile);
    // The outside change concerns "farewell", while the edit in the project concerns "greeting".
    // So the four possible texts tell exactly whose version of each entry survived.
    QByteArray changedEnglish = english;
    changedEnglish.replace("msgstr \"Bye\"", "msgstr \"Goodbye\"");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::writeBytes(germanFile, german);
        TestSupport::writeBytes(englishFile, english);
        TestSupport::writeBytes(projectFile, project);
        RecordingReporter openedReporter;
        ProjectController opened(&openedReporter);
        ASSERT_TRUE(opened.openProject(projectFile));
        // Searches the tree at each call and not once, as the reload inside the save may change
        // what the nodes hold.
        const auto translation = [&opened](const char* id, const QString& language) {
            auto* found = dynamic_cast<ConceptNode*>(opened.project()->nodeAtPath(p({"main", id})));
            return found ? found->translations(language).value(0) : nullptr;
        };
        // An edit in the file that nobody else touched. It must be saved whenever the save goes
        // through, and must wait with the rest when it does not.
        translation("greeting", de)->setText(QStringLiteral("Servus"), QStringLiteral("change translation"));
        translation("greeting", en)->setText(QStringLiteral("Hi"), QStringLiteral("change translation"));
        TestSupport::writeBytes(englishFile, changedEnglish);
        if (c.answer == Answer::NoneAfterTheQuestion)
            opened.rememberTranslationFileStates();

        // Asked before the save, as the window does, to learn which files need an answer. The
        // edited German file is not among them, since it did not change on disk.
        const ProjectController::ChangedFiles changed = opened.changedFilesToSave(projectFile);
        EXPECT_EQ(changed.translationFiles, QStringList{englishFile});
        EXPECT_TRUE(changed.projectFile.isEmpty());
        ProjectController::SaveConsent consent;
        // Overwriting puts the project's "Hi" and "Bye" into the file. Reloading takes the file's
        // "Hello" and "Goodbye" instead, so the edit "Hi" is given up.
        if (c.answer == Answer::Overwrite)
            consent.overwrite = changed.translationFiles;
        if (c.answer == Answer::Reload)
            consent.reload = changed.translationFiles;
        EXPECT_EQ(opened.saveAs(projectFile, consent), c.saved)
            << openedReporter.messages().join(QLatin1Char('\n')).toStdString();

        if (!c.saved) {
            // A kind of failure of its own, since neither another name nor other permissions would
            // help; the user has to decide.
            EXPECT_EQ(opened.lastSaveFailure(), ProjectController::SaveFailure::ChangedOnDisk);
            ASSERT_EQ(openedReporter.errors.size(), 1);
            EXPECT_EQ(openedReporter.errors.first().fileName(), englishFile);
            EXPECT_EQ(openedReporter.errors.first().formattedMessage(),
                      QStringLiteral("Another program changed this file since the project last read or saved it. "
                                     "Nothing was saved, so that change is not lost."));
            // The German file could have been written without harm, but the save is stopped as a
            // whole, so the files on disk are not left in a mixed state.
            EXPECT_EQ(TestSupport::readBytes(germanFile), german) << "nothing is written";
            EXPECT_EQ(TestSupport::readBytes(englishFile), changedEnglish);
            EXPECT_EQ(TestSupport::readBytes(projectFile), project);
            EXPECT_TRUE(opened.hasUnsavedChanges());
            EXPECT_EQ(translation("greeting", en)->text(), QStringLiteral("Hi")) << "the edits stay";
            continue;
        }
        EXPECT_TRUE(openedReporter.errors.isEmpty()) << openedReporter.messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(opened.hasUnsavedChanges());
        EXPECT_TRUE(TestSupport::readBytes(germanFile).contains("msgstr \"Servus\"")) << "the other file is saved";
        const QByteArray englishNow = TestSupport::readBytes(englishFile);
        EXPECT_TRUE(englishNow.contains("msgstr \"" + c.englishGreeting.toUtf8() + "\"")) << englishNow.constData();
        EXPECT_TRUE(englishNow.contains("msgstr \"" + c.englishFarewell.toUtf8() + "\"")) << englishNow.constData();
        // The tree must agree with the file after the save, in the overwritten case as in the
        // reloaded one.
        EXPECT_EQ(translation("greeting", en)->text(), c.englishGreeting);
        EXPECT_EQ(translation("farewell", en)->text(), c.englishFarewell);
        EXPECT_EQ(translation("greeting", de)->text(), QStringLiteral("Servus"));
        EXPECT_TRUE(opened.changedFilesToSave(projectFile).isEmpty()) << "the save's writes and reads are noted";
    }
}

// The project file changed by another program (a checkout, say) is written
// over only when the save is told to; another name is no concern of it.
TEST_F(ProjectControllerTest, ASaveAsksBeforeWritingOverAProjectFileChangedOnDisk)
{
    // The project file gets the same care as the translation files: a save must not wipe out what
    // a version control program put there.
    makeGreetingProject();
    const QString projectFile = path(QStringLiteral("project.verba"));
    RecordingReporter openedReporter;
    ProjectController opened(&openedReporter);
    ASSERT_TRUE(opened.openProject(projectFile));
    auto* greeting = dynamic_cast<ConceptNode*>(opened.project()->nodeAtPath(p({"main", "greeting"})));
    ASSERT_TRUE(greeting);
    greeting->setComment(QStringLiteral("On the start page"), QStringLiteral("change comment"));
    // An XML comment behind the root element keeps the file well formed while its bytes change.
    const QByteArray outside = TestSupport::readBytes(projectFile) + "<!-- merged elsewhere -->\n";
    TestSupport::writeBytes(projectFile, outside);
    const QByteArray german = TestSupport::readBytes(path(QStringLiteral("de-DE.po")));

    const ProjectController::ChangedFiles changed = opened.changedFilesToSave(projectFile);
    // The project file is reported apart from the translation files, with its absolute path.
    EXPECT_EQ(changed.projectFile, QFileInfo(projectFile).absoluteFilePath());
    EXPECT_TRUE(changed.translationFiles.isEmpty());
    EXPECT_FALSE(opened.saveAs(projectFile));
    EXPECT_EQ(opened.lastSaveFailure(), ProjectController::SaveFailure::ChangedOnDisk);
    ASSERT_EQ(openedReporter.errors.size(), 1);
    EXPECT_EQ(openedReporter.errors.first().fileName(), changed.projectFile);
    EXPECT_EQ(TestSupport::readBytes(projectFile), outside);
    // The translation files are held back as well when it is the project file that stands in the
    // way.
    EXPECT_EQ(TestSupport::readBytes(path(QStringLiteral("de-DE.po"))), german);
    EXPECT_TRUE(opened.hasUnsavedChanges());

    // The first list names the files to write over, the second those to reload. The project file
    // goes into the first.
    ASSERT_TRUE(opened.saveAs(projectFile, {{changed.projectFile}, {}}));
    EXPECT_TRUE(TestSupport::readBytes(projectFile).contains("On the start page"));
    // The outside change is gone, as was agreed; what was asked before the save is now carried
    // out.
    EXPECT_FALSE(TestSupport::readBytes(projectFile).contains("merged elsewhere"));
    EXPECT_TRUE(opened.changedFilesToSave(projectFile).isEmpty());

    // Changes the file once more, so that the save under another name below meets a project file
    // that is out of step again.
    TestSupport::writeBytes(projectFile, outside);
    greeting->setComment(QStringLiteral("On the first page"), QStringLiteral("change comment"));
    EXPECT_TRUE(opened.saveAs(path(QStringLiteral("copy.verba")))) << "another name writes over nothing changed";
    // The old project file still holds the outside change: the save went to the copy and did not
    // touch it.
    EXPECT_EQ(TestSupport::readBytes(projectFile), outside);
}

namespace {

struct XliffUnit
{
    const char* id;
    const char* source;
    const char* target;
};

// A language file as Symfony writes them: every unit with its English source.
QByteArray xliffLanguageFile(const char* language, const QList<XliffUnit>& units)
{
    // The unit's ID also serves as its resname and, with " note" behind it, as its description, so
    // a check can tell from a note which unit it belongs to. The source language is "en" whatever
    // the target.
    QByteArray text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                      "<xliff xmlns=\"urn:oasis:names:tc:xliff:document:1.2\" version=\"1.2\">\n"
                      "  <file source-language=\"en\" target-language=\""
                      + QByteArray(language) + "\" datatype=\"plaintext\" original=\"file.ext\">\n    <body>\n";
    for (const XliffUnit& unit : units) {
        text += "      <trans-unit id=\"" + QByteArray(unit.id) + "\" resname=\"" + QByteArray(unit.id) + "\">\n"
                "        <source>" + QByteArray(unit.source) + "</source>\n"
                "        <target>" + QByteArray(unit.target) + "</target>\n"
                "        <note from=\"description\">" + QByteArray(unit.id) + " note</note>\n"
                "      </trans-unit>\n";
    }
    return text + "    </body>\n  </file>\n</xliff>\n";
}

} // namespace

// Every XLIFF language file repeats the source texts: without a file of the
// source language the project reads them there (the first file that has a
// unit counts), and writes that file only once a source text is edited.
TEST_F(ProjectControllerTest, XliffSourceTextsComeFromTheLanguageFilesUntilOneIsEdited)
{
    const QString fr = QStringLiteral("fr-FR");
    const QString dePath = path(QStringLiteral("translations/messages.de.xlf"));
    const QString frPath = path(QStringLiteral("translations/messages.fr.xlf"));
    const QString enPath = path(QStringLiteral("translations/messages.en.xlf"));
    // "greeting" has two different source texts, "Hello" here and "Hello there" in French, which
    // shows which file counts. "farewell" stands in the German file only and "thanks" in the
    // French one only.
    TestSupport::writeBytes(dePath, xliffLanguageFile("de", {{"greeting", "Hello", "Hallo"}, {"farewell", "Bye", "Tschüss"}}));
    TestSupport::writeBytes(frPath, xliffLanguageFile("fr", {{"greeting", "Hello there", "Bonjour"}, {"thanks", "Thanks", "Merci"}}));
    const QByteArray german = TestSupport::readBytes(dePath);
    const QByteArray french = TestSupport::readBytes(frPath);

    const ProjectPtr project = controller->newProject(QStringLiteral("xliff"));
    TranslationFileCandidates candidates(project);
    // The candidates know the files' content, and the source language is worked out from it, so
    // they are filled before setSourceLanguage is called.
    candidates.addFiles({dePath, frPath});
    ASSERT_TRUE(controller->addTranslationFiles(QStringLiteral("main"), {de, fr}, {dePath, frPath}));
    // English has no file in this project. The language comes from the source-language attribute
    // of the two files, and a URL is made for it.
    controller->setSourceLanguage({dePath, frPath}, {de, fr}, candidates);
    EXPECT_EQ(project->primaryLanguageProperty()->value(), en) << "the files' source-language";
    ASSERT_TRUE(project->translationUrl(QStringLiteral("main"), en));
    // Built from the name of a language file, messages.de.xlf, by putting in the other code.
    // Nothing is written to that path yet.
    EXPECT_EQ(project->translationUrl(QStringLiteral("main"), en)->path(), enPath) << "named like its siblings";

    // Run once on the project as it was made and once on the reopened one, since the source texts
    // have to be gathered from the language files again at each open.
    const auto expectSourceTexts = [&](ProjectController& owner, const char* when) {
        SCOPED_TRACE(when);
        const ProjectPtr opened = owner.project();
        const auto textOf = [&](const char* id) {
            return text(dynamic_cast<ConceptNode*>(opened->nodeAtPath(p({"main", id}))), en);
        };
        EXPECT_EQ(textOf("greeting"), QStringLiteral("Hello")) << "de-DE comes first";
        EXPECT_EQ(textOf("farewell"), QStringLiteral("Bye"));
        EXPECT_EQ(textOf("thanks"), QStringLiteral("Thanks"));
        auto* greeting = dynamic_cast<ConceptNode*>(opened->nodeAtPath(p({"main", "greeting"})));
        ASSERT_TRUE(greeting);
        EXPECT_EQ(greeting->description(), QStringLiteral("greeting note"));
    };
    expectSourceTexts(*controller, "after the drop");
    EXPECT_TRUE(reporter.warnings.isEmpty()) << reporter.warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(reporter.errors.isEmpty()) << reporter.messages().join(QLatin1Char('\n')).toStdString();

    ASSERT_TRUE(controller->saveAs(path(QStringLiteral("project.verba"))));
    // A file that repeats what the others say already would be one more thing to keep in step, so
    // it is not written without need.
    EXPECT_FALSE(QFileInfo::exists(enPath)) << "no source text was edited";
    EXPECT_EQ(TestSupport::readBytes(dePath), german);
    EXPECT_EQ(TestSupport::readBytes(frPath), french);
    {
        RecordingReporter openedReporter;
        ProjectController reopened(&openedReporter);
        ASSERT_TRUE(reopened.openProject(path(QStringLiteral("project.verba"))));
        expectSourceTexts(reopened, "reopened");
        // The URL names a file that does not exist, but here that is the expected state and not a
        // loss.
        EXPECT_TRUE(openedReporter.warnings.isEmpty()) << "the source file is not missing";
        EXPECT_FALSE(reopened.hasUnsavedChanges());
    }

    concept(p({"main", "farewell"}))->translation(en, QString())->setText(QStringLiteral("Goodbye"),
                                                                          QStringLiteral("change translation"));
    // The edit gives English a text that the language files do not hold, so this save is the one
    // that has to create its file.
    ASSERT_TRUE(controller->saveAs(path(QStringLiteral("project.verba"))));
    ASSERT_TRUE(QFileInfo::exists(enPath));
    EXPECT_EQ(XmlLoaderTestSupport::schemaErrors(enPath, QStringLiteral("xliff-core-1.2-strict.xsd")), QString());
    // The first language file's units, notes and attributes, without targets.
    QDomDocument written;
    ASSERT_TRUE(written.setContent(TestSupport::readBytes(enPath)));
    const QDomElement file = written.documentElement().firstChildElement(QStringLiteral("file"));
    EXPECT_EQ(file.attribute(QStringLiteral("source-language")), QStringLiteral("en"));
    // A file of the source language translates nothing, so neither the attribute nor any target
    // element may be taken over from its model.
    EXPECT_FALSE(file.hasAttribute(QStringLiteral("target-language")));
    EXPECT_EQ(file.attribute(QStringLiteral("original")), QStringLiteral("file.ext"));
    EXPECT_TRUE(written.elementsByTagName(QStringLiteral("target")).isEmpty());
    QStringList units;
    const QDomNodeList elements = written.elementsByTagName(QStringLiteral("trans-unit"));
    for (int i = 0; i < elements.size(); ++i) {
        const QDomElement unit = elements.at(i).toElement();
        // One line for each unit with its ID, resname, source and note, so that the order of the
        // units is checked along with their content.
        units << unit.attribute(QStringLiteral("id")) + QLatin1Char('|') + unit.attribute(QStringLiteral("resname"))
                     + QLatin1Char('|') + unit.firstChildElement(QStringLiteral("source")).text() + QLatin1Char('|')
                     + unit.firstChildElement(QStringLiteral("note")).text();
    }
    // The first two units follow the German file, with resname and note. "thanks" is not in it and
    // is added with its ID and its text alone, which leaves the second and the fourth field empty.
    EXPECT_EQ(units, (QStringList{QStringLiteral("greeting|greeting|Hello|greeting note"),
                                  QStringLiteral("farewell|farewell|Goodbye|farewell note"),
                                  QStringLiteral("thanks||Thanks|")}));
    // The French file does not hold "farewell" and is not rewritten when the English text changes.
    EXPECT_EQ(TestSupport::readBytes(frPath), french);
    RecordingReporter openedReporter;
    ProjectController reopened(&openedReporter);
    ASSERT_TRUE(reopened.openProject(path(QStringLiteral("project.verba"))));
    EXPECT_EQ(text(dynamic_cast<ConceptNode*>(reopened.project()->nodeAtPath(p({"main", "farewell"}))), en),
              QStringLiteral("Goodbye"));
}

// One XLIFF file whose name holds no language: its source language joins the
// project with that same file, whose "source" texts are its texts, so every
// language saves there, in one file.
TEST_F(ProjectControllerTest, SingleXliffFileWithoutACodeSavesEveryLanguage)
{
    // The name gives no hint of a language and the file stands alone, so there is no pattern for
    // an English sibling. Both languages use the one file: English its sources and German its
    // targets.
    const QString dePath = path(QStringLiteral("translations/strings.xlf"));
    TestSupport::writeBytes(dePath, xliffLanguageFile("de", {{"greeting", "Hello", "Hallo"}, {"farewell", "Bye", "Tschüss"}}));
    const QByteArray german = TestSupport::readBytes(dePath);

    const ProjectPtr project = controller->newProject(QStringLiteral("xliff"));
    TranslationFileCandidates candidates(project);
    candidates.addFiles({dePath});
    ASSERT_TRUE(controller->addTranslationFiles(QStringLiteral("main"), {de}, {dePath}));
    controller->setSourceLanguage({dePath}, {de}, candidates);
    EXPECT_EQ(project->primaryLanguageProperty()->value(), en);
    ASSERT_TRUE(project->translationUrl(QStringLiteral("main"), en));
    // Two languages of the package now have the same path, so loads and saves have to treat the
    // file as one thing with two owners.
    EXPECT_EQ(project->translationUrl(QStringLiteral("main"), en)->path(), dePath);
    EXPECT_FALSE(controller->hasTranslationUrlsWithoutPath()) << "the window's save refuses otherwise";
    EXPECT_EQ(text(concept(p({"main", "greeting"})), en), QStringLiteral("Hello"));
    EXPECT_EQ(text(concept(p({"main", "greeting"})), de), QStringLiteral("Hallo"));
    EXPECT_TRUE(reporter.warnings.isEmpty()) << reporter.warnings.join(QLatin1Char('\n')).toStdString();

    ASSERT_TRUE(controller->saveAs(path(QStringLiteral("project.verba"))))
        << reporter.messages().join(QLatin1Char('\n')).toStdString();
    // Saving both languages to the same file must not lead to a rewrite when neither has changed.
    EXPECT_EQ(TestSupport::readBytes(dePath), german) << "nothing was edited";

    // One edit in each language, on different units: the German one belongs in a target and the
    // English one in a source. If each language wrote the file by itself, the later one could undo
    // the earlier.
    concept(p({"main", "greeting"}))->translation(de, QString())->setText(QStringLiteral("Hallo!"),
                                                                          QStringLiteral("change translation"));
    concept(p({"main", "farewell"}))->translation(en, QString())->setText(QStringLiteral("Goodbye"),
                                                                          QStringLiteral("change translation"));
    ASSERT_TRUE(controller->saveAs(path(QStringLiteral("project.verba"))))
        << reporter.messages().join(QLatin1Char('\n')).toStdString();
    // The expected file is the original with just these two places replaced, so the rest has to
    // stay as it is to the last byte.
    QByteArray expected = german;
    expected.replace("<target>Hallo</target>", "<target>Hallo!</target>");
    expected.replace("<source>Bye</source>", "<source>Goodbye</source>");
    EXPECT_EQ(TestSupport::readBytes(dePath), expected);
    // Asks for the whole content of the folder, so a file of any other name would be noticed as
    // well.
    EXPECT_EQ(QDir(path(QStringLiteral("translations"))).entryList(QDir::Files), QStringList{QStringLiteral("strings.xlf")})
        << "the source language needs no file of its own";
    EXPECT_EQ(XmlLoaderTestSupport::schemaErrors(dePath, QStringLiteral("xliff-core-1.2-strict.xsd")), QString());
    EXPECT_TRUE(reporter.errors.isEmpty()) << reporter.messages().join(QLatin1Char('\n')).toStdString();

    RecordingReporter openedReporter;
    ProjectController reopened(&openedReporter);
    ASSERT_TRUE(reopened.openProject(path(QStringLiteral("project.verba"))));
    const auto reopenedText = [&](const char* id, const QString& language) {
        return text(dynamic_cast<ConceptNode*>(reopened.project()->nodeAtPath(p({"main", id}))), language);
    };
    EXPECT_EQ(reopenedText("farewell", en), QStringLiteral("Goodbye"));
    EXPECT_EQ(reopenedText("farewell", de), QStringLiteral("Tschüss"));
    EXPECT_EQ(reopenedText("greeting", de), QStringLiteral("Hallo!"));
    EXPECT_TRUE(openedReporter.warnings.isEmpty()) << openedReporter.warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(reopened.hasUnsavedChanges());

    // An edit of English alone is an edit of the shared file.
    dynamic_cast<ConceptNode*>(reopened.project()->nodeAtPath(p({"main", "greeting"})))
        ->translation(en, QString())
        ->setText(QStringLiteral("Hello there"), QStringLiteral("change translation"));
    ASSERT_TRUE(reopened.saveAs(path(QStringLiteral("project.verba"))))
        << openedReporter.messages().join(QLatin1Char('\n')).toStdString();
    // Builds on the file as it was after the first two edits, which must still be in it.
    expected.replace("<source>Hello</source>", "<source>Hello there</source>");
    EXPECT_EQ(TestSupport::readBytes(dePath), expected);

    // Without German the file is English's alone: its targets are no English texts.
    reopened.removeLanguage(de);
    // With German gone, the same file is read for English alone, and the targets still stand in
    // it.
    EXPECT_TRUE(reopened.reloadTranslationFiles());
    // Read as targets, the text would be "Hallo!". The source element has to stay the place for
    // English.
    EXPECT_EQ(reopenedText("greeting", en), QStringLiteral("Hello there"));
    EXPECT_EQ(reopenedText("farewell", en), QStringLiteral("Goodbye"));
}

// A language added to the one file's project gets a file of its own, built
// from the units of that file without the other language's targets.
TEST_F(ProjectControllerTest, SingleXliffFileGivesANewLanguageItsUnitsWithoutTheOtherTargets)
{
    const QString fr = QStringLiteral("fr-FR");
    const QString dePath = path(QStringLiteral("translations/strings.xlf"));
    const QString frPath = path(QStringLiteral("translations/strings.fr.xlf"));
    // The German target carries a state, which is bound to the German text. It is there to show
    // whether it slips into the French file.
    QByteArray german = xliffLanguageFile("de", {{"greeting", "Hello", "Hallo"}, {"farewell", "Bye", "Tschüss"}});
    german.replace("<target>Hallo</target>", "<target state=\"final\">Hallo</target>");
    TestSupport::writeBytes(dePath, german);
    const ProjectPtr project = controller->newProject(QStringLiteral("xliff"));
    TranslationFileCandidates candidates(project);
    candidates.addFiles({dePath});
    ASSERT_TRUE(controller->addTranslationFiles(QStringLiteral("main"), {de}, {dePath}));
    controller->setSourceLanguage({dePath}, {de}, candidates);
    // The new language first exists without a file, then gets a path of its own; the shared file
    // holds just one target language and has no room for French.
    ASSERT_TRUE(controller->addLanguage(fr));
    ASSERT_TRUE(controller->setTranslationFile(QStringLiteral("main"), fr, frPath));
    // One of the two units is translated, so the file tells whether the untranslated one is
    // written as well.
    concept(p({"main", "greeting"}))->translation(fr, QString())->setText(QStringLiteral("Bonjour"),
                                                                          QStringLiteral("change translation"));
    ASSERT_TRUE(controller->saveAs(path(QStringLiteral("project.verba"))))
        << reporter.messages().join(QLatin1Char('\n')).toStdString();

    // A language with a file of its own is no reason to touch the shared one.
    EXPECT_EQ(TestSupport::readBytes(dePath), german);
    EXPECT_EQ(XmlLoaderTestSupport::schemaErrors(frPath, QStringLiteral("xliff-core-1.2-strict.xsd")), QString());
    QDomDocument written;
    ASSERT_TRUE(written.setContent(TestSupport::readBytes(frPath)));
    EXPECT_EQ(written.documentElement().firstChildElement(QStringLiteral("file")).attribute(QStringLiteral("target-language")),
              QStringLiteral("fr")) << "spelled as the other file spells its language";
    QStringList units;
    const QDomNodeList elements = written.elementsByTagName(QStringLiteral("trans-unit"));
    for (int i = 0; i < elements.size(); ++i) {
        const QDomElement unit = elements.at(i).toElement();
        const QDomElement target = unit.firstChildElement(QStringLiteral("target"));
        // One line for each unit with its ID, source, target and the state of the target.
        units << unit.attribute(QStringLiteral("id")) + QLatin1Char('|')
                     + unit.firstChildElement(QStringLiteral("source")).text() + QLatin1Char('|') + target.text()
                     + QLatin1Char('|') + target.attribute(QStringLiteral("state"));
    }
    // "farewell" has no French text and is left out. The last field of the remaining unit is
    // empty, so the state "final" of the German target did not come along.
    EXPECT_EQ(units, QStringList{QStringLiteral("greeting|Hello|Bonjour|")}) << "a new file holds what is translated";
}

// Beside another file the source language keeps a file of its own: the one
// that is there, or one named like the language file.
TEST_F(ProjectControllerTest, XliffSourceLanguageBesideOtherFilesKeepsAFileOfItsOwn)
{
    // The source language's own file: units without targets and a file element without a target
    // language.
    const QByteArray englishFile = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                   "<xliff xmlns=\"urn:oasis:names:tc:xliff:document:1.2\" version=\"1.2\">\n"
                                   "  <file source-language=\"en\" datatype=\"plaintext\" original=\"file.ext\">\n"
                                   "    <body>\n"
                                   "      <trans-unit id=\"greeting\">\n        <source>Hello</source>\n      </trans-unit>\n"
                                   "      <trans-unit id=\"farewell\">\n        <source>Bye</source>\n      </trans-unit>\n"
                                   "    </body>\n  </file>\n</xliff>\n";
    const QByteArray germanFile = xliffLanguageFile("de", {{"greeting", "Hello", "Hallo"}, {"farewell", "Bye", "Tschüss"}});
    const QByteArray frenchFile = xliffLanguageFile("fr", {{"greeting", "Hello", "Bonjour"}, {"farewell", "Bye", "Salut"}});
    struct File
    {
        const char* name;
        QString language;
        QByteArray bytes;
    };
    const QString fr = QStringLiteral("fr-FR");
    // In the first shape the source file exists and is among the added ones. In the second it does
    // not, and its name is made from the first file's: strings.xlf gives strings.en.xlf.
    const struct
    {
        const char* name;
        QList<File> files;
        const char* sourceFile;
    } shapes[] = {
        {"a code in the name, beside the source file",
         {{"strings.de.xlf", de, germanFile}, {"strings.en.xlf", en, englishFile}},
         "strings.en.xlf"},
        {"two files without a code", {{"strings.xlf", de, germanFile}, {"other.xlf", fr, frenchFile}}, "strings.en.xlf"},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        // A folder for each shape, because both use the same file names.
        QTemporaryDir folder;
        QStringList paths;
        QStringList languages;
        for (const File& file : shape.files) {
            paths << folder.filePath(QString::fromUtf8(file.name));
            languages << file.language;
            TestSupport::writeBytes(paths.last(), file.bytes);
        }
        RecordingReporter shapeReporter;
        ProjectController owner(&shapeReporter);
        const ProjectPtr project = owner.newProject(QStringLiteral("xliff"));
        TranslationFileCandidates candidates(project);
        candidates.addFiles(paths);
        ASSERT_TRUE(owner.addTranslationFiles(QStringLiteral("main"), languages, paths));
        // Also called when English is already there through its file; the language then has to
        // keep the file it has.
        owner.setSourceLanguage(paths, languages, candidates);
        ASSERT_EQ(project->primaryLanguageProperty()->value(), en);
        const QString sourcePath = folder.filePath(QString::fromUtf8(shape.sourceFile));
        ASSERT_TRUE(project->translationUrl(QStringLiteral("main"), en));
        // In the second shape this is a path without a file until the save below.
        EXPECT_EQ(project->translationUrl(QStringLiteral("main"), en)->path(), sourcePath);
        auto* farewell = dynamic_cast<ConceptNode*>(project->nodeAtPath(p({"main", "farewell"})));
        ASSERT_TRUE(farewell);
        EXPECT_EQ(text(farewell, en), QStringLiteral("Bye"));

        // An edited source text, which is what makes the save write the source file, whether it
        // replaces one or makes a new one.
        farewell->translation(en, QString())->setText(QStringLiteral("Goodbye"), QStringLiteral("change translation"));
        ASSERT_TRUE(owner.saveAs(folder.filePath(QStringLiteral("project.verba"))))
            << shapeReporter.messages().join(QLatin1Char('\n')).toStdString();
        // The language files also hold "Bye" as a source text, but they are not the place for the
        // edit and must keep their bytes. The source file is skipped here, as it is the one meant
        // to change.
        for (const File& file : shape.files) {
            if (qstrcmp(file.name, shape.sourceFile) != 0) {
                EXPECT_EQ(TestSupport::readBytes(folder.filePath(QString::fromUtf8(file.name))), file.bytes) << file.name;
            }
        }
        EXPECT_TRUE(TestSupport::readBytes(sourcePath).contains("<source>Goodbye</source>"));
        EXPECT_EQ(XmlLoaderTestSupport::schemaErrors(sourcePath, QStringLiteral("xliff-core-1.2-strict.xsd")), QString());
    }
}
