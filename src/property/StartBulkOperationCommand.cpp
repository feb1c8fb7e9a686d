#include "property/StartBulkOperationCommand.h"

#include "property/ChangeManager.h"

StartBulkOperationCommand::StartBulkOperationCommand()
{
    // Never shown: an undo view shows the macro's text.
    setText(QStringLiteral("start bulk operation"));
}

void StartBulkOperationCommand::undo()
{
    ChangeManager::instance()->finishBulkOperation();
}

void StartBulkOperationCommand::redo()
{
    ChangeManager::instance()->startBulkOperation();
}
