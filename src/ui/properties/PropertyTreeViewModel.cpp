#include "ui/properties/PropertyTreeViewModel.h"

#include "property/Property.h"
#include "ui/properties/PropertyTreeViewItem.h"
#include "ui/properties/PropertyTreeViewSpecification.h"

PropertyTreeViewModel::PropertyTreeViewModel(PropertyTreeViewSpecification* specification)
    : m_specification(specification)
{
}

PropertyTreeViewModel::~PropertyTreeViewModel()
{
    // First, while the item index the items leave is still there.
    delete m_rootItem;
    m_rootItem = nullptr;
}

void PropertyTreeViewModel::setRootProperty(Property* property, bool beating)
{
    struct Beating {
        bool& flag;
        ~Beating() { flag = false; }
    } scope{m_buildBeating};
    m_buildBeating = beating;
    // The new tree first: the old items then leave the new entries alone.
    PropertyTreeViewItem* oldRoot = m_rootItem;
    m_rootItem = new PropertyTreeViewItem(this, nullptr, property, m_specification);
    delete oldRoot;
}

QModelIndex PropertyTreeViewModel::indexForProperty(Property* property) const
{
    const PropertyTreeViewItem* item = m_items.value(property);
    return item ? item->index() : QModelIndex();
}

Property* PropertyTreeViewModel::propertyForIndex(const QModelIndex& index) const
{
    const PropertyTreeViewItem* item = itemOf(index);
    return item ? item->property() : nullptr;
}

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
    m_pendingRenames.append({QPersistentModelIndex(index), value.toString()});
    return true;
}

bool PropertyTreeViewModel::submit()
{
    while (!m_pendingRenames.isEmpty()) {
        const auto [index, name] = m_pendingRenames.takeFirst();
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
    m_items.insert(property, item);
}

void PropertyTreeViewModel::unregisterItem(PropertyTreeViewItem* item)
{
    const auto found = m_items.constFind(item->property());
    if (found != m_items.cend() && found.value() == item)
        m_items.erase(found);
}
