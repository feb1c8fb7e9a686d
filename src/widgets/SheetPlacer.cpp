#include "widgets/SheetPlacer.h"

#include "widgets/UiHelpers.h"

#include <QEvent>
#include <QWidget>

SheetPlacer::SheetPlacer(QObject* parent)
    : QObject(parent)
{
}

SheetPlacer::~SheetPlacer() = default;

bool SheetPlacer::eventFilter(QObject* watched, QEvent* event)
{
    // Not a spontaneous show: that is the window manager giving a minimised
    // window back, where it stands.
    if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget->windowType() == Qt::Sheet)
            centreOverParentWindow(widget);
    }
    return QObject::eventFilter(watched, event);
}
