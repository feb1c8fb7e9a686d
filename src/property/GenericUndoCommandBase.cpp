/*
 * Holds the merge id and the change flag, both fixed at construction. QUndoStack compares id()
 * before it tries mergeWith().
 */
#include "property/GenericUndoCommandBase.h"

GenericUndoCommandBase::GenericUndoCommandBase(const QString& text, QUndoCommand* parent, int id, bool changesDocument)
    : QUndoCommand(text, parent)
    , m_id(id)
    , m_changesDocument(changesDocument)
{
}

GenericUndoCommandBase::~GenericUndoCommandBase() = default;

int GenericUndoCommandBase::id() const
{
    return m_id;
}

// Leaves the list untouched, for commands without items.
void GenericUndoCommandBase::takeHeldItems(QList<QSharedPointer<Property>>&)
{
}
