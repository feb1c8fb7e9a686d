#pragma once

class Property;
class QUndoStack;

// The undo stack on which an undoable edit of the property lands: its
// project's. Throws Error when the property belongs to no project, or to one
// whose stack does not exist yet (a GProject while its configuration fields
// are built): an undoable edit there would be a programming error, and doing
// it silently without undo would lose the user's way back.
QUndoStack* propertyUndoStack(const Property& property);
