/*
 * Opens ReviewTranslationIssuesDialog on hand-made results and checks what it shows and what it
 * writes to the project. proposal and resultOf build the result; the dialog turns it into one
 * block of rows for each translation id in a shared grid, which the tests read by row and column.
 * Clicks that close the dialog go through runWith, inside its own event loop, and the project's
 * texts and undo stack are read after it has closed. The row numbers used here follow from the
 * make-up of a block, so a row added to or taken from it shifts them.
 */
#include "services/consistency/ReviewTranslationIssuesDialog.h"

#include "model/ConceptNode.h"
#include "model/PackageNode.h"
#include "model/Translation.h"
#include "model/TreeNodeList.h"
#include "property/PropertyValues.h"
#include "services/consistency/ReviewTranslationIssueWidget.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/ResizingTextEdit.h"
#include "widgets/Theme.h"

#include "model/ModelTestSupport.h"
#include "support/QtPrinters.h"
#include "support/ColorSchemeSwitch.h"
#include "support/SettingsSandbox.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace ModelTestSupport;

// An empty pluralForm stands for a text without plural forms. Id, text and explanation are read as
// UTF-8, language and form as Latin-1.
ConsistencyCheckResult proposal(const char* id, const char* pluralForm, const char* text,
                                const char* explanation = "why", const char* language = "de-DE")
{
    return ConsistencyCheckResult(QString::fromUtf8(id), QString::fromLatin1(language), QString::fromLatin1(pluralForm),
                                  QString::fromUtf8(text), QString::fromUtf8(explanation));
}

// The 5 is the used quota, which the dialog shows as "Incurred costs: 5 translation credits". The
// results are added in the order given, which matters where two of them name the same form.
ConsistencyCheckResultList resultOf(const QList<ConsistencyCheckResult>& results, const QString& warning = QString())
{
    ConsistencyCheckResultList list(5, warning);
    for (const ConsistencyCheckResult& result : results)
        list.add(result);
    return list;
}

// Finds the grid by its object name anywhere below the dialog, and gives null if there is none.
QGridLayout* issueGrid(const QDialog& dialog)
{
    return dialog.findChild<QGridLayout*>(QStringLiteral("issueGrid"));
}

// Gives null for an empty cell. An item that spans several columns is found at each column it
// covers, which is why a separator shows up in column 0 as well as in column 1.
QWidget* cell(QGridLayout* grid, int row, int column)
{
    QLayoutItem* item = grid->itemAtPosition(row, column);
    return item ? item->widget() : nullptr;
}

// Reduces a cell to a string, so that a whole column can be compared in one go. Labels and editors
// give their text, buttons and other widgets a marker in angle brackets. An empty string can mean
// an empty cell or a widget with empty text.
QString cellText(QGridLayout* grid, int row, int column)
{
    QWidget* widget = cell(grid, row, column);
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* edit = qobject_cast<QTextEdit*>(widget))
        return edit->toPlainText();
    if (qobject_cast<QPushButton*>(widget))
        return QStringLiteral("<button>");
    return widget ? QStringLiteral("<widget>") : QString();
}

// Collects labels at any depth, hidden ones included, so finding a text here proves that the label
// exists and not that it can be seen.
QStringList labelTexts(const QWidget& dialog)
{
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

QPushButton* button(const QWidget& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
}

// Runs the dialog and acts on it from the loop.
int runWith(QDialog& dialog, std::function<void()> act)
{
    // The timer fires once exec() runs its loop. The action has to close the dialog itself, or
    // exec() does not return; with the dialog as context, the call is dropped if the dialog is
    // destroyed first.
    QTimer::singleShot(0, &dialog, std::move(act));
    return dialog.exec();
}

// Package "app" in en-US (primary) and de-DE: "a" and "b" with one text each,
// "files" with the forms one and other in both languages, "solo" in
// English only.
class ReviewTranslationIssues : public ::testing::Test
{
protected:
    ReviewTranslationIssues()
        : project(makeProject(definition(QStringLiteral("test"))))
    {
        for (const char* code : {"en-US", "de-DE"})
            addLanguage(project.data(), QString::fromLatin1(code));
        // The primary language is the reference that the dialog shows above the texts under
        // review.
        project->primaryLanguageProperty()->setValue(QStringLiteral("en-US"));
        addTranslationPackage(project.data(), QStringLiteral("app"));
        auto* package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("app"));
        for (const char* name : {"a", "b"}) {
            auto* concept = addPathNode<ConceptNode>(package, QString::fromLatin1(name));
            addTranslation(concept, QStringLiteral("en-US"), QString(), QStringLiteral("Hello ") + QLatin1String(name));
            // Translations are filed under the concept's name, those with plural forms under name
            // and form, as in "files/one".
            germanOf[QString::fromLatin1(name)] =
                addTranslation(concept, QStringLiteral("de-DE"), QString(), QStringLiteral("Hallo ") + QLatin1String(name));
        }
        auto* files = addPathNode<ConceptNode>(package, QStringLiteral("files"));
        addTranslation(files, QStringLiteral("en-US"), QStringLiteral("one"), QStringLiteral("1 file"));
        addTranslation(files, QStringLiteral("en-US"), QStringLiteral("other"), QStringLiteral("%n files"));
        germanOf[QStringLiteral("files/one")] =
            addTranslation(files, QStringLiteral("de-DE"), QStringLiteral("one"), QStringLiteral("1 Datei"));
        germanOf[QStringLiteral("files/other")] =
            addTranslation(files, QStringLiteral("de-DE"), QStringLiteral("other"), QStringLiteral("%n Datein"));
        // Has no German text and therefore no entry in germanOf.
        auto* solo = addPathNode<ConceptNode>(package, QStringLiteral("solo"));
        addTranslation(solo, QStringLiteral("en-US"), QString(), QStringLiteral("Alone"));
    }

    // Reads the text stored in the project, not that of an editor. The key must be in germanOf: a
    // missing one gives a null pointer, which is dereferenced here.
    QString german(const char* key) const { return germanOf.value(QString::fromLatin1(key))->text(); }

    // Comes first, so it is in place before the project is built and stays until after the project
    // is destroyed.
    SettingsSandbox settings;
    ProjectPtr project;
    QHash<QString, Translation*> germanOf;
};

} // namespace

// The result arrives in the order b, gone, a. The dialog sorts by id and leaves out "app:gone",
// which names no concept of the project, without treating the whole result as invalid.
TEST_F(ReviewTranslationIssues, ListsResolvedIdsAscendingEachAfterASeparator)
{
    ReviewTranslationIssuesDialog dialog(
        nullptr, project,
        resultOf({proposal("app:b", "", "Servus b"), proposal("app:gone", "", "x"), proposal("app:a", "", "Servus a")}));
    EXPECT_EQ(dialog.shownTranslationIds(), (QStringList{QStringLiteral("app:a"), QStringLiteral("app:b")}));
    EXPECT_EQ(dialog.size(), QSize(800, 600));
    EXPECT_EQ(dialog.issueWidgets().size(), 2);

    QGridLayout* grid = issueGrid(dialog);
    EXPECT_EQ(cellText(grid, 0, 1), QStringLiteral("<h4>Your project</h4>"));
    EXPECT_EQ(cellText(grid, 0, 3), QStringLiteral("<h4>Proposed change</h4>"));
    // Separator, ID, reference, gap, issue and explanation, reset: seven rows
    // a block.
    QStringList column1;
    // Row 0 holds the headings. Two blocks of seven rows fill rows 1 to 14, and row 15 is the
    // stretching row, which gives the empty string at the end of the expected list.
    for (int row = 1; row < grid->rowCount(); ++row)
        column1 << cellText(grid, row, 1);
    const QString separator = QStringLiteral("<widget>");
    EXPECT_EQ(column1, (QStringList{separator, QStringLiteral("a"), QStringLiteral("Hello a"), QString(),
                                    QStringLiteral("Hallo a"), QString(), QStringLiteral("<button>"), separator,
                                    QStringLiteral("b"), QStringLiteral("Hello b"), QString(), QStringLiteral("Hallo b"),
                                    QString(), QStringLiteral("<button>"), QString()}));
    // The separators open the blocks: the first is in row 1, the second seven rows on in row 8.
    for (int row : {1, 8}) {
        auto* separator = qobject_cast<QFrame*>(cell(grid, row, 0));
        ASSERT_NE(separator, nullptr) << row;
        EXPECT_EQ(separator->frameShape(), QFrame::HLine);
        EXPECT_EQ(grid->rowMinimumHeight(row), 30);
    }
    // In the first block, row 4 is the gap between the reference in row 3 and the issue in row 5.
    EXPECT_EQ(grid->rowMinimumHeight(4), 8);
    // This row takes the spare height, so a few blocks stay together at the top and are not spread
    // over the dialog.
    EXPECT_EQ(grid->rowStretch(grid->rowCount() - 1), 100) << "the row after the last";
    // Equal stretch gives the project's text and the proposal the same share of the width.
    EXPECT_EQ(grid->columnStretch(1), 50);
    EXPECT_EQ(grid->columnStretch(3), 50);
    // Row 5 reads from left to right: language, the project's text, arrow, proposal. The
    // explanation is in the row below the proposal.
    EXPECT_EQ(cellText(grid, 5, 3), QStringLiteral("Servus a"));
    EXPECT_EQ(cellText(grid, 6, 3), QStringLiteral("why"));
    EXPECT_EQ(cellText(grid, 5, 0), QStringLiteral("de-DE"));
    EXPECT_EQ(cellText(grid, 5, 2), QStringLiteral("<button>"));
    EXPECT_TRUE(labelTexts(dialog).contains(QStringLiteral("Incurred costs: 5 translation credits")));
}

// An empty result is a good outcome and leaves just closing and feedback to choose from. A result
// with a second language, or with one the project lacks, is refused as a whole: "app:a" in the
// "two languages" case would be fine alone, yet it gets no block either.
TEST_F(ReviewTranslationIssues, EmptyOrInvalidResultsOfferNoBlocks)
{
    struct Case
    {
        const char* name;
        ConsistencyCheckResultList result;
        const char* message;
        bool onlyClose;
    };
    const Case cases[] = {
        {"empty", resultOf({}), "no issues found!", true},
        {"two languages", resultOf({proposal("app:a", "", "x"), proposal("app:b", "", "y", "z", "fr")}),
         "invalid result received!", false},
        {"language the project lacks", resultOf({proposal("app:a", "", "x", "y", "fr")}), "invalid result received!",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReviewTranslationIssuesDialog dialog(nullptr, project, c.result);
        EXPECT_TRUE(labelTexts(dialog).contains(QString::fromLatin1(c.message)));
        EXPECT_TRUE(dialog.issueWidgets().isEmpty());
        EXPECT_EQ(dialog.size(), QSize(400, 200));
        // The dialog is not shown in this test, so isVisible() would be false for all buttons.
        // isVisibleTo() tells whether a button would appear together with the dialog.
        EXPECT_EQ(button(dialog, "okButton")->isVisibleTo(&dialog), !c.onlyClose);
        EXPECT_EQ(button(dialog, "copyButton")->isVisibleTo(&dialog), !c.onlyClose);
        EXPECT_TRUE(button(dialog, "feedbackButton")->isVisibleTo(&dialog));
        EXPECT_EQ(button(dialog, "cancelButton")->text(), c.onlyClose ? QStringLiteral("Close") : QStringLiteral("Cancel"));
        if (c.onlyClose) {
            // focusWidget() names the child that would have the focus, even while the dialog is
            // not the active window.
            EXPECT_EQ(dialog.focusWidget(), button(dialog, "cancelButton"));
        }
        // The check is charged for even if it found nothing or its result cannot be used, so the
        // costs appear in all three cases.
        EXPECT_TRUE(labelTexts(dialog).contains(QStringLiteral("Incurred costs: 5 translation credits")));
    }
    // Without a reference language nothing can be compared.
    project->primaryLanguageProperty()->setValue(QString());
    // The same proposal gives a block as long as the project has a primary language, so the
    // missing reference alone causes the refusal.
    ReviewTranslationIssuesDialog noReference(nullptr, project, resultOf({proposal("app:a", "", "x")}));
    EXPECT_TRUE(labelTexts(noReference).contains(QStringLiteral("invalid result received!")));
}

// A QLabel left on its default format detects markup and renders it, which would turn text from
// the service into a link. text() returns the same string in either format, so the checks of
// textFormat() are the ones that tell the difference.
TEST_F(ReviewTranslationIssues, ServiceTextsShowLiterally)
{
    const char* markup = "<a href='javascript:x'>x</a>";
    ReviewTranslationIssuesDialog dialog(nullptr, project,
                                         resultOf({proposal("app:a", "", markup, markup)}, QString::fromLatin1(markup)));
    auto* warning = dialog.findChild<QLabel*>(QStringLiteral("warningLabel"));
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->text(), QStringLiteral("Warning: ") + QLatin1String(markup));
    EXPECT_EQ(warning->textFormat(), Qt::PlainText);
    QGridLayout* grid = issueGrid(dialog);
    auto* explanation = qobject_cast<QLabel*>(cell(grid, 6, 3));
    ASSERT_NE(explanation, nullptr);
    EXPECT_EQ(explanation->text(), QLatin1String(markup));
    EXPECT_EQ(explanation->textFormat(), Qt::PlainText);
    // For a text edit, cellText reads toPlainText(), which would give just "x" if the markup had
    // been parsed.
    EXPECT_EQ(cellText(grid, 5, 3), QLatin1String(markup)) << "the proposal is plain text";
}

// Mixes both ways of editing: the two forms of "files" take their proposals through the arrows,
// while "b" is typed into and its proposal ignored. Ok must write what the editors contain, and
// bundle the three changes so that a single undo takes them all back.
TEST_F(ReviewTranslationIssues, OkWritesEveryEditAsOneUndoStep)
{
    QUndoStack* stack = project->undoStack();
    const int before = stack->count();
    ReviewTranslationIssuesDialog dialog(nullptr, project,
                                         resultOf({proposal("app:files", "one", "Eine Datei"),
                                                   proposal("app:files", "other", "%n Dateien"),
                                                   proposal("app:b", "", "Servus b")}));
    const int result = runWith(dialog, [&] {
        // The arrows of "files" (the second block: "app:b" sorts first).
        QList<QTextEdit*> filesEditors = dialog.issueWidgets().at(1)->editors();
        QGridLayout* grid = issueGrid(dialog);
        // Goes through all rows and clicks an arrow only if the editor to its left belongs to
        // "files". The cast of an empty cell gives null, so rows without an arrow or an editor are
        // passed over, and the arrow of "b" is left alone.
        for (int row = 0; row < grid->rowCount(); ++row) {
            auto* arrow = qobject_cast<QPushButton*>(cell(grid, row, 2));
            auto* editor = qobject_cast<QTextEdit*>(cell(grid, row, 1));
            if (arrow && filesEditors.contains(editor))
                QTest::mouseClick(arrow, Qt::LeftButton);
        }
        QTextEdit* bEditor = dialog.issueWidgets().at(0)->editors().first();
        bEditor->setFocus();
        // Typed text goes in at the cursor, which is at the start of a freshly filled editor;
        // without this move the result would be "!Hallo b".
        bEditor->moveCursor(QTextCursor::End);
        QTest::keyClicks(bEditor, QStringLiteral("!"));
        QTest::mouseClick(button(dialog, "okButton"), Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(german("files/one"), QStringLiteral("Eine Datei"));
    EXPECT_EQ(german("files/other"), QStringLiteral("%n Dateien"));
    EXPECT_EQ(german("b"), QStringLiteral("Hallo b!"));
    EXPECT_EQ(german("a"), QStringLiteral("Hallo a"));
    ASSERT_EQ(stack->count(), before + 1);
    const QUndoCommand* step = stack->command(stack->count() - 1);
    EXPECT_EQ(step->text(), QStringLiteral("change translations"));
    int changes = 0;
    // Counts children by their text, so that a child of another kind in the same step does not
    // disturb the number.
    for (int i = 0; i < step->childCount(); ++i)
        changes += step->child(i)->text() == QLatin1String("change translation");
    // Two forms of "files" and one text of "b"; the untouched "a" adds no change.
    EXPECT_EQ(changes, 3);

    stack->undo();
    EXPECT_EQ(german("files/one"), QStringLiteral("1 Datei"));
    EXPECT_EQ(german("files/other"), QStringLiteral("%n Datein"));
    EXPECT_EQ(german("b"), QStringLiteral("Hallo b"));
}

// Cancel drops a proposal that was already taken over and leaves the undo stack as it was. Ok
// without an edit still pushes its "change translations" step, so the stack grows by one although
// no text differs.
TEST_F(ReviewTranslationIssues, CancelWritesNothingAndOkWithoutEditsLeavesAnEmptyStep)
{
    QUndoStack* stack = project->undoStack();
    const int before = stack->count();
    const ConsistencyCheckResultList result = resultOf({proposal("app:a", "", "Servus a")});
    {
        ReviewTranslationIssuesDialog dialog(nullptr, project, result);
        runWith(dialog, [&] {
            // Row 5, column 2 is the arrow of the first block, so there is an unsaved edit when
            // Cancel is clicked.
            QTest::mouseClick(qobject_cast<QPushButton*>(cell(issueGrid(dialog), 5, 2)), Qt::LeftButton);
            QTest::mouseClick(button(dialog, "cancelButton"), Qt::LeftButton);
        });
    }
    EXPECT_EQ(german("a"), QStringLiteral("Hallo a"));
    EXPECT_EQ(stack->count(), before);

    ReviewTranslationIssuesDialog dialog(nullptr, project, result);
    // Return sent to the dialog itself triggers its default button, and the Accepted code shows
    // that this button is Ok.
    EXPECT_EQ(runWith(dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Return); }), QDialog::Accepted);
    EXPECT_EQ(german("a"), QStringLiteral("Hallo a"));
    ASSERT_EQ(stack->count(), before + 1);
    // Stack indexes start at 0, so the old count is the index of the step just added.
    EXPECT_EQ(stack->command(before)->text(), QStringLiteral("change translations"));
}

// The report is made from the result the dialog was given, so text changed in an editor must not
// find its way into it.
TEST_F(ReviewTranslationIssues, CopiesTheReportOfTheKeptResultNotTheEdits)
{
    const ConsistencyCheckResultList result = resultOf({proposal("app:a", "", "Servus a")}, QStringLiteral("w"));
    ReviewTranslationIssuesDialog dialog(nullptr, project, result);
    dialog.issueWidgets().first()->editors().first()->setPlainText(QStringLiteral("edited"));
    // Emptied first, so that text left on the clipboard from before cannot make the comparison
    // pass.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(button(dialog, "copyButton"), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), result.toReportText(project));
}

// Blocks differ in length: a form without a proposal takes one row, a form with one takes two
// because of its explanation, and a concept without a text in the checked language has no form
// rows at all. Two results for the same form do not add up; the later one supplies both the text
// and the explanation.
TEST_F(ReviewTranslationIssues, IssueBlockShowsArrowsOnlyForFormsWithProposals)
{
    ReviewTranslationIssuesDialog dialog(nullptr, project,
                                         resultOf({proposal("app:files", "other", "first", "early"),
                                                   proposal("app:files", "other", "%n Dateien", "typo"),
                                                   proposal("app:solo", "", "Allein", "missing")}));
    QGridLayout* grid = issueGrid(dialog);
    // files: separator 1, ID 2, reference 3-4, gap 5, one 6, other 7-8, reset 9.
    EXPECT_EQ(cellText(grid, 2, 1), QStringLiteral("files"));
    // The form stands in brackets after the language; a text without forms shows the language
    // alone.
    EXPECT_EQ(cellText(grid, 3, 0), QStringLiteral("en-US (one)"));
    EXPECT_EQ(cellText(grid, 4, 1), QStringLiteral("%n files"));
    EXPECT_EQ(cellText(grid, 6, 0), QStringLiteral("de-DE (one)"));
    EXPECT_EQ(cellText(grid, 6, 2), QString()) << "no arrow without a proposal";
    EXPECT_EQ(cellText(grid, 7, 0), QStringLiteral("de-DE (other)"));
    EXPECT_EQ(cellText(grid, 7, 2), QStringLiteral("<button>"));
    EXPECT_EQ(cellText(grid, 7, 3), QStringLiteral("%n Dateien")) << "the later result of a form";
    EXPECT_EQ(cellText(grid, 8, 3), QStringLiteral("typo"));
    EXPECT_EQ(cellText(grid, 9, 1), QStringLiteral("<button>"));
    // solo: separator 10, ID 11, reference 12, gap 13, reset 14; no editor.
    EXPECT_EQ(cellText(grid, 11, 1), QStringLiteral("solo"));
    EXPECT_EQ(cellText(grid, 12, 1), QStringLiteral("Alone"));
    EXPECT_EQ(cellText(grid, 14, 1), QStringLiteral("<button>"));
    // "solo" has a proposal but no German translation it could be written to, so its block shows
    // just the reference and the reset button.
    EXPECT_TRUE(dialog.issueWidgets().at(1)->editors().isEmpty());

    // Arrow, then "Reset to original": the editor shows the project's text
    // again and "Ok" changes nothing.
    QUndoStack* stack = project->undoStack();
    const int before = stack->count();
    // Row 7 holds the "other" form with its arrow, row 9 the reset button of the same block. The
    // text goes from "%n Datein" to "%n Dateien" and back before Ok is clicked.
    runWith(dialog, [&] {
        QTest::mouseClick(qobject_cast<QPushButton*>(cell(grid, 7, 2)), Qt::LeftButton);
        EXPECT_EQ(cellText(grid, 7, 1), QStringLiteral("%n Dateien"));
        QTest::mouseClick(qobject_cast<QPushButton*>(cell(grid, 9, 1)), Qt::LeftButton);
        EXPECT_EQ(cellText(grid, 7, 1), QStringLiteral("%n Datein"));
        QTest::mouseClick(button(dialog, "okButton"), Qt::LeftButton);
    });
    EXPECT_EQ(german("files/other"), QStringLiteral("%n Datein"));
    ASSERT_EQ(stack->count(), before + 1);
    int changes = 0;
    const QUndoCommand* step = stack->command(before);
    for (int i = 0; i < step->childCount(); ++i)
        changes += step->child(i)->text() == QLatin1String("change translation");
    // The step is there, but an editor that ends up with the project's own text adds no change to
    // it.
    EXPECT_EQ(changes, 0);
}


// A long result opens with its first blocks and builds the others between
// the passes of the event loop; once built, the grid is the one a short
// result's blocks make, and Ok writes the edits of the later blocks too.
TEST_F(ReviewTranslationIssues, LongResultsBuildTheirLaterBlocksAfterOpening)
{
    // "app" is the folder's first child; the cast gives null if another kind of node is there,
    // which the next line catches.
    auto* package = dynamic_cast<PackageNode*>(project->folderNode()->children()->at(0));
    ASSERT_NE(package, nullptr);
    QList<ConsistencyCheckResult> results;
    QStringList ids;
    for (int i = 0; i < 40; ++i) {
        // The number is padded to two digits so that sorting by text equals counting: "n02" comes
        // before "n10", while "n2" would come after it. Only then does ids match the ascending
        // order in which the dialog lists them.
        const QString name = QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0'));
        auto* concept = addPathNode<ConceptNode>(package, name);
        addTranslation(concept, QStringLiteral("en-US"), QString(), QStringLiteral("Hello ") + name);
        germanOf[name] = addTranslation(concept, QStringLiteral("de-DE"), QString(), QStringLiteral("Hallo ") + name);
        results << ConsistencyCheckResult(QStringLiteral("app:") + name, QStringLiteral("de-DE"), QString(),
                                          QStringLiteral("Servus ") + name, QStringLiteral("why"));
        ids << QStringLiteral("app:") + name;
    }
    ReviewTranslationIssuesDialog dialog(nullptr, project, resultOf(results));
    EXPECT_EQ(dialog.shownTranslationIds(), ids) << "every ID is listed from the start";
    // How many blocks are there at the start is left open; it must just be fewer than all 40.
    EXPECT_LT(dialog.issueWidgets().size(), 40);
    EXPECT_TRUE(dialog.hasPendingBlocks());

    const int result = runWith(dialog, [&] {
        // The dialog closes in any case, so a failure cannot hang the run.
        QElapsedTimer waited;
        waited.start();
        // qWait() runs the event loop in which the remaining blocks are built. The limit of 10000
        // ms ends the wait if they do not all come.
        while (dialog.hasPendingBlocks() && waited.elapsed() < 10000)
            QTest::qWait(10);
        // The checks in this lambda are EXPECT and not ASSERT: a failed ASSERT returns at once,
        // would skip the click on Ok and leave exec() running.
        EXPECT_EQ(dialog.issueWidgets().size(), 40);
        // Seven rows a block, each block right below the one before, and one
        // stretching row after the last.
        QGridLayout* grid = issueGrid(dialog);
        QStringList expected;
        QStringList column1;
        for (int i = 0; i < 40; ++i) {
            const QString name = QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0'));
            expected << QStringLiteral("<widget>") << name << QStringLiteral("Hello ") + name
                     << QString() << QStringLiteral("Hallo ") + name << QString() << QStringLiteral("<button>");
        }
        // The 40 blocks fill rows 1 to 280, and this empty entry belongs to the stretching row
        // 281.
        expected << QString();
        int stretching = 0;
        for (int row = 1; row < grid->rowCount(); ++row) {
            column1 << cellText(grid, row, 1);
            // The stretch has to move down as blocks are added below. If it stayed on a row that
            // was once the last, this count would be more than 1 and a hole would open between two
            // blocks.
            stretching += grid->rowStretch(row) > 0 ? 1 : 0;
        }
        EXPECT_EQ(column1, expected);
        EXPECT_EQ(stretching, 1);
        EXPECT_EQ(grid->rowStretch(grid->rowCount() - 1), 100);
        // The later blocks are shown and laid out below one another, not
        // left hidden or piled up where the grid never placed them.
        QCoreApplication::processEvents();
        // Starts below 0, so that a first editor at the very top still counts as placed. From then
        // on each editor must lie lower than the one before; a widget the layout never placed
        // stays at its initial position and fails this test.
        int previousTop = -1;
        int unplaced = 0;
        for (ReviewTranslationIssueWidget* issue : dialog.issueWidgets()) {
            QTextEdit* editor = issue->editors().value(0);
            if (!editor || editor->isHidden() || editor->y() <= previousTop)
                ++unplaced;
            if (editor)
                previousTop = editor->y();
        }
        EXPECT_EQ(unplaced, 0);

        // last() must not be called on an empty list, and a failed EXPECT above does not end the
        // lambda. The last block is that of "n39", so this edit checks that a block added after
        // opening is saved as well.
        if (!dialog.issueWidgets().isEmpty())
            dialog.issueWidgets().last()->editors().first()->setPlainText(QStringLiteral("Tschau"));
        QTest::mouseClick(button(dialog, "okButton"), Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(german("n39"), QStringLiteral("Tschau"));
    // The first block was not edited, so its text must be unchanged, although a proposal was shown
    // for it.
    EXPECT_EQ(german("n00"), QStringLiteral("Hallo n00"));
}

// Every widget of the blocks takes its look from one sheet on the grid's
// frame: each must still show its own look and no other's, and follow a
// switch between light and dark.
TEST_F(ReviewTranslationIssues, BlockWidgetsShowTheirOwnLooksInEitherScheme)
{
    ColorSchemeSwitch scheme;
    // Restores the light scheme in its destructor, so that a failed ASSERT, which leaves the test
    // early, does not pass the dark colours on to later tests. It is declared after scheme and
    // therefore destroyed before it, while its reference is still valid.
    struct LightAgain {
        ColorSchemeSwitch& scheme;
        ~LightAgain()
        {
            scheme.toLight();
            reapplyTheme();
        }
    } lightAgain{scheme};
    // Starts from a fixed scheme, so that the first comparison does not depend on the settings of
    // the machine.
    scheme.toLight();
    recomputeThemeColors();
    reapplyTheme();

    ReviewTranslationIssuesDialog dialog(nullptr, project, resultOf({proposal("app:files", "other", "%n Dateien", "typo")}));
    dialog.show();
    // Pixels are read further down, so the dialog must really be shown, with its widgets styled
    // and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QGridLayout* grid = issueGrid(dialog);
    // files: separator 1, ID 2, reference 3-4, gap 5, one 6, other 7-8, reset 9.
    const auto looks = [&] {
        // Takes the colour of the pixel in the middle of the top edge, where the border is drawn.
        // A border colour from a style sheet cannot be read from the palette, so the widget is
        // rendered.
        const auto topEdge = [&](int row, int column) {
            QWidget* widget = cell(grid, row, column);
            return widget->grab().toImage().pixelColor(widget->width() / 2, 0).name();
        };
        const auto textColor = [&](int row, int column) {
            return cell(grid, row, column)->palette().color(QPalette::WindowText).name();
        };
        // Gives for example "bold 13" or "13". pixelSize() is -1 for a font set in points, which
        // still compares correctly, because the expected value is taken from the default font in
        // the same way.
        const auto font = [&](int row, int column) {
            const QFont f = cell(grid, row, column)->font();
            return QStringLiteral("%1%2").arg(f.bold() ? QStringLiteral("bold ") : QString()).arg(f.pixelSize());
        };
        // In order: the borders of a reference, of an editor and of a proposal, the text colour of
        // the explanation, and the fonts of the ID, of a language label and of the reset button.
        return QStringList{topEdge(4, 1), topEdge(7, 1), topEdge(7, 3), textColor(8, 3), font(2, 1), font(3, 0),
                           font(9, 1)};
    };
    // Reads the theme's colours when it is called, so the same lambda gives the light values now
    // and the dark ones after the switch. The border colour is shared by all three fields, the ID
    // is the default font in bold, and the reset button has its own size of 10.
    const auto expected = [] {
        const QString border = QColor(windowShade4).name();
        const QString plain = QString::number(QFont().pixelSize());
        return QStringList{border, border, border, hintTextColor().name(), QStringLiteral("bold ") + plain, plain,
                           QStringLiteral("10")};
    };
    EXPECT_EQ(looks(), expected());

    // Keeps a copy, because windowShade4 itself changes with the scheme.
    const QString light = windowShade4;
    scheme.toDark();
    reapplyTheme();
    // If the shade were the same in both schemes, the comparison after it would also pass for
    // widgets that had kept their old look.
    ASSERT_NE(windowShade4, light);
    EXPECT_EQ(looks(), expected());
}
