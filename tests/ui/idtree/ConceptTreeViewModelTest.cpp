/*
 * Checks which rows the concept model offers for a project, what each row shows, and which signals
 * tell views about a change. A test edits the project's nodes directly or through a
 * TreeManipulator, the model follows by itself, and a ModelRecorder turns its signals into lines
 * such as "inserted 3-3". Taking those lines also empties the recorder, so each check sees only
 * what happened since the previous take. The same model class serves the tree and the flat list;
 * the spec handed to it makes the difference.
 */
#include "ui/idtree/ConceptTableViewHelper.h"
#include "ui/idtree/ConceptTreeViewModel.h"
#include "ui/idtree/ConceptTreeViewSpec.h"

#include "core/Error.h"
#include "model/TranslationId.h"
#include "project/TreeManipulator.h"
#include "property/BulkOperation.h"
#include "property/ChangeManager.h"
#include "property/PropertyValues.h"
#include "support/QtPrinters.h"
#include "ui/properties/ModelRecorder.h"

#include "IdTreeTestSupport.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QIcon>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace IdTreeTestSupport;

namespace {

QStringList rowTexts(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex())
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(parent); ++row)
        texts << model.index(row, 0, parent).data().toString();
    return texts;
}

// The spec and model of the tree or the flat list, checked by Qt's tester.
struct Models {
    // Both branches of the conditional must have one type, so the flat helper is converted to a
    // pointer to the base spec. The tester runs in fatal mode: a broken model rule aborts the run
    // at the signal that caused it, not at a later check.
    Models(const ProjectPtr& project, bool flat)
        : spec(flat ? std::unique_ptr<ConceptTreeViewSpec>(std::make_unique<ConceptTableViewHelper>(project))
                    : std::make_unique<ConceptTreeViewSpec>(project))
        , model(std::make_unique<ConceptTreeViewModel>(project->folderNode(), spec.get()))
        , tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal)
    {
    }

    // The model keeps a plain pointer to the spec and the tester one to the model. Declared in
    // this order, they are destroyed in reverse, and neither outlives what it watches.
    std::unique_ptr<ConceptTreeViewSpec> spec;
    std::unique_ptr<ConceptTreeViewModel> model;
    QAbstractItemModelTester tester;
};

class ConceptTreeViewModelTest : public ::testing::Test
{
protected:
    void SetUp() override { ChangeManager::instance()->reset(); }
};

} // namespace

TEST_F(ConceptTreeViewModelTest, TheRootIsTheOnlyPackageOrTheRootFolder)
{
    IdTreeProject p;
    Models empty(p.project, false);
    EXPECT_EQ(empty.model->rowCount(), 0) << "no package, no rows";

    ModelRecorder recorder(empty.model.get());
    PackageNode* app = p.addPackage(QStringLiteral("app"));
    // Only the last line is compared, since other signals may come before the reset. What counts
    // is that views end on a complete reload.
    EXPECT_EQ(recorder.take().last(), QStringLiteral("reset"));
    FolderNode* menu = p.addFolder(app, QStringLiteral("menu"));
    p.addConcept(menu, QStringLiteral("open"));
    p.addConcept(app, QStringLiteral("title"));
    // The only package acts as the root, so its contents are the top rows and no "app" row exists.
    EXPECT_EQ(rowTexts(*empty.model), QStringList({QStringLiteral("menu"), QStringLiteral("title")}));
    EXPECT_EQ(rowTexts(*empty.model, empty.model->index(0, 0)), QStringList({QStringLiteral("open")}));
    recorder.take();

    p.addPackage(QStringLiteral("lib"));
    // A second package moves the root from the package up to the project's folder. The old top
    // rows now lie one level deeper, which is reported as one reset and not as row changes.
    EXPECT_EQ(recorder.take(), QStringList({QStringLiteral("reset")}));
    EXPECT_EQ(rowTexts(*empty.model), QStringList({QStringLiteral("app"), QStringLiteral("lib")}));

    // The root item hears of the removal too; whichever comes first, the
    // reset ends it.
    p.project->folderNode()->children()->remove(1);
    EXPECT_EQ(recorder.take().last(), QStringLiteral("reset"));
    EXPECT_EQ(rowTexts(*empty.model), QStringList({QStringLiteral("menu"), QStringLiteral("title")}));

    // Changes below the top travel as rows.
    p.addConcept(menu, QStringLiteral("save"));
    // The new concept lands behind "open" at row 1 of menu, and menu's own row 0 is reported as
    // changed too.
    EXPECT_EQ(recorder.take(), QStringList({QStringLiteral("inserted 1-1"), QStringLiteral("changed 0")}));
}

// A package that comes with its IDs (files added to an empty project) is
// built once, by the rebuild: the old root's rows are not made first.
TEST_F(ConceptTreeViewModelTest, APackageComingWithItsIdsIsBuiltOnce)
{
    IdTreeProject p;
    Models models(p.project, false);
    ModelRecorder recorder(models.model.get());
    QList<int> offered;
    QObject::connect(models.model.get(), &PropertyTreeViewModel::rowsAboutToArrive, models.model.get(),
                     [&](const QList<PropertyTreeViewItem*>& items) { offered << int(items.size()); });
    {
        // The operation ends with this block, and the checks follow it. Inside, the project passes
        // through the half-built states that must not reach the model as rows.
        BulkOperation merge(p.project->undoStack(), QStringLiteral("set translation files"), true);
        PackageNode* app = p.addPackage(QStringLiteral("app"));
        p.addConcept(p.addFolder(app, QStringLiteral("menu")), QStringLiteral("open"));
        p.addConcept(app, QStringLiteral("title"));
        p.addConcept(app, QStringLiteral("about"));
    }
    // A single entry means rows were announced once. Its 3 counts menu, title and about; "open"
    // lies below menu and is not among them.
    EXPECT_EQ(offered, QList<int>({3})) << "the rebuild's top rows only";
    EXPECT_EQ(recorder.take(), QStringList({QStringLiteral("reset")}));
    EXPECT_EQ(rowTexts(*models.model).size(), 3);
}

// The new root is taken before the reset begins, so a wrong element leaves
// views outside a reset and the error still reaches the caller.
TEST_F(ConceptTreeViewModelTest, AWrongRootElementThrowsOutsideAReset)
{
    IdTreeProject p;
    p.addConcept(p.addPackage(QStringLiteral("app")), QStringLiteral("title"));
    Models models(p.project, false);
    QSignalSpy aboutToReset(models.model.get(), &QAbstractItemModel::modelAboutToBeReset);

    TreeNodeList* packages = p.project->folderNode()->children();
    // A copy, so the real packages can be put back after the exchange.
    const PropertyList::Items saved = packages->items();
    // The bulk operation spans both the exchange and the restoring, so the list holds a package
    // again by the time it finishes.
    ChangeManager::instance()->startBulkOperation();
    // Naming the base class runs PropertyList's own setItems() on the node list, which is how a
    // string property gets in where a node is expected.
    packages->PropertyList::setItems({QSharedPointer<Property>(new PropertyString(p.project.data(), QStringLiteral("not a node")))});
    EXPECT_THROW(models.model->resetRoot(), ErrorTypeConflict);
    EXPECT_EQ(aboutToReset.count(), 0);
    packages->PropertyList::setItems(saved);
    ChangeManager::instance()->finishBulkOperation();
    // The failed call left the model usable: it still shows the package's content.
    EXPECT_EQ(rowTexts(*models.model), QStringList({QStringLiteral("title")}));
}

TEST_F(ConceptTreeViewModelTest, RowsShowNamesIconsAndTheGettextContext)
{
    for (const bool gettext : {true, false}) {
        SCOPED_TRACE(gettext ? "gettext" : "json");
        IdTreeProject p(gettext ? QStringLiteral("gettext") : QStringLiteral("json"));
        PackageNode* app = p.addPackage(QStringLiteral("app"));
        // The second package gives "app" a row of its own; as the only package it would be the
        // root and have no icon to compare.
        p.addPackage(QStringLiteral("lib"));
        FolderNode* folder = p.addFolder(app, QStringLiteral("folder"));
        FileNode* file = addPathNode<FileNode>(app, QStringLiteral("file"));
        ConceptNode* withContext = p.addConcept(folder, QStringLiteral("open @menu"));
        ConceptNode* plural = p.addConcept(folder, QStringLiteral("a | b"));
        ConceptNode* twoLines = p.addConcept(file, QStringLiteral("two\nlines"));
        Models models(p.project, false);
        ConceptTreeViewModel& model = *models.model;
        const QModelIndex context = model.indexForProperty(withContext);

        // Only gettext reads " @menu" as a context and takes it off the shown name. The edit role
        // keeps the full name in both formats, so an editor starts from what is stored.
        EXPECT_EQ(context.data().toString(), gettext ? QStringLiteral("open") : QStringLiteral("open @menu"));
        EXPECT_EQ(context.data(Qt::EditRole).toString(), QStringLiteral("open @menu"));
        EXPECT_EQ(context.data(ConceptContextRole), gettext ? QVariant(QStringLiteral("menu")) : QVariant());
        EXPECT_EQ(model.indexForProperty(plural).data(ConceptContextRole).toString(), QString());
        // A line break would spoil a one-line row, so it is shown as a space, while the edit role
        // returns it unchanged.
        EXPECT_EQ(model.indexForProperty(twoLines).data().toString(), QStringLiteral("two lines"));
        EXPECT_EQ(model.indexForProperty(twoLines).data(Qt::EditRole).toString(), QStringLiteral("two\nlines"));
        EXPECT_FALSE(model.indexForProperty(folder).data(ConceptContextRole).isValid());
        EXPECT_FALSE(model.indexForProperty(folder).data(Qt::FontRole).isValid());

        // One shared icon per node kind.
        const auto iconKey = [&](Property* property) {
            // Copies of one QIcon share their cache key, so equal keys mean the same icon rather
            // than a similar one.
            return model.indexForProperty(property).data(Qt::DecorationRole).value<QIcon>().cacheKey();
        };
        EXPECT_EQ(iconKey(withContext), iconKey(plural));
        const QList<qint64> kinds = {iconKey(withContext), iconKey(folder), iconKey(file), iconKey(app)};
        EXPECT_EQ(QSet<qint64>(kinds.cbegin(), kinds.cend()).size(), 4);
    }
}

TEST_F(ConceptTreeViewModelTest, UnusedIdsAreStruckOutOnlyWhereTheSourceFileNamesThem)
{
    // The table pairs project settings with whether an empty source text marks an ID as unused.
    // That needs a primary language and IDs the editor may not add, and with gettext also embedded
    // source texts.
    const struct {
        const char* name;
        const char* framework;
        bool addRemoveRename;
        bool primary;
        bool embedded;
        bool emptyIsUnused;
    } cases[] = {
        {"fixed IDs with a primary language", "json", false, true, false, true},
        {"IDs the editor may add", "json", true, true, false, false},
        {"no primary language", "json", false, false, false, false},
        {"gettext without embedded source texts", "gettext", false, true, false, false},
        {"gettext with embedded source texts", "gettext", false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IdTreeProject p(QString::fromLatin1(c.framework), c.addRemoveRename);
        if (!c.primary)
            p.project->primaryLanguageProperty()->setValue(QString());
        p.project->setEmbeddedSourceTexts(c.embedded);
        PackageNode* app = p.addPackage(QStringLiteral("app"));
        // This concept has a source translation with an empty text, while "bare" below has no
        // translation at all. Both must be judged alike.
        ConceptNode* empty = p.addConcept(app, QStringLiteral("empty"), QString());
        ConceptNode* bare = addPathNode<ConceptNode>(app, QStringLiteral("bare"));
        ConceptNode* used = p.addConcept(app, QStringLiteral("used"));
        Models models(p.project, false);
        const QModelIndex emptyRow = models.model->indexForProperty(empty);

        EXPECT_EQ(isUnusedConcept(empty, p.project), c.emptyIsUnused);
        EXPECT_EQ(isUnusedConcept(bare, p.project), c.emptyIsUnused) << "no primary translation at all";
        EXPECT_FALSE(isUnusedConcept(used, p.project));
        EXPECT_EQ(emptyRow.data(Qt::FontRole).isValid(), c.emptyIsUnused);
        if (c.emptyIsUnused) {
            EXPECT_TRUE(emptyRow.data(Qt::FontRole).value<QFont>().strikeOut());
            EXPECT_EQ(emptyRow.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
        }
        EXPECT_FALSE(models.model->indexForProperty(used).data(Qt::ForegroundRole).isValid());
        // Editing depends on the permission to add, remove and rename, not on the strike-out: in
        // the first case the row is struck out and cannot be edited.
        EXPECT_EQ(models.model->flags(emptyRow).testFlag(Qt::ItemIsEditable), c.addRemoveRename);
    }
    // With several packages the package rows are editable as well.
    IdTreeProject p;
    p.addConcept(p.addPackage(QStringLiteral("app")), QStringLiteral("x"));
    p.addPackage(QStringLiteral("lib"));
    Models models(p.project, false);
    EXPECT_TRUE(models.model->flags(models.model->index(1, 0)).testFlag(Qt::ItemIsEditable));
}

TEST_F(ConceptTreeViewModelTest, TheFlatListShowsEveryIdInFull)
{
    IdTreeProject p;
    PackageNode* app = p.addPackage(QStringLiteral("app"));
    FolderNode* menu = p.addFolder(app, QStringLiteral("menu"));
    FolderNode* deep = p.addFolder(menu, QStringLiteral("deep"));
    p.addConcept(menu, QStringLiteral("open"));
    p.addConcept(deep, QStringLiteral("save"));
    p.addConcept(app, QStringLiteral("title"));
    {
        // The block ends the first model before the second package arrives, so the models below
        // are built from scratch with two packages.
        Models models(p.project, true);
        EXPECT_EQ(rowTexts(*models.model), QStringList({QStringLiteral("menu.deep.save"), QStringLiteral("menu.open"),
                                                        QStringLiteral("title")}));
        // Showing the full ID does not change what is edited: the edit role still returns the
        // concept's own name.
        EXPECT_EQ(models.model->index(1, 0).data(Qt::EditRole).toString(), QStringLiteral("open"));
        EXPECT_EQ(models.model->rowCount(models.model->index(0, 0)), 0);
    }
    p.addConcept(p.addPackage(QStringLiteral("lib")), QStringLiteral("about"));
    Models models(p.project, true);
    // With several packages, "menu.open" alone would not tell whose ID it is, so the package name
    // is put in front.
    EXPECT_EQ(rowTexts(*models.model), QStringList({QStringLiteral("app:menu.deep.save"), QStringLiteral("app:menu.open"),
                                                    QStringLiteral("app:title"), QStringLiteral("lib:about")}));
}

TEST_F(ConceptTreeViewModelTest, TheFlatListChangesOnlyTheRowsThatDiffer)
{
    IdTreeProject p;
    PackageNode* app = p.addPackage(QStringLiteral("app"));
    FolderNode* menu = p.addFolder(app, QStringLiteral("menu"));
    FolderNode* deep = p.addFolder(menu, QStringLiteral("deep"));
    for (const char* name : {"a", "b", "c"})
        p.addConcept(deep, QString::fromLatin1(name));
    ConceptNode* title = p.addConcept(app, QStringLiteral("title"));
    Models models(p.project, true);
    ModelRecorder recorder(models.model.get());
    TreeManipulator manipulator(p.project);

    ASSERT_FALSE(manipulator.addConcept({QStringLiteral("app"), QStringLiteral("menu"), QStringLiteral("deep"),
                                         QStringLiteral("d")}).isError());
    EXPECT_EQ(recorder.take(), QStringList({QStringLiteral("inserted 3-3")}));

    // A rename that keeps the tree order changes no rows; one that reorders
    // its folder moves the row, which keeps its item.
    const QPersistentModelIndex titleRow = models.model->indexForProperty(title);
    // The title is last among five rows and "zz" still sorts last, so nothing but "changed" lines
    // may appear.
    EXPECT_FALSE(manipulator.rename({QStringLiteral("app"), QStringLiteral("title")}, QStringLiteral("zz")).isError());
    QStringList lines = recorder.take();
    EXPECT_EQ(lines.filter(QStringLiteral("changed")).size(), lines.size()) << lines.join(QLatin1String(", ")).toStdString();
    EXPECT_EQ(models.model->indexForProperty(title), QModelIndex(titleRow));
    EXPECT_EQ(titleRow.data().toString(), QStringLiteral("zz"));
    EXPECT_FALSE(manipulator.rename({QStringLiteral("app"), QStringLiteral("zz")}, QStringLiteral("caption")).isError());
    lines = recorder.take();
    EXPECT_EQ(lines.filter(QStringLiteral("changed")).size() + 1, lines.size()) << lines.join(QLatin1String(", ")).toStdString();
    // "caption" sorts before "menu", which takes the row from 4 to 0. A move, unlike a removal and
    // an insertion, keeps persistent indexes valid, as the next check shows.
    EXPECT_EQ(lines.filter(QStringLiteral("moved")), QStringList({QStringLiteral("moved 4-4 to 0")}));
    EXPECT_EQ(titleRow.row(), 0);
    EXPECT_EQ(titleRow.data().toString(), QStringLiteral("caption"));

    manipulator.removeNode(deep, false);
    // The folder held a, b, c and d in rows 1 to 4, behind "caption". They leave as one range, not
    // as four signals.
    EXPECT_EQ(recorder.take(), QStringList({QStringLiteral("removed 1-4")}));
    EXPECT_EQ(rowTexts(*models.model), QStringList({QStringLiteral("caption")}));

    // Many adds in several folders: one rebuild, one block of rows.
    {
        // The folders x, y and z do not exist yet; adding the first ID creates each. Their six
        // rows all sort behind "caption", so one block can cover them.
        BulkOperation operation(p.project->undoStack(), QStringLiteral("add"), true);
        for (const char* folder : {"x", "y", "z"}) {
            for (const char* name : {"1", "2"}) {
                ASSERT_FALSE(manipulator.addConcept({QStringLiteral("app"), QString::fromLatin1(folder),
                                                     QString::fromLatin1(name)}).isError());
            }
        }
    }
    lines = recorder.take();
    EXPECT_EQ(lines.filter(QStringLiteral("inserted")).size(), 1) << lines.join(QLatin1String(", ")).toStdString();
    // Seven is "caption" plus two IDs in each of three folders.
    EXPECT_EQ(models.model->rowCount(), 7);
}

TEST_F(ConceptTreeViewModelTest, TheFlatListHoldsEveryIdAndIsNeverTheirParent)
{
    IdTreeProject p;
    PackageNode* app = p.addPackage(QStringLiteral("app"));
    QList<FolderNode*> folders;
    for (int f = 0; f < 7; ++f)
        folders << p.addFolder(app, QStringLiteral("f%1").arg(f));
    QList<ConceptNode*> concepts;
    for (int i = 0; i < 10001; ++i)
        concepts << p.addConcept(folders.at(i % folders.size()), QStringLiteral("id%1").arg(i));
    {
        Models models(p.project, true);
        EXPECT_EQ(models.model->rowCount(), 10001);
    }
    // Looks at the concepts after the list is gone. Each must still belong to its folder's child
    // list, so showing it did not take it over. A step of 997 visits all seven folders: ID 997 is
    // in f3, 1994 in f6, 2991 in f2.
    for (int i = 0; i < concepts.size(); i += 997)
        EXPECT_EQ(concepts.at(i)->parent(), folders.at(i % folders.size())->children());
}
