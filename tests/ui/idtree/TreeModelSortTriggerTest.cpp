/*
 * Checks that renaming or adding nodes makes the trigger sort its proxy later, from the event
 * loop, and once however many changes came before that pass. The tests count calls on a proxy
 * without a source model and run processEvents() to let a pending sort happen. The expected totals
 * build on each other, so a step inserted in between shifts the later ones.
 */
#include "ui/idtree/TreeModelSortTrigger.h"

#include "project/TreeManipulator.h"
#include "property/BulkOperation.h"
#include "property/ChangeManager.h"
#include "property/GUndoStack.h"
#include "property/PropertyValues.h"
#include "support/QtPrinters.h"

#include "IdTreeTestSupport.h"

#include <QCoreApplication>
#include <QSortFilterProxyModel>

#include <gtest/gtest.h>

#include <memory>

using namespace IdTreeTestSupport;

namespace {

class CountingProxy : public QSortFilterProxyModel
{
public:
    void sort(int column, Qt::SortOrder order) override
    {
        // Counts the call itself, whether or not the sort reorders anything.
        ++sorts;
        QSortFilterProxyModel::sort(column, order);
    }
    int sorts = 0;
};

class TreeModelSortTriggerTest : public ::testing::Test
{
protected:
    // The change manager is shared by the whole process, so notices left by an earlier test must
    // not reach this one.
    void SetUp() override { ChangeManager::instance()->reset(); }
};

} // namespace

TEST_F(TreeModelSortTriggerTest, SortsOncePerPassAfterNamesOrChildrenChange)
{
    IdTreeProject p;
    PackageNode* app = p.addPackage(QStringLiteral("app"));
    FolderNode* menu = p.addFolder(app, QStringLiteral("menu"));
    ConceptNode* open = p.addConcept(menu, QStringLiteral("open"));
    ConceptNode* close = p.addConcept(menu, QStringLiteral("close"));
    // Held by pointer so that the test can destroy it while the trigger is still alive.
    auto proxy = std::make_unique<CountingProxy>();
    TreeModelSortTrigger trigger;
    trigger.setProject(p.project, proxy.get());

    open->setName(QStringLiteral("opened"), QStringLiteral("rename id"));
    EXPECT_EQ(proxy->sorts, 0) << "never inside the notice";
    QCoreApplication::processEvents();
    EXPECT_EQ(proxy->sorts, 1);

    {
        // The inner scope ends the bulk operation before events are processed.
        BulkOperation bulk(p.project->undoStack(), QStringLiteral("rename ids"), true);
        open->setName(QStringLiteral("a"), QStringLiteral("rename id"));
        close->setName(QStringLiteral("b"), QStringLiteral("rename id"));
        menu->setName(QStringLiteral("c"), QStringLiteral("rename id"));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(proxy->sorts, 2) << "the first notice of a bulk operation is enough";

    // A node added later is watched from then on.
    ConceptNode* added = p.addConcept(menu, QStringLiteral("new"));
    QCoreApplication::processEvents();
    EXPECT_EQ(proxy->sorts, 3);
    added->setName(QStringLiteral("renamed"), QStringLiteral("rename id"));
    QCoreApplication::processEvents();
    EXPECT_EQ(proxy->sorts, 4);

    // Files merged one after the other, each in its own bulk operation,
    // before the pass: one sort after them all.
    for (const char* name : {"b", "c"}) {
        BulkOperation bulk(p.project->undoStack(), QStringLiteral("load translations"), true);
        added->setName(QString::fromLatin1(name), QStringLiteral("rename id"));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(proxy->sorts, 5);

    // Nothing once the proxy is gone.
    proxy.reset();
    added->setName(QStringLiteral("again"), QStringLiteral("rename id"));
    // There is no counter left to read; the test passes if this pass gets by without touching the
    // destroyed proxy.
    QCoreApplication::processEvents();
}
