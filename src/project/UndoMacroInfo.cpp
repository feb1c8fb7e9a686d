/*
 * Stores a flag in an undo command and reads it back by scanning a macro's children.
 */
#include "project/UndoMacroInfo.h"

UndoMacroInfo::UndoMacroInfo(bool modifiesProject)
    : QUndoCommand(QStringLiteral("set macro info"))
    , m_modifiesProject(modifiesProject)
{
}

UndoMacroInfo::~UndoMacroInfo() = default;

bool UndoMacroInfo::macroModifiesProject(const QUndoCommand* command)
{
    if (!command)
        return true;
    // Looks at direct children only, so a marker within a nested macro does not decide for the
    // outer one.
    for (int i = 0; i < command->childCount(); ++i) {
        if (const auto* info = dynamic_cast<const UndoMacroInfo*>(command->child(i)))
            return info->modifiesProject();
    }
    return true;
}
