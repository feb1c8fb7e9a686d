#pragma once

#include "widgets/CopyPasteInterface.h"
#include "widgets/GResizingTextEdit.h"

#include <QFont>

// The editor's plain-text field that grows with its content: translation
// texts, ID comments and issue texts. Reports the focus with cursor and
// anchor (a click only after it placed the cursor), copies plain text only,
// and serves the Edit menu's cut, copy and paste.
class ResizingTextEdit : public GResizingTextEdit, public CopyPasteInterface
{
    Q_OBJECT

public:
    // Where the field's look comes from: a style sheet of its own, or the
    // sheet of an ancestor that holds fieldStyleSheet. Qt parses and applies
    // a sheet once for each widget that has one, so a list of many fields is
    // built much faster with one sheet above them.
    enum class Sheet { Own, FromAncestor };

    ResizingTextEdit(QWidget* parent, bool commentStyle, Sheet sheet = Sheet::Own);
    ~ResizingTextEdit() override;

    // The looks of both kinds of field for the ancestor of fields made with
    // Sheet::FromAncestor: the rules of framedTextEditStyleSheet and
    // borderlessTextEditStyleSheet, each selecting only its own kind. Reads
    // the theme when it runs, like those; pass it to setThemedStyleSheet.
    static QString fieldStyleSheet();

    void selectRange(int start, int length, bool clearOnFocusOut);
    void clearSelection();
    // Comments: the widget's font, smaller while unfocused; texts: the
    // editor font of the settings.
    Q_SLOT void updateFont();

    void cut() override { QTextEdit::cut(); }
    void copy() override { QTextEdit::copy(); }
    void paste() override { QTextEdit::paste(); }

signals:
    // The field itself while focused; null and 0, 0 when it loses the focus.
    void focusChanged(QWidget* focusedWidget, int cursorPos, int anchorPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void reportFocus();

    const bool m_commentStyle;
    const QFont m_baseFont;
    bool m_focusReportPending = false;
    bool m_clearSelectionOnFocusOut = false;
};

// The field's whole text with every line break as "\n".
QString rawPlainText(const QTextEdit* textEdit);
