#pragma once

#include "services/xref/Xreference.h"
#include "widgets/CopyPasteInterface.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <QString>

// The source file of one reference as read-only plain text: the lines of the
// usage painted in the highlight colour, the ID itself selected in bold,
// underlined type and scrolled into view. The text of the last file read is
// kept and read again only for another file or a new modification time.
// GUI thread only.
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

public slots:
    // An empty file path leaves the view as it is. A file that cannot be read
    // shows the error instead.
    void showFile(const Xreference& reference);
    void updateHighlightColors();

private:
    QString m_loadedFilePath;
    QString m_loadedFileText;
    QDateTime m_loadedFileModified;
};
