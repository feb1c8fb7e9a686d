/*
 * Drives the project settings dialog the way a user would and checks what reaches the project, its
 * undo stack and the application settings. A typical test prepares a project, builds the dialog on
 * it, queues its clicks and typing in a ModalScript and then calls exec(), which blocks until a
 * queued step closes the dialog. Steps therefore have to be queued before the call that opens the
 * window they answer, and a step that opens a further window stays suspended in its click while
 * the next step runs. Results are compared after exec() returns, mostly as undo texts, property
 * values and a short text form of the ID tree.
 */
#include "ui/setup/ProjectConfigurationDialog.h"

#include "languages/CustomLanguageEditDialog.h"
#include "languages/CustomLanguagesDialog.h"
#include "model/ConceptNode.h"
#include "model/EditorConfiguration.h"
#include "model/Language.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "property/GUndoStack.h"
#include "property/PropertyDescriptionEnum.h"
#include "property/PropertyEnum.h"
#include "property/PropertyValues.h"
#include "support/OnlineServiceStandIn.h"
#include "support/QtPrinters.h"
#include "support/SettingsSandbox.h"
#include "ui/properties/PropertyEdit.h"
#include "ui/properties/PropertyStructEdit.h"
#include "widgets/GImageButton.h"
#include "widgets/GSimpleFilePathEdit.h"

#include "model/ModelTestSupport.h"
#include "ui/idtree/DialogTestSupport.h"
#include "ui/mainwindow/ModalScript.h"
#include "widgets/UiHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTest>

#include <gtest/gtest.h>

using namespace ModelTestSupport;

namespace {

// A real generic-json project of the controller, saved in a temporary folder,
// in the format "plain" (no nested keys) with the given flat IDs; the account
// comes from the stand-in on loopback.
struct SettingsFixture
{
    // The default IDs cover both cases of a format switch: "a.b" has a dot and can become a folder
    // with a child, while "c" looks the same in either format.
    explicit SettingsFixture(const QStringList& ids = {QStringLiteral("a.b"), QStringLiteral("c")})
    {
        // The format is set before the IDs are added, so "a.b" goes into a project that already
        // uses flat keys.
        project->guessFileFormat(QStringLiteral("plain"));
        for (const QString& id : ids)
            controller.addConcept(id, id + QStringLiteral(" en"), id + QStringLiteral(" de"));
        project->filenameProperty()->setValue(GFileName(dir.filePath(QStringLiteral("app.verba"))));
        // Clearing the stack last drops whatever the setup recorded, so the tests can count undo
        // steps from zero.
        project->undoStack()->clear();
    }

    QString format() const { return project->fileFormatProperty()->value().key(); }
    // Lists the top-level nodes of the package and appends the children of those that are folders.
    // A folder a holding b and c gives "a/b,c", whereas a flat ID stays "a.b". It looks one level
    // below the top and no deeper.
    QStringList treeShape() const
    {
        QStringList shape;
        for (const QString& name : childNames(controller.package)) {
            shape << name;
            // The lookup path starts with the package name "main". A name that is not a folder
            // gives null here and keeps its plain form.
            if (auto* folder = project->folderNodeAtPath(QStringList{QStringLiteral("main"), name}))
                shape.last() += QLatin1Char('/') + childNames(folder).join(QLatin1Char(','));
        }
        return shape;
    }

    // Members are built in this order and destroyed in reverse, so the settings sandbox and the
    // service exist before the controller and outlive it. The project is initialised from the
    // controller and has to stay below it.
    SettingsSandbox sandbox;
    OnlineServiceStandIn service;
    QTemporaryDir dir;
    DialogTestSupport::ControllerProject controller;
    ProjectPtr project = controller.project;
};

// The format editor is made of several sub-editors, and the combo box belongs to the first. The
// cast gives null if that editor uses another widget, and callers do not check for it.
QComboBox* formatCombo(const ProjectConfigurationDialog& dialog)
{
    return qobject_cast<QComboBox*>(dialog.fileFormatEditor()->editors().at(0)->editorWidget());
}

// Takes the visible label, not the stored key: "Nested objects" selects the format whose key is
// "nested". A label that is not in the list makes findText return -1, which clears the selection.
void chooseFormat(const ProjectConfigurationDialog& dialog, const QString& label)
{
    QComboBox* combo = formatCombo(dialog);
    combo->setCurrentIndex(combo->findText(label));
}

// Lists the steps on the stack from oldest to newest. Undone steps still count until something new
// is pushed, so a caller that cares about them has to compare the index too.
QStringList stepTexts(const QUndoStack* stack)
{
    QStringList steps;
    for (int i = 0; i < stack->count(); ++i)
        steps << stack->text(i);
    return steps;
}

// The commands inside the last step, without the bulk start and finish.
QStringList lastStepCommands(const QUndoStack* stack)
{
    QStringList texts;
    // On an empty stack this asks for command -1, for which Qt returns null, and the result is an
    // empty list.
    const QUndoCommand* step = stack->command(stack->count() - 1);
    // Starts at child 1 and stops before the last child. With three children only the middle one
    // is listed; with two or fewer the list is empty.
    for (int i = 1; step && i + 1 < step->childCount(); ++i)
        texts << step->child(i)->text();
    return texts;
}

QLabel* label(const QObject& dialog, const char* name)
{
    return dialog.findChild<QLabel*>(QString::fromLatin1(name));
}

// Adds a custom language through "Configure..." and the two dialogs it opens.
void addCustomLanguageSteps(ModalScript& script, QLabel* link, const QString& code)
{
    // Runs in the list of custom languages. The click on the new button returns only after the
    // edit dialog has been answered by the next step, so the close click comes last.
    script.then([](QWidget* w) {
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("newButton")), Qt::LeftButton);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
    });
    // Runs while the step above is still inside its first click. The code is captured by value
    // because the lambda outlives the expression that created it.
    script.then([code](QWidget* w) {
        QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("nameEdit")), QStringLiteral("Klingon"));
        QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("codeEdit")), code);
        QTest::mouseClick(w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // Emitting the signal stands in for a click on the link. Both steps are queued by now, and
    // when this returns both dialogs are closed and the caller can check the result.
    emit link->linkActivated(QStringLiteral("#"));
}

} // namespace

// Each case ends in the same assertions on an unchanged project: after one undo for the accepted
// changes, directly for the other two. This shows both that cancelling restores everything and
// that a single undo does.
TEST(ProjectConfigurationDialog, RunsAsOneSettingsStepThatCancelTakesBack)
{
    const struct
    {
        const char* name;
        bool edit;
        bool ok;
        QStringList steps;
    } cases[] = {
        {"OK with changes", true, true, {QStringLiteral("change settings")}},
        {"OK without a change", false, true, {}},
        {"Cancel", true, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFixture f;
        const QStringList tree = f.treeShape();
        ASSERT_EQ(tree, (QStringList{QStringLiteral("a.b"), QStringLiteral("c")}));
        ProjectConfigurationDialog dialog(nullptr, f.project);
        ModalScript script;
        // The script is captured by reference because this step queues two more steps on it while
        // it is running.
        script.then([&](QWidget*) {
            if (c.edit) {
                chooseFormat(dialog, QStringLiteral("Nested objects"));
                addCustomLanguageSteps(script, label(dialog, "customLanguagesLink"), QStringLiteral("x-klingon"));
                EXPECT_EQ(label(dialog, "customLanguagesLabel")->text(), QStringLiteral("One custom language code defined."));
                QTest::keyClicks(dialog.copyTemplateEdits().at(0), QStringLiteral("tr('%1')"));
                dialog.findChild<QComboBox*>(QStringLiteral("formalityCombobox"))->setCurrentIndex(1);
            }
            QTest::mouseClick(c.ok ? dialog.okButton() : dialog.cancelButton(), Qt::LeftButton);
        });
        // exec() returns 1 for an accepted dialog and 0 for a rejected one.
        EXPECT_EQ(dialog.exec(), c.ok ? 1 : 0);
        EXPECT_EQ(stepTexts(f.project->undoStack()), c.steps);
        // The index equals the number of steps, so no step is left in the undone state. After
        // Cancel both are zero, which means there is nothing to redo either.
        EXPECT_EQ(f.project->undoStack()->index(), int(c.steps.size()));
        EditorConfiguration* configuration = f.project->editorConfiguration();
        if (!c.steps.isEmpty()) {
            EXPECT_EQ(f.format(), QStringLiteral("nested"));
            // The flat "a.b" has been split into the folder a with the child b; "c" has no dot and
            // stays where it was.
            EXPECT_EQ(f.treeShape(), (QStringList{QStringLiteral("a/b"), QStringLiteral("c")}));
            EXPECT_EQ(configuration->customLanguages()->count(), 1);
            EXPECT_EQ(configuration->copyTemplates()->count(), 1);
            EXPECT_EQ(configuration->machineTranslationFormality(), QStringLiteral("prefer_formal"));
            f.project->undoStack()->undo();
        }
        EXPECT_EQ(f.format(), QStringLiteral("plain"));
        EXPECT_EQ(f.treeShape(), tree);
        EXPECT_EQ(configuration->customLanguages()->count(), 0);
        EXPECT_EQ(configuration->copyTemplates()->count(), 0);
        EXPECT_EQ(configuration->machineTranslationFormality(), QStringLiteral("default"));
    }
}

// The reverse direction: a folder a with the child b has to become the single flat node "a.b".
TEST(ProjectConfigurationDialog, SwitchingToFlatKeysFlattensTheTree)
{
    // The empty list is passed explicitly, since leaving it out would add the two default IDs.
    SettingsFixture f(QStringList{});
    PropertyEnum* format = f.project->fileFormatProperty();
    // The project is switched to nested keys first, then the folder and its child are built by
    // hand to match that format.
    format->setValue(format->description()->elementByKey(QStringLiteral("nested")));
    auto* folder = addPathNode<FolderNode>(f.controller.package, QStringLiteral("a"));
    addPathNode<ConceptNode>(folder, QStringLiteral("b"));
    ASSERT_EQ(f.format(), QStringLiteral("nested"));
    ProjectConfigurationDialog dialog(nullptr, f.project);
    ModalScript script;
    script.then([&](QWidget*) {
        chooseFormat(dialog, QStringLiteral("Plain keys"));
        // The new format can be read from the project while the dialog is still open; the tree is
        // compared after OK.
        EXPECT_EQ(f.format(), QStringLiteral("plain"));
        dialog.okButton()->click();
    });
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_EQ(f.treeShape(), QStringList{QStringLiteral("a.b")});
    EXPECT_FALSE(f.project->isFileFormatUndecided());
}

// Flat keys allow "a" and "a.b" side by side, but with nested keys "a" would have to be a text and
// a folder at once. The tree cannot be built, and OK has to end like Cancel.
TEST(ProjectConfigurationDialog, FailedTreeBuildShowsTheErrorAndTakesAllBack)
{
    SettingsFixture f({QStringLiteral("a"), QStringLiteral("a.b")});
    CountingObserver observer;
    f.project->configuration()->addObserver(&observer);
    f.project->fileFormatProperty()->addObserver(&observer);
    ProjectConfigurationDialog dialog(nullptr, f.project);
    QString shown;
    ModalScript script;
    script.then([&](QWidget*) {
        chooseFormat(dialog, QStringLiteral("Nested objects"));
        QTest::keyClicks(dialog.sourceRoot()->lineEdit(), QStringLiteral("/src"));
        // The property values have already changed at this point, but observers have not been
        // told.
        EXPECT_EQ(observer.changes, 0) << "held back while the dialog is open";
        dialog.okButton()->click();
    });
    // The error window opens from within the OK click above, so it needs its own step. Its text is
    // copied out here because the assertions run after the window is closed.
    script.then([&](QWidget* w) {
        shown = w->findChild<QTextBrowser*>(QStringLiteral("errorView"))->toPlainText();
        qobject_cast<QDialog*>(w)->accept();
    });
    // Although OK was pressed, the dialog reports rejection.
    EXPECT_EQ(dialog.exec(), 0);
    EXPECT_EQ(script.seen.size(), 2);
    EXPECT_TRUE(shown.contains(QStringLiteral("Conflicting translation IDs:"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("- main:a / main:a.*"))) << shown.toStdString();
    // The stack is empty, so the failed attempt does not remain as a step that could be redone.
    EXPECT_EQ(f.project->undoStack()->count(), 0);
    EXPECT_EQ(f.format(), QStringLiteral("plain"));
    // The source root was typed in the same session and has nothing to do with the conflict, yet
    // it is taken back as well.
    EXPECT_EQ(f.project->sourceRootDir(), QString());
    EXPECT_EQ(f.treeShape(), (QStringList{QStringLiteral("a"), QStringLiteral("a.b")}));
    EXPECT_FALSE(f.project->isFileFormatUndecided());
}

TEST(ProjectConfigurationDialog, CopyTemplateRowsFollowTheProjectList)
{
    const struct
    {
        const char* name;
        int templates;
        QStringList labels;
    } cases[] = {
        {"none: three empty rows", 0,
         {QStringLiteral("Copy template 1"), QStringLiteral("Copy template 2"), QStringLiteral("Copy template 3")}},
        {"five: five rows", 5,
         {QStringLiteral("Copy template 1"), QStringLiteral("Copy template 2"), QStringLiteral("Copy template 3"),
          QStringLiteral("Copy template 4"), QStringLiteral("Copy template 5")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFixture f;
        // Fills the list with "t0", "t1" and so on before the dialog is built, since the rows are
        // read from the dialog right after its construction.
        for (int i = 0; i < c.templates; ++i)
            f.project->editorConfiguration()->copyTemplates()->add(
                new PropertyString(f.project.data(), QStringLiteral("t%1").arg(i)));
        ProjectConfigurationDialog dialog(nullptr, f.project);
        QStringList labels;
        QStringList texts;
        for (QLineEdit* edit : dialog.copyTemplateEdits()) {
            auto* form = qobject_cast<QFormLayout*>(dialog.findChild<QFormLayout*>(QStringLiteral("editorFormLayout")));
            // The label is looked up through the form layout, which proves that each edit is
            // paired with the label of its own number.
            labels << qobject_cast<QLabel*>(form->labelForField(edit))->text();
            texts << edit->text();
        }
        EXPECT_EQ(labels, c.labels);
        // The joined text is empty only if every row is empty, which is expected for zero
        // templates and not for five.
        EXPECT_EQ(texts.join(QString()).isEmpty(), c.templates == 0);
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("copyTemplate")), nullptr) << "the pattern row is gone";
    }

    // Typing into the third empty row appends one template, the first next time.
    SettingsFixture f;
    {
        // The scope destroys this dialog before the second one is built on the same project.
        ProjectConfigurationDialog dialog(nullptr, f.project);
        ModalScript script;
        script.then([&](QWidget*) {
            // Rows one and two stay blank and are not stored, so the text typed into row three
            // becomes entry 0 of the list.
            QTest::keyClicks(dialog.copyTemplateEdits().at(2), QStringLiteral("%1"));
            dialog.okButton()->click();
        });
        EXPECT_EQ(dialog.exec(), 1);
        // The undo text carries the number of the row that was typed into, not the position in the
        // list.
        EXPECT_EQ(lastStepCommands(f.project->undoStack()), QStringList{QStringLiteral("'Copy template 3'")});
    }
    ProjectConfigurationDialog again(nullptr, f.project);
    EXPECT_EQ(again.copyTemplateEdits().at(0)->text(), QStringLiteral("%1"));
    EXPECT_EQ(again.copyTemplateEdits().at(1)->text(), QString());
}

// Changes five settings in one session and compares the exact list of commands. A command from an
// untouched field, such as the first copy template, would make the comparison fail.
TEST(ProjectConfigurationDialog, EachFieldStoresUnderItsUndoText)
{
    // The plain framework modifies no files, so the translation order is shown.
    SettingsSandbox sandbox;
    OnlineServiceStandIn service;
    const ProjectPtr project = makeProject();
    // Without a source language the box for saving empty translations is disabled, and the click
    // on it below would have no effect.
    project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
    project->editorConfiguration()->copyTemplates()->add(new PropertyString(project.data(), QStringLiteral("one")));
    project->editorConfiguration()->copyTemplates()->add(new PropertyString(project.data(), QStringLiteral("two")));
    ProjectConfigurationDialog dialog(nullptr, project);
    ModalScript script;
    script.then([&](QWidget*) {
        DialogTestSupport::clickIndicator(dialog.findChild<QCheckBox*>(QStringLiteral("saveEmptyTranslations")));
        dialog.findChild<QComboBox*>(QStringLiteral("translationOrder"))->setCurrentIndex(2);
        // The typed character is added to the existing text, so "two" becomes "two!".
        QTest::keyClicks(dialog.copyTemplateEdits().at(1), QStringLiteral("!"));
        QTest::keyClicks(dialog.sourceRoot()->lineEdit(), QStringLiteral("/src"));
        QTest::keyClicks(dialog.findChild<QPlainTextEdit*>(QStringLiteral("contextEdit")), QStringLiteral("  app  "));
        dialog.okButton()->click();
    });
    EXPECT_EQ(dialog.exec(), 1);
    // An existing template is changed here, so its text ends in "change", unlike the text for an
    // added one. The doubled quotes arise because the name already contains a pair.
    EXPECT_EQ(lastStepCommands(project->undoStack()),
              (QStringList{QStringLiteral("'Save empty translation' change"), QStringLiteral("'TranslationOrder' change"),
                           QStringLiteral("''Copy template 2'' change"), QStringLiteral("'Source root' change"),
                           QStringLiteral("set machine translation context")}));
    EditorConfiguration* configuration = project->editorConfiguration();
    EXPECT_FALSE(configuration->saveEmptyTranslationsProperty()->value());
    EXPECT_EQ(configuration->translationOrderProperty()->value().key(), QStringLiteral("keep_original"));
    EXPECT_EQ(configuration->copyTemplates()->at(1)->value(), QStringLiteral("two!"));
    // The spaces typed around "app" are trimmed before the context is stored.
    EXPECT_EQ(configuration->machineTranslationContext(), QStringLiteral("app"));
}

// Both rounds share one fixture, so the second also shows that a value stored earlier is replaced.
// The dialog is accepted each time, yet the project gets no undo step.
TEST(ProjectConfigurationDialog, EditorCommandIsAnApplicationSettingOutsideUndo)
{
    SettingsFixture f;
    for (const QString& parameters : {QStringLiteral("%1:%2"), QStringLiteral("-l %2 %1")}) {
        SCOPED_TRACE(parameters.toStdString());
        ProjectConfigurationDialog dialog(nullptr, f.project);
        ModalScript script;
        script.then([&](QWidget*) {
            dialog.sourceCodeEditor()->lineEdit()->setText(QStringLiteral("/usr/bin/vi"));
            dialog.findChild<QLineEdit*>(QStringLiteral("sourceCodeEditorParameters"))->setText(parameters);
            dialog.okButton()->click();
        });
        EXPECT_EQ(dialog.exec(), 1);
        // A fresh settings object reads back what the dialog has stored.
        const QSettings settings;
        EXPECT_EQ(settings.value(QStringLiteral("sourceCodeEditor")).toString(), QStringLiteral("/usr/bin/vi"));
        EXPECT_EQ(settings.value(QStringLiteral("sourceCodeEditorParameters")).toString(), parameters);
        EXPECT_EQ(f.project->undoStack()->count(), 0);
    }
}

TEST(ProjectConfigurationDialog, EditorChooserStartsInUsrBinAndRefusesNonPrograms)
{
    SettingsFixture f;
    // The file exists but is created without execute permission, so the refusal concerns its kind
    // and not a missing file.
    const QString notAProgram = f.dir.filePath(QStringLiteral("notes.txt"));
    QFile file(notAProgram);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ProjectConfigurationDialog dialog(nullptr, f.project);
    // The platform's own chooser has no Qt child widgets, so the step below could not find its
    // name field.
    dialog.sourceCodeEditor()->setDontUseNativeDialog();
    QString startFolder;
    ModalScript script;
    // The click returns once the chooser and the refusal are answered.
    script.then([&](QWidget*) {
        dialog.sourceCodeEditor()->selectorButton()->click();
        dialog.okButton()->click();
    });
    script.then([&](QWidget* w) {
        auto* chooser = qobject_cast<QFileDialog*>(w);
        // A failed ASSERT leaves only this lambda, not the test; the chooser would then stay open.
        ASSERT_NE(chooser, nullptr);
        startFolder = chooser->directory().absolutePath();
        // Typed as the user would; the chooser takes an absolute path.
        auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(notAProgram);
        QTest::keyClick(name, Qt::Key_Return);
    });
    script.then(ModalScript::press(QMessageBox::Ok));
    EXPECT_EQ(dialog.exec(), 1);
    // Three windows in order: the settings dialog, the file chooser and the refusal, which is why
    // the message is read at index 2.
    EXPECT_EQ(script.seen.size(), 3);
    EXPECT_EQ(startFolder, QStringLiteral("/usr/bin"));
    EXPECT_TRUE(script.seen.value(2).startsWith(QStringLiteral("The selected file is not an executable program.")))
        << script.seen.value(2).toStdString();
    EXPECT_EQ(dialog.sourceCodeEditor()->value(), QString());
    const QSettings settings;
    // A refused choice is not remembered under this key, even though the dialog itself is accepted
    // afterwards.
    EXPECT_FALSE(settings.contains(QStringLiteral("last_source_code_editor")));
    EXPECT_EQ(settings.value(QStringLiteral("sourceCodeEditor")).toString(), QString());
}

// Covers the three wordings for none, one and several. The label gives just the count, so a
// language name with markup does not appear in it.
TEST(ProjectConfigurationDialog, CustomLanguageCountIsPlainText)
{
    const struct
    {
        const char* name;
        QStringList names;
        QString text;
    } cases[] = {
        {"none", {}, QStringLiteral("No custom language codes defined.")},
        {"one, a name with markup", {QStringLiteral("<b>x</b>")}, QStringLiteral("One custom language code defined.")},
        {"three", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
         QStringLiteral("3 custom language codes defined.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFixture f;
        for (const QString& name : c.names) {
            auto* language = new CustomLanguage(f.project.data());
            language->nameProperty()->setValue(name);
            language->codeProperty()->setValue(QStringLiteral("x-") + name);
            f.project->editorConfiguration()->customLanguages()->add(language);
        }
        ProjectConfigurationDialog dialog(nullptr, f.project);
        EXPECT_EQ(label(dialog, "customLanguagesLabel")->text(), c.text);
        EXPECT_EQ(label(dialog, "customLanguagesLabel")->textFormat(), Qt::PlainText);
    }
}

TEST(ProjectConfigurationDialog, WithoutSourceLanguageTheSaveEmptyBoxIsForcedAndStoresNothing)
{
    SettingsFixture f;
    ASSERT_FALSE(f.project->hasPrimaryLanguage());
    // The stored value is the opposite of what the box will show, so writing the displayed state
    // back would be noticed.
    f.project->editorConfiguration()->saveEmptyTranslationsProperty()->setValue(false);
    ProjectConfigurationDialog dialog(nullptr, f.project);
    auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("saveEmptyTranslations"));
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(box->toolTip(), QStringLiteral("You have to select a source language before using this option"));
    EXPECT_EQ(box->text(), QStringLiteral("(no source language set)"));
    ModalScript script;
    script.then([&](QWidget*) { dialog.okButton()->click(); });
    EXPECT_EQ(dialog.exec(), 1);
    // The box was checked on screen, but the stored false survives OK and no undo step is made.
    EXPECT_FALSE(f.project->editorConfiguration()->saveEmptyTranslationsProperty()->value());
    EXPECT_EQ(f.project->undoStack()->count(), 0);
}

// The limit comes from the account answer, so the account is changed before the dialog is built.
// The limit itself is still allowed: 1000 characters are fine and 1001 are an error.
TEST(ProjectConfigurationDialog, ContextLengthAgainstTheAccountLimit)
{
    SettingsFixture f;
    QJsonObject account = f.service.account();
    account.insert(QStringLiteral("max_context_length"), 1000);
    f.service.setAccount(account);
    ProjectConfigurationDialog dialog(nullptr, f.project);
    QLabel* length = label(dialog, "contextLengthLabel");
    auto* context = dialog.findChild<QPlainTextEdit*>(QStringLiteral("contextEdit"));
    // The answer arrives asynchronously. The label gets its text once the limit is known, so the
    // test waits up to five seconds for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return length->text() == QStringLiteral("0 / 1000"); }, 5000)) << length->text().toStdString();
    const struct
    {
        int characters;
        QString text;
        QString mode;
    } cases[] = {
        {1001, QStringLiteral("1001 / 1000"), QStringLiteral("error")},
        {1000, QStringLiteral("1000 / 1000"), QStringLiteral("ok")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.characters);
        context->setPlainText(QString(c.characters, QLatin1Char('x')));
        EXPECT_EQ(length->text(), c.text);
        EXPECT_EQ(length->property("mode").toString(), c.mode);
    }
    // The style sheet selects on the dynamic property "mode", which links the value checked above
    // to the look of the label.
    EXPECT_TRUE(length->styleSheet().contains(QStringLiteral("[mode='error']")));
}

// The limit is optional information: whether the request fails or stays unanswered, the label
// remains empty and no message box appears.
TEST(ProjectConfigurationDialog, NoAccountAnswerLeavesTheLengthEmpty)
{
    const struct
    {
        const char* name;
        bool hold;
    } cases[] = {{"error reply", false}, {"held reply", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFixture f;
        if (c.hold)
            f.service.route("GET", OnlineServiceStandIn::apiPath("user"), QList<HttpAnswer>{HttpAnswer::hold()});
        else
            f.service.replyError("GET", OnlineServiceStandIn::apiPath("user"), 500, QStringLiteral("broken"));
        {
            ProjectConfigurationDialog dialog(nullptr, f.project);
            ASSERT_TRUE(f.service.waitForRequests(1));
            // An absence cannot be waited for, so the error reply gets a fixed time to arrive and
            // be handled.
            QTest::qWait(100);
            EXPECT_EQ(label(dialog, "contextLengthLabel")->text(), QString());
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "nothing is reported";
        }
        // A held answer is dropped with the dialog.
        QTest::qWait(20);
    }
}

// Starts from a formality that is no known choice and a context that is replaced by blanks. OK
// stores "default" and an empty text, each with its own command.
TEST(ProjectConfigurationDialog, FormalityAndContextAreStoredNormalised)
{
    SettingsFixture f;
    EditorConfiguration* configuration = f.project->editorConfiguration();
    configuration->machineTranslationFormalityProperty()->setValue(QStringLiteral("xyz"));
    configuration->machineTranslationContextProperty()->setValue(QStringLiteral("old"));
    ProjectConfigurationDialog dialog(nullptr, f.project);
    auto* formality = dialog.findChild<QComboBox*>(QStringLiteral("formalityCombobox"));
    // The unknown value "xyz" is shown as the default entry. The test does not touch this box, so
    // the change to "default" comes from OK alone.
    EXPECT_EQ(formality->currentText(), QStringLiteral("Default"));
    ModalScript script;
    script.then([&](QWidget*) {
        dialog.findChild<QPlainTextEdit*>(QStringLiteral("contextEdit"))->setPlainText(QStringLiteral("   "));
        dialog.okButton()->click();
    });
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_EQ(configuration->machineTranslationFormality(), QStringLiteral("default"));
    EXPECT_EQ(configuration->machineTranslationContext(), QString());
    EXPECT_EQ(lastStepCommands(f.project->undoStack()),
              (QStringList{QStringLiteral("set machine translation formality"),
                           QStringLiteral("set machine translation context")}));
}

TEST(ProjectConfigurationDialog, HighlightMarksTheFieldAndItsLabelOnly)
{
    SettingsFixture f;
    const QString sheet = QStringLiteral("QLabel { background-color: #ffffe0 }QLineEdit { background-color: #ffffe0 }");
    {
        ProjectConfigurationDialog dialog(nullptr, f.project);
        QLabel* sourceRootLabel = label(dialog, "sourceRootLabel");
        // A name that matches no widget has to leave the dialog as it was.
        highlightChildWidget(&dialog, QStringLiteral("nothingOfThatName"));
        EXPECT_EQ(sourceRootLabel->text(), QStringLiteral("Source root"));
        EXPECT_TRUE(dialog.sourceRoot()->styleSheet().isEmpty());

        highlightChildWidget(&dialog, QStringLiteral("sourceRoot"));
        // Highlighting also pads the label text with a space on each side.
        EXPECT_EQ(sourceRootLabel->text(), QStringLiteral(" Source root "));
        EXPECT_EQ(sourceRootLabel->styleSheet(), sheet);
        EXPECT_EQ(dialog.sourceRoot()->styleSheet(), sheet);
    }
    // A new dialog is needed because the first one already carries a highlight, which would spoil
    // the check on the source root below.
    ProjectConfigurationDialog dialog(nullptr, f.project);
    highlightChildWidget(&dialog, QStringLiteral("machineTranslation"));
    EXPECT_EQ(label(dialog, "machineTranslationLabel")->text(), QStringLiteral(" Machine Translation "));
    EXPECT_EQ(label(dialog, "machineTranslationLabel")->styleSheet(), sheet);
    // The neighbouring formality label stays unstyled, so the highlight does not spread to the
    // other machine translation fields.
    EXPECT_TRUE(label(dialog, "formalityLabel")->styleSheet().isEmpty());
    EXPECT_TRUE(dialog.sourceRoot()->styleSheet().isEmpty());
}
