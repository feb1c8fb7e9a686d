#pragma once

#include "model/Project.h"
#include "project/TreeManipulator.h"

#include <QKeySequence>
#include <QList>
#include <QSharedPointer>

class ItemSelectionModel;
class QShortcut;
class QWidget;

// The shortcut of the n-th copy-ID entry: Alt+1 copies the ID itself, Alt+2
// to Alt+9 the ID in copy templates 1 to 8; none from n = 9 on.
inline QKeySequence copyIdKeySequence(int n)
{
    if (n < 0 || n > 8)
        return QKeySequence();
    return QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + n));
}

// Alt+1 to Alt+9 on a window for one installed project: Alt+1 puts the
// current ID on the clipboard, Alt+n the ID in copy template n-1, together
// with the ID's node. The window replaces the object with each project. The
// shortcuts are owned and deleted with the object; the window must outlive
// it. GUI thread only.
class CopyConceptIdShortcuts
{
public:
    CopyConceptIdShortcuts(QWidget* window, const ProjectPtr& project,
                           const QSharedPointer<ItemSelectionModel>& selection);
    virtual ~CopyConceptIdShortcuts();

    CopyConceptIdShortcuts(const CopyConceptIdShortcuts&) = delete;
    CopyConceptIdShortcuts& operator=(const CopyConceptIdShortcuts&) = delete;

    // n is 0 for the ID itself, else the 1-based template number. Copies
    // nothing without that template, without an ID in focus or selection, or
    // for an empty template.
    void copyConceptId(int n);

private:
    ProjectPtr m_project;
    QSharedPointer<ItemSelectionModel> m_selection;
    TreeManipulator m_treeManipulator;
    QList<QShortcut*> m_shortcuts;
};
