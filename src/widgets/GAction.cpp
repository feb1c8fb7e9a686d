/*
 * Builds actions whose triggers go first to one shared hook and then to an optional slot of the
 * parent, with every constructor ending in setUp.
 */
#include "widgets/GAction.h"

namespace {

GAction::TriggerHook& triggerHook()
{
    // Built on first use, so it is ready even for code that runs during static initialisation.
    static GAction::TriggerHook hook;
    return hook;
}

} // namespace

GAction::GAction(const QIcon& icon, const QString& text, QObject* parent, const char* slot)
    : QAction(icon, text, parent)
{
    setUp(slot);
}

GAction::GAction(const QString& text, QObject* parent, const char* slot)
    : QAction(text, parent)
{
    setUp(slot);
}

GAction::GAction(QObject* parent)
    : QAction(parent)
{
    setUp(nullptr);
}

GAction* GAction::createSeparator()
{
    auto* separator = new GAction(nullptr);
    separator->setSeparator(true);
    return separator;
}

void GAction::setTriggerHook(TriggerHook hook)
{
    triggerHook() = std::move(hook);
}

void GAction::setUp(const char* slot)
{
    // Connected first, so the hook hears of a trigger before the parent's slot.
    connect(this, &QAction::triggered, this, [this] {
        // Looked up at each trigger, so a hook set later also serves existing actions.
        if (const TriggerHook& hook = triggerHook())
            hook(this);
    });
    if (slot && parent())
        connect(this, SIGNAL(triggered(bool)), parent(), slot);
    setMenuRole(QAction::NoRole);
}
