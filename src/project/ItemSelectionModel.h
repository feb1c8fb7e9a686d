#pragma once

// The signals carry node and translation pointers, and moc's meta types need
// the complete classes behind them.
#include "model/ConceptNode.h"
#include "model/Translation.h"
#include "model/TreeNode.h"
#include "property/Observer.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class Observable;
class Project;

// The one shared record of what the user works on in the open project: the
// selection (tree nodes in the order the caller listed them) and the focus
// (the concept and translation whose text editor has the keyboard focus, with
// cursor and anchor in that text). The two are independent.
//
// Selection changes are undo steps "selection changed" that never mark the
// project modified; a run of them with nothing in between is one step. Focus
// changes are not undoable. The model observes every node and translation it
// refers to, so an object that is destroyed leaves selection and focus at
// once (with a signal, without an undo command). Nodes removed by undoable
// commands stay alive in the undo stack and stay selected: callers clear the
// selection before they remove selected nodes.
//
// No node is owned or checked: callers pass nodes of the current project.
// Signals are emitted synchronously from inside the operation that caused
// them. GUI thread only.
class ItemSelectionModel : public QObject, public Observer
{
    Q_OBJECT

public:
    ItemSelectionModel();
    ~ItemSelectionModel() override;

    Project* project() const { return m_project; }

    QList<TreeNode*> selection() const { return m_selection; }
    TreeNode* firstSelectedNode() const;
    // Descends from the first selected node through the first children of
    // folders; null unless that ends at a concept.
    ConceptNode* firstSelectedConcept() const;
    // Every concept of the selection once, folders standing for the concepts
    // below them, in the order of the ID tree's view.
    QList<ConceptNode*> selectedConcepts() const;

    // Pushes the undoable change when the list differs (order counts) and a
    // project is set; otherwise nothing.
    void setSelection(const QList<TreeNode*>& nodes);
    void clearSelection();
    // The children of the project's root folder. Needs a project.
    void selectAll();
    // selectionChanged with the current selection as old and new list.
    void refreshSelection();
    // The plain setter the undo command calls; use setSelection instead.
    void applySelection(const QList<TreeNode*>& nodes);

    // The positions are stored in every case; focusChanged only when the
    // concept or the translation differ. Two nulls clear the focus.
    void setFocus(ConceptNode* concept, Translation* translation, int cursorPosition, int anchorPosition);
    ConceptNode* focusedConcept() const { return m_focusedConcept; }
    Translation* focusedTranslation() const { return m_focusedTranslation; }
    // In UTF-16 code units of the focused translation's text.
    int cursorPosition() const { return m_cursorPosition; }
    // The cursor position, not the smaller of cursor and anchor: a text search
    // goes on from where the cursor stands.
    int selectionStart() const { return m_cursorPosition; }
    // The stored text of the focused translation between cursor and anchor;
    // empty when they are equal or nothing has the focus.
    QString selectedText() const;

    // Whether every node is part of the project's tree; logs CRIT under
    // "SelectionModel" at the first one that is not. Needs a project.
    bool allNodesInProject(const QList<TreeNode*>& nodes) const;

    void observableDestroyed(Observable* object) override;

signals:
    void selectionChanged(const QList<TreeNode*>& oldSelection, const QList<TreeNode*>& newSelection);
    void focusChanged(ConceptNode* oldConcept, Translation* oldTranslation, ConceptNode* newConcept,
                      Translation* newTranslation);

public slots:
    // Empties the selection without an undo command, with selectionChanged
    // when it held anything; the focus stays. Not owned.
    void setProject(Project* project);

private:
    // Attaches and detaches only what enters or leaves the observed set;
    // except is left out of the wanted set without being detached.
    void updateObserved(Observable* except);

    Project* m_project = nullptr;
    QList<TreeNode*> m_selection;
    ConceptNode* m_focusedConcept = nullptr;
    Translation* m_focusedTranslation = nullptr;
    int m_cursorPosition = 0;
    int m_anchorPosition = 0;
    QSet<Observable*> m_observed;
};
