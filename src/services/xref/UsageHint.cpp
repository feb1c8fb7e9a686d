#include "services/xref/UsageHint.h"

#include "ui/mainwindow/ApplicationStyleSheets.h"

#include <QApplication>
#include <QFont>
#include <QPainter>

void paintEmptyViewHint(QPaintDevice* viewport, const QString& text, int alignment)
{
    QPainter painter(viewport);
    painter.setPen(hintTextColor());
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    painter.setFont(font);
    painter.drawText(painter.viewport(), alignment, text);
}
