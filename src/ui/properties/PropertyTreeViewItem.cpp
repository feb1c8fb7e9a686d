/*
 * Mirrors a property and its descendants as a tree of items and keeps the rows of list children in
 * step with their lists. An item's constructor builds its subtree, starts observing and registers
 * with the model. When a list reports a change, observableChanged() has the children compare their
 * group with the list, tried first as a single move, then as a few runs, and last as one block.
 * Each step is bracketed by the model's begin and end calls, and the stored rows are renumbered
 * before the end call, because views may ask for them then.
 */
#include "ui/properties/PropertyTreeViewItem.h"

#include "property/PropertyList.h"
#include "ui/properties/PropertyTreeViewModel.h"
#include "ui/properties/PropertyTreeViewSpecification.h"

#include <QSet>

namespace {

using Group = QList<PropertyTreeViewItem*>;

// True when every list element from first to last is shown by the group's
// item shift places away.
bool rangeMatchesShifted(const PropertyList* list, const Group& group, int first, int last, int shift)
{
    for (int x = first; x <= last; ++x) {
        if (list->at(x) != group.at(x + shift)->property())
            return false;
    }
    return true;
}

// Finds a change that is one element taken out and put in elsewhere. With two
// neighbours swapped both readings fit; the move to the front is tried first.
bool detectSingleMove(const PropertyList* list, const Group& group, int* from, int* to)
{
    const int count = list->count();
    if (group.size() != count || count < 2)
        return false;
    // first and last enclose the differing stretch. Equal sequences leave first at count, and a
    // single replaced element gives first == last; neither is a move.
    int first = 0;
    while (first < count && list->at(first) == group.at(first)->property())
        ++first;
    int last = count - 1;
    while (last >= 0 && list->at(last) == group.at(last)->property())
        --last;
    if (first >= count || last < 0 || first == last)
        return false;
    // Group A B C D and list A D B C give first 1 and last 3. D has come forward, and B and C each
    // sit one place earlier in the group, hence the shift of -1; the result is from 3, to 1.
    if (group.at(last)->property() == list->at(first) && rangeMatchesShifted(list, group, first + 1, last, -1)) {
        *from = last;
        *to = first;
        return true;
    }
    if (group.at(first)->property() == list->at(last) && rangeMatchesShifted(list, group, first, last - 1, 1)) {
        *from = first;
        *to = last;
        return true;
    }
    return false;
}

QList<Property*> elements(const PropertyList* list, int first, int count)
{
    QList<Property*> properties;
    properties.reserve(count);
    for (int j = first; j < first + count; ++j)
        properties.append(list->at(j));
    return properties;
}

} // namespace

// Group 0, for the single children, exists from the start, even when it stays empty.
PropertyTreeViewItemChildren::PropertyTreeViewItemChildren()
    : m_groups(1)
{
}

PropertyTreeViewItemChildren::~PropertyTreeViewItemChildren()
{
    for (const Group& group : qAsConst(m_groups))
        qDeleteAll(group);
}

void PropertyTreeViewItemChildren::addSingle(PropertyTreeViewItem* item)
{
    m_groups.first().append(item);
    // A single child after a list child moves the list's rows down.
    renumberFrom(0, m_groups.first().size() - 1);
}

void PropertyTreeViewItemChildren::addList(PropertyList* list, const QList<PropertyTreeViewItem*>& items)
{
    // Both lists grow together: the list at index k in m_lists owns group k + 1.
    m_groups.append(items);
    m_lists.append(list);
    renumberFrom(m_groups.size() - 1, 0);
}

void PropertyTreeViewItemChildren::renumberFrom(qsizetype groupIndex, qsizetype position)
{
    int row = 0;
    for (qsizetype g = 0; g < groupIndex; ++g)
        row += int(m_groups.at(g).size());
    row += int(position);
    for (qsizetype g = groupIndex; g < m_groups.size(); ++g) {
        const Group& group = m_groups.at(g);
        // The position applies to the first group only; later groups are renumbered from their
        // start. With groups of 2 and 3 items, group 1 and position 1 start at row 3.
        for (qsizetype i = g == groupIndex ? position : 0; i < group.size(); ++i)
            group.at(i)->m_row = row++;
    }
}

void PropertyTreeViewItemChildren::takeAll(std::vector<PropertyTreeViewItem*>& items)
{
    for (const Group& group : qAsConst(m_groups))
        items.insert(items.end(), group.cbegin(), group.cend());
    // Back to one empty group, so the destructor frees nothing that the caller now owns.
    m_groups = QList<Group>(1);
    m_lists.clear();
}

int PropertyTreeViewItemChildren::count() const
{
    int total = 0;
    for (const Group& group : m_groups)
        total += int(group.size());
    return total;
}

PropertyTreeViewItem* PropertyTreeViewItemChildren::at(int row) const
{
    if (row < 0)
        return nullptr;
    // The row shrinks by each group passed: with groups of 2 and 3 items, row 4 becomes 2, the
    // third item of the second group.
    for (const Group& group : m_groups) {
        if (row < group.size())
            return group.at(row);
        row -= int(group.size());
    }
    return nullptr;
}

int PropertyTreeViewItemChildren::rowOf(const PropertyTreeViewItem* item) const
{
    // The stored row holds for a child; an item of another parent fails the check.
    const int row = item ? item->m_row : -1;
    return row >= 0 && at(row) == item ? row : -1;
}

void PropertyTreeViewItemChildren::synchronize(PropertyTreeViewModel* model, PropertyTreeViewItem* owner,
                                               PropertyList* list)
{
    // Null or a list without a group here ends the call with nothing announced.
    const qsizetype k = list ? m_lists.indexOf(list) : -1;
    if (k < 0)
        return;
    Group& group = m_groups[k + 1];
    int offset = 0;
    for (qsizetype i = 0; i <= k; ++i)
        offset += int(m_groups.at(i).size());

    int from = 0;
    int to = 0;
    if (detectSingleMove(list, group, &from, &to)) {
        // The destination is the row to land in front of, counted before the move. A move down
        // from 1 to 3 is therefore announced with 4, a move up from 3 to 1 with 1.
        model->beginMoveItemRow(owner, offset + from, offset + (to < from ? to : to + 1));
        group.move(from, to);
        renumberFrom(k + 1, qMin(from, to));
        model->endMoveItemRow();
        return;
    }

    const int listCount = list->count();
    const int groupCount = int(group.size());
    const int common = qMin(listCount, groupCount);
    int prefix = 0;
    while (prefix < common && list->at(prefix) == group.at(prefix)->property())
        ++prefix;
    int suffix = 0;
    // The bound keeps the suffix off rows the prefix has counted. For group A and list A A the
    // prefix is 1 and the suffix must stay 0, or the remove count would be -1.
    while (suffix < common - prefix
           && list->at(listCount - 1 - suffix) == group.at(groupCount - 1 - suffix)->property())
        ++suffix;

    // A false result has changed nothing, so prefix and suffix still hold for the block
    // replacement below.
    if (synchronizeRuns(model, owner, list, group, k + 1, offset, prefix, suffix))
        return;

    // Whole blocks at once: one row at a time is quadratic on long lists.
    const int removeCount = groupCount - prefix - suffix;
    if (removeCount > 0) {
        model->beginRemoveItemRows(owner, offset + prefix, offset + prefix + removeCount - 1);
        const Group removed = group.mid(prefix, removeCount);
        group.remove(prefix, removeCount);
        qDeleteAll(removed);
        renumberFrom(k + 1, prefix);
        model->endRemoveItemRows();
    }
    const int insertCount = listCount - prefix - suffix;
    if (insertCount > 0) {
        // Built before the insertion is announced, so an exception during the build leaves no
        // begin call without its end.
        const Group inserted = model->buildArrivingItems(owner, elements(list, prefix, insertCount));
        model->beginInsertItemRows(owner, offset + prefix, offset + prefix + insertCount - 1);
        // Opening the gap once and filling it shifts the later items a single time.
        group.insert(prefix, insertCount, nullptr);
        std::copy(inserted.cbegin(), inserted.cend(), group.begin() + prefix);
        renumberFrom(k + 1, prefix);
        model->endInsertItemRows();
    }
}

bool PropertyTreeViewItemChildren::synchronizeRuns(PropertyTreeViewModel* model, PropertyTreeViewItem* owner,
                                                   const PropertyList* list, QList<PropertyTreeViewItem*>& group,
                                                   qsizetype groupIndex, int offset, int prefix, int suffix)
{
    // Each announced run costs the views a pass over their rows, so many
    // scattered runs go as one block after all.
    const int maxRuns = 16;
    const int groupEnd = int(group.size()) - suffix;
    const int listEnd = list->count() - suffix;
    // Sets keep the membership tests of the walk below from searching the list again for each row.
    QSet<const Property*> inList;
    inList.reserve(listEnd - prefix);
    for (int j = prefix; j < listEnd; ++j)
        inList.insert(list->at(j));
    QSet<const Property*> inGroup;
    inGroup.reserve(groupEnd - prefix);
    for (int i = prefix; i < groupEnd; ++i)
        inGroup.insert(group.at(i)->property());
    // What stays must stay in the same order, and the runs of what goes and
    // comes must be few.
    int runs = 0;
    int i = prefix;
    int j = prefix;
    // A dry run over both sequences that changes nothing. Group A B C D and list A C X D leave B C
    // against C X: B is a run that goes, C stays, X is a run that comes, so two runs. If both
    // sides stand at elements that stay but differ, the order has changed and the walk gives up.
    while (i < groupEnd || j < listEnd) {
        if (i < groupEnd && !inList.contains(group.at(i)->property())) {
            ++runs;
            while (i < groupEnd && !inList.contains(group.at(i)->property()))
                ++i;
        } else if (j < listEnd && !inGroup.contains(list->at(j))) {
            ++runs;
            while (j < listEnd && !inGroup.contains(list->at(j)))
                ++j;
        } else if (i < groupEnd && j < listEnd && group.at(i)->property() == list->at(j)) {
            ++i;
            ++j;
        } else {
            return false;
        }
        if (runs > maxRuns)
            return false;
    }

    // The removed runs from the back, so the rows before them keep their numbers.
    for (int end = groupEnd; end > prefix;) {
        if (inList.contains(group.at(end - 1)->property())) {
            --end;
            continue;
        }
        int first = end - 1;
        while (first > prefix && !inList.contains(group.at(first - 1)->property()))
            --first;
        // first and end count within the group; offset turns them into rows of the owner. In the
        // example above, B goes as row offset + 1.
        model->beginRemoveItemRows(owner, offset + first, offset + end - 1);
        const Group removed = group.mid(first, end - first);
        group.remove(first, end - first);
        qDeleteAll(removed);
        renumberFrom(groupIndex, first);
        model->endRemoveItemRows();
        end = first;
    }
    // Then the inserted runs from the front: the group now holds what stays.
    for (int row = prefix; row < listEnd;) {
        // inGroup still holds the removed properties, but none of those is in this stretch of the
        // list, so a hit means a row that stayed. Everything before row already matches the list,
        // which makes row the right place to insert.
        if (inGroup.contains(list->at(row))) {
            ++row;
            continue;
        }
        int last = row;
        while (last + 1 < listEnd && !inGroup.contains(list->at(last + 1)))
            ++last;
        const int count = last - row + 1;
        const Group inserted = model->buildArrivingItems(owner, elements(list, row, count));
        model->beginInsertItemRows(owner, offset + row, offset + last);
        group.insert(row, count, nullptr);
        std::copy(inserted.cbegin(), inserted.cend(), group.begin() + row);
        renumberFrom(groupIndex, row);
        model->endInsertItemRows();
        row = last + 1;
    }
    return true;
}

PropertyTreeViewItem::PropertyTreeViewItem(PropertyTreeViewModel* model, PropertyTreeViewItem* parent,
                                           Property* property, PropertyTreeViewSpecification* specification)
    : m_model(model)
    , m_parentItem(parent)
    , m_property(property)
    , m_specification(specification)
{
    m_specification->observe(m_property, this);
    for (Property* child : m_specification->children(m_property)) {
        if (auto* list = dynamic_cast<PropertyList*>(child)) {
            QList<PropertyTreeViewItem*> items;
            items.reserve(list->count());
            try {
                for (int i = 0; i < list->count(); ++i) {
                    items.append(new PropertyTreeViewItem(m_model, this, list->at(i), m_specification));
                    m_model->beatBuild();
                }
            } catch (...) {
                // A cancelled pulse: the rows built so far are no one's yet.
                qDeleteAll(items);
                // Children stored earlier are freed by m_children, whose destructor runs even
                // though this constructor does not finish.
                throw;
            }
            m_children.addList(list, items);
            // Observed only once its group is stored, since synchronize() ignores a list it does
            // not know.
            list->addObserver(this);
        } else {
            m_children.addSingle(new PropertyTreeViewItem(m_model, this, child, m_specification));
        }
    }
    // Last, so the items below are entered first.
    m_model->registerItem(m_property, this);
}

PropertyTreeViewItem::~PropertyTreeViewItem()
{
    // Runs before the members are destroyed, so an item leaves the model's register ahead of its
    // children.
    m_model->unregisterItem(this);
    // The children go with m_children; the observer registrations with the
    // Observer base.
}

QModelIndex PropertyTreeViewItem::index() const
{
    if (!m_parentItem)
        return QModelIndex();
    // Climbs to the root through the parents; rowOf() uses the stored row, so the siblings are not
    // searched.
    return m_model->index(m_parentItem->rowOf(this), 0, m_parentItem->index());
}

QVariant PropertyTreeViewItem::data(int role) const
{
    return m_specification->data(m_property, role);
}

bool PropertyTreeViewItem::isEditable() const
{
    return m_specification->isEditable(m_property);
}

void PropertyTreeViewItem::observableChanged(Observable* observable)
{
    // Its parent may be freed already.
    if (m_model->isReleasing())
        return;
    // For an observable that is not a list the cast gives null, synchronize() returns at once, and
    // only the item's own row is announced.
    m_children.synchronize(m_model, this, dynamic_cast<PropertyList*>(observable));
    m_model->itemChanged(this);
}
