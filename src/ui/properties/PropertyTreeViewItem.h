#pragma once

#include "property/Observer.h"

#include <QList>
#include <QModelIndex>
#include <QVariant>

#include <vector>

class Property;
class PropertyList;
class PropertyTreeViewItem;
class PropertyTreeViewModel;
class PropertyTreeViewSpecification;

// The child items of one row, in groups: group 0 holds the single children in
// the specification's order, each further group the elements of one list
// child. Rows count through the groups in order, so single children come
// before every list element.
class PropertyTreeViewItemChildren
{
public:
    PropertyTreeViewItemChildren();
    ~PropertyTreeViewItemChildren();
    PropertyTreeViewItemChildren(const PropertyTreeViewItemChildren&) = delete;
    PropertyTreeViewItemChildren& operator=(const PropertyTreeViewItemChildren&) = delete;

    void addSingle(PropertyTreeViewItem* item);
    void addList(PropertyList* list, const QList<PropertyTreeViewItem*>& items);

    int count() const;
    PropertyTreeViewItem* at(int row) const;
    // Appends every child item to the list and forgets them: they are the
    // caller's to free.
    void takeAll(std::vector<PropertyTreeViewItem*>& items);
    int rowOf(const PropertyTreeViewItem* item) const;

    // Brings the group of the list in step with the list and announces the
    // difference as one move, as the few runs of rows that went and came
    // (the rows that stay keep their items), or else as one removed block
    // followed by one inserted block. Rows before and after the changed run
    // keep their items.
    void synchronize(PropertyTreeViewModel* model, PropertyTreeViewItem* owner, PropertyList* list);

private:
    // Stores every item's row from the group's position first on, through the
    // later groups: after each change of the groups, before the model ends
    // its announcement, so a view that asks for rows sees the new ones.
    void renumberFrom(qsizetype groupIndex, qsizetype position);

    // The runs between prefix and suffix, when the elements that stay keep
    // their order and the runs are few; false, and nothing changed, otherwise.
    bool synchronizeRuns(PropertyTreeViewModel* model, PropertyTreeViewItem* owner, const PropertyList* list,
                         QList<PropertyTreeViewItem*>& group, qsizetype groupIndex, int offset, int prefix,
                         int suffix);

    QList<QList<PropertyTreeViewItem*>> m_groups;
    // Only compared, never followed.
    QList<PropertyList*> m_lists;
};

// One shown property of a PropertyTreeViewModel. Building an item builds its
// whole subtree; the item observes what the specification names and its list
// children, and after any notice announces its own row as changed.
class PropertyTreeViewItem : public Observer
{
public:
    PropertyTreeViewItem(PropertyTreeViewModel* model, PropertyTreeViewItem* parent, Property* property,
                         PropertyTreeViewSpecification* specification);
    // Announces nothing: the parent's synchronisation or the caller's reset
    // already did.
    ~PropertyTreeViewItem() override;
    PropertyTreeViewItem(const PropertyTreeViewItem&) = delete;
    PropertyTreeViewItem& operator=(const PropertyTreeViewItem&) = delete;

    Property* property() const { return m_property; }
    PropertyTreeViewItem* parentItem() const { return m_parentItem; }
    PropertyTreeViewSpecification* specification() const { return m_specification; }

    int childCount() const { return m_children.count(); }
    PropertyTreeViewItem* child(int row) const { return m_children.at(row); }
    int rowOf(const PropertyTreeViewItem* child) const { return m_children.rowOf(child); }
    // For the model's release: the children become the caller's.
    void takeChildren(std::vector<PropertyTreeViewItem*>& items) { m_children.takeAll(items); }
    // Invalid for the root item.
    QModelIndex index() const;
    QVariant data(int role) const;
    bool isEditable() const;

    void observableChanged(Observable* observable) override;

private:
    PropertyTreeViewModel* const m_model;
    PropertyTreeViewItem* const m_parentItem;
    Property* const m_property;
    PropertyTreeViewItemChildren m_children;
    PropertyTreeViewSpecification* const m_specification;
    // The item's row in its parent, kept by the parent's children: a view
    // asks for it for every selected or filtered node, and a search of the
    // siblings made those walks quadratic.
    int m_row = -1;

    friend class PropertyTreeViewItemChildren;
};
