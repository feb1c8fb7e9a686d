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
#include "ui/properties/PropertyTreeViewModel.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QVarLengthArray>

#include <algorithm>
#include <unordered_map>

namespace {

TreeNode* nodeOf(const QAbstractItemModel* model, const QModelIndex& index)
{
    const auto* treeModel = qobject_cast<const PropertyTreeViewModel*>(model);
    return treeModel ? dynamic_cast<TreeNode*>(treeModel->propertyForIndex(index)) : nullptr;
}

} // namespace

// What TreeNode::displayLessThan compares in mode 1, worked out once. The
// shown text itself is not kept: tens of thousands of keys live through a
// first sort.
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

    bool lessThan(const SortKey& other) const
    {
        if (parent && parent == other.parent)
            return pluralParent ? pluralIndex < other.pluralIndex : textKey.compare(other.textKey) < 0;
        return stringListLessThan(path, other.path, 1);
    }

    const FolderNode* parent;
    bool pluralParent;
    int pluralIndex;
    QCollatorSortKey textKey;
    QStringList path;

private:
    SortKey(const TreeNode* node, const QString& text)
        : parent(node->parentFolder())
        , pluralParent(parent && parent->isPluralizationFolderProperty()->value())
        , pluralIndex(pluralParent ? int(ModelConstants::pluralCategories().indexOf(text)) : 0)
        , textKey(displayCollator().sortKey(pluralParent ? QString() : text))
        , path(node->treePath())
    {
    }
};

struct ConceptSortFilterProxy::SortKeys
{
    std::unordered_map<const TreeNode*, SortKey> byNode;
    // Keys worked out for a model before it became the source.
    std::unordered_map<const TreeNode*, SortKey> prepared;
    const PropertyTreeViewModel* preparedFor = nullptr;
};

ConceptSortFilterProxy::ConceptSortFilterProxy(QObject* parent, IXrefCheck* xrefCheck)
    : QSortFilterProxyModel(parent)
    , m_xrefCheck(xrefCheck)
    , m_sortKeys(std::make_unique<SortKeys>())
{
    setDynamicSortFilter(false);
}

void ConceptSortFilterProxy::setSourceModel(QAbstractItemModel* model)
{
    if (QAbstractItemModel* previous = sourceModel())
        disconnect(previous, nullptr, this, nullptr);
    dropSortKeys();
    if (model && model == m_sortKeys->preparedFor)
        m_sortKeys->byNode.swap(m_sortKeys->prepared);
    m_sortKeys->prepared.clear();
    m_sortKeys->preparedFor = nullptr;
    QSortFilterProxyModel::setSourceModel(model);
    if (!model)
        return;
    // Any change may move a row or change its text, and a node's address may
    // be reused once it is gone.
    const auto drop = [this] { dropSortKeys(); };
    connect(model, &QAbstractItemModel::dataChanged, this, drop);
    connect(model, &QAbstractItemModel::rowsInserted, this, drop);
    connect(model, &QAbstractItemModel::rowsRemoved, this, drop);
    connect(model, &QAbstractItemModel::rowsMoved, this, drop);
    connect(model, &QAbstractItemModel::layoutChanged, this, drop);
    connect(model, &QAbstractItemModel::modelReset, this, drop);
}

void ConceptSortFilterProxy::sort(int column, Qt::SortOrder order)
{
    dropSortKeys();
    QSortFilterProxyModel::sort(column, order);
}

void ConceptSortFilterProxy::dropSortKeys()
{
    m_sortKeys->byNode.clear();
}

void ConceptSortFilterProxy::prepareSortKeys(const PropertyTreeViewModel* model, const QModelIndex& parent)
{
    if (m_sortKeys->preparedFor != model) {
        m_sortKeys->prepared.clear();
        m_sortKeys->preparedFor = model;
    }
    const int rows = model->rowCount(parent);
    m_sortKeys->prepared.reserve(m_sortKeys->prepared.size() + size_t(rows));
    for (int row = 0; row < rows; ++row) {
        if (const TreeNode* node = nodeOf(model, model->index(row, 0, parent)))
            m_sortKeys->prepared.emplace(node, SortKey(node));
        WorkPulse::beat();
    }
}

void ConceptSortFilterProxy::releaseSortKeys()
{
    // Swapped out, so the memory goes and not just the entries.
    std::unordered_map<const TreeNode*, SortKey>().swap(m_sortKeys->byNode);
}

const ConceptSortFilterProxy::SortKey& ConceptSortFilterProxy::sortKeyOf(const TreeNode* node) const
{
    auto found = m_sortKeys->byNode.find(node);
    if (found == m_sortKeys->byNode.end())
        found = m_sortKeys->byNode.emplace(node, SortKey(node)).first;
    return found->second;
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
    invalidate();
}

bool ConceptSortFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    auto* concept = dynamic_cast<ConceptNode*>(nodeOf(sourceModel(), sourceModel()->index(sourceRow, 0, sourceParent)));
    return !concept || acceptsConcept(concept);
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

bool ConceptSortFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const TreeNode* leftNode = nodeOf(sourceModel(), left);
    const TreeNode* rightNode = nodeOf(sourceModel(), right);
    if (!leftNode || !rightNode)
        return QSortFilterProxyModel::lessThan(left, right);
    return sortKeyOf(leftNode).lessThan(sortKeyOf(rightNode));
}
