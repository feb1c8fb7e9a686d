#pragma once

#include <QWidget>

class GExpandingTitle;
class QAction;
class QLayout;
class QVBoxLayout;

// One box of a side bar: an expanding title above a content widget, which
// folding hides while the title stays. The box owns its content.
class GSideBarBox : public QWidget
{
public:
    // separatorStyle 1 gives the title a line along its top edge too.
    GSideBarBox(const QString& title, QWidget* parent, int separatorStyle);

    // Deletes the current content and adopts the widget in its place, hidden
    // while the box is folded.
    void setContent(QWidget* widget);
    QWidget* content() const { return m_content; }
    QLayout* contentLayout() const;
    void setContentLayout(QLayout* layout);

    // Emits nothing.
    void setExpanded(bool expanded);
    bool isExpanded() const;
    bool isExpandable() const;
    // Does not repaint.
    void setExpandable(bool expandable);

    void addTitleAction(QAction* action);
    // Shows or hides a widget of the box and resizes the box at once.
    void setChildVisible(QWidget* widget, bool visible);

    GExpandingTitle* title() const { return m_title; }

private:
    void showContent(bool show);

    QVBoxLayout* m_layout;
    GExpandingTitle* m_title;
    QWidget* m_content = nullptr;
};
