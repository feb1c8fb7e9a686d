/*
 * Drives the two dialogs with simulated clicks and checks what they do to translations and to the
 * undo stack. Tests that go through the static run() first hand whenShown a callback, which
 * inspects the open dialog and clicks a button; the project is examined once run() has returned.
 * The test of the default languages builds the dialog directly instead, since it never applies
 * anything. Where undo steps are counted, the stack is cleared after the setup, so that building
 * the project does not show up in the count.
 */
#include "ui/idtree/ChangeApprovedFlagsDialog.h"
#include "ui/idtree/FillEmptyTranslationsDialog.h"

#include "languages/LanguageSelectionWidget.h"
#include "model/Translation.h"
#include "project/ItemSelectionModel.h"
#include "property/GUndoStack.h"
#include "support/QtPrinters.h"

#include "DialogTestSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace DialogTestSupport;

namespace {

// Reads the first translation of the language. The ID must have one, because value(0) on an empty
// list yields a null pointer that is dereferenced here.
bool approvedIn(const ConceptNode* concept, const QString& language)
{
    return concept->translations(language).value(0)->isApproved();
}

} // namespace

// Sets four IDs to approved in both languages, selects three and clears the flag through the
// dialog, so the fourth serves as the control.
TEST(ChangeApprovedFlagsDialog, ClearingOnSelectedIdsIsOneUndoStep)
{
    ControllerProject p;
    QList<ConceptNode*> concepts;
    for (const QString& name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}) {
        ConceptNode* concept = p.addConcept(name, QStringLiteral("x"), QStringLiteral("y"));
        for (const QString& language : {QStringLiteral("en"), QStringLiteral("de")})
            concept->translations(language).value(0)->approvedProperty()->setValue(true);
        concepts << concept;
    }
    p.project->undoStack()->clear();
    ItemSelectionModel* selection = p.controller->selectionModel().data();
    // The dialog reads its scope from this model, so the selection has to be in place before
    // run().
    selection->setSelection({concepts.at(0), concepts.at(1), concepts.at(2)});
    // Taken after the selection is made, so a step added by selecting could not distort the
    // comparison below.
    const int stepsBefore = p.project->undoStack()->count();

    whenShown<ChangeApprovedFlagsDialog>([](ChangeApprovedFlagsDialog* dialog) {
        // A non-empty selection makes the dialog start restricted to it, with setting the flag as
        // the default mode.
        EXPECT_TRUE(dialog->changeSelectedOnly()->isChecked());
        EXPECT_TRUE(dialog->changeSelectedOnly()->isEnabled());
        EXPECT_TRUE(dialog->setFlag()->isChecked());
        // The parentheses around the list are needed: the preprocessor would otherwise split the
        // macro arguments at the comma inside the braces.
        EXPECT_EQ(dialog->languages()->selectedLanguages(), (QStringList{QStringLiteral("de"), QStringLiteral("en")}));
        clickIndicator(dialog->clearFlag());
        QTest::mouseClick(dialog->updateButton(), Qt::LeftButton);
    });
    ChangeApprovedFlagsDialog::run(nullptr, p.project, selection);

    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(approvedIn(concepts.at(i), QStringLiteral("en")));
        EXPECT_FALSE(approvedIn(concepts.at(i), QStringLiteral("de")));
    }
    // The ID at index 3 was not selected and keeps its flag.
    EXPECT_TRUE(approvedIn(concepts.at(3), QStringLiteral("en")));
    // Three IDs times two languages are six flag changes, yet they add a single step.
    EXPECT_EQ(p.project->undoStack()->count(), stepsBefore + 1);
    EXPECT_EQ(p.project->undoStack()->undoText(), QStringLiteral("Change approved flags"));
    // One undo has to bring the flags of all three IDs back.
    p.project->undoStack()->undo();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(approvedIn(concepts.at(i), QStringLiteral("de")));
}

TEST(ChangeApprovedFlagsDialog, WithoutSelectionEveryIdChanges)
{
    ControllerProject p;
    ConceptNode* a = p.addConcept(QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("y"));
    ConceptNode* b = p.addConcept(QStringLiteral("b"), QStringLiteral("x"), QStringLiteral("y"));
    whenShown<ChangeApprovedFlagsDialog>([](ChangeApprovedFlagsDialog* dialog) {
        // With nothing selected, the restriction is both off and unavailable, so the update covers
        // the whole project.
        EXPECT_FALSE(dialog->changeSelectedOnly()->isChecked());
        EXPECT_FALSE(dialog->changeSelectedOnly()->isEnabled());
        // No language: no update.
        clickIndicator(dialog->languages()->button(QStringLiteral("en")));
        // Both languages start ticked, so these two clicks leave none and the update button goes
        // off.
        clickIndicator(dialog->languages()->button(QStringLiteral("de")));
        EXPECT_FALSE(dialog->updateButton()->isEnabled());
        // Ticks de again while en stays off, which is why only de may change below.
        clickIndicator(dialog->languages()->button(QStringLiteral("de")));
        EXPECT_TRUE(dialog->updateButton()->isEnabled());
        QTest::mouseClick(dialog->updateButton(), Qt::LeftButton);
    });
    ChangeApprovedFlagsDialog::run(nullptr, p.project, p.controller->selectionModel().data());
    EXPECT_TRUE(approvedIn(a, QStringLiteral("de")));
    EXPECT_TRUE(approvedIn(b, QStringLiteral("de")));
    // The unticked language is left alone even though the ID was updated in de.
    EXPECT_FALSE(approvedIn(a, QStringLiteral("en")));
}

TEST(ChangeApprovedFlagsDialog, CancelChangesNothing)
{
    ControllerProject p;
    ConceptNode* a = p.addConcept(QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("y"));
    p.project->undoStack()->clear();
    whenShown<ChangeApprovedFlagsDialog>(
        [](ChangeApprovedFlagsDialog* dialog) { QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton); });
    ChangeApprovedFlagsDialog::run(nullptr, p.project, p.controller->selectionModel().data());
    // The defaults would have set the flag in both languages, so an update run by mistake would
    // show here as well as on the undo stack.
    EXPECT_FALSE(approvedIn(a, QStringLiteral("en")));
    EXPECT_EQ(p.project->undoStack()->count(), 0);
}

TEST(FillEmptyTranslationsDialog, SourceIsThePrimaryOrTheFirstLanguage)
{
    ControllerProject p;
    {
        // Lives in its own scope, so it is gone before the primary language changes; the defaults
        // are checked on a freshly built dialog each time.
        FillEmptyTranslationsDialog dialog(nullptr, p.project);
        // The project lists de first.
        EXPECT_EQ(dialog.copySource()->selectedLanguage(), QStringLiteral("de")) << "no primary language";
        // The destinations default to the project's languages without the source.
        EXPECT_EQ(dialog.copyDestination()->selectedLanguages(), QStringList{QStringLiteral("en")});
    }
    p.project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
    FillEmptyTranslationsDialog dialog(nullptr, p.project);
    EXPECT_EQ(dialog.copySource()->selectedLanguage(), QStringLiteral("en"));
    EXPECT_EQ(dialog.copyDestination()->selectedLanguages(), QStringList{QStringLiteral("de")});
    EXPECT_TRUE(dialog.fillButton()->isEnabled());
    // Unticks the one destination, and without a destination there is nothing to fill.
    clickIndicator(dialog.copyDestination()->button(QStringLiteral("de")));
    EXPECT_FALSE(dialog.fillButton()->isEnabled());
    // The source language can be ticked as a destination too, and the button accepts that.
    clickIndicator(dialog.copyDestination()->button(QStringLiteral("en")));
    EXPECT_TRUE(dialog.fillButton()->isEnabled());
}

TEST(FillEmptyTranslationsDialog, RunFillsEmptyTextsInOneStep)
{
    ControllerProject p;
    // One ID lacks its de text and the other has one, so the same run shows both the filling and
    // the sparing of existing text.
    ConceptNode* empty = p.addConcept(QStringLiteral("a"), QStringLiteral("Hello"), QString());
    ConceptNode* set = p.addConcept(QStringLiteral("b"), QStringLiteral("Bye"), QStringLiteral("Tschüss"));
    // Makes en the preselected source and leaves de as the destination, so the callback needs no
    // language clicks.
    p.project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
    p.project->undoStack()->clear();
    whenShown<FillEmptyTranslationsDialog>([](FillEmptyTranslationsDialog* dialog) {
        EXPECT_FALSE(dialog->fillSelectedOnly()->isChecked());
        EXPECT_FALSE(dialog->fillSelectedOnly()->isEnabled());
        QTest::mouseClick(dialog->fillButton(), Qt::LeftButton);
    });
    FillEmptyTranslationsDialog::run(nullptr, p.controller.get());
    // Hello is copied into the empty de text, while Tschüss stays because it was not empty.
    EXPECT_EQ(empty->translations(QStringLiteral("de")).value(0)->text(), QStringLiteral("Hello"));
    EXPECT_EQ(set->translations(QStringLiteral("de")).value(0)->text(), QStringLiteral("Tschüss"));
    EXPECT_EQ(p.project->undoStack()->count(), 1);
    EXPECT_EQ(p.project->undoStack()->undoText(), QStringLiteral("Fill empty translations"));
}

TEST(FillEmptyTranslationsDialog, ClickedSourceIsTheOneCopied)
{
    ControllerProject p;
    // Here the en text is the empty one, so a fill from the preselected source en could not
    // produce Hallo.
    ConceptNode* concept = p.addConcept(QStringLiteral("a"), QString(), QStringLiteral("Hallo"));
    p.project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
    whenShown<FillEmptyTranslationsDialog>([](FillEmptyTranslationsDialog* dialog) {
        clickIndicator(dialog->copySource()->button(QStringLiteral("de")));
        // The sources exclude each other: choosing de releases en.
        EXPECT_FALSE(dialog->copySource()->button(QStringLiteral("en"))->isChecked());
        // The destinations stay as they were: de checked, en not.
        clickIndicator(dialog->copyDestination()->button(QStringLiteral("de")));
        // After both clicks en is the sole destination, and de is the source.
        clickIndicator(dialog->copyDestination()->button(QStringLiteral("en")));
        QTest::mouseClick(dialog->fillButton(), Qt::LeftButton);
    });
    FillEmptyTranslationsDialog::run(nullptr, p.controller.get());
    EXPECT_EQ(concept->translations(QStringLiteral("en")).value(0)->text(), QStringLiteral("Hallo"));
}
