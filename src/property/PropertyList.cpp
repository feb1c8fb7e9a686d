#include "property/PropertyList.h"

#include "core/Error.h"
#include "property/GUndoStack.h"
#include "property/GenericUndoCommand.h"
#include "property/PropertyUndoStack.h"
#include "property/PropertyVisitor.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>
#include <vector>

PropertyList::PropertyList(GProject* project, bool sorted, const QString& itemTag)
    : Property(project)
    , m_sorted(sorted)
    , m_itemTag(itemTag)
{
}

PropertyList::~PropertyList()
{
    for (const QSharedPointer<Property>& item : std::as_const(m_items))
        item->setParent(nullptr);
}

void PropertyList::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

bool PropertyList::valueEquals(const Property& other) const
{
    const auto* that = dynamic_cast<const PropertyList*>(&other);
    if (!that || that->count() != count())
        return false;
    for (int i = 0; i < count(); ++i) {
        const Property* item = m_items.at(i).data();
        if (!item->canCompareValue() || !item->valueEquals(*that->m_items.at(i)))
            return false;
    }
    return true;
}

int PropertyList::insertionIndex(const Property* item) const
{
    // Appending is the common case while files load in order, so it costs
    // one comparison.
    if (!m_sorted || m_items.isEmpty() || !item->keyLessThan(m_items.constLast()->key()))
        return count();
    const auto position = std::upper_bound(m_items.cbegin(), m_items.cend(), item,
                                           [](const Property* newItem, const QSharedPointer<Property>& existing) {
                                               return newItem->keyLessThan(existing->key());
                                           });
    return int(position - m_items.cbegin());
}

void PropertyList::insertRaw(const QSharedPointer<Property>& item)
{
    Q_ASSERT(item);
    m_items.insert(insertionIndex(item.data()), item);
    item->setParent(this);
    notifyObservers();
}

void PropertyList::pushItems(const Items& newItems, const QString& undoText)
{
    if (newItems == m_items)
        return;
    const auto rawSetter = static_cast<void (PropertyList::*)(const Items&)>(&PropertyList::setItems);
    pushGenericUndoCommand(propertyUndoStack(*this), this, rawSetter, m_items, newItems, undoText, false, true);
}

// Inserts (or, the other way round, removes) one item at one index. Undo and
// redo use the raw edits, which fix the item's parent and notify once, as
// setItems does for the whole-list commands.
//
// Raw edits in between (a rule that keeps one item per type, say) may have
// shifted the items, so the recorded index is a hint: a removal takes the
// command's own item, found by identity when the index holds another one,
// and an insertion goes back to the index only where it keeps the order.
class PropertyList::ItemCommand : public GenericUndoCommandBase
{
public:
    ItemCommand(PropertyList* list, int index, QSharedPointer<Property> item, bool insert, const QString& text)
        : GenericUndoCommandBase(text, nullptr, -1, true)
        , m_list(list)
        , m_index(index)
        , m_item(std::move(item))
        , m_insert(insert)
        , m_previous(neighbour(index - 1))
        , m_next(neighbour(insert ? index : index + 1))
    {
    }

    void redo() override { apply(m_insert); }
    void undo() override { apply(!m_insert); }

    void takeHeldItems(Items& items) override { items.append(std::exchange(m_item, {})); }

private:
    void apply(bool insert)
    {
        if (insert) {
            m_list->insertRawAt(insertionIndex(), m_item);
            return;
        }
        const Items& items = m_list->m_items;
        int index = m_index;
        if (index < 0 || index >= items.size() || items.at(index) != m_item)
            index = int(items.indexOf(m_item));
        // Gone already (a raw removal took it): nothing else may go instead.
        if (index >= 0)
            m_list->PropertyList::remove(index);
    }

    // Only compared, never followed: it may be gone by now.
    const Property* neighbour(int index) const
    {
        const Items& items = m_list->m_items;
        return index >= 0 && index < items.size() ? items.at(index).data() : nullptr;
    }

    int insertionIndex() const
    {
        const Items& items = m_list->m_items;
        const int count = int(items.size());
        // The place is as the command found it: back exactly where it was,
        // even in a list a rename left out of order.
        const bool inRange = m_index >= 0 && m_index <= count;
        if (inRange && neighbour(m_index - 1) == m_previous && neighbour(m_index) == m_next)
            return m_index;
        if (!m_list->m_sorted)
            return qBound(0, m_index, count);
        const bool afterPrevious = inRange && (m_index == 0 || !m_item->keyLessThan(items.at(m_index - 1)->key()));
        const bool beforeNext =
            inRange && (m_index == count || !items.at(m_index)->keyLessThan(m_item->key()));
        return afterPrevious && beforeNext ? m_index : m_list->insertionIndex(m_item.data());
    }

    PropertyList* const m_list;
    const int m_index;
    QSharedPointer<Property> m_item; // changed only by takeHeldItems
    const bool m_insert;
    // The entries beside the item when the command was made.
    const Property* const m_previous;
    const Property* const m_next;
};

void PropertyList::pushItemCommand(int index, const QSharedPointer<Property>& item, bool insert,
                                   const QString& undoText)
{
    QUndoStack* stack = propertyUndoStack(*this);
    if (isUndoRecordingSuspended(stack)) {
        // What the command's redo would do.
        if (insert)
            insertRawAt(index, item);
        else
            PropertyList::remove(index);
        return;
    }
    stack->push(new ItemCommand(this, index, item, insert, undoText));
}

void PropertyList::insertRawAt(int index, const QSharedPointer<Property>& item)
{
    m_items.insert(index, item);
    item->setParent(this);
    notifyObservers();
}

void PropertyList::add(Property* item, const QString& undoText)
{
    // Ask for the stack first: a refused add leaves the item with the caller.
    propertyUndoStack(*this);
    PropertyList::add(QSharedPointer<Property>(item), undoText);
}

void PropertyList::add(QSharedPointer<Property> item, const QString& undoText)
{
    pushItemCommand(insertionIndex(item.data()), item, true, undoText);
}

void PropertyList::add(Property* item)
{
    insertRaw(QSharedPointer<Property>(item));
}

void PropertyList::add(QSharedPointer<Property> item)
{
    insertRaw(item);
}

void PropertyList::remove(int index, const QString& undoText)
{
    Q_ASSERT_X(index >= 0 && index < count(), "PropertyList::remove", "index out of range");
    if (index < 0 || index >= count())
        return;
    pushItemCommand(index, m_items.at(index), false, undoText);
}

void PropertyList::remove(Property* item, const QString& undoText)
{
    const QList<int> indexes = indexesOf(item);
    if (indexes.isEmpty())
        return;
    // The usual case, one entry, pushes the small index command: removing
    // many items one by one must not copy the whole list for each.
    if (indexes.size() == 1) {
        pushItemCommand(indexes.first(), m_items.at(indexes.first()), false, undoText);
        return;
    }
    // Held more than once: one command for all, so one undo brings them back.
    Items items = m_items;
    items.removeIf([item](const QSharedPointer<Property>& entry) { return entry.data() == item; });
    pushItems(items, undoText);
}

QList<int> PropertyList::indexesOf(const Property* item) const
{
    QList<int> indexes;
    if (!item)
        return indexes;
    if (m_sorted) {
        // The entries of one item share its key, so they stand together
        // where a search for that key leads, as long as the list is in order.
        const QString key = item->key();
        const auto sameKey = [&key](const QSharedPointer<Property>& entry) {
            const QString* stored = entry->storedKey();
            return stored ? *stored == key : entry->key() == key;
        };
        const auto first = std::lower_bound(
            m_items.cbegin(), m_items.cend(), key,
            [](const QSharedPointer<Property>& entry, const QString& searched) { return entry->keyLessThan(searched); });
        for (auto it = first; it != m_items.cend() && sameKey(*it); ++it) {
            if (it->data() == item)
                indexes.append(int(it - m_items.cbegin()));
        }
        if (!indexes.isEmpty())
            return indexes;
        // Not where its key says: the list is out of order (a key changed
        // without sort()), so look everywhere.
    }
    for (int i = 0; i < count(); ++i) {
        if (m_items.at(i).data() == item)
            indexes.append(i);
    }
    return indexes;
}

void PropertyList::remove(int index)
{
    Q_ASSERT_X(index >= 0 && index < count(), "PropertyList::remove", "index out of range");
    if (index < 0 || index >= count())
        return;
    // Held here until observers have heard of the removal.
    const QSharedPointer<Property> item = m_items.takeAt(index);
    item->setParent(nullptr);
    notifyObservers();
}

void PropertyList::clear(const QString& undoText)
{
    pushItems(Items(), undoText);
}

QString PropertyList::itemTagOf(Property*) const
{
    return m_itemTag;
}

Property* PropertyList::at(int index) const
{
    Q_ASSERT_X(index >= 0 && index < count(), "PropertyList::at", "index out of range");
    return m_items.at(index).data();
}

QSharedPointer<Property> PropertyList::sharedAt(int index) const
{
    Q_ASSERT_X(index >= 0 && index < count(), "PropertyList::sharedAt", "index out of range");
    return m_items.at(index);
}

Property* PropertyList::find(const QString& key) const
{
    if (!m_sorted) {
        for (const QSharedPointer<Property>& item : m_items) {
            if (item->key() == key)
                return item.data();
        }
        return nullptr;
    }
    // Items whose keys compare equivalent but differ (natural order) are not
    // searched beyond the first of their run.
    const auto candidate = std::lower_bound(
        m_items.cbegin(), m_items.cend(), key,
        [](const QSharedPointer<Property>& item, const QString& searched) { return item->keyLessThan(searched); });
    if (candidate != m_items.cend() && (*candidate)->key() == key)
        return candidate->data();
    return nullptr;
}

void PropertyList::setItems(const Items& items, const QString& undoText)
{
    pushItems(items, undoText);
}

void PropertyList::setItems(const Items& items)
{
    for (const QSharedPointer<Property>& item : std::as_const(m_items))
        item->setParent(nullptr);
    m_items = items;
    for (const QSharedPointer<Property>& item : std::as_const(m_items))
        item->setParent(this);
    notifyObservers();
}

void PropertyList::sort()
{
    pushItems(sortedByKey(m_items), QStringLiteral("sort list"));
}

void PropertyList::assignItemsKeepingParents(const Items& items)
{
    m_items = items;
    notifyObservers();
}

void PropertyList::releaseItemsKeepingParents()
{
    m_items.clear();
}

PropertyList::Items PropertyList::sortedByKey(const Items& items)
{
    // Each key is read once: key() builds a string, often a whole tree path.
    std::vector<std::pair<QString, QSharedPointer<Property>>> keyed;
    keyed.reserve(size_t(items.size()));
    for (const QSharedPointer<Property>& item : items)
        keyed.emplace_back(item->key(), item);
    // Stable, though nobody may rely on it: equal keys keep their order, so a
    // re-sort after one rename moves nothing but the renamed item.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return a.second->keyLessThan(b.first);
    });
    Items sorted;
    sorted.reserve(items.size());
    for (auto& entry : keyed)
        sorted.append(std::move(entry.second));
    return sorted;
}

void PropertyList::throwWrongItemType() const
{
    throw ErrorTypeConflict(
        QCoreApplication::translate("QObject", "cannot add property to list (expected item tag '%1'): wrong type")
            .arg(m_itemTag));
}

void PropertyList::throwWrongTypeAt(int index) const
{
    throw ErrorTypeConflict(
        QCoreApplication::translate("QObject", "element at index %1 in list (expected item tag '%2') has wrong type")
            .arg(QString::number(index), m_itemTag));
}
