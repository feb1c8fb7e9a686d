#pragma once

#include "ui/idtree/EnterTreePathDialog.h"

// Asks for the destination folder of a move or copy of the selected IDs. The
// package itself, a new folder path, an existing folder and (where the
// format needs one) a path without namespace are accepted.
class MoveConceptsDialog : public EnterTreePathDialog
{
    Q_OBJECT

public:
    MoveConceptsDialog(QWidget* parent, Project* project, const QStringList& initialTreePath, bool copy);

protected slots:
    void validatePath() override;
};
