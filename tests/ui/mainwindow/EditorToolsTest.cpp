/*
 * Exercises the editor's text commands, search and spell checking on real widgets. The command
 * cases put a text and a cursor into a ResizingTextEdit, run one TextEditTools command and compare
 * text, cursor and anchor. The search cases drive a SearchTool over a TranslationIterator on a
 * small project and note each hit as a short string, while the search bar cases press keys and
 * count signals. The spelling cases load a test dictionary into the shared Sonnet loader first and
 * drop that loader afterwards, so what they check has to be built within such a test.
 */
#include "ui/mainwindow/QuickSearchWidget.h"
#include "ui/mainwindow/SearchTool.h"
#include "ui/mainwindow/TextEditTools.h"

#include "languages/SonnetLoader.h"
#include "languages/SonnetSpellCheckDecorator.h"
#include "model/TranslationIterator.h"
#include "support/ColorSchemeSwitch.h"
#include "support/QtPrinters.h"
#include "support/TestSupport.h"
#include "ui/mainwindow/Highlighter.h"
#include "widgets/ResizingTextEdit.h"

#include "EditorTestSupport.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace EditorTestSupport;

// A selectionLength of 0 means that the row has no selection; then only the cursor column counts
// and the command works on the whole text. With a selection, the text around it has to stay as it
// was.
TEST(TextEditTools, CommandsChangeTheSelectionOrTheWholeText)
{
    // Without a selection the cursor keeps its number as long as the new text is long enough: "a
    // \n  b" shrinks from 6 to 3 characters, so a cursor at 6 ends at 3. With one, the result is
    // selected: start 1 and length 4 pick "  y " out of "x  y  z", and the trimmed "y" then lies
    // between anchor 1 and cursor 2.
    const struct {
        const char* name;
        void (TextEditTools::*command)();
        QString text;
        int selectionStart;
        int selectionLength;
        int cursor;
        QString expected;
        int expectedCursor;
        int expectedAnchor;
    } cases[] = {
        {"first letter", &TextEditTools::uppercaseFirstLetter, QStringLiteral("  123 hello"), 0, 0, 4,
         QStringLiteral("  123 Hello"), 4, 4},
        {"first letter, none", &TextEditTools::uppercaseFirstLetter, QStringLiteral("12 3"), 0, 0, 1,
         QStringLiteral("12 3"), 1, 1},
        {"trim lines", &TextEditTools::trimLineByLine, QStringLiteral(" a \n\n b "), 0, 0, 2,
         QStringLiteral("a\n\nb"), 2, 2},
        {"simplify, shorter: cursor to the end", &TextEditTools::simplify, QStringLiteral("a \n  b"), 0, 0, 6,
         QStringLiteral("a b"), 3, 3},
        {"uppercase", &TextEditTools::toUppercase, QStringLiteral("abc"), 0, 0, 1, QStringLiteral("ABC"), 1, 1},
        {"lowercase of a selection", &TextEditTools::toLowercase, QStringLiteral("ABC DEF"), 4, 3, 0,
         QStringLiteral("ABC def"), 7, 4},
        {"trim of a selection stays selected", &TextEditTools::trim, QStringLiteral("x  y  z"), 1, 4, 0,
         QStringLiteral("xy z"), 2, 1},
        {"markup stays text", &TextEditTools::trim, QStringLiteral(" <b>x</b> "), 0, 0, 0, QStringLiteral("<b>x</b>"),
         0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResizingTextEdit edit(nullptr, false);
        edit.setPlainText(c.text);
        QTextCursor cursor = edit.textCursor();
        if (c.selectionLength > 0) {
            cursor.setPosition(c.selectionStart);
            // KeepAnchor moves only the position. For start 4 and length 3 the anchor stays at 4
            // and the cursor goes to 7, the same pair the lowercase row expects back.
            cursor.setPosition(c.selectionStart + c.selectionLength, QTextCursor::KeepAnchor);
        } else {
            cursor.setPosition(c.cursor);
        }
        // textCursor() hands out a copy, so the selection reaches the edit only through this call.
        edit.setTextCursor(cursor);
        TextEditTools tools;
        tools.setTextEdit(&edit);
        (tools.*c.command)();
        EXPECT_EQ(edit.toPlainText(), c.expected);
        EXPECT_EQ(edit.textCursor().position(), c.expectedCursor);
        EXPECT_EQ(edit.textCursor().anchor(), c.expectedAnchor);
    }
}

TEST(TextEditTools, ActionsKeysAndBindings)
{
    TextEditTools tools;
    QStringList keys;
    // The keys are gathered in the order of the actions, case before whitespace, so a reordered
    // action fails the comparison just as a changed key does. PortableText keeps the strings the
    // same on each platform.
    for (QAction* action : tools.caseActions() + tools.whitespaceActions())
        keys << action->shortcut().toString(QKeySequence::PortableText);
    EXPECT_EQ(keys, QStringList({"Ctrl+Shift+U", "Ctrl+Alt+Shift+U", "Ctrl+Shift+L", "Ctrl+Shift+T",
                                 "Ctrl+Alt+Shift+T", "Ctrl+Shift+Y"}));
    EXPECT_EQ(tools.caseActions().first()->text(), QStringLiteral("Uppercase first letter"));

    // A read-only field is never bound, so the source text cannot change.
    ResizingTextEdit readOnly(nullptr, false);
    readOnly.setPlainText(QStringLiteral("source"));
    readOnly.setReadOnly(true);
    tools.setTextEdit(&readOnly);
    // Looks at the actions and then calls the command directly, because a disabled action alone
    // would not stop a direct call.
    EXPECT_FALSE(tools.whitespaceActions().first()->isEnabled());
    tools.toUppercase();
    EXPECT_EQ(readOnly.toPlainText(), QStringLiteral("source"));

    // Held by a pointer so that the field can be destroyed while the tools are still bound to it.
    auto edit = std::make_unique<ResizingTextEdit>(nullptr, false);
    tools.setTextEdit(edit.get());
    EXPECT_TRUE(tools.whitespaceActions().first()->isEnabled());
    edit.reset();
    tools.toUppercase(); // a destroyed field: nothing happens
}

namespace {

// One ID in both languages and one further ID, walked as the editor does.
struct SearchFixture {
    SearchFixture()
    {
        first = p.addConcept(QStringLiteral("first"));
        en = addTranslation(first, QStringLiteral("en-US"), QString(), QStringLiteral("Open the file, then open it"));
        de = addTranslation(first, QStringLiteral("de-DE"), QString(), QStringLiteral("OPEN"));
        second = p.addConcept(QStringLiteral("second"));
        secondEn = addTranslation(second, QStringLiteral("en-US"), QString(), QStringLiteral("reopen"));
        iterator.setNodes({first, second});
        iterator.setLanguages({QStringLiteral("en-US"), QStringLiteral("de-DE")});
        tool.setIterator(&iterator);
        tool.setSearchText(QStringLiteral("open"));
        // Notes a hit as the first six characters of its text and the position, so "Open t@20" is
        // the second "open" of the first English text. The handler keeps a pointer to this
        // fixture, which therefore must not be copied or moved.
        QObject::connect(&tool, &SearchTool::hasMatch, &tool, [this](const SearchMatch& match) {
            hits << QStringLiteral("%1@%2").arg(match.translation()->text().left(6)).arg(match.position());
        });
    }

    // Declared before the iterator and the tool because members are destroyed in reverse: the tool
    // goes first, then the iterator it points to, and the project with the nodes last.
    EditorProject p;
    ConceptNode* first;
    ConceptNode* second;
    Translation* en;
    Translation* de;
    Translation* secondEn;
    TranslationIterator iterator;
    SearchTool tool;
    QStringList hits;
};

} // namespace

TEST(EditorSearch, HitsComeInTurnAcrossTranslationsAndWrapOnce)
{
    SearchFixture f;
    // A null start goes on from the last hit. The texts hold four hits for "open" in any case, two
    // of them in the first English text, so the fifth call has to come round to the first hit
    // again.
    for (int i = 0; i < 5; ++i)
        f.tool.findNext(nullptr, 0);
    EXPECT_EQ(f.hits, QStringList({"Open t@0", "Open t@20", "OPEN@0", "reopen@2", "Open t@0"}));

    // A hit only before the cursor of the start translation comes last, once
    // around; a text no translation holds is a miss.
    f.hits.clear();
    QSignalSpy misses(&f.tool, &SearchTool::noMatch);
    f.tool.setSearchText(QStringLiteral("the file"));
    f.tool.findNext(f.en, 10);
    EXPECT_EQ(f.hits, QStringList({"Open t@5"}));
    EXPECT_EQ(misses.count(), 0);
    // From 0 the same hit lies ahead of the cursor and is found without going round; the list
    // grows by one more entry.
    f.tool.findNext(f.en, 0);
    EXPECT_EQ(f.hits, QStringList({"Open t@5", "Open t@5"}));
    f.tool.setSearchText(QStringLiteral("nowhere"));
    f.tool.findNext(f.en, 10);
    f.tool.findPrevious(f.en, 10);
    // One miss for each direction, and no hit is reported with either.
    EXPECT_EQ(misses.count(), 2);
    EXPECT_EQ(f.hits.size(), 2);

    // A hidden language is never searched.
    f.hits.clear();
    // The search text now equals the German text letter for letter, so only the language filter
    // can keep OPEN@0 out of the hits.
    f.iterator.setLanguages({QStringLiteral("en-US")});
    f.tool.setSearchText(QStringLiteral("OPEN"));
    f.tool.findNext(f.secondEn, 0);
    f.tool.findNext(nullptr, 0);
    f.tool.findNext(nullptr, 0);
    EXPECT_EQ(f.hits, QStringList({"reopen@2", "Open t@0", "Open t@20"}));
}

// Backwards a search passes over the hit it stands at, so Shift+Return after
// Return goes back to the hit before, and wraps from the first to the last.
TEST(EditorSearch, PreviousHitsComeInReverseAndWrapOnce)
{
    SearchFixture f;
    struct Step {
        bool backward;
        Translation* start;
        int position;
        const char* hit;
    };
    // The steps share one tool, and those with a null start go on from the hit of the step before,
    // so their order matters. With a start given, a hit counts backwards only if it ends at or
    // before the cursor: from 24 the one at 20 is found, while from 5 in "reopen" the one at 2
    // runs on to 6 and is passed over.
    const Step steps[] = {
        {false, nullptr, 0, "Open t@0"}, {false, nullptr, 0, "Open t@20"}, {true, nullptr, 0, "Open t@0"},
        {true, nullptr, 0, "reopen@2"},  {true, nullptr, 0, "OPEN@0"},     {true, nullptr, 0, "Open t@20"},
        {true, f.en, 10, "Open t@0"},    {true, f.secondEn, 5, "OPEN@0"},  {true, f.en, 24, "Open t@20"},
    };
    for (const Step& step : steps) {
        // Clears only the notes of the test; the tool keeps its place, from which the next step
        // goes on.
        f.hits.clear();
        if (step.backward)
            f.tool.findPrevious(step.start, step.position);
        else
            f.tool.findNext(step.start, step.position);
        EXPECT_EQ(f.hits, QStringList({QString::fromLatin1(step.hit)})) << "expected " << step.hit;
    }
}

// Return and F3 ask for the next hit, Shift+Return and Shift+F3 for the one
// before; an empty field asks for nothing.
TEST(EditorSearch, KeysInTheFieldAskForTheNextOrThePreviousHit)
{
    QWidget page;
    QuickSearchWidget bar(&page);
    page.show();
    page.activateWindow();
    // Focus and window shortcuts depend on an active window, so the test ends here if the window
    // does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    bar.showSearch(QStringLiteral("open"));
    QSignalSpy next(&bar, &QuickSearchWidget::findNext);
    QSignalSpy previous(&bar, &QuickSearchWidget::findPrevious);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int next;
        int previous;
    } keys[] = {
        {Qt::Key_Return, Qt::NoModifier, 1, 0},   {Qt::Key_Enter, Qt::KeypadModifier, 1, 0},
        {Qt::Key_F3, Qt::NoModifier, 1, 0},       {Qt::Key_Return, Qt::ShiftModifier, 0, 1},
        {Qt::Key_F3, Qt::ShiftModifier, 0, 1},
    };
    for (const auto& key : keys) {
        // The counts in the table are for a single key. Checking both signals also catches a key
        // that asks in both directions at once.
        next.clear();
        previous.clear();
        QTest::keyClick(bar.lineEdit(), key.key, key.modifiers);
        EXPECT_EQ(next.count(), key.next) << QKeySequence(key.key | key.modifiers).toString().toStdString();
        EXPECT_EQ(previous.count(), key.previous) << QKeySequence(key.key | key.modifiers).toString().toStdString();
        // The key must neither type into the field nor clear it.
        EXPECT_EQ(bar.lineEdit()->text(), QStringLiteral("open"));
    }
    bar.lineEdit()->clear();
    // The last row, Shift+F3, left one signal in the spy, which would spoil the count of 0 below.
    previous.clear();
    QTest::keyClick(bar.lineEdit(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(previous.count(), 0);
}

// Each of the four special characters becomes exactly one newline. That keeps 9 characters at 9,
// so a position found in the normalized text also fits the original one.
TEST(EditorSearch, NormalizedLineBreaksKeepTheLength)
{
    const QString text = QStringLiteral("a\u2028b\u2029c\uFDD0d\uFDD1e");
    EXPECT_EQ(normalizeLineBreaks(text), QStringLiteral("a\nb\nc\nd\ne"));
    EXPECT_EQ(normalizeLineBreaks(QStringLiteral("plain")), QStringLiteral("plain"));
}

TEST(EditorSearch, TheBarAsksOnlyWithTextAndEscapeHidesIt)
{
    QWidget page;
    auto* field = new QLineEdit(&page);
    QuickSearchWidget bar(&page);
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    EXPECT_TRUE(bar.isHidden());
    EXPECT_EQ(bar.findChild<QLabel*>()->text(), QStringLiteral("Search:"));
    EXPECT_EQ(bar.findButton()->text(), QStringLiteral("Find"));
    QSignalSpy finds(&bar, &QuickSearchWidget::findNext);
    QSignalSpy texts(&bar, &QuickSearchWidget::searchTextChanged);

    bar.showSearch(QString());
    EXPECT_TRUE(bar.lineEdit()->hasFocus());
    EXPECT_FALSE(bar.findButton()->isEnabled());
    // The field is empty, so Return must not ask for anything; typing a letter next switches the
    // button on.
    QTest::keyClick(bar.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(finds.count(), 0);
    QTest::keyClick(bar.lineEdit(), Qt::Key_X);
    EXPECT_TRUE(bar.findButton()->isEnabled());
    EXPECT_EQ(texts.last().at(0).toString(), QStringLiteral("x"));
    QTest::keyClick(bar.lineEdit(), Qt::Key_Return);
    QTest::mouseClick(bar.findButton(), Qt::LeftButton);
    // One from Return and one from the button; the Return in the empty field added nothing.
    EXPECT_EQ(finds.count(), 2);

    // Escape anywhere in the page.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(bar.isHidden());
    bar.showSearch(QStringLiteral("again"));
    // The text that is passed in comes up selected, so typing replaces it.
    EXPECT_EQ(bar.lineEdit()->selectedText(), QStringLiteral("again"));
}

namespace {

// The formats the highlighter gave the first block, as (start, length).
QList<QTextLayout::FormatRange> formatsOf(const QTextEdit& edit)
{
    // A syntax highlighter lays its formats over the block's layout and leaves the character
    // formats of the document alone, so they have to be read here.
    return edit.document()->firstBlock().layout()->formats();
}

class SpellChecking : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString dir = TestSupport::sourcePath(QStringLiteral("tests/languages/data/dict"));
        Sonnet::Loader::instance()->init({{QStringLiteral("en-TEST"),
                                           Sonnet::DictFiles(QStringLiteral("en-TEST"), dir + QStringLiteral("/en_TEST.aff"),
                                                             dir + QStringLiteral("/en_TEST.dic"))}});
    }
    // The loader is shared by the whole process; dropping it keeps the test dictionary away from
    // later tests.
    void TearDown() override { Sonnet::Loader::deleteInstance(); }
};

} // namespace

TEST_F(SpellChecking, UnknownWordsAndNoBreakSpacesAreMarked)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Set before the edit and the highlighter are built, so that they start out in the scheme
        // under test, and destroyed after both.
        ColorSchemeSwitch scheme;
        dark ? scheme.toDark() : scheme.toLight();
        QTextEdit edit;
        Highlighter highlighter(&edit, QStringLiteral("en-TEST"));
        // "wrold" starts at 6 and is 5 long, and the no-break space follows at 11, which gives the
        // two formats below. The known words on either side get none. The formats are read
        // straight away, without running the event loop.
        edit.setPlainText(QStringLiteral("hello wrold\u00A0world"));
        const QList<QTextLayout::FormatRange> formats = formatsOf(edit);
        ASSERT_EQ(formats.size(), 2);
        EXPECT_EQ(formats.at(0).start, 6);
        EXPECT_EQ(formats.at(0).length, 5);
        EXPECT_EQ(formats.at(0).format.underlineStyle(), QTextCharFormat::SpellCheckUnderline);
        EXPECT_EQ(formats.at(0).format.underlineColor(), QColor(Qt::red));
        const QTextCharFormat space = formats.at(1).format;
        EXPECT_EQ(formats.at(1).start, 11);
        EXPECT_EQ(space.underlineStyle(), QTextCharFormat::SingleUnderline);
        EXPECT_EQ(space.fontWeight(), 700);
        // The mark of the space follows the colour scheme, whereas the red of the spelling mark is
        // the same in both.
        EXPECT_EQ(space.underlineColor(), QColor(dark ? Qt::darkGray : Qt::lightGray));
        EXPECT_EQ(space.intProperty(0x1FEA), 125);
    }
}

TEST_F(SpellChecking, SuggestionsLeadTheMenuAndReplaceTheWordInOneEdit)
{
    ResizingTextEdit edit(nullptr, false);
    edit.setPlainText(QStringLiteral("say helo now"));
    edit.resize(300, 60);
    edit.show();
    // The menu is asked for at a point, and that point comes from the laid-out text, so the edit
    // needs its size and has to be shown first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    Sonnet::SpellCheckDecorator decorator(&edit, QStringLiteral("en-TEST"));
    QTextCursor inWord(edit.document());
    // "helo" covers 4 to 7, so position 6 lies inside the word.
    inWord.setPosition(6);
    const QPoint at = edit.cursorRect(inWord).center();
    std::unique_ptr<QMenu> menu(decorator.createContextMenu(at));
    QStringList suggested;
    for (QAction* action : menu->actions()) {
        // Suggestions come before the first separator; what follows is the edit's usual menu.
        if (action->isSeparator())
            break;
        suggested << action->text();
    }
    EXPECT_EQ(suggested, QStringList({QStringLiteral("help"), QStringLiteral("hello")}));
    int edits = 0;
    // Connected only now, so that just the replacement is counted. A word removed and inserted as
    // two separate edits would give 2.
    QObject::connect(&edit, &QTextEdit::textChanged, &edit, [&] { ++edits; });
    menu->actions().at(1)->trigger();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("say hello now"));
    EXPECT_EQ(edits, 1);

    // A known word gets the plain menu.
    inWord.setPosition(1);
    std::unique_ptr<QMenu> plain(decorator.createContextMenu(edit.cursorRect(inWord).center()));
    EXPECT_NE(plain->actions().first()->text(), QStringLiteral("help"));
}
