#pragma once

#include <QUndoStack>

class QUndoCommand;

// The undo stack of a document, owned and deleted by its GProject; deleting
// it deletes every command it holds. No undo limit. All operations are
// QUndoStack's. GUI thread only.
class GUndoStack : public QUndoStack
{
public:
    GUndoStack();
    ~GUndoStack() override;
};

// True when the stack is clean, or when every top-level command between the
// clean index and the current index (either way round) is a
// GenericUndoCommandBase that does not change the document. A stack without a
// clean index is never clean; a macro in the range counts as a change.
bool undoStackIsEffectivelyClean(const QUndoStack* stack);

// Writes the commands below the index and the clean index to the log, under
// "GUndoStack" at WARN.
void dumpUndoStack(const QUndoStack* stack);

// QUndoStack::push; the stack takes ownership.
void pushUndoCommand(QUndoStack* stack, QUndoCommand* command);

// Undoes the command below the index and removes it, leaving no redo entry; a
// clean state before it is clean again. Refused (with Qt's warning) while a
// macro is open.
void undoAndDiscardLast(QUndoStack* stack);
