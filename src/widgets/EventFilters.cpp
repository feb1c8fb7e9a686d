/*
 * Small event filters that swallow or add to the events of the objects they watch, and functions
 * that install them. A filter is created as a child of the object it watches and is deleted with
 * it, so callers keep no pointer. Two installers cover the given object alone, the other two its
 * widget descendants as well.
 */
#include "widgets/EventFilters.h"

#include <QCursor>
#include <QEvent>
#include <QRect>
#include <QToolTip>
#include <QWidget>

EventEater::EventEater(QObject* parent, bool eatWheel, bool eatShortcutOverride)
    : QObject(parent)
    , m_eatWheel(eatWheel)
    , m_eatShortcutOverride(eatShortcutOverride)
{
}

EventEater::~EventEater() = default;

bool EventEater::eventFilter(QObject* watched, QEvent* event)
{
    if ((m_eatWheel && event->type() == QEvent::Wheel)
        || (m_eatShortcutOverride && event->type() == QEvent::ShortcutOverride)) {
        // Returning true keeps the event from the watched object, while ignoring it tells Qt that
        // nobody used it: a wheel event goes on to the parent widget, and a key stays available to
        // shortcuts.
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

ToolTipIgnore::ToolTipIgnore(QObject* parent)
    : QObject(parent)
{
}

ToolTipIgnore::~ToolTipIgnore() = default;

bool ToolTipIgnore::eventFilter(QObject*, QEvent* event)
{
    return event->type() == QEvent::ToolTip;
}

ToolTipOnEnter::ToolTipOnEnter(QObject* parent)
    : QObject(parent)
{
}

ToolTipOnEnter::~ToolTipOnEnter() = default;

bool ToolTipOnEnter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        // Shows the tip at once, without the usual hover delay. The Enter event still reaches the
        // widget.
        if (auto* widget = qobject_cast<QWidget*>(watched))
            QToolTip::showText(QCursor::pos(), widget->toolTip(), widget, QRect());
    }
    return QObject::eventFilter(watched, event);
}

namespace {

template <typename Filter>
void installOnTree(QObject* object)
{
    object->installEventFilter(new Filter(object));
    // Covers the descendants that exist now; widgets added later get no filter. Installing twice
    // on a tree gives each object a second filter.
    const QList<QWidget*> descendants = object->findChildren<QWidget*>();
    for (QWidget* widget : descendants)
        widget->installEventFilter(new Filter(widget));
}

} // namespace

void installEventEater(QObject* object)
{
    object->installEventFilter(new EventEater(object, true, false));
}

void installShortcutOverrideEater(QObject* object)
{
    object->installEventFilter(new EventEater(object, false, true));
}

void installToolTipIgnore(QObject* object)
{
    installOnTree<ToolTipIgnore>(object);
}

void installToolTipOnEnter(QObject* object)
{
    installOnTree<ToolTipOnEnter>(object);
}
