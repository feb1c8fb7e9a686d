/*
 * Tests the dialog that edits a FilterOptions: which rows it shows for a project, which scope it
 * preselects, and how values go in through setFilter() and come out through filter() or
 * editFilter(). Most tests build the dialog themselves and read its widgets through form(). The
 * one that calls editFilter() meets a modal dialog, so its clicks are queued on a timer before the
 * call and run inside the dialog's own event loop.
 */
#include "ui/idtree/ConceptFilterDialog.h"

#include "support/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QStringList s_languages{QStringLiteral("en"), QStringLiteral("de")};

// Clicks a button of the modal dialog once it is up.
void clickWhenShown(const char* buttonName)
{
    // The timer fires only once an event loop runs, which is the one of the modal dialog, so this
    // must be called before the dialog opens. The lambda keeps just the pointer: buttonName has to
    // live until then, as a string literal does.
    QTimer::singleShot(0, [buttonName] {
        auto* dialog = qobject_cast<ConceptFilterDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QLatin1String(buttonName)), Qt::LeftButton);
    });
}

} // namespace

TEST(ConceptFilterDialog, RowsFollowFrameworkAndScanMode)
{
    // The fields embedded, scanMode and review go to the constructor, the others are what the form
    // must show. In these cases scan mode 0 leaves the usage row enabled, 1 disables it and shows
    // the error, and 2 hides it. The review label depends on embedded alone: "ID changed:" appears
    // only in the last case, where it is false.
    struct Case
    {
        const char* name;
        bool embedded;
        int scanMode;
        bool review;
        bool reviewRowShown;
        QString reviewLabel;
        bool usageShown;
        bool usageEnabled;
        bool errorShown;
    };
    const Case cases[] = {
        {"not gettext, index works", true, 0, false, false, QStringLiteral("Source changed:"), true, true, false},
        {"not gettext, no sources", true, 1, false, false, QStringLiteral("Source changed:"), true, false, true},
        {"gettext with embedded sources", true, 2, true, true, QStringLiteral("Source changed:"), false, false, false},
        {"gettext without embedded sources", false, 2, true, true, QStringLiteral("ID changed:"), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConceptFilterDialog dialog(nullptr, s_languages, QStringLiteral("en"), c.embedded, c.scanMode, c.review);
        // isVisible() is false for every child of a window that is not shown, so without this the
        // expectations for visible rows would fail.
        dialog.show();
        const auto& f = dialog.form();
        // The same size is expected in each case: hiding rows must not shrink or grow the window.
        EXPECT_EQ(dialog.size(), QSize(558, 397));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Filter Translation IDs"));
        EXPECT_EQ(f.sourceChangedCheckBox->isVisible(), c.reviewRowShown);
        EXPECT_EQ(f.sourceChangedLabel->isVisible(), c.reviewRowShown);
        EXPECT_EQ(f.sourceChangedLabel->text(), c.reviewLabel);
        EXPECT_EQ(f.xrefState->isVisible(), c.usageShown);
        EXPECT_EQ(f.xrefLabel->isVisible(), c.usageShown);
        EXPECT_EQ(f.xrefState->isEnabled(), c.usageEnabled);
        EXPECT_EQ(f.xrefErrorLabel->isVisible(), c.errorShown);
        // The text is set in every case, also where the label stays hidden.
        EXPECT_EQ(f.xrefErrorLabel->text(), QStringLiteral("no source code found"));
    }
}

TEST(ConceptFilterDialog, ChoosingAConditionPreselectsItsScope)
{
    struct Case
    {
        const char* name;
        bool embedded;
        // Pointers to members let one loop drive both the translation row and the approval row;
        // f.*c.state picks the combo box of the case.
        QComboBox* ConceptFilterDialog::Form::*state;
        QComboBox* ConceptFilterDialog::Form::*scope;
        QLabel* ConceptFilterDialog::Form::*forLabel;
        // The data value of the combo box item, not its index.
        int value;
        QString expectedScope;
    };
    using F = ConceptFilterDialog::Form;
    // Value 0 asks for something to hold and preselects "all languages", or "all except source"
    // for translations with embedded sources. Values 1 and 2 look for an exception, for which one
    // language is enough.
    const Case cases[] = {
        {"is empty", false, &F::translationState, &F::translationStateLanguage, &F::translationStateLanguageLabel, 1,
         QStringLiteral("at least one language")},
        {"is set", false, &F::translationState, &F::translationStateLanguage, &F::translationStateLanguageLabel, 0,
         QStringLiteral("all languages")},
        {"is set, embedded", true, &F::translationState, &F::translationStateLanguage,
         &F::translationStateLanguageLabel, 0, QStringLiteral("all except source")},
        {"equals source", false, &F::translationState, &F::translationStateLanguage,
         &F::translationStateLanguageLabel, 2, QStringLiteral("at least one language")},
        {"approved", false, &F::approvalState, &F::approvalStateLanguage, &F::approvalStateLanguageLabel, 0,
         QStringLiteral("all languages")},
        {"unapproved", false, &F::approvalState, &F::approvalStateLanguage, &F::approvalStateLanguageLabel, 1,
         QStringLiteral("at least one language")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConceptFilterDialog dialog(nullptr, s_languages, QStringLiteral("en"), c.embedded, 0, false);
        // Starts without any condition, so that the scope is hidden and the choice below is what
        // brings it up.
        dialog.setFilter(FilterOptions());
        dialog.show();
        const F& f = dialog.form();
        EXPECT_FALSE((f.*c.scope)->isVisible());
        EXPECT_FALSE((f.*c.forLabel)->isVisible());
        QComboBox* state = f.*c.state;
        state->setCurrentIndex(state->findData(c.value));
        EXPECT_TRUE((f.*c.scope)->isVisible());
        EXPECT_EQ((f.*c.forLabel)->text(), QStringLiteral("for"));
        EXPECT_EQ((f.*c.scope)->currentText(), c.expectedScope);
    }
}

TEST(ConceptFilterDialog, LoadsANamedLanguageScopeAsItIs)
{
    // Both scopes differ from what choosing the condition would preselect: approval state 0 alone
    // gives "all languages", yet the stored scope 11 must show "at least one language". Scope 12
    // goes with the language named in translationLanguage. Loading a filter must therefore set the
    // scope after, or without, the preselection.
    FilterOptions filter;
    filter.translationState = 1;
    filter.translationScope = 12;
    filter.translationLanguage = QStringLiteral("de");
    filter.approvalState = 0;
    filter.approvalScope = 11;
    ConceptFilterDialog dialog(nullptr, s_languages, QStringLiteral("en"), false, 0, false);
    dialog.setFilter(filter);
    dialog.show();
    EXPECT_EQ(dialog.form().translationStateLanguage->currentText(), QStringLiteral("de"));
    EXPECT_EQ(dialog.form().approvalStateLanguage->currentText(), QStringLiteral("at least one language"));
    const FilterOptions read = dialog.filter();
    EXPECT_EQ(read.translationScope, 12);
    EXPECT_EQ(read.translationLanguage, QStringLiteral("de"));
    EXPECT_EQ(read.approvalScope, 11);
}

TEST(ConceptFilterDialog, FilterRunReturnsEveryFieldAndCancelLeavesTheFilter)
{
    FilterOptions filter;
    filter.idText = QStringLiteral("old");
    // Queued before editFilter(), which does not return until the dialog is closed.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<ConceptFilterDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::keyClicks(dialog->form().searchStringTranslation, QStringLiteral("Hello"));
        // The space key toggles the focused check box, as a user would do it.
        QTest::keyClick(dialog->form().caseSensitive, Qt::Key_Space);
        QTest::keyClick(dialog->form().sourceChangedCheckBox, Qt::Key_Space);
        // An index this time, not a data value: index 1 is read back as xrefState 0 below.
        dialog->form().xrefState->setCurrentIndex(1);
        QTest::mouseClick(dialog->form().filterButton, Qt::LeftButton);
    });
    ASSERT_TRUE(ConceptFilterDialog::editFilter(nullptr, filter, s_languages, QStringLiteral("en"), true, 0, true));
    // Nothing was typed into the ID field, so the old text must pass through the dialog unchanged.
    EXPECT_EQ(filter.idText, QStringLiteral("old"));
    EXPECT_EQ(filter.translationText, QStringLiteral("Hello"));
    EXPECT_EQ(filter.caseSensitive, 1);
    EXPECT_EQ(filter.needsReview, 1);
    EXPECT_EQ(filter.needsReviewScope, 11);
    EXPECT_EQ(filter.xrefState, 0);

    // The filter now holds several conditions, so a cancelled run that cleared or rewrote it would
    // show.
    const FilterOptions before = filter;
    clickWhenShown("cancelButton");
    EXPECT_FALSE(ConceptFilterDialog::editFilter(nullptr, filter, s_languages, QStringLiteral("en"), true, 0, true));
    EXPECT_EQ(filter.toVariant(), before.toVariant());
    EXPECT_EQ(filter.translationText, before.translationText);
}

TEST(ConceptFilterDialog, ResetClearsEveryCondition)
{
    FilterOptions filter;
    filter.idText = QStringLiteral("a");
    filter.translationState = 1;
    filter.approvalState = 1;
    filter.xrefState = 1;
    // The filter sets a text and three states, so the reset has to clear different kinds of
    // fields.
    ConceptFilterDialog dialog(nullptr, s_languages, QStringLiteral("en"), false, 0, false);
    dialog.setFilter(filter);
    dialog.show();
    QTest::mouseClick(dialog.form().resetButton, Qt::LeftButton);
    EXPECT_TRUE(dialog.filter().isEmpty());
    // Without a condition its scope has no meaning and must be hidden again, as it is for a new
    // filter.
    EXPECT_FALSE(dialog.form().translationStateLanguage->isVisible());
}
