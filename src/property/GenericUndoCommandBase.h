#pragma once

#include <QUndoCommand>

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

private:
    const int m_id;
    const bool m_changesDocument;
};
