/*
 * Paints two one-pixel rows, each a horizontal gradient of one colour in which only the opacity
 * varies.
 */
#include "widgets/GSeparatorWidget.h"

#include <QLinearGradient>
#include <QPainter>

GSeparatorWidget::GSeparatorWidget(QWidget* parent)
    : QWidget(parent)
{
    setMaximumHeight(2);
}

QSize GSeparatorWidget::minimumSizeHint() const
{
    return QSize(1, 2);
}

void GSeparatorWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::transparent);
    // Alpha runs from 0 at the left through 196 in the middle to endAlpha at the right, so a
    // quarter of the way in it is about 98.
    const auto paintRow = [&](int y, const QColor& base, int endAlpha) {
        QLinearGradient gradient(0, 0, width(), 0);
        QColor color = base;
        color.setAlpha(0);
        gradient.setColorAt(0.0, color);
        color.setAlpha(196);
        gradient.setColorAt(0.5, color);
        color.setAlpha(endAlpha);
        gradient.setColorAt(1.0, color);
        painter.fillRect(QRect(0, y, width(), 1), gradient);
    };
    paintRow(0, Qt::black, 0);
    paintRow(1, Qt::white, 255);
}
