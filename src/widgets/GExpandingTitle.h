#pragma once

#include <QWidget>

class GTextButton;
class QAction;
class QHBoxLayout;

// The title bar of a side-bar box: the title text as a text button, an arrow
// that points down while the box is open and right while it is folded, a
// shaded background that changes under the mouse, optional action buttons at
// the right end, and separator lines. Clicking the text toggles the box when
// the title is expandable; a title that is not draws no arrow.
class GExpandingTitle : public QWidget
{
    Q_OBJECT

public:
    // separatorStyle 1 draws a line along the top edge too.
    GExpandingTitle(const QString& text, QWidget* parent, int separatorStyle);

    // Flips the state and emits toggleExpanded, when expandable.
    void toggle();
    // Emits nothing.
    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }
    // Does not repaint.
    void setExpandable(bool expandable) { m_expandable = expandable; }
    bool isExpandable() const { return m_expandable; }

    // A flat tool button for the action after the text; the title owns it.
    void addAction(QAction* action);

    GTextButton* button() const { return m_button; }

signals:
    void toggleExpanded(bool showContent);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    GTextButton* m_button;
    QHBoxLayout* m_layout;
    int m_arrowWidth = 10;
    bool m_expandable = true;
    bool m_expanded = true;
    bool m_hovered = false;
    int m_separatorStyle;
};
