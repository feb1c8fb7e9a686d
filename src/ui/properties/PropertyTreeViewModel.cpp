/*
 * Serves a tree of PropertyTreeViewItem objects to Qt views, with each model index carrying its
 * item as the internal pointer. The root item stands for the invalid index, so its children are
 * the top rows. A hash from property to item answers lookups in the other direction, and items
 * enter and leave it through registerItem and unregisterItem. Trees are built before they replace
 * anything that is shown, and m_buildBeat tells beatBuild how to beat meanwhile. Name edits wait
 * in a queue between setData and submit.
 */
#include "ui/properties/PropertyTreeViewModel.h"

#include "core/WorkPulse.h"
#include "property/Property.h"
#include "ui/properties/PropertyTreeViewItem.h"
#include "ui/properties/PropertyTreeViewSpecification.h"

#include <memory>
#include <vector>

PropertyTreeViewModel::PropertyTreeViewModel(PropertyTreeViewSpecification* specification)
    : m_specification(specification)
{
}

// After releaseItems the root is already null, and the delete does nothing.
PropertyTreeViewModel::~PropertyTreeViewModel()
{
    // First, while the item index the items leave is still there.
    delete m_rootItem;
    m_rootItem = nullptr;
}

void PropertyTreeViewModel::releaseItems()
{
    // Never set back: a released model stays in this state until it is destroyed.
    m_releasing = true;
    // With the hash empty, unregisterItem finds no entry for the items freed below.
    m_items.clear();
    m_pendingRenames.clear();
    // Parents before their children, each freed alone: a recursive delete
    // could not beat, and the items that wait keep no pointer to a freed one
    // that they would follow.
    std::vector<PropertyTreeViewItem*> waiting;
    if (m_rootItem)
        waiting.push_back(m_rootItem);
    // Cleared before the first beat, so that rowCount and index report an empty model while the
    // items are going.
    m_rootItem = nullptr;
    while (!waiting.empty()) {
        PropertyTreeViewItem* item = waiting.back();
        waiting.pop_back();
        // The children move to the waiting list first; otherwise deleting the item would take its
        // whole subtree along without a beat.
        item->takeChildren(waiting);
        delete item;
        // No cancel here: an exception would lose the items still waiting, which only raw pointers
        // hold.
        WorkPulse::beatWithoutCancel();
    }
}

namespace {

// The build's way of beating for the time of a scope.
template <typename Mode>
struct BuildBeatScope {
    Mode& mode;
    // A copy, as mode is a reference and changes with the next assignment.
    const Mode before;
    BuildBeatScope(Mode& current, Mode scoped)
        : mode(current)
        , before(current)
    {
        mode = scoped;
    }
    // Also runs when a build throws, so a cancelled build does not leave its way of beating to the
    // next one.
    ~BuildBeatScope() { mode = before; }
};

} // namespace

void PropertyTreeViewModel::setRootProperty(Property* property, bool beating)
{
    const BuildBeatScope scope(m_buildBeat, beating ? BuildBeat::Beat : BuildBeat::None);
    // The new tree first: the old items then leave the new entries alone.
    PropertyTreeViewItem* oldRoot = m_rootItem;
    // The member is assigned only once the constructor has returned, so an exception from the
    // build leaves it on the old root.
    m_rootItem = new PropertyTreeViewItem(this, nullptr, property, m_specification);
    delete oldRoot;
}

void PropertyTreeViewModel::resetRootProperty(Property* property)
{
    PropertyTreeViewItem* newRoot = nullptr;
    {
        // The inner block ends the scope before rowsAboutToArrive is emitted: only the build
        // itself runs in this mode.
        const BuildBeatScope scope(m_buildBeat, BuildBeat::WithoutCancel);
        newRoot = new PropertyTreeViewItem(this, nullptr, property, m_specification);
    }
    QList<PropertyTreeViewItem*> top;
    top.reserve(newRoot->childCount());
    for (int row = 0; row < newRoot->childCount(); ++row)
        top.append(newRoot->child(row));
    emit rowsAboutToArrive(top);
    beginResetModel();
    // Takes over the old tree and frees it on return, which is after endResetModel.
    const std::unique_ptr<PropertyTreeViewItem> oldRoot(m_rootItem);
    m_rootItem = newRoot;
    endResetModel();
    // The old rows go once no view knows them: a large tree takes a while.
}

QList<PropertyTreeViewItem*> PropertyTreeViewModel::buildArrivingItems(PropertyTreeViewItem* parent,
                                                                       const QList<Property*>& properties)
{
    QList<PropertyTreeViewItem*> items;
    items.reserve(properties.size());
    {
        const BuildBeatScope scope(m_buildBeat, BuildBeat::WithoutCancel);
        try {
            for (Property* property : properties) {
                items.append(new PropertyTreeViewItem(this, parent, property, parent->specification()));
                // The new item is in the list before the beat, so that an exception from the beat
                // still finds it there to delete.
                beatBuild();
            }
        } catch (...) {
            // Frees the finished items; one whose constructor threw has already been freed by the
            // new expression.
            qDeleteAll(items);
            throw;
        }
    }
    emit rowsAboutToArrive(items);
    return items;
}

void PropertyTreeViewModel::beatBuild() const
{
    switch (m_buildBeat) {
    case BuildBeat::None:
        break;
    case BuildBeat::Beat:
        WorkPulse::beat();
        break;
    case BuildBeat::WithoutCancel:
        WorkPulse::beatWithoutCancel();
        break;
    }
}

QModelIndex PropertyTreeViewModel::indexForProperty(Property* property) const
{
    // A property without an item yields a null pointer here.
    const PropertyTreeViewItem* item = m_items.value(property);
    return item ? item->index() : QModelIndex();
}

Property* PropertyTreeViewModel::propertyForIndex(const QModelIndex& index) const
{
    const PropertyTreeViewItem* item = itemOf(index);
    return item ? item->property() : nullptr;
}

// Gives null for an invalid index. The index must come from this model: a proxy's index carries a
// pointer of another kind.
PropertyTreeViewItem* PropertyTreeViewModel::itemOf(const QModelIndex& index) const
{
    return static_cast<PropertyTreeViewItem*>(index.internalPointer());
}

QModelIndex PropertyTreeViewModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!m_rootItem)
        return QModelIndex();
    PropertyTreeViewItem* parentItem = parent.isValid() ? itemOf(parent) : m_rootItem;
    if (!parentItem || row < 0 || row >= parentItem->childCount())
        return QModelIndex();
    return createIndex(row, column, parentItem->child(row));
}

QModelIndex PropertyTreeViewModel::parent(const QModelIndex& index) const
{
    const PropertyTreeViewItem* item = itemOf(index);
    if (!item)
        return QModelIndex();
    // A top row's parent is the root, which has no parent itself, so the result is invalid. One
    // level deeper, the result is the parent's row among its own siblings, in column 0 as Qt
    // expects of parents.
    PropertyTreeViewItem* parentItem = item->parentItem();
    if (!parentItem || !parentItem->parentItem())
        return QModelIndex();
    return createIndex(parentItem->parentItem()->rowOf(parentItem), 0, parentItem);
}

int PropertyTreeViewModel::rowCount(const QModelIndex& parent) const
{
    if (!m_rootItem)
        return 0;
    const PropertyTreeViewItem* item = parent.isValid() ? itemOf(parent) : m_rootItem;
    return item ? item->childCount() : 0;
}

int PropertyTreeViewModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant PropertyTreeViewModel::data(const QModelIndex& index, int role) const
{
    const PropertyTreeViewItem* item = index.isValid() ? itemOf(index) : nullptr;
    return item ? item->data(role) : QVariant();
}

Qt::ItemFlags PropertyTreeViewModel::flags(const QModelIndex& index) const
{
    const PropertyTreeViewItem* item = index.isValid() ? itemOf(index) : nullptr;
    if (!item)
        return Qt::NoItemFlags;
    Qt::ItemFlags result = QAbstractItemModel::flags(index);
    if (item->isEditable())
        result |= Qt::ItemIsEditable;
    return result;
}

bool PropertyTreeViewModel::setData(const QModelIndex& index, const QVariant& value, int)
{
    if (!index.isValid())
        return false;
    // A persistent index follows its row through insertions and moves until submit.
    m_pendingRenames.append({QPersistentModelIndex(index), value.toString()});
    return true;
}

bool PropertyTreeViewModel::submit()
{
    while (!m_pendingRenames.isEmpty()) {
        // Taken off the queue before the signal, as the receiver may change the tree or call
        // submit again; no edit is handed out twice.
        const auto [index, name] = m_pendingRenames.takeFirst();
        // Invalid once the row was removed or the model reset.
        if (!index.isValid())
            continue;
        Property* property = propertyForIndex(index);
        if (property && property->parent())
            emit rename(property, name);
    }
    return QAbstractItemModel::submit();
}

void PropertyTreeViewModel::beginInsertItemRows(PropertyTreeViewItem* parent, int first, int last)
{
    // For the root this index is invalid, which is how Qt names the top level.
    beginInsertRows(parent->index(), first, last);
}

void PropertyTreeViewModel::endInsertItemRows()
{
    endInsertRows();
}

void PropertyTreeViewModel::beginRemoveItemRows(PropertyTreeViewItem* parent, int first, int last)
{
    beginRemoveRows(parent->index(), first, last);
}

void PropertyTreeViewModel::endRemoveItemRows()
{
    endRemoveRows();
}

void PropertyTreeViewModel::beginMoveItemRow(PropertyTreeViewItem* parent, int from, int destination)
{
    const QModelIndex parentIndex = parent->index();
    // Moving row 1 behind row 3 takes destination 4. Qt rejects from and from + 1, which would
    // move nothing, so callers must not pass them.
    beginMoveRows(parentIndex, from, from, parentIndex, destination);
}

void PropertyTreeViewModel::endMoveItemRow()
{
    endMoveRows();
}

void PropertyTreeViewModel::itemChanged(PropertyTreeViewItem* item)
{
    // The root has no row, and a data change needs valid indexes.
    if (!item->parentItem())
        return;
    const QModelIndex index = item->index();
    emit dataChanged(index, index, {});
}

void PropertyTreeViewModel::registerItem(Property* property, PropertyTreeViewItem* item)
{
    // Replaces an earlier entry: when two trees hold the same property for a while, the newer item
    // wins.
    m_items.insert(property, item);
}

void PropertyTreeViewModel::unregisterItem(PropertyTreeViewItem* item)
{
    const auto found = m_items.constFind(item->property());
    // While a new tree replaces the old, an old item may find the new item under its property and
    // must leave that entry in place.
    if (found != m_items.cend() && found.value() == item)
        m_items.erase(found);
}
