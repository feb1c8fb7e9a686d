#pragma once

#include <QList>
#include <QSharedPointer>
#include <QUndoCommand>

class Property;

// The base of every property-change command. The merge id -1 never merges.
// changesDocument false marks commands that only change view state (the
// selection): they leave a saved document clean.
class GenericUndoCommandBase : public QUndoCommand
{
public:
    GenericUndoCommandBase(const QString& text, QUndoCommand* parent, int id, bool changesDocument);
    ~GenericUndoCommandBase() override;

    int id() const override;
    bool changesDocument() const { return m_changesDocument; }

    // Moves the property items the command holds (the list items it would put
    // back or take out) to the end of items, and leaves the command unable to
    // undo or redo: only for a history that is being let go, so that the
    // items, which may be whole subtrees nobody else holds, can be freed one
    // by one instead of inside the stack's clear. By default it holds none.
    virtual void takeHeldItems(QList<QSharedPointer<Property>>& items);

private:
    const int m_id;
    const bool m_changesDocument;
};
