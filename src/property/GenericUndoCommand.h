#pragma once

#include "property/GUndoStack.h"
#include "property/GenericUndoCommandBase.h"

#include <QHash>
#include <QUndoStack>

#include <type_traits>
#include <utility>

// One undoable change made through a raw setter: undo calls the setter with
// the old value, redo with the new one. The target is not owned and must live
// as long as the command. A mergeable command takes in the next change of the
// same target and setter when that change starts where this one ended, so a
// run of keystrokes undoes as one step.
//
// Setter is a member function of Target taking const V&; V needs operator==.
template <typename Target, typename Setter, typename V>
class GenericUndoCommand : public GenericUndoCommandBase
{
public:
    // The command applies nothing here; the stack runs redo on push.
    GenericUndoCommand(Target* target, Setter setter, const V& oldValue, const V& newValue, const QString& text,
                       bool mergeable, bool changesDocument, QUndoCommand* parent = nullptr)
        : GenericUndoCommandBase(text, parent, mergeable ? mergeId(target) : -1, changesDocument)
        , m_target(target)
        , m_setter(setter)
        , m_oldValue(oldValue)
        , m_newValue(newValue)
    {
    }

    void undo() override { (m_target->*m_setter)(m_oldValue); }
    void redo() override { (m_target->*m_setter)(m_newValue); }

    // Merge ids of different targets may collide; the target and setter test
    // catches that. A series of edits that returns to the first value stays as
    // a command and keeps the document changed.
    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = dynamic_cast<const GenericUndoCommand*>(other);
        if (!next || next->m_target != m_target || next->m_setter != m_setter)
            return false;
        // The changes have to follow each other (exact, so a NaN never chains).
        if (!(next->m_oldValue == m_newValue))
            return false;
        m_newValue = next->m_newValue;
        setText(next->text());
        return true;
    }

    // A list's item lists (its raw setItems) are what a command of this kind
    // can hold alone; values of other types free cheaply with the command.
    void takeHeldItems(QList<QSharedPointer<Property>>& items) override
    {
        if constexpr (std::is_same_v<V, QList<QSharedPointer<Property>>>) {
            items.append(std::exchange(m_oldValue, V()));
            items.append(std::exchange(m_newValue, V()));
        } else {
            GenericUndoCommandBase::takeHeldItems(items);
        }
    }

    // Qt's pointer hash with seed 0, cut to its low 32 bits.
    static int mergeId(const Target* target) { return int(quint32(qHash(target, size_t(0)))); }

private:
    Target* const m_target;
    const Setter m_setter;
    V m_oldValue; // changed only by takeHeldItems
    V m_newValue;
};

// The one way the property system makes these commands: nothing happens when
// the two values are equal; otherwise a command without a parent is pushed,
// which runs its redo at once. While the stack's recording is suspended the
// setter runs directly, as that redo would.
template <typename Target, typename Setter, typename V>
void pushGenericUndoCommand(QUndoStack* stack, Target* target, Setter setter, const V& oldValue, const V& newValue,
                            const QString& text, bool mergeable, bool changesDocument)
{
    if (oldValue == newValue)
        return;
    if (isUndoRecordingSuspended(stack)) {
        (target->*setter)(newValue);
        return;
    }
    stack->push(new GenericUndoCommand<Target, Setter, V>(target, setter, oldValue, newValue, text, mergeable,
                                                          changesDocument));
}
