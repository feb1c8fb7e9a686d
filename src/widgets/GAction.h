#pragma once

#include <QAction>

#include <functional>

// The action of every command in the program's menus and tool bars. Its menu
// role stays QAction::NoRole, so no platform moves it into an application
// menu. Every trigger is reported to one class-wide hook before any slot
// connected through the constructor runs. GUI thread only.
class GAction : public QAction
{
    Q_OBJECT

public:
    using TriggerHook = std::function<void(QAction*)>;

    // slot: a slot signature of the parent as SLOT() gives it, or null for
    // none. A parent without that slot leaves the action unconnected (Qt
    // warns).
    GAction(const QIcon& icon, const QString& text, QObject* parent, const char* slot = nullptr);
    GAction(const QString& text, QObject* parent, const char* slot = nullptr);
    explicit GAction(QObject* parent);

    // A parentless separator action; the caller owns it.
    static GAction* createSeparator();

    // Replaces the class-wide hook; an empty one reports nothing.
    static void setTriggerHook(TriggerHook hook);

private:
    void setUp(const char* slot);
};
