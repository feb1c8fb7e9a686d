#pragma once

#include <QUndoCommand>

// First child of a bulk undo macro: doing it opens a bulk operation of the
// change manager, undoing it closes one. With FinishBulkOperationCommand as
// the last child, every run, undo and redo of the macro announces each changed
// observable once, after all of the macro's changes. Pushed only by
// BulkOperation; never merges.
class StartBulkOperationCommand : public QUndoCommand
{
public:
    StartBulkOperationCommand();

    void undo() override;
    void redo() override;
};
