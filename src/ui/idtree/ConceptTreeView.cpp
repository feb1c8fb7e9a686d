#include "ui/idtree/ConceptTreeView.h"

#include "core/GItemSelectionModel.h"
#include "core/WorkPulse.h"
#include "model/CollectNodesVisitor.h"
#include "model/FileFormat.h"
#include "model/FolderNode.h"
#include "model/TreeNode.h"
#include "project/ItemSelectionModel.h"
#include "property/PropertyValues.h"
#include "services/xref/UsageHint.h"
#include "ui/idtree/ConceptSortFilterProxy.h"
#include "ui/idtree/ConceptTableViewHelper.h"
#include "ui/idtree/ConceptTreeViewModel.h"
#include "ui/idtree/ConceptTreeViewRenderer.h"
#include "ui/idtree/ConceptTreeViewSpec.h"
#include "ui/idtree/IdTreeKeySequences.h"
#include "ui/idtree/TreeNodeContextMenu.h"
#include "widgets/GMessageBox.h"

#include <QHash>
#include <QSet>
#include <QHeaderView>
#include <QShortcut>

#include <algorithm>

ConceptTreeView::ConceptTreeView(QWidget* parent, ItemSelectionModel* itemSelectionModel, IXrefCheck* xrefCheck,
                                 int mode)
    : QTreeView(parent)
    , m_flatList(mode == ListMode)
    , m_treeManipulator(static_cast<Project*>(nullptr))
    , m_itemSelectionModel(itemSelectionModel)
    , m_dropHelper(this, DragDropHelper::ExistingPaths)
{
    m_renderer = new ConceptTreeViewRenderer(this);
    header()->hide();
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setFrameShape(QFrame::NoFrame);
    // No editing by double click or by typing: names change on F2 only.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setItemDelegate(m_renderer);
    m_proxy = new ConceptSortFilterProxy(this, xrefCheck);
    // The proxy stays the model for the view's whole life, so the view's own
    // selection model is never replaced after this and the connection below
    // holds. It is one that replaces tens of thousands of selected rows in
    // linear time.
    setModel(m_proxy);
    QItemSelectionModel* const initialSelection = selectionModel();
    m_rowSelection = new GItemSelectionModel(m_proxy, this);
    setSelectionModel(m_rowSelection);
    delete initialSelection;
    sortByColumn(0, Qt::AscendingOrder);
    // The sidebar shows one view at a time; sorting the other one after
    // every change would double the wait.
    m_sortTrigger.setSortRunner([this] {
        if (parentWidget() && !isVisibleTo(parentWidget())) {
            m_sortWhenShown = true;
            return;
        }
        m_proxy->sort(0, Qt::AscendingOrder);
    });
    setUniformRowHeights(true);

    m_selectionConnection = connect(m_itemSelectionModel, &ItemSelectionModel::selectionChanged, this,
                                    &ConceptTreeView::nodeSelectionChanged);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ConceptTreeView::itemSelectionChanged);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &ConceptTreeView::onCustomContextMenu);
    connect(&m_dropHelper, &DragDropHelper::filesDropped, this, &ConceptTreeView::filesDropped);
    setupShortcuts();
}

ConceptTreeView::~ConceptTreeView()
{
    // This view may hold the project's last reference, and its nodes leave the
    // shared selection as they go: the view stops listening before it lets go,
    // and lets go while it is whole. The selection model may be gone already,
    // so the connection itself is cut.
    disconnect(m_selectionConnection);
    // The proxy, a child, outlives the members: let it forget the model first.
    m_proxy->setSourceModel(nullptr);
    m_model.reset();
    m_spec.reset();
    m_project.reset();
}

void ConceptTreeView::setupShortcuts()
{
    const auto add = [this](const QKeySequence& keys, auto slot) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    add(QKeySequence(Qt::Key_Right), [this] { expandSelectedItems(false); });
    add(QKeySequence(Qt::Key_Left), [this] { collapseSelectedItems(false); });
    add(expandAllKeySequence(), [this] { expandSelectedItems(true); });
    add(collapseAllKeySequence(), [this] { collapseSelectedItems(true); });
}

void ConceptTreeView::projectChanged(QSharedPointer<Project> project)
{
    m_project = project;
    m_treeManipulator = TreeManipulator(project);
    m_renderer->setProject(project);
    rebuildModel();
}

void ConceptTreeView::rebuildModel()
{
    // The rows of the project that goes leave first: the new model is built
    // and its first sort prepared while the window repaints (the builds beat
    // WorkPulse), and the view shows nothing meanwhile. The old model reads
    // the old view rules until it is gone. It goes a row at a time with
    // beats, as tens of thousands of rows take long to free: once no proxy
    // shows it and it tells no one, nothing paints or asks the half-freed
    // tree.
    {
        const std::unique_ptr<ConceptTreeViewModel> oldModel = std::move(m_model);
        const std::unique_ptr<PropertyTreeViewSpecification> oldSpec = std::move(m_spec);
        m_proxy->releaseSourceModel();
        if (oldModel) {
            oldModel->disconnect();
            oldModel->releaseItems();
        }
    }
    m_sortWhenShown = false;
    if (m_project) {
        struct Taking {
            bool& flag;
            ~Taking() { flag = false; }
        } taking{m_takingProject};
        m_takingProject = true;
        // Kept only once complete: a pulse that throws leaves no half-built
        // model behind.
        std::unique_ptr<PropertyTreeViewSpecification> spec;
        if (m_flatList)
            spec = std::make_unique<ConceptTableViewHelper>(m_project);
        else
            spec = std::make_unique<ConceptTreeViewSpec>(m_project);
        auto model = std::make_unique<ConceptTreeViewModel>(m_project->folderNode(), spec.get());
        m_sortTrigger.setProject(m_project, m_proxy);
        // The rows sorted below: the top rows and, in the tree, the rows of
        // a single top row, which opens.
        m_proxy->prepareSortKeys(model.get(), QModelIndex());
        if (!m_flatList && model->rowCount() == 1)
            m_proxy->prepareSortKeys(model.get(), model->index(0, 0));
        connect(model.get(), &PropertyTreeViewModel::rename, this, &ConceptTreeView::renameItem);
        m_spec = std::move(spec);
        m_model = std::move(model);
    }
    m_proxy->setSourceModel(m_model.get());
    // The proxy's first mapping and sort cannot beat; what follows starts a
    // stretch of its own.
    WorkPulse::beat();

    const QModelIndex first = m_proxy->index(0, 0);
    if (!m_flatList && first.isValid()) {
        if (m_proxy->rowCount() == 1) {
            expand(first);
            // Sorted now, while the prepared keys are there.
            m_proxy->rowCount(first);
        }
        selectionModel()->select(first, QItemSelectionModel::ClearAndSelect);
    }
}

QModelIndex ConceptTreeView::proxyIndexOf(TreeNode* node) const
{
    if (!m_model || !node)
        return QModelIndex();
    return m_proxy->mapFromSource(m_model->indexForProperty(node));
}

FilterOptions ConceptTreeView::filter() const
{
    return m_proxy->filter();
}

bool ConceptTreeView::isWaitingForXrefScan() const
{
    return m_proxy->isWaitingForXrefScan();
}

void ConceptTreeView::setFilter(const FilterOptions& filter)
{
    if (m_project)
        m_proxy->setFilter(filter, m_project->primaryLanguageProperty()->value(), m_project->embeddedSourceTexts());
    else
        m_proxy->setFilter(filter, QString(), false);

    // The selection follows the filter: an ID the list no longer shows
    // leaves it, or edits and searches would act on rows nobody sees. A
    // folder the list has no row for stands for every ID below it, so under
    // a filter it gives way to those of its IDs the list shows; without one
    // it stays.
    const QList<TreeNode*> shared = m_itemSelectionModel->selection();
    const bool filtering = !filter.isEmpty();
    const auto isShown = [this](TreeNode* node) {
        const QModelIndex source = m_model ? m_model->indexForProperty(node) : QModelIndex();
        return !source.isValid() || m_proxy->mapFromSource(source).isValid();
    };
    QList<TreeNode*> shown;
    QSet<TreeNode*> taken;
    bool changed = false;
    shown.reserve(shared.size());
    for (TreeNode* node : shared) {
        if (filtering && m_model && node && !node->isConcept() && !m_model->indexForProperty(node).isValid()) {
            changed = true;
            for (ConceptNode* concept : CollectNodesVisitor::collectConceptNodes(node)) {
                if (isShown(concept) && !taken.contains(concept)) {
                    taken.insert(concept);
                    shown.append(concept);
                }
            }
        } else if (!isShown(node)) {
            changed = true;
        } else if (!taken.contains(node)) {
            taken.insert(node);
            shown.append(node);
        }
    }
    if (changed)
        m_itemSelectionModel->setSelection(shown);
    else if (selectedRowCount() < shared.size())
        nodeSelectionChanged(shared, shared);
    if (!selectionModel()->hasSelection()) {
        const QModelIndex first = m_proxy->index(0, 0);
        if (first.isValid())
            selectionModel()->select(first, QItemSelectionModel::Select);
    }
}

qsizetype ConceptTreeView::selectedRowCount() const
{
    // Summed over the ranges: the model has one column, the ranges of a
    // selection do not overlap and every row is selectable, while
    // selectedRows checks each row against every range.
    qsizetype rows = 0;
    const QItemSelection ranges = selectionModel()->selection();
    for (const QItemSelectionRange& range : ranges) {
        if (range.isValid())
            rows += range.height();
    }
    return rows;
}

void ConceptTreeView::itemSelectionChanged(const QItemSelection&, const QItemSelection&)
{
    // The clearing half of a replacement is no selection of the user's.
    if (m_updatingFromModel || !m_model || m_rowSelection->isClearingToReplace())
        return;
    // Read range by range, in the order selectedIndexes gives: the views
    // hide no rows and every row is selectable, so the checks it makes of
    // each of tens of thousands of rows never drop one.
    QList<TreeNode*> nodes;
    const QItemSelection ranges = selectionModel()->selection();
    for (const QItemSelectionRange& range : ranges) {
        if (!range.isValid())
            continue;
        const QModelIndex parent = range.parent();
        for (int row = range.top(); row <= range.bottom(); ++row) {
            const QModelIndex source = m_proxy->mapToSource(m_proxy->index(row, 0, parent));
            if (auto* node = dynamic_cast<TreeNode*>(m_model->propertyForIndex(source)))
                nodes.append(node);
        }
    }
    m_updatingToModel = true;
    m_itemSelectionModel->setSelection(nodes);
    m_updatingToModel = false;
}

void ConceptTreeView::nodeSelectionChanged(const QList<TreeNode*>&, const QList<TreeNode*>& newSelection)
{
    if (m_updatingToModel)
        return;
    // Runs of neighbouring rows become one range each: the selection model
    // compares ranges pairwise, which a range per row makes quadratic.
    QHash<QModelIndex, QList<int>> rowsByParent;
    QModelIndex single;
    for (TreeNode* node : newSelection) {
        const QModelIndex index = proxyIndexOf(node);
        if (!index.isValid())
            continue;
        rowsByParent[index.parent()].append(index.row());
        single = index;
    }
    QItemSelection selection;
    for (auto it = rowsByParent.begin(); it != rowsByParent.end(); ++it) {
        QList<int>& rows = it.value();
        std::sort(rows.begin(), rows.end());
        for (qsizetype first = 0; first < rows.size();) {
            qsizetype last = first;
            while (last + 1 < rows.size() && rows.at(last + 1) <= rows.at(last) + 1)
                ++last;
            selection.append(QItemSelectionRange(m_proxy->index(rows.at(first), 0, it.key()),
                                                 m_proxy->index(rows.at(last), 0, it.key())));
            first = last + 1;
        }
    }
    m_updatingFromModel = true;
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_updatingFromModel = false;
    if (newSelection.size() == 1 && single.isValid())
        selectionModel()->setCurrentIndex(single, QItemSelectionModel::NoUpdate);

    // An open editor keeps its row where it is. The rows of one parent
    // share their ancestors, so each parent is opened once, not once per row.
    for (auto it = rowsByParent.cbegin(); it != rowsByParent.cend(); ++it) {
        for (QModelIndex parent = it.key(); parent.isValid(); parent = parent.parent()) {
            if (state() != QAbstractItemView::NoState)
                return;
            if (!isExpanded(parent))
                expand(parent);
        }
    }
}

void ConceptTreeView::setExpandedBelow(const QModelIndex& index, bool expandIt, bool recursive)
{
    if (expandIt)
        expand(index);
    else
        collapse(index);
    if (!recursive)
        return;
    const int rows = m_proxy->rowCount(index);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex child = m_proxy->index(row, 0, index);
        // A leaf has nothing to open; storing it as expanded would only cost.
        if (m_proxy->hasChildren(child))
            setExpandedBelow(child, expandIt, true);
    }
}

void ConceptTreeView::expandSelectedItems(bool recursive)
{
    const QModelIndexList indexes = selectionModel()->selectedIndexes();
    for (const QModelIndex& index : indexes) {
        if (index.isValid())
            setExpandedBelow(index, true, recursive);
    }
}

void ConceptTreeView::collapseSelectedItems(bool recursive)
{
    const QModelIndexList indexes = selectionModel()->selectedIndexes();
    for (const QModelIndex& index : indexes) {
        if (index.isValid())
            setExpandedBelow(index, false, recursive);
    }
}

void ConceptTreeView::expandNode(FolderNode* node)
{
    const QModelIndex index = proxyIndexOf(node);
    if (index.isValid())
        expand(index);
}

void ConceptTreeView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab commits the name instead of opening the next row's editor.
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem)
        hint = QAbstractItemDelegate::SubmitModelCache;
    QTreeView::closeEditor(editor, hint);
}

void ConceptTreeView::renameItem(Property* prop, const QString& newName)
{
    auto* node = dynamic_cast<TreeNode*>(prop);
    if (!node || newName.isEmpty() || newName == node->name())
        return;
    emit renameTreeNode(node, newName);
}

void ConceptTreeView::duplicateSelectedItem()
{
    if (!m_project)
        return;
    const FileFormat* format = m_project->fileFormat();
    if (format && !format->addRemoveRenameConcepts())
        return;
    const QList<TreeNode*> selection = m_itemSelectionModel->selection();
    if (selection.size() != 1 || selection.first()->isPackage())
        return;
    TreeNode* copy = m_treeManipulator.duplicate(selection.first());
    if (!copy)
        return;
    m_itemSelectionModel->setSelection({copy});
    const QModelIndex index = proxyIndexOf(copy);
    if (index.isValid())
        edit(index);
}

void ConceptTreeView::onCustomContextMenu(const QPoint& point)
{
    if (!m_project)
        return;
    TreeNodeContextMenu menu(m_project);
    const QModelIndex index = indexAt(point);
    auto* node = m_model ? dynamic_cast<TreeNode*>(m_model->propertyForIndex(m_proxy->mapToSource(index))) : nullptr;
    if (!index.isValid() || !node)
        menu.createEmptySpaceActions();
    else
        menu.createNodeActions(node, m_itemSelectionModel->selection());

    connect(&menu, &TreeNodeContextMenu::renameClickedNode, this, [this, point] { edit(indexAt(point)); });
    connect(&menu, &TreeNodeContextMenu::addConcept, this, &ConceptTreeView::addConcept);
    connect(&menu, &TreeNodeContextMenu::removeSelectedConcepts, this, &ConceptTreeView::removeSelectedConcepts);
    connect(&menu, &TreeNodeContextMenu::moveSelectedConcepts, this, &ConceptTreeView::moveSelectedConcepts);
    connect(&menu, &TreeNodeContextMenu::deleteUnusedConcepts, this, &ConceptTreeView::deleteUnusedConcepts);
    connect(&menu, &TreeNodeContextMenu::duplicateNode, this, &ConceptTreeView::duplicateSelectedItem);
    connect(&menu, &TreeNodeContextMenu::expandSelectedItems, this, [this] { expandSelectedItems(true); });
    connect(&menu, &TreeNodeContextMenu::collapseSelectedItems, this, [this] { collapseSelectedItems(true); });
    connect(&menu, &TreeNodeContextMenu::expandFolder, this, &ConceptTreeView::expandNode);
    menu.exec(viewport()->mapToGlobal(point));
}

void ConceptTreeView::copy()
{
    if (m_project)
        m_treeManipulator.copyNodesToClipboard(m_itemSelectionModel->selection());
}

void ConceptTreeView::cut()
{
    if (!m_project)
        return;
    copy();
    emit removeSelectedConcepts();
}

void ConceptTreeView::paste()
{
    const QList<TreeNode*> selection = m_itemSelectionModel->selection();
    if (!m_project || selection.size() > 1)
        return;
    QString error;
    FolderNode* folder = m_treeManipulator.paste(selection.value(0), &error);
    if (folder && error.isEmpty())
        expandNode(folder);
    else
        GMessageBox::warning(tr("Cannot paste clipboard content"), error);
}

void ConceptTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    m_dropHelper.handleDragEnter(event);
}

void ConceptTreeView::dragMoveEvent(QDragMoveEvent*)
{
    // The verdict of the drag enter stands over the whole view; the base
    // would draw drop indicators between rows that cannot take files.
}

void ConceptTreeView::dropEvent(QDropEvent* event)
{
    m_dropHelper.handleDrop(event);
}

QString ConceptTreeView::emptyViewHint() const
{
    // A view is given its project before it is shown; until then no hint,
    // and none while it builds the rows of a new one.
    if (!m_project || m_takingProject)
        return QString();
    if (!m_model || m_model->rowCount() == 0) {
        QString hint = tr("\n\nNo translations added yet!");
        if (!m_project->hasLanguages())
            hint += tr("\nDrop your files here.");
        return hint;
    }
    if (m_proxy->rowCount() != 0)
        return QString();
    const FilterOptions current = m_proxy->filter();
    if (current.isUnapprovedFilter())
        return tr("\n\nFilter is active.\nThere are no unapproved items.");
    if (current.isUntranslatedFilter())
        return tr("\n\nFilter is active.\nThere are no untranslated items.");
    if (m_proxy->isWaitingForXrefScan())
        return tr("\n\nScanning sources...");
    return tr("\n\nFilter is active.\nNo item matches the criteria.");
}

void ConceptTreeView::showEvent(QShowEvent* event)
{
    if (m_sortWhenShown) {
        m_sortWhenShown = false;
        m_proxy->sort(0, Qt::AscendingOrder);
    }
    QTreeView::showEvent(event);
}

void ConceptTreeView::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    const QString hint = emptyViewHint();
    if (!hint.isEmpty())
        paintEmptyViewHint(viewport(), hint, Qt::AlignHCenter);
}
