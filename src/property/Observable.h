#pragma once

#include <QtGlobal>

class Observer;

// Anything whose changes others can watch. An observable keeps no list of its
// observers: every registration and notification goes through the process-wide
// ChangeManager. GUI thread only.
class Observable
{
public:
    Observable() = default;
    // Tells the observers of an object that ever had one that it goes away.
    virtual ~Observable();

    // Registers the pair (observer, this) once; a second add has no effect.
    void addObserver(Observer* observer);
    // Ends that registration. Uses this object's address only as a key.
    void removeObserver(Observer* observer);
    // Tells every observer about a change, at once or, inside a bulk operation,
    // once when the outermost one finishes. Raw setters call it after a change.
    void notifyObservers();
    // How many changes any observable of the process announced so far,
    // watched or not: equal counts at two moments mean no document changed
    // between them. Any thread may read it.
    static quint64 changeSerial();

    // False until the first addObserver and never false again. It spares the
    // many objects nobody ever watched the change manager's lookups.
    bool hasObservers() const { return m_hasObservers; }

private:
    Q_DISABLE_COPY_MOVE(Observable)

    bool m_hasObservers = false;
};
