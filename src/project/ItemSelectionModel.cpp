#include "project/ItemSelectionModel.h"

#include "core/GLogServer.h"
#include "core/GLogStream.h"
#include "core/StringTools.h"
#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/ModelConstants.h"
#include "model/Project.h"
#include "model/StringOrders.h"
#include "model/Translation.h"
#include "model/TreeNode.h"
#include "model/TreeNodeList.h"
#include "property/CollectPropertiesVisitor.h"
#include "property/GUndoStack.h"
#include "property/GenericUndoCommand.h"

#include <QCollator>

#include <algorithm>
#include <vector>

namespace {

using SelectionSetter = void (ItemSelectionModel::*)(const QList<TreeNode*>&);
// Mergeable, so a run of selection changes is one undo step, and marked as no
// change of the document, so selecting never makes a project unsaved.
using SelectionUndoCommand = GenericUndoCommand<ItemSelectionModel, SelectionSetter, QList<TreeNode*>>;

// What TreeNode::displayLessThan compares, worked out once per node: the
// parent, the place in a plural folder or the collation key of the shown text,
// and the tree path for nodes of different folders. Sorting a large selection
// then costs no display-text computation and no collation per comparison.
struct DisplayKey {
    DisplayKey(ConceptNode* node)
        : node(node)
        , parent(node->parentFolder())
        , pluralParent(parent && parent->isPluralizationFolderProperty()->value())
        , pluralIndex(pluralParent ? int(ModelConstants::pluralCategories().indexOf(node->displayName())) : 0)
        , textKey(displayCollator().sortKey(pluralParent ? QString() : node->displayName()))
        , path(node->treePath())
    {
    }

    bool operator<(const DisplayKey& other) const
    {
        if (parent && parent == other.parent)
            return pluralParent ? pluralIndex < other.pluralIndex : textKey.compare(other.textKey) < 0;
        return stringListLessThan(path, other.path, 1);
    }

    ConceptNode* node;
    const FolderNode* parent;
    bool pluralParent;
    int pluralIndex;
    QCollatorSortKey textKey;
    QStringList path;
};

} // namespace

ItemSelectionModel::ItemSelectionModel() = default;

ItemSelectionModel::~ItemSelectionModel() = default;

void ItemSelectionModel::setProject(Project* project)
{
    // Listeners must hear of it: a pane still showing the old project's IDs
    // would edit nodes of a project that is going away. The focus stays until
    // its objects are destroyed with the old project.
    const QList<TreeNode*> oldSelection = m_selection;
    m_selection.clear();
    m_project = project;
    if (!oldSelection.isEmpty())
        emit selectionChanged(oldSelection, m_selection);
}

TreeNode* ItemSelectionModel::firstSelectedNode() const
{
    return m_selection.isEmpty() ? nullptr : m_selection.first();
}

ConceptNode* ItemSelectionModel::firstSelectedConcept() const
{
    TreeNode* node = firstSelectedNode();
    while (node && node->isFolder()) {
        const TreeNodeList* children = static_cast<FolderNode*>(node)->children();
        node = children->isEmpty() ? nullptr : children->at(0);
    }
    return node && node->isConcept() ? static_cast<ConceptNode*>(node) : nullptr;
}

QList<ConceptNode*> ItemSelectionModel::selectedConcepts() const
{
    // Once each, in the order the selection gives them.
    QList<ConceptNode*> concepts;
    QSet<ConceptNode*> taken;
    concepts.reserve(m_selection.size());
    taken.reserve(m_selection.size());
    const auto take = [&concepts, &taken](ConceptNode* concept) {
        const qsizetype before = taken.size();
        taken.insert(concept);
        if (taken.size() != before)
            concepts.append(concept);
    };
    for (TreeNode* node : m_selection) {
        if (!node)
            continue;
        if (node->isConcept()) {
            take(static_cast<ConceptNode*>(node));
        } else {
            for (ConceptNode* concept : CollectNodesVisitor::collectConceptNodes(node))
                take(concept);
        }
    }
    // In display order (TreeNode::displayLessThan, mode 1). The views list
    // their rows in that order, so a selection mostly comes sorted, and one
    // look at each pair of neighbours costs far less than the sort keys.
    const auto unsorted = std::adjacent_find(concepts.cbegin(), concepts.cend(),
                                             [](ConceptNode* left, ConceptNode* right) {
                                                 return right->displayLessThan(left, 1);
                                             });
    if (unsorted == concepts.cend())
        return concepts;
    std::vector<DisplayKey> keys(concepts.cbegin(), concepts.cend());
    std::sort(keys.begin(), keys.end());
    QList<ConceptNode*> result;
    result.reserve(qsizetype(keys.size()));
    for (const DisplayKey& key : keys)
        result.append(key.node);
    return result;
}

void ItemSelectionModel::setSelection(const QList<TreeNode*>& nodes)
{
    if (nodes == m_selection || !m_project)
        return;
    m_project->undoStack()->push(new SelectionUndoCommand(this, &ItemSelectionModel::applySelection, m_selection,
                                                          nodes, QStringLiteral("selection changed"), true, false));
}

void ItemSelectionModel::clearSelection()
{
    setSelection({});
}

void ItemSelectionModel::selectAll()
{
    QList<TreeNode*> nodes;
    const TreeNodeList* children = m_project->folderNode()->children();
    for (int i = 0; i < children->count(); ++i)
        nodes << children->at(i);
    setSelection(nodes);
}

void ItemSelectionModel::refreshSelection()
{
    emit selectionChanged(m_selection, m_selection);
}

void ItemSelectionModel::applySelection(const QList<TreeNode*>& nodes)
{
    // Not QList's comparison alone: with both lists empty and one never
    // allocated, Qt 6.4 passes a null pointer to memcmp.
    if (nodes.size() == m_selection.size() && (nodes.isEmpty() || nodes == m_selection))
        return;
    const QList<TreeNode*> oldSelection = m_selection;
    m_selection = nodes;
    updateObserved(nullptr);
    emit selectionChanged(oldSelection, m_selection);
}

void ItemSelectionModel::setFocus(ConceptNode* concept, Translation* translation, int cursorPosition,
                                  int anchorPosition)
{
    m_cursorPosition = cursorPosition;
    m_anchorPosition = anchorPosition;
    if (concept == m_focusedConcept && translation == m_focusedTranslation)
        return;
    ConceptNode* const oldConcept = m_focusedConcept;
    Translation* const oldTranslation = m_focusedTranslation;
    m_focusedConcept = concept;
    m_focusedTranslation = translation;
    updateObserved(nullptr);
    emit focusChanged(oldConcept, oldTranslation, concept, translation);
}

QString ItemSelectionModel::selectedText() const
{
    if (m_cursorPosition == m_anchorPosition || !m_focusedTranslation)
        return QString();
    const int start = std::min(m_cursorPosition, m_anchorPosition);
    return m_focusedTranslation->text().mid(start, std::abs(m_cursorPosition - m_anchorPosition));
}

bool ItemSelectionModel::allNodesInProject(const QList<TreeNode*>& nodes) const
{
    const QList<Property*> properties = CollectPropertiesVisitor::collect(m_project->folderNode());
    const QSet<Property*> known(properties.cbegin(), properties.cend());
    for (TreeNode* node : nodes) {
        if (!known.contains(node)) {
            G_LOG_CAT(GLogServer::Critical, "SelectionModel")
                << QStringLiteral("Property \"%1 '%2'\" is not part of current project")
                       .arg(node->typeTag(), node->name());
            return false;
        }
    }
    return true;
}

void ItemSelectionModel::observableDestroyed(Observable* object)
{
    // Only addresses are compared: the object is half destroyed, so it must
    // not be cast down or read. The signals still carry it in the old values.
    const auto isObject = [object](TreeNode* node) { return node && static_cast<Observable*>(node) == object; };
    if (std::any_of(m_selection.cbegin(), m_selection.cend(), isObject)) {
        const QList<TreeNode*> oldSelection = m_selection;
        m_selection.removeIf(isObject);
        updateObserved(object);
        emit selectionChanged(oldSelection, m_selection);
    }

    const bool conceptGoes = m_focusedConcept && static_cast<Observable*>(m_focusedConcept) == object;
    const bool translationGoes = m_focusedTranslation && static_cast<Observable*>(m_focusedTranslation) == object;
    if (conceptGoes || translationGoes) {
        ConceptNode* const oldConcept = m_focusedConcept;
        Translation* const oldTranslation = m_focusedTranslation;
        if (conceptGoes)
            m_focusedConcept = nullptr;
        if (translationGoes)
            m_focusedTranslation = nullptr;
        updateObserved(object);
        emit focusChanged(oldConcept, oldTranslation, m_focusedConcept, m_focusedTranslation);
    }

    m_observed.remove(object);
}

void ItemSelectionModel::updateObserved(Observable* except)
{
    QSet<Observable*> wanted;
    for (TreeNode* node : std::as_const(m_selection)) {
        if (node)
            wanted.insert(node);
    }
    if (m_focusedConcept)
        wanted.insert(m_focusedConcept);
    if (m_focusedTranslation)
        wanted.insert(m_focusedTranslation);
    wanted.remove(except);
    wanted.remove(nullptr);

    for (Observable* observable : std::as_const(m_observed)) {
        if (observable != except && !wanted.contains(observable))
            observable->removeObserver(this);
    }
    for (Observable* observable : std::as_const(wanted)) {
        if (!m_observed.contains(observable))
            observable->addObserver(this);
    }
    m_observed = wanted;
}
