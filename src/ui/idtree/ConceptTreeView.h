#pragma once

// The signals carry node and property pointers, and moc's meta types need
// the complete classes behind them.
#include "model/FolderNode.h"
#include "model/Project.h"
#include "model/TreeNode.h"
#include "project/TreeManipulator.h"
#include "property/Property.h"
#include "ui/idtree/FilterOptions.h"
#include "ui/idtree/TreeModelSortTrigger.h"
#include "widgets/CopyPasteInterface.h"
#include "widgets/DragDropHelper.h"

#include <QItemSelection>
#include <QList>
#include <QSharedPointer>
#include <QTreeView>

#include <memory>

class ConceptSortFilterProxy;
class ConceptTreeViewModel;
class ConceptTreeViewRenderer;
class GItemSelectionModel;
class IXrefCheck;
class ItemSelectionModel;
class PropertyTreeViewSpecification;

// One view of the project's translation IDs: the tree of folders and IDs, or
// the flat list of all IDs. It shows the tree model through a sort and
// filter proxy, keeps its rows selected as the shared selection says and
// pushes the user's row selection into it (each direction guarded by a flag
// against answering its own push), renames in place, duplicates, expands by
// keyboard, offers the context menu and the Edit menu's cut, copy and paste,
// takes dropped files and paints a hint when it shows nothing. The changes
// themselves go out as signals for the owner. GUI thread only.
class ConceptTreeView : public QTreeView, public CopyPasteInterface
{
    Q_OBJECT

public:
    static constexpr int TreeMode = 0;
    static constexpr int ListMode = 1;

    // The selection model and the reference check are not owned and must
    // outlive the view; the check may be null when no usage filter is set.
    ConceptTreeView(QWidget* parent, ItemSelectionModel* itemSelectionModel, IXrefCheck* xrefCheck, int mode);
    ~ConceptTreeView() override;

    void setFilter(const FilterOptions& filter);
    FilterOptions filter() const;
    bool isWaitingForXrefScan() const;
    // Expands the row of the node, when it is shown.
    void expandNode(FolderNode* node);

    void cut() override;
    void copy() override;
    // Pastes into the one selected node (or, with none, the only package);
    // with several selected nothing happens.
    void paste() override;

    // The text painted into the empty viewport: why nothing is shown; empty
    // while rows are shown, before the first project and while the view
    // takes a project.
    QString emptyViewHint() const;

    ConceptSortFilterProxy* proxy() const { return m_proxy; }
    ConceptTreeViewModel* treeModel() const { return m_model.get(); }

signals:
    void filesDropped(const QStringList& filePaths);
    void addConcept(FolderNode* clickedFolder);
    void removeSelectedConcepts();
    void moveSelectedConcepts(bool copy);
    void deleteUnusedConcepts();
    // A committed in-place rename to a new, non-empty name; the receiver
    // checks and carries it out.
    void renameTreeNode(TreeNode* node, const QString& newName);

public slots:
    // Builds the rows of the project and sorts them, beating WorkPulse so a
    // large project keeps the window painted; a pulse that throws leaves the
    // view empty.
    void projectChanged(QSharedPointer<Project> project);
    void expandSelectedItems(bool recursive);
    void collapseSelectedItems(bool recursive);
    // Copies the one selected node that is no package, selects the copy and
    // opens its editor.
    void duplicateSelectedItem();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private slots:
    void itemSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void nodeSelectionChanged(const QList<TreeNode*>& oldSelection, const QList<TreeNode*>& newSelection);
    void onCustomContextMenu(const QPoint& point);
    void renameItem(Property* prop, const QString& newName);

private:
    void rebuildModel();
    void setupShortcuts();
    QModelIndex proxyIndexOf(TreeNode* node) const;
    qsizetype selectedRowCount() const;
    void setExpandedBelow(const QModelIndex& index, bool expand, bool recursive);

    const bool m_flatList;
    ProjectPtr m_project;
    // The view rules outlive the model that reads them.
    std::unique_ptr<PropertyTreeViewSpecification> m_spec;
    std::unique_ptr<ConceptTreeViewModel> m_model;
    TreeManipulator m_treeManipulator;
    TreeModelSortTrigger m_sortTrigger;
    // A sort the trigger asked for while the sidebar had this view put away.
    bool m_sortWhenShown = false;
    ConceptSortFilterProxy* m_proxy = nullptr;
    ConceptTreeViewRenderer* m_renderer = nullptr;
    // The view's selection model, a child of the view.
    GItemSelectionModel* m_rowSelection = nullptr;
    ItemSelectionModel* const m_itemSelectionModel;
    QMetaObject::Connection m_selectionConnection;
    bool m_updatingFromModel = false;
    bool m_updatingToModel = false;
    bool m_takingProject = false;
    DragDropHelper m_dropHelper;
};
