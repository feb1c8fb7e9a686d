/*
 * Drives the source language dialog with real clicks and key presses and checks its answers,
 * isEmbeddedSource() and sourceLanguage(), along with the texts and styles it shows. Gettext cases
 * build a project through a controller, since there the translation IDs themselves can be the
 * source texts; the other cases make a bare project from a framework definition. A case constructs
 * the dialog on its project, reaches the inner widgets by object name and then acts on them.
 * Checks of focus, key input or visibility need the window shown first. The last test covers the
 * static updateDescription(), which fills a note label outside the dialog.
 */
#include "languages/SourceLanguageDialog.h"

#include "languages/LanguageComboBox.h"
#include "languages/LanguageSelectionWidget.h"
#include "model/Project.h"
#include "project/ProjectController.h"
#include "property/PropertyValues.h"
#include "support/QtPrinters.h"
#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"
#include "support/ThemedTest.h"
#include "widgets/ApplicationStyleSheets.h"

#include "model/ModelTestSupport.h"
#include "ui/idtree/DialogTestSupport.h"
#include "widgets/ModalDriver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace ModelTestSupport;

namespace {

// Clicks 6 pixels from the left edge at half height, where the indicator sits. Without a position
// QTest clicks the centre, which on a radio button stretched wider than its text lies outside the
// area that reacts.
void clickIndicator(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

// A gettext project with the built-in PO loader; the first language gets a
// real PO file of its own language.
struct GettextProject
{
    // With withFile the list must not be empty, because the PO file is registered for
    // languages.first(), and that entry should be de-DE to match the file's Language header.
    // Failures are reported with EXPECT, as the ASSERT macros return from the function and cannot
    // be used in a constructor.
    explicit GettextProject(const QStringList& languages, bool withFile = true)
        : controller(std::make_unique<ProjectController>(&reporter))
    {
        project = controller->newProject(QStringLiteral("gettext"));
        // The languages have to be in the project before the PO file is added below under the
        // first of them.
        for (const QString& code : languages)
            EXPECT_TRUE(controller->addLanguage(code));
        EXPECT_TRUE(controller->addPackage(QStringLiteral("main")));
        if (!withFile)
            return;
        const QString path = dir.filePath(QStringLiteral("de.po"));
        TestSupport::writeBytes(path, "msgid \"\"\nmsgstr \"\"\n\"Language: de_DE\\n\"\n"
                                      "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                      "msgid \"greeting\"\nmsgstr \"Hallo\"\n");
        EXPECT_TRUE(controller->addTranslationFiles(QStringLiteral("main"), {languages.first()}, {path}))
            << reporter.errors.join(QLatin1Char('\n')).toStdString();
    }

    // The member order matters: the sandbox is set up before the controller and outlives it, and
    // the reporter must exist before the controller, which is given its address.
    SettingsSandbox sandbox;
    DialogTestSupport::SilentReporter reporter;
    QTemporaryDir dir;
    std::unique_ptr<ProjectController> controller;
    ProjectPtr project;
};

// Finds the dialog's widgets by object name and type. findChild() gives null when either differs,
// so renaming a widget in the dialog turns up here as a null pointer. The dialog keeps ownership,
// so a Parts must not be used after its dialog is gone.
struct Parts
{
    explicit Parts(SourceLanguageDialog* dialog)
        : languages(dialog->findChild<LanguageSelectionWidget*>(QStringLiteral("mLanguagesWidget")))
        , embedded(dialog->findChild<QRadioButton*>(QStringLiteral("mEmbeddedSourceRadioButton")))
        , combo(dialog->findChild<LanguageComboBox*>(QStringLiteral("mSourceLanguageCombox")))
        , panel(dialog->findChild<QWidget*>(QStringLiteral("mEmbeddedSourcePanel")))
        , description(dialog->findChild<QLabel*>(QStringLiteral("mDescription")))
        , warning(dialog->findChild<QLabel*>(QStringLiteral("mWarning")))
        , ok(dialog->findChild<QPushButton*>(QStringLiteral("mOkButton")))
    {
    }

    LanguageSelectionWidget* languages;
    QRadioButton* embedded;
    LanguageComboBox* combo;
    QWidget* panel;
    QLabel* description;
    QLabel* warning;
    QPushButton* ok;
};

// Waits until the window is active, because hasFocus() is false and typed keys may go astray in a
// window that is not. isVisible() on a child also needs the shown window.
void show(QWidget* widget)
{
    widget->show();
    widget->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(widget));
}

} // namespace

// Opens the dialog on projects without a source language, where the button "none" is checked and
// the combo box is disabled but already filled with a proposal. With de-DE and fr-FR in the
// project the proposal is en-US; once en-US is a project language as well, it becomes en-GB.
TEST(SourceLanguageDialog, GettextProposesALanguageTheProjectLacksForTheTranslationIds)
{
    const struct
    {
        const char* name;
        QStringList languages;
        bool withFile;
        QString proposed;
    } cases[] = {
        {"the file's language is a project language", {QStringLiteral("de-DE"), QStringLiteral("fr-FR")}, true,
         QStringLiteral("en-US")},
        {"en-US is taken too", {QStringLiteral("de-DE"), QStringLiteral("en-US"), QStringLiteral("fr-FR")}, true,
         QStringLiteral("en-GB")},
        {"no files: the combo box's fallback", {QStringLiteral("de-DE"), QStringLiteral("fr-FR")}, false,
         QStringLiteral("en-US")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Project and dialog are rebuilt for each row, and the dialog, declared later, is
        // destroyed before the project it shows.
        GettextProject p(c.languages, c.withFile);
        SourceLanguageDialog dialog(nullptr, p.project);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Source language"));
        EXPECT_EQ(dialog.size(), QSize(285, 270));
        show(&dialog);
        Parts parts(&dialog);
        EXPECT_TRUE(parts.panel->isVisible());
        EXPECT_FALSE(parts.combo->isEnabled());
        EXPECT_EQ(parts.combo->languageCode(), c.proposed);
        EXPECT_TRUE(parts.languages->button(QStringLiteral("none"))->isChecked()) << "no source language yet";
        EXPECT_TRUE(parts.ok->hasFocus());
        EXPECT_FALSE(dialog.isEmbeddedSource());

        // Switching to the embedded mode has to clear the choice in the language widget too,
        // although the radio button is not one of that widget's buttons. The answer then comes
        // from the combo box, so the untouched proposal becomes the source language.
        clickIndicator(parts.embedded);
        EXPECT_TRUE(parts.combo->isEnabled());
        EXPECT_TRUE(parts.languages->selectedLanguages().isEmpty());
        EXPECT_FALSE(parts.languages->button(QStringLiteral("none"))->isChecked()) << "one choice across both modes";
        EXPECT_TRUE(dialog.isEmbeddedSource());
        EXPECT_EQ(dialog.sourceLanguage(), c.proposed);
    }
}

// Shows that the combo box's error counts in the embedded mode alone: the invalid text turns OK
// off, and picking fr-FR turns it on again though the text was never corrected.
TEST(SourceLanguageDialog, InvalidEmbeddedLanguageBlocksOkUntilALanguageButtonIsChosen)
{
    GettextProject p({QStringLiteral("de-DE"), QStringLiteral("fr-FR")});
    SourceLanguageDialog dialog(nullptr, p.project);
    show(&dialog);
    Parts parts(&dialog);
    clickIndicator(parts.embedded);
    EXPECT_TRUE(parts.ok->isEnabled());
    // The language combo box wraps a plain QComboBox, so typing has to go to the line edit of that
    // inner box.
    QLineEdit* edit = parts.combo->findChild<QComboBox*>()->lineEdit();
    edit->setFocus();
    // With the proposal selected, the first key replaces it; otherwise the new text would be mixed
    // with the old code.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("no such language"));
    EXPECT_TRUE(parts.combo->hasError());
    EXPECT_FALSE(parts.ok->isEnabled());
    clickIndicator(parts.languages->button(QStringLiteral("fr-FR")));
    EXPECT_TRUE(parts.ok->isEnabled()) << "the invalid text no longer counts";
    EXPECT_FALSE(dialog.isEmbeddedSource());
    EXPECT_EQ(dialog.sourceLanguage(), QStringLiteral("fr-FR"));
}

TEST(SourceLanguageDialog, EmbeddedProjectOpensInTheEmbeddedMode)
{
    GettextProject p({QStringLiteral("de-DE"), QStringLiteral("fr-FR")});
    // The second argument asks for embedded source texts. The ASSERT below stops the test if the
    // project did not take the mode, as the later checks would then say nothing about the dialog.
    p.controller->changeSourceLanguage(QStringLiteral("en-GB"), true);
    ASSERT_TRUE(p.project->embeddedSourceTexts());
    SourceLanguageDialog dialog(nullptr, p.project);
    // The dialog is not shown in this test, so it checks state such as isEnabled() and leaves out
    // visibility and focus.
    Parts parts(&dialog);
    EXPECT_TRUE(dialog.isEmbeddedSource());
    EXPECT_TRUE(parts.combo->isEnabled());
    EXPECT_EQ(dialog.sourceLanguage(), QStringLiteral("en-GB"));
    // button() is expected to give null for a code without a button, so callers have to check
    // before clicking.
    EXPECT_EQ(parts.languages->button(QStringLiteral("en-GB")), nullptr) << "an embedded source has no file";
}

// Starts from a project whose source language is de-DE, chooses "none" in the running dialog and
// accepts. The result must be an empty code and not the earlier de-DE.
TEST(SourceLanguageDialog, NoneGivesNoSourceLanguage)
{
    const ProjectPtr project = makeProject(definition(QStringLiteral("generic-json")));
    addLanguage(project.data(), QStringLiteral("de-DE"));
    addLanguage(project.data(), QStringLiteral("fr-FR"));
    project->primaryLanguageProperty()->setValue(QStringLiteral("de-DE"));
    SourceLanguageDialog dialog(nullptr, project);
    Parts parts(&dialog);
    // isHidden() tells whether the panel itself was hidden. isVisible() would be false for any
    // child here, because the dialog is not shown yet.
    EXPECT_TRUE(parts.panel->isHidden()) << "only gettext takes the IDs as source texts";
    EXPECT_EQ(dialog.sourceLanguage(), QStringLiteral("de-DE"));
    // Has to be set up before exec(), which blocks in its own event loop until the dialog closes.
    // The callback clicks from inside that loop, and its click on OK is what lets exec() return.
    whenModal<SourceLanguageDialog>([](SourceLanguageDialog* d) {
        Parts shown(d);
        clickIndicator(shown.languages->button(QStringLiteral("none")));
        QTest::mouseClick(shown.ok, Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // The answer is read after the dialog has closed, so it must outlast the widgets being hidden.
    EXPECT_EQ(dialog.sourceLanguage(), QString());
    EXPECT_FALSE(dialog.isEmbeddedSource());
}

// Compares the description and the warning for three framework names. NG-XLIFF gets the same
// general text as arb and no reload warning, which shows that the name is matched by exact case.
TEST(SourceLanguageDialog, FrameworkTextsAndWarning)
{
    const struct
    {
        const char* name;
        QString framework;
        QString description;
        // An empty text means that the warning label is expected to be hidden.
        QString warning;
    } cases[] = {
        {"ng-xliff", QStringLiteral("ng-xliff"),
         QStringLiteral("For this language Verbatrix will load the <source> elements from file.\n"
                        "All other languages are loaded from XLIFF's <target> elements."),
         QStringLiteral("Changing the source language will reload all translation files.\n"
                        "Unsaved changes will be dismissed!")},
        {"arb", QStringLiteral("arb"),
         QStringLiteral("The source texts are used as input for\nmachine translation, and to find similar phrases."),
         QString()},
        {"names compare case-sensitively", QStringLiteral("NG-XLIFF"),
         QStringLiteral("The source texts are used as input for\nmachine translation, and to find similar phrases."),
         QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectPtr project = makeProject(definition(c.framework));
        // The framework name is needed twice: in the definition the project is made from and as
        // the value of the project's own property.
        project->frameworkProperty()->setValue(c.framework);
        addLanguage(project.data(), QStringLiteral("de-DE"));
        SourceLanguageDialog dialog(nullptr, project);
        show(&dialog);
        Parts parts(&dialog);
        EXPECT_EQ(parts.description->text(), c.description);
        EXPECT_EQ(parts.description->textFormat(), Qt::PlainText) << "<source> shows as written";
        EXPECT_EQ(parts.warning->isVisible(), !c.warning.isEmpty());
        EXPECT_EQ(parts.warning->text(), c.warning);
        // Checked for hidden labels too, so the style may not depend on whether there is a warning
        // to show.
        EXPECT_EQ(parts.warning->styleSheet(), warningNoteStyleSheet());
    }
}

using SourceLanguageNote = ThemedTest;

// Gives updateDescription() a label and a project per row. A note is due when the project has
// languages but no source language; it is styled as an error if the framework makes the source
// language mandatory and as a warning otherwise.
TEST_F(SourceLanguageNote, AsksForASourceLanguageWhileThereIsNone)
{
    // If the two styles were equal, the comparison at the end of the loop could not tell an error
    // from a warning.
    ASSERT_NE(errorNoteStyleSheet(), warningNoteStyleSheet());
    // Written here without the line break that the dialog's own general description has after
    // "input for", so the two texts are not interchangeable.
    const QString general =
        QStringLiteral("The source texts are used as input for machine translation, and to find similar phrases.");
    const struct
    {
        const char* name;
        QString framework;
        bool mandatory;
        bool languages;
        QString source;
        QString text;
    } cases[] = {
        {"ng-xliff, mandatory", QStringLiteral("ng-xliff"), true, true, QString(),
         QStringLiteral("Translation IDs and source texts will be loaded from the source language file.\n"
                        "The source texts are also used as input for machine translation, and to find similar "
                        "phrases.")},
        {"arb", QStringLiteral("arb"), false, true, QString(),
         QStringLiteral("Descriptions and placeholder definitions are loaded from / saved to the source language "
                        "file.\nThe source texts are used as input for machine translation, and to find similar "
                        "phrases.")},
        {"another framework", QStringLiteral("generic-json"), false, true, QString(), general},
        {"a source exists", QStringLiteral("arb"), false, true, QStringLiteral("de-DE"), QString()},
        {"no languages", QStringLiteral("arb"), false, false, QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument is a JSON member without braces, to be placed inside the definition;
        // an empty string adds nothing.
        const ProjectPtr project = makeProject(definition(
            c.framework, c.mandatory ? QStringLiteral(R"("source-language-is-mandatory": true)") : QString()));
        project->frameworkProperty()->setValue(c.framework);
        if (c.languages)
            addLanguage(project.data(), QStringLiteral("de-DE"));
        project->primaryLanguageProperty()->setValue(c.source);
        QWidget window;
        // The label starts with an old text and becomes visible together with its window. In the
        // rows without a note it can therefore be hidden only by updateDescription() itself.
        auto* label = new QLabel(QStringLiteral("stale"), &window);
        window.show();
        SourceLanguageDialog::updateDescription(label, project);
        EXPECT_EQ(label->isVisible(), !c.text.isEmpty());
        // The text of a hidden label is left open, so neither it nor the style is compared.
        if (c.text.isEmpty())
            continue;
        EXPECT_EQ(label->text(), QStringLiteral("Please select a source language!\n") + c.text);
        EXPECT_EQ(label->styleSheet(), c.mandatory ? errorNoteStyleSheet() : warningNoteStyleSheet());
    }
}
