/*
 * Remembers each scroll-area viewport's background fill in a dynamic property after the base
 * style's polish, and carries the fill unchanged through unpolish where no such record exists.
 */
#include "widgets/FnwWindows11Style.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QStyleFactory>

namespace {

const char* const originalAutoFill = "_q_original_autofill_background";

QWidget* viewportOf(QWidget* widget)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    return area ? area->viewport() : nullptr;
}

} // namespace

// A proxy owns its base style, so it must not take the application's own.
FnwWindows11Style::FnwWindows11Style()
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
{
    setObjectName(QStringLiteral("fnw windows11"));
}

FnwWindows11Style::~FnwWindows11Style() = default;

void FnwWindows11Style::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    QWidget* viewport = viewportOf(widget);
    // A record that already exists is kept, so a second polish does not replace the first value
    // with the current fill.
    if (viewport && !viewport->property(originalAutoFill).isValid())
        viewport->setProperty(originalAutoFill, viewport->autoFillBackground());
}

void FnwWindows11Style::unpolish(QWidget* widget)
{
    QWidget* viewport = viewportOf(widget);
    if (viewport && !viewport->property(originalAutoFill).isValid()) {
        // Read before the base runs, because its unpolish may change the fill.
        const bool autoFill = viewport->autoFillBackground();
        QProxyStyle::unpolish(widget);
        viewport->setAutoFillBackground(autoFill);
        return;
    }
    QProxyStyle::unpolish(widget);
}
