/*
 * Checks a text field that grows with its content and leaves part of its input to the window
 * around it. The height cases use a field on its own, first before it is laid out and then after
 * it has been shown. The key and focus cases use the EditorWindow fixture, whose neighbouring
 * fields and window actions reveal where Tab, undo and redo end up. The wheel case puts the field
 * in a scroll area and sends the event through the native window.
 */
#include "widgets/GResizingTextEdit.h"

#include "support/TestSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

namespace {

// A window as the translation editor has them: a field between two others,
// and the application's undo and redo as window shortcuts.
class EditorWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Widgets added to this layout become children of the window, which deletes them, so the
        // raw pointers need no cleanup.
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit;
        editor = new GResizingTextEdit(nullptr);
        after = new QLineEdit;
        // Widgets join the focus chain in the order they are added, so Tab from the editor leads
        // to "after" and Shift+Tab to "before".
        layout->addWidget(before);
        layout->addWidget(editor);
        layout->addWidget(after);
        undo = new QAction(&window);
        undo->setShortcut(QKeySequence::Undo);
        redo = new QAction(&window);
        redo->setShortcut(QKeySequence::Redo);
        // A shortcut works when its action belongs to a widget, so creating the actions with the
        // window as parent would not be enough.
        window.addActions({undo, redo});
        window.show();
        QApplication::setActiveWindow(&window);
        // Focus and window shortcuts need an active window, and a failure here keeps the test body
        // from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        editor->setFocus();
    }

    void placeCursor(const QString& text, int position)
    {
        editor->setPlainText(text);
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(position);
        editor->setTextCursor(cursor);
    }

    QWidget window;
    QLineEdit* before = nullptr;
    GResizingTextEdit* editor = nullptr;
    QLineEdit* after = nullptr;
    QAction* undo = nullptr;
    QAction* redo = nullptr;
};

} // namespace

TEST(GResizingTextEdit, HeightBeforeLayoutCountsTheLines)
{
    GResizingTextEdit editor(nullptr);
    const int line = editor.fontMetrics().lineSpacing();
    // An empty field still has the height of one line. With a line spacing of 15, this gives 25,
    // and the three lines below give 55, the blank one included.
    EXPECT_EQ(editor.height(), line + 10);
    editor.setPlainText(QStringLiteral("one\n\nthree"));
    EXPECT_EQ(editor.height(), 3 * line + 10);
    EXPECT_EQ(editor.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(editor.sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
}

TEST(GResizingTextEdit, LaidOutHeightFitsTheDocument)
{
    GResizingTextEdit editor(nullptr);
    editor.resize(300, editor.height());
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    for (const QString& text : {QStringLiteral("one line"), QStringLiteral("one\ntwo\nthree\nfour")}) {
        SCOPED_TRACE(text.toStdString());
        editor.setPlainText(text);
        // Rendering the field makes it lay out its text, so that its height has settled before the
        // document is measured.
        editor.grab();
        const int documentHeight = int(editor.document()->documentLayout()->documentSize().height());
        ASSERT_GT(documentHeight, 0);
        EXPECT_EQ(editor.height(), documentHeight + 2);
        // A maximum of 0 means that there is nothing left to scroll: the whole document fits.
        EXPECT_EQ(editor.verticalScrollBar()->maximum(), 0);
    }
}

TEST_F(EditorWindow, CtrlBackspaceDeletesBackToTheWordStartOrTheSelection)
{
    // Position 9 is behind "won", so the key removes those three letters and stops at the start of
    // the word.
    placeCursor(QStringLiteral("hello wonderful"), 9);
    QTest::keyClick(editor, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("hello derful"));

    placeCursor(QStringLiteral("hello wonderful"), 7);
    QTextCursor cursor = editor->textCursor();
    // Selects "ond", from 7 to 10. Just that goes, and the "w" in front stays, although it belongs
    // to the same word.
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    QTest::keyClick(editor, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("hello werful"));
}

TEST_F(EditorWindow, CtrlTabTypesATabWhileTabAndShiftTabMoveTheFocus)
{
    placeCursor(QStringLiteral("ab"), 1);
    QTest::keyClick(editor, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("a\tb"));

    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* focus;
    };
    // Shift+Tab can arrive as Tab with Shift or as Backtab, and both must move the focus back.
    const Case cases[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier, after},
        {"Shift+Tab", Qt::Key_Tab, Qt::ShiftModifier, before},
        {"Shift+Backtab", Qt::Key_Backtab, Qt::ShiftModifier, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row moved the focus away, so it has to return before the next key.
        editor->setFocus();
        QTest::keyClick(editor, c.key, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), c.focus);
        EXPECT_EQ(editor->toPlainText(), QStringLiteral("a\tb"));
    }
}

TEST_F(EditorWindow, UndoAndRedoKeysReachTheWindowsActions)
{
    QSignalSpy undone(undo, &QAction::triggered);
    QSignalSpy redone(redo, &QAction::triggered);
    QTest::keyClicks(editor, QStringLiteral("typed"));
    QTest::keySequence(editor, QKeySequence(QKeySequence::Undo));
    QTest::keySequence(editor, QKeySequence(QKeySequence::Redo));
    EXPECT_EQ(undone.count(), 1);
    EXPECT_EQ(redone.count(), 1);
    // The actions have no undo of their own attached, so the unchanged text shows that the field
    // did not handle the keys itself, as a plain QTextEdit would.
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("typed"));
}

TEST_F(EditorWindow, FocusSetsThePropertyThatStyleSheetsSelect)
{
    editor->setStyleSheet(QStringLiteral("QTextEdit { background-color: #0000ff } QTextEdit[focused=\"true\"] { "
                                         "background-color: #ff0000 }"));
    // Samples a point near the right edge at half height, where the plain background shows.
    const auto background = [this] {
        const QImage image = editor->grab().toImage();
        return image.pixelColor(image.width() - 5, image.height() / 2);
    };
    before->setFocus();
    EXPECT_EQ(editor->property("focused"), QVariant(false));
    // Qt does not restyle a widget just because a dynamic property changed, so the painted colour
    // is checked as well as the property.
    EXPECT_EQ(background(), QColor(0, 0, 255));

    editor->setFocus();
    EXPECT_EQ(editor->property("focused"), QVariant(true));
    EXPECT_EQ(background(), QColor(255, 0, 0));

    // Turning read-only must not upset the property, and losing the focus in that state must still
    // restore the first colour.
    editor->setReadOnly(true);
    EXPECT_EQ(editor->property("focused"), QVariant(true));
    before->setFocus();
    EXPECT_EQ(background(), QColor(0, 0, 255));
}

TEST(GResizingTextEdit, WheelScrollsTheSurroundingAreaNotTheField)
{
    QScrollArea area;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* editor = new GResizingTextEdit(nullptr);
    editor->setPlainText(QStringLiteral("some\ntext"));
    layout->addWidget(editor);
    layout->addSpacing(2000);
    // Set after the layout is filled, because the area sizes the content by its size hint at this
    // point. The spacing of 2000 makes it far taller than the area's 200.
    area.setWidget(content);
    area.resize(300, 200);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));

    // The event goes to the window, so the field's centre is expressed in the area's coordinates.
    const QPoint local = editor->viewport()->mapTo(&area, editor->viewport()->rect().center());
    QWindowSystemInterface::handleWheelEvent(area.windowHandle(), QPointF(local), QPointF(area.mapToGlobal(local)),
                                             QPoint(), QPoint(0, -120));
    // Wheel events are queued, so they are flushed before the scroll bars are read. The angle of
    // -120 is one notch downwards.
    QWindowSystemInterface::flushWindowSystemEvents();
    EXPECT_GT(area.verticalScrollBar()->value(), 0);
    EXPECT_EQ(editor->verticalScrollBar()->value(), 0);
}
