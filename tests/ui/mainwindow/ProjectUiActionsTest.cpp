/*
 * Runs the commands of ProjectUiActions and checks what they leave behind. A test builds a Fixture
 * with its own controller and project, queues answers in a ModalScript and then calls an action,
 * which blocks while its dialogs are open. The script's timer fires inside those nested event
 * loops, so the script has to exist before the call. Afterwards the tests compare the windows seen
 * with the project, undo stack, selection, files on disk and queued usage events. Progress delays
 * are static settings that outlive a fixture, so a test that changes them sets them back.
 */
#include "ui/mainwindow/ProjectUiActions.h"
#include "ui/mainwindow/ProjectWorkProgress.h"

#include "core/Metrics.h"
#include "languages/LanguageComboBox.h"
#include "languages/LanguageSelectionWidget.h"
#include "languages/SourceLanguageDialog.h"
#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/FileNode.h"
#include "model/FolderNode.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/TranslationPackage.h"
#include "project/ItemSelectionModel.h"
#include "project/ProjectController.h"
#include "property/GUndoStack.h"
#include "property/PropertyValues.h"
#include "services/xref/XrefDatabase.h"
#include "support/OnlineServiceStandIn.h"
#include "support/QtPrinters.h"
#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"
#include "ui/idtree/AddConceptDialog.h"
#include "ui/idtree/ConceptTreeViewSpec.h"
#include "ui/idtree/ExtractIDsFromSourceDialog.h"
#include "ui/mainwindow/ConceptPathLineEdit.h"
#include "ui/setup/ConfigureLanguagesDialog.h"
#include "ui/setup/LanguageMappingDialog.h"
#include "ui/setup/ProjectConfigurationDialog.h"
#include "widgets/GProgressDialog.h"
#include "widgets/GSimpleFilePathEdit.h"

#include "model/ModelTestSupport.h"
#include "ui/idtree/DialogTestSupport.h"
#include "ui/mainwindow/ModalScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace ModelTestSupport;

namespace {

// Usage statistics on, so the tests can read the events.
struct MetricsOn
{
    // The instance is created first and enabled second, since the enabling goes through
    // instance(). The destructor shuts it down again, so the events have to be read while the
    // Fixture that holds this object is still alive.
    MetricsOn()
    {
        Metrics::init(QStringLiteral("site"));
        Metrics::instance()->setEnabled(true);
    }
    ~MetricsOn() { Metrics::shutdown(); }

    // Names come in the order of the queue, which lets a test ask for the first event with
    // value(0). It is static because the queue belongs to the global instance, not to this object.
    static QStringList names()
    {
        QStringList result;
        for (const Metrics::Event& event : Metrics::instance()->queuedEvents())
            result << event.name;
        return result;
    }
    // Takes the first queued event of that name. A missing event gives "<no event>", while an
    // event whose property is empty or absent gives an empty string; DroppedFilesAreMappedAndAdded
    // depends on that difference, as it expects an event that was sent without languages.
    static QString languagesOf(const QString& name)
    {
        for (const Metrics::Event& event : Metrics::instance()->queuedEvents()) {
            if (event.name == name)
                return event.properties.value(QStringLiteral("languages")).toString();
        }
        return QStringLiteral("<no event>");
    }
};

// A controller project of the framework with the languages, raw, and the
// package "main" unless packages is false; the actions over a plain window.
struct Fixture
{
    // The defaults give English and German, no source language and the package "main". With
    // withPackage false the member package stays null, so such a test must not hand it to
    // concept() or to addPathNode. The reporter can be passed to the controller in the initializer
    // list because it is declared before it and therefore already constructed.
    explicit Fixture(const QStringList& languages = {QStringLiteral("en"), QStringLiteral("de")},
                     const QString& source = QString(), const QString& framework = QStringLiteral("generic-json"),
                     bool withPackage = true)
        : controller(std::make_unique<ProjectController>(&reporter))
    {
        // The window attaches the reference index; the tests do as it does.
        controller->attachXrefDatabase(QSharedPointer<XrefDatabase>::create());
        project = controller->newProject(framework);
        for (const QString& code : languages)
            addLanguage(project.data(), code);
        // Set after the languages, so a source code passed in already belongs to the project. The
        // default empty string leaves the project without a source language, which is the state
        // the "no source language" cases start from.
        project->primaryLanguageProperty()->setValue(source);
        if (withPackage) {
            addTranslationPackage(project.data(), QStringLiteral("main"));
            package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("main"));
        }
        actions = std::make_unique<ProjectUiActions>(&window, controller.get());
    }

    // The English translation is added even when the text is empty. With "en" as source language,
    // concept(folder, "unused0", QString()) therefore makes an ID that counts as unused, while one
    // with a text does not.
    ConceptNode* concept(FolderNode* folder, const QString& name, const QString& en)
    {
        auto* node = addPathNode<ConceptNode>(folder, name);
        addTranslation(node, QStringLiteral("en"), QString(), en);
        return node;
    }

    // Lists the step texts by index, oldest first, so constLast() is the step pushed last as long
    // as nothing was undone. Comparing two such lists shows an added step as well as a renamed
    // one.
    QStringList undoTexts() const
    {
        QStringList texts;
        for (int i = 0; i < project->undoStack()->count(); ++i)
            texts << project->undoStack()->text(i);
        return texts;
    }

    // The order of the members matters: they are constructed from top to bottom and destroyed in
    // reverse. The sandbox is in place before the statistics and the controller start and goes
    // last. The actions hold plain pointers to the window and the controller, so they come last
    // here and are destroyed first.
    SettingsSandbox sandbox;
    MetricsOn metrics;
    DialogTestSupport::SilentReporter reporter;
    std::unique_ptr<ProjectController> controller;
    ProjectPtr project;
    PackageNode* package = nullptr;
    QWidget window;
    std::unique_ptr<ProjectUiActions> actions;
};

// In the form ModalScript records: the text, a bar, then the informative text without its last
// character. The blank at the end is needed because the caller's reason follows it, as in "...
// first. source reason".
const QString s_noSource = QStringLiteral("No source language set!|Please select a source language first. ");

} // namespace

// One fixture goes through four calls, and each call starts from the selection the one before
// left. With "title" selected the dialog opens with "home."; the typed "other" makes it
// "home.other", an existing ID that gets selected. From there the dialog starts at "home." again,
// and "fresh" makes a new ID.
TEST(ProjectUiActions, AddConceptStartsInTheSelectedIdsFolderAndJumpsToAnExistingId)
{
    Fixture f;
    auto* home = addPathNode<FolderNode>(f.package, QStringLiteral("home"));
    ConceptNode* title = f.concept(home, QStringLiteral("title"), QStringLiteral("Title"));
    ConceptNode* other = f.concept(home, QStringLiteral("other"), QStringLiteral("Other"));
    f.controller->selectionModel()->setSelection({title});

    QString initialText;
    {
        // The block ends the script's life before the next one is created. Two living scripts
        // would both poll and both answer the same window, so their steps would get mixed up.
        ModalScript script;
        script.then([&](QWidget* w) {
            auto* dialog = qobject_cast<AddConceptDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            initialText = dialog->pathEdit()->text();
            dialog->reject();
        });
        EXPECT_FALSE(f.actions->addConcept(nullptr));
        EXPECT_EQ(initialText, QStringLiteral("home.")) << "the ID's own segment is dropped";
    }

    const QStringList before = f.undoTexts();
    {
        ModalScript script;
        script.then([](QWidget* w) {
            auto* dialog = qobject_cast<AddConceptDialog*>(w);
            QTest::keyClicks(dialog->pathEdit(), QStringLiteral("other"));
            dialog->okButton()->click();
        });
        // False although the user pressed Ok: the result tells whether an ID was created, not how
        // the dialog was closed. That the jump took place shows in the selection checked next.
        EXPECT_FALSE(f.actions->addConcept(nullptr));
    }
    EXPECT_EQ(f.controller->selectionModel()->selection(), QList<TreeNode*>{other});
    EXPECT_FALSE(f.undoTexts().contains(QStringLiteral("add translation id")));
    EXPECT_EQ(f.undoTexts(), before) << "the jump merges into the last selection step";

    {
        ModalScript script;
        script.then([](QWidget* w) {
            auto* dialog = qobject_cast<AddConceptDialog*>(w);
            QTest::keyClicks(dialog->pathEdit(), QStringLiteral("fresh"));
            dialog->okButton()->click();
        });
        EXPECT_TRUE(f.actions->addConcept(nullptr));
    }
    // The path starts with the package, which the dialog's text leaves out: "home.fresh" typed
    // with "main" as package is found at main, home, fresh.
    TreeNode* fresh = f.project->nodeAtPath({QStringLiteral("main"), QStringLiteral("home"), QStringLiteral("fresh")});
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(f.controller->selectionModel()->selection(), QList<TreeNode*>{fresh});
    EXPECT_EQ(f.undoTexts().constLast(), QStringLiteral("add translation id")) << "ID and selection, one step";

    // A path the dialog lets through but the tree refuses (a control
    // character in a new folder's name): the error is reported, and no empty
    // step stays to make the project look modified.
    const int steps = f.project->undoStack()->count();
    // Marks the present state as clean so that the checks below have two independent signs: the
    // count shows a step that stayed on the stack, and isClean() shows that the stack no longer
    // stands where it stood before the refused path.
    f.project->undoStack()->setClean();
    {
        ModalScript script;
        script.then([](QWidget* w) {
            auto* dialog = qobject_cast<AddConceptDialog*>(w);
            dialog->pathEdit()->setText(QStringLiteral("home.a\u0001b.below"));
            // The failing branch has to close the dialog as well. ModalScript hands a window to
            // one step and then leaves it alone, so a dialog that stayed open here would keep
            // addConcept from returning and the test would hang instead of failing.
            if (!dialog->okButton()->isEnabled()) {
                ADD_FAILURE() << "the dialog refused the path itself";
                dialog->reject();
                return;
            }
            dialog->okButton()->click();
        });
        EXPECT_FALSE(f.actions->addConcept(nullptr));
    }
    EXPECT_EQ(f.project->nodeAtPath({QStringLiteral("main"), QStringLiteral("home"), QStringLiteral("a\u0001b")}),
              nullptr);
    EXPECT_EQ(f.project->undoStack()->count(), steps) << f.undoTexts().join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(f.project->undoStack()->isClean());

    Fixture empty({QStringLiteral("en")}, QString(), QStringLiteral("generic-json"), false);
    // A script without steps is still useful: had a dialog come up, it would have been recorded in
    // seen and rejected, so the call returns either way and the check on seen can tell the two
    // apart.
    ModalScript none;
    EXPECT_FALSE(empty.actions->addConcept(nullptr));
    EXPECT_TRUE(none.seen.isEmpty()) << "no package, no dialog";
}

TEST(ProjectUiActions, DefaultPathWithoutSelectionIsTheFirstPackageAndInFolderModeItsFirstFile)
{
    const struct
    {
        const char* name;
        QString framework;
        QStringList expected;
    } cases[] = {
        {"files per language", QStringLiteral("generic-json"), {QStringLiteral("main")}},
        {"folders per language", QStringLiteral("i18next"), {QStringLiteral("main"), QStringLiteral("common")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f({QStringLiteral("en")}, QString(), c.framework);
        // The file node is added in both cases, so the tree is the same and only the framework
        // differs. With "generic-json" the path ends at the package; with "i18next" it goes on to
        // the file.
        addPathNode<FileNode>(f.package, QStringLiteral("common"));
        EXPECT_EQ(f.actions->defaultTreePath(nullptr), c.expected);
    }
}

// The number of IDs left tells whether anything was deleted. Each case has one ID with a text plus
// the unused ones: 3 + 1 = 4 remain when the command refuses or the answer is No, 1 remains after
// Yes, and 0 + 1 = 1 when there was nothing to delete.
TEST(ProjectUiActions, DeleteUnusedConceptsAsksReportsOrRefuses)
{
    const QString question = QStringLiteral(
        "Delete 3 unused translations?|Do you really want to delete all translation IDs with empty source language "
        "text?");
    const struct
    {
        const char* name;
        QString source;
        int unused;
        QMessageBox::StandardButton answer;
        QString box;
        int remaining;
    } cases[] = {
        {"no source language", QString(), 3, QMessageBox::Ok,
         QStringLiteral("No source language selected!|This function can be used to delete all translation IDs with "
                        "empty source language text."),
         4},
        {"nothing unused", QStringLiteral("en"), 0, QMessageBox::Ok,
         QStringLiteral("No unused translations found!|You don't have translation IDs with empty source language "
                        "text."),
         1},
        {"three unused, No", QStringLiteral("en"), 3, QMessageBox::No, question, 4},
        {"three unused, Yes", QStringLiteral("en"), 3, QMessageBox::Yes, question, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f({QStringLiteral("en"), QStringLiteral("de")}, c.source);
        f.concept(f.package, QStringLiteral("used"), QStringLiteral("Used"));
        for (int i = 0; i < c.unused; ++i)
            f.concept(f.package, QStringLiteral("unused%1").arg(i), QString());
        ModalScript script;
        script.then(ModalScript::press(c.answer));
        f.actions->deleteUnusedConcepts();
        EXPECT_EQ(script.seen, QStringList{c.box});
        if (c.box == question) {
            // Checked for the question only, since the two reports offer no choice to protect.
            // value(0) gives a zero button when no box was recorded, so a missing box fails the
            // comparison instead of reading past the end of the list.
            EXPECT_EQ(script.defaults.value(0), QMessageBox::No);
        }
        EXPECT_EQ(f.package->children()->count(), c.remaining);
    }
}

TEST(ProjectUiActions, MissingLanguagesLeadToTheLanguageDialog)
{
    const QString incomplete =
        QStringLiteral("Language configuration incomplete!|Please configure at least two languages");
    const struct
    {
        const char* name;
        QMessageBox::StandardButton answer;
        QStringList seen;
    } cases[] = {
        {"Ok opens the dialog", QMessageBox::Ok, {incomplete, QStringLiteral("ConfigureLanguagesDialog")}},
        {"Cancel ends it", QMessageBox::Cancel, {incomplete}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f({QStringLiteral("en")});
        ModalScript script;
        // Both steps are queued in both cases. After Cancel the second one is never taken, and
        // that is no error: a script counts windows without a step, not steps without a window, so
        // the comparison of seen has to show that no dialog followed.
        script.then(ModalScript::press(c.answer)).then(ModalScript::reject());
        f.actions->fillEmptyTranslations();
        EXPECT_EQ(script.seen, c.seen);
        EXPECT_EQ(script.defaults.value(0), QMessageBox::Ok);
        // The usage event belongs to the closing of the language dialog. It must therefore be
        // there after Ok, although the dialog was then rejected, and be missing after Cancel,
        // where the dialog never opened.
        EXPECT_EQ(MetricsOn::names().contains(QStringLiteral("vx configure languages dialog closed")),
                  c.answer == QMessageBox::Ok);
    }
}

// Walks through the three outcomes with a fixture each: no source language, a source but no second
// language, and a complete project for which no box comes up at all.
TEST(ProjectUiActions, LanguageCheckReportsOneProblemAndAnswersWithTheLanguagesAfterTheDialog)
{
    const QString reason = QStringLiteral("source reason");
    Fixture f({QStringLiteral("en")});
    // The language dialog opens its source choice at once, so the choice
    // comes up first and the dialog is seen again when it closes.
    const ModalScript::Step chooseThenClose = [](QWidget* w) {
        // One step serves both windows and decides by the type it is given, because it is queued
        // twice. The source choice lies over the language dialog, so it is the first active modal
        // window the poll finds; once it has closed, the language dialog becomes active, counts as
        // new and takes the second copy, which closes it.
        if (qobject_cast<SourceLanguageDialog*>(w)) {
            QAbstractButton* en = w->findChild<LanguageSelectionWidget*>()->button(QStringLiteral("en"));
            QTest::mouseClick(en, Qt::LeftButton, Qt::NoModifier, QPoint(6, en->height() / 2));
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
        } else {
            w->close();
        }
    };
    {
        ModalScript script;
        script.then(ModalScript::press(QMessageBox::Ok)).then(chooseThenClose).then(chooseThenClose);
        EXPECT_FALSE(f.actions->checkMachineTranslationLanguages(reason, QStringLiteral("target reason")))
            << "a source now, but still no second language";
        EXPECT_EQ(script.seen, (QStringList{s_noSource + reason, QStringLiteral("SourceLanguageDialog"),
                                            QStringLiteral("ConfigureLanguagesDialog")}));
        EXPECT_EQ(f.project->primaryLanguageProperty()->value(), QStringLiteral("en"));
        // The missing second language must not raise a box of its own after the dialog. Such a box
        // would find all three steps used up and be counted as unexpected.
        EXPECT_EQ(script.unexpected, 0) << "no second box";
    }

    // Has a source but just one language, so the check gets past the source and stops at the
    // target. The second reason is the one appended to the box this time; the first is passed but
    // must not show.
    Fixture second({QStringLiteral("en")}, QStringLiteral("en"));
    {
        ModalScript cancel;
        cancel.then(ModalScript::press(QMessageBox::Cancel));
        EXPECT_FALSE(second.actions->checkMachineTranslationLanguages(reason, QStringLiteral("target reason")));
        EXPECT_EQ(cancel.seen, QStringList{QStringLiteral("No target language available!|Please configure a second "
                                                          "language. target reason")});
    }

    Fixture complete({QStringLiteral("en"), QStringLiteral("de")}, QStringLiteral("en"));
    // The dialog asks the online service at once: on loopback only.
    OnlineServiceStandIn server;
    ModalScript preTranslate;
    preTranslate.then(ModalScript::reject());
    // With two languages and a source the check stays silent, so the dialog itself is the first
    // window and the single step in the script is enough.
    complete.actions->preTranslate();
    EXPECT_EQ(preTranslate.seen, QStringList{QStringLiteral("PreTranslateDialog")});
}

// A refused ID name is reported in a box and the ID stays at its old path, as with "a" renamed to
// "b" while "b" exists. An empty package name is refused without a box, and the package stays at
// "main".
TEST(ProjectUiActions, RenameReportsRefusedIdsAndKeepsRefusedPackageRenamesSilent)
{
    const struct
    {
        const char* name;
        QStringList path;
        QString newName;
        QStringList seen;
        QStringList renamedPath;
    } cases[] = {
        {"taken ID name", {QStringLiteral("main"), QStringLiteral("a")}, QStringLiteral("b"),
         {QStringLiteral("Failed to rename item|A translation ID with this name already exists!")},
         {QStringLiteral("main"), QStringLiteral("a")}},
        {"ID", {QStringLiteral("main"), QStringLiteral("a")}, QStringLiteral("c"), {},
         {QStringLiteral("main"), QStringLiteral("c")}},
        {"refused package name", {QStringLiteral("main")}, QString(), {}, {QStringLiteral("main")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.concept(f.package, QStringLiteral("a"), QStringLiteral("A"));
        f.concept(f.package, QStringLiteral("b"), QStringLiteral("B"));
        // Created after the IDs were added, so it counts just the signals of the rename. One
        // signal is expected in the refused cases too, where the name in the tree did not change.
        QSignalSpy refreshed(f.controller->selectionModel().data(), &ItemSelectionModel::selectionChanged);
        ModalScript script;
        script.then(ModalScript::press(QMessageBox::Ok));
        f.actions->renameTreeNode(f.project->nodeAtPath(c.path), c.newName);
        EXPECT_EQ(script.seen, c.seen);
        EXPECT_NE(f.project->nodeAtPath(c.renamedPath), nullptr);
        EXPECT_EQ(refreshed.count(), 1);
    }
}

TEST(ProjectUiActions, FilesOfOtherExtensionsAreReportedAfterTheUsageEvent)
{
    const QString report = QStringLiteral("No valid files found|No language files found with extension .yaml/.yml");
    const struct
    {
        const char* name;
        bool pathMissing;
        QStringList seen;
    } cases[] = {
        {"complete project", false, {report}},
        {"a language without file", true, {report, QStringLiteral("ConfigureLanguagesDialog")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f({QStringLiteral("en")}, QString(), QStringLiteral("generic-yaml"), false);
        // Gives the project a package whose English entry has an empty path, which is a language
        // without a file. After the report the command then goes on to the language dialog;
        // without this package the report is the only window.
        if (c.pathMissing)
            addTranslationPackage(f.project.data(), QStringLiteral("main"), {{QStringLiteral("en"), QString()}});
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("notes.txt"));
        TestSupport::writeBytes(file, "text");
        ModalScript script;
        script.then(ModalScript::press(QMessageBox::Ok)).then(ModalScript::reject());
        f.actions->addDroppedFiles({file});
        // The event stands first in the queue although none of the files could be used, so the
        // drop is counted before the files are sorted out.
        EXPECT_EQ(MetricsOn::names().value(0), QStringLiteral("vx dropped language files"));
        EXPECT_EQ(script.seen, c.seen);
        // Holds in the second case as well: the empty path of the English entry is not listed as a
        // translation file.
        EXPECT_TRUE(f.project->translationFilePaths().isEmpty());
    }
}

// The folder is dropped, not the file, and the file lies one level down in "locales", so the
// search has to go into subfolders. The project has neither a language nor a package at this
// point; both come from the mapping dialog, which proposes "main" by itself.
TEST(ProjectUiActions, DroppedFilesAreMappedAndAdded)
{
    Fixture f({}, QString(), QStringLiteral("generic-json"), false);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("locales/de.json"));
    TestSupport::writeBytes(file, R"({"hello": "Hallo"})");
    QString package;
    // A value no list size can have. If the step never ran, the check for one row fails instead of
    // passing by accident.
    int rows = -1;
    ModalScript script;
    script.then([&](QWidget* w) {
        auto* dialog = qobject_cast<LanguageMappingDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        package = dialog->packageCombobox()->currentText();
        rows = int(dialog->languageBoxes().size());
        dialog->okButton()->click();
    });
    f.actions->addDroppedFiles({dir.path()});
    EXPECT_EQ(script.seen, QStringList{QStringLiteral("LanguageMappingDialog")}) << "every language has its file";
    EXPECT_EQ(package, QStringLiteral("main"));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(f.project->translationFilePaths(), QStringList{file});
    EXPECT_EQ(MetricsOn::languagesOf(QStringLiteral("vx dropped language files")), QString())
        << "sent before anything was added";
}

// A Symfony folder that holds only its German file: the source language is
// the file's "source-language" with the units' source texts, beside a file
// of its own not written yet, and no language setting is left to finish.
TEST(ProjectUiActions, DroppedXliffWithoutItsSourceFileTakesTheSourceTextsOfItsUnits)
{
    Fixture f({}, QString(), QStringLiteral("xliff"), false);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("translations/messages.de.xlf"));
    TestSupport::writeBytes(file, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                  "<xliff xmlns=\"urn:oasis:names:tc:xliff:document:1.2\" version=\"1.2\">\n"
                                  "  <file source-language=\"en\" target-language=\"de\" datatype=\"plaintext\" "
                                  "original=\"file.ext\">\n    <body>\n"
                                  "      <trans-unit id=\"a1\" resname=\"greeting\">\n"
                                  "        <source>Hello</source>\n        <target>Hallo</target>\n"
                                  "      </trans-unit>\n"
                                  "      <trans-unit id=\"a2\" resname=\"farewell\">\n"
                                  "        <source>Bye</source>\n        <target>Tschüss</target>\n"
                                  "      </trans-unit>\n"
                                  "    </body>\n  </file>\n</xliff>\n");
    // Collected inside the step, because the boxes belong to the dialog and can be read just while
    // it is open. An empty list after the call would mean that the step did not run.
    QStringList rows;
    ModalScript script;
    script.then([&](QWidget* w) {
        auto* dialog = qobject_cast<LanguageMappingDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        for (LanguageComboBox* box : dialog->languageBoxes())
            rows << box->languageCode();
        dialog->okButton()->click();
    });
    f.actions->addDroppedFiles({dir.filePath(QStringLiteral("translations"))});
    EXPECT_EQ(script.seen, QStringList{QStringLiteral("LanguageMappingDialog")}) << "no language dialog to finish";
    // The file is offered as one row for its target language. The codes in the file, "de" and
    // "en", become "de-DE" and "en-US" in the project, and the source language gets no row because
    // no file of its own was dropped.
    EXPECT_EQ(rows, QStringList{QStringLiteral("de-DE")});
    EXPECT_EQ(f.project->primaryLanguageProperty()->value(), QStringLiteral("en-US"));
    // The path for the source language is made from the German one by exchanging the language in
    // the name: messages.de.xlf gives messages.en.xlf, with the short code and not "en-US". The
    // next check makes sure the path is only noted and no file is written by the drop.
    EXPECT_EQ(f.project->translationFilePaths(),
              (QStringList{file, dir.filePath(QStringLiteral("translations/messages.en.xlf"))}));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("translations/messages.en.xlf"))));
    const QList<ConceptNode*> concepts = CollectNodesVisitor::collectConceptNodes(f.project->folderNode());
    QStringList sources;
    for (ConceptNode* concept : concepts) {
        // The source text is read as the translation into "en-US", the language the project took
        // over from the file. If the units' source texts were not stored there, the IDs would
        // count as unused.
        sources << concept->translationText(QString(), QStringLiteral("en-US"));
        EXPECT_FALSE(isUnusedConcept(concept, f.project)) << "not struck through";
    }
    EXPECT_EQ(sources, (QStringList{QStringLiteral("Hello"), QStringLiteral("Bye")}));
    EXPECT_TRUE(f.reporter.errors.isEmpty()) << f.reporter.errors.join(QLatin1Char('\n')).toStdString();
}

// The application's own file keeps the language a gem's file of the same
// language also claims; the gem's file is offered to be ignored.
TEST(ProjectUiActions, DroppedRailsLocalesGiveTheLanguageToTheAppsOwnFile)
{
    Fixture f({}, QString(), QStringLiteral("rails-yaml"), false);
    QTemporaryDir dir;
    const QString own = dir.filePath(QStringLiteral("config/locales/en.yml"));
    const QString gem = dir.filePath(QStringLiteral("config/locales/devise.en.yml"));
    TestSupport::writeBytes(own, "en:\n  hello: Hello\n");
    TestSupport::writeBytes(gem, "en:\n  devise:\n    signed_in: Signed in\n");
    QStringList rows;
    ModalScript script;
    script.then([&rows](QWidget* w) {
        auto* dialog = qobject_cast<LanguageMappingDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        for (LanguageComboBox* box : dialog->languageBoxes())
            rows << box->languageCode();
        dialog->okButton()->click();
    });
    f.actions->addDroppedFiles({dir.filePath(QStringLiteral("config/locales"))});
    // The rows follow the file names, and "devise.en.yml" comes before "en.yml". Its code is
    // empty, which is how a row says that its file is left out; Ok without touching the boxes
    // therefore adds the other file alone.
    EXPECT_EQ(rows, (QStringList{QString(), QStringLiteral("en-US")})) << "devise.en.yml sorts first";
    EXPECT_EQ(f.project->translationFilePaths(), QStringList{own});
}

// Bundles that are UTF-8 make a new project read them as UTF-8 and say so;
// any other bytes keep the framework's ISO-8859-1.
TEST(ProjectUiActions, DroppedUtf8BundlesMakeANewProjectUtf8)
{
    const struct
    {
        const char* name;
        // Raw bytes, as the encoding is what is tested: 0xC3 0x9C is the letter U with diaeresis
        // in UTF-8, and 0xDC is the same letter in ISO-8859-1. The literals below are split before
        // "ber" because b and e are hexadecimal digits and would otherwise be read as part of the
        // escape. Plain ASCII is the same in both encodings and so gives no reason to change the
        // setting.
        QByteArray german;
        QString encoding;
        QString text;
        bool told;
    } cases[] = {
        {"UTF-8 letters", "k=\xc3\x9c" "ber\n", QStringLiteral("UTF-8"), QStringLiteral("\u00dcber"), true},
        {"Latin-1 letters", "k=\xdc" "ber\n", QStringLiteral("ISO-8859-1"), QStringLiteral("\u00dcber"), false},
        {"ASCII only", "k=Uber\n", QStringLiteral("ISO-8859-1"), QStringLiteral("Uber"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f({}, QString(), QStringLiteral("prop-files"), false);
        QTemporaryDir dir;
        // The English file is pure ASCII in all three cases, so the German one alone decides the
        // encoding.
        TestSupport::writeBytes(dir.filePath(QStringLiteral("m_en.properties")), "k=Over\n");
        TestSupport::writeBytes(dir.filePath(QStringLiteral("m_de.properties")), c.german);
        ModalScript script;
        script.then([](QWidget* w) {
            auto* dialog = qobject_cast<LanguageMappingDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            dialog->okButton()->click();
        });
        f.actions->addDroppedFiles({dir.path()});
        // An assertion, since the lookups below make no sense if one of the two files was not
        // taken over.
        ASSERT_EQ(f.project->translationFilePaths().size(), 2);
        EXPECT_EQ(f.project->encoding(), c.encoding);
        auto* key = dynamic_cast<ConceptNode*>(f.project->nodeAtPath({QStringLiteral("main"), QStringLiteral("k")}));
        ASSERT_NE(key, nullptr);
        ASSERT_NE(key->translation(QStringLiteral("de-DE"), QString()), nullptr);
        EXPECT_EQ(key->translation(QStringLiteral("de-DE"), QString())->text(), c.text);
        // The notice about the encoding arrives through the reporter's error list, so an entry
        // there is expected in the first case and is no failure. The list is joined and searched
        // for part of the sentence, which keeps the test independent of the file names in it.
        const bool told = f.reporter.errors.join(QLatin1Char('\n'))
                              .contains(QStringLiteral("so the project reads and writes them as UTF-8 instead of "
                                                       "ISO-8859-1"));
        EXPECT_EQ(told, c.told) << f.reporter.errors.join(QLatin1Char('\n')).toStdString();
    }
}

// Reading the dropped catalogs takes a while: the window shows a progress
// dialog that counts the files, and Cancel leaves the project as it was.
TEST(ProjectUiActions, DroppedFilesAreReadUnderAProgressDialogThatCancels)
{
    Fixture f({}, QString(), QStringLiteral("gettext"), false);
    QTemporaryDir dir;
    for (const char* code : {"de", "fr", "it"}) {
        QByteArray po = "msgid \"\"\nmsgstr \"\"\n\"Language: " + QByteArray(code)
                        + "\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
        // Large enough that an optimised build is still reading when the
        // pulse first beats (every 40 ms), however warm its caches are.
        for (int i = 0; i < 60000; ++i)
            po += "\nmsgid \"Message number " + QByteArray::number(i) + "\"\nmsgstr \"Text " + QByteArray::number(i) + "\"\n";
        TestSupport::writeBytes(dir.filePath(QString::fromLatin1(code) + QStringLiteral(".po")), po);
    }
    // No waiting time, so the dialog comes up as soon as the reading lets it. The delay is static
    // and would carry over into later tests; the guard sets it back to 150 even if an assertion
    // leaves the test early.
    ProjectWorkProgress::setDelay(ProjectWorkProgress::Kind::Inspect, 0);
    const auto restore = qScopeGuard([] { ProjectWorkProgress::setDelay(ProjectWorkProgress::Kind::Inspect, 150); });
    ModalScript script;
    // Without this the script's poll passes over a GProgressDialog, the step below would never run
    // and nobody would press Cancel.
    script.withProgressDialogs();
    bool cancelEnabled = false;
    int files = -1;
    // The dialog may come up while the dropped folder is still listed, busy
    // until the files are counted: Cancel once it counts them.
    std::function<void(GProgressDialog*)> cancelOnceCounted = [&](GProgressDialog* dialog) {
        // A maximum of 0 is Qt's busy indicator: the files are not counted yet. The function then
        // calls itself again a millisecond later through the event loop, so the listing can go on
        // in between; a loop waiting here would block it. The dialog is the timer's context, so no
        // call comes after it is destroyed, and its pointer is captured by value because the
        // parameter is gone when the timer fires.
        if (dialog->maximum() == 0) {
            QTimer::singleShot(1, dialog, [&, dialog] { cancelOnceCounted(dialog); });
            return;
        }
        auto* cancel = dialog->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        cancelEnabled = cancel->isEnabled();
        files = dialog->maximum();
        QTest::mouseClick(cancel, Qt::LeftButton);
    };
    script.then([&](QWidget* progress) {
        auto* dialog = qobject_cast<GProgressDialog*>(progress);
        ASSERT_NE(dialog, nullptr);
        cancelOnceCounted(dialog);
    });
    f.actions->addDroppedFiles({dir.path()});
    EXPECT_EQ(script.seen, QStringList{QStringLiteral("GProgressDialog")}) << "no language question after Cancel";
    EXPECT_TRUE(cancelEnabled);
    // Three catalogs were written, for de, fr and it, and the maximum was read before the click,
    // while the dialog still existed.
    EXPECT_EQ(files, 3) << "the bar counts the files, not a busy indicator";
    EXPECT_TRUE(f.project->translationFilePaths().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor goes with the reading";
}

// After "Ok" the files are merged and the source language is set from them,
// which on large catalogs takes minutes: one progress dialog over both, and
// its Cancel leaves the project as it was.
TEST(ProjectUiActions, DroppedFilesAreMergedUnderAProgressDialogThatCancels)
{
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "run to its end");
        Fixture f({}, QString(), QStringLiteral("gettext"), false);
        QTemporaryDir dir;
        for (const char* code : {"de", "fr", "it"}) {
            QByteArray po = "msgid \"\"\nmsgstr \"\"\n\"Language: " + QByteArray(code)
                            + "\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
            for (int i = 0; i < 20000; ++i)
                po += "\nmsgid \"Message number " + QByteArray::number(i) + "\"\nmsgstr \"Text " + QByteArray::number(i)
                      + "\"\n";
            TestSupport::writeBytes(dir.filePath(QString::fromLatin1(code) + QStringLiteral(".po")), po);
        }
        // Only the merge's dialog: the reading before the question shows none.
        ProjectWorkProgress::setDelay(ProjectWorkProgress::Kind::Inspect, 600000);
        // The two delays steer which dialog can appear: 600000 ms for the reading is ten minutes,
        // far longer than the test runs, and 0 for the merging shows its dialog at once. The
        // script can then count on exactly two windows, the mapping and one progress dialog.
        ProjectWorkProgress::setDelay(ProjectWorkProgress::Kind::Files, 0);
        const auto restore = qScopeGuard([] {
            ProjectWorkProgress::setDelay(ProjectWorkProgress::Kind::Inspect, 150);
            ProjectWorkProgress::setDelay(ProjectWorkProgress::Kind::Files, 150);
        });
        const int undoCount = f.project->undoStack()->count();
        ModalScript script;
        script.withProgressDialogs();
        QString title;
        bool cancelEnabled = false;
        script
            .then([&](QWidget* w) {
                auto* dialog = qobject_cast<LanguageMappingDialog*>(w);
                ASSERT_NE(dialog, nullptr);
                dialog->okButton()->click();
            })
            .then([&](QWidget* progress) {
                // The title and the state of the button are copied here because the dialog is gone
                // when the call returns. In the run that is not cancelled the step does nothing
                // more, and the dialog closes when the work is done.
                title = progress->windowTitle();
                auto* button = progress->findChild<QPushButton*>();
                ASSERT_NE(button, nullptr);
                cancelEnabled = button->isEnabled();
                if (cancel)
                    QTest::mouseClick(button, Qt::LeftButton);
            });
        f.actions->addDroppedFiles({dir.path()});
        EXPECT_EQ(script.seen, (QStringList{QStringLiteral("LanguageMappingDialog"), QStringLiteral("GProgressDialog")}));
        EXPECT_EQ(title, QStringLiteral("Adding translation files"));
        EXPECT_TRUE(cancelEnabled);
        if (cancel) {
            EXPECT_TRUE(f.project->translationFilePaths().isEmpty());
            EXPECT_TRUE(f.project->languageCodes(0).isEmpty());
            EXPECT_EQ(f.project->folderNode()->children()->count(), 0) << "no package, no ID";
            EXPECT_EQ(f.project->undoStack()->count(), undoCount) << "no step left to undo";
        } else {
            EXPECT_EQ(f.project->translationFilePaths().size(), 3);
            // The number of steps is left open; it is enough that the finished merge can be
            // undone, while the cancelled one must leave the count exactly as it was.
            EXPECT_GT(f.project->undoStack()->count(), undoCount);
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// The language commands of the language dialog reach the controller, which
// runs them under the same dialog: a language added to or removed from a
// large project; Cancel undoes them.
TEST(ProjectUiActions, LanguageChangesRunUnderAProgressDialogThatCancels)
{
    struct Case
    {
        const char* name;
        std::function<void(ProjectController*)> road;
    };
    const Case cases[] = {
        {"add a language", [](ProjectController* c) { c->addLanguage(QStringLiteral("fr-FR")); }},
        {"remove a language", [](ProjectController* c) { c->removeLanguage(QStringLiteral("de")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool cancel : {true, false}) {
            SCOPED_TRACE(cancel ? "cancelled" : "run to its end");
            Fixture f;
            // 80000 IDs with two translations each make 160000 texts, so that the work lasts long
            // enough for the poll, which looks every 5 ms, to find the dialog and press Cancel
            // before the end.
            for (int i = 0; i < 80000; ++i) {
                ConceptNode* node = f.concept(f.package, QStringLiteral("id%1").arg(i), QStringLiteral("Text"));
                addTranslation(node, QStringLiteral("de"), QString(), QStringLiteral("Text"));
            }
            // Setting up the project may have left steps on the stack. Starting from zero makes
            // the counts below exact: 0 after Cancel, and 1 after a full run, because the whole
            // language change is a single step.
            f.project->undoStack()->clear();
            const QStringList languages = f.project->languageCodes(0);
            ProjectWorkProgress::setDelay(ProjectWorkProgress::Kind::Languages, 0);
            const auto restore =
                qScopeGuard([] { ProjectWorkProgress::setDelay(ProjectWorkProgress::Kind::Languages, 150); });
            ModalScript script;
            script.withProgressDialogs();
            QString title;
            script.then([&](QWidget* progress) {
                title = progress->windowTitle();
                if (cancel)
                    QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
            });
            // Calls the controller directly and not one of the actions. The dialog still comes up,
            // and the call returns when the work is finished or cancelled, which
            // lastWorkCancelled() then tells apart.
            c.road(f.controller.get());
            EXPECT_EQ(script.seen, QStringList{QStringLiteral("GProgressDialog")});
            EXPECT_EQ(title, QStringLiteral("Changing languages"));
            EXPECT_EQ(f.controller->lastWorkCancelled(), cancel);
            if (cancel) {
                EXPECT_EQ(f.project->languageCodes(0), languages);
                // Complements the comparison of the language codes: the IDs have to be there in
                // full after Cancel, not only the list of languages.
                EXPECT_EQ(f.package->children()->count(), 80000);
                EXPECT_EQ(f.project->undoStack()->count(), 0);
            } else {
                EXPECT_EQ(f.project->undoStack()->count(), 1);
            }
        }
    }
}

// The mapping dialog opened by dropping files on the language dialog must have that dialog as its
// parent, not the main window, and must propose the package on which the files were dropped.
TEST(ProjectUiActions, FilesDroppedOnTheLanguageDialogAreMappedOverIt)
{
    Fixture f({QStringLiteral("de-DE")}, QStringLiteral("de-DE"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("de.json"));
    TestSupport::writeBytes(file, R"({"hello": "Hallo"})");
    QWidget* languages = nullptr;
    QWidget* mappingParent = nullptr;
    QString package;
    ModalScript script;
    script
        .then([&](QWidget* w) {
            auto* dialog = qobject_cast<ConfigureLanguagesDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            languages = dialog;
            // Opens the mapping dialog and returns when that one is closed, so the second step
            // runs while this first one is still in progress. This works because ModalScript
            // starts its steps from a separate timer and goes on polling. The language dialog is
            // rejected only after the nested one is done.
            dialog->handleFilesDropped({file}, QStringLiteral("main"));
            dialog->reject();
        })
        .then([&](QWidget* w) {
            auto* mapping = qobject_cast<LanguageMappingDialog*>(w);
            ASSERT_NE(mapping, nullptr);
            mappingParent = mapping->parentWidget();
            package = mapping->packageCombobox()->currentText();
            mapping->reject();
        });
    f.actions->configureLanguages();
    EXPECT_EQ(script.seen, (QStringList{QStringLiteral("ConfigureLanguagesDialog"),
                                        QStringLiteral("LanguageMappingDialog")}));
    // The two pointers are compared and not followed, because the dialogs need not exist any more
    // after the command has returned.
    EXPECT_EQ(mappingParent, languages);
    EXPECT_EQ(package, QStringLiteral("main")) << "the package that received the files";
    EXPECT_TRUE(f.project->translationFilePaths().isEmpty()) << "cancelled";
}

// Without local changes the files are reloaded at once. With a local change a question comes
// first: Yes takes the text from disk, No keeps "Local". In all three cases the change on disk
// must then count as dealt with.
TEST(ProjectUiActions, ChangesOnDiskReloadOrAreDismissedOnce)
{
    const struct
    {
        const char* name;
        bool localChange;
        QMessageBox::StandardButton answer;
        bool asked;
        QString text;
    } cases[] = {
        {"no local changes", false, QMessageBox::Ok, false, QStringLiteral("Changed")},
        {"local changes, Yes", true, QMessageBox::Yes, true, QStringLiteral("Changed")},
        {"local changes, No", true, QMessageBox::No, true, QStringLiteral("Local")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f({}, QString(), QStringLiteral("generic-json"), false);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("en.json"));
        TestSupport::writeBytes(file, R"({"hello": "Hello"})");
        ASSERT_TRUE(f.controller->addTranslationFiles(QStringLiteral("main"), {QStringLiteral("en-US")}, {file}))
            << f.reporter.errors.join(QLatin1Char('\n')).toStdString();
        // Records the files as they are now, and marks the project as saved, before either side
        // changes. From here on a local edit is an unsaved change and a different file is a change
        // on disk, so the cases can combine the two freely.
        f.controller->rememberTranslationFileStates();
        f.controller->markSaved();
        auto* hello = dynamic_cast<ConceptNode*>(f.project->nodeAtPath({QStringLiteral("main"), QStringLiteral("hello")}));
        ASSERT_NE(hello, nullptr);
        if (c.localChange)
            hello->translation(QStringLiteral("en-US"), QString())->setText(QStringLiteral("Local"),
                                                                        QStringLiteral("change translation"));
        // The new content is longer than the old, so the file differs in size too and not just in
        // its time stamp, which can be the same for two writes so close together.
        TestSupport::writeBytes(file, R"({"hello": "Changed, longer"})");
        ASSERT_TRUE(f.controller->translationFilesChangedOnDisk());

        ModalScript script;
        script.then(ModalScript::press(c.answer));
        f.actions->reloadChangedFiles();
        const QString question = QStringLiteral(
            "File change detected|Translation files changed on disk!\nReload files and dismiss local changes?");
        EXPECT_EQ(script.seen, c.asked ? QStringList{question} : QStringList{});
        // Looked up again because a reload may replace the nodes, and the pointer from before must
        // not be used after it.
        hello = dynamic_cast<ConceptNode*>(f.project->nodeAtPath({QStringLiteral("main"), QStringLiteral("hello")}));
        ASSERT_NE(hello, nullptr);
        EXPECT_TRUE(hello->translation(QStringLiteral("en-US"), QString())->text().startsWith(c.text));
        EXPECT_FALSE(f.controller->translationFilesChangedOnDisk()) << "the same change is not reported again";
    }
}

// Before a save, files another program changed since the project read or
// wrote them are named in a question: the translation files first
// (Overwrite, Reload or Cancel), then the project file (Overwrite or
// Cancel), Cancel the default; the answers become the save's consent.
TEST(ProjectUiActions, ChangedFilesAreAskedAboutBeforeASave)
{
    const QString question = QStringLiteral(
        "Translation files changed on disk|Another program changed these files since the project read or saved "
        "them:\n%1\n\nOverwrite them with the project's texts, or reload them and dismiss your unsaved changes in "
        "them? The other files are saved either way.");
    const QString projectQuestion = QStringLiteral(
        "Project file changed on disk|Another program changed the project file since it was opened or "
        "saved:\n%1\n\nOverwrite it with the project as it is open here?");
    using Button = QMessageBox::StandardButton;
    // The answers are listed in the order of the boxes, translation files first. The flags after
    // them say what the consent must hold: after "both, reload and overwrite" the translation file
    // is in the reload list and the project file in the overwrite list.
    const struct
    {
        const char* name;
        bool fileChanged;
        bool projectChanged;
        QList<Button> answers;
        bool agreed;
        bool overwritesFile;
        bool reloadsFile;
        bool overwritesProject;
    } cases[] = {
        {"nothing changed", false, false, {}, true, false, false, false},
        {"overwrite", true, false, {QMessageBox::Save}, true, true, false, false},
        {"reload", true, false, {QMessageBox::Discard}, true, false, true, false},
        {"cancel", true, false, {QMessageBox::Cancel}, false, false, false, false},
        {"the project file, overwrite", false, true, {QMessageBox::Save}, true, false, false, true},
        {"the project file, cancel", false, true, {QMessageBox::Cancel}, false, false, false, false},
        {"both, reload and overwrite", true, true, {QMessageBox::Discard, QMessageBox::Save}, true, false, true, true},
        {"both, cancel at the first", true, true, {QMessageBox::Cancel}, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f({}, QString(), QStringLiteral("generic-json"), false);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("en.json"));
        const QString projectFile = dir.filePath(QStringLiteral("app.verba"));
        TestSupport::writeBytes(file, R"({"hello": "Hello"})");
        ASSERT_TRUE(f.controller->addTranslationFiles(QStringLiteral("main"), {QStringLiteral("en-US")}, {file}));
        ASSERT_TRUE(f.controller->saveAs(projectFile)) << f.reporter.errors.join(QLatin1Char('\n')).toStdString();
        auto* hello = dynamic_cast<ConceptNode*>(f.project->nodeAtPath({QStringLiteral("main"), QStringLiteral("hello")}));
        ASSERT_NE(hello, nullptr);
        // Changed after saving, so there is an unsaved text while the question is asked. It must
        // still be "Hi" at the end, even after the answer Reload, since the answer is only noted
        // in the consent and carried out by the save.
        hello->translation(QStringLiteral("en-US"), QString())->setText(QStringLiteral("Hi"),
                                                                    QStringLiteral("change translation"));
        if (c.fileChanged)
            TestSupport::writeBytes(file, R"({"hello": "Hello", "bye": "Bye"})");
        if (c.projectChanged)
            TestSupport::writeBytes(projectFile, TestSupport::readBytes(projectFile) + "<!-- elsewhere -->\n");

        ModalScript script;
        for (const Button answer : c.answers)
            script.then(ModalScript::press(answer));
        ProjectController::SaveConsent consent;
        // An entry left over from an earlier question. The lists are compared in full below, so it
        // has to be gone in all cases, also when nothing changed or the answer was Cancel;
        // otherwise a save could overwrite a file nobody was asked about.
        consent.overwrite << QStringLiteral("stale");
        EXPECT_EQ(f.actions->askAboutChangedFiles(projectFile, consent), c.agreed);

        QStringList expected;
        if (c.fileChanged)
            expected << question.arg(QDir::toNativeSeparators(file));
        // The second question comes if the project file changed and the first one was not
        // cancelled. In "both, cancel at the first" value(0) is Cancel, so one box is expected; in
        // "the project file, cancel" there was no first question, so its own box is still
        // expected.
        if (c.projectChanged && (!c.fileChanged || c.answers.value(0) != QMessageBox::Cancel))
            expected << projectQuestion.arg(QDir::toNativeSeparators(projectFile));
        EXPECT_EQ(script.seen, expected);
        EXPECT_EQ(script.unexpected, 0);
        for (const Button button : script.defaults) {
            EXPECT_EQ(button, QMessageBox::Cancel);
        }
        QStringList overwrite;
        if (c.overwritesFile)
            overwrite << file;
        if (c.overwritesProject)
            overwrite << projectFile;
        // The consent keeps the paths as they were given, while the questions show them with
        // native separators. The translation file comes before the project file, in the order of
        // the questions.
        EXPECT_EQ(consent.overwrite, overwrite);
        EXPECT_EQ(consent.reload, c.reloadsFile ? QStringList{file} : QStringList{});
        EXPECT_EQ(hello->translation(QStringLiteral("en-US"), QString())->text(), QStringLiteral("Hi"))
            << "asking changes nothing";
    }
}

// The question's buttons say what they do.
TEST(ProjectUiActions, TheChangedFilesQuestionNamesItsAnswers)
{
    Fixture f({}, QString(), QStringLiteral("generic-json"), false);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("en.json"));
    TestSupport::writeBytes(file, R"({"hello": "Hello"})");
    ASSERT_TRUE(f.controller->addTranslationFiles(QStringLiteral("main"), {QStringLiteral("en-US")}, {file}));
    TestSupport::writeBytes(file, R"({"hello": "Hello", "bye": "Bye"})");
    QStringList buttons;
    ModalScript script;
    script.then([&buttons](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_TRUE(box);
        // Each button is noted as its standard value and its text, so the test sees both what is
        // shown and which answer it gives. The order of the buttons in a message box depends on
        // the platform, which is why both lists are sorted before they are compared.
        for (QAbstractButton* button : box->buttons())
            buttons << QString::number(box->standardButton(button)) + QLatin1Char('=') + button->text();
        // Closes the box by keyboard instead of by a button, to show that leaving the question
        // this way is taken as Cancel and gives no consent.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    ProjectController::SaveConsent consent;
    EXPECT_FALSE(f.actions->askAboutChangedFiles(dir.filePath(QStringLiteral("app.verba")), consent));
    buttons.sort();
    QStringList expected{QString::number(QMessageBox::Save) + QStringLiteral("=Overwrite"),
                         QString::number(QMessageBox::Discard) + QStringLiteral("=Reload"),
                         QString::number(QMessageBox::Cancel) + QStringLiteral("=Cancel")};
    expected.sort();
    EXPECT_EQ(buttons, expected);
    EXPECT_TRUE(consent.overwrite.isEmpty() && consent.reload.isEmpty()) << "Escape cancels";
}

// A reload of a saved project leaves it equal to its files: that is the saved
// state, and undoing the reload makes the project differ from them. A
// setting changed before stays unsaved whatever the files say.
TEST(ProjectUiActions, AReloadOfASavedProjectIsSavedAndUndoingItIsAChange)
{
    for (const bool settingChanged : {false, true}) {
        SCOPED_TRACE(settingChanged ? "unsaved setting" : "saved");
        Fixture f({}, QString(), QStringLiteral("generic-json"), false);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("en.json"));
        TestSupport::writeBytes(file, R"({"hello": "Hello"})");
        ASSERT_TRUE(f.controller->addTranslationFiles(QStringLiteral("main"), {QStringLiteral("en-US")}, {file}));
        f.controller->markSaved();
        // The changed folder is a setting of the project and not a text in a translation file. It
        // makes the project unsaved, so the reload has to ask first, and reading the files again
        // cannot make it saved.
        if (settingChanged)
            f.project->setSourceRootDir(dir.path());
        TestSupport::writeBytes(file, R"({"hello": "Changed, longer"})");

        ModalScript script;
        if (settingChanged)
            script.then(ModalScript::press(QMessageBox::Yes));
        f.actions->reloadChangedFiles();
        EXPECT_EQ(script.seen.size(), settingChanged ? 1 : 0);
        // Finds the ID anew at each call, because reload, undo and redo may replace the nodes. A
        // missing ID gives an empty text, so the comparison fails with a message instead of a
        // crash.
        const auto text = [&f] {
            auto* hello =
                dynamic_cast<ConceptNode*>(f.project->nodeAtPath({QStringLiteral("main"), QStringLiteral("hello")}));
            return hello ? hello->translation(QStringLiteral("en-US"), QString())->text() : QString();
        };
        EXPECT_EQ(text(), QStringLiteral("Changed, longer"));
        EXPECT_EQ(f.controller->hasUnsavedChanges(), settingChanged);
        // The rest needs a project that is saved after the reload. With the unsaved setting it
        // would count as changed before and after the undo, and the checks could not show a
        // difference.
        if (settingChanged)
            continue;

        f.project->undoStack()->undo();
        EXPECT_EQ(text(), QStringLiteral("Hello"));
        EXPECT_TRUE(f.controller->hasUnsavedChanges()) << "closing must ask: the files hold other texts";
        EXPECT_TRUE(f.controller->hasModifyingChangesSinceSave());
        // Going forward again brings back the texts the files hold, so the project must count as
        // saved once more: the saved state is tied to the place in the undo stack and not lost by
        // leaving it.
        f.project->undoStack()->redo();
        EXPECT_FALSE(f.controller->hasUnsavedChanges());
    }
}

// The reload runs on the window's thread: past a moment the progress dialog
// shows and is repainted at each file; a quick reload shows none.
TEST(ProjectUiActions, ALongReloadShowsTheProgressDialog)
{
    // A delay of 0 makes even this tiny reload show its dialog, and 60000 ms is a minute, which it
    // never takes. The file content is the same in both runs, so the delay alone decides.
    for (const int delay : {0, 60000}) {
        SCOPED_TRACE(delay);
        Fixture f({}, QString(), QStringLiteral("generic-json"), false);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("en.json"));
        TestSupport::writeBytes(file, R"({"hello": "Hello"})");
        ASSERT_TRUE(f.controller->addTranslationFiles(QStringLiteral("main"), {QStringLiteral("en-US")}, {file}));
        f.controller->markSaved();
        TestSupport::writeBytes(file, R"({"hello": "Changed, longer"})");
        ProjectUiActions::setReloadProgressDelay(delay);
        f.actions->reloadChangedFiles();
        // Set back to 500 directly after the call, before anything is checked. The assertion that
        // could leave the test early stands before the change, so the altered delay cannot reach
        // other tests.
        ProjectUiActions::setReloadProgressDelay(500);
        EXPECT_EQ(f.actions->reloadShowedProgress(), delay == 0);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor goes with the reload";
        EXPECT_FALSE(f.controller->translationFilesChangedOnDisk());
    }
}

TEST(ProjectUiActions, AddIdsFromSourceLeavesNoEmptyStepAndLoopsThroughTheSettings)
{
    Fixture f;
    // The settings dialog asks for the account's context limit.
    OnlineServiceStandIn service;
    const int before = f.project->undoStack()->count();
    QString highlighted;
    QString label;
    ModalScript script;
    script
        .then([](QWidget* w) {
            auto* dialog = qobject_cast<ExtractIDsFromSourceDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            // Result 2 is neither Rejected (0) nor Accepted (1). It makes the command open the
            // project settings and, when these are closed, the extraction dialog a second time,
            // which the last step rejects.
            dialog->done(2);
        })
        .then([&](QWidget* w) {
            auto* dialog = qobject_cast<ProjectConfigurationDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            // Read while the settings dialog is open. The background colour shows that the dialog
            // was opened to point at the source root, the field the user was sent there to fill
            // in.
            highlighted = dialog->sourceRoot()->styleSheet();
            label = dialog->findChild<QLabel*>(QStringLiteral("sourceRootLabel"))->text();
            dialog->okButton()->click();
        })
        .then(ModalScript::reject());
    f.actions->addIdsFromSource();
    EXPECT_EQ(script.seen, (QStringList{QStringLiteral("ExtractIDsFromSourceDialog"),
                                        QStringLiteral("ProjectConfigurationDialog"),
                                        QStringLiteral("ExtractIDsFromSourceDialog")}));
    EXPECT_TRUE(highlighted.contains(QStringLiteral("background-color"))) << highlighted.toStdString();
    EXPECT_EQ(label, QStringLiteral(" Source root "));
    // Compared after the whole loop, including the Ok in the settings, where nothing was altered.
    // An empty step would make an untouched project look modified.
    EXPECT_EQ(f.project->undoStack()->count(), before) << "nothing added, no step";
}

// The languages are added as fr, en, de and must be reported as "de, en, fr". With source texts
// embedded, the source "en" is left out and "de, fr" remains.
TEST(ProjectUiActions, LanguageUsageEventsCarryTheSortedLanguages)
{
    const struct
    {
        const char* name;
        bool embedded;
        QString languages;
    } cases[] = {
        {"all languages", false, QStringLiteral("de, en, fr")},
        {"embedded source left out", true, QStringLiteral("de, fr")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f({QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("de")}, QStringLiteral("en"));
        f.project->embeddedSourceTextsProperty()->setValue(c.embedded);
        ModalScript script;
        // Rejecting the dialog is enough, because the event is sent when it closes, whatever the
        // answer was.
        script.then(ModalScript::reject());
        f.actions->configureLanguages();
        EXPECT_EQ(script.seen, QStringList{QStringLiteral("ConfigureLanguagesDialog")});
        EXPECT_EQ(MetricsOn::languagesOf(QStringLiteral("vx configure languages dialog closed")), c.languages);
    }
}
