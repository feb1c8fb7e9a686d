#pragma once

#include <QShortcut>
#include <QTextEdit>

// A plain-text field whose height always fits its content, for texts edited
// in long scrolling lists. Its document keeps no undo history: Undo and Redo,
// Tab and Shift+Tab pass on to the window (the application's undo, the focus
// chain); Ctrl+Tab types a tab and Ctrl+Backspace deletes the previous word.
// The wheel never scrolls it. The dynamic property "focused" follows the
// keyboard focus, for style sheets such as QTextEdit[focused="true"].
class GResizingTextEdit : public QTextEdit
{
public:
    explicit GResizingTextEdit(QWidget* parent);
    ~GResizingTextEdit() override;

protected:
    bool event(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Returns whether the height changed.
    bool adjustHeight();
    void deletePreviousWord();

    QShortcut m_shortcut;
};
