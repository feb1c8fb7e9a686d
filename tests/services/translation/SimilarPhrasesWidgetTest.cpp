/*
 * Drives a SimilarPhrasesWidget through focus and selection changes and checks the buttons it
 * lists, the text it signals and what a click writes back. The fixture holds a small project, a
 * selection model and the panel. A test adds its concepts first, then creates the panel, puts a
 * spy on newResultAvailable and only then moves the focus or selection, so that no result signal
 * is missed. Searches run on the global thread pool, so results are awaited through the event
 * loop, and a check that nothing was searched drains the pool first.
 */
#include "services/translation/SimilarPhrasesWidget.h"

#include "model/ModelTestSupport.h"
#include "model/PackageNode.h"
#include "project/ItemSelectionModel.h"
#include "property/GUndoStack.h"
#include "services/translation/PoolBlocker.h"
#include "services/translation/SuggestionButton.h"
#include "widgets/GResizingTextEdit.h"

#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

using namespace ModelTestSupport;

namespace {

// Both texts are compared with the label's raw text, so the markup belongs to the value.
const QString noneFound = QStringLiteral("<i>no similar phrases found</i>");
const QString searching = QStringLiteral("<i>searching...</i>");

// A shown panel over a project in "en" (primary) and "de".
class SimilarPhrasesPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        project = makeProject();
        addLanguage(project.get(), QStringLiteral("en"));
        addLanguage(project.get(), QStringLiteral("de"));
        project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
        package = addNode<PackageNode>(project->folderNode(), QStringLiteral("pkg"));
        selection.setProject(project.get());
    }

    void TearDown() override
    {
        // The panel goes while the project and the selection model still exist; then the pool is
        // drained, so that no search task runs on into the next test.
        panel.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    // Both translations are in place before the concept joins the package, so the package never
    // holds a half-filled one. An empty de text makes an untranslated ID.
    ConceptNode* add(const QString& name, const QString& en, const QString& de)
    {
        auto* concept = new ConceptNode(project.get());
        concept->nameProperty()->setValue(name);
        addTranslation(concept, QStringLiteral("en"), QString(), en);
        addTranslation(concept, QStringLiteral("de"), QString(), de);
        package->children()->add(static_cast<Property*>(concept));
        return concept;
    }

    void createPanel()
    {
        panel = std::make_unique<SimilarPhrasesWidget>(nullptr, &selection);
        panel->resize(400, 600);
        panel->setProject(project);
        panel->show();
        panel->activateWindow();
        // Qt delivers window shortcuts only in the active window, and one test sends Ctrl+4 to the
        // panel.
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    }

    // Focusing the German translation makes "de" the language to fill, while the search compares
    // the primary English texts.
    void focus(ConceptNode* concept)
    {
        selection.setFocus(concept, concept->translation(QStringLiteral("de"), QString()), 0, 0);
    }

    // Anything but a single label yields a text that tells what was there, so a failed comparison
    // explains itself: three results give "<3 widgets>", a single button gives "<no label>".
    QString message() const
    {
        if (panel->resultWidgets().size() != 1)
            return QStringLiteral("<%1 widgets>").arg(panel->resultWidgets().size());
        auto* label = qobject_cast<QLabel*>(panel->resultWidgets().first());
        return label ? label->text() : QStringLiteral("<no label>");
    }

    // Keeps the order of resultWidgets() and leaves out labels; the shortcut check depends on that
    // order.
    QList<SuggestionButton*> buttons() const
    {
        QList<SuggestionButton*> result;
        for (QWidget* widget : panel->resultWidgets()) {
            if (auto* button = qobject_cast<SuggestionButton*>(widget))
                result << button;
        }
        return result;
    }

    // Members are destroyed in reverse order, so the settings sandbox is there before the project
    // and outlives everything else.
    SettingsSandbox settings;
    ProjectPtr project;
    PackageNode* package = nullptr;
    ItemSelectionModel selection;
    std::unique_ptr<SimilarPhrasesWidget> panel;
};

} // namespace

TEST_F(SimilarPhrasesPanel, ListsAtMostEightTranslatedPhrasesWithTheirKeys)
{
    ConceptNode* searched = add(QStringLiteral("s"), QStringLiteral("Open the file"), QString());
    // Twelve candidates, four more than the list may hold. The number in both languages keeps the
    // pairs distinct, as equal pairs would merge into one entry.
    for (int i = 0; i < 12; ++i) {
        add(QStringLiteral("c%1").arg(i), QStringLiteral("Open the file %1").arg(i),
            QStringLiteral("Datei %1 öffnen").arg(i));
    }
    createPanel();
    QSignalSpy results(panel.get(), &SimilarPhrasesWidget::newResultAvailable);
    focus(searched);
    ASSERT_TRUE(results.wait(5000));

    const QList<SuggestionButton*> shown = buttons();
    ASSERT_EQ(shown.size(), 8);
    // The signal carries the whole list as one string, entries separated by '|', so no phrase in
    // this test may contain that character.
    const QStringList texts = results.first().first().toString().split(QLatin1Char('|'));
    ASSERT_EQ(texts.size(), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // Index 0 has Ctrl+2 and index 7 has Ctrl+9; index 2 therefore has Ctrl+4, the key pressed
        // below.
        EXPECT_EQ(shown.at(i)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_2 + i)));
        EXPECT_EQ(texts.at(i), QStringLiteral("%1 (%2)").arg(shown.at(i)->suggestionText(),
                                                             shown.at(i)->secondTextView()->toPlainText()));
    }

    // A key takes its text into the focused translation, as one undo step.
    const QString third = shown.at(2)->suggestionText();
    const int steps = project->undoStack()->count();
    QSignalSpy clicked(shown.at(2), &QPushButton::clicked);
    // A layout shows new children from the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.at(2)->isVisible(); }, 5000));
    QTest::keyClick(panel.get(), Qt::Key_4, Qt::ControlModifier);
    // The click may already have happened inside keyClick. Waiting without looking at the count
    // would then time out, since wait() needs a further signal.
    ASSERT_TRUE(clicked.count() == 1 || clicked.wait(2000));
    EXPECT_EQ(searched->translation(QStringLiteral("de"), QString())->text(), third);
    EXPECT_EQ(project->undoStack()->count(), steps + 1);
    EXPECT_EQ(project->undoStack()->undoText(), QStringLiteral("change translation"));
}

TEST_F(SimilarPhrasesPanel, ListsARepeatedPairOnceAndSkipsUntranslatedIds)
{
    ConceptNode* searched = add(QStringLiteral("s"), QStringLiteral("Save changes"), QString());
    ConceptNode* lonely = add(QStringLiteral("l"), QStringLiteral("Print the page"), QString());
    add(QStringLiteral("a"), QStringLiteral("Save changes"), QStringLiteral("Änderungen speichern"));
    add(QStringLiteral("b"), QStringLiteral("Save changes"), QStringLiteral("Änderungen speichern"));
    // "c" and "d" are close matches but have no German text, so they have nothing to offer to a
    // focused German translation.
    add(QStringLiteral("c"), QStringLiteral("Save the changes"), QString());
    add(QStringLiteral("d"), QStringLiteral("Print the pages"), QString());
    createPanel();
    QSignalSpy results(panel.get(), &SimilarPhrasesWidget::newResultAvailable);
    focus(searched);
    ASSERT_TRUE(results.wait(5000));
    EXPECT_EQ(results.last().first().toString(), QStringLiteral("Änderungen speichern (Save changes)"));
    EXPECT_EQ(buttons().size(), 1);

    // The only near match is the untranslated "d": the search still reports, with an empty string,
    // and the panel shows a label instead of staying blank.
    focus(lonely);
    ASSERT_TRUE(results.wait(5000));
    EXPECT_EQ(results.last().first().toString(), QString());
    EXPECT_EQ(message(), noneFound);
}

TEST_F(SimilarPhrasesPanel, ClearsForAnEmptyTextAndSearchesOnlyWhileShown)
{
    ConceptNode* searched = add(QStringLiteral("s"), QStringLiteral("Close window"), QString());
    ConceptNode* empty = add(QStringLiteral("e"), QString(), QString());
    add(QStringLiteral("a"), QStringLiteral("Close windows"), QStringLiteral("Fenster schließen"));
    createPanel();
    QSignalSpy results(panel.get(), &SimilarPhrasesWidget::newResultAvailable);
    focus(searched);
    ASSERT_TRUE(results.wait(5000));
    ASSERT_EQ(buttons().size(), 1);

    // An empty text starts no search; the old list goes at the next display.
    focus(empty);
    // With nothing to search the display is due after 20 ms; a started search sets 500 ms, as the
    // test with the blocked pool shows.
    EXPECT_EQ(panel->displayTimer().interval(), 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->resultWidgets().isEmpty(); }, 5000));
    // A worker's result would reach this thread as a queued event, so the pool is drained and the
    // events are processed before the count can prove that no search ran.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(results.count(), 1);

    // Hidden, a focus change searches nothing; showing the panel does.
    panel->hide();
    focus(searched);
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(50);
    EXPECT_EQ(results.count(), 1);
    panel->show();
    ASSERT_TRUE(results.wait(5000));
    EXPECT_EQ(buttons().size(), 1);
}

TEST_F(SimilarPhrasesPanel, ShowsSearchingOnlyForSlowSearchesAndWritesTheNowFocusedTranslation)
{
    ConceptNode* searched = add(QStringLiteral("s"), QStringLiteral("Export as PDF"), QString());
    ConceptNode* other = add(QStringLiteral("o"), QStringLiteral("Import a picture"), QString());
    add(QStringLiteral("a"), QStringLiteral("Export as PNG"), QStringLiteral("Als PNG exportieren"));
    createPanel();
    QSignalSpy results(panel.get(), &SimilarPhrasesWidget::newResultAvailable);
    {
        // Keeps the pool busy so that the search can't finish before release(), which makes it
        // slow on demand.
        PoolBlocker blocker;
        focus(searched);
        EXPECT_EQ(panel->displayTimer().interval(), 500);
        // Before the 500 ms are over the text must not appear, so a quick search never flashes it.
        EXPECT_NE(message(), searching);
        ASSERT_TRUE(QTest::qWaitFor([&] { return message() == searching; }, 5000));
        blocker.release();
        ASSERT_TRUE(results.wait(5000));
    }
    ASSERT_EQ(buttons().size(), 1);
    // A timer still running here could put "searching..." over the finished list.
    EXPECT_FALSE(panel->displayTimer().isActive());

    // The list serves whatever translation has the focus at the click.
    SuggestionButton* button = buttons().first();
    // Hidden first, because focusing the other translation would otherwise start a new search and
    // replace the button held here.
    panel->hide();
    focus(other);
    button->click();
    EXPECT_EQ(other->translation(QStringLiteral("de"), QString())->text(), QStringLiteral("Als PNG exportieren"));
    EXPECT_EQ(searched->translation(QStringLiteral("de"), QString())->text(), QString());
}

TEST_F(SimilarPhrasesPanel, WithoutAFocusedTranslationTheSelectedIdIsSearched)
{
    ConceptNode* searched = add(QStringLiteral("s"), QStringLiteral("Save changes"), QString());
    ConceptNode* lonely = add(QStringLiteral("l"), QStringLiteral("Print the page"), QString());
    add(QStringLiteral("a"), QStringLiteral("Save changes now"), QStringLiteral("Jetzt speichern"));
    add(QStringLiteral("b"), QStringLiteral("Save the changes"), QString());
    createPanel();
    QSignalSpy results(panel.get(), &SimilarPhrasesWidget::newResultAvailable);

    // Selected in the ID list, no field focused: the similar IDs by their
    // source text, untranslated ones too.
    selection.setSelection({searched});
    ASSERT_TRUE(results.wait(5000));
    QStringList shown;
    for (const SuggestionButton* button : buttons())
        shown << button->suggestionText();
    // Sorted, so the check doesn't depend on how the matches are ranked.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Save changes now"), QStringLiteral("Save the changes")}));
    EXPECT_EQ(searched->translation(QStringLiteral("de"), QString())->text(), QString()) << "nothing written";

    selection.setSelection({lonely});
    ASSERT_TRUE(results.wait(5000));
    EXPECT_EQ(message(), noneFound);

    // A focused translation takes over, in its own language.
    focus(searched);
    ASSERT_TRUE(results.wait(5000));
    EXPECT_EQ(results.last().first().toString(), QStringLiteral("Jetzt speichern (Save changes now)"));

    // Several IDs selected and no focus: nothing to compare with.
    selection.setFocus(nullptr, nullptr, 0, 0);
    selection.setSelection({searched, lonely});
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->resultWidgets().isEmpty(); }, 5000));
}
