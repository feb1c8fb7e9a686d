#pragma once

#include <QString>
#include <QtGlobal>

class QUndoStack;

// Scope guard of one undo macro: one user operation, one undo step. With the
// bulk flag the macro starts with a StartBulkOperationCommand and ends with a
// FinishBulkOperationCommand, so the change manager holds notifications back
// and the views hear of each changed object once, when the outermost bulk
// operation ends (before the macro closes).
//
// The guard can drop its macro at the end, reverting everything done in it:
// always (discard) or only when it holds nothing of its own (discardIfEmpty).
// Only the outermost guard can drop: while an enclosing macro is open the
// stack refuses the undo with a warning, so a nested guard's discard does
// nothing. On a stack at its undo limit, closing the outermost macro drops the
// oldest step before the guard can drop its own, and opening one drops the
// redo steps: an operation that can be refused checks before it opens a guard.
//
// While the stack's undo recording is suspended (UndoRecordingSuspension) the
// guard opens no macro and only holds notifications back; it then has nothing
// to drop: discardIfEmpty does nothing, and discard is logged and ignored.
//
// The destructor never throws; it also runs while an exception unwinds the
// operation. An exception from an observer during delivery is logged there.
// GUI thread only.
class BulkOperation
{
public:
    BulkOperation(QUndoStack* stack, const QString& text, bool bulk);
    ~BulkOperation();

    void discardIfEmpty() { m_discardWhenEmpty = true; }
    void discard() { m_discardAlways = true; }

private:
    Q_DISABLE_COPY_MOVE(BulkOperation)

    QUndoStack* const m_stack;
    const bool m_bulk;
    const bool m_recording;
    bool m_discardWhenEmpty = false;
    bool m_discardAlways = false;
};
