/*
 * Lets style sheet rules show on a plain widget by having the current style draw the generic
 * widget primitive at each paint.
 */
#include "widgets/GStyleableWidget.h"

#include <QPainter>
#include <QStyleOption>

GStyleableWidget::GStyleableWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
}

GStyleableWidget::~GStyleableWidget() = default;

void GStyleableWidget::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
