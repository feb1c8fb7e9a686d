/*
 * Exercises the language setup dialog against a real ProjectController and Project, then checks
 * what its clicks left in the project, the undo stack, the package panels and the queued usage
 * events. Each test fills a project, builds the dialog over its controller and works the dialog's
 * own buttons. A click that opens a nested dialog does not return until that dialog closes, so the
 * answers are queued in a ModalScript first and run from inside the click. Undo stack counts and
 * the clean flag serve as evidence of whether an action changed the project. Metrics is shared by
 * the whole process, so the tests that read its queue start it and shut it down themselves.
 */
#include "ui/setup/ConfigureLanguagesDialog.h"
#include "ui/setup/PackageConfigListWidget.h"
#include "ui/setup/PackageConfigWidget.h"

#include "languages/LanguageSelectionWidget.h"
#include "languages/SelectLanguageDialog.h"
#include "languages/SourceLanguageDialog.h"

#include "core/Metrics.h"
#include "model/Project.h"
#include "model/TranslationPackage.h"
#include "project/ProjectController.h"
#include "property/GUndoStack.h"
#include "property/PropertyValues.h"
#include "support/QtPrinters.h"
#include "support/SettingsSandbox.h"

#include "languages/LanguageComboBox.h"
#include "model/ModelTestSupport.h"
#include "support/TestSupport.h"
#include "ui/idtree/DialogTestSupport.h"
#include "ui/mainwindow/ModalScript.h"
#include "ui/mainwindow/ProjectUiActions.h"
#include "ui/setup/LanguageMappingDialog.h"
#include "ui/setup/PopupScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>
#include <memory>

using namespace ModelTestSupport;

namespace {

// Bundles a controller with a fresh project. Tests fill the project either directly through the
// ModelTestSupport helpers or through the controller, whose operations also leave steps on the
// undo stack.
struct LanguagesFixture
{
    // The framework id decides which behaviour the dialog shows: the tests pass others where a
    // mandatory source language, embedded source texts or language folders matter. The reporter's
    // address can be used in the initializer because the reporter is declared before the
    // controller.
    explicit LanguagesFixture(const QString& framework = QStringLiteral("generic-json"))
        : controller(std::make_unique<ProjectController>(&reporter))
    {
        project = controller->newProject(framework);
    }

    // Reads the codes from the labels named "language", so it checks what the user sees and not
    // the model. It gives an empty list both when there is no panel and when the first panel has
    // no rows.
    QStringList listed(const ConfigureLanguagesDialog& dialog) const
    {
        // The codes of the first panel's rows.
        QStringList codes;
        const auto panels = dialog.packagesWidget()->widget()->findChildren<PackageConfigWidget*>();
        if (panels.isEmpty())
            return codes;
        for (const QLabel* label : panels.first()->findChildren<QLabel*>(QStringLiteral("language")))
            codes << label->text();
        return codes;
    }

    // The order of these members matters. They are built from top to bottom and destroyed in
    // reverse, so the reporter exists before the controller that gets its address and outlives it,
    // and the project pointer is let go first.
    SettingsSandbox sandbox;
    DialogTestSupport::SilentReporter reporter;
    std::unique_ptr<ProjectController> controller;
    ProjectPtr project;
};

} // namespace

// Checks the state right after construction, without showing the dialog, for a project with no
// languages, with languages but no source, and with a source.
TEST(ConfigureLanguagesDialog, ShowsLanguagesSourceAndMissingPaths)
{
    const struct
    {
        const char* name;
        QStringList languages;
        QString source;
        // Does double duty: it makes the paths blank when the package is set up, and it is the
        // expected visibility of the hint about missing paths.
        bool emptyPath;
        bool sourceShown;
        QString button;
    } cases[] = {
        {"no languages", {}, QString(), false, false, QStringLiteral("<none>")},
        {"no source", {QStringLiteral("de-DE"), QStringLiteral("en-US")}, QString(), true, true,
         QStringLiteral("<none>")},
        {"source", {QStringLiteral("en-US")}, QStringLiteral("en-US"), false, true, QStringLiteral("en-US")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LanguagesFixture f;
        QList<QPair<QString, QString>> urls;
        for (const QString& code : c.languages) {
            addLanguage(f.project.data(), code);
            // For de-DE the path is either empty or "/x/de-DE.json". The test creates no such
            // file; the checks concern the path text alone.
            urls.append({code, c.emptyPath ? QString() : QStringLiteral("/x/%1.json").arg(code)});
        }
        addTranslationPackage(f.project.data(), QStringLiteral("main"), urls);
        f.project->primaryLanguageProperty()->setValue(c.source);
        ConfigureLanguagesDialog dialog(nullptr, f.controller.get(), false);
        EXPECT_EQ(f.listed(dialog), c.languages);
        // The dialog is never shown here, so isVisible() would be false for all its children.
        // isVisibleTo() asks instead whether the child would show if the dialog did.
        EXPECT_EQ(dialog.emptyPathsHint()->isVisibleTo(&dialog), c.emptyPath);
        EXPECT_EQ(dialog.sourceLanguageButton()->isVisibleTo(&dialog), c.sourceShown);
        EXPECT_EQ(dialog.removeLanguageButton()->isEnabled(), !c.languages.isEmpty());
        EXPECT_EQ(dialog.sourceLanguageButton()->text(), c.button);
    }
}

namespace {

// Counts how often the package panels are built anew: each rebuild puts a new
// content widget into the scroll area's viewport.
class RebuildCounter : public QObject
{
public:
    // A scroll area makes its content widget a child of the viewport, and Qt sends ChildAdded to
    // the new parent, so the filter sits on the viewport. Create the counter after the dialog has
    // built its first panels, or that first build is counted too.
    explicit RebuildCounter(PackageConfigListWidget* list) { list->viewport()->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            // The cast is valid because the type was checked just before. The name is read at the
            // moment the event arrives, so a content widget that gets its name only after it was
            // added would not be counted.
            const QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->objectName() == QLatin1String("scrollAreaWidgetContents"))
                ++count;
        }
        // Returning false lets the event go on to the viewport; the counter watches without
        // changing how the scroll area behaves.
        return false;
    }
};

} // namespace

// Adds a language through the dialog, undoes that on the project's stack and removes another
// through the controller. The rows must follow each time while the five panel objects stay the
// same.
TEST(ConfigureLanguagesDialog, OperationsUpdateThePanelsInPlace)
{
    LanguagesFixture f;
    const QStringList codes{QStringLiteral("de-DE"), QStringLiteral("en-US"), QStringLiteral("es-ES")};
    for (const QString& code : codes)
        addLanguage(f.project.data(), code);
    for (int i = 1; i <= 5; ++i) {
        QList<QPair<QString, QString>> urls;
        // The first arg() fills %1 and the second %2, so package 2 with de-DE gets
        // "/x/p2/de-DE.json".
        for (const QString& code : codes)
            urls.append({code, QStringLiteral("/x/p%1/%2.json").arg(i).arg(code)});
        addTranslationPackage(f.project.data(), QStringLiteral("Package %1").arg(i), urls);
    }
    f.project->primaryLanguageProperty()->setValue(QStringLiteral("en-US"));
    ConfigureLanguagesDialog dialog(nullptr, f.controller.get(), false);
    // Runs whatever the constructor left for the event loop, so that the counter created next sees
    // nothing but the effects of the operations below.
    QCoreApplication::processEvents();
    RebuildCounter counter(dialog.packagesWidget());
    // These pointers are kept for the comparison at the end. Equal rows alone would not show
    // whether the panels had been replaced by new ones with the same content.
    const QList<PackageConfigWidget*> panels =
        dialog.packagesWidget()->widget()->findChildren<PackageConfigWidget*>();
    ASSERT_EQ(panels.size(), 5);

    // Through the dialog: the new rows show as soon as the operation is done.
    {
        // The script must exist before the click, since click() returns only after the language
        // dialog has closed. The block ends its life before the next operations start.
        ModalScript script;
        script.then([](QWidget* w) {
            auto* filter = w->findChild<QLineEdit*>(QStringLiteral("filter"));
            filter->setFocus();
            QTest::keyClicks(filter, QStringLiteral("fr"));
            // Typing only narrows the list; the Down key then picks an entry from it. For "fr" the
            // test expects that entry to be fr-FR.
            QTest::keyClick(filter, Qt::Key_Down);
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        });
        dialog.addLanguageButton()->click();
    }
    EXPECT_TRUE(f.listed(dialog).contains(QStringLiteral("fr-FR")));
    // Lets any refresh still pending from the addition run now, so that the next check sees the
    // effect of the undo by itself.
    QCoreApplication::processEvents();

    // From elsewhere (an undo in the window): once the event loop runs.
    f.project->undoStack()->undo();
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.listed(dialog).contains(QStringLiteral("fr-FR")));
    f.controller->removeLanguage(QStringLiteral("es-ES"));
    QCoreApplication::processEvents();
    // Three languages at the start, fr-FR added and undone, es-ES removed: de-DE and en-US are
    // left, in their old order.
    EXPECT_EQ(f.listed(dialog), (QStringList{QStringLiteral("de-DE"), QStringLiteral("en-US")}));
    // The panels that were there stay: no operation rebuilt them.
    EXPECT_EQ(counter.count, 0);
    EXPECT_EQ(dialog.packagesWidget()->widget()->findChildren<PackageConfigWidget*>(), panels);
}

// Starts from a project without packages. Adding a language must create the package "main", and
// closing the dialog must empty the undo stack yet leave the project modified.
TEST(ConfigureLanguagesDialog, TheFirstLanguageBringsThePackageMainAndClosingForgetsTheSteps)
{
    LanguagesFixture f;
    ConfigureLanguagesDialog dialog(nullptr, f.controller.get(), false);
    {
        ModalScript script;
        script.then([](QWidget* w) {
            // ASSERT_NE returns from the step and not from the test, so when another dialog turns
            // up, the test body still runs its own checks afterwards.
            ASSERT_NE(qobject_cast<SelectLanguageDialog*>(w), nullptr);
            auto* filter = w->findChild<QLineEdit*>(QStringLiteral("filter"));
            filter->setFocus();
            QTest::keyClicks(filter, QStringLiteral("fr"));
            QTest::keyClick(filter, Qt::Key_Down);
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        });
        dialog.addLanguageButton()->click();
        EXPECT_EQ(script.seen, QStringList{QStringLiteral("SelectLanguageDialog")});
    }
    ASSERT_NE(f.project->translationPackage(QStringLiteral("main")), nullptr);
    EXPECT_EQ(f.listed(dialog), QStringList{QStringLiteral("fr-FR")}) << "the list follows the project";
    // Confirms that there are steps to forget; without it the zero count after closing could pass
    // for a project that never had a history.
    EXPECT_GT(f.project->undoStack()->count(), 0);

    // The dialog has to be visible first, or the check that it is hidden after the click would
    // hold without the click doing anything.
    dialog.show();
    dialog.closeButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(f.project->undoStack()->count(), 0) << "nothing done in the dialog is undone piecemeal";
    // Emptying a plain QUndoStack leaves it clean, so a count of zero and a stack that is not
    // clean can hold together only if the modified state is set on purpose.
    EXPECT_FALSE(f.project->undoStack()->isClean()) << "the project counts as modified";
}

// The counterpart to the test before: steps made before the dialog opened must survive when
// nothing was changed in it. The one step is that of addPackage(), and setClean() marks it as
// saved, so both count and flag would show a cleared stack.
TEST(ConfigureLanguagesDialog, ClosingWithoutAChangeKeepsTheHistory)
{
    LanguagesFixture f;
    ASSERT_TRUE(f.controller->addPackage(QStringLiteral("main")));
    f.project->undoStack()->setClean();
    ConfigureLanguagesDialog dialog(nullptr, f.controller.get(), false);
    dialog.show();
    dialog.reject();
    EXPECT_EQ(f.project->undoStack()->count(), 1);
    EXPECT_TRUE(f.project->undoStack()->isClean());
}

// Builds the dialog with its last argument true, unlike the other tests here. Closing is then
// refused, by button and by reject(), until the project has a source language.
TEST(ConfigureLanguagesDialog, AMandatorySourceLanguageMustBeChosenBeforeClosing)
{
    LanguagesFixture f(QStringLiteral("xliff"));
    addLanguage(f.project.data(), QStringLiteral("de-DE"));
    addLanguage(f.project.data(), QStringLiteral("en-US"));
    addTranslationPackage(f.project.data(), QStringLiteral("main"));
    ConfigureLanguagesDialog dialog(nullptr, f.controller.get(), true);
    EXPECT_FALSE(dialog.closeButton()->isEnabled());
    dialog.show();
    // Goes through reject() because the Close button is disabled and could not be clicked. Escape
    // in a QDialog takes the same route, so the refusal has to sit there too and not only in the
    // button.
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible()) << "refused while the source language is missing";
    // Takes the dialog down so that exec() below opens it afresh; hide() is not held back by the
    // refusal in reject().
    dialog.hide();

    ModalScript script;
    script.then([](QWidget* w) {
        ASSERT_NE(qobject_cast<SourceLanguageDialog*>(w), nullptr);
        auto* languages = w->findChild<LanguageSelectionWidget*>(QStringLiteral("mLanguagesWidget"));
        QAbstractButton* english = languages->button(QStringLiteral("en-US"));
        // The point near the left edge at half height lies on the button's indicator. A click in
        // the middle of the widget could miss when the widget is wider than its indicator and
        // label, because Qt accepts clicks only on those.
        QTest::mouseClick(english, Qt::LeftButton, Qt::NoModifier, QPoint(6, english->height() / 2));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
    }).then([](QWidget* w) {
        // This step gets the setup dialog itself, after the source language dialog has closed. It
        // finds the Close button enabled by then, and its click ends the exec() below.
        auto* languages = qobject_cast<ConfigureLanguagesDialog*>(w);
        ASSERT_NE(languages, nullptr);
        EXPECT_TRUE(languages->closeButton()->isEnabled());
        languages->closeButton()->click();
    });
    // Blocks until the second step has closed the dialog, so the checks after it see the final
    // state of the project.
    dialog.exec();
    EXPECT_EQ(script.seen.value(0), QStringLiteral("SourceLanguageDialog")) << "the source choice opens by itself";
    EXPECT_EQ(f.project->primaryLanguageProperty()->value(), QStringLiteral("en-US"));
    EXPECT_FALSE(dialog.isVisible());
}

// Picks the embedded source option in the source language dialog and checks that both the flag and
// a language reach the project. Only de-DE was added before, so en-US can come only from the
// dialog's proposal, which the step leaves untouched.
TEST(ConfigureLanguagesDialog, SourceChoiceReachesTheControllerWithTheEmbeddedFlag)
{
    LanguagesFixture f(QStringLiteral("gettext"));
    ASSERT_TRUE(f.controller->addLanguage(QStringLiteral("de-DE")));
    ConfigureLanguagesDialog dialog(nullptr, f.controller.get(), false);
    ModalScript script;
    script.then([](QWidget* w) {
        auto* embedded = w->findChild<QRadioButton*>(QStringLiteral("mEmbeddedSourceRadioButton"));
        QTest::mouseClick(embedded, Qt::LeftButton, Qt::NoModifier, QPoint(6, embedded->height() / 2));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
    });
    dialog.sourceLanguageButton()->click();
    EXPECT_EQ(script.seen, QStringList{QStringLiteral("SourceLanguageDialog")});
    EXPECT_TRUE(f.project->embeddedSourceTexts());
    EXPECT_EQ(f.project->primaryLanguageProperty()->value(), QStringLiteral("en-US")) << "the proposal";
    EXPECT_EQ(dialog.sourceLanguageButton()->text(), QStringLiteral("en-US"));
}

// Each dialog is left with a choice made, so only Cancel keeps it out.
TEST(ConfigureLanguagesDialog, CancelledChoicesChangeNothing)
{
    const struct
    {
        const char* name;
        const char* dialog;
        // A pointer to the getter rather than to a button, because the dialog and its buttons do
        // not exist until the loop builds them for each case.
        QPushButton* (ConfigureLanguagesDialog::*button)() const;
        const char* cancel;
        // Makes a valid choice but leaves the dialog open; the shared step in the loop then
        // presses the case's own cancel button.
        std::function<void(QWidget*)> choose;
    } cases[] = {
        {"new language", "SelectLanguageDialog", &ConfigureLanguagesDialog::addLanguageButton, "cancelButton",
         [](QWidget* w) {
             auto* filter = w->findChild<QLineEdit*>(QStringLiteral("filter"));
             filter->setFocus();
             QTest::keyClicks(filter, QStringLiteral("fr"));
             QTest::keyClick(filter, Qt::Key_Down);
         }},
        {"source language", "SourceLanguageDialog", &ConfigureLanguagesDialog::sourceLanguageButton, "mCancelButton",
         [](QWidget* w) {
             auto* embedded = w->findChild<QRadioButton*>(QStringLiteral("mEmbeddedSourceRadioButton"));
             QTest::mouseClick(embedded, Qt::LeftButton, Qt::NoModifier, QPoint(6, embedded->height() / 2));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LanguagesFixture f(QStringLiteral("gettext"));
        ASSERT_TRUE(f.controller->addLanguage(QStringLiteral("de-DE")));
        // addLanguage() has already put its work on the stack, so the count is compared with this
        // starting value and not with zero.
        const int steps = f.project->undoStack()->count();
        ConfigureLanguagesDialog dialog(nullptr, f.controller.get(), false);
        ModalScript script;
        // Capturing the case by reference is fine because the step runs during the click below,
        // within the same pass of the loop.
        script.then([&c](QWidget* w) {
            c.choose(w);
            QTest::mouseClick(w->findChild<QPushButton*>(QString::fromLatin1(c.cancel)), Qt::LeftButton);
        });
        (dialog.*c.button)()->click();
        EXPECT_EQ(script.seen, QStringList{QString::fromLatin1(c.dialog)});
        EXPECT_EQ(f.project->undoStack()->count(), steps);
        EXPECT_EQ(f.project->languageCodes(1), QStringList{QStringLiteral("de-DE")});
        EXPECT_EQ(f.project->primaryLanguageProperty()->value(), QString());
        EXPECT_FALSE(f.project->embeddedSourceTexts());
    }
}

// Calls the drop handler directly. It must emit filesDropped once, with the paths and the package
// name as given, and queue one usage event whose mode is "dropped".
TEST(ConfigureLanguagesDialog, DroppedFilesAreHandedOnWithTheirUsageEvent)
{
    LanguagesFixture f;
    Metrics::init(QStringLiteral("site"));
    // Enabled explicitly so that the event lands in the queue the test reads. The queue holds
    // exactly one entry afterwards, so building the dialog must not add one of its own.
    Metrics::instance()->setEnabled(true);
    ConfigureLanguagesDialog dialog(nullptr, f.controller.get(), false);
    QSignalSpy dropped(&dialog, &ConfigureLanguagesDialog::filesDropped);
    dialog.handleFilesDropped({QStringLiteral("/x/de.json")}, QStringLiteral("main"));
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.at(0).at(0).toStringList(), QStringList{QStringLiteral("/x/de.json")});
    EXPECT_EQ(dropped.at(0).at(1).toString(), QStringLiteral("main"));
    ASSERT_EQ(Metrics::instance()->queuedEvents().size(), 1);
    EXPECT_EQ(Metrics::instance()->queuedEvents().first().name, QStringLiteral("vx add language"));
    EXPECT_EQ(Metrics::instance()->queuedEvents().first().properties.value(QStringLiteral("mode")).toString(),
              QStringLiteral("dropped"));
    Metrics::shutdown();
}

namespace {

// Answers the package-name question with the text; records what it proposed.
ModalScript::Step answerName(QString* proposed, const QString& answer)
{
    // The step runs later, inside a click, so it keeps its own copy of the answer but only the
    // address of the result; that string must outlive the script. The recorded form is title, bar,
    // text, as in "Add new package|Package 1".
    return [proposed, answer](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>(QStringLiteral("packageNameEdit"));
        ASSERT_NE(edit, nullptr);
        *proposed = w->windowTitle() + QLatin1Char('|') + edit->text();
        // An empty name cannot be given (OK waits for one): it stands for Cancel.
        if (answer.isEmpty()) {
            qobject_cast<QDialog*>(w)->reject();
            return;
        }
        // The edit already holds the proposed or current name. Without clearing it, the typed keys
        // could be added to that name instead of replacing it.
        edit->clear();
        QTest::keyClicks(edit, answer);
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

// Keeps the project's own order, which is not the order of adding: the tests expect "admin", added
// last, ahead of "main" and "Package 3", which fits sorting without regard to case.
QStringList packageNames(const Project& project)
{
    QStringList names;
    for (int i = 0; i < project.translationPackages()->count(); ++i)
        names << project.translationPackages()->at(i)->name();
    return names;
}

// Finds a panel by its package name and returns null if there is none, so callers can use it to
// test for a panel as well as to reach its buttons.
PackageConfigWidget* panel(const ConfigureLanguagesDialog& dialog, const QString& name)
{
    for (PackageConfigWidget* p : dialog.packagesWidget()->widget()->findChildren<PackageConfigWidget*>()) {
        if (p->packageName() == name)
            return p;
    }
    return nullptr;
}

} // namespace

// Covers the proposed name, cancelling, a successful addition and a clash. The proposals fit a
// number that starts at the package count plus one and moves on while taken: "main" and "Package
// 3" make two, 3 is in use, so "Package 4" is proposed.
TEST(ConfigureLanguagesDialog, AddPackageProposesTheNextFreeNameAndRefusesClashes)
{
    const struct
    {
        const char* name;
        QStringList packages;
        // An empty answer makes answerName() cancel, so the list in "after" then equals the one in
        // "packages".
        QString answer;
        QString proposed;
        // The title and text of the message box joined by a bar, or empty when no box may appear.
        // The markup case expects the name back letter for letter, tags and ampersand included.
        QString message;
        QStringList after;
    } cases[] = {
        {"none", {}, QStringLiteral(""), QStringLiteral("Add new package|Package 1"), QString(), {}},
        {"four", {QStringLiteral("Package 1"), QStringLiteral("Package 2"), QStringLiteral("Package 3"), QStringLiteral("Package 4")},
         QString(), QStringLiteral("Add new package|Package 5"), QString(),
         {QStringLiteral("Package 1"), QStringLiteral("Package 2"), QStringLiteral("Package 3"), QStringLiteral("Package 4")}},
        {"a gap taken", {QStringLiteral("main"), QStringLiteral("Package 3")}, QStringLiteral("admin"),
         QStringLiteral("Add new package|Package 4"), QString(),
         {QStringLiteral("admin"), QStringLiteral("main"), QStringLiteral("Package 3")}},
        {"a clash", {QStringLiteral("main")}, QStringLiteral("main"), QStringLiteral("Add new package|Package 2"),
         QStringLiteral("Failed to add new package!|Package 'main' already exists."), {QStringLiteral("main")}},
        {"markup in the name", {QStringLiteral("<i>x</i> & y")}, QStringLiteral("<i>x</i> & y"),
         QStringLiteral("Add new package|Package 2"),
         QStringLiteral("Failed to add new package!|Package '<i>x</i> & y' already exists."),
         {QStringLiteral("<i>x</i> & y")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LanguagesFixture f;
        for (const QString& name : c.packages)
            ASSERT_TRUE(f.controller->addPackage(name));
        ConfigureLanguagesDialog dialog(nullptr, f.controller.get(), false);
        // Not modal, so the script answers only the windows the click opens.
        dialog.setWindowModality(Qt::NonModal);
        dialog.show();
        QString proposed;
        ModalScript script;
        script.then(answerName(&proposed, c.answer));
        // A second step is queued only where a message box is due, to press its OK button and let
        // the click return.
        if (!c.message.isEmpty())
            script.then(ModalScript::press(QMessageBox::Ok));
        // Without packages the drop zone has no button for adding one, which is checked here, so
        // the handler is called directly. With packages the real button is clicked.
        if (c.packages.isEmpty()) {
            EXPECT_EQ(dialog.packagesWidget()->dropZone()->findChild<QPushButton*>(QStringLiteral("addPackageButton")),
                      nullptr);
            dialog.addPackageClicked();
        } else {
            QTest::mouseClick(
                dialog.packagesWidget()->dropZone()->findChild<QPushButton*>(QStringLiteral("addPackageButton")),
                Qt::LeftButton);
        }
        EXPECT_EQ(proposed, c.proposed);
        // Entry 0 is the name dialog and entry 1 the message box. value(1) gives an empty string
        // when there was no second window, which matches the empty expectation, whereas at(1)
        // would be out of range.
        EXPECT_EQ(script.seen.value(1), c.message);
        EXPECT_EQ(packageNames(*f.project), c.after);
        // Compares presence on both sides, so it also fails if a panel turned up for a package the
        // project does not have. No event loop turn comes in between: the new panel must be there
        // when the click returns.
        EXPECT_EQ(bool(panel(dialog, QStringLiteral("admin"))), c.after.contains(QStringLiteral("admin")))
            << "the panels follow the project";
    }
}

// Presses the rename and remove buttons on the panel of "main" while "admin" stands beside it,
// which gives renaming something to clash with.
TEST(ConfigureLanguagesDialog, PanelButtonsRenameAndRemovePackages)
{
    // The steps in the table hold this string's address, so it is declared ahead of them. What it
    // receives plays no part in the checks of this test.
    QString proposed;
    const struct
    {
        const char* name;
        const char* button;
        std::vector<ModalScript::Step> steps;
        // What the script records for each window: a message box appears as its title and text
        // joined by a bar, another dialog by its class name. The name question therefore reads
        // "QDialog".
        QStringList seen;
        QStringList after;
    } cases[] = {
        {"rename", "renameButton", {answerName(&proposed, QStringLiteral("core"))}, {QStringLiteral("QDialog")},
         {QStringLiteral("admin"), QStringLiteral("core")}},
        {"rename to itself", "renameButton", {answerName(&proposed, QStringLiteral("main"))},
         {QStringLiteral("QDialog")}, {QStringLiteral("admin"), QStringLiteral("main")}},
        {"rename onto another", "renameButton",
         {answerName(&proposed, QStringLiteral("admin")), ModalScript::press(QMessageBox::Ok)},
         {QStringLiteral("QDialog"), QStringLiteral("Failed to rename package!|Package 'admin' already exists.")},
         {QStringLiteral("admin"), QStringLiteral("main")}},
        {"an empty name is no answer", "renameButton",
         {[](QWidget* w) {
             // Walks through the states of the OK button: enabled for the current name, disabled
             // when cleared, still disabled for two spaces, enabled once "x" makes it "  x". So a
             // name of nothing but spaces counts as empty.
             auto* edit = w->findChild<QLineEdit*>(QStringLiteral("packageNameEdit"));
             ASSERT_NE(edit, nullptr);
             auto* ok = w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
             EXPECT_TRUE(ok->isEnabled());
             edit->clear();
             EXPECT_FALSE(ok->isEnabled());
             QTest::keyClicks(edit, QStringLiteral("  "));
             EXPECT_FALSE(ok->isEnabled());
             // With OK disabled, Return must not close the dialog. If it did, the checks that
             // follow would work on a dialog already answered.
             QTest::keyClick(edit, Qt::Key_Return);
             EXPECT_TRUE(w->isVisible()) << "Return does not take an empty name";
             QTest::keyClicks(edit, QStringLiteral("x"));
             EXPECT_TRUE(ok->isEnabled());
             // Ends the question by cancelling, so the text typed for the checks never becomes the
             // package's name.
             qobject_cast<QDialog*>(w)->reject();
         }},
         {QStringLiteral("QDialog")},
         {QStringLiteral("admin"), QStringLiteral("main")}},
        {"remove", "removeButton", {ModalScript::press(QMessageBox::Yes)},
         {QStringLiteral("Remove package 'main'|Are you sure?")}, {QStringLiteral("admin")}},
        {"remove refused", "removeButton", {ModalScript::press(QMessageBox::No)},
         {QStringLiteral("Remove package 'main'|Are you sure?")}, {QStringLiteral("admin"), QStringLiteral("main")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LanguagesFixture f;
        ASSERT_TRUE(f.controller->addPackage(QStringLiteral("main")));
        ASSERT_TRUE(f.controller->addPackage(QStringLiteral("admin")));
        ConfigureLanguagesDialog dialog(nullptr, f.controller.get(), false);
        dialog.setWindowModality(Qt::NonModal);
        dialog.show();
        ModalScript script;
        for (const auto& step : c.steps)
            script.then(step);
        QTest::mouseClick(panel(dialog, QStringLiteral("main"))->findChild<QPushButton*>(QString::fromLatin1(c.button)),
                          Qt::LeftButton);
        EXPECT_EQ(script.seen, c.seen);
        EXPECT_EQ(packageNames(*f.project), c.after);
        // Gives any panel update left to the event loop its turn before the panels are searched
        // for the new name.
        QApplication::processEvents();
        EXPECT_EQ(bool(panel(dialog, QStringLiteral("core"))), c.after.contains(QStringLiteral("core")));
    }
}

// Each chooser is cancelled; the event must already be queued when it shows.
TEST(ConfigureLanguagesDialog, ChoosersSendTheirUsageEventFirstAndACancelChangesNothing)
{
    const struct
    {
        const char* name;
        const char* framework;
        // Does whatever opens the chooser for the case. It runs after the script has been set up
        // and returns once the chooser has been cancelled.
        std::function<void(ConfigureLanguagesDialog&)> act;
        QString mode;
        QString title;
    } cases[] = {
        {"scan", "generic-json", [](ConfigureLanguagesDialog& d) { emit d.packagesWidget()->selectFilePath(); },
         QStringLiteral("scan dir"), QStringLiteral("Select translation directory")},
        {"existing file", "generic-json",
         [](ConfigureLanguagesDialog& d) {
             // The popup script has to be in place before the click, because the file button opens
             // a menu in this framework and the entry must be chosen while that menu is open.
             PopupScript popup(PopupScript::choose(QStringLiteral("Select existing file...")));
             QTest::mouseClick(panel(d, QStringLiteral("main"))->findChild<QPushButton*>(QStringLiteral("fileButton")),
                               Qt::LeftButton);
         },
         QStringLiteral("existing file"), QStringLiteral("Select translation files")},
        {"new file", "generic-json",
         [](ConfigureLanguagesDialog& d) {
             PopupScript popup(PopupScript::choose(QStringLiteral("Set new file...")));
             QTest::mouseClick(panel(d, QStringLiteral("main"))->findChild<QPushButton*>(QStringLiteral("fileButton")),
                               Qt::LeftButton);
         },
         QStringLiteral("new file"), QStringLiteral("Set translation file name")},
        {"folder", "i18next",
         [](ConfigureLanguagesDialog& d) {
             // No popup script here: in this framework the file button leads straight to the
             // folder chooser.
             QTest::mouseClick(panel(d, QStringLiteral("main"))->findChild<QPushButton*>(QStringLiteral("fileButton")),
                               Qt::LeftButton);
         },
         QStringLiteral("multi file"), QStringLiteral("Add language directory")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LanguagesFixture f(QString::fromLatin1(c.framework));
        ASSERT_TRUE(f.controller->addLanguage(QStringLiteral("de-DE")));
        ASSERT_TRUE(f.controller->addPackage(QStringLiteral("main")));
        // Started after the language and package were added and shut down at the end of each pass,
        // so that no case reads events left by another.
        Metrics::init(QStringLiteral("site"));
        Metrics::instance()->setEnabled(true);
        const int steps = f.project->undoStack()->count();
        ConfigureLanguagesDialog dialog(nullptr, f.controller.get(), false);
        // Shown for the clicks, but not modal, so the script sees only the chooser.
        dialog.setWindowModality(Qt::NonModal);
        dialog.show();
        QSignalSpy dropped(&dialog, &ConfigureLanguagesDialog::filesDropped);
        QString mode;
        QString title;
        ModalScript script;
        // Runs while the chooser is open, which is what proves the order: if the event were queued
        // only after the chooser closed, mode would stay empty and the check below would fail.
        script.then([&](QWidget* w) {
            const auto events = Metrics::instance()->queuedEvents();
            if (!events.isEmpty() && events.last().name == QStringLiteral("vx add language"))
                mode = events.last().properties.value(QStringLiteral("mode")).toString();
            title = w->windowTitle();
            qobject_cast<QDialog*>(w)->reject();
        });
        c.act(dialog);
        // Runs any work the cancelled chooser may have posted before the checks that nothing was
        // changed or handed on.
        QApplication::processEvents();
        EXPECT_EQ(script.seen, QStringList{QStringLiteral("QFileDialog")});
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(f.project->undoStack()->count(), steps);
        EXPECT_TRUE(dropped.isEmpty());
        Metrics::shutdown();
    }
}

// Checks the wording for files against folders and which hint shows. No case has a source
// language, yet its hint is expected only where no path is missing: the missing path comes first,
// and the two hints do not show together.
TEST(ConfigureLanguagesDialog, SubtitleAndHintsFollowTheFrameworkAndThePaths)
{
    const struct
    {
        const char* name;
        const char* framework;
        QString path;
        QString subtitle;
        bool emptyPathsHint;
        bool sourceHint;
    } cases[] = {
        {"files, one missing", "generic-json", QString(),
         QStringLiteral("Add or remove languages and their corresponding translation files:"), true, false},
        {"files, all set", "generic-json", QStringLiteral("/w/de.json"),
         QStringLiteral("Add or remove languages and their corresponding translation files:"), false, true},
        {"folders", "i18next", QStringLiteral("/w/de/"),
         QStringLiteral("Add or remove languages and their corresponding translation directories:"), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LanguagesFixture f(QString::fromLatin1(c.framework));
        addLanguage(f.project.data(), QStringLiteral("de-DE"));
        // One language in one package, so this single path alone decides whether a path counts as
        // missing.
        addTranslationPackage(f.project.data(), QStringLiteral("main"), {{QStringLiteral("de-DE"), c.path}});
        ConfigureLanguagesDialog dialog(nullptr, f.controller.get(), false);
        EXPECT_EQ(dialog.subtitle()->text(), c.subtitle);
        EXPECT_EQ(dialog.emptyPathsHint()->isVisibleTo(&dialog), c.emptyPathsHint);
        EXPECT_EQ(dialog.sourceLanguageHint()->isVisibleTo(&dialog), c.sourceHint) << "no source language";
        EXPECT_EQ(dialog.sourceLanguageButton()->text(), QStringLiteral("<none>"));
    }
}

// Plays a whole session through ProjectUiActions: add French, drop its file on the new panel,
// confirm the mapping, close. The steps are nested, since the first one opens the second one's
// dialog from within its own click.
TEST(ConfigureLanguagesDialog, UserAddsALanguageAndDropsItsFileOnThePackage)
{
    LanguagesFixture f;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("i18n/fr.json"));
    TestSupport::writeBytes(file, R"({"hello": "Bonjour"})");
    QWidget window;
    ProjectUiActions actions(&window, f.controller.get());
    // The action creates the dialog itself, so its address is known only once the first step runs.
    // QPointer turns null if the dialog is deleted.
    QPointer<ConfigureLanguagesDialog> languages;
    QString shownLanguage;
    QString pathAfterOk;
    ModalScript script;
    script
        .then([&](QWidget* w) {
            languages = qobject_cast<ConfigureLanguagesDialog*>(w);
            ASSERT_NE(languages, nullptr);
            // The click does not return until the next step, written further down, has chosen the
            // language. Only then does this step go on to look for the panel of "main".
            QTest::mouseClick(languages->addLanguageButton(), Qt::LeftButton);
            // The new language brought the package "main" and its panel.
            PackageConfigWidget* main = panel(*languages, QStringLiteral("main"));
            ASSERT_NE(main, nullptr);
            QMimeData mimeData;
            mimeData.setUrls({QUrl::fromLocalFile(file)});
            // The drop needs an accepted enter event first, as in a real drag. sendEvent()
            // delivers at once, so the answer can be read on the next line, and the mime data must
            // live until the drop has been handled.
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(main, &enter);
            ASSERT_TRUE(enter.isAccepted());
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(main, &drop);
        })
        .then([](QWidget* w) {
            ASSERT_NE(qobject_cast<SelectLanguageDialog*>(w), nullptr);
            auto* filter = w->findChild<QLineEdit*>(QStringLiteral("filter"));
            filter->setFocus();
            QTest::keyClicks(filter, QStringLiteral("fr"));
            QTest::keyClick(filter, Qt::Key_Down);
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        })
        .then([&](QWidget* w) {
            auto* mapping = qobject_cast<LanguageMappingDialog*>(w);
            ASSERT_NE(mapping, nullptr);
            EXPECT_EQ(mapping->windowTitle(), QStringLiteral("Add languages"));
            ASSERT_EQ(mapping->languageBoxes().size(), 1);
            shownLanguage = mapping->languageBoxes().first()->findChild<QComboBox*>()->currentText();
            QTest::mouseClick(mapping->okButton(), Qt::LeftButton);
            // The mapping has only just been confirmed and its result is applied after this step,
            // so the look at the project waits for a timer. Using the dialog as context drops the
            // timer if the dialog goes away first; the captured locals last because
            // configureLanguages() is still running.
            QTimer::singleShot(20, languages, [&] {
                const TranslationUrl* url = f.project->translationUrl(QStringLiteral("main"), QStringLiteral("fr-FR"));
                // A missing entry becomes a readable marker, so a failure shows up in the
                // comparison below instead of as a null access here.
                pathAfterOk = url ? url->path() : QStringLiteral("<no url>");
                // Closing from the timer is what lets configureLanguages() return; without it the
                // test would stay inside the dialog.
                QTest::mouseClick(languages->closeButton(), Qt::LeftButton);
            });
        });
    // Returns only after the dialog has been closed, so everything the steps recorded is complete
    // from here on.
    actions.configureLanguages();
    EXPECT_EQ(script.seen, (QStringList{QStringLiteral("ConfigureLanguagesDialog"), QStringLiteral("SelectLanguageDialog"),
                                        QStringLiteral("LanguageMappingDialog")}));
    EXPECT_EQ(script.unexpected, 0);
    EXPECT_EQ(shownLanguage, QStringLiteral("fr-FR (French - France)"));
    EXPECT_EQ(pathAfterOk, file);
    EXPECT_EQ(f.project->translationFilePaths(), QStringList{file});
    EXPECT_EQ(f.project->undoStack()->count(), 0) << "closing forgets the steps";
    EXPECT_FALSE(f.project->undoStack()->isClean());
}

namespace {

// Drops the paths on the widget as a file manager does.
void dropPaths(QWidget* target, const QStringList& paths)
{
    // Builds local file URLs in the order given; a test below relies on that to put the broken
    // file ahead of the good one.
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    QMimeData mimeData;
    mimeData.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // A failed ASSERT leaves only this helper, before the drop is sent; the calling step carries
    // on.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

} // namespace

// Drops a folder that holds just a text file onto a package that already has a German file. A
// warning must appear, and the paths and languages must be as before.
TEST(ConfigureLanguagesDialog, AFolderWithoutTranslationFilesIsRefusedWithAWarning)
{
    LanguagesFixture f;
    QTemporaryDir dir;
    const QString de = dir.filePath(QStringLiteral("i18n/de.json"));
    TestSupport::writeBytes(de, R"({"hello": "Hallo"})");
    ASSERT_TRUE(f.controller->addTranslationFiles(QStringLiteral("main"), {QStringLiteral("de-DE")}, {de}));
    const QString folder = dir.filePath(QStringLiteral("docs"));
    TestSupport::writeBytes(folder + QStringLiteral("/readme.txt"), "nothing to translate");
    const QStringList pathsBefore = f.project->translationFilePaths();
    QWidget window;
    ProjectUiActions actions(&window, f.controller.get());
    QPointer<ConfigureLanguagesDialog> languages;
    ModalScript script;
    script
        .then([&](QWidget* w) {
            languages = qobject_cast<ConfigureLanguagesDialog*>(w);
            ASSERT_NE(languages, nullptr);
            dropPaths(panel(*languages, QStringLiteral("main")), {folder});
        })
        .then([&](QWidget* w) {
            // press() returns a step, which is called here at once with the message box, so that
            // this step can also schedule the closing of the dialog.
            ModalScript::press(QMessageBox::Ok)(w);
            // The message box was opened from the dialog's handling of the drop, so the close
            // click is put off until that handling has had time to finish.
            QTimer::singleShot(20, languages, [&] { QTest::mouseClick(languages->closeButton(), Qt::LeftButton); });
        });
    actions.configureLanguages();
    EXPECT_EQ(script.seen, (QStringList{QStringLiteral("ConfigureLanguagesDialog"),
                                        QStringLiteral("No valid files found|No language files found with extension "
                                                       ".json")}));
    EXPECT_EQ(script.unexpected, 0);
    EXPECT_EQ(f.project->translationFilePaths(), pathsBefore);
    EXPECT_EQ(f.project->languageCodes(0), QStringList{QStringLiteral("de-DE")});
    // The refusal is told through the message box alone; nothing may reach the reporter as an
    // error as well.
    EXPECT_TRUE(f.reporter.errors.isEmpty()) << f.reporter.errors.join(QLatin1Char('\n')).toStdString();
}

// Drops a broken French file and a good Italian one on a project that already has French, and has
// the user assign the broken file to French. Italian must be added while French keeps its old
// file.
TEST(ConfigureLanguagesDialog, AFileThatDoesNotReadComesLastAndLeavesItsLanguageAsItWas)
{
    // The PO reader refuses the broken file when it is offered; the JSON
    // module only when it loads it.
    const struct
    {
        const char* framework;
        const char* extension;
        QByteArray good;
        QByteArray broken;
    } cases[] = {
        {"gettext", "po", "msgid \"hello\"\nmsgstr \"%1\"\n", "msgid \"hello\nmsgstr \"Bonjour\"\n"},
        {"generic-json", "json", R"({"hello": "%1"})", R"({"hello": "Bonjour)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.framework);
        LanguagesFixture f(QString::fromLatin1(c.framework));
        QTemporaryDir dir;
        // The name ends in a dot and gets the extension: "i18n/de." becomes "i18n/de.po" or
        // "i18n/de.json". %1 in the text is replaced by the name, so the good files differ in
        // content. replace() changes its object, so it works on a copy of the table's text.
        const auto file = [&](const char* name, const QByteArray& text) {
            const QString path = dir.filePath(QString::fromLatin1(name) + QLatin1String(c.extension));
            TestSupport::writeBytes(path, QByteArray(text).replace("%1", name));
            return path;
        };
        const QString de = file("i18n/de.", c.good);
        const QString fr = file("i18n/fr.", c.good);
        ASSERT_TRUE(f.controller->addTranslationFiles(QStringLiteral("main"),
                                                      {QStringLiteral("de-DE"), QStringLiteral("fr-FR")}, {de, fr}));
        const QString it = file("new/it.", c.good);
        // Lies in a folder of its own, so its path differs from the French file already in the
        // project and the path check below can tell which of the two is in use.
        const QString broken = file("new/x/fr.", c.broken);
        // Drops anything reported while the project was set up, since the errors are counted
        // exactly at the end.
        f.reporter.errors.clear();
        QWidget window;
        ProjectUiActions actions(&window, f.controller.get());
        QPointer<ConfigureLanguagesDialog> languages;
        QStringList rows;
        ModalScript script;
        script
            .then([&](QWidget* w) {
                languages = qobject_cast<ConfigureLanguagesDialog*>(w);
                ASSERT_NE(languages, nullptr);
                // The broken file is dropped first on purpose: that the Italian one heads the
                // mapping must then come from the sorting and not from the order of the drop.
                dropPaths(panel(*languages, QStringLiteral("main")), {broken, it});
            })
            .then([&](QWidget* w) {
                auto* mapping = qobject_cast<LanguageMappingDialog*>(w);
                ASSERT_NE(mapping, nullptr);
                // Collected before the language is changed below, so the rows hold what the dialog
                // itself proposed.
                for (LanguageComboBox* box : mapping->languageBoxes())
                    rows << box->findChild<QComboBox*>()->currentText();
                // The user insists on the broken file's language.
                mapping->languageBoxes().last()->setLanguageCode(QStringLiteral("fr-FR"));
                QTest::mouseClick(mapping->okButton(), Qt::LeftButton);
                QTimer::singleShot(20, languages, [&] { QTest::mouseClick(languages->closeButton(), Qt::LeftButton); });
            });
        actions.configureLanguages();
        EXPECT_EQ(script.unexpected, 0);
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows.first(), QStringLiteral("it-IT (Italian - Italy)")) << "the readable file first";
        const TranslationUrl* frenchUrl = f.project->translationUrl(QStringLiteral("main"), QStringLiteral("fr-FR"));
        const TranslationUrl* italianUrl = f.project->translationUrl(QStringLiteral("main"), QStringLiteral("it-IT"));
        ASSERT_NE(frenchUrl, nullptr);
        // The old path must still be there: the broken file was assigned to fr-FR but may not
        // replace what the project had.
        EXPECT_EQ(frenchUrl->path(), fr);
        ASSERT_NE(italianUrl, nullptr);
        EXPECT_EQ(italianUrl->path(), it);
        // The reader's own message with file and line, then what became of the file.
        ASSERT_EQ(f.reporter.errors.size(), 2) << f.reporter.errors.join(QLatin1Char('\n')).toStdString();
        // The message begins with the path and line, as in "<path>:1: ", with the reader's own
        // wording left open because it differs between the two formats.
        EXPECT_TRUE(f.reporter.errors.at(0).startsWith(broken + QStringLiteral(":1: "))) << f.reporter.errors.at(0).toStdString();
        EXPECT_EQ(f.reporter.errors.at(1), QStringLiteral("Not added, the file could not be read: ") + broken);
    }
}
