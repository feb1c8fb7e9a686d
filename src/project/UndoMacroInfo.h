#pragma once

#include <QUndoCommand>

// A marker that an operation pushes inside its own undo macro to say whether
// the macro modifies the project. A reload of the translation files pushes one
// with false as the macro's first own child, so that a reload alone does not
// count as an unsaved change. Its undo and redo do nothing and it never merges.
class UndoMacroInfo : public QUndoCommand
{
public:
    explicit UndoMacroInfo(bool modifiesProject);
    ~UndoMacroInfo() override;

    bool modifiesProject() const { return m_modifiesProject; }

    // The flag of the first child of command that is an UndoMacroInfo; true
    // for a null command and for one without such a child.
    static bool macroModifiesProject(const QUndoCommand* command);

private:
    const bool m_modifiesProject;
};
