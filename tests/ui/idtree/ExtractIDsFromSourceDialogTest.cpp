/*
 * Drives the dialog that offers IDs referenced in source code but not yet in the project, mostly
 * through its own widgets. Each dialog test fills the reference index by hand through
 * ExtractFixture, so it needs no source files, builds the dialog on the fixture's controller, then
 * selects rows, clicks buttons or emits signals. Results are read back from the list, the labels,
 * the project tree, the ignore list and the usage metrics. Concepts and ignored IDs that matter
 * from the start are added before the dialog is built. The dialog is declared after the sandbox
 * and the fixture, so it is destroyed while its settings and controller still exist.
 */
#include "ui/idtree/ExtractIDsFromSourceDialog.h"

#include "ui/idtree/CustomListWidget.h"

#include "core/GSettings.h"
#include "core/Metrics.h"
#include "model/EditorConfiguration.h"
#include "model/FileNode.h"
#include "property/GUndoStack.h"
#include "property/PropertyValues.h"
#include "services/help/ErrorDialog.h"
#include "services/xref/XrefDatabase.h"
#include "services/xref/XrefView.h"
#include "support/QtPrinters.h"
#include "support/SettingsSandbox.h"

#include "DialogTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

using namespace DialogTestSupport;

namespace {

QStringList itemTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Walks the rows instead of asking for selectedItems(), so the texts come in list order whatever
// order they were selected in.
QStringList selectedTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected())
            texts << list->item(i)->text();
    }
    return texts;
}

// Replaces the selection with the rows whose text is given. A text without a row is skipped
// silently. Passing several texts needs a list that allows multiple selection, since a single
// selection list would keep just the last one.
void select(QListWidget* list, const QStringList& texts)
{
    list->clearSelection();
    for (int i = 0; i < list->count(); ++i) {
        if (texts.contains(list->item(i)->text()))
            list->item(i)->setSelected(true);
    }
}

struct ExtractFixture : ControllerProject
{
    explicit ExtractFixture(const QStringList& referenced, const QString& framework = QStringLiteral("generic-json"))
        : ControllerProject(framework)
    {
        // Sets the IDs without emitting refreshFinished(): the dialog is built later and takes the
        // list as it finds it. A test that changes the IDs under an open dialog emits the signal
        // itself.
        controller->xrefDatabase()->setReferencedIds(referenced);
    }
};

// Closes the error dialog once it is up, keeping its rows.
QStringList closeErrorDialogWhenShown(QStringList* rows, std::function<void()> whileOpen = {})
{
    // Has to be set up before the click that opens the error dialog, because the click returns
    // only after that dialog has closed. The zero timer fires inside the dialog's event loop. The
    // step writes through the rows pointer, so the caller's list must live until then.
    whenShown<GErrorDialog>([rows, whileOpen](GErrorDialog* dialog) {
        // The dialog forgets its rows as it opens: read the shown ones, one
        // table each, the message in the second cell.
        const auto* view = dialog->findChild<QTextBrowser*>(QStringLiteral("errorView"));
        rows->clear();
        for (QTextFrame* child : view->document()->rootFrame()->childFrames()) {
            if (auto* table = qobject_cast<QTextTable*>(child)) {
                QTextCursor cell = table->cellAt(0, 1).firstCursorPosition();
                // Stretches the cursor over the whole cell, because selectedText() gives just what
                // lies between anchor and position.
                cell.setPosition(table->cellAt(0, 1).lastCursorPosition().position(), QTextCursor::KeepAnchor);
                *rows << cell.selectedText();
            }
        }
        // Runs while the error dialog is still open, which lets a test change state in the middle
        // of an add.
        if (whileOpen)
            whileOpen();
        dialog->accept();
    });
    return {};
}

} // namespace

// Three referenced IDs give one row: "known" is already a concept and "c" is on the ignore list,
// which leaves "a.b". It is selected without any user action, and the references view shows it.
TEST(ExtractIDsFromSourceDialog, ListsOnlyNewIdsAndSelectsTheFirst)
{
    SettingsSandbox sandbox;
    ExtractFixture p({QStringLiteral("known"), QStringLiteral("c"), QStringLiteral("a.b")});
    p.addConcept(QStringLiteral("known"), QStringLiteral("x"), QString());
    p.project->editorConfiguration()->addIdExtractorIgnore(QStringLiteral("c"));

    ExtractIDsFromSourceDialog dialog(nullptr, p.controller.get());
    const auto& f = dialog.form();
    EXPECT_EQ(dialog.size(), QSize(859, 558));
    EXPECT_EQ(itemTexts(f.conceptsListWidget), QStringList{QStringLiteral("a.b")});
    EXPECT_EQ(selectedTexts(f.conceptsListWidget), QStringList{QStringLiteral("a.b")});
    EXPECT_EQ(f.xrefView->shownId(), QStringLiteral("a.b"));
    // The dialog is not shown in this test, so isVisible() would be false for its children.
    // isVisibleTo() tells whether the widget would appear together with the dialog.
    EXPECT_FALSE(f.packageComboBox->isVisibleTo(&dialog)) << "one package";
    EXPECT_FALSE(f.errorLabel->isVisibleTo(&dialog));
    EXPECT_TRUE(f.addIdsButton->isEnabled());
    EXPECT_TRUE(f.addAllIdsButton->isEnabled());
}

// Without rows there is no selection either, so the two buttons for selected IDs are off along
// with the two for the whole list.
TEST(ExtractIDsFromSourceDialog, EmptyListShowsThePlaceholderAndDisablesTheAllButtons)
{
    SettingsSandbox sandbox;
    ExtractFixture p({});
    ExtractIDsFromSourceDialog dialog(nullptr, p.controller.get());
    const auto& f = dialog.form();
    EXPECT_EQ(f.conceptsListWidget->placeholderText(), QStringLiteral("No new translation IDs found."));
    EXPECT_FALSE(f.addAllIdsButton->isEnabled());
    EXPECT_FALSE(f.ignoreAllIdsButton->isEnabled());
    EXPECT_FALSE(f.addIdsButton->isEnabled());
    EXPECT_FALSE(f.ignoreIdsButton->isEnabled());
}

// IDs that cannot be created are still listed. "x..y" has an empty segment, and "known.sub" would
// have to nest below "known", which is already a concept.
TEST(ExtractIDsFromSourceDialog, ProblemsShowAsWarnings)
{
    SettingsSandbox sandbox;
    ExtractFixture p({QStringLiteral("ok"), QStringLiteral("x..y"), QStringLiteral("known.sub")});
    p.addConcept(QStringLiteral("known"), QStringLiteral("x"), QString());
    ExtractIDsFromSourceDialog dialog(nullptr, p.controller.get());
    const auto& f = dialog.form();
    QListWidget* list = f.conceptsListWidget;
    // The isVisible() checks below can be true only for children of a shown dialog.
    dialog.show();

    select(list, {QStringLiteral("x..y")});
    EXPECT_TRUE(f.errorLabel->isVisible());
    EXPECT_EQ(f.errorLabel->text(), QStringLiteral("Warning: ID must not contain '..'"));
    // Nothing in the selection can be created, so adding is off. Ignoring does not need a valid ID
    // and stays on.
    EXPECT_FALSE(f.addIdsButton->isEnabled());
    EXPECT_TRUE(f.ignoreIdsButton->isEnabled());

    // Two failing IDs give a general text instead of the reason of either one.
    select(list, {QStringLiteral("x..y"), QStringLiteral("known.sub")});
    EXPECT_EQ(f.errorLabel->text(), QStringLiteral("Warning: some ids cannot be created"));
    EXPECT_FALSE(f.addIdsButton->isEnabled());

    select(list, {QStringLiteral("ok")});
    EXPECT_FALSE(f.errorLabel->isVisible());
    EXPECT_TRUE(f.addIdsButton->isEnabled());
}

// With the i18next framework "menu" is refused for lacking a namespace, and the message itself
// contains angle brackets. The item keeps it raw under Qt::UserRole, and the tool tip holds an
// escaped copy.
TEST(ExtractIDsFromSourceDialog, MessagesWithAngleBracketsStayText)
{
    SettingsSandbox sandbox;
    ExtractFixture p({QStringLiteral("menu")}, QStringLiteral("i18next"));
    ExtractIDsFromSourceDialog dialog(nullptr, p.controller.get());
    const auto& f = dialog.form();
    const QString message = QStringLiteral("Namespace required (e.g. <namespace>:<id>)");
    QListWidgetItem* item = f.conceptsListWidget->item(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->data(Qt::UserRole).toString(), message);
    const QString toolTip = item->data(Qt::ToolTipRole).toString();
    EXPECT_TRUE(toolTip.contains(QStringLiteral("&lt;namespace&gt;"))) << toolTip.toStdString();
    // Renders the tool tip as HTML and compares the plain text. An unescaped placeholder would be
    // taken for a tag and be lost here.
    QTextDocument shown;
    shown.setHtml(toolTip);
    EXPECT_EQ(shown.toPlainText(), message);
    // A plain text label takes the message unescaped, behind its prefix. No select() call is
    // needed, because the first row is selected from the start.
    EXPECT_EQ(f.errorLabel->textFormat(), Qt::PlainText);
    EXPECT_EQ(f.errorLabel->text(), QStringLiteral("Warning: ") + message);
}

// A mixed selection: "a.b" is created and leaves the list, while "x..y" fails, is reported and
// stays as the only selected row. "c" was not selected and is left alone.
TEST(ExtractIDsFromSourceDialog, AddingReportsFailuresAndKeepsThemSelected)
{
    SettingsSandbox sandbox;
    ExtractFixture p({QStringLiteral("a.b"), QStringLiteral("c"), QStringLiteral("x..y")});
    ExtractIDsFromSourceDialog dialog(nullptr, p.controller.get());
    const auto& f = dialog.form();
    QListWidget* list = f.conceptsListWidget;
    dialog.show();
    select(list, {QStringLiteral("a.b"), QStringLiteral("x..y")});
    // One ID that can be created is enough to enable the button, unlike the selection in
    // ProblemsShowAsWarnings where both fail.
    ASSERT_TRUE(f.addIdsButton->isEnabled());

    QStringList rows;
    closeErrorDialogWhenShown(&rows);
    QTest::mouseClick(f.addIdsButton, Qt::LeftButton);

    ASSERT_EQ(rows.size(), 1);
    // Accepts the apostrophes escaped or plain, so the check does not depend on how the error
    // dialog shows them.
    EXPECT_TRUE(rows.first().contains(QStringLiteral("x..y: ID must not contain &#x27;..&#x27;"))
                || rows.first().contains(QStringLiteral("x..y: ID must not contain '..'")))
        << rows.first().toStdString();
    EXPECT_EQ(itemTexts(list), (QStringList{QStringLiteral("c"), QStringLiteral("x..y")}));
    EXPECT_EQ(selectedTexts(list), QStringList{QStringLiteral("x..y")});
    // Only the ID that worked is handed out, as its node. The dot splits "a.b" into two levels
    // below the package, hence the path main, a, b.
    ASSERT_EQ(dialog.addedNodes().size(), 1);
    EXPECT_EQ(dialog.addedNodes().first()->treePath(),
              (QStringList{QStringLiteral("main"), QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_NE(p.project->nodeAtPath({QStringLiteral("main"), QStringLiteral("a"), QStringLiteral("b")}), nullptr);
}

// When the added row is gone, the selection moves to the row that followed it, here from "a" to
// "b", and the references view moves along.
TEST(ExtractIDsFromSourceDialog, AddingSelectsTheNextItem)
{
    SettingsSandbox sandbox;
    ExtractFixture p({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    ExtractIDsFromSourceDialog dialog(nullptr, p.controller.get());
    QListWidget* list = dialog.form().conceptsListWidget;
    dialog.show();
    select(list, {QStringLiteral("a")});
    QTest::mouseClick(dialog.form().addIdsButton, Qt::LeftButton);
    EXPECT_EQ(itemTexts(list), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(selectedTexts(list), QStringList{QStringLiteral("b")});
    EXPECT_EQ(dialog.form().xrefView->shownId(), QStringLiteral("b"));
}

TEST(ExtractIDsFromSourceDialog, ScanEndingWhileTheErrorDialogIsOpenIsSafe)
{
    SettingsSandbox sandbox;
    ExtractFixture p({QStringLiteral("a"), QStringLiteral("x..y"), QStringLiteral("z")});
    ExtractIDsFromSourceDialog dialog(nullptr, p.controller.get());
    QListWidget* list = dialog.form().conceptsListWidget;
    dialog.show();
    select(list, {QStringLiteral("a"), QStringLiteral("x..y")});

    QStringList rows;
    XrefDatabase* xref = p.controller->xrefDatabase().data();
    // Imitates a scan that ends in the middle of the add. The IDs are set before the signal is
    // emitted, so that the refill reads the new ones. "z" is no longer referenced and disappears;
    // "a" still is, but it has become a concept and is not offered again.
    closeErrorDialogWhenShown(&rows, [xref] {
        xref->setReferencedIds({QStringLiteral("a"), QStringLiteral("new"), QStringLiteral("x..y")});
        emit xref->refreshFinished();
    });
    QTest::mouseClick(dialog.form().addIdsButton, Qt::LeftButton);

    EXPECT_EQ(rows.size(), 1);
    // The refill dropped every item, the remembered one too.
    EXPECT_EQ(itemTexts(list), (QStringList{QStringLiteral("new"), QStringLiteral("x..y")}));
    // The failed "x..y" would otherwise be selected again, as in
    // AddingReportsFailuresAndKeepsThemSelected. The row now showing that text is a new item, so
    // nothing is selected.
    EXPECT_EQ(selectedTexts(list), QStringList{});
    EXPECT_FALSE(list->item(1)->data(Qt::UserRole).toString().isEmpty()) << "validated again";
}

TEST(ExtractIDsFromSourceDialog, IgnoringAndResettingTheIgnoreList)
{
    SettingsSandbox sandbox;
    ExtractFixture p({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    ExtractIDsFromSourceDialog dialog(nullptr, p.controller.get());
    const auto& f = dialog.form();
    QListWidget* list = f.conceptsListWidget;
    dialog.show();
    EXPECT_TRUE(f.resetIgnoresLabel->text().contains(QStringLiteral("Reset ignore list (empty)")));

    select(list, {QStringLiteral("a")});
    QTest::mouseClick(f.ignoreIdsButton, Qt::LeftButton);
    EXPECT_TRUE(f.resetIgnoresLabel->text().contains(QStringLiteral("Reset ignore list (1 ID)")));
    EXPECT_EQ(selectedTexts(list), QStringList{QStringLiteral("b")});

    // Two more IDs join the one ignored before. The label has to count the whole ignore list, 1 +
    // 2 = 3, and not just the last batch.
    select(list, {QStringLiteral("b"), QStringLiteral("c")});
    QTest::mouseClick(f.ignoreIdsButton, Qt::LeftButton);
    EXPECT_TRUE(f.resetIgnoresLabel->text().contains(QStringLiteral("Reset ignore list (3 IDs)")));
    EXPECT_EQ(itemTexts(list), QStringList{QStringLiteral("d")});
    EXPECT_EQ(selectedTexts(list), QStringList{QStringLiteral("d")});
    // The ignore list is held by the project's editor configuration, so it is checked there and
    // not only in the label.
    EXPECT_EQ(p.project->editorConfiguration()->idExtractorIgnoresProperty()->value(),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));

    // Emits the link's signal directly, which spares the test from finding the link's position
    // inside the label.
    emit f.resetIgnoresLabel->linkActivated(QStringLiteral("#"));
    EXPECT_TRUE(f.resetIgnoresLabel->text().contains(QStringLiteral("Reset ignore list (empty)")));
    EXPECT_EQ(itemTexts(list), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                            QStringLiteral("d")}));
    // The refill brings back all four IDs but keeps "d" selected, instead of falling back to the
    // first row.
    EXPECT_EQ(selectedTexts(list), QStringList{QStringLiteral("d")});
}

// Here the ignore list goes from empty to two in one click, without a count of one in between, and
// the label must use the plural. The selection lands on "c", the row after the ignored ones.
TEST(ExtractIDsFromSourceDialog, IgnoringTwoOnAnEmptyListShowsTwo)
{
    SettingsSandbox sandbox;
    ExtractFixture p({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    ExtractIDsFromSourceDialog dialog(nullptr, p.controller.get());
    const auto& f = dialog.form();
    dialog.show();
    select(f.conceptsListWidget, {QStringLiteral("a"), QStringLiteral("b")});
    QTest::mouseClick(f.ignoreIdsButton, Qt::LeftButton);
    EXPECT_TRUE(f.resetIgnoresLabel->text().contains(QStringLiteral("Reset ignore list (2 IDs)")));
    EXPECT_EQ(selectedTexts(f.conceptsListWidget), QStringList{QStringLiteral("c")});
}

TEST(ExtractIDsFromSourceDialog, ReferencesViewAskingForSettingsEndsWithTwo)
{
    SettingsSandbox sandbox;
    ExtractFixture p({QStringLiteral("a")});
    ExtractIDsFromSourceDialog dialog(nullptr, p.controller.get());
    XrefView* view = dialog.form().xrefView;
    // Queued before exec(), which blocks until the dialog ends; the timer fires in its event loop.
    // The result 2 differs from QDialog's Rejected (0) and Accepted (1), so a caller can tell this
    // ending apart.
    QTimer::singleShot(0, [view] { emit view->configureXrefViewClicked(QStringLiteral("sourceRoot")); });
    EXPECT_EQ(dialog.exec(), 2);
}

// Each run has a new project, but the usage counter lives in the settings and carries over, so six
// runs count from 1 to 6. The event carries the bucket and not the count: run 1 gives "1", runs 2
// to 5 give "2-5" and run 6 gives ">5".
TEST(ExtractIDsFromSourceDialog, RunsThatAddReportTheirUse)
{
    SettingsSandbox sandbox;
    Metrics::init(QStringLiteral("test"));
    Metrics::instance()->setEnabled(true);
    const QStringList expected{QStringLiteral("1"), QStringLiteral("2-5"), QStringLiteral("2-5"),
                               QStringLiteral("2-5"), QStringLiteral("2-5"), QStringLiteral(">5")};
    for (int run = 0; run < expected.size(); ++run) {
        SCOPED_TRACE(run + 1);
        ExtractFixture p({QStringLiteral("id%1").arg(run)});
        {
            // The inner block destroys the dialog before the counter and the queue are read, so
            // whatever it reports while closing is included.
            ExtractIDsFromSourceDialog dialog(nullptr, p.controller.get());
            QTest::mouseClick(dialog.form().addAllIdsButton, Qt::LeftButton);
        }
        EXPECT_EQ(GSettings().usageCounter(QStringLiteral("extractIDsFromSource")), run + 1);
        ASSERT_FALSE(Metrics::instance()->queuedEvents().isEmpty());
        const QJsonObject properties = Metrics::instance()->queuedEvents().last().properties;
        EXPECT_EQ(properties.value(QStringLiteral("name")).toString(), QStringLiteral("usage count: id extraction"));
        EXPECT_EQ(properties.value(QStringLiteral("value")).toString(), expected.at(run));
    }
    // Baseline for a dialog that closes without adding: the queue must not grow, and the counter
    // must stay at the 6 reached above.
    const qsizetype events = Metrics::instance()->queuedEvents().size();
    {
        ExtractFixture p({QStringLiteral("unused")});
        ExtractIDsFromSourceDialog dialog(nullptr, p.controller.get());
    }
    EXPECT_EQ(Metrics::instance()->queuedEvents().size(), events) << "nothing added, nothing reported";
    EXPECT_EQ(GSettings().usageCounter(QStringLiteral("extractIDsFromSource")), 6);
    // The metrics instance is shared by the whole process, so it is shut down here to keep it from
    // reaching into later tests.
    Metrics::shutdown();
}

// The limits are inclusive upper bounds. With 0, 1 and 5, the value 2 lies above 1 and not above
// 5, so its label runs from the previous limit plus one: "2-5". A bucket holding a single number
// shows just that number, and 6 and 100 both lie past the last limit.
TEST(Metrics, BucketLabels)
{
    struct Case
    {
        int value;
        QString label;
    };
    const Case cases[] = {{0, QStringLiteral("0")}, {1, QStringLiteral("1")}, {2, QStringLiteral("2-5")},
                          {5, QStringLiteral("2-5")}, {6, QStringLiteral(">5")}, {100, QStringLiteral(">5")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Metrics::bucket(c.value, {0, 1, 5}), c.label);
    }
}
