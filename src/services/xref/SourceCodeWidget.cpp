#include "services/xref/SourceCodeWidget.h"

#include "app/FileTools.h"
#include "property/Error.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/ColorScheme.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

#include <algorithm>

SourceCodeWidget::SourceCodeWidget(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setWordWrapMode(QTextOption::NoWrap);
    setFrameStyle(QFrame::NoFrame);
    setFocusPolicy(Qt::ClickFocus);

    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!QFontInfo(font).fixedPitch())
        font.setFamily(QStringLiteral("Monaco"));
    document()->setDefaultFont(font);
    setTabStopDistance(QFontMetrics(font).horizontalAdvance(QLatin1Char(' ')) * 4);

    // Queued: the notifier speaks before the theme colours are computed anew.
    if (ColorSchemeNotifier* notifier = ColorSchemeNotifier::instance())
        connect(notifier, &ColorSchemeNotifier::colorSchemeChanged, this, &SourceCodeWidget::updateHighlightColors,
                Qt::QueuedConnection);
}

SourceCodeWidget::~SourceCodeWidget() = default;

void SourceCodeWidget::copy()
{
    QPlainTextEdit::copy();
}

void SourceCodeWidget::showFile(const Xreference& reference)
{
    const QString path = reference.filePath();
    if (path.isEmpty())
        return;
    const QDateTime modified = QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
    if (path != m_loadedFilePath || modified != m_loadedFileModified) {
        try {
            const QString text = QString::fromUtf8(FileTools::readFile(path));
            m_loadedFilePath = path;
            m_loadedFileModified = modified;
            m_loadedFileText = text;
        } catch (const Error& error) {
            // The cache stays, so the next request for this file tries again.
            showError(error.toString());
            return;
        }
    }
    // A null cursor first: the new text would take the bold format of the
    // last selected ID.
    setTextCursor(QTextCursor());
    setPlainText(m_loadedFileText);
    highlightLines(reference);
    selectMatch(reference);
}

void SourceCodeWidget::highlightLines(const Xreference& reference)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(document()->findBlockByNumber(std::max(0, reference.line() - 1)).position());
    cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, reference.lineCount());
    QTextEdit::ExtraSelection selection;
    selection.cursor = cursor;
    selection.format.setBackground(QBrush(highlightBackgroundColor(), Qt::SolidPattern));
    selection.format.setProperty(QTextFormat::FullWidthSelection, true);
    setExtraSelections({selection});
}

void SourceCodeWidget::selectMatch(const Xreference& reference)
{
    const int characters = document()->characterCount() - 1;
    const int start = std::clamp(reference.matchOffset(), 0, std::max(0, characters));
    const int end = std::clamp(start + int(reference.matchedText().size()), start, std::max(0, characters));
    QTextCharFormat format;
    format.setFontWeight(900);
    format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(format);
    setTextCursor(cursor);
    centerCursor();
    scrollToSelection();
}

void SourceCodeWidget::scrollToSelection()
{
    const QTextCursor selection = textCursor();
    QTextCursor startCursor = selection;
    startCursor.setPosition(selection.selectionStart());
    QTextCursor endCursor = selection;
    endCursor.setPosition(selection.selectionEnd());
    QScrollBar* bar = horizontalScrollBar();
    const int left = cursorRect(startCursor).left() + bar->value();
    const int width = cursorRect(endCursor).left() - cursorRect(startCursor).left();
    const int space = QFontMetrics(document()->defaultFont()).horizontalAdvance(QLatin1Char(' '));
    const int visible = viewport()->width();
    if (left + std::min(8 * space, width) > visible)
        bar->setValue(left - visible / 4);
    else
        bar->setValue(0);
}

void SourceCodeWidget::showError(const QString& text)
{
    clear();
    appendHtml(text.toHtmlEscaped());
}

void SourceCodeWidget::updateHighlightColors()
{
    QList<QTextEdit::ExtraSelection> selections = extraSelections();
    for (QTextEdit::ExtraSelection& selection : selections)
        selection.format.setBackground(QBrush(highlightBackgroundColor(), Qt::SolidPattern));
    setExtraSelections(selections);
}
