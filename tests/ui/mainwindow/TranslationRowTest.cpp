/*
 * Drives a translation row with simulated keys, clicks and focus changes and checks what reaches
 * the model, the undo stack, the clipboard and the shared text tools. Most tests use RowWindow,
 * which sets up a project, one translation and a shown row. Input travels from the editor or a
 * flag button to the Translation and onto the project's undo stack; undo and redo travel back to
 * the widgets and must not push steps of their own. Tests that depend on keyboard focus first wait
 * until their window is active.
 */
#include "ui/mainwindow/EditSingleTranslationWidget.h"

#include "languages/SonnetLoader.h"
#include "model/EditorConfiguration.h"
#include "support/ColorSchemeSwitch.h"
#include "support/QtPrinters.h"
#include "ui/mainwindow/TextEditTools.h"
#include "ui/mainwindow/TranslationFlagsWidget.h"
#include "widgets/LineEditWithAutoSelect.h"
#include "widgets/ResizingTextEdit.h"

#include "EditorTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSyntaxHighlighter>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace EditorTestSupport;

namespace {

// Lists the steps from oldest to newest. Undone steps that can still be redone are included,
// because count() covers them as well.
QStringList undoTexts(const QUndoStack* stack)
{
    QStringList texts;
    for (int i = 0; i < stack->count(); ++i)
        texts << stack->text(i);
    return texts;
}

// One row in a shown block, over a fresh translation of "de-DE".
struct RowWindow {
    // The members in the list are built in declaration order, each from the one before: project,
    // concept, translation. The row is made in the body, when tools and parent exist.
    explicit RowWindow(const QString& framework = QStringLiteral("json"))
        : p(framework)
        , concept(p.addConcept(QStringLiteral("greeting")))
        , translation(addTranslation(concept, QStringLiteral("de-DE"), QString(), QString()))
    {
        row = std::make_unique<EditSingleTranslationWidget>(&parent.widget, p.project, &tools);
        row->setTranslation(translation, false);
        parent.widget.show();
    }

    ResizingTextEdit* edit() const { return row->textEdit(); }
    // A widget gets keyboard focus only in an active window, so activation comes first. Returns
    // false if the window does not become active or the editor does not take the focus; callers
    // assert the result before sending keys.
    bool focusIn()
    {
        parent.widget.activateWindow();
        if (!QTest::qWaitForWindowActive(&parent.widget))
            return false;
        row->focusEditor();
        return edit()->hasFocus();
    }

    EditorProject p;
    ConceptNode* concept;
    Translation* translation;
    TextEditTools tools;
    RowParent parent;
    // Declared last so that it is destroyed first, while the parent, the tools and the project it
    // was given still exist.
    std::unique_ptr<EditSingleTranslationWidget> row;
};

} // namespace

TEST(TranslationRow, TypingIsOneMergedStepAndUndoShowsTheText)
{
    RowWindow w;
    ASSERT_TRUE(w.focusIn());
    QStringList seen;
    // The translation is read after each key, which shows that typing is written through at once
    // and not on leaving the editor.
    QTest::keyClick(w.edit(), Qt::Key_A);
    seen << w.translation->text();
    QTest::keyClick(w.edit(), Qt::Key_B);
    seen << w.translation->text();
    QTest::keyClick(w.edit(), Qt::Key_C);
    seen << w.translation->text();
    EXPECT_EQ(seen, QStringList({QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abc")}));
    // Three writes, one step: consecutive typing is merged. The list also shows that building the
    // fixture left no step on the stack.
    EXPECT_EQ(undoTexts(w.p.stack()), QStringList({QStringLiteral("change translation")}));

    // One undo takes back all three letters, and the editor follows the model.
    w.p.stack()->undo();
    EXPECT_EQ(w.edit()->toPlainText(), QString());
    w.p.stack()->redo();
    EXPECT_EQ(w.edit()->toPlainText(), QStringLiteral("abc"));
    // Redo leaves the cursor behind the restored text, at 3 for "abc", so typing could go on
    // there.
    EXPECT_EQ(w.edit()->textCursor().position(), 3);
    EXPECT_EQ(w.p.stack()->count(), 1) << "the echo pushes nothing";
}

TEST(TranslationRow, LabelsReadOnlyRowsAndRepeatedAssignments)
{
    RowWindow w;
    EXPECT_EQ(w.row->languageLabel()->text(), QStringLiteral("de-DE"));
    EXPECT_EQ(w.edit()->focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(w.edit()->toolTip().isEmpty());

    Translation* one = addTranslation(w.concept, QStringLiteral("de-DE"), QStringLiteral("one"), QString());
    Translation* markup = addTranslation(w.concept, QStringLiteral("de-DE"), QStringLiteral("<b>x</b>"), QString());
    w.row->setTranslation(one, false);
    EXPECT_EQ(w.row->languageLabel()->text(), QStringLiteral("de-DE (one)"));
    // Plural forms show no flags. isHidden() looks at the widget's own state and does not depend
    // on whether the window is visible.
    EXPECT_TRUE(w.row->flagsWidget()->isHidden());
    w.row->setTranslation(markup, false);
    // With QLabel's default AutoText, a category that looks like markup would be rendered as a
    // bold x instead of being shown as written.
    EXPECT_EQ(w.row->languageLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(w.row->languageLabel()->text(), QStringLiteral("de-DE (<b>x</b>)"));

    // The same translation with another flag changes nothing.
    w.row->setTranslation(markup, true);
    // The read-only flag is taken over only together with a different translation. The row already
    // holds this one as editable, so passing true has no effect.
    EXPECT_FALSE(w.edit()->isReadOnly());

    // Read-only from the start: no spell checking is attached.
    RowParent parent;
    TextEditTools tools;
    EditSingleTranslationWidget readOnly(&parent.widget, w.p.project, &tools);
    Translation* source = addTranslation(w.concept, QStringLiteral("en-US"), QString(), QStringLiteral("Hi"));
    readOnly.setTranslation(source, true);
    EXPECT_EQ(readOnly.textEdit()->toolTip(), QStringLiteral("Source language cannot be edited"));
    // Tab skips a read-only row, but a click can still focus it, for instance to select text.
    EXPECT_EQ(readOnly.textEdit()->focusPolicy(), Qt::ClickFocus);
    EXPECT_FALSE(readOnly.hasSpellChecking());
    EXPECT_TRUE(w.row->hasSpellChecking());
}

TEST(TranslationRow, ACustomLanguagesSpellCheckerCodeTakesEffectAtOnce)
{
    EditorProject p;
    auto* custom = new CustomLanguage(p.project.data());
    custom->codeProperty()->setValue(QStringLiteral("x-klingon"));
    custom->codeForSpellcheckerProperty()->setValue(QStringLiteral("de-DE"));
    // The custom language must be in the configuration before the row gets its translation, so
    // RowWindow, which builds its row on "de-DE" at once, does not fit here.
    p.project->editorConfiguration()->customLanguages()->add(static_cast<Property*>(custom));
    ConceptNode* concept = p.addConcept(QStringLiteral("id"));
    Translation* translation = addTranslation(concept, QStringLiteral("x-klingon"), QString(), QString());
    RowParent parent;
    // A row also works without text tools.
    EditSingleTranslationWidget row(&parent.widget, p.project, nullptr);
    row.setTranslation(translation, false);
    // QPointer turns null when its object is deleted, which tells a rebuilt highlighter from one
    // that was kept.
    const QPointer<QSyntaxHighlighter> first = row.textEdit()->findChild<QSyntaxHighlighter*>();
    ASSERT_TRUE(first);

    custom->codeForSpellcheckerProperty()->setValue(QStringLiteral("fr-FR"));
    const QList<QSyntaxHighlighter*> highlighters = row.textEdit()->findChildren<QSyntaxHighlighter*>();
    // Exactly one: the old highlighter must be gone and not work beside the new one. No event loop
    // runs in between, so it has to be deleted directly, not by deleteLater().
    EXPECT_EQ(highlighters.size(), 1);
    EXPECT_TRUE(first.isNull()) << "made anew";
}

TEST(TranslationRow, CopiesArePlainTextWithLineFeeds)
{
    RowWindow w;
    w.translation->setText(QStringLiteral("l1\nl2"), QString());
    w.edit()->selectAll();
    w.edit()->copy();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // A plain QTextEdit also offers HTML and other rich formats on copy; the exact list makes sure
    // the row offers none of them.
    EXPECT_EQ(data->formats(), QStringList({QStringLiteral("text/plain")}));
    // Qt's text documents separate paragraphs with U+2029 in selected text, which must arrive on
    // the clipboard as a line feed.
    EXPECT_EQ(data->text(), QStringLiteral("l1\nl2"));
}

TEST(TranslationRow, FocusReportsAndFocusOutReasons)
{
    // QSignalSpy stores signal arguments as QVariant, for which the pointer type must be known to
    // Qt's meta-type system.
    qRegisterMetaType<Translation*>();
    RowWindow w;
    w.translation->setText(QStringLiteral("hello world"), QString());
    QSignalSpy reports(w.row.get(), &EditSingleTranslationWidget::widgetFocusChanged);
    auto* other = new QLineEdit(&w.parent.widget);
    other->show();
    w.parent.widget.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.parent.widget));

    // Tab reports at once.
    other->setFocus();
    // Cleared after the focus has moved away, so that only reports caused by the next input are
    // counted. The later parts of this test do the same.
    reports.clear();
    QTest::keyClick(other, Qt::Key_Tab);
    ASSERT_TRUE(w.edit()->hasFocus());
    ASSERT_GE(reports.count(), 1);
    EXPECT_EQ(reports.first().at(0).value<Translation*>(), w.translation);
    // Enabled case actions show that the shared tools are now bound to this editor.
    EXPECT_TRUE(w.tools.caseActions().first()->isEnabled());

    // A click reports after the press, at the clicked place.
    other->setFocus();
    reports.clear();
    QTextCursor sixth(w.edit()->document());
    sixth.setPosition(6);
    const QRect at = w.edit()->cursorRect(sixth);
    // Position 6 lies before the "w" of "hello world". One pixel to the right of it is still in
    // the left half of that letter, so the cursor lands at 6 and not at 7.
    QTest::mouseClick(w.edit()->viewport(), Qt::LeftButton, {}, QPoint(at.x() + 1, at.center().y()));
    ASSERT_TRUE(w.edit()->hasFocus());
    ASSERT_GE(reports.count(), 1);
    // More than one report is allowed, but the last must carry the position set by the click, not
    // the one the cursor had before.
    EXPECT_EQ(reports.last().at(1).toInt(), 6);

    // Menus and window switches keep the binding and the selection.
    w.edit()->selectAll();
    reports.clear();
    for (const Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason, Qt::MenuBarFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason);
        // The event is sent by hand, so the editor keeps the real focus and only its handling of
        // the reason is tested.
        QApplication::sendEvent(w.edit(), &out);
    }
    EXPECT_EQ(reports.count(), 0);
    EXPECT_TRUE(w.edit()->textCursor().hasSelection());

    other->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(reports.count(), 1);
    // A real loss of focus gives exactly one report, with no translation and position 0, and
    // releases the tools.
    EXPECT_EQ(reports.first().at(0).value<Translation*>(), nullptr);
    EXPECT_EQ(reports.first().at(1).toInt(), 0);
    EXPECT_FALSE(w.tools.caseActions().first()->isEnabled());
}

TEST(TranslationRow, LineEditWithAutoSelectSelectsOnTheFocusingClickOnly)
{
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* edit = new LineEditWithAutoSelect(&window);
    edit->move(0, 40);
    edit->setText(QStringLiteral("hello world"));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The other field takes the focus first, so that the next click is the one that focuses the
    // edit.
    before->setFocus();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(20, edit->height() / 2));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("hello world"));
    // The edit has the focus by now, so this click just places the cursor and drops the selection.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(20, edit->height() / 2));
    EXPECT_TRUE(edit->selectedText().isEmpty());
}

TEST(TranslationFlags, ApprovalIsOneStepAndUndoFollowsWithoutANewOne)
{
    RowWindow w;
    QPushButton* approve = w.row->flagsWidget()->approvedButton();
    EXPECT_EQ(approve->toolTip(), QStringLiteral("<b>Draft</b><br>Click to approve."));
    QTest::mouseClick(approve, Qt::LeftButton);
    EXPECT_TRUE(w.translation->isApproved());
    EXPECT_EQ(approve->toolTip(), QStringLiteral("<b>Approved</b><br>Click to unapprove."));
    EXPECT_EQ(undoTexts(w.p.stack()), QStringList({QStringLiteral("approved flag set")}));
    w.p.stack()->undo();
    EXPECT_FALSE(approve->isChecked());
    // Count 1 with index 0 means the step is undone but kept for redo. Had the button's return to
    // unchecked been taken for a click, a new step would have replaced it.
    EXPECT_EQ(w.p.stack()->count(), 1);
    EXPECT_EQ(w.p.stack()->index(), 0);
    EXPECT_TRUE(w.row->flagsWidget()->sourceChangedButton()->isHidden()) << "not a gettext project";

    Translation* plural = addTranslation(w.concept, QStringLiteral("de-DE"), QStringLiteral("few"), QString());
    w.row->flagsWidget()->setTranslation(plural);
    // Approval belongs to the base form: the button is disabled for "few", even when the flags
    // widget is given the plural form directly.
    EXPECT_FALSE(approve->isEnabled());
}

TEST(TranslationFlags, GettextFuzzyFlagsAreShownAndClearedOnce)
{
    // Both kinds of gettext project behave alike; only the wording of the tool tips differs.
    for (const bool embedded : {false, true}) {
        SCOPED_TRACE(embedded ? "embedded source texts" : "PO files");
        EditorProject p(QStringLiteral("gettext"));
        p.project->setEmbeddedSourceTexts(embedded);
        // Drops whatever the project setup has recorded, because the undo list is later compared
        // as a whole.
        p.stack()->clear();
        ConceptNode* concept = p.addConcept(QStringLiteral("id"));
        Translation* fuzzy = addTranslation(concept, QStringLiteral("de-DE"), QString(), QStringLiteral("x"));
        fuzzy->sourceChangedProperty()->setValue(true);
        RowParent parent;
        TranslationFlagsWidget flags(&parent.widget, p.project);
        flags.setTranslation(fuzzy);
        parent.widget.show();
        QPushButton* changed = flags.sourceChangedButton();
        ASSERT_FALSE(changed->isHidden());
        EXPECT_TRUE(changed->isChecked());
        EXPECT_EQ(changed->toolTip(), embedded ? QStringLiteral("<b>Source text changed</b><br>Click to clear flag.")
                                               : QStringLiteral("<b>'msgid' changed</b><br>Click to clear flag."));
        // Clicking works in one direction, from changed to cleared, and leaves a single undo step.
        QTest::mouseClick(changed, Qt::LeftButton);
        EXPECT_FALSE(fuzzy->isSourceChanged());
        EXPECT_EQ(undoTexts(p.stack()), QStringList({QStringLiteral("change flag reset")}));
        EXPECT_EQ(changed->toolTip(),
                  embedded ? QStringLiteral("Item in sync with source text.") : QStringLiteral("'fuzzy' flag cleared."));
        EXPECT_FALSE(changed->isHidden()) << "stays until the row gets another translation";
    }
}
