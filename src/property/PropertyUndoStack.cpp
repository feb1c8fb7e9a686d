/*
 * Follows the property to its project and on to the project's stack, turning a gap at either step
 * into the same exception, so callers need no null check.
 */
#include "property/PropertyUndoStack.h"

#include "core/Error.h"
#include "property/GProject.h"
#include "property/GUndoStack.h"

#include <QCoreApplication>

QUndoStack* propertyUndoStack(const Property& property)
{
    GProject* project = property.project();
    GUndoStack* stack = project ? project->undoStack() : nullptr;
    if (!stack)
        throw Error(QCoreApplication::translate("QObject", "cannot record an undoable change of a property that "
                                                           "belongs to no project"));
    return stack;
}
