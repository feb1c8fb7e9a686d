// The translation-ID panel and the extract dialog on a "generic-json" project
// of one package, 50 folders of 1,000 IDs and two languages. Times each
// keystroke of "abc" typed into the panel's quick filter (filter, switch to
// the list, re-sort), then the construction of the extract dialog over
// 20,000 referenced IDs of which 1,000 exist already.
//
// With "--grab <folder>" it also saves the panel (filtered and as a tree) and
// the custom filter dialog as PNG files; run it under xvfb-run for that, so
// the grab shows the real platform's rendering.

#include "core/BuiltInResources.h"
#include "core/Error.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/IErrorReporter.h"
#include "model/Language.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/TranslationPackage.h"
#include "model/TreeNodeList.h"
#include "project/ItemSelectionModel.h"
#include "project/ProjectController.h"
#include "services/xref/XrefDatabase.h"
#include "ui/idtree/ConceptFilterDialog.h"
#include "ui/idtree/ConceptSidebar.h"
#include "ui/idtree/ConceptTreeView.h"
#include "ui/idtree/ExtractIDsFromSourceDialog.h"
#include "ui/idtree/QuickFilterWidget.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

using BenchTiming::elapsedMs;

constexpr int s_folders = 50;
constexpr int s_idsPerFolder = 1000;
// Includes the known IDs: 19,000 new names and 1,000 that the project already has.
constexpr int s_referenced = 20000;
// The known names use the ID numbers 1 to 20 in each folder. Up to 4,950 would work; beyond that
// the number reaches 100, whose ID has a different name.
constexpr int s_knownReferenced = 1000;

// Prints each message as it is reported. Deferring does nothing here, so nothing is held back, and
// a message that arrives during a timed step appears among the figures.
class PrintingReporter : public IErrorReporter
{
public:
    void reportError(const Error& error) override { std::printf("error: %s\n", qPrintable(error.toString())); }
    void reportWarning(const Error& warning) override
    {
        std::printf("warning: %s\n", qPrintable(warning.toString()));
    }
    void beginDeferring() override {}
    void endDeferring() override {}
};

// Creates a node of the given type, names it and adds it to the folder. The tree path is the
// folder's path plus the name, set here because no later pass over the tree does it. The parent
// must therefore have its own path already, so the tree has to be built from the top down.
template <typename Node>
Node* addNode(FolderNode* folder, const QString& name)
{
    auto* node = new Node(folder->project());
    node->nameProperty()->setValue(name);
    node->treePathProperty()->setValue(folder->treePath() << name);
    folder->children()->add(static_cast<Property*>(node));
    return node;
}

// Fills the project that the controller made instead of building one, so that project keeps its
// framework. German is added as a language, but the IDs get only an English translation.
void fillProject(const ProjectPtr& project)
{
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("de")}) {
        auto* language = new Language(project.data());
        language->codeProperty()->setValue(code);
        project->languages()->add(static_cast<Property*>(language));
    }
    project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
    auto* translationPackage = new TranslationPackage(project.data());
    translationPackage->nameProperty()->setValue(QStringLiteral("app"));
    project->translationPackages()->add(static_cast<Property*>(translationPackage));
    auto* package = addNode<PackageNode>(project->folderNode(), QStringLiteral("app"));
    for (int f = 0; f < s_folders; ++f) {
        // The folder number is not padded; the referenced names in main() are put together in the
        // same form and have to match it.
        auto* folder = addNode<FolderNode>(package, QStringLiteral("folder%1").arg(f));
        for (int i = 0; i < s_idsPerFolder; ++i) {
            // Every 100th ID holds "abc", in another case.
            const QString name = i % 100 == 0 ? QStringLiteral("xAbC%1").arg(i) : QStringLiteral("id%1").arg(i);
            // The hits are the IDs 0, 100 and so on to 900, ten in each folder and 500 in all. The
            // English text repeats the name.
            auto* concept = addNode<ConceptNode>(folder, name);
            auto* translation = new Translation(project.data());
            translation->languageProperty()->setValue(QStringLiteral("en"));
            translation->textProperty()->setValue(name);
            concept->translationsProperty()->add(static_cast<Property*>(translation));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QString grabFolder;
    // Stops one short of the end because the option needs a value after it: a last "--grab" with
    // no folder is ignored. If it is given more than once, the last one wins.
    for (int i = 1; i + 1 < argc; ++i) {
        if (QLatin1String(argv[i]) == QLatin1String("--grab"))
            grabFolder = QString::fromLocal8Bit(argv[i + 1]);
    }
    // Must be set before the QApplication is constructed. With a grab folder the environment's
    // platform stays in force, so the pictures show its rendering.
    if (grabFolder.isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    registerBuiltInResources();
    QApplication app(argc, argv);

    // The controller keeps this address, so the reporter is declared first and destroyed after it.
    PrintingReporter reporter;
    ProjectController controller(&reporter);
    // Attached before the panel is made, because the panel's constructor takes the database's bare
    // pointer from the controller.
    controller.attachXrefDatabase(QSharedPointer<XrefDatabase>::create());
    const ProjectPtr project = controller.newProject(QStringLiteral("generic-json"));
    // Without the framework there is no project to measure, so the run ends with exit code 1.
    if (!project) {
        std::printf("no generic-json framework\n");
        return 1;
    }
    fillProject(project);

    // The panel gets bare pointers to the selection model and the database, both held by the
    // controller, which was declared earlier and so outlives it.
    ConceptSidebar panel(nullptr, controller.selectionModel().data(), nullptr, controller.xrefDatabase().data());
    panel.resize(320, 600);
    panel.setProject(project);
    panel.show();
    // Lets the first layout and paint happen now; otherwise they would fall into the first
    // keystroke's time.
    QApplication::processEvents();
    if (!grabFolder.isEmpty())
        panel.grab().save(QDir(grabFolder).filePath(QStringLiteral("idpanel-tree.png")));

    // The quick filter is opened and its events are handled before the loop, so the first key does
    // not pay for showing the widget.
    panel.showQuickFilterWidget();
    QApplication::processEvents();
    // The filter text grows from "a" to "ab" to "abc", each step starting from the previous
    // result. The event pass is inside the timed span, so work that a key only queues is counted
    // too.
    for (QChar key : QStringLiteral("abc")) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(panel.quickFilter()->lineEdit(), key.toLatin1());
        QApplication::processEvents();
        std::printf("quick filter key '%c': %.1f ms, %d rows\n", key.toLatin1(), elapsedMs(timer),
                    panel.listView()->model()->rowCount());
    }
    if (!grabFolder.isEmpty())
        panel.grab().save(QDir(grabFolder).filePath(QStringLiteral("idpanel-filtered.png")));

    QStringList referenced;
    for (int i = 0; i < s_referenced - s_knownReferenced; ++i)
        referenced << QStringLiteral("new.id%1").arg(i);
    // The first part cycles through the folders and the second steps up after each round: 0 gives
    // folder0.id1, 49 gives folder49.id1, 50 gives folder0.id2 and 999 gives folder49.id20. The +
    // 1 skips number 0, whose ID is named xAbC0 and would not match.
    for (int i = 0; i < s_knownReferenced; ++i)
        referenced << QStringLiteral("folder%1.id%2").arg(i % s_folders).arg(i / s_folders + 1);
    // Has to come before the dialog is constructed, since the dialog gets its data through the
    // controller alone.
    controller.xrefDatabase()->setReferencedIds(referenced);
    {
        QElapsedTimer timer;
        timer.start();
        // Only the constructor is timed; showing the dialog comes after the figure is printed, and
        // only for a picture.
        ExtractIDsFromSourceDialog dialog(nullptr, &controller);
        std::printf("extract dialog over %d referenced IDs: %.1f ms\n", s_referenced, elapsedMs(timer));
        if (!grabFolder.isEmpty()) {
            dialog.show();
            QApplication::processEvents();
            dialog.grab().save(QDir(grabFolder).filePath(QStringLiteral("extract-dialog.png")));
        }
    }

    // This dialog is made for its picture alone and has no timing.
    if (!grabFolder.isEmpty()) {
        ConceptFilterDialog dialog(nullptr, project->languageCodes(1), QStringLiteral("en"), false, 1, true);
        FilterOptions filter;
        filter.idText = QStringLiteral("abc");
        filter.translationState = 1;
        filter.translationScope = 12;
        filter.translationLanguage = QStringLiteral("de");
        // Set before the dialog is shown, so the picture has the controls filled in. The event
        // pass that follows lets the layout settle before the grab.
        dialog.setFilter(filter);
        dialog.show();
        QApplication::processEvents();
        dialog.grab().save(QDir(grabFolder).filePath(QStringLiteral("filter-dialog.png")));
    }
    return 0;
}
