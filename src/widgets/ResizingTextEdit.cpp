/*
 * Implements a text field that reports its focus, switches its font with it and copies plain text.
 * Focus, mouse and cursor events all lead to reportFocus, with a pending flag that holds the
 * report of a focusing click until the cursor is placed. A real loss of focus clears a marked
 * selection, reports null and resets the font. The field's kind, fixed at construction, decides
 * both its style sheet and its font.
 */
#include "widgets/ResizingTextEdit.h"

#include "core/StringTools.h"
#include "project/GlobalSettings.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/Theme.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QMimeData>
#include <QTextDocumentFragment>

namespace {

const char* const s_kindProperty = "fieldKind";

QString kindName(bool commentStyle)
{
    return commentStyle ? QStringLiteral("borderless") : QStringLiteral("framed");
}

// The sheet's own rules select every QTextEdit; on an ancestor they must
// select only the fields of that kind, with the same declarations.
QString forKind(QString sheet, bool commentStyle)
{
    // "QTextEdit { ... }" becomes "ResizingTextEdit[fieldKind="framed"] { ... }".
    return sheet.replace(QStringLiteral("QTextEdit"),
                         QStringLiteral("ResizingTextEdit[%1=\"%2\"]")
                             .arg(QLatin1String(s_kindProperty), kindName(commentStyle)));
}

} // namespace

ResizingTextEdit::ResizingTextEdit(QWidget* parent, bool commentStyle, Sheet sheet)
    : GResizingTextEdit(parent)
    , m_commentStyle(commentStyle)
    , m_baseFont(font())
{
    // Set before any styling, because Qt does not re-evaluate property selectors when a property
    // changes later.
    setProperty(s_kindProperty, kindName(commentStyle));
    if (sheet == Sheet::Own)
        setThemedStyleSheet(this, commentStyle ? borderlessTextEditStyleSheet : framedTextEditStyleSheet);
    updateFont();
    QObject* application = QCoreApplication::instance();
    // Looked up by name, so an application object without this signal works too and causes no
    // failed-connection warning.
    if (application && application->metaObject()->indexOfSignal("syncGlobalSettings()") >= 0)
        connect(application, SIGNAL(syncGlobalSettings()), this, SLOT(updateFont()));
    // If the focusing click moves the cursor, this reports it and clears the flag, so
    // mousePressEvent does not report again. If the cursor stays where it was, mousePressEvent
    // makes the report.
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (hasFocus()) {
            reportFocus();
            m_focusReportPending = false;
        }
    });
}

ResizingTextEdit::~ResizingTextEdit() = default;

QString ResizingTextEdit::fieldStyleSheet()
{
    return forKind(framedTextEditStyleSheet(), false) + forKind(borderlessTextEditStyleSheet(), true);
}

void ResizingTextEdit::reportFocus()
{
    const QTextCursor cursor = textCursor();
    emit focusChanged(this, cursor.position(), cursor.anchor());
}

void ResizingTextEdit::selectRange(int start, int length, bool clearOnFocusOut)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(start);
    // The first setPosition also moves the anchor, the second keeps it: start 4 and length 3 give
    // anchor 4 and cursor 7.
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    m_clearSelectionOnFocusOut = clearOnFocusOut;
}

void ResizingTextEdit::clearSelection()
{
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    setTextCursor(cursor);
    m_clearSelectionOnFocusOut = false;
}

void ResizingTextEdit::updateFont()
{
    if (m_commentStyle) {
        // Starting from the font saved at construction lets the full size return on focus. The
        // small size comes from the application font: 10 points give 9.
        QFont small = m_baseFont;
        if (!hasFocus())
            small.setPointSizeF(0.9 * QFont().pointSizeF());
        setFont(small);
        return;
    }
    setFont(GlobalSettings::currentEditorFont());
}

void ResizingTextEdit::mousePressEvent(QMouseEvent* event)
{
    QTextEdit::mousePressEvent(event);
    if (m_focusReportPending) {
        reportFocus();
        m_focusReportPending = false;
    }
}

void ResizingTextEdit::focusInEvent(QFocusEvent* event)
{
    // A click reports after it has placed the cursor.
    if (event->reason() == Qt::MouseFocusReason)
        m_focusReportPending = true;
    else
        reportFocus();
    GResizingTextEdit::focusInEvent(event);
    updateFont();
}

void ResizingTextEdit::focusOutEvent(QFocusEvent* event)
{
    // Menus, the menu bar and window switches keep the field bound, so the
    // Edit menu acts on it.
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return;
    default:
        break;
    }
    // Cleared before the report, while the flag set by selectRange still applies; clearSelection
    // resets it.
    if (m_clearSelectionOnFocusOut)
        clearSelection();
    emit focusChanged(nullptr, 0, 0);
    GResizingTextEdit::focusOutEvent(event);
    // The field no longer has the focus here, so a comment takes its small font.
    updateFont();
}

QMimeData* ResizingTextEdit::createMimeDataFromSelection() const
{
    auto* data = new QMimeData();
    // toRawText keeps non-breaking spaces, which toPlainText would turn into ordinary ones. With
    // only text set, no formatting reaches the clipboard.
    data->setText(normalizeLineBreaks(QTextDocumentFragment(textCursor()).toRawText()));
    return data;
}

QString rawPlainText(const QTextEdit* textEdit)
{
    return normalizeLineBreaks(QTextDocumentFragment(textEdit->document()).toRawText());
}
