/*
 * Runs the same selection commands through a plain QItemSelectionModel and a GItemSelectionModel
 * over one 2000-row string list, and requires both to end with the same selected rows and current
 * index. The plain model is the reference, so no expected rows are written out by hand. A listener
 * on the second model collects its change signals while the replacement runs, and a further select
 * on top checks that the two still agree afterwards.
 */
#include "core/GItemSelectionModel.h"

#include <QItemSelectionModel>
#include <QStringListModel>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Flags = QItemSelectionModel::SelectionFlags;

// Rows first to last, one range per pair.
using Rows = std::vector<std::pair<int, int>>;

// Each pair becomes one range in column 0 with both ends included. Ranges are appended as they
// stand and never merged, so the number of pairs is the number of ranges the model has to handle.
QItemSelection selectionOf(const QAbstractItemModel& model, const Rows& rows)
{
    QItemSelection selection;
    for (const auto& [first, last] : rows)
        selection.append(QItemSelectionRange(model.index(first, 0), model.index(last, 0)));
    return selection;
}

// Every other row of [first, last]: as many ranges as the base class can
// bear only slowly.
Rows scattered(int first, int last, int step = 2)
{
    // With step 2, rows 0 to 1999 give 1000 one-row ranges; scattered(1, 1999, 3) gives 1, 4, ...
    // 1999, which is 667.
    Rows rows;
    for (int row = first; row <= last; row += step)
        rows.emplace_back(row, row);
    return rows;
}

std::vector<int> selectedRows(const QItemSelectionModel& selection)
{
    // Sorted because the order of selectedIndexes() follows the ranges, and the two models may
    // hold equal rows in different ranges.
    std::vector<int> rows;
    for (const QModelIndex& index : selection.selectedIndexes())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The replacement leaves the selection and the current index where the base
// class leaves them, in few ranges and in many, and the selections made on
// top of it then agree as well; a listener that skips the clearing half hears
// one change that selects what is new.
TEST(GItemSelectionModel, ReplacingLeavesWhatTheBaseClassLeaves)
{
    const Flags select = QItemSelectionModel::ClearAndSelect;
    // Each case selects before, replaces it using command, then applies afterwards on top. In "all
    // rows by scattered rows" the odd rows remain, and toggling 0 to 9 then swaps 1, 3, 5, 7, 9
    // for 0, 2, 4, 6, 8. Where afterwards carries Current, it takes the place of the replacement
    // still in progress instead of adding to it.
    const struct
    {
        const char* name;
        Rows before;
        Rows replacement;
        Flags command;
        Rows afterwards;
        Flags afterwardsCommand;
    } cases[] = {
        {"few ranges", {{3, 5}}, {{10, 12}}, select, {{20, 20}}, QItemSelectionModel::Select},
        {"scattered rows by all rows", scattered(0, 1999), {{0, 1999}}, select, {{5, 5}},
         QItemSelectionModel::Deselect},
        {"all rows by scattered rows", {{0, 1999}}, scattered(1, 1999), select, {{0, 9}}, QItemSelectionModel::Toggle},
        {"scattered rows by other scattered rows", scattered(0, 1999), scattered(1, 1999, 3), select, {{100, 200}},
         QItemSelectionModel::Select},
        {"as the current selection", scattered(0, 1999), scattered(0, 999, 3),
         select | QItemSelectionModel::Current, scattered(1000, 1999, 5),
         QItemSelectionModel::Select | QItemSelectionModel::Current},
        {"toggled after clearing", scattered(0, 1999), scattered(0, 1999, 3),
         QItemSelectionModel::Clear | QItemSelectionModel::Toggle, {{0, 3}}, QItemSelectionModel::Toggle},
        {"by rows", scattered(0, 1999), scattered(0, 1999, 7), select | QItemSelectionModel::Rows, {{1, 1}},
         QItemSelectionModel::Select | QItemSelectionModel::Rows},
    };
    QStringList texts;
    for (int i = 0; i < 2000; ++i)
        texts << QString::number(i);
    QStringListModel model(texts);
    for (const auto& c_ : cases) {
        SCOPED_TRACE(c_.name);
        QItemSelectionModel plain(&model);
        GItemSelectionModel linear(&model);
        // Both models get an identical start, with row 7 current but not selected through that
        // call. The cast gives the braced list a single element type, without which the loop does
        // not compile.
        for (QItemSelectionModel* selection : {&plain, static_cast<QItemSelectionModel*>(&linear)}) {
            selection->setCurrentIndex(model.index(7, 0), QItemSelectionModel::NoUpdate);
            selection->select(selectionOf(model, c_.before), QItemSelectionModel::ClearAndSelect);
        }
        std::vector<std::pair<QItemSelection, QItemSelection>> heard;
        // Connected only after the starting selection is made, so that one is not counted.
        QObject::connect(&linear, &QItemSelectionModel::selectionChanged,
                         [&](const QItemSelection& selected, const QItemSelection& deselected) {
                             // The replacement may signal twice, first for the clearing; this flag
                             // tells that half apart while the signal is being delivered.
                             if (!linear.isClearingToReplace())
                                 heard.emplace_back(selected, deselected);
                         });

        plain.select(selectionOf(model, c_.replacement), c_.command);
        linear.select(selectionOf(model, c_.replacement), c_.command);
        EXPECT_EQ(selectedRows(linear), selectedRows(plain));
        EXPECT_EQ(linear.currentIndex(), plain.currentIndex());
        // An assertion that stops the test, because heard.front() below needs an entry.
        ASSERT_EQ(heard.size(), 1u);
        // A third model turns the reported ranges into something that can be asked row by row.
        QItemSelectionModel newlySelected(&model);
        newlySelected.select(heard.front().first, QItemSelectionModel::Select);
        for (int row : selectedRows(plain)) {
            const bool wasSelected = std::any_of(c_.before.cbegin(), c_.before.cend(), [row](const auto& range) {
                return range.first <= row && row <= range.second;
            });
            // Only rows absent before must be reported: going from 3-5 to 10-12, the signal has to
            // hold 10, 11 and 12. Rows selected both before and after may be reported or not.
            if (!wasSelected) {
                EXPECT_TRUE(newlySelected.isSelected(model.index(row, 0))) << "row " << row;
            }
        }

        // Equal rows can hide a different inner state, such as what counts as the current
        // selection; a second command brings that out.
        plain.select(selectionOf(model, c_.afterwards), c_.afterwardsCommand);
        linear.select(selectionOf(model, c_.afterwards), c_.afterwardsCommand);
        EXPECT_EQ(selectedRows(linear), selectedRows(plain)) << "afterwards";
    }
}

} // namespace
