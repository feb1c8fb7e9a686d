#pragma once

#include <atomic>

class GProject;
class IPropertyChangeListener;
class Observable;

// The listeners that hear of every change of a document's properties (see
// IPropertyChangeListener). A listener is registered for one document and
// hears only of changes made on the thread that registered it: the
// document's thread; properties built on other threads are not part of a
// document yet. With no listener registered a change costs one atomic read.
namespace PropertyChangeListeners {

// Adds or removes one registration; removing one that is not there does
// nothing. On the document's thread.
void add(GProject* project, IPropertyChangeListener* listener);
void remove(GProject* project, IPropertyChangeListener* listener);

// Called by Observable::notifyObservers.
inline std::atomic<int> registrations{0};
void dispatch(Observable* observable);

} // namespace PropertyChangeListeners
