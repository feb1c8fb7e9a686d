/*
 * Checks the widget that shows log categories as a tree, with a box per level in columns 1 to 3. A
 * case makes its categories known to the shared GLogServer with see(), then builds the widget and
 * looks the nodes up by text. Results are read from the model's items, or from the server after a
 * box was pressed. As the server outlives the cases, they use category names of their own, and the
 * fixture resets the root level at the end.
 */
#include "widgets/GLogSettingsWidget.h"

#include "core/GLogServer.h"
#include "support/TestSupport.h"

#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// Role under which a box stores the path of its category; the role after it holds the level's bit.
constexpr int pathRole = Qt::UserRole + 1;

// Searches column 0 of the direct children and gives null if none has the text, so callers assert
// the result before using it.
QStandardItem* child(QStandardItem* parent, const QString& text)
{
    for (int row = 0; row < parent->rowCount(); ++row) {
        if (parent->child(row)->text() == text)
            return parent->child(row);
    }
    return nullptr;
}

// The item of a column in the row of the node.
QStandardItem* column(QStandardItem* node, int c)
{
    // A top-level item has no parent item, so this works for nodes below the root; the root's own
    // boxes are taken from the model.
    QStandardItem* parent = node->parent();
    return parent->child(node->row(), c);
}

int matchingRows(QStandardItem* parent, const QString& text)
{
    // Counts duplicates, which child() would not reveal because it stops at the first match.
    int count = 0;
    for (int row = 0; row < parent->rowCount(); ++row)
        count += parent->child(row)->text() == text;
    return count;
}

// Space on the focused box, as the user would tick or clear it.
void pressSpaceOn(QTreeView* view, QStandardItem* item)
{
    // The key goes through the view, so the box changes by the same route as for a user and not by
    // a direct setCheckState().
    view->setCurrentIndex(item->index());
    view->setFocus();
    QTest::keyClick(view->viewport(), Qt::Key_Space);
}

class GLogSettingsWidgetTest : public testing::Test
{
protected:
    GLogSettingsWidgetTest() : log(GLogServer::instance()) {}
    // Opens the root level again for later cases, as one of them sets it to 0.
    ~GLogSettingsWidgetTest() override { log->setLevel(QStringLiteral("/"), GLogServer::AllLevels); }

    // The answer is ignored; asking about a category is enough to make it known to the server.
    void see(const char* category) { log->isEnabled(QString::fromUtf8(category), GLogServer::Debug); }

    GLogServer* log;
};

} // namespace

TEST_F(GLogSettingsWidgetTest, CategoriesBecomeATreeOfPaths)
{
    // Covers a repeated category, both separators, a shared prefix and a leading slash.
    for (const char* category : {"lw1/b/c", "lw1/b/c", "lw2::b", "lw2::c", "/lw3"})
        see(category);
    GLogSettingsWidget widget;
    QStandardItemModel* model = widget.model();
    ASSERT_EQ(model->columnCount(), 4);
    const char* headers[] = {"Facility", "DEBG", "WARN", "FUNC"};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(model->horizontalHeaderItem(c)->text(), QString::fromUtf8(headers[c]));
    QStandardItem* root = model->item(0, 0);
    ASSERT_EQ(root->text(), QStringLiteral("/"));
    EXPECT_TRUE(model->item(0, 1)->isCheckable());
    // The root's boxes carry an empty path, so they stand for no category.
    EXPECT_TRUE(model->item(0, 1)->data(pathRole).toString().isEmpty());

    QStandardItem* a = child(root, QStringLiteral("lw1"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(matchingRows(root, QStringLiteral("lw1")), 1);
    QStandardItem* b = child(a, QStringLiteral("b"));
    ASSERT_NE(b, nullptr);
    QStandardItem* c = child(b, QStringLiteral("c"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(b->rowCount(), 1);
    // "lw1" was not logged by itself; its node comes from the longer path, and its boxes still get
    // a path to set levels on.
    EXPECT_EQ(column(a, 1)->data(pathRole).toString(), QStringLiteral("lw1"));
    EXPECT_EQ(column(b, 2)->data(pathRole).toString(), QStringLiteral("lw1/b"));
    EXPECT_EQ(column(c, 3)->data(pathRole).toString(), QStringLiteral("lw1/b/c"));
    // The bits behind DEBG, WARN and FUNC are 1, 2 and 16; the masks in the last test are built
    // from them.
    EXPECT_EQ(column(c, 1)->data(Qt::UserRole + 2).toInt(), 1);
    EXPECT_EQ(column(c, 2)->data(Qt::UserRole + 2).toInt(), 2);
    EXPECT_EQ(column(c, 3)->data(Qt::UserRole + 2).toInt(), 16);

    QStandardItem* shared = child(root, QStringLiteral("lw2"));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(matchingRows(root, QStringLiteral("lw2")), 1);
    ASSERT_NE(child(shared, QStringLiteral("c")), nullptr);
    // The path keeps the separator that the category was logged with, here "::" and not a slash.
    EXPECT_EQ(column(child(shared, QStringLiteral("b")), 1)->data(pathRole).toString(), QStringLiteral("lw2::b"));

    // A leading separator gives a node of its own that adds nothing to the paths below.
    QStandardItem* empty = child(root, QString());
    ASSERT_NE(empty, nullptr);
    QStandardItem* lw3 = child(empty, QStringLiteral("lw3"));
    ASSERT_NE(lw3, nullptr);
    EXPECT_EQ(column(lw3, 1)->data(pathRole).toString(), QStringLiteral("lw3"));
}

TEST_F(GLogSettingsWidgetTest, BoxesShowTheLevelsAndBuildingChangesNone)
{
    see("lw4/inner");
    log->setLevel(QStringLiteral("lw4"), GLogServer::Debug | GLogServer::Critical);
    GLogSettingsWidget widget;
    QStandardItem* outer = child(widget.model()->item(0, 0), QStringLiteral("lw4"));
    ASSERT_NE(outer, nullptr);
    QStandardItem* inner = child(outer, QStringLiteral("inner"));
    ASSERT_NE(inner, nullptr);
    // "inner" has no mask of its own, so its boxes show what it takes over from "lw4", where Debug
    // is on and Warning is not.
    EXPECT_EQ(column(inner, 1)->checkState(), Qt::Checked);
    EXPECT_EQ(column(inner, 2)->checkState(), Qt::Unchecked);
    EXPECT_EQ(column(inner, 3)->checkState(), Qt::Unchecked);
    // The inner category still follows the outer one's mask: no mask of its own was stored.
    log->setLevel(QStringLiteral("lw4"), GLogServer::AllLevels);
    // Had the widget written its boxes back, "inner" would hold the old mask and Warning would
    // still be off.
    EXPECT_TRUE(log->isEnabled(QStringLiteral("lw4/inner"), GLogServer::Warning));
}

TEST_F(GLogSettingsWidgetTest, TickingAndClearingABoxChangesThatBitOfTheMask)
{
    see("lw5");
    // Everything off, so the category without a mask of its own starts cleared.
    log->setLevel(QStringLiteral("/"), 0);
    GLogSettingsWidget widget;
    widget.show();
    // The view has to be on screen before it can take the focus and the keys.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QStandardItem* node = child(widget.model()->item(0, 0), QStringLiteral("lw5"));
    ASSERT_NE(node, nullptr);
    QStandardItem* debug = column(node, 1);
    ASSERT_EQ(debug->checkState(), Qt::Unchecked);

    pressSpaceOn(widget.view(), debug);
    EXPECT_EQ(debug->checkState(), Qt::Checked);
    // The result is all 31 bits and not just 1: with no mask of its own, the category starts from
    // a full one, although the root's 0 made the box appear cleared.
    EXPECT_EQ(log->categoryLevel(QStringLiteral("lw5")), 2147483647);
    pressSpaceOn(widget.view(), debug);
    // Clearing DEBG takes away bit 1 and leaves the rest, hence one less.
    EXPECT_EQ(log->categoryLevel(QStringLiteral("lw5")), 2147483646);
    // The FUNC box was built cleared while its bit is already in the mask. The first press ticks
    // it and leaves the number as it is; the second removes 16, which gives 2147483630.
    pressSpaceOn(widget.view(), column(node, 3));
    pressSpaceOn(widget.view(), column(node, 3));
    EXPECT_EQ(log->categoryLevel(QStringLiteral("lw5")), 2147483646 & ~16);

    // The top row has no path and changes nothing.
    pressSpaceOn(widget.view(), widget.model()->item(0, 2));
    EXPECT_EQ(log->categoryLevel(QStringLiteral("/")), 0);
}
