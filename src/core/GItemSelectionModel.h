#pragma once

#include <QItemSelectionModel>

// A selection model that replaces a large selection in time linear in the
// ranges. QItemSelectionModel works out what a replacing selection (one with
// the Clear flag) selects and deselects by comparing every old range with
// every new one, so replacing thousands of scattered rows takes seconds. Past
// a few thousand such pairs this model clears first and then selects without
// the Clear flag: the same selection and current index as the base class
// leaves, announced as two selectionChanged signals (everything old
// deselected, then everything new selected) instead of one. A listener that
// acts on the selection as a whole skips the first one through
// isClearingToReplace. GUI thread only, like the views it serves.
class GItemSelectionModel : public QItemSelectionModel
{
    Q_OBJECT

public:
    explicit GItemSelectionModel(QAbstractItemModel* model, QObject* parent = nullptr);

    // True while the first signal of a two-step replacement is emitted.
    bool isClearingToReplace() const { return m_clearingToReplace; }

    using QItemSelectionModel::select;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;

private:
    bool m_clearingToReplace = false;
};
