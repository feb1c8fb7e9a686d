/*
 * Draws a usual list and then, over its lower right corner, a small dimmed hint while the list has
 * rows.
 */
#include "services/xref/ListViewWithUsageHint.h"

#include "widgets/ApplicationStyleSheets.h"

#include <QPainter>

ListViewWithUsageHint::ListViewWithUsageHint(QWidget* parent)
    : QListWidget(parent)
    , m_hintFont(font())
{
    // A font sized in pixels reports a point size of -1 and is left at its full size.
    if (m_hintFont.pointSizeF() > 0)
        m_hintFont.setPointSizeF(float(m_hintFont.pointSizeF()) * 0.8f);
}

QString ListViewWithUsageHint::hintText()
{
    return QStringLiteral("Double-click to open in editor");
}

void ListViewWithUsageHint::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    if (count() == 0)
        return;
    QPainter painter(viewport());
    painter.setPen(hintTextColor());
    painter.setFont(m_hintFont);
    painter.drawText(rect().adjusted(0, 0, -5, -5), Qt::AlignRight | Qt::AlignBottom, hintText());
}
