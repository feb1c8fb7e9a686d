#pragma once

// Whole: a signal passes its items, and moc registers the type.
#include "ui/properties/PropertyTreeViewItem.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPersistentModelIndex>
#include <QString>

class Property;
class PropertyTreeViewSpecification;

// A one-column item model over a property tree. One item per shown property
// observes the tree and announces inserted, removed and moved rows and changed
// data, so the model never resets itself; a caller that replaces the root
// brackets setRootProperty with a reset. The model never writes a property:
// in-place name edits are queued by setData and handed out by submit as
// rename, for the owner to carry out as an undoable change.
class PropertyTreeViewModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    // The specification stays its creator's and must outlive the model.
    explicit PropertyTreeViewModel(PropertyTreeViewSpecification* specification);
    ~PropertyTreeViewModel() override;

    // Frees every row, beating WorkPulse without cancel between items, as
    // the rows of a large tree take a while to free; the model has no rows
    // afterwards and serves no further use. Only for a model that no view
    // or proxy shows any more and that emits to no one: between two beats
    // the tree is half freed. Change notices that reach it meanwhile are
    // ignored.
    void releaseItems();
    bool isReleasing() const { return m_releasing; }

    // Builds the whole tree below the property, then drops the old one.
    // Emits nothing. With beating, the build beats WorkPulse between rows so
    // a large tree keeps the window painted: only for a model that no view
    // shows yet, as the pulse's handler may repaint any window. A handler
    // that throws leaves the old tree in place.
    void setRootProperty(Property* property, bool beating = false);
    // For a model that views show, as from a change notice: builds the tree
    // below the property while the views still show the old one, beating
    // WorkPulse without cancel between rows, offers its top rows through
    // rowsAboutToArrive, then puts it in place inside a model reset.
    void resetRootProperty(Property* property);
    // Builds the items of rows that come to the parent, before the rows are
    // announced, and offers them through rowsAboutToArrive. Runs inside a
    // change notice while the model still shows the rows as they were, so
    // it beats WorkPulse without cancel between rows. Nothing is left of
    // items whose build throws.
    QList<PropertyTreeViewItem*> buildArrivingItems(PropertyTreeViewItem* parent,
                                                    const QList<Property*>& properties);
    // A beat between two rows of the build under way, as the build may.
    void beatBuild() const;
    // Invalid for the root property and for a property no row shows.
    QModelIndex indexForProperty(Property* property) const;
    Property* propertyForIndex(const QModelIndex& index) const;
    PropertyTreeViewSpecification* specification() const { return m_specification; }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Queues the value as a new name for the row; changes nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Emits rename for every queued edit whose row and parent still exist,
    // in the order of the setData calls.
    bool submit() override;

    // What the items announce through.
    void beginInsertItemRows(PropertyTreeViewItem* parent, int first, int last);
    void endInsertItemRows();
    void beginRemoveItemRows(PropertyTreeViewItem* parent, int first, int last);
    void endRemoveItemRows();
    // Qt's move protocol: destination is the row the moved row goes before,
    // counted before the move.
    void beginMoveItemRow(PropertyTreeViewItem* parent, int from, int destination);
    void endMoveItemRow();
    // A data change of the item's row, all roles; nothing for the root.
    void itemChanged(PropertyTreeViewItem* item);
    void registerItem(Property* property, PropertyTreeViewItem* item);
    // Removes the property's entry only while it names this item.
    void unregisterItem(PropertyTreeViewItem* item);

signals:
    void rename(Property* property, const QString& name);
    // The items of rows that the model announces next (inserted below one
    // parent, or the top rows of a reset), built already. A proxy works out
    // what it needs of them here, beating WorkPulse without cancel at most:
    // the model still shows the rows as they were.
    void rowsAboutToArrive(const QList<PropertyTreeViewItem*>& items);

private:
    PropertyTreeViewItem* itemOf(const QModelIndex& index) const;

    PropertyTreeViewItem* m_rootItem = nullptr;
    PropertyTreeViewSpecification* const m_specification;
    QHash<Property*, PropertyTreeViewItem*> m_items;
    QList<QPair<QPersistentModelIndex, QString>> m_pendingRenames;
    enum class BuildBeat { None, Beat, WithoutCancel };
    BuildBeat m_buildBeat = BuildBeat::None;
    bool m_releasing = false;
};
