#pragma once

#include <QUndoCommand>

// Last child of a bulk undo macro: doing it closes the bulk operation that
// StartBulkOperationCommand opened (the outermost close delivers the queued
// notifications), undoing it opens one. Pushed only by BulkOperation; never
// merges.
class FinishBulkOperationCommand : public QUndoCommand
{
public:
    FinishBulkOperationCommand();

    void undo() override;
    void redo() override;
};
