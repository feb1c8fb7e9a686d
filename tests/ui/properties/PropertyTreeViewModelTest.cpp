/*
 * Checks how a tree model turns changes of a property list into row signals, and how it finds,
 * edits and frees its rows. A small specification tells the model which properties lie below
 * which, what they show and what to observe; a recorder attached after loading turns the model's
 * signals into short texts to compare. Tests change the list through one helper that keeps one
 * string object per letter, so a letter that stays is the same property and can be recognised as
 * moved. The specification has to be filled before the root is set, because the model reads it at
 * that moment.
 */
#include "ui/properties/PropertyTreeViewModel.h"

#include "core/WorkPulse.h"
#include "property/ChangeManager.h"
#include "property/GProject.h"
#include "property/PropertyList.h"
#include "property/PropertyValues.h"
#include "support/QtPrinters.h"
#include "ui/properties/ModelRecorder.h"
#include "ui/properties/PropertyTreeViewItem.h"
#include "ui/properties/PropertyTreeViewSpecification.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using Items = PropertyList::Items;

// Shows a root with an optional single child and one list of strings; every
// row shows its string's value and is refreshed by it.
class StringTreeSpecification : public PropertyTreeViewSpecification
{
public:
    // The list itself gets no children from here: the model takes its items directly and shows
    // them as rows in the list's place. The counter lets a test verify that children are asked for
    // once per item.
    QList<Property*> children(Property* property) override
    {
        ++childrenCalls;
        if (property == root)
            return rootChildren;
        return property == single ? singleChildren : QList<Property*>();
    }
    // Counts the call before looking at the role, so a query for a role that yields nothing is
    // still noticed.
    QVariant data(Property* property, int role) override
    {
        ++dataCalls;
        if (role != Qt::DisplayRole)
            return QVariant();
        auto* string = dynamic_cast<PropertyString*>(property);
        return string ? QVariant(string->value()) : QVariant();
    }
    // The call is logged for the root as well, though the root is not observed. Tests comparing
    // the number of calls must therefore count it.
    void observe(Property* property, Observer* observer) override
    {
        calls << QStringLiteral("observe");
        if (property != root)
            property->addObserver(observer);
    }
    // Only the single child is read-only. While single is null, as in trees without that child,
    // each row is editable.
    bool isEditable(Property* property) override { return property != single; }

    Property* root = nullptr;
    Property* single = nullptr;
    QList<Property*> rootChildren;
    QList<Property*> singleChildren;
    QStringList calls;
    int childrenCalls = 0;
    int dataCalls = 0;
};

class PropertyTreeViewModelTest : public ::testing::Test
{
protected:
    // The table test calls this again for each of its cases, so it must also work on a fixture
    // already in use.
    void SetUp() override
    {
        // The change manager is shared by the whole process, so state left by an earlier test has
        // to be cleared.
        ChangeManager::instance()->reset();
        spec.root = &root;
    }

    // Makes the list hold strings named by the letters, reusing the earlier
    // string of each letter, in one notification.
    void setLetters(const QString& letters)
    {
        Items items;
        for (const QChar letter : letters) {
            // The lookup creates a null pointer for a letter not met before, which the next lines
            // fill. Later calls find the same object again, and that identity is what separates a
            // moved row from a replaced one.
            auto& item = pool[letter];
            if (!item)
                item = QSharedPointer<Property>(new PropertyString(&project, QString(letter)));
            items << item;
        }
        // The list is set as a whole, so the model has to work out for itself what moved, came or
        // went.
        list.setItems(items);
    }

    // The rows where indexForProperty finds each shown property, where they
    // differ from the row that shows it: empty when the two agree.
    QStringList rowsFoundElsewhere(const QModelIndex& parent = QModelIndex()) const
    {
        QStringList wrong;
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            // Goes from index to property and back; a stale row number or lookup entry makes the
            // second index differ from the first.
            const QModelIndex found = model->indexForProperty(model->propertyForIndex(index));
            // An unknown property yields an invalid index, which is reported as row -1.
            if (found != index)
                wrong << QStringLiteral("%1 at %2").arg(index.data().toString()).arg(found.row());
            // Also checks the way up from the first row below. Deeper rows are not visited: pass
            // their parent to test that level.
            if (model->rowCount(index) > 0 && model->parent(model->index(0, 0, index)) != index)
                wrong << QStringLiteral("parent of the rows below %1").arg(row);
        }
        return wrong;
    }

    // Joins the texts of the top-level rows in order, so the single child appears as a leading S:
    // with the list ab the result is Sab.
    QString shown() const
    {
        QString letters;
        for (int row = 0; row < model->rowCount(); ++row)
            letters += model->index(row, 0).data().toString();
        return letters;
    }

    // Loads the tree in the order the model needs: the list and the specification first, then the
    // model and its tester, and the root last, so that the tester already watches the first load.
    void build(bool withSingle, const QString& letters)
    {
        setLetters(letters);
        if (withSingle) {
            spec.single = &singleChild;
            spec.rootChildren << &singleChild;
        }
        // The list comes after the single child, so its first item is row 1 when that child is
        // present and row 0 otherwise.
        spec.rootChildren << &list;
        model = std::make_unique<PropertyTreeViewModel>(&spec);
        // In fatal mode the tester aborts the run at the first inconsistency it sees.
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                           QAbstractItemModelTester::FailureReportingMode::Fatal);
        model->setRootProperty(&root);
    }

    // Members are destroyed in reverse order: the tester goes before the model it watches, and the
    // model before the specification and properties it points to. Keep that order when adding
    // members.
    GProject project;
    PropertyString root{&project, QStringLiteral("root")};
    PropertyString singleChild{&project, QStringLiteral("S")};
    PropertyList list{&project, false, QStringLiteral("item")};
    // Holds on to strings that have left the list, so a letter that returns is the same object and
    // tests can still compare its pointer.
    std::map<QChar, QSharedPointer<Property>> pool;
    StringTreeSpecification spec;
    std::unique_ptr<PropertyTreeViewModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// The expected texts use the recorder's wording, with row numbers as they stand when each signal
// is sent. The name is more than a label: the test body picks out one case by how its name begins.
struct ListChange {
    const char* name;
    bool withSingle;
    const char* before;
    const char* after;
    QStringList expected;
};

} // namespace

TEST_F(PropertyTreeViewModelTest, ListChangesAreAnnouncedWithTheFewestRowSignals)
{
    // A move names the row before which the block lands, counted before the move: taking w from
    // row 0 to 3 in wxyz puts it before z and gives xywz. Removals run from the back, so dropping
    // b and d from abcde reports row 3 and then 1, both still numbered as at the start. Insertions
    // count after the removals: without c, abdefgh takes x at row 6. In the long case 18 separate
    // single rows go, which is replaced by one block after the kept a: 35 rows out, 17 in.
    const QList<ListChange> cases = {
        {"first of four to the third place", false, "wxyz", "xywz", {"moved 0-0 to 3"}},
        {"last to the front", false, "wxyz", "zwxy", {"moved 3-3 to 0"}},
        {"neighbours swapped: the later one moves", false, "wxyz", "xwyz", {"moved 1-1 to 0"}},
        {"three reversed", false, "abc", "cba", {"removed 0-2", "inserted 0-2"}},
        {"middle replaced", false, "abc", "adc", {"removed 1-1", "inserted 1-1"}},
        {"cleared", false, "abc", "", {"removed 0-2"}},
        {"appended", false, "abc", "abcd", {"inserted 3-3"}},
        {"inserted at the front", false, "abc", "dabc", {"inserted 0-0"}},
        {"two apart removed: the row between stays", false, "abcde", "ace", {"removed 3-3", "removed 1-1"}},
        {"one dropped, one added far away", false, "abcdefgh", "abdefgxh", {"removed 2-2", "inserted 6-6"}},
        {"what stays changes order: one block", false, "abcde", "adxcb", {"removed 1-4", "inserted 1-4"}},
        {"more scattered runs than views take: one block", false, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ",
         "acegikmoqsuwyACEGI", {"removed 1-35", "inserted 1-17"}},
        {"unchanged", false, "abc", "abc", {}},
        {"after a single child, rows count from 1", true, "wxyz", "xywz", {"moved 1-1 to 4"}},
        {"after a single child, insert", true, "ab", "axb", {"inserted 2-2"}},
    };
    for (const ListChange& change : cases) {
        SCOPED_TRACE(change.name);
        // All cases run on one fixture object, so whatever the previous case left has to be reset
        // by hand.
        SetUp();
        // Drops the children, the counters and the root pointer of the last case; the root is
        // therefore set again right after.
        spec = StringTreeSpecification();
        spec.root = &root;
        // New string objects for each case, so none is still tied to rows of the previous model.
        pool.clear();
        build(change.withSingle, QString::fromLatin1(change.before));
        const QString prefix = change.withSingle ? QStringLiteral("S") : QString();

        // Rows that stay keep their objects: indexes taken before still point
        // at the same strings afterwards.
        QList<QPersistentModelIndex> before;
        for (int row = 0; row < model->rowCount(); ++row)
            before << QPersistentModelIndex(model->index(row, 0));
        // Attached after loading, so the signals of the first load are not recorded.
        ModelRecorder recorder(model.get());
        // Views ask for rows while the change is announced: each step's rows
        // hold by the time its end is signalled.
        QStringList wrongWhileAnnounced;
        // Runs a full lookup at the end of each step, when a case with two steps, such as a
        // removal followed by an insertion, is only half done. Mistakes are collected and compared
        // once the change is over.
        const auto check = [&] { wrongWhileAnnounced << rowsFoundElsewhere(); };
        const QList<QMetaObject::Connection> checks = {
            QObject::connect(model.get(), &QAbstractItemModel::rowsInserted, check),
            QObject::connect(model.get(), &QAbstractItemModel::rowsRemoved, check),
            QObject::connect(model.get(), &QAbstractItemModel::rowsMoved, check)};
        // The model follows within this call; no event loop runs before the results are read.
        setLetters(QString::fromLatin1(change.after));
        for (const QMetaObject::Connection& connection : checks)
            QObject::disconnect(connection);

        EXPECT_EQ(recorder.take(), change.expected);
        EXPECT_EQ(shown(), prefix + QString::fromLatin1(change.after));
        EXPECT_EQ(wrongWhileAnnounced, QStringList());
        EXPECT_EQ(rowsFoundElsewhere(), QStringList());
        for (const QPersistentModelIndex& index : before) {
            // Indexes of removed rows have become invalid and are skipped; the others have
            // followed their rows.
            if (index.isValid()) {
                EXPECT_EQ(index.data().toString(), static_cast<PropertyString*>(model->propertyForIndex(index))->value());
            }
        }
        if (QString::fromLatin1(change.name).startsWith(QLatin1String("first of four"))) {
            // The moved row's item is the one it had.
            EXPECT_EQ(model->propertyForIndex(before.at(0)), pool[QLatin1Char('w')].data());
            // The destination 3 was counted before w left row 0, so the row ends up at 2.
            EXPECT_EQ(before.at(0).row(), 2);
        }
        // The tester goes before its model, and both go before the next case overwrites the
        // specification that the model points to.
        tester.reset();
        model.reset();
    }
}

// Rows that come, into a list or by a rebuild of the whole tree, are built
// while the model still shows the rows it had, so a pulse may repaint the
// views meanwhile; their items are offered before they are announced. A
// cancel does not cut the build short: it runs inside a change notice.
TEST_F(PropertyTreeViewModelTest, ComingRowsAreBuiltAndOfferedBeforeTheyAreAnnounced)
{
    build(false, "ab");
    ModelRecorder recorder(model.get());
    QStringList seen;
    // Records which items are offered together with what the model shows at that moment, which
    // proves that the offer precedes the insertion.
    QObject::connect(model.get(), &PropertyTreeViewModel::rowsAboutToArrive, model.get(),
                     [&](const QList<PropertyTreeViewItem*>& items) {
                         QString letters;
                         for (const PropertyTreeViewItem* item : items)
                             letters += static_cast<PropertyString*>(item->property())->value();
                         seen << QStringLiteral("offered %1 while showing %2").arg(letters, shown());
                     });
    // Each beat first notes the visible rows and then throws the cancel that the model has to
    // swallow.
    const WorkPulse pulse(
        [&] {
            seen << QStringLiteral("beat while showing %1").arg(shown());
            throw WorkPulse::Cancelled();
        },
        0);

    EXPECT_NO_THROW(setLetters(QStringLiteral("axyb")));
    // Two new rows give two beats and then one offer of both, all while the old ab is visible.
    EXPECT_EQ(seen, QStringList({QStringLiteral("beat while showing ab"), QStringLiteral("beat while showing ab"),
                                 QStringLiteral("offered xy while showing ab")}));
    EXPECT_EQ(recorder.take(), QStringList({QStringLiteral("inserted 1-2")}));
    EXPECT_EQ(shown(), QStringLiteral("axyb"));
    EXPECT_EQ(rowsFoundElsewhere(), QStringList());

    seen.clear();
    // The specification changes silently; the model learns of it only through the reset below.
    spec.single = &singleChild;
    spec.rootChildren.prepend(&singleChild);
    EXPECT_NO_THROW(model->resetRootProperty(&root));
    // Four beats come, as many as the list has strings, although five rows are offered. The old
    // rows stay visible until the reset is announced.
    QStringList expected(4, QStringLiteral("beat while showing axyb"));
    expected << QStringLiteral("offered Saxyb while showing axyb");
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(recorder.take(), QStringList({QStringLiteral("reset")}));
    EXPECT_EQ(shown(), QStringLiteral("Saxyb"));
    EXPECT_EQ(rowsFoundElsewhere(), QStringList());
}

// Here the list lies below the single child, so its items form a second level. A change in the
// list has to be signalled for those rows and also as a change of the row that owns them.
TEST_F(PropertyTreeViewModelTest, AListBelowARowRefreshesItsOwnersRow)
{
    setLetters(QStringLiteral("wxyz"));
    spec.single = &singleChild;
    spec.rootChildren << &singleChild;
    spec.singleChildren << &list;
    // Put together by hand because the build helper places the list directly below the root.
    model = std::make_unique<PropertyTreeViewModel>(&spec);
    tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                       QAbstractItemModelTester::FailureReportingMode::Fatal);
    model->setRootProperty(&root);
    ASSERT_EQ(model->rowCount(model->index(0, 0)), 4);
    EXPECT_EQ(model->parent(model->indexForProperty(pool[QLatin1Char('x')].data())), model->index(0, 0));

    ModelRecorder recorder(model.get());
    setLetters(QStringLiteral("xywz"));
    // The move counts rows below the owner, while the change at 0 is the owner's own top-level
    // row.
    EXPECT_EQ(recorder.take(), QStringList({QStringLiteral("moved 0-0 to 3"), QStringLiteral("changed 0")}));
    // The rows below the owner, and their parent, are found where they are
    // shown after a move, an insertion and a removal.
    for (const char* letters : {"xywz", "xyawzb", "ywb"}) {
        SCOPED_TRACE(letters);
        setLetters(QString::fromLatin1(letters));
        // The lookup helper covers one level per call, so the rows below the owner and the owner
        // itself are checked separately.
        EXPECT_EQ(rowsFoundElsewhere(model->index(0, 0)), QStringList());
        EXPECT_EQ(rowsFoundElsewhere(), QStringList());
    }
}

TEST_F(PropertyTreeViewModelTest, ARowsOwnObservableRefreshesOnlyThatRow)
{
    build(false, QStringLiteral("abc"));
    ModelRecorder recorder(model.get());
    // Changes the value of the string and not the list. The pool still knows it by the small b,
    // and only its own row may be refreshed.
    static_cast<PropertyString*>(pool[QLatin1Char('b')].data())->setValue(QStringLiteral("B"));
    EXPECT_EQ(recorder.take(), QStringList({QStringLiteral("changed 1")}));
    EXPECT_EQ(shown(), QStringLiteral("aBc"));
}

// Inside a bulk operation notifications are held back, so the model compares the list it last
// showed with the final one. From abc to abcde this is one insertion of rows 3 to 4, not two
// single insertions.
TEST_F(PropertyTreeViewModelTest, BulkOperationsDeliverOneSynchronisation)
{
    build(false, QStringLiteral("abc"));
    ModelRecorder recorder(model.get());
    ChangeManager::instance()->startBulkOperation();
    setLetters(QStringLiteral("abcd"));
    setLetters(QStringLiteral("abcde"));
    ChangeManager::instance()->finishBulkOperation();
    EXPECT_EQ(recorder.take(), QStringList({QStringLiteral("inserted 3-4")}));
}

TEST_F(PropertyTreeViewModelTest, IndexesAndQueriesOutsideTheTree)
{
    // A model without a root has no rows but still one column.
    PropertyTreeViewModel empty(&spec);
    EXPECT_EQ(empty.rowCount(), 0);
    EXPECT_FALSE(empty.index(0, 0).isValid());
    EXPECT_EQ(empty.columnCount(), 1);

    build(false, QStringLiteral("abc"));
    // The root and three strings make four. The list is not asked, the empty model above added
    // nothing, and the queries made by the attached tester cause no further calls.
    EXPECT_EQ(spec.childrenCalls, 4);
    EXPECT_EQ(spec.calls.size(), 4) << "observe once per item";
    EXPECT_FALSE(model->index(-1, 0).isValid());
    EXPECT_FALSE(model->index(3, 0).isValid());
    EXPECT_EQ(model->columnCount(model->index(0, 0)), 1);
    EXPECT_FALSE(model->parent(model->index(0, 0)).isValid());
    // The root belongs to the tree but has no row, and the single child is not part of this tree,
    // so both yield an invalid index.
    EXPECT_FALSE(model->indexForProperty(&root).isValid());
    EXPECT_FALSE(model->indexForProperty(&singleChild).isValid());
    EXPECT_EQ(model->indexForProperty(pool[QLatin1Char('c')].data()), model->index(2, 0));

    // Remembers the count so far, because the tester has already asked for data.
    const int asked = spec.dataCalls;
    EXPECT_FALSE(model->data(QModelIndex()).isValid());
    EXPECT_EQ(spec.dataCalls, asked) << "an invalid index asks nothing";
    EXPECT_EQ(model->flags(QModelIndex()), Qt::NoItemFlags);
    EXPECT_TRUE(model->flags(model->index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(model->flags(model->index(0, 0)).testFlag(Qt::ItemIsSelectable));

    // The same root again: the new items are found, not the deleted ones.
    model->setRootProperty(&root);
    for (const QChar letter : QStringLiteral("abc"))
        EXPECT_TRUE(model->indexForProperty(pool[letter].data()).isValid());
    EXPECT_EQ(shown(), QStringLiteral("abc"));
}

// Setting data only stores the new text with its property; submitting sends the stored edits as
// rename signals in the order they were made. Edits whose property has meanwhile left the list are
// dropped.
TEST_F(PropertyTreeViewModelTest, EditsAreQueuedAndHandedOutAsRenames)
{
    build(false, QStringLiteral("abc"));
    QSignalSpy renames(model.get(), &PropertyTreeViewModel::rename);
    EXPECT_FALSE(model->setData(QModelIndex(), QStringLiteral("x")));
    // Passes the display role, while the next call uses the default edit role; both are accepted.
    EXPECT_TRUE(model->setData(model->index(0, 0), QStringLiteral("first"), Qt::DisplayRole));
    EXPECT_TRUE(model->setData(model->index(2, 0), QStringLiteral("second")));
    EXPECT_TRUE(model->setData(model->index(1, 0), QStringLiteral("dropped: row removed")));
    EXPECT_EQ(shown(), QStringLiteral("abc")) << "setData changes nothing";
    EXPECT_EQ(renames.count(), 0);

    // Removes b, so its stored edit has lost its target. The edit of c still arrives although c
    // moves from row 2 to row 1, since edits follow the property and not the row number.
    setLetters(QStringLiteral("ac"));
    EXPECT_TRUE(model->submit());
    ASSERT_EQ(renames.count(), 2);
    EXPECT_EQ(renames.at(0).at(0).value<Property*>(), pool[QLatin1Char('a')].data());
    EXPECT_EQ(renames.at(0).at(1).toString(), QStringLiteral("first"));
    EXPECT_EQ(renames.at(1).at(1).toString(), QStringLiteral("second"));

    // A property that left its list without its row going is dropped too.
    EXPECT_TRUE(model->setData(model->index(0, 0), QStringLiteral("orphan")));
    // Only the parent link is cut, and the row stays. The count remaining at 2 also shows that
    // edits submitted earlier are not sent again.
    pool[QLatin1Char('a')]->setParent(nullptr);
    model->submit();
    EXPECT_EQ(renames.count(), 2);
}

// Releasing frees the items step by step, and a beat may run foreign code between the steps.
// Changes made by that code must neither reach freed rows nor produce signals.
TEST_F(PropertyTreeViewModelTest, ReleaseFreesRowsBetweenBeatsAndIgnoresChangesMeanwhile)
{
    setLetters(QStringLiteral("wxyz"));
    spec.single = &singleChild;
    spec.rootChildren << &singleChild;
    spec.singleChildren << &list;
    model = std::make_unique<PropertyTreeViewModel>(&spec);
    model->setRootProperty(&root);
    ModelRecorder recorder(model.get());
    // Every beat changes what the rows still waiting observe: the list below
    // a freed row, and a string whose row may be freed or waiting.
    int beats = 0;
    const WorkPulse pulse(
        [&] {
            ++beats;
            // Alternates between two orders, so each beat really changes the list: the first
            // reverses it and the second restores it.
            setLetters(beats % 2 ? QStringLiteral("zyxw") : QStringLiteral("wxyz"));
            static_cast<PropertyString*>(pool[QLatin1Char('y')].data())->setValue(QString::number(beats));
        },
        0);

    model->releaseItems();
    // Six matches the root, the single child and the four strings.
    EXPECT_EQ(beats, 6);
    EXPECT_EQ(recorder.take(), QStringList());
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_FALSE(model->indexForProperty(&singleChild).isValid());
    // After the release the model no longer follows the list, even though the list itself still
    // exists.
    setLetters(QStringLiteral("ab"));
    EXPECT_EQ(recorder.take(), QStringList());
}
