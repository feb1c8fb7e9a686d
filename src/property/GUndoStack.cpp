#include "property/GUndoStack.h"

#include "core/GLogStream.h"
#include "core/WorkPulse.h"
#include "property/GenericUndoCommand.h"
#include "property/GenericUndoCommandBase.h"
#include "property/PropertyPreset.h"
#include "property/PropertyReference.h"

#include <QSignalBlocker>
#include <QUndoCommand>

#include <algorithm>
#include <memory>

GUndoStack::GUndoStack()
    : QUndoStack(nullptr)
{
}

GUndoStack::~GUndoStack() = default;

UndoRecordingSuspension::UndoRecordingSuspension(QUndoStack* stack)
    : m_stack(dynamic_cast<GUndoStack*>(stack))
{
    if (m_stack)
        ++m_stack->m_suspensions;
}

UndoRecordingSuspension::~UndoRecordingSuspension()
{
    if (m_stack)
        --m_stack->m_suspensions;
}

bool isUndoRecordingSuspended(const QUndoStack* stack)
{
    const auto* undoStack = dynamic_cast<const GUndoStack*>(stack);
    return undoStack && undoStack->isRecordingSuspended();
}

bool undoStackIsEffectivelyClean(const QUndoStack* stack)
{
    if (stack->isClean())
        return true;
    const int cleanIndex = stack->cleanIndex();
    if (cleanIndex < 0)
        return false;
    // Commands done and commands undone since the save count alike.
    const int end = std::max(cleanIndex, stack->index());
    for (int i = std::min(cleanIndex, stack->index()); i < end; ++i) {
        const auto* command = dynamic_cast<const GenericUndoCommandBase*>(stack->command(i));
        if (!command || command->changesDocument())
            return false;
    }
    return true;
}

void dumpUndoStack(const QUndoStack* stack)
{
    const char* const category = "GUndoStack";
    G_LOG_CAT(GLogLevels::Warning, category) << "-----";
    for (int i = 0; i < stack->index(); ++i) {
        if (const QUndoCommand* command = stack->command(i))
            G_LOG_CAT(GLogLevels::Warning, category) << i << command->text();
        else
            G_LOG_CAT(GLogLevels::Warning, category) << i << "<nullptr>";
    }
    G_LOG_CAT(GLogLevels::Warning, category) << "clean index:" << stack->cleanIndex();
}

void pushUndoCommand(QUndoStack* stack, QUndoCommand* command)
{
    if (isUndoRecordingSuspended(stack)) {
        const std::unique_ptr<QUndoCommand> done(command);
        done->redo();
        return;
    }
    stack->push(command);
}

namespace {

// A reference's command holds presets, which are properties too and may be
// its last holder; its values are no list items to hand over.
using PresetReferenceCommand =
    GenericUndoCommand<PropertyT<QSharedPointer<PropertyPreset>>, PropertyT<QSharedPointer<PropertyPreset>>::RawSetter,
                       QSharedPointer<PropertyPreset>>;

// Whether every command walked holds plain values only once its items are
// taken, none an object that observers may follow.
void takeHeldItemsOf(const QUndoCommand* command, QList<QSharedPointer<Property>>& items, bool& plain)
{
    // The stack hands its commands out as const only; they are its own,
    // non-const objects, and nothing runs them again.
    if (auto* change = dynamic_cast<GenericUndoCommandBase*>(const_cast<QUndoCommand*>(command)))
        change->takeHeldItems(items);
    plain = plain && !dynamic_cast<const PresetReferenceCommand*>(command);
    for (int i = 0; i < command->childCount(); ++i)
        takeHeldItemsOf(command->child(i), items, plain);
    WorkPulse::beatWithoutCancel();
}

} // namespace

QList<QSharedPointer<Property>> takeUndoHistory(QUndoStack* stack)
{
    QList<QSharedPointer<Property>> items;
    bool plain = true;
    for (int i = 0; i < stack->count(); ++i)
        takeHeldItemsOf(stack->command(i), items, plain);
    if (stack->count() == 0)
        return items;
    // A history of a large drop or language is hundreds of thousands of
    // commands, and deleting them is one long stretch even when they hold
    // nothing but plain values. Those no observer follows, so under a pulse
    // the one clear runs aside while the window beats; the stack is silent
    // meanwhile and announces afterwards, here, what clear announces.
    const bool wasClean = stack->isClean();
    if (plain) {
        const QSignalBlocker silent(stack);
        WorkPulse::runAside([stack] { stack->clear(); });
    } else {
        stack->clear();
    }
    WorkPulse::beatWithoutCancel();
    if (plain) {
        emit stack->indexChanged(0);
        emit stack->canUndoChanged(false);
        emit stack->undoTextChanged(QString());
        emit stack->canRedoChanged(false);
        emit stack->redoTextChanged(QString());
        if (!wasClean)
            emit stack->cleanChanged(true);
    }
    return items;
}

void undoAndDiscardLast(QUndoStack* stack)
{
    stack->undo();
    // Pushing deletes every command above the index before anything else; the
    // obsolete marker itself executes nothing and is not kept.
    auto* marker = new QUndoCommand(QStringLiteral("nothing"));
    marker->setObsolete(true);
    stack->push(marker);
}
