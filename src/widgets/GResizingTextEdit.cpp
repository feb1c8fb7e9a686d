/*
 * Sets the widget's fixed height from its document and sorts out some keys before QTextEdit sees
 * them. adjustHeight runs at construction, on a text change and before a paint; the paint catches
 * layout changes without a text change, such as new wrapping at another width. The event method
 * handles focus styling and the special keys, and passes the rest on to QTextEdit.
 */
#include "widgets/GResizingTextEdit.h"

#include "widgets/EventFilters.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QTextCursor>

GResizingTextEdit::GResizingTextEdit(QWidget* parent)
    : QTextEdit(parent)
    , m_shortcut(QKeySequence(Qt::CTRL | Qt::Key_Backspace), this)
{
    m_shortcut.setContext(Qt::WidgetShortcut);
    connect(&m_shortcut, &QShortcut::activated, this, [this] { deletePreviousWord(); });
    setAcceptRichText(false);
    setAutoFormatting(QTextEdit::AutoNone);
    document()->setUndoRedoEnabled(false);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    installEventEater(viewport());
    document()->setDocumentMargin(3);
    adjustHeight();
    connect(this, &QTextEdit::textChanged, this, [this] { adjustHeight(); });
}

GResizingTextEdit::~GResizingTextEdit() = default;

bool GResizingTextEdit::adjustHeight()
{
    const int laidOut = int(document()->documentLayout()->documentSize().height());
    int target;
    if (laidOut > 0) {
        target = laidOut + 2;
    } else {
        // Not laid out yet: estimate from the line count.
        const int lineBreaks = int(toPlainText().count(QLatin1Char('\n')));
        // Two line breaks at a line spacing of 16 give 3 * 16 + 10 = 58.
        target = (lineBreaks + 1) * fontMetrics().lineSpacing() + 10;
    }
    // Ends the cycle of paint and resize: once the height fits, paintEvent gets false and draws.
    if (target == height())
        return false;
    setFixedHeight(target);
    return true;
}

void GResizingTextEdit::deletePreviousWord()
{
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        cursor.removeSelectedText();
    } else {
        const int position = cursor.position();
        cursor.movePosition(QTextCursor::PreviousWord, QTextCursor::MoveAnchor);
        // deleteChar removes the character after the cursor and leaves the cursor in place, so i
        // only counts: from 20 back to 14 makes six deletions. At the start of the text the cursor
        // does not move and nothing is deleted.
        for (int i = cursor.position(); i < position; ++i)
            cursor.deleteChar();
    }
    setTextCursor(cursor);
}

bool GResizingTextEdit::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::ReadOnlyChange: {
        setProperty("focused", hasFocus());
        // A field not polished yet takes the state at its first polish: a
        // repolish now would only match every style-sheet rule once more.
        if (testAttribute(Qt::WA_WState_Polished)) {
            style()->unpolish(this);
            style()->polish(this);
            QEvent styleChange(QEvent::StyleChange);
            QApplication::sendEvent(this, &styleChange);
        }
        break;
    }
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        // Returning before QTextEdit sees a ShortcutOverride leaves it unaccepted, so a window
        // shortcut on the key can fire; an unhandled KeyPress goes on to the parent.
        if (keyEvent->matches(QKeySequence::Undo) || keyEvent->matches(QKeySequence::Redo))
            return false;
        const int key = keyEvent->key();
        const Qt::KeyboardModifiers modifiers = keyEvent->modifiers();
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab)
            && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier))
            return false;
        if (key == Qt::Key_Tab && modifiers == Qt::ControlModifier) {
            // Goes straight to QTextEdit::event, since this method would turn a plain Tab away.
            // The copy keeps the event's type, so override and press are both treated as a tab.
            QKeyEvent plainTab(event->type(), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"), false, 1);
            const bool handled = QTextEdit::event(&plainTab);
            event->setAccepted(plainTab.isAccepted());
            return handled;
        }
        break;
    }
    default:
        break;
    }
    return QTextEdit::event(event);
}

void GResizingTextEdit::wheelEvent(QWheelEvent*)
{
}

void GResizingTextEdit::paintEvent(QPaintEvent* event)
{
    // A new height brings a new paint; painting now would show the old layout.
    if (!adjustHeight())
        QTextEdit::paintEvent(event);
}
