#include "property/BulkOperation.h"

#include "core/Error.h"
#include "core/GLogStream.h"
#include "property/ChangeManager.h"
#include "property/FinishBulkOperationCommand.h"
#include "property/GUndoStack.h"
#include "property/StartBulkOperationCommand.h"

#include <QUndoCommand>
#include <QUndoStack>

#include <exception>

namespace {

const char* const s_category = "BulkOperation";

// Call from a catch block only.
void logCurrentException()
{
    try {
        throw;
    } catch (const Error& e) {
        G_LOG_CAT(GLogLevels::Critical, s_category) << "exception while changes were delivered:" << e.toString();
    } catch (const std::exception& e) {
        G_LOG_CAT(GLogLevels::Critical, s_category) << "exception while changes were delivered:" << e.what();
    } catch (...) {
        G_LOG_CAT(GLogLevels::Critical, s_category) << "unknown exception while changes were delivered";
    }
}

// Runs one stack operation inside an extra bulk operation and delivers after
// it. Observers then run only after the stack is consistent again: one that
// throws from inside a command's redo or undo would abort the push or the undo
// half-way, leave the macro without its finish command (so every later redo
// kept notifications queued for good) or leave the index on an undone macro.
template <typename Operation>
void withDeliveryAfterwards(Operation operation)
{
    ChangeManager* changes = ChangeManager::instance();
    changes->startBulkOperation();
    operation();
    try {
        changes->finishBulkOperation();
    } catch (...) {
        logCurrentException();
    }
}

} // namespace

BulkOperation::BulkOperation(QUndoStack* stack, const QString& text, bool bulk)
    : m_stack(stack)
    , m_bulk(bulk)
    , m_recording(!isUndoRecordingSuspended(stack))
{
    if (!m_recording) {
        // What the start command's redo does, without a macro to hold it.
        if (m_bulk)
            ChangeManager::instance()->startBulkOperation();
        return;
    }
    m_stack->beginMacro(text);
    if (m_bulk)
        m_stack->push(new StartBulkOperationCommand);
}

BulkOperation::~BulkOperation()
{
    if (!m_recording) {
        if (m_discardAlways) {
            G_LOG_CAT(GLogLevels::Warning, s_category) << "cannot discard an operation while undo recording is "
                                                          "suspended";
        }
        if (m_bulk) {
            try {
                ChangeManager::instance()->finishBulkOperation();
            } catch (...) {
                logCurrentException();
            }
        }
        return;
    }
    if (m_bulk)
        withDeliveryAfterwards([this] { m_stack->push(new FinishBulkOperationCommand); });
    m_stack->endMacro();

    // The stack's last command is the macro just closed when this guard was the
    // outermost one; for a nested guard the undo below is refused anyway.
    const int count = m_stack->count();
    const QUndoCommand* last = count > 0 ? m_stack->command(count - 1) : nullptr;
    const int children = last ? last->childCount() : 0;
    const bool empty = children == (m_bulk ? 2 : 0);
    if (!m_discardAlways && !(m_discardWhenEmpty && empty))
        return;

    if (m_bulk) {
        withDeliveryAfterwards([this] { undoAndDiscardLast(m_stack); });
    } else {
        try {
            undoAndDiscardLast(m_stack);
        } catch (...) {
            logCurrentException();
        }
    }
}
