#pragma once

#include "services/xref/Xreference.h"
#include "widgets/CopyPasteInterface.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QPlainTextEdit>
#include <QString>
#include <QThreadPool>

// The source file of one reference as read-only plain text: the lines of the
// usage painted in the highlight colour, the ID itself selected in bold,
// underlined type and scrolled into view. The text of the last file read is
// kept and read again only for another file or a new modification time.
// Reading runs on a worker thread: meanwhile the view is empty and says it is
// loading, and a file the view was switched away from is dropped when it
// arrives. The widget is used on the GUI thread only.
class SourceCodeWidget : public QPlainTextEdit, public CopyPasteInterface
{
    Q_OBJECT

public:
    explicit SourceCodeWidget(QWidget* parent);
    ~SourceCodeWidget() override;

    // Read-only: cutting and pasting do nothing.
    void cut() override {}
    void copy() override;
    void paste() override {}

    // Also whether a later showFile of the same unchanged file reads it again.
    QString loadedFilePath() const { return m_loadedFilePath; }

    void highlightLines(const Xreference& reference);
    void selectMatch(const Xreference& reference);
    void scrollToSelection();
    void showError(const QString& text);

    // Whether a file is being read for the last showFile.
    bool isLoading() const { return m_loading; }

public slots:
    // An empty file path leaves the view as it is. The cached file is shown at
    // once; another one when its read finishes. A file that cannot be read
    // shows the error instead.
    void showFile(const Xreference& reference);
    // Empties the view and drops a read in progress.
    void clearFile();
    void updateHighlightColors();

signals:
    // The file (or its error) that the last showFile asked for is on display.
    void fileShown();

private:
    // What a worker read: the text, or the error shown instead.
    struct LoadedFile
    {
        QString path;
        QDateTime modified;
        QString text;
        QString error;
        quint64 request = 0;
    };

    // Runs on a worker thread.
    static LoadedFile readFile(const QString& path, quint64 request);
    void onLoadFinished();
    void display(const Xreference& reference);
    void setLoading(bool loading);

    QString m_loadedFilePath;
    QString m_loadedFileText;
    QDateTime m_loadedFileModified;
    Xreference m_pendingReference;
    // Counts showFile and clearFile calls: a read that finishes for an older
    // one is dropped.
    quint64 m_request = 0;
    bool m_loading = false;
    // Its own thread, not the global pool: a reference scan fills that for
    // seconds, and the file the user picked must not wait behind it.
    // A child of the view, destroyed after the watcher: it waits for a read
    // still running.
    QThreadPool m_readPool;
    QFutureWatcher<LoadedFile> m_loadWatcher;
};
