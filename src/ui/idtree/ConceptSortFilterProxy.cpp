#include "ui/idtree/ConceptSortFilterProxy.h"

#include "core/StringTools.h"
#include "core/WorkPulse.h"
#include "model/ConceptDisplayName.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/ModelConstants.h"
#include "model/StringOrders.h"
#include "model/Translation.h"
#include "model/TreeNode.h"
#include "services/xref/IXrefCheck.h"
#include "ui/properties/PropertyTreeViewItem.h"
#include "ui/properties/PropertyTreeViewModel.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QVarLengthArray>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

TreeNode* nodeOf(const QAbstractItemModel* model, const QModelIndex& index)
{
    const auto* treeModel = qobject_cast<const PropertyTreeViewModel*>(model);
    return treeModel ? dynamic_cast<TreeNode*>(treeModel->propertyForIndex(index)) : nullptr;
}

// Empties the map an entry at a time, beating between them.
template <typename Map>
void freeBeating(Map& map)
{
    while (!map.empty()) {
        map.erase(map.begin());
        WorkPulse::beatWithoutCancel();
    }
}

} // namespace

// What TreeNode::displayLessThan compares in mode 1, worked out once. The
// shown text itself is not kept: tens of thousands of keys live as long as
// their rows.
struct ConceptSortFilterProxy::SortKey
{
    explicit SortKey(const TreeNode* node)
        : SortKey(node, shownText(node))
    {
    }

    static QString shownText(const TreeNode* node)
    {
        if (const auto* concept = dynamic_cast<const ConceptNode*>(node))
            return concept->displayName();
        return node->name();
    }

    // The paths of nodes in different folders (the flat list's rows) are
    // read as they are now: a renamed folder changes them without a row
    // signal for each.
    bool lessThan(const SortKey& other) const
    {
        if (parent && parent == other.parent)
            return pluralParent ? pluralIndex < other.pluralIndex : textKey.compare(other.textKey) < 0;
        return stringListLessThan(node->treePath(), other.node->treePath(), 1);
    }

    // Whether the node still stands where the key says: a move to another
    // folder need not change its row in the flat list, and a folder turns
    // into plural forms when its last name does.
    bool isCurrent() const
    {
        const FolderNode* now = node->parentFolder();
        return now == parent && (!now || now->isPluralizationFolderProperty()->value() == pluralParent);
    }

    const TreeNode* node;
    const FolderNode* parent;
    bool pluralParent;
    int pluralIndex;
    QCollatorSortKey textKey;
    // The place among the siblings whose keys were prepared with it (equal
    // keys share one): comparing two of them needs no collation key.
    int batch = 0;
    int rank = 0;

private:
    SortKey(const TreeNode* node, const QString& text)
        : node(node)
        , parent(node->parentFolder())
        , pluralParent(parent && parent->isPluralizationFolderProperty()->value())
        , pluralIndex(pluralParent ? int(ModelConstants::pluralCategories().indexOf(text)) : 0)
        , textKey(displayCollator().sortKey(pluralParent ? QString() : text))
    {
    }
};

struct ConceptSortFilterProxy::RowKey
{
    const void* item = nullptr;
    const SortKey* key = nullptr;
    const FolderNode* parent = nullptr;
    int batch = 0;
    int rank = 0;
};

// Keyed by the model's row items, which stand for one node each as long as
// their row exists.
struct ConceptSortFilterProxy::SortKeys
{
    std::unordered_map<const void*, SortKey> byItem;
    // The keys of the rows below one parent by row, as a sort of its rows
    // asks for them many times each; cleared on any change of the rows. Each
    // holds what a comparison reads, so the tens of thousands of comparisons
    // of a first sort stay in this one array.
    const void* rowsOf = nullptr;
    std::vector<RowKey> byRow;
    // The last row asked for outside byRow.
    RowKey loose;
    // Keys worked out for a model before it became the source.
    std::unordered_map<const void*, SortKey> prepared;
    const PropertyTreeViewModel* preparedFor = nullptr;
    int batches = 0;
    // Each row's verdict under the filter as last set.
    std::unordered_map<const void*, bool> verdicts;
};

ConceptSortFilterProxy::ConceptSortFilterProxy(QObject* parent, IXrefCheck* xrefCheck)
    : QSortFilterProxyModel(parent)
    , m_xrefCheck(xrefCheck)
    , m_sortKeys(std::make_unique<SortKeys>())
{
    // Sorting follows each change: rows that come or change move to their
    // places alone, instead of a sort of every row after the change.
    // Filtering does not: a row keeps the verdict it got until the filter is
    // set again.
    setDynamicSortFilter(true);
}

void ConceptSortFilterProxy::setSourceModel(QAbstractItemModel* model)
{
    if (QAbstractItemModel* previous = sourceModel())
        disconnect(previous, nullptr, this, nullptr);
    dropSortKeys();
    m_sortKeys->verdicts.clear();
    if (model && model == m_sortKeys->preparedFor)
        m_sortKeys->byItem.swap(m_sortKeys->prepared);
    m_sortKeys->prepared.clear();
    m_sortKeys->preparedFor = nullptr;
    if (model) {
        // Connected before the base class connects, so each change reaches
        // these first: the base class places changed and new rows by their
        // keys right away. The keys stay between sorts, so a change works
        // out only the keys of the rows it touched: a changed row's text may
        // differ, and a removed row's item may be reused for another node.
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                    dropRowKeys();
                    // An index names its row's item in any column.
                    m_sortKeys->byItem.erase(topLeft.internalPointer());
                    if (bottomRight.row() == topLeft.row())
                        return;
                    const QModelIndex parent = topLeft.parent();
                    for (int row = topLeft.row() + 1; row <= bottomRight.row(); ++row)
                        m_sortKeys->byItem.erase(sourceModel()->index(row, 0, parent).internalPointer());
                });
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex& parent, int first, int last) {
                    dropRowKeys();
                    dropSortKeysBelow(parent, first, last);
                });
        // Rows by number are stale as soon as rows come, go or move.
        const auto dropRows = [this] { dropRowKeys(); };
        connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, dropRows);
        connect(model, &QAbstractItemModel::rowsInserted, this, [this] {
            dropRowKeys();
            adoptPreparedSortKeys();
        });
        connect(model, &QAbstractItemModel::rowsRemoved, this, dropRows);
        connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, dropRows);
        connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, dropRows);
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, dropRows);
        const auto drop = [this] {
            dropSortKeys();
            m_sortKeys->verdicts.clear();
        };
        connect(model, &QAbstractItemModel::rowsMoved, this, drop);
        connect(model, &QAbstractItemModel::layoutChanged, this, drop);
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            dropSortKeys();
            m_sortKeys->verdicts.clear();
            adoptPreparedSortKeys();
        });
        // Rows that are about to come get their keys while the window may
        // still repaint: placing tens of thousands of new rows, which cannot
        // beat, then compares their places only.
        if (const auto* treeModel = qobject_cast<const PropertyTreeViewModel*>(model)) {
            connect(treeModel, &PropertyTreeViewModel::rowsAboutToArrive, this,
                    [this, treeModel](const QList<PropertyTreeViewItem*>& items) {
                        prepareSortKeys(treeModel, QList<const PropertyTreeViewItem*>(items.cbegin(), items.cend()),
                                        &WorkPulse::beatWithoutCancel);
                    });
        }
    }
    QSortFilterProxyModel::setSourceModel(model);
}

void ConceptSortFilterProxy::releaseSourceModel()
{
    std::unordered_map<const void*, SortKey> keys;
    std::unordered_map<const void*, bool> verdicts;
    keys.swap(m_sortKeys->byItem);
    verdicts.swap(m_sortKeys->verdicts);
    setSourceModel(nullptr);
    freeBeating(keys);
    freeBeating(verdicts);
}

void ConceptSortFilterProxy::sort(int column, Qt::SortOrder order)
{
    // A node moved to another folder, or below a renamed or re-flagged one,
    // compares by its new place.
    dropRowKeys();
    bool stale = m_orderStale;
    m_orderStale = false;
    for (auto it = m_sortKeys->byItem.begin(); it != m_sortKeys->byItem.end();) {
        if (it->second.isCurrent()) {
            ++it;
        } else {
            it = m_sortKeys->byItem.erase(it);
            stale = true;
        }
    }
    // Otherwise the rows stand where their keys put them: new and changed
    // rows were placed as they came, and every other key is as it was.
    if (column != sortColumn() || order != sortOrder() || !sourceModel()) {
        QSortFilterProxyModel::sort(column, order);
    } else if (stale) {
        // The base class does not sort again by the column and order it
        // sorts by while it sorts by itself, and sorts once more when it
        // starts to: rare enough (moves, folder renames, plural folders).
        setDynamicSortFilter(false);
        QSortFilterProxyModel::sort(column, order);
        setDynamicSortFilter(true);
    }
}

void ConceptSortFilterProxy::markOrderStale()
{
    m_orderStale = true;
}

void ConceptSortFilterProxy::dropSortKeys()
{
    dropRowKeys();
    m_sortKeys->byItem.clear();
}

void ConceptSortFilterProxy::dropRowKeys()
{
    m_sortKeys->rowsOf = nullptr;
    m_sortKeys->byRow.clear();
}

void ConceptSortFilterProxy::dropSortKeysBelow(const QModelIndex& parent, int first, int last)
{
    if (m_sortKeys->byItem.empty() && m_sortKeys->verdicts.empty())
        return;
    const QAbstractItemModel* model = sourceModel();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        m_sortKeys->byItem.erase(index.internalPointer());
        m_sortKeys->verdicts.erase(index.internalPointer());
        const int children = model->rowCount(index);
        if (children > 0)
            dropSortKeysBelow(index, 0, children - 1);
    }
}

void ConceptSortFilterProxy::prepareSortKeys(const PropertyTreeViewModel* model, const QModelIndex& parent)
{
    QList<const PropertyTreeViewItem*> items;
    const int rows = model->rowCount(parent);
    items.reserve(rows);
    for (int row = 0; row < rows; ++row)
        items.append(static_cast<const PropertyTreeViewItem*>(model->index(row, 0, parent).internalPointer()));
    prepareSortKeys(model, items, &WorkPulse::beat);
}

void ConceptSortFilterProxy::prepareSortKeys(const PropertyTreeViewModel* model,
                                             const QList<const PropertyTreeViewItem*>& items, void (*beat)())
{
    if (m_sortKeys->preparedFor != model) {
        m_sortKeys->prepared.clear();
        m_sortKeys->preparedFor = model;
    }
    m_sortKeys->prepared.reserve(m_sortKeys->prepared.size() + size_t(items.size()));
    std::vector<SortKey*> siblings;
    siblings.reserve(size_t(items.size()));
    for (const PropertyTreeViewItem* item : items) {
        if (const auto* node = item ? dynamic_cast<const TreeNode*>(item->property()) : nullptr) {
            const auto placed = m_sortKeys->prepared.insert_or_assign(item, SortKey(node));
            siblings.push_back(&placed.first->second);
        }
        beat();
    }
    // Ordered here, under the pulse, so the first sort of the rows, which
    // cannot beat, compares places only.
    std::sort(siblings.begin(), siblings.end(), [beat](const SortKey* left, const SortKey* right) {
        beat();
        return left->lessThan(*right);
    });
    const int batch = ++m_sortKeys->batches;
    int rank = 0;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (i > 0 && siblings[i - 1]->lessThan(*siblings[i]))
            ++rank;
        siblings[i]->batch = batch;
        siblings[i]->rank = rank;
    }
}

void ConceptSortFilterProxy::adoptPreparedSortKeys()
{
    if (m_sortKeys->preparedFor != sourceModel() || m_sortKeys->prepared.empty())
        return;
    // The nodes move over as they are: tens of thousands of keys come at
    // once. A key kept for the same item gives way to the new one.
    m_sortKeys->byItem.merge(m_sortKeys->prepared);
    for (auto& [item, key] : m_sortKeys->prepared)
        m_sortKeys->byItem.insert_or_assign(item, std::move(key));
    m_sortKeys->prepared.clear();
}

const ConceptSortFilterProxy::SortKey* ConceptSortFilterProxy::sortKeyOf(const QModelIndex& index) const
{
    auto found = m_sortKeys->byItem.find(index.internalPointer());
    if (found == m_sortKeys->byItem.end()) {
        const TreeNode* node = nodeOf(sourceModel(), index);
        if (!node)
            return nullptr;
        found = m_sortKeys->byItem.emplace(index.internalPointer(), SortKey(node)).first;
    }
    return &found->second;
}

ConceptSortFilterProxy::~ConceptSortFilterProxy() = default;

void ConceptSortFilterProxy::setFilter(const FilterOptions& filter, const QString& sourceLanguage,
                                       bool embeddedSourceTexts)
{
    m_filter = filter;
    m_sourceLanguage = sourceLanguage;
    m_embeddedSourceTexts = embeddedSourceTexts;
    // Decided here only: the panel sets the filter again when the scan ends.
    m_waitingForXrefScan =
        filter.xrefState != 2 && m_xrefCheck && m_xrefCheck->xrefState() == XrefState::Scanning;
    m_sortKeys->verdicts.clear();
    invalidate();
}

bool ConceptSortFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // Every row passes the empty filter: the first mapping of a large
    // project's rows need not look at each of them.
    if (m_filter.isEmpty() && !m_waitingForXrefScan)
        return true;
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const auto known = m_sortKeys->verdicts.find(index.internalPointer());
    if (known != m_sortKeys->verdicts.end())
        return known->second;
    auto* concept = dynamic_cast<ConceptNode*>(nodeOf(sourceModel(), index));
    const bool accepted = !concept || acceptsConcept(concept);
    m_sortKeys->verdicts.emplace(index.internalPointer(), accepted);
    return accepted;
}

bool ConceptSortFilterProxy::acceptsConcept(ConceptNode* concept) const
{
    const auto cs = Qt::CaseSensitivity(m_filter.caseSensitive);
    if (!m_filter.idText.isEmpty()) {
        const QString idText =
            concept->displayNameProperty()->isSourceText() ? concept->displayName() : concept->translationId(3);
        if (!idText.contains(m_filter.idText, cs))
            return false;
    }

    if (!m_filter.translationText.isEmpty()) {
        const auto* translations = concept->translationsProperty();
        bool found = false;
        for (int i = 0; i < translations->count() && !found; ++i) {
            const Translation* translation = translations->at(i);
            if (m_filter.textScope != 11 && translation->language() != m_filter.textLanguage)
                continue;
            found = translation->text().contains(m_filter.translationText, cs);
        }
        if (!found)
            return false;
    }

    switch (m_filter.translationState) {
    case 0:
        if (!matchesLanguages(
                concept, m_filter.translationScope, m_filter.translationLanguage,
                [](const Translation* t) { return !t->text().isEmpty(); }, m_embeddedSourceTexts, PluralForms::All))
            return false;
        break;
    case 1:
        if (!matchesLanguages(
                concept, m_filter.translationScope, m_filter.translationLanguage,
                [](const Translation* t) { return t->text().isEmpty(); }, m_embeddedSourceTexts, PluralForms::Any))
            return false;
        break;
    case 2: {
        if (m_sourceLanguage.isEmpty())
            return false;
        const auto equalsSource = [concept](const Translation* t) {
            return t->text() == concept->translationText(t->pluralForm(), QString());
        };
        if (!matchesLanguages(concept, m_filter.translationScope, m_filter.translationLanguage, equalsSource, true,
                              PluralForms::All))
            return false;
        break;
    }
    default:
        break;
    }

    if (m_filter.approvalState != 2) {
        const bool wanted = m_filter.approvalState == 0;
        if (!matchesLanguages(
                concept, m_filter.approvalScope, m_filter.approvalLanguage,
                [wanted](const Translation* t) { return t->isApproved() == wanted; }, false, PluralForms::FirstOnly))
            return false;
    }

    if (m_filter.needsReview != 0
        && !matchesLanguages(
            concept, m_filter.needsReviewScope, m_filter.needsReviewLanguage,
            [](const Translation* t) { return t->isSourceChanged(); }, true, PluralForms::FirstOnly))
        return false;

    // Asked last: the index lookup is the dearest test.
    if (m_waitingForXrefScan)
        return false;
    if (m_filter.xrefState == 0 || m_filter.xrefState == 1) {
        const bool used = m_xrefCheck && m_xrefCheck->hasXrefs(concept);
        if (used != (m_filter.xrefState == 0))
            return false;
    }
    return true;
}

bool ConceptSortFilterProxy::matchesLanguages(const ConceptNode* concept, int scope, const QString& language,
                                              const std::function<bool(const Translation*)>& predicate,
                                              bool skipSource, PluralForms forms) const
{
    // The translations grouped by language in one pass over the list: this
    // runs for every row of a list of tens of thousands of IDs.
    struct LanguageGroup {
        QString language;
        QVarLengthArray<const Translation*, 4> translations;
    };
    QVarLengthArray<LanguageGroup, 12> groups;
    if (scope == 10 || scope == 11 || scope == 12) {
        if (scope == 12)
            groups.append({language, {}});
        const auto* translations = concept->translationsProperty();
        for (int i = 0; i < translations->count(); ++i) {
            const Translation* translation = translations->at(i);
            const QString code = translation->language();
            auto group = std::find_if(groups.begin(), groups.end(),
                                      [&code](const LanguageGroup& g) { return g.language == code; });
            if (group != groups.end())
                group->translations.append(translation);
            else if (scope != 12)
                groups.append({code, {translation}});
        }
    }
    int required = scope == 10 ? int(groups.size()) : 1;

    int counting = 0;
    for (const LanguageGroup& group : std::as_const(groups)) {
        if (skipSource && groups.size() > 1 && group.language == m_sourceLanguage) {
            required = qMax(1, required - 1);
            continue;
        }
        const auto& translations = group.translations;
        bool counts = false;
        switch (forms) {
        case PluralForms::All:
            counts = std::all_of(translations.cbegin(), translations.cend(), predicate);
            break;
        case PluralForms::Any:
            counts = std::any_of(translations.cbegin(), translations.cend(), predicate);
            break;
        case PluralForms::FirstOnly:
            counts = !translations.isEmpty() && predicate(translations.first());
            break;
        }
        if (counts)
            ++counting;
    }
    return counting >= required;
}

const ConceptSortFilterProxy::RowKey* ConceptSortFilterProxy::rowKeyOf(const QModelIndex& sourceIndex) const
{
    // A row's item names it alone: a match needs no look at the item itself.
    const size_t row = size_t(sourceIndex.row());
    const void* item = sourceIndex.internalPointer();
    std::vector<RowKey>& byRow = m_sortKeys->byRow;
    if (row < byRow.size() && byRow[row].item == item)
        return &byRow[row];
    const PropertyTreeViewItem* parent = item ? static_cast<const PropertyTreeViewItem*>(item)->parentItem() : nullptr;
    if (parent && m_sortKeys->rowsOf != parent) {
        m_sortKeys->rowsOf = parent;
        byRow.assign(size_t(parent->childCount()), RowKey());
    }
    const SortKey* key = sortKeyOf(sourceIndex);
    if (!key)
        return nullptr;
    RowKey found{item, key, key->parent, key->batch, key->rank};
    if (!parent || row >= byRow.size()) {
        m_sortKeys->loose = found;
        return &m_sortKeys->loose;
    }
    byRow[row] = found;
    return &byRow[row];
}

bool ConceptSortFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const RowKey* leftRow = rowKeyOf(left);
    if (!leftRow)
        return QSortFilterProxyModel::lessThan(left, right);
    // Copied: the right row's lookup may reuse the loose place.
    const RowKey leftKey = *leftRow;
    const RowKey* rightKey = rowKeyOf(right);
    if (!rightKey)
        return QSortFilterProxyModel::lessThan(left, right);
    // Places stand for the shown texts of one folder's rows; rows of two
    // folders compare by their paths as they are now.
    if (leftKey.batch != 0 && leftKey.batch == rightKey->batch && leftKey.parent == rightKey->parent)
        return leftKey.rank < rightKey->rank;
    return leftKey.key->lessThan(*rightKey->key);
}
