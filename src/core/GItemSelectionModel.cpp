#include "core/GItemSelectionModel.h"

namespace {

// Below this many pairs of old and new ranges the base class's one signal
// costs less than the two of a split.
constexpr qint64 PairwiseComparisonLimit = 4096;

} // namespace

GItemSelectionModel::GItemSelectionModel(QAbstractItemModel* model, QObject* parent)
    : QItemSelectionModel(model, parent)
{
}

void GItemSelectionModel::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command)
{
    const bool replaces = (command & Clear) && (command & (Select | Deselect | Toggle)) && !selection.isEmpty();
    if (!replaces || m_clearingToReplace) {
        QItemSelectionModel::select(selection, command);
        return;
    }
    const qint64 oldRanges = this->selection().size();
    if (oldRanges * selection.size() <= PairwiseComparisonLimit) {
        QItemSelectionModel::select(selection, command);
        return;
    }
    // Clearing compares nothing, and selecting into an empty selection
    // neither: what is left equals the base class's replacement.
    m_clearingToReplace = true;
    QItemSelectionModel::select(QItemSelection(), Clear);
    m_clearingToReplace = false;
    QItemSelectionModel::select(selection, command & ~QItemSelectionModel::SelectionFlags(Clear));
}
