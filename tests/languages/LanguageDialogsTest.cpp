/*
 * Runs the dialogs that pick a project language, define custom languages and install a dictionary,
 * and checks what they show and what they change in the project and its undo stack. Mouse and key
 * events go to child widgets found by object name. Where a dialog runs modally, whenModal() or
 * answerEdit() has to be called before the click or exec() that opens it, because that call
 * returns only once the dialog has closed. Undo checks compare with a count taken after the setup,
 * so steps left by the setup do not matter.
 */
#include "core/GUrlProvider.h"
#include "languages/CustomLanguageEditDialog.h"
#include "languages/CustomLanguagesDialog.h"
#include "languages/LanguageSelectionWidget.h"
#include "languages/SelectExistingLanguageDialog.h"
#include "languages/dictionaries/DictionaryInstaller.h"
#include "languages/dictionaries/DictionaryList.h"
#include "languages/dictionaries/InstallDictionaryDialog.h"

#include "model/EditorConfiguration.h"
#include "model/Language.h"
#include "model/LanguageCatalog.h"
#include "model/Project.h"
#include "property/PropertyValues.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"

#include "model/ModelTestSupport.h"
#include "widgets/ModalDriver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace ModelTestSupport;

namespace {

// Object names are part of what is tested: renaming a widget in a dialog makes this report the
// name it looked for. EXPECT is used because the ASSERT macros cannot stand in a function that
// returns a value.
template <typename T>
T* child(const QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void clickIndicator(QAbstractButton* button)
{
    // Aims near the left edge at half height, where the indicator sits. Check boxes and radio
    // buttons react only over the indicator and label, so a click in the centre of a wide button
    // could miss.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

QPushButton* okButton(const QDialog* dialog)
{
    return child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok);
}

// Dialogs that are not run with exec() have to be shown like this before isVisible() is asked
// about a label inside, since a child is not visible until its window is. Waiting for activation
// also lets focus and keys work as they do for a user.
void show(QWidget* widget)
{
    widget->show();
    widget->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(widget));
}

// The order of the codes is the project's language order, which decides what
// SelectExistingLanguageDialog preselects.
ProjectPtr projectWith(const QStringList& languages)
{
    ProjectPtr project = makeProject();
    for (const QString& code : languages)
        addLanguage(project.data(), code);
    return project;
}

// Returns the language so that a test can later check that very object instead of looking it up by
// position. Languages are appended, so at(0) is the first one added.
CustomLanguage* addCustomLanguage(const ProjectPtr& project, const QString& code, const QString& name)
{
    auto* language = new CustomLanguage(project.data());
    language->codeProperty()->setValue(code);
    language->nameProperty()->setValue(name);
    project->editorConfiguration()->customLanguages()->add(static_cast<Property*>(language));
    return language;
}

// Gives the texts in display order. In CustomLanguagesDialog the rows are sorted, so this order
// can differ from the project's own list.
QStringList rows(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QStringList selectedRows(const QListWidget* list)
{
    QStringList texts;
    for (const QListWidgetItem* item : list->selectedItems())
        texts << item->text();
    return texts;
}

QListWidgetItem* row(const QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    EXPECT_EQ(found.size(), 1) << text.toStdString();
    // value(0) gives null for an empty result, where at(0) would abort the whole run.
    return found.value(0);
}

// Types the name and the code into the edit dialog, as the user would.
void type(CustomLanguageEditDialog* dialog, const QString& name, const QString& code)
{
    // Keys are added to what the field already holds, so this fits only fields that start empty.
    // An empty text sends no keys and leaves its field untouched.
    QTest::keyClicks(child<QLineEdit>(dialog, "nameEdit"), name);
    QTest::keyClicks(child<QLineEdit>(dialog, "codeEdit"), code);
}

// Answers the next edit dialog: types the texts, then OK or Cancel.
void answerEdit(const QString& name, const QString& code, bool accept)
{
    // The texts are captured by value because the handler runs only when the dialog opens, after
    // this function has returned.
    whenModal<CustomLanguageEditDialog>([name, code, accept](CustomLanguageEditDialog* dialog) {
        type(dialog, name, code);
        if (accept) {
            // A click on a disabled button does nothing, so the state is checked first to name the
            // reason when a text is not accepted.
            ASSERT_TRUE(okButton(dialog)->isEnabled());
            QTest::mouseClick(okButton(dialog), Qt::LeftButton);
        } else {
            // The texts are typed for Cancel as well, so a cancelled dialog has something to
            // discard.
            QTest::mouseClick(child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Cancel),
                              Qt::LeftButton);
        }
    });
}

} // namespace

// The choice can be read both before exec() and after the dialog has closed. The first dialog is
// accepted untouched and must still report de-DE; the second one is switched to fr-FR.
TEST(SelectExistingLanguageDialog, PreselectsTheFirstLanguageAndReturnsTheChoice)
{
    const ProjectPtr project = projectWith({QStringLiteral("de-DE"), QStringLiteral("fr-FR")});
    {
        SelectExistingLanguageDialog dialog(nullptr, project);
        EXPECT_EQ(dialog.objectName(), QStringLiteral("SelectExistingLanguageDialog"));
        EXPECT_EQ(dialog.size(), QSize(308, 161));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dialog"));
        EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::Sheet));
        EXPECT_EQ(dialog.selectedLanguage(), QStringLiteral("de-DE"));
        whenModal<SelectExistingLanguageDialog>(
            [](SelectExistingLanguageDialog* d) { QTest::mouseClick(okButton(d), Qt::LeftButton); });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(dialog.selectedLanguage(), QStringLiteral("de-DE"));
    }
    // A second dialog on the same project, opened after the first is gone, so the handler meets
    // only one dialog of this type.
    SelectExistingLanguageDialog dialog(nullptr, project);
    whenModal<SelectExistingLanguageDialog>([](SelectExistingLanguageDialog* d) {
        clickIndicator(child<LanguageSelectionWidget>(d, "mLanguagesWidget")->button(QStringLiteral("fr-FR")));
        QTest::mouseClick(okButton(d), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedLanguage(), QStringLiteral("fr-FR"));
}

// The title appears in two places with different rules. The window title is plain text and takes
// it unchanged, while the heading is rich text and has to escape it: "<b>" becomes "&lt;b&gt;" and
// "&" becomes "&amp;", or the markup would be applied instead of shown.
TEST(SelectExistingLanguageDialog, TitleIsPlainTextAndDescriptionRich)
{
    const struct
    {
        const char* name;
        QString title;
        QString heading;
    } cases[] = {
        {"a plain title", QStringLiteral("Delete language"), QStringLiteral("<h2>Delete language</h2>")},
        {"markup in the title", QStringLiteral("Drop <b>one</b> & more"),
         QStringLiteral("<h2>Drop &lt;b&gt;one&lt;/b&gt; &amp; more</h2>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SelectExistingLanguageDialog dialog(nullptr, projectWith({QStringLiteral("de-DE")}));
        dialog.setTitle(c.title);
        dialog.setDescription(QStringLiteral("The selected language will be removed<br>from <b>ALL</b> packages."));
        EXPECT_EQ(dialog.windowTitle(), c.title);
        auto* heading = child<QLabel>(&dialog, "mTitleLabel");
        EXPECT_EQ(heading->text(), c.heading);
        EXPECT_EQ(heading->textFormat(), Qt::RichText);
        auto* description = child<QLabel>(&dialog, "mDescriptionLabel");
        // The description goes in unescaped, so its tags take effect. A caller that puts names or
        // other free text into it has to escape them itself.
        EXPECT_EQ(description->text(),
                  QStringLiteral("The selected language will be removed<br>from <b>ALL</b> packages."));
        EXPECT_EQ(description->textFormat(), Qt::RichText);
    }
}

TEST(SelectExistingLanguageDialog, OffersNeitherAnEmbeddedSourceNorAnythingInAnEmptyProject)
{
    {
        SCOPED_TRACE("no languages");
        SelectExistingLanguageDialog dialog(nullptr, projectWith({}));
        whenModal<SelectExistingLanguageDialog>(
            [](SelectExistingLanguageDialog* d) { QTest::mouseClick(okButton(d), Qt::LeftButton); });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        // OK works even with nothing to choose. Accepted alone therefore does not mean that a
        // language was picked; a caller also has to check for an empty code.
        EXPECT_EQ(dialog.selectedLanguage(), QString());
        EXPECT_TRUE(child<LanguageSelectionWidget>(&dialog, "mLanguagesWidget")->findChildren<QAbstractButton*>().isEmpty());
    }
    SCOPED_TRACE("embedded source texts");
    const ProjectPtr project = projectWith({QStringLiteral("en-US"), QStringLiteral("de-DE")});
    project->primaryLanguageProperty()->setValue(QStringLiteral("en-US"));
    // The source texts now live in the code, so en-US is no longer a language to pick here,
    // although it comes first in the project. The preselection moves on to de-DE, the first
    // language offered.
    project->setEmbeddedSourceTexts(true);
    SelectExistingLanguageDialog dialog(nullptr, project);
    auto* languages = child<LanguageSelectionWidget>(&dialog, "mLanguagesWidget");
    // button() returns null for a code that is not offered.
    EXPECT_EQ(languages->button(QStringLiteral("en-US")), nullptr);
    EXPECT_EQ(languages->button(QStringLiteral("none")), nullptr);
    EXPECT_EQ(dialog.selectedLanguage(), QStringLiteral("de-DE"));
}

// Two kinds of bad input are told apart. An empty name or code only keeps OK disabled, since the
// user may not have finished; a code that is taken or malformed also shows the error. Taken means
// more than equal text: "DE-de" differs from de-DE only in case and "de_DE" is an alias of it, and
// both are refused.
TEST(CustomLanguageEditDialog, NewLanguageNeedsANameAndAnUnknownCode)
{
    const struct
    {
        const char* name;
        QString typedName;
        QString typedCode;
        // Whether the error label shows. A refused row also has OK disabled, but OK can be
        // disabled without an error, as for an empty code.
        bool refused;
        bool ok;
    } cases[] = {
        {"built-in code in another case", QStringLiteral("German"), QStringLiteral("DE-de"), true, false},
        {"alias of a built-in code", QStringLiteral("German"), QStringLiteral("de_DE"), true, false},
        {"custom code in another case", QStringLiteral("Klingon"), QStringLiteral("X-KLINGON"), true, false},
        {"empty code", QStringLiteral("Vulcan"), QString(), false, false},
        {"empty name", QString(), QStringLiteral("x-vulcan"), false, false},
        {"blank name is a name", QStringLiteral(" "), QStringLiteral("x-vulcan"), false, true},
        {"unknown code", QStringLiteral("Vulcan"), QStringLiteral("x-vulcan"), false, true},
        // "none" is the pickers' entry for no language; codes are one word.
        {"none", QStringLiteral("Nothing"), QStringLiteral("none"), true, false},
        {"None in another case", QStringLiteral("Nothing"), QStringLiteral("None"), true, false},
        {"a blank inside", QStringLiteral("Vulcan"), QStringLiteral("x y"), true, false},
        {"a slash", QStringLiteral("Vulcan"), QStringLiteral("x/y"), true, false},
        {"script and variant forms", QStringLiteral("Vulcan"), QStringLiteral("x-vul_Latn@old"), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectPtr project = projectWith({});
        addCustomLanguage(project, QStringLiteral("x-klingon"), QStringLiteral("Klingon"));
        const int steps = project->undoStack()->count();
        // Declared after the project and before the dialog, so it outlives the dialog that edits
        // it and goes before the local project reference.
        const QSharedPointer<CustomLanguage> language(new CustomLanguage(project.data()));
        CustomLanguageEditDialog dialog(nullptr, language.data(), project);
        show(&dialog);
        EXPECT_TRUE(dialog.isNew());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Custom language"));
        auto* error = child<QLabel>(&dialog, "errorLabel");
        EXPECT_FALSE(okButton(&dialog)->isEnabled()) << "a new language starts without name and code";
        EXPECT_FALSE(error->isVisible());
        auto* spellchecker = child<QComboBox>(&dialog, "spellcheckerEdit");
        EXPECT_EQ(spellchecker->currentText(), QString());
        // One entry for each code in the project's catalog and none for the empty choice; the
        // field is simply left without text at the start.
        EXPECT_EQ(spellchecker->count(), LanguageCatalog(project).languageCodes().size());

        type(&dialog, c.typedName, c.typedCode);
        EXPECT_EQ(error->isVisible(), c.refused);
        EXPECT_EQ(okButton(&dialog)->isEnabled(), c.ok);
        // Escape rejects a QDialog. The dialog may write to the language only when accepted, so
        // the typed code must not have reached it.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(language->code(), QString()) << "cancel changes nothing";
        EXPECT_EQ(project->undoStack()->count(), steps);
    }
}

// Follows one language through cancel, add, undo, redo and a replaced undo step, comparing the
// project's list and the stack at each stage.
TEST(CustomLanguagesDialog, NewLanguageIsAddedInOneStepAndSelected)
{
    const ProjectPtr project = projectWith({QStringLiteral("de-DE")});
    addCustomLanguage(project, QStringLiteral("x-zulu"), QStringLiteral("Zulu Custom"));
    CustomLanguagesDialog dialog(nullptr, project);
    EXPECT_EQ(dialog.size(), QSize(350, 248));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Define custom language codes"));
    show(&dialog);
    auto* list = child<QListWidget>(&dialog, "listWidget");
    const int steps = project->undoStack()->count();

    answerEdit(QStringLiteral("Klingon"), QStringLiteral("x-klingon"), false);
    QTest::mouseClick(child<QPushButton>(&dialog, "newButton"), Qt::LeftButton);
    EXPECT_EQ(rows(list), QStringList{QStringLiteral("x-zulu (Zulu Custom)")}) << "a cancelled New adds nothing";
    // A cancelled New leaves nothing selected, and without a selection there is nothing to edit,
    // so the Edit button stays disabled.
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(project->undoStack()->count(), steps);
    EXPECT_FALSE(child<QPushButton>(&dialog, "editButton")->isEnabled());

    answerEdit(QStringLiteral("Klingon"), QStringLiteral("x-klingon"), true);
    QTest::mouseClick(child<QPushButton>(&dialog, "newButton"), Qt::LeftButton);
    // The rows are sorted while the project's list keeps the order of adding: x-klingon is the
    // first row here but sits at index 1 in the project, after x-zulu.
    EXPECT_EQ(rows(list), (QStringList{QStringLiteral("x-klingon (Klingon)"), QStringLiteral("x-zulu (Zulu Custom)")}));
    EXPECT_EQ(selectedRows(list), QStringList{QStringLiteral("x-klingon (Klingon)")});
    const CustomLanguageList* languages = project->editorConfiguration()->customLanguages();
    ASSERT_EQ(languages->count(), 2);
    EXPECT_EQ(languages->at(1)->code(), QStringLiteral("x-klingon")) << "appended to the list";
    EXPECT_EQ(languages->at(1)->codeForSpellchecker(), QString());
    // One step: no step of its own points into the language, which only the
    // adding step owns while it is undone.
    EXPECT_EQ(project->undoStack()->count(), steps + 1);
    EXPECT_EQ(project->undoStack()->undoText(), QStringLiteral("add new language"));
    project->undoStack()->undo();
    EXPECT_EQ(languages->count(), 1);
    project->undoStack()->redo();
    // Redo has to bring back name and code along with the language, because no separate steps
    // exist that could set them again.
    ASSERT_EQ(languages->count(), 2);
    EXPECT_EQ(languages->at(1)->name(), QStringLiteral("Klingon"));
    EXPECT_EQ(languages->at(1)->code(), QStringLiteral("x-klingon"));

    // Undone, then another edit drops the undone step and the language with
    // it; undoing all the way back touches nothing of it.
    project->undoStack()->undo();
    answerEdit(QStringLiteral("Vulcan"), QStringLiteral("x-vulcan"), true);
    QTest::mouseClick(child<QPushButton>(&dialog, "newButton"), Qt::LeftButton);
    ASSERT_EQ(languages->count(), 2);
    EXPECT_EQ(languages->at(1)->code(), QStringLiteral("x-vulcan"));
    // index() is the number of steps in effect, while count() also includes undone ones. A loop on
    // count() would never end, since undo() does not lower it.
    while (project->undoStack()->index() > steps)
        project->undoStack()->undo();
    EXPECT_EQ(languages->count(), 1);
    EXPECT_EQ(languages->at(0)->code(), QStringLiteral("x-zulu"));

    QTest::mouseClick(child<QPushButton>(&dialog, "closeButton"), Qt::LeftButton);
    // Close rejects the dialog although its changes are already in the project. The result
    // therefore says nothing about whether anything was changed.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// Use is decided by code: the project refers to x-klingon through its languages, so removing the
// custom entry would leave that code undefined. The second row makes it the embedded source
// language, which SelectExistingLanguageDialog does not offer but which must still count as used.
TEST(CustomLanguagesDialog, LanguageInUseCanBeEditedButNotRemoved)
{
    const struct
    {
        const char* name;
        bool embeddedSource;
    } cases[] = {
        {"a project language", false},
        {"the embedded source language", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectPtr project = projectWith({QStringLiteral("x-klingon"), QStringLiteral("de-DE")});
        if (c.embeddedSource) {
            project->primaryLanguageProperty()->setValue(QStringLiteral("x-klingon"));
            project->setEmbeddedSourceTexts(true);
        }
        addCustomLanguage(project, QStringLiteral("x-klingon"), QStringLiteral("Klingon"));
        addCustomLanguage(project, QStringLiteral("x-vulcan"), QStringLiteral("Vulcan"));
        CustomLanguagesDialog dialog(nullptr, project);
        show(&dialog);
        auto* list = child<QListWidget>(&dialog, "listWidget");
        auto* edit = child<QPushButton>(&dialog, "editButton");
        auto* remove = child<QPushButton>(&dialog, "removeButton");
        EXPECT_FALSE(remove->isEnabled()) << "nothing selected";

        list->setCurrentItem(row(list, QStringLiteral("x-klingon (Klingon)")));
        EXPECT_TRUE(edit->isEnabled());
        // Being in use blocks only removal. Editing stays possible because it leaves the code
        // alone.
        EXPECT_FALSE(remove->isEnabled());
        EXPECT_EQ(remove->toolTip(), QStringLiteral("Language code cannot be removed\nbecause it is used in your project."));

        // Moving to an unused language has to enable the button and also clear the tooltip, or the
        // reason given for the previous row would remain.
        list->setCurrentItem(row(list, QStringLiteral("x-vulcan (Vulcan)")));
        EXPECT_TRUE(remove->isEnabled());
        EXPECT_EQ(remove->toolTip(), QString());
    }
}

TEST(CustomLanguagesDialog, RemovalIsOneUndoStep)
{
    const ProjectPtr project = projectWith({});
    addCustomLanguage(project, QStringLiteral("x-klingon"), QStringLiteral("Klingon"));
    addCustomLanguage(project, QStringLiteral("x-vulcan"), QStringLiteral("Vulcan"));
    CustomLanguagesDialog dialog(nullptr, project);
    show(&dialog);
    auto* list = child<QListWidget>(&dialog, "listWidget");
    // Taken after both languages were added, so only the removal itself is counted.
    const int steps = project->undoStack()->count();
    list->setCurrentItem(row(list, QStringLiteral("x-klingon (Klingon)")));
    QTest::mouseClick(child<QPushButton>(&dialog, "removeButton"), Qt::LeftButton);

    EXPECT_EQ(rows(list), QStringList{QStringLiteral("x-vulcan (Vulcan)")});
    // Removal must not pass the selection on to the next row. With nothing selected the Remove
    // button is disabled, so a second click cannot delete x-vulcan by accident.
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_FALSE(child<QPushButton>(&dialog, "removeButton")->isEnabled());
    ASSERT_EQ(project->undoStack()->count(), steps + 1);
    EXPECT_EQ(project->undoStack()->undoText(), QStringLiteral("Remove custom language"));
    project->undoStack()->undo();
    const CustomLanguageList* languages = project->editorConfiguration()->customLanguages();
    ASSERT_EQ(languages->count(), 2);
    // Undo puts the language back at its old index 0, not at the end behind x-vulcan.
    EXPECT_EQ(languages->at(0)->code(), QStringLiteral("x-klingon"));
}

// The rows are sorted, so each must still reach its own language.
TEST(CustomLanguagesDialog, EditingARowKeepsItsCodeAndEditsThatLanguage)
{
    // Added as zulu, alpha, mike but shown as alpha, mike, zulu. The first row is therefore index
    // 1 in the project's list, and a dialog that used the row number as the index would rename
    // Zulu. The pointers to both languages let the checks at the end see which object was changed.
    const ProjectPtr project = projectWith({});
    CustomLanguage* zulu = addCustomLanguage(project, QStringLiteral("x-zulu"), QStringLiteral("Zulu"));
    CustomLanguage* alpha = addCustomLanguage(project, QStringLiteral("x-alpha"), QStringLiteral("Alpha"));
    addCustomLanguage(project, QStringLiteral("x-mike"), QStringLiteral("Mike"));
    CustomLanguagesDialog dialog(nullptr, project);
    show(&dialog);
    auto* list = child<QListWidget>(&dialog, "listWidget");
    EXPECT_EQ(rows(list), (QStringList{QStringLiteral("x-alpha (Alpha)"), QStringLiteral("x-mike (Mike)"),
                                       QStringLiteral("x-zulu (Zulu)")}));

    // Registered before the double click because the edit dialog opens from it and has to be
    // answered before the remaining events follow.
    whenModal<CustomLanguageEditDialog>([](CustomLanguageEditDialog* edit) {
        EXPECT_FALSE(edit->isNew());
        auto* code = child<QLineEdit>(edit, "codeEdit");
        EXPECT_EQ(code->text(), QStringLiteral("x-alpha"));
        // The code of an existing language is fixed, so project languages that use it keep
        // matching. It also equals an entry in the list, its own, which the duplicate check has to
        // leave out.
        EXPECT_FALSE(code->isEnabled());
        EXPECT_TRUE(okButton(edit)->isEnabled()) << "the own code is no duplicate";
        auto* name = child<QLineEdit>(edit, "nameEdit");
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Backspace);
        // An emptied name disables OK without showing an error, just as it does for a new
        // language.
        EXPECT_FALSE(okButton(edit)->isEnabled());
        EXPECT_FALSE(child<QLabel>(edit, "errorLabel")->isVisible());
        QTest::keyClicks(name, QStringLiteral("Alfa"));
        // Accepts a text that is no language code, so this field is not limited to its list
        // entries.
        child<QComboBox>(edit, "machineTranslationEdit")->setCurrentText(QStringLiteral("anything goes"));
        QTest::mouseClick(okButton(edit), Qt::LeftButton);
    });
    // The event order of a real double click: press, release, double click, release.
    const QPoint first = list->visualItemRect(list->item(0)).center();
    // visualItemRect() gives viewport coordinates, and an item view receives its mouse events on
    // the viewport, so the clicks are sent there and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, first);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, first);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, first);

    EXPECT_EQ(alpha->name(), QStringLiteral("Alfa"));
    EXPECT_EQ(alpha->codeForMachineTranslation(), QStringLiteral("anything goes"));
    EXPECT_EQ(zulu->name(), QStringLiteral("Zulu"));
    // The row has to show the new name and stay selected after the edit, so the user can go on
    // working with the same language.
    EXPECT_EQ(selectedRows(list), QStringList{QStringLiteral("x-alpha (Alfa)")});
    EXPECT_EQ(project->undoStack()->undoText(), QStringLiteral("Update user-defined language"));
}

// The title label shows rich text, so the code has to be escaped to appear literally: "<i>"
// becomes "&lt;i&gt;". Custom codes are free text from the user and may contain anything if loaded
// from a project.
TEST(InstallDictionaryDialog, TitleShowsACustomCodeAsText)
{
    // A custom code has no dictionary package, so nothing is fetched.
    InstallDictionaryDialog dialog(nullptr, QStringLiteral("x-<i>klingon</i>"));
    auto* title = dialog.findChild<QLabel*>(QStringLiteral("titleLabel"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(),
              QStringLiteral("<b>Install spellchecker dictionary for language \"x-&lt;i&gt;klingon&lt;/i&gt;\"</b>"));
    auto* download = dialog.findChild<QLabel*>(QStringLiteral("downloadLabel"));
    // The failure may be shown only after events have been processed. qWaitFor() runs the event
    // loop and returns as soon as the text matches, so the 5 seconds are an upper limit and not a
    // delay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return download->text() == QStringLiteral("Download failed!"); }, 5000)) << download->text().toStdString();
}

// Two ways for a transfer to go wrong: the server falls silent partway through, or it closes the
// connection. Both must end in the failure text, without leaving the dialog waiting.
TEST(InstallDictionaryDialog, AStalledOrDroppedDownloadShowsTheFailure)
{
    // The body is split into 3 pieces with 1500 ms between them. The timeout set below is 300 ms,
    // so the first pause is already five times too long.
    HttpAnswer stalled = HttpAnswer::json(200, QByteArray(6000, 'x'));
    stalled.pieces = 3;
    stalled.pieceDelayMs = 1500;
    const struct
    {
        const char* name;
        HttpAnswer answer;
    } cases[] = {
        {"a body that stalls", stalled},
        {"a dropped connection", HttpAnswer::close()},
    };
    // The setting is static and the dialog starts its download without being asked, so it has to
    // be in place before the dialog is built.
    InstallDictionaryDialog::setTransferTimeout(300);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the dialog, so the server is still there while the dialog exists, and
        // each row counts only its own requests.
        LoopbackHttpServer server;
        GUrlProvider::setBaseUrlOverride(QStringLiteral("http://127.0.0.1:9"), server.baseUrl());
        const QUrl url = DictionaryList().downloadUrl(QStringLiteral("de-DE"));
        // Stops before the dialog is built if the address does not lead to the local server, so
        // the test never contacts another host.
        ASSERT_TRUE(url.toString().startsWith(server.baseUrl())) << url.toString().toStdString();
        // The answer has to be registered first, for the same reason as the timeout: no call in
        // this test starts the download.
        server.route("GET", url.path().toUtf8(), QList<HttpAnswer>{c.answer});
        InstallDictionaryDialog dialog(nullptr, QStringLiteral("de-DE"));
        auto* download = dialog.findChild<QLabel*>(QStringLiteral("downloadLabel"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return download->text() == QStringLiteral("Download failed!"); }, 5000)) << download->text().toStdString();
        // The failure text alone would not be enough, since it also appears when nothing is
        // fetched, as for the custom code above. A received request shows that the failure came
        // from this answer.
        EXPECT_FALSE(server.received.isEmpty()) << "the stand-in was asked";
        // With nothing downloaded there is nothing to install, while Cancel has to stay usable as
        // the way out.
        EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("installButton"))->isEnabled());
        EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("cancelButton"))->isEnabled());
    }
    // Both settings are static and would otherwise carry over into tests that run later in the
    // same process.
    GUrlProvider::setBaseUrlOverride(QString(), QString());
    InstallDictionaryDialog::setTransferTimeout(DictionaryInstaller::defaultTransferTimeoutMs);
}
