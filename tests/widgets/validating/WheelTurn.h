#pragma once

#include <QWidget>
#include <qpa/qwindowsysteminterface.h>

// Turns the mouse wheel one notch over the widget's centre, as the desktop
// would (a mouse device, through the window system); the widget's window
// must be shown.
inline void turnWheelOver(QWidget* widget, int delta = -120)
{
    QWidget* window = widget->window();
    const QPoint local = widget->mapTo(window, widget->rect().center());
    QWindowSystemInterface::handleWheelEvent(window->windowHandle(), QPointF(local),
                                             QPointF(window->mapToGlobal(local)), QPoint(), QPoint(0, delta));
    QWindowSystemInterface::flushWindowSystemEvents();
}
