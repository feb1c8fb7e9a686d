/*
 * Paints the ordinary list first and adds the placeholder on top only while there are no items.
 */
#include "ui/idtree/CustomListWidget.h"

#include "services/xref/UsageHint.h"

CustomListWidget::CustomListWidget(QWidget* parent)
    : QListWidget(parent)
{
}

void CustomListWidget::setPlaceholderText(const QString& text)
{
    m_placeholderText = text;
    // No item changed, so the repaint has to be asked for.
    viewport()->update();
}

void CustomListWidget::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    if (count() == 0 && !m_placeholderText.isEmpty())
        paintEmptyViewHint(viewport(), m_placeholderText, Qt::AlignCenter);
}
