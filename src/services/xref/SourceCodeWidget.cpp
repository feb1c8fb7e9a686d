/*
 * Shows the source file of a reference, reading it on a worker thread unless the kept text still
 * has the same path and modification time. showFile gives every request a number, readFile carries
 * that number back with the text or the error, and onLoadFinished drops a result whose number is
 * no longer the current one. Whether the text comes from the cache or from a read, display puts it
 * into the view before the usage's lines are painted and the ID is selected, since both need
 * positions in the new document.
 */
#include "services/xref/SourceCodeWidget.h"

#include "core/Error.h"
#include "core/FileTools.h"
#include "services/xref/XrefExtractor.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/ColorScheme.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

SourceCodeWidget::SourceCodeWidget(QWidget* parent)
    : QPlainTextEdit(parent)
    , m_readPool(this)
{
    setReadOnly(true);
    setWordWrapMode(QTextOption::NoWrap);
    setFrameStyle(QFrame::NoFrame);
    setFocusPolicy(Qt::ClickFocus);

    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // QFontInfo describes the font the system really picked, which can be proportional although a
    // fixed one was asked for.
    if (!QFontInfo(font).fixedPitch())
        font.setFamily(QStringLiteral("Monaco"));
    document()->setDefaultFont(font);
    // The tab stop is a distance in pixels, so it is computed once the font is settled.
    setTabStopDistance(QFontMetrics(font).horizontalAdvance(QLatin1Char(' ')) * 4);

    // With one thread, reads run one after the other; a superseded read is not interrupted, so the
    // next one starts when it has ended.
    m_readPool.setMaxThreadCount(1);
    connect(&m_loadWatcher, &QFutureWatcher<LoadedFile>::finished, this, &SourceCodeWidget::onLoadFinished);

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

SourceCodeWidget::LoadedFile SourceCodeWidget::readFile(const QString& path, quint64 request)
{
    LoadedFile loaded;
    loaded.path = path;
    loaded.request = request;
    // Taken before the read: a change while reading makes the next request read again.
    const QFileInfo info(path);
    loaded.modified = info.fileTime(QFileDevice::FileModificationTime);
    try {
        // No more than the scan reads: a file that grew past it since
        // would otherwise load up to a gigabyte.
        if (info.size() > XrefExtractor::maxFileSize) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                throw Error(tr("Failed to load %1: %2").arg(path, file.errorString()));
            // The limit counts bytes, so a multi-byte character split by it decodes to a
            // replacement character at the end.
            loaded.text = QString::fromUtf8(file.read(XrefExtractor::maxFileSize));
            //: %1 is a size in MiB
            loaded.text += QLatin1Char('\n') + tr("[The file is larger than %1 MiB; the rest is not shown.]")
                                                  .arg(XrefExtractor::maxFileSize / (1024 * 1024));
        } else {
            loaded.text = QString::fromUtf8(FileTools::readFile(path));
        }
    } catch (const Error& error) {
        // The failure travels as text inside the result; onLoadFinished tells the two outcomes
        // apart by whether error is empty.
        loaded.text.clear();
        loaded.error = error.toString();
    }
    return loaded;
}

void SourceCodeWidget::showFile(const Xreference& reference)
{
    const QString path = reference.filePath();
    if (path.isEmpty())
        return;
    // Counted before the cache is tried, so that a request answered from the kept text also
    // outdates a read still running for another file.
    ++m_request;
    m_pendingReference = reference;
    // A file deleted since its read has an invalid time here, which differs from the kept one, so
    // it is read again and the error is shown.
    const QDateTime modified = QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
    if (path == m_loadedFilePath && modified == m_loadedFileModified) {
        setLoading(false);
        display(reference);
        // On this path the signal is emitted before showFile returns; after a read it comes later,
        // from the event loop.
        emit fileShown();
        return;
    }
    // Nothing of the previous file stays on display under the new reference.
    setTextCursor(QTextCursor());
    QPlainTextEdit::clear();
    setExtraSelections({});
    setLoading(true);
    m_loadWatcher.setFuture(QtConcurrent::run(&m_readPool, &SourceCodeWidget::readFile, path, m_request));
}

void SourceCodeWidget::clearFile()
{
    // The new number outdates a running read. The kept text stays, so showing the same unchanged
    // file again needs no read.
    ++m_request;
    setLoading(false);
    QPlainTextEdit::clear();
}

void SourceCodeWidget::onLoadFinished()
{
    const QFuture<LoadedFile> future = m_loadWatcher.future();
    if (future.resultCount() == 0)
        return;
    const LoadedFile loaded = future.result();
    // If showFile took number 4 and clearFile then took 5, the text arriving with 4 ends here and
    // the view stays empty.
    if (loaded.request != m_request)
        return;
    setLoading(false);
    if (!loaded.error.isEmpty()) {
        // The cache stays, so the next request for this file tries again.
        showError(loaded.error);
    } else {
        m_loadedFilePath = loaded.path;
        m_loadedFileModified = loaded.modified;
        m_loadedFileText = loaded.text;
        display(m_pendingReference);
    }
    emit fileShown();
}

void SourceCodeWidget::setLoading(bool loading)
{
    m_loading = loading;
    setPlaceholderText(loading ? tr("Loading...") : QString());
}

void SourceCodeWidget::display(const Xreference& reference)
{
    // A null cursor first: the new text would take the bold format of the
    // last selected ID.
    setTextCursor(QTextCursor());
    setPlainText(m_loadedFileText);
    highlightLines(reference);
    selectMatch(reference);
}

void SourceCodeWidget::highlightLines(const Xreference& reference)
{
    // Lines as the extractor counts them: line feeds only. A bare carriage
    // return (old Mac files) starts a block of the view, not a line of the scan.
    const auto lineStart = [this](int line) {
        qsizetype offset = 0;
        for (int n = 1; n < line && offset >= 0; ++n) {
            offset = m_loadedFileText.indexOf(QLatin1Char('\n'), offset);
            if (offset >= 0)
                ++offset;
        }
        return offset < 0 ? qsizetype(m_loadedFileText.size()) : offset;
    };
    // characterCount includes the closing paragraph separator, so the last valid cursor position
    // is one less, and 0 in an empty document.
    const int characters = std::max(0, document()->characterCount() - 1);
    const qsizetype first = lineStart(std::max(1, reference.line()));
    qsizetype last = m_loadedFileText.indexOf(QLatin1Char('\n'), lineStart(reference.line() + std::max(1, reference.lineCount()) - 1));
    if (last < 0)
        last = m_loadedFileText.size();
    QTextCursor cursor = textCursor();
    // Both ends are limited to the document because setPosition ignores a position outside it and
    // would leave the cursor where it was.
    cursor.setPosition(int(std::min<qsizetype>(first, characters)));
    cursor.setPosition(int(std::min<qsizetype>(last, characters)), QTextCursor::KeepAnchor);
    QTextEdit::ExtraSelection selection;
    selection.cursor = cursor;
    selection.format.setBackground(QBrush(highlightBackgroundColor(), Qt::SolidPattern));
    selection.format.setProperty(QTextFormat::FullWidthSelection, true);
    setExtraSelections({selection});
}

void SourceCodeWidget::selectMatch(const Xreference& reference)
{
    const int characters = document()->characterCount() - 1;
    // The file may have become shorter since the scan. Offset 120 in a document of 100 characters
    // gives an empty selection at 100.
    const int start = std::clamp(reference.matchOffset(), 0, std::max(0, characters));
    const int end = std::clamp(start + int(reference.matchedText().size()), start, std::max(0, characters));
    QTextCharFormat format;
    format.setFontWeight(900);
    format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // This writes the bold type into the document itself, unlike the line colour, which is an
    // overlay. A second call without new text would leave the earlier ID bold as well.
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
    // cursorRect is relative to the visible area; adding the scroll value gives a position in the
    // unscrolled text. With a value of 300 and a rectangle at 50, the ID starts at 350.
    const int left = cursorRect(startCursor).left() + bar->value();
    const int width = cursorRect(endCursor).left() - cursorRect(startCursor).left();
    const int space = QFontMetrics(document()->defaultFont()).horizontalAdvance(QLatin1Char(' '));
    const int visible = viewport()->width();
    // Scrolls sideways when the ID, or its first eight space widths if it is longer, would not fit
    // into the unscrolled view. With 800 visible pixels and a space of 8, an ID at 780 that is 100
    // wide needs 844, so the bar goes to 580 and the ID appears a quarter of the way in.
    if (left + std::min(8 * space, width) > visible)
        bar->setValue(left - visible / 4);
    else
        bar->setValue(0);
}

void SourceCodeWidget::showError(const QString& text)
{
    QPlainTextEdit::clear();
    // Escaped because appendHtml would take a "<" or "&" in a path or message for markup.
    appendHtml(text.toHtmlEscaped());
}

void SourceCodeWidget::updateHighlightColors()
{
    // The selections keep their cursors and get a new brush, so neither the file nor the reference
    // is needed again.
    QList<QTextEdit::ExtraSelection> selections = extraSelections();
    for (QTextEdit::ExtraSelection& selection : selections)
        selection.format.setBackground(QBrush(highlightBackgroundColor(), Qt::SolidPattern));
    setExtraSelections(selections);
}
