/*
 * Stacks a title over a replaceable content widget and keeps the content's visibility in step with
 * the title's state. The title's toggleExpanded signal leads to showContent, while setExpanded
 * sets the title and calls showContent itself.
 */
#include "widgets/GSideBarBox.h"

#include "widgets/GExpandingTitle.h"
#include "widgets/Theme.h"

#include <QVBoxLayout>

GSideBarBox::GSideBarBox(const QString& title, QWidget* parent, int separatorStyle)
    : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_title = new GExpandingTitle(title, this, separatorStyle);
    m_layout->addWidget(m_title);
    connect(m_title, &GExpandingTitle::toggleExpanded, this, &GSideBarBox::showContent);
    // An empty content from the start, so that the other methods find m_content set. The title
    // must exist by now, since setContent asks it for its state.
    setContent(new QWidget);
    setThemedStyleSheet(this, comboPopupStyleSheet);
}

void GSideBarBox::setContent(QWidget* widget)
{
    if (m_content) {
        m_layout->removeWidget(m_content);
        delete m_content;
    }
    m_content = widget;
    widget->setParent(this);
    m_layout->addWidget(widget);
    // Otherwise the layout would show new content under a folded title.
    if (!isExpanded())
        widget->hide();
}

QLayout* GSideBarBox::contentLayout() const
{
    return m_content->layout();
}

void GSideBarBox::setContentLayout(QLayout* layout)
{
    // QWidget keeps a layout it already has, so a second layout needs new content first.
    m_content->setLayout(layout);
}

void GSideBarBox::setExpanded(bool expanded)
{
    m_title->setExpanded(expanded);
    showContent(expanded);
}

bool GSideBarBox::isExpanded() const
{
    return m_title->isExpanded();
}

bool GSideBarBox::isExpandable() const
{
    return m_title->isExpandable();
}

void GSideBarBox::setExpandable(bool expandable)
{
    m_title->setExpandable(expandable);
}

void GSideBarBox::addTitleAction(QAction* action)
{
    m_title->addAction(action);
}

void GSideBarBox::setChildVisible(QWidget* widget, bool visible)
{
    widget->setVisible(visible);
    // Inner layout first: the box's own layout then measures the content at its new size.
    if (QLayout* inner = m_content->layout())
        inner->activate();
    m_layout->activate();
}

void GSideBarBox::showContent(bool show)
{
    m_content->setVisible(show);
}
