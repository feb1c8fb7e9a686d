/*
 * Drives the widgets of the translation editing pane, from the title bar with its language buttons
 * up to the whole pane, and checks what they show and what reaches the project. Input comes as
 * simulated clicks and keys or as direct calls, and results are read from the widgets, the
 * concept's properties, the undo stack or signal spies. The tests of the whole pane share
 * PaneWindow, where select() changes the selection model and the pane rebuilds its blocks in
 * answer. Small helpers turn widget state into string lists, so that one comparison covers order,
 * content and state together. Tests that depend on keyboard focus first assert that their window
 * has become active.
 */
#include "ui/mainwindow/TranslationEditor.h"

#include "app/GApplication.h"
#include "core/Metrics.h"
#include "model/ConceptNode.h"
#include "model/ConceptParameters.h"
#include "project/GlobalSettings.h"
#include "project/ItemSelectionModel.h"
#include "services/xref/UsageHint.h"
#include "support/QtPrinters.h"
#include "support/SettingsSandbox.h"
#include "support/ThemedTest.h"
#include "ui/mainwindow/ConceptParametersDialog.h"
#include "ui/mainwindow/EditCommentWidget.h"
#include "ui/mainwindow/EditConceptHeader.h"
#include "ui/mainwindow/EditConceptTranslationsWidget.h"
#include "ui/mainwindow/EditSingleTranslationWidget.h"
#include "ui/mainwindow/QuickSearchWidget.h"
#include "ui/mainwindow/TranslationEditorTitleBar.h"
#include "ui/mainwindow/TranslationFlagsWidget.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/ElidedLabel.h"
#include "widgets/ResizingTextEdit.h"
#include "widgets/Theme.h"

#include "EditorTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

using namespace EditorTestSupport;

namespace {

// Returns the button texts in the order the bar keeps them and marks an unchecked button with "
// (off)". A bar whose second language is switched off gives for instance "en-US", "de-DE (off)",
// "fr-FR", so one comparison catches a wrong order as well as a lost state.
QStringList buttonTexts(const TranslationEditorTitleBar& bar)
{
    QStringList texts;
    for (const QPushButton* button : bar.languageButtons())
        texts << button->text() + (button->isChecked() ? QString() : QStringLiteral(" (off)"));
    return texts;
}

// Runs the action once the next modal dialog is up, then hands the dialog
// to the check; returns whether one came.
bool onNextModal(const std::function<void()>& open, const std::function<void(QWidget*)>& check)
{
    bool seen = false;
    // Tied to a context of this call: where open() runs no event loop, the
    // timer must not fire in a later test's loop with these references gone.
    QObject context;
    // The timer has to be queued before open() is called, because a modal dialog blocks there in
    // its own event loop. The timer fires inside that loop, runs the check and closes the dialog,
    // and this is what lets open() return.
    QTimer::singleShot(0, &context, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        seen = modal != nullptr;
        if (modal) {
            check(modal);
            modal->close();
        }
    });
    open();
    return seen;
}

} // namespace

TEST(EditorTitleBar, ButtonsFollowTheLanguagesAndKeepTheirStates)
{
    TranslationEditorTitleBar bar(nullptr);
    QSignalSpy visible(&bar, &TranslationEditorTitleBar::visibleLanguagesChanged);
    // The codes are passed in alphabetical order and the primary language separately. The bar puts
    // the primary one in front and leaves the others in the order given, so "de-DE", "en-US",
    // "fr-FR" becomes "en-US", "de-DE", "fr-FR".
    bar.setLanguages({"de-DE", "en-US", "fr-FR"}, QStringLiteral("en-US"));
    EXPECT_EQ(buttonTexts(bar), QStringList({"en-US", "de-DE", "fr-FR"}));
    EXPECT_EQ(bar.languageButtons().first()->objectName(), QStringLiteral("first"));

    // Button 1 is de-DE, since en-US was moved to the front. The click unchecks it, and the
    // signal's first argument then lists the languages still on.
    QTest::mouseClick(bar.languageButtons().at(1), Qt::LeftButton);
    EXPECT_EQ(visible.last().at(0).toStringList(), QStringList({"en-US", "fr-FR"}));
    // The off state belongs to the code and not to the position: de-DE stays off when it-IT joins
    // the list, and also when fr-FR becomes the primary language and en-US moves from first to
    // third place.
    bar.setLanguages({"de-DE", "en-US", "fr-FR", "it-IT"}, QStringLiteral("en-US"));
    EXPECT_EQ(buttonTexts(bar), QStringList({"en-US", "de-DE (off)", "fr-FR", "it-IT"}));
    bar.setLanguages({"de-DE", "en-US", "fr-FR", "it-IT"}, QStringLiteral("fr-FR"));
    EXPECT_EQ(buttonTexts(bar), QStringList({"fr-FR", "de-DE (off)", "en-US", "it-IT"}));

    const int emitted = int(visible.count());
    bar.setLanguages({"de-DE", "en-US", "fr-FR", "it-IT"}, QStringLiteral("fr-FR"));
    EXPECT_EQ(visible.count(), emitted) << "an equal list does nothing";
    // With a single language there is nothing to choose, so the buttons go away. The language
    // still counts as visible, although de-DE had been switched off while the list was longer.
    bar.setLanguages({"de-DE"}, QStringLiteral("de-DE"));
    EXPECT_TRUE(bar.languageButtons().isEmpty());
    EXPECT_EQ(bar.visibleLanguages(), QStringList({"de-DE"}));
}

TEST(EditConceptHeader, IdContextDescriptionAndButtons)
{
    // The same name is tried in two project formats. With gettext the trailing "@ctx" is split off
    // into a label of its own; with json it remains part of the ID and the context label is
    // hidden.
    for (const bool gettext : {true, false}) {
        SCOPED_TRACE(gettext ? "gettext" : "json");
        EditorProject p(gettext ? QStringLiteral("gettext") : QStringLiteral("json"),
                        gettext ? QString() : QStringLiteral(R"("enable-parameter-editor": true)"));
        ConceptNode* concept = p.addConcept(QStringLiteral("<b>x</b> @ctx"));
        EditConceptHeader header(nullptr, p.project);
        header.setConcept(concept);
        // The name holds markup on purpose: a label that detected rich text would render a bold x,
        // whereas plain text shows the tags as typed.
        EXPECT_EQ(header.idLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(header.idLabel()->text(), gettext ? QStringLiteral("<b>x</b>") : QStringLiteral("<b>x</b> @ctx"));
        EXPECT_EQ(header.contextLabel()->isHidden(), !gettext);
        if (gettext) {
            EXPECT_EQ(header.contextLabel()->text(), QStringLiteral("@ctx"));
        }
        EXPECT_TRUE(header.descriptionLabel()->isHidden());
        // The property is changed directly and the concept then set again, so what is checked is
        // that setConcept() reads the description afresh, not that the header follows the property
        // by itself.
        concept->descriptionProperty()->setValue(QStringLiteral("desc"));
        header.setConcept(concept);
        EXPECT_EQ(header.descriptionLabel()->text(), QStringLiteral("(desc)"));
        EXPECT_FALSE(header.descriptionLabel()->isHidden());

        QStringList tips;
        for (const QPushButton* button : header.findChildren<QPushButton*>()) {
            tips << button->toolTip();
            EXPECT_EQ(button->size(), QSize(24, 20));
        }
        EXPECT_EQ(tips, gettext ? QStringList() : QStringList({"Edit parameters", "Add comment"}));
    }

    // Parameters need a source language.
    EditorProject p;
    p.project->primaryLanguageProperty()->setValue(QString());
    EditConceptHeader header(nullptr, p.project);
    header.setConcept(p.addConcept(QStringLiteral("id")));
    QString text;
    QString details;
    EXPECT_TRUE(onNextModal([&] { header.editParameters(); },
                            [&](QWidget* modal) {
                                auto* box = qobject_cast<QMessageBox*>(modal);
                                // An ASSERT in a lambda leaves just the lambda. With an unexpected
                                // kind of dialog, text and details stay empty and the comparisons
                                // below fail, while onNextModal() still closes the dialog and the
                                // test does not hang.
                                ASSERT_TRUE(box);
                                text = box->text();
                                details = box->informativeText();
                            }));
    EXPECT_EQ(text, QStringLiteral("Please select source language first."));
    EXPECT_TRUE(details.startsWith(
        QStringLiteral("Parameter definitions will be stored in the translation file of the source language.")));
}

TEST(EditCommentWidget, OpensOnRequestHidesWhenEmptyAndWritesOneStep)
{
    EditorProject p;
    ConceptNode* concept = p.addConcept(QStringLiteral("id"));
    QWidget window;
    // The three widgets are created in the order before, comment, after. Qt's default tab order
    // follows creation, and the Escape step below relies on it when it expects the focus in the
    // last one.
    auto* before = new QLineEdit(&window);
    auto* comment = new EditCommentWidget(&window);
    comment->move(0, 40);
    auto* after = new QLineEdit(&window);
    after->move(0, 120);
    comment->setCommentProperty(concept->commentProperty());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(comment->isHidden());

    comment->showWidget();
    EXPECT_FALSE(comment->isHidden());
    EXPECT_TRUE(comment->textEdit()->hasFocus());
    EXPECT_EQ(comment->textEdit()->placeholderText(), QStringLiteral("Add comment"));
    // Moving the focus away is what triggers the check for an empty comment. The widget hides
    // itself at that moment, not while the text is being edited.
    before->setFocus();
    EXPECT_TRUE(comment->isHidden()) << "left empty";

    comment->showWidget();
    QTest::keyClicks(comment->textEdit(), QStringLiteral("hi"));
    EXPECT_EQ(concept->commentProperty()->value(), QStringLiteral("hi"));
    // Two key presses, "h" and "i", must end up in one undo step, so that a single undo takes back
    // the typed comment.
    ASSERT_EQ(p.stack()->count(), 1);
    EXPECT_EQ(p.stack()->text(0), QStringLiteral("change comment"));
    QTest::keyClick(comment->textEdit(), Qt::Key_Escape);
    EXPECT_FALSE(comment->textEdit()->hasFocus());
    EXPECT_TRUE(after->hasFocus()) << "Escape moves on to the widget after the comment";
    EXPECT_FALSE(comment->isHidden()) << "a comment stays shown";

    comment->setReadOnly(true);
    EXPECT_EQ(comment->textEdit()->focusPolicy(), Qt::NoFocus);
}

namespace {

// A concept with two parameters and the dialog open on them. The first, "count", has a description
// and format parameters, the second, "name", has just a type, so tests can see both filled and
// absent keys.
struct ParametersFixture {
    ParametersFixture()
    {
        concept = p.addConcept(QStringLiteral("<b>x</b>"));
        concept->parametersProperty()->setParameters(
            {ConceptParameter(QStringLiteral("count"),
                              QJsonObject{{"type", "int"}, {"description", "How many"}, {"optionalParameters", QJsonObject{{"a", 1}}}}),
             ConceptParameter(QStringLiteral("name"), QJsonObject{{"type", "String"}})},
            QString());
        // Storing the parameters above may leave steps on the undo stack. Clearing it here means
        // that a later count of 1 or 0 speaks of the dialog alone.
        p.stack()->clear();
        dialog = std::make_unique<ConceptParametersDialog>(nullptr, concept->parametersProperty(), concept->name());
    }

    const ConceptParametersDialog::Form& form() const { return dialog->form(); }
    // The stored form is one JSON object per parameter, as text, with the parameter's name as its
    // single key. The strings are compared literally; QJsonObject keeps its keys sorted, which is
    // why "optionalParameters" comes before "type" in the expected values.
    QStringList stored() const { return concept->parametersProperty()->value(); }

    // Members are destroyed in reverse order, so the dialog, which works on a property of the
    // concept, goes before the project. Keep the project declared first.
    EditorProject p;
    ConceptNode* concept;
    std::unique_ptr<ConceptParametersDialog> dialog;
};

} // namespace

TEST(ConceptParametersDialog, ValidatesAndStoresOneStep)
{
    ParametersFixture f;
    EXPECT_EQ(f.dialog->size(), QSize(560, 315));
    EXPECT_EQ(f.dialog->windowTitle(), QStringLiteral("Translation ID parameters"));
    // The title is rich text with bold tags of its own, so the markup in the concept's name has to
    // be escaped to appear literally.
    EXPECT_EQ(f.form().titleLabel->text(), QStringLiteral("<b>Parameters of \"&lt;b&gt;x&lt;/b&gt;\"</b>"));
    EXPECT_EQ(f.form().descriptionEdit->text(), QStringLiteral("How many"));
    EXPECT_EQ(f.form().formatParamsEdit->text(), QStringLiteral("{\"a\":1}"));

    // A duplicate name, then format parameters that are no object.
    f.form().paramList->setCurrentRow(1);
    // Typing replaces the selected "name" letter by letter, and the clash with the first parameter
    // arises at the final "t". The Backspace below leaves "coun", which is unique again and is the
    // name found in the stored result.
    f.form().nameEdit->selectAll();
    QTest::keyClicks(f.form().nameEdit, QStringLiteral("count"));
    EXPECT_EQ(f.form().errorLabel->text(), QStringLiteral("Duplicate parameter name 'count'."));
    EXPECT_FALSE(f.form().okButton->isEnabled());
    QTest::keyClick(f.form().nameEdit, Qt::Key_Backspace);
    EXPECT_TRUE(f.form().okButton->isEnabled());
    // "[1]" is valid JSON but an array, so this reaches the check for an object and not merely the
    // one for a syntax error.
    QTest::keyClicks(f.form().formatParamsEdit, QStringLiteral("[1]"));
    EXPECT_EQ(f.form().errorLabel->text(), QStringLiteral("Format parameters must be JSON object."));
    f.form().formatParamsEdit->clear();
    // QLineEdit::clear() emits textChanged but not textEdited, which is sent for edits by the
    // user. A typed space and a Backspace leave the field just as empty, but do so through real
    // key strokes.
    QTest::keyClicks(f.form().formatParamsEdit, QStringLiteral(" "));
    QTest::keyClick(f.form().formatParamsEdit, Qt::Key_Backspace);

    // Clearing the description removes the key; an added, unnamed one goes.
    f.form().paramList->setCurrentRow(0);
    f.form().descriptionEdit->selectAll();
    QTest::keyClick(f.form().descriptionEdit, Qt::Key_Delete);
    QTest::mouseClick(f.form().addButton, Qt::LeftButton);
    EXPECT_TRUE(f.form().okButton->isEnabled()) << "a new parameter shows no error yet";
    // OK stores all the edits at once: "count" has lost its description key, "name" has become
    // "coun", and the added parameter without a name is dropped. Two entries remain, and together
    // they make one undo step.
    QTest::mouseClick(f.form().okButton, Qt::LeftButton);
    EXPECT_EQ(f.stored(), QStringList({R"({"count":{"optionalParameters":{"a":1},"type":"int"}})",
                                       R"({"coun":{"type":"String"}})"}));
    ASSERT_EQ(f.p.stack()->count(), 1);
    EXPECT_EQ(f.p.stack()->text(0), QStringLiteral("Change translation ID parameters"));
}

TEST(ConceptParametersDialog, HalfTypedFormatParametersKeepTheStoredValueAndCancelStoresNothing)
{
    ParametersFixture f;
    f.form().formatParamsEdit->selectAll();
    // A lone "{" cannot be parsed. Once another row is selected, the unfinished text no longer
    // blocks OK, and accepting keeps the last valid value, {"a":1}, instead of losing the format
    // parameters.
    QTest::keyClicks(f.form().formatParamsEdit, QStringLiteral("{"));
    f.form().paramList->setCurrentRow(1);
    EXPECT_TRUE(f.form().okButton->isEnabled());
    f.dialog->accept();
    EXPECT_EQ(f.stored().first(), QStringLiteral(R"({"count":{"description":"How many","optionalParameters":{"a":1},"type":"int"}})"));

    // A second fixture, because the first dialog has already been accepted. Removing a parameter
    // changes the dialog's own state only; after Cancel both parameters are still stored and no
    // undo step exists.
    ParametersFixture g;
    QTest::mouseClick(g.form().removeButton, Qt::LeftButton);
    QTest::mouseClick(g.form().cancelButton, Qt::LeftButton);
    EXPECT_EQ(g.p.stack()->count(), 0);
    EXPECT_EQ(g.stored().size(), 2);
}

namespace {

// The translations of a block's shown rows as "language:text", with "ro" for
// read-only rows.
QStringList rowTexts(const EditConceptTranslationsWidget& block)
{
    QStringList texts;
    for (const EditSingleTranslationWidget* row : block.rows()) {
        // The block reuses its row widgets, so rows() may hold some that are hidden at the moment.
        // isVisible() is also false while a parent is hidden, which means that a block not on
        // screen gives an empty list.
        if (!row->isVisible())
            continue;
        QString text = row->translation()->language() + QLatin1Char(':') + row->translation()->text();
        if (row->textEdit()->isReadOnly())
            text += QStringLiteral(" ro");
        texts << text;
    }
    return texts;
}

} // namespace

TEST(EditConceptTranslations, RowsPrimaryFirstThenByCodeAndOnlyVisibleOnes)
{
    EditorProject p;
    ConceptNode* concept = p.addConcept(QStringLiteral("id"));
    // The translations are added as fr, de, en so that the expected order cannot come from
    // insertion: the primary language has to move to the front and de-DE before fr-FR. Both plural
    // forms of en-US keep their own row.
    addTranslation(concept, QStringLiteral("fr-FR"), QString(), QStringLiteral("f"));
    addTranslation(concept, QStringLiteral("de-DE"), QString(), QStringLiteral("d"));
    addTranslation(concept, QStringLiteral("en-US"), QStringLiteral("one"), QStringLiteral("e1"));
    addTranslation(concept, QStringLiteral("en-US"), QStringLiteral("other"), QStringLiteral("e2"));
    EditConceptTranslationsWidget block(nullptr, p.project, nullptr);
    auto* grid = static_cast<QGridLayout*>(block.layout());
    EXPECT_EQ(grid->horizontalSpacing(), 10);
    EXPECT_EQ(grid->verticalSpacing(), 8);
    EXPECT_EQ(grid->columnStretch(1), 100);

    block.setConcept(concept, QStringLiteral("en-US"), true, {});
    EXPECT_EQ(rowTexts(block), QStringList({"en-US:e1 ro", "en-US:e2 ro", "de-DE:d", "fr-FR:f"}));
    block.setConcept(concept, QStringLiteral("en-US"), false, {});
    EXPECT_EQ(rowTexts(block), QStringList({"en-US:e1 ro", "en-US:e2 ro", "de-DE:d", "fr-FR:f"}))
        << "sourceReadOnly alone changes nothing";
    // An empty list of visible languages, as passed above, means no filter. A filled one applies
    // to the primary language too, so the en-US rows vanish here, and it-IT adds no row because
    // the concept has no translation in it.
    block.setConcept(concept, QStringLiteral("en-US"), false, {"fr-FR", "it-IT"});
    EXPECT_EQ(rowTexts(block), QStringList({"fr-FR:f"}));
    // One row is shown, yet four widgets exist: surplus rows are hidden and kept for the next
    // concept. Code that walks rows() therefore has to check visibility.
    EXPECT_EQ(block.rows().size(), 4) << "rows only grow";

    // A concept without translations must not leave rows of the previous one on show, and its
    // header still has to appear.
    ConceptNode* bare = p.addConcept(QStringLiteral("bare"));
    block.setConcept(bare, QStringLiteral("en-US"), false, {});
    EXPECT_TRUE(rowTexts(block).isEmpty());
    EXPECT_FALSE(block.header()->isHidden());
}

namespace {

// A shown pane over a project of n IDs in two languages, with a selection model.
struct PaneWindow {
    explicit PaneWindow(int ids, bool withLanguages = true)
    {
        if (!withLanguages) {
            p.project->languages()->clear(QString());
            p.project->primaryLanguageProperty()->setValue(QString());
        }
        for (int i = 0; i < ids; ++i) {
            // The number is padded to three digits, so that names sort in the order of creation:
            // "id009" comes before "id010". concepts uses the same index, and concepts.at(69)
            // holds "source 69" and "Ziel 69".
            ConceptNode* concept = p.addConcept(QStringLiteral("id%1").arg(i, 3, 10, QLatin1Char('0')));
            addTranslation(concept, QStringLiteral("en-US"), QString(), QStringLiteral("source %1").arg(i));
            addTranslation(concept, QStringLiteral("de-DE"), QString(), QStringLiteral("Ziel %1").arg(i));
            concepts << concept;
        }
        p.stack()->clear();
        selection.setProject(p.project.data());
        // In a window, as in the program: the pane hides itself while it
        // rebuilds.
        pane = new TranslationEditor(&window, &selection);
        (new QVBoxLayout(&window))->addWidget(pane);
        pane->setProject(p.project);
        window.resize(500, 600);
        window.show();
        window.activateWindow();
        // GoogleTest's fatal assertions cannot be used in a constructor, so the result is kept.
        // Tests that depend on focus assert it themselves before they go on.
        active = QTest::qWaitForWindowActive(&window);
    }

    // Selects the first count concepts in place of the previous selection. count must not exceed
    // the number created by the constructor, since at() does not allow an index past the end. The
    // tests read the pane directly afterwards, so its rebuild has to finish within this call.
    void select(int count)
    {
        QList<TreeNode*> nodes;
        for (int i = 0; i < count; ++i)
            nodes << concepts.at(i);
        selection.setSelection(nodes);
    }

    int blocks() const { return int(pane->conceptWidgets().size()); }

    // The translation whose field shows the last hit selected; null when no
    // field does.
    Translation* shownHit() const
    {
        for (EditConceptTranslationsWidget* block : pane->conceptWidgets()) {
            for (EditSingleTranslationWidget* row : block->rows()) {
                // Being the match field is not enough: the row must also be on screen and its text
                // selected. A field left over from an earlier search, now hidden or without a
                // selection, does not count as a hit.
                if (row->isVisible() && row->textEdit() == pane->matchField()
                    && row->textEdit()->textCursor().hasSelection())
                    return row->translation();
            }
        }
        return nullptr;
    }

    void scrollToEnd()
    {
        // Blocks just added change the scroll range only after their layout has run. Without this
        // the bar would go to the old maximum, and a value that does not change emits no signal.
        QCoreApplication::processEvents();
        QScrollBar* bar = pane->scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
    }

    // The order of these members matters at the end of a test: they are destroyed from the last to
    // the first, so the window takes the pane, its child, with it while the selection model and
    // the project still exist.
    EditorProject p;
    QList<ConceptNode*> concepts;
    ItemSelectionModel selection;
    QWidget window;
    TranslationEditor* pane = nullptr;
    bool active = false;
};

} // namespace

TEST(TranslationEditorPane, UsageHintsSayWhatIsMissing)
{
    // Three windows stand for the three stages of a project: no languages, languages but no IDs,
    // and IDs with none selected. The button of the first two hints passes its click on as a
    // signal; the third needs no button and hides it.
    PaneWindow none(0, false);
    QSignalSpy configure(none.pane, &TranslationEditor::configureLanguages);
    EXPECT_EQ(none.pane->currentWidget(), none.pane->usageHint());
    EXPECT_EQ(none.pane->usageHint()->label()->text(), QStringLiteral("Please add your languages"));
    EXPECT_EQ(none.pane->usageHint()->button()->text(), QStringLiteral("Languages"));
    QTest::mouseClick(none.pane->usageHint()->button(), Qt::LeftButton);
    EXPECT_EQ(configure.count(), 1);

    PaneWindow empty(0);
    QSignalSpy add(empty.pane, &TranslationEditor::addConcept);
    EXPECT_EQ(empty.pane->usageHint()->label()->text(), QStringLiteral("Add your first translation"));
    QTest::mouseClick(empty.pane->usageHint()->button(), Qt::LeftButton);
    EXPECT_EQ(add.count(), 1);

    PaneWindow some(3);
    EXPECT_EQ(some.pane->usageHint()->label()->text(),
              QStringLiteral("<table><tr>    <td style='font-size: x-large'>\u2190&nbsp;&nbsp;</td>    <td "
                             "style='vertical-align: bottom'><table><tr><td>Please select a translation "
                             "ID</table></tr></td></td></tr><tr>    <td></td>    <td><font size='small'><table><tr><td>"
                             "</td></tr><tr><td>Shift+Click </td><td>&nbsp;&nbsp;&nbsp; Range "
                             "selection</td></tr><tr><td>Ctrl+Click  </td><td>&nbsp;&nbsp;&nbsp; Multi "
                             "selection</td></tr></table></font></td></tr></table>"));
    EXPECT_TRUE(some.pane->usageHint()->button()->isHidden());
    some.select(1);
    EXPECT_EQ(some.pane->currentWidget(), some.pane->editorPage());
    EXPECT_EQ(some.pane->contentLayout()->spacing(), 16);
    EXPECT_EQ(some.pane->contentLayout()->contentsMargins(), QMargins(12, 8, 12, 8));
    EXPECT_TRUE(some.pane->conceptWidgets().first()->separatorLine()->isHidden());
}

TEST(TranslationEditorPane, AnotherProjectLeavesNoBlocksOfTheOldOne)
{
    PaneWindow w(3);
    w.select(2);
    ASSERT_EQ(w.blocks(), 2);
    EditorProject other;
    other.addConcept(QStringLiteral("fresh"));
    // As the controller and the window install a project.
    w.selection.setProject(other.project.data());
    w.pane->setProject(other.project);
    EXPECT_EQ(w.blocks(), 0);
    EXPECT_EQ(w.pane->currentWidget(), w.pane->usageHint());
    // The old project's changes no longer reach the pane.
    const qsizetype buttons = w.pane->titleBar()->languageButtons().size();
    addLanguage(w.p.project.data(), QStringLiteral("fr-FR"));
    EXPECT_EQ(w.pane->titleBar()->languageButtons().size(), buttons);
}

TEST(TranslationEditorPane, LargeSelectionsGrowTwentyAtATime)
{
    SettingsSandbox sandbox;
    Metrics::init(QStringLiteral("test"));
    Metrics::instance()->setEnabled(true);
    PaneWindow w(100);
    ASSERT_TRUE(w.active);
    // The steps counted here, not the time budget: a slow machine (valgrind)
    // builds fewer blocks in 5 s.
    w.pane->setRebuildBudget(std::numeric_limits<qint64>::max());
    w.select(100);
    EXPECT_EQ(w.blocks(), 40);
    // Each scroll to the end raises the limit by 20 from the initial 40. The list ends with 100
    // twice because the selection has no more IDs to give, so a further scroll must add nothing.
    for (const int expected : {60, 80, 100, 100}) {
        w.scrollToEnd();
        EXPECT_EQ(w.blocks(), expected);
    }
    // A different selection starts again at 40 blocks; the limit reached by scrolling does not
    // carry over.
    w.select(99);
    EXPECT_EQ(w.blocks(), 40);

    // A hit in the 70th ID raises the limit to 90 and selects it.
    QTest::qWait(0);
    w.pane->quickSearch()->showSearch(QStringLiteral("Ziel 69"));
    w.pane->findNext();
    // The match has index 69 and is the 70th ID, beyond the 40 shown. The limit becomes 70 + 20 =
    // 90, so the hit is not the last block.
    EXPECT_EQ(w.pane->maxShownConcepts(), 90);
    EXPECT_EQ(w.blocks(), 90);
    EXPECT_EQ(w.shownHit(), w.concepts.at(69)->translations(QStringLiteral("de-DE")).first());
    EXPECT_TRUE(w.pane->quickSearch()->lineEdit()->hasFocus()) << "the rebuild keeps the keyboard in the bar";

    QStringList events;
    for (const Metrics::Event& event : Metrics::instance()->queuedEvents())
        events << event.name;
    // The selections, scroll steps and the search above rebuilt the pane several times, yet the
    // queue must hold a single event.
    EXPECT_EQ(events, QStringList({"vx displayed translation"}));
    Metrics::shutdown();
}

// The selection may change while selectSearchMatch lets events run: the
// match's ID is then looked up again and nothing stale is selected.
TEST(TranslationEditorPane, ASelectionChangedDuringTheSearchRebuildIsRespected)
{
    PaneWindow w(60);
    w.select(60);
    // "Ziel 55" belongs to the 56th ID, beyond the 40 blocks built at first. Finding it needs a
    // rebuild, and the pending timer gets its turn there.
    w.pane->quickSearch()->showSearch(QStringLiteral("Ziel 55"));
    int warnings = 0;
    // Both timers go with the pane: left pending, they would select in a
    // window that is gone and close the next test's dialog.
    QTimer::singleShot(0, w.pane, [&] {
        w.select(2);
        // Closes the warning a stale position would raise.
        QTimer::singleShot(0, w.pane, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++warnings;
                modal->close();
            }
        });
    });
    w.pane->findNext();
    // This also proves that the timer ran within findNext(): without the change of selection, far
    // more than two blocks would be left.
    EXPECT_EQ(w.blocks(), 2);
    EXPECT_EQ(warnings, 0);
    EXPECT_EQ(w.selection.focusedTranslation(), nullptr);
}

TEST(TranslationEditorPane, AUserEditsHidesALanguageAndSearches)
{
    PaneWindow w(3);
    ASSERT_TRUE(w.active);
    w.select(3);
    EditConceptTranslationsWidget* second = w.pane->conceptWidgets().at(1);
    // Row 0 is the primary language en-US, so row 1 is de-DE. The click goes to the viewport
    // because that is the widget in a scrolling text edit that receives the mouse.
    ResizingTextEdit* deField = second->rows().at(1)->textEdit();
    QTest::mouseClick(deField->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(deField->hasFocus());
    QTest::keyClick(deField, Qt::Key_End);
    QTest::keyClicks(deField, QStringLiteral("!"));
    EXPECT_EQ(w.concepts.at(1)->translations(QStringLiteral("de-DE")).first()->text(), QStringLiteral("Ziel 1!"));
    EXPECT_EQ(w.selection.focusedTranslation(), w.concepts.at(1)->translations(QStringLiteral("de-DE")).first());

    // Hiding de-DE hides its rows and keeps the search out of them.
    QPushButton* deButton = w.pane->titleBar()->languageButtons().at(1);
    ASSERT_EQ(deButton->text(), QStringLiteral("de-DE"));
    QTest::mouseClick(deButton, Qt::LeftButton);
    EXPECT_EQ(rowTexts(*second), QStringList({"en-US:source 1"}));

    w.pane->find();
    QTest::keyClicks(w.pane->quickSearch()->lineEdit(), QStringLiteral("source 2"));
    QTest::keyClick(w.pane->quickSearch()->lineEdit(), Qt::Key_Return);
    ResizingTextEdit* hit = w.pane->conceptWidgets().at(2)->rows().at(0)->textEdit();
    EXPECT_TRUE(w.pane->quickSearch()->lineEdit()->hasFocus()) << "the hit is shown, the keyboard stays";
    EXPECT_EQ(hit->textCursor().selectedText(), QStringLiteral("source 2"));
    // The cursor stands behind the match: "source 2" has 8 characters and starts at 0.
    EXPECT_EQ(hit->textCursor().position(), 8);

    QTest::keyClicks(w.pane->quickSearch()->lineEdit(), QString());
    w.pane->findNext();
    EXPECT_EQ(w.shownHit(), w.concepts.at(2)->translations(QStringLiteral("en-US")).first())
        << "no hit elsewhere: de-DE is hidden";
}

TEST(EditorTitleBar, CodesThatDoNotFitWholeGoIntoAMenuAndTheTipNamesThemAll)
{
    TranslationEditorTitleBar bar(nullptr);
    QStringList codes;
    for (const char* code : {"en-US", "ar", "bg", "cs", "da", "de-DE", "el", "es", "et", "fi", "fr", "he", "hu", "it",
                             "ja", "ko", "nl", "pl", "pt", "ro", "ru"})
        codes << QString::fromLatin1(code);
    // The 21 codes are already in the order of the bar, primary first and the rest alphabetical,
    // so the shown buttons can be compared with the start of this list and the menu with the
    // remainder.
    bar.setLanguages(codes, QStringLiteral("en-US"));
    bar.resize(400, 30);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));

    QStringList shown;
    for (QPushButton* button : bar.languageButtons()) {
        if (!button->isVisible())
            continue;
        shown << button->text();
        EXPECT_GE(button->width(), button->sizeHint().width()) << "a stub of " << button->text().toStdString();
    }
    // Both limits are needed: if no code or all of them fitted into 400 pixels, the checks on
    // order and menu would prove nothing.
    ASSERT_FALSE(shown.isEmpty());
    ASSERT_LT(shown.size(), codes.size());
    EXPECT_EQ(shown, codes.mid(0, shown.size())) << "the first codes stay, in order";
    EXPECT_TRUE(bar.moreButton()->isVisible());
    EXPECT_EQ(bar.toolTip(), QStringLiteral("Languages: ") + codes.join(QStringLiteral(", ")));

    // The menu offers the codes left out, and switches them off and on.
    QSignalSpy visible(&bar, &TranslationEditorTitleBar::visibleLanguagesChanged);
    QMenu* menu = bar.moreButton()->menu();
    ASSERT_TRUE(menu);
    // Emitting the signal by hand lets the menu bring its entries up to date as if it were
    // opening, without a popup that would grab the input.
    emit menu->aboutToShow();
    QStringList offered;
    for (QAction* action : menu->actions())
        offered << action->text();
    EXPECT_EQ(offered, codes.mid(shown.size()));
    menu->actions().last()->toggle();
    ASSERT_FALSE(visible.isEmpty());
    EXPECT_FALSE(visible.last().at(0).toStringList().contains(codes.last()));

    bar.resize(3000, 30);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar.moreButton()->isVisible());
    EXPECT_TRUE(bar.toolTip().isEmpty());
    for (QPushButton* button : bar.languageButtons())
        EXPECT_TRUE(button->isVisible()) << button->text().toStdString();
}

// The label column is one width across the blocks of the pane: the text
// fields of an ID with plural forms line up with those of one without.
TEST(EditConceptTranslations, TextFieldsOfEveryBlockStartInOneColumn)
{
    EditorProject p;
    ConceptNode* plural = p.addConcept(QStringLiteral("files"));
    addTranslation(plural, QStringLiteral("en-US"), QStringLiteral("one"), QStringLiteral("a file"));
    addTranslation(plural, QStringLiteral("en-US"), QStringLiteral("other"), QStringLiteral("files"));
    addTranslation(plural, QStringLiteral("de-DE"), QStringLiteral("other"), QStringLiteral("Dateien"));
    ConceptNode* single = p.addConcept(QStringLiteral("ok"));
    addTranslation(single, QStringLiteral("en-US"), QString(), QStringLiteral("OK"));
    addTranslation(single, QStringLiteral("de-DE"), QString(), QStringLiteral("OK"));

    QWidget pane;
    auto* layout = new QVBoxLayout(&pane);
    auto* first = new EditConceptTranslationsWidget(&pane, p.project, nullptr);
    auto* second = new EditConceptTranslationsWidget(&pane, p.project, nullptr);
    layout->addWidget(first);
    layout->addWidget(second);
    first->setConcept(plural, QStringLiteral("en-US"), false, {});
    second->setConcept(single, QStringLiteral("en-US"), false, {});
    pane.resize(600, 500);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));

    // Positions are mapped to the common parent, since a field's own x is relative to its block. A
    // set drops equal values, so exactly one entry means that the fields line up, with and without
    // plural labels.
    QSet<int> starts;
    for (EditConceptTranslationsWidget* block : {first, second}) {
        for (EditSingleTranslationWidget* row : block->rows()) {
            if (row->isVisible())
                starts.insert(row->textEdit()->mapTo(&pane, QPoint(0, 0)).x());
        }
    }
    EXPECT_EQ(starts.size(), 1) << "text fields start at " << starts.values().size() << " places";
}

// The fields of a block take their looks from one sheet on the block, and
// their font from a copy of the setting kept between changes: blocks made
// before a change and after it must show the same, new look and font.
class EditConceptTranslationsLooks : public ThemedTest
{
};

TEST_F(EditConceptTranslationsLooks, FieldsFollowTheSchemeAndTheEditorFont)
{
    SettingsSandbox settings;
    EditorProject p;
    ConceptNode* concept = p.addConcept(QStringLiteral("id"));
    addTranslation(concept, QStringLiteral("en-US"), QString(), QStringLiteral("Hello"));
    addTranslation(concept, QStringLiteral("de-DE"), QString(), QStringLiteral("Hallo"));
    QWidget pane;
    auto* layout = new QVBoxLayout(&pane);
    const auto addBlock = [&] {
        auto* block = new EditConceptTranslationsWidget(&pane, p.project, nullptr);
        layout->addWidget(block);
        block->setConcept(concept, QStringLiteral("en-US"), false, {});
        block->show();
        QCoreApplication::processEvents();
        return block;
    };
    // A framed field's top edge is its border; a flag button's left edge is
    // that of a button with the flat sheet of its own, not a plain one's.
    const auto topEdge = [](QWidget* widget) {
        // The colour is taken from the middle of the edge, away from the corners.
        return widget->grab().toImage().pixelColor(widget->width() / 2, 0);
    };
    const auto leftEdge = [](QWidget* widget) {
        return widget->grab().toImage().pixelColor(0, widget->height() / 2);
    };
    // Made anew for each look, in the palette of the moment.
    const auto buttonEdge = [&](bool flat) {
        QPushButton button(&pane);
        button.setCheckable(true);
        button.setFixedSize(20, 20);
        if (flat)
            button.setStyleSheet(flatFlagButtonStyleSheet());
        button.show();
        return leftEdge(&button);
    };
    const auto looks = [&](EditConceptTranslationsWidget* block) {
        // The reference is measured again on each call, as it depends on the current scheme. If
        // flat and plain buttons looked alike, the result "flat" would say nothing, hence the
        // check that they differ.
        const QColor flatEdge = buttonEdge(true);
        EXPECT_NE(flatEdge, buttonEdge(false));
        QStringList seen;
        for (EditSingleTranslationWidget* row : block->rows()) {
            QWidget* field = row->textEdit();
            seen << topEdge(field).name() + QStringLiteral(" %1pt").arg(field->font().pointSize());
            const QColor flag = leftEdge(row->flagsWidget()->approvedButton());
            // A mismatch puts both colours into the string, so that the failed comparison shows
            // what was drawn and what was wanted.
            seen << (flag == flatEdge ? QStringLiteral("flat") : flag.name() + QStringLiteral(" for ") + flatEdge.name());
        }
        return seen;
    };
    const auto expected = [](int points) {
        const QString field = QColor(windowShade4).name() + QStringLiteral(" %1pt").arg(points);
        // Two entries, field and button, for each of the two rows. windowShade4 is read at the
        // time of the call, so the expectation moves along with the scheme.
        return QStringList{field, QStringLiteral("flat"), field, QStringLiteral("flat")};
    };
    const int defaultPoints = QFont().pointSize();
    EditConceptTranslationsWidget* first = addBlock();
    pane.resize(600, 400);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    EXPECT_EQ(looks(first), expected(defaultPoints));

    const QString light = windowShade4;
    scheme.toDark();
    reapplyTheme();
    // Without a real change of this colour, the comparisons after the switch would pass even for a
    // block that kept its old look.
    ASSERT_NE(windowShade4, light);
    EXPECT_EQ(looks(first), expected(defaultPoints)) << "the block made before the switch";
    EXPECT_EQ(looks(addBlock()), expected(defaultPoints)) << "a block made after it";

    QFont font(QStringLiteral("Monospace"), defaultPoints + 7);
    // Storing the setting is enough for blocks created later. The first block exists already and
    // takes the new font on syncGlobalSettings, which is why it is checked after that signal.
    GlobalSettings().setEditorFont(font);
    EXPECT_EQ(looks(addBlock()), expected(defaultPoints + 7)) << "a block made after the setting changed";
    auto* application = qobject_cast<GApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    emit application->syncGlobalSettings();
    EXPECT_EQ(looks(first), expected(defaultPoints + 7)) << "the first block, told of the change";
    EXPECT_NE(first->commentWidget()->textEdit()->font().pointSize(), defaultPoints + 7)
        << "the comment keeps the widget's font";
}

// A reload or its undo replaces the plural forms of a shown ID without a
// selection change, and the undo history frees the ones it drops: the search
// must walk the translations the ID holds now.
TEST(TranslationEditorPane, SearchFollowsPluralFormsAddedAndRemovedUnderTheSelection)
{
    PaneWindow w(2);
    ASSERT_TRUE(w.active);
    w.select(2);
    ConceptNode* concept = w.concepts.at(1);
    Translation* const plural =
        addTranslation(concept, QStringLiteral("de-DE"), QStringLiteral("other"), QStringLiteral("Mehrzahl neu"));

    w.pane->quickSearch()->showSearch(QStringLiteral("Mehrzahl"));
    w.pane->findNext();
    EXPECT_EQ(w.shownHit(), plural) << "an added plural form is searched";

    // Listed by a selection change, then removed and dropped from the
    // history: freed, while the selection stays.
    w.select(1);
    w.select(2);
    PropertyListT<Translation>* translations = concept->translationsProperty();
    int index = -1;
    for (int i = 0; i < translations->count(); ++i) {
        if (translations->at(i) == plural)
            index = i;
    }
    ASSERT_GE(index, 0);
    // Kept for comparing addresses only. Once the stack has been cleared the object is freed, and
    // this pointer must not be dereferenced.
    Translation* const gone = plural;
    translations->remove(index, QStringLiteral("remove plural form"));
    w.p.stack()->clear();
    w.selection.setFocus(nullptr, nullptr, 0, 0);
    w.pane->findNext();
    EXPECT_EQ(w.shownHit(), nullptr) << "nothing else holds the text";
    EXPECT_TRUE(w.pane->quickSearch()->showsNotFound());
    w.pane->quickSearch()->showSearch(QStringLiteral("Ziel 1"));
    w.pane->findNext();
    EXPECT_EQ(w.shownHit(), concept->translations(QStringLiteral("de-DE")).first());
    EXPECT_NE(w.shownHit(), gone);
}

// Every rebuild hides the pane for a moment; typing must still go to the
// field that had the focus, at its cursor, and not to whatever took it.
TEST(TranslationEditorPane, ARebuildGivesTheFocusBackToTheFieldAndItsCursor)
{
    PaneWindow w(3);
    ASSERT_TRUE(w.active);
    // Where the focus goes while the pane is hidden, as the ID tree in the
    // window.
    auto* tree = new QLineEdit(&w.window);
    w.window.layout()->addWidget(tree);
    tree->show();
    w.select(3);
    ResizingTextEdit* field = w.pane->conceptWidgets().at(1)->rows().at(1)->textEdit();
    QTest::mouseClick(field->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(field->hasFocus());
    QTextCursor cursor = field->textCursor();
    // A position inside the word tells the outcomes apart: the right cursor gives "ZiXel 1", while
    // one reset to the start would give "XZiel 1" and one at the end "Ziel 1X".
    cursor.setPosition(2);
    field->setTextCursor(cursor);

    // Forces a rebuild with the selection unchanged. The field pointer is used again afterwards,
    // so the test also relies on the block and row widgets being reused rather than recreated.
    w.selection.refreshSelection();
    EXPECT_TRUE(field->hasFocus());
    // The key goes to whichever widget has the focus, as real typing would. Had the focus stayed
    // in the other line edit, the X would end up there and the last check would fail.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("X"));
    EXPECT_EQ(w.concepts.at(1)->translations(QStringLiteral("de-DE")).first()->text(), QStringLiteral("ZiXel 1"));
    EXPECT_TRUE(tree->text().isEmpty());
}
