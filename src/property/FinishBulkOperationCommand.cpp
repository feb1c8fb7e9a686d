#include "property/FinishBulkOperationCommand.h"

#include "property/ChangeManager.h"

FinishBulkOperationCommand::FinishBulkOperationCommand()
{
    // Never shown: an undo view shows the macro's text.
    setText(QStringLiteral("finish bulk operation"));
}

void FinishBulkOperationCommand::undo()
{
    ChangeManager::instance()->startBulkOperation();
}

void FinishBulkOperationCommand::redo()
{
    ChangeManager::instance()->finishBulkOperation();
}
