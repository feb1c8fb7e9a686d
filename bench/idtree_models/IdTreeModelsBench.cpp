// The translation-ID models on a project of one package, 50 folders of 1,000
// IDs and two languages: the build time of the tree model and of the flat
// list, then one bulk operation that renames 1,000 IDs (20 per folder, each to
// a name sorting at the other end of its folder) with both models attached,
// timed until it has closed and its notices are delivered, with the row
// signals each model sent.

#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/Language.h"
#include "model/NullFileLoader.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/TranslationPackage.h"
#include "model/TreeNodeList.h"
#include "project/TreeManipulator.h"
#include "property/BulkOperation.h"
#include "property/GUndoStack.h"
#include "ui/idtree/ConceptTableViewHelper.h"
#include "ui/idtree/ConceptTreeViewModel.h"
#include "ui/idtree/ConceptTreeViewSpec.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>

namespace {

using BenchTiming::elapsedMs;

// With the renames per folder below, the batch touches 50 * 20 = 1,000 of the 50,000 IDs.
constexpr int s_folders = 50;
constexpr int s_idsPerFolder = 1000;
// Must not exceed s_idsPerFolder, since the batch renames the keys numbered from 0 up to this
// count.
constexpr int s_renamesPerFolder = 20;

// Gives key0007 for 7. The padding makes text order equal number order up to 9999, which the
// renames rely on to move rows from one end of a folder to the other. makeProject() and
// renameBatch() both use it, so the batch finds the names that were built.
QString keyName(int id)
{
    return QStringLiteral("key%1").arg(id, 4, 10, QLatin1Char('0'));
}

// Each call builds a separate project with the same content, so main() can run the same batch
// twice, each time from the original names.
ProjectPtr makeProject()
{
    ProjectPtr project(new Project(QSharedPointer<IFileLoader>(new NullFileLoader())));
    for (const char* code : {"en", "de"}) {
        auto* language = new Language(project.data());
        language->codeProperty()->setValue(QString::fromLatin1(code));
        project->languages()->add(static_cast<Property*>(language));
    }
    project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
    auto* translationPackage = new TranslationPackage(project.data());
    translationPackage->nameProperty()->setValue(QStringLiteral("app"));
    project->translationPackages()->add(static_cast<Property*>(translationPackage));

    auto* package = new PackageNode(project.data());
    package->nameProperty()->setValue(QStringLiteral("app"));
    project->folderNode()->children()->add(static_cast<Property*>(package));
    for (int f = 0; f < s_folders; ++f) {
        auto* folder = new FolderNode(project.data());
        // renameBatch() puts together the same name to address the folder, so the two patterns
        // must stay alike.
        folder->nameProperty()->setValue(QStringLiteral("folder%1").arg(f, 2, 10, QLatin1Char('0')));
        package->children()->add(static_cast<Property*>(folder));
        for (int i = 0; i < s_idsPerFolder; ++i) {
            auto* concept = new ConceptNode(project.data());
            concept->nameProperty()->setValue(keyName(i));
            for (const char* code : {"en", "de"}) {
                auto* translation = new Translation(project.data());
                translation->languageProperty()->setValue(QString::fromLatin1(code));
                translation->textProperty()->setValue(QStringLiteral("text %1").arg(i));
                concept->translationsProperty()->add(static_cast<Property*>(translation));
            }
            folder->children()->add(static_cast<Property*>(concept));
        }
    }
    // The nodes were added with names only; this one pass sets the tree paths once the tree is
    // complete.
    project->folderNode()->refreshTreePaths(project.data());
    return project;
}

// Counts the row signals of one model from the moment it is constructed, so what the model did
// while being built is left out. The connected lambdas hold this object's address: it must not be
// copied or moved while the model can still send signals.
struct Signals {
    explicit Signals(QAbstractItemModel* model)
    {
        QObject::connect(model, &QAbstractItemModel::rowsMoved, model,
                         [this](const QModelIndex&, int first, int last, const QModelIndex&, int) {
                             ++moves;
                             // Both ends of the range belong to it, so a move of rows 3 to 5
                             // counts as three rows. Signals and rows are counted apart because
                             // one signal can cover a whole block of rows.
                             movedRows += last - first + 1;
                         });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, model, [this](const QModelIndex&, int first, int last) {
            ++removals;
            removedRows += last - first + 1;
        });
        // A model that relocates a row by taking it out and putting it back shows up under
        // removals and insertions, not under moves.
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model,
                         [this](const QModelIndex&, int first, int last) {
                             ++insertions;
                             insertedRows += last - first + 1;
                         });
        // Counts signals only, whatever the number of rows each one covers.
        QObject::connect(model, &QAbstractItemModel::dataChanged, model, [this] { ++dataChanges; });
        // A reset names no rows. A model that answers the batch with a reset shows few or no row
        // signals, so those counts mean little without this one.
        QObject::connect(model, &QAbstractItemModel::modelReset, model, [this] { ++resets; });
    }

    void print(const char* name) const
    {
        std::printf("  %-10s rowsMoved %d (%d rows), rowsRemoved %d (%d rows), rowsInserted %d (%d rows), "
                    "dataChanged %d, resets %d\n",
                    name, moves, movedRows, removals, removedRows, insertions, insertedRows, dataChanges, resets);
    }

    // Initialized before the constructor's body makes the connections, so each counter starts from
    // zero.
    int moves = 0, movedRows = 0, removals = 0, removedRows = 0, insertions = 0, insertedRows = 0;
    int dataChanges = 0, resets = 0;
};

// The renames of the batch below, on the project given.
double renameBatch(const ProjectPtr& project, int* refused)
{
    // Made before the clock starts, so only the renames and the closing of the operation are
    // timed.
    TreeManipulator manipulator(project);
    QElapsedTimer timer;
    timer.start();
    {
        // The inner block exists for its end: leaving it destroys the operation and so closes it,
        // and the clock is read only after that. Without the block the closing would fall outside
        // the figure.
        BulkOperation operation(project->undoStack(), QStringLiteral("rename"), true);
        for (int f = 0; f < s_folders; ++f) {
            const QString folder = QStringLiteral("folder%1").arg(f, 2, 10, QLatin1Char('0'));
            for (int i = 0; i < s_renamesPerFolder; ++i) {
                // The ID is addressed by its full path of names, for example app, folder03,
                // key0007, and becomes zkey0007. That sorts after key0999, so the row goes from
                // the first 20 of its folder to the end. The new names clash with none that exist;
                // a rename that fails is counted and the batch goes on.
                const VerbaError error =
                    manipulator.rename({QStringLiteral("app"), folder, keyName(i)}, QStringLiteral("z") + keyName(i));
                *refused += error.isError() ? 1 : 0;
            }
        }
    }
    return elapsedMs(timer);
}

} // namespace

int main(int argc, char** argv)
{
    // The models need no widgets, so the core application is enough and no platform plugin is
    // loaded.
    QCoreApplication app(argc, argv);
    const ProjectPtr project = makeProject();
    const int ids = s_folders * s_idsPerFolder;

    QElapsedTimer timer;
    timer.start();
    // Making the spec is part of the build time. The model is given its address, so the spec is
    // declared first and outlives the model.
    ConceptTreeViewSpec treeSpec(project);
    auto treeModel = std::make_unique<ConceptTreeViewModel>(project->folderNode(), &treeSpec);
    const double treeMs = elapsedMs(timer);

    // The tree model stays alive from here on, so the list is built on a project that already has
    // one model attached.
    timer.restart();
    ConceptTableViewHelper listSpec(project);
    auto listModel = std::make_unique<ConceptTreeViewModel>(project->folderNode(), &listSpec);
    const double listMs = elapsedMs(timer);

    // Connected after both builds and before the renames, so the counts belong to the batch alone.
    Signals treeSignals(treeModel.get());
    Signals listSignals(listModel.get());
    // Both batches add to this counter and neither resets it, so the printed number covers 2,000
    // attempts.
    int refused = 0;
    const double renameMs = renameBatch(project, &refused);
    // The same batch with no model attached: the share of the models.
    const double bareMs = renameBatch(makeProject(), &refused);

    std::printf("ID tree models, one package, %d folders of %d IDs, 2 languages\n", s_folders, s_idsPerFolder);
    // The tree counts only its top rows here, while the flat list below counts its IDs. Both are
    // read after the batch, which changes names and order but not the number of rows.
    std::printf("  tree model built (%d rows at the top):  %9.2f ms\n", treeModel->rowCount(), treeMs);
    std::printf("  flat list built (%d of %d IDs):         %9.2f ms\n", listModel->rowCount(), ids, listMs);
    std::printf("  %d renames in one bulk operation, delivered: %9.2f ms (%d refused)\n",
                s_folders * s_renamesPerFolder, renameMs, refused);
    std::printf("  the same renames without models:              %9.2f ms\n", bareMs);
    treeSignals.print("tree:");
    listSignals.print("flat list:");
    return 0;
}
