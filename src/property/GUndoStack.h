#pragma once

#include <QList>
#include <QSharedPointer>
#include <QUndoStack>

class Property;
class QUndoCommand;

// The undo stack of a document, owned and deleted by its GProject; deleting
// it deletes every command it holds. No undo limit. All operations are
// QUndoStack's. GUI thread only.
class GUndoStack : public QUndoStack
{
public:
    GUndoStack();
    ~GUndoStack() override;

    // Whether an UndoRecordingSuspension is open on this stack.
    bool isRecordingSuspended() const { return m_suspensions > 0; }

private:
    friend class UndoRecordingSuspension;
    int m_suspensions = 0;
};

// Scope in which the edits that would record a command on the stack apply
// their change directly and record nothing: the property system's undoable
// setters and list edits, pushUndoCommand, and BulkOperation, which then opens
// no macro but still holds notifications back until it ends. For work whose
// history is thrown away anyway (loading a project whose stack is cleared
// afterwards): the same end state and the same notifications, without
// allocating a command per change. Nothing done inside can be undone or
// discarded later. Scopes nest; the stack must outlive them. A stack that is
// no GUndoStack is left recording. GUI thread only.
class UndoRecordingSuspension
{
public:
    explicit UndoRecordingSuspension(QUndoStack* stack);
    ~UndoRecordingSuspension();

private:
    Q_DISABLE_COPY_MOVE(UndoRecordingSuspension)

    GUndoStack* const m_stack;
};

// True while an UndoRecordingSuspension is open on stack (a GUndoStack).
bool isUndoRecordingSuspended(const QUndoStack* stack);

// True when the stack is clean, or when every top-level command between the
// clean index and the current index (either way round) is a
// GenericUndoCommandBase that does not change the document. A stack without a
// clean index is never clean; a macro in the range counts as a change.
bool undoStackIsEffectivelyClean(const QUndoStack* stack);

// Writes the commands below the index and the clean index to the log, under
// "GUndoStack" at WARN.
void dumpUndoStack(const QUndoStack* stack);

// QUndoStack::push; the stack takes ownership. While recording is suspended
// the command is done and deleted instead.
void pushUndoCommand(QUndoStack* stack, QUndoCommand* command);

// Empties the stack of a document that is being let go, and hands back the
// property items its commands held (list items, which may be subtrees that
// only the history still holds), for the caller to free one by one between
// beats: freeing them inside the stack's clear would be one long stretch. The
// walk over the commands beats (WorkPulse::beatWithoutCancel) after each; the
// commands that are left hold small values and go in one clear (which, as
// QUndoStack::clear, also drops a macro still open). GUI thread only.
QList<QSharedPointer<Property>> takeUndoHistory(QUndoStack* stack);

// Undoes the command below the index and removes it, leaving no redo entry; a
// clean state before it is clean again. Refused (with Qt's warning) while a
// macro is open.
void undoAndDiscardLast(QUndoStack* stack);
