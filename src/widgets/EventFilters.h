#pragma once

#include <QObject>

// Event filters that the kit's installers put on a widget; each is a child of
// the object it filters, so it goes with it. GUI thread only.

// Swallows wheel turns (so a combo box or spin box inside a scroll area lets
// the area scroll instead of changing its value) and/or shortcut overrides
// (so the window's shortcut fires instead of the widget keeping the key). The
// swallowed event is left unaccepted, which hands it on.
class EventEater : public QObject
{
    Q_OBJECT

public:
    EventEater(QObject* parent, bool eatWheel, bool eatShortcutOverride);
    ~EventEater() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_eatWheel;
    bool m_eatShortcutOverride;
};

// Keeps tool tips from showing.
class ToolTipIgnore : public QObject
{
    Q_OBJECT

public:
    explicit ToolTipIgnore(QObject* parent);
    ~ToolTipIgnore() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Shows a widget's tool tip as soon as the mouse enters it.
class ToolTipOnEnter : public QObject
{
    Q_OBJECT

public:
    explicit ToolTipOnEnter(QObject* parent);
    ~ToolTipOnEnter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Wheel turns only.
void installEventEater(QObject* object);
// Shortcut overrides only.
void installShortcutOverrideEater(QObject* object);
// On the object and on every widget below it that exists now.
void installToolTipIgnore(QObject* object);
void installToolTipOnEnter(QObject* object);
