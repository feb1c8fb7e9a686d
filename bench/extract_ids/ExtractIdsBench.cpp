// "Ignore all" in the extract-IDs dialog at 2,500, 5,000 and 10,000 new IDs
// from the source code, side by side with filling the dialog (its
// construction) over the same IDs: one warm-up, then the median of five runs
// each, and the growth per doubling.

#include "core/BuiltInResources.h"
#include "core/Error.h"
#include "model/EditorConfiguration.h"
#include "model/IErrorReporter.h"
#include "model/Language.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/TranslationPackage.h"
#include "project/ProjectController.h"
#include "property/PropertyValues.h"
#include "services/xref/XrefDatabase.h"
#include "ui/idtree/ExtractIDsFromSourceDialog.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <vector>

namespace {

using BenchTiming::elapsedMs;
using BenchTiming::median;

// Measures how the work of one dialog grows with the number of IDs. Each call of runOnce builds
// its own reporter, controller, project and dialog, so IDs ignored in one run can't make the next
// one cheaper. The reporter is declared before the controller that points to it and is therefore
// destroyed after it. main keeps the medians per size and compares each "ignore all" median with
// that of the size before.
class SilentReporter : public IErrorReporter
{
public:
    void reportError(const Error& error) override { std::printf("error: %s\n", qPrintable(error.toString())); }
    void reportWarning(const Error&) override {}
    void beginDeferring() override {}
    void endDeferring() override {}
};

// Both times are in milliseconds and come from the same dialog, so the click is measured on
// exactly the list that was just filled.
struct Run {
    double fill = 0;
    double ignoreAll = 0;
};

Run runOnce(int count)
{
    SilentReporter reporter;
    ProjectController controller(&reporter);
    controller.attachXrefDatabase(QSharedPointer<XrefDatabase>::create());
    const ProjectPtr project = controller.newProject(QStringLiteral("generic-json"));
    auto* language = new Language(project.data());
    language->codeProperty()->setValue(QStringLiteral("en"));
    project->languages()->add(static_cast<Property*>(language));
    auto* translationPackage = new TranslationPackage(project.data());
    translationPackage->nameProperty()->setValue(QStringLiteral("app"));
    project->translationPackages()->add(static_cast<Property*>(translationPackage));
    auto* package = new PackageNode(project.data());
    package->nameProperty()->setValue(QStringLiteral("app"));
    package->treePathProperty()->setValue({QStringLiteral("app")});
    project->folderNode()->children()->add(static_cast<Property*>(package));

    // The number after "label" keeps the IDs distinct although the screens repeat after 97: 0
    // gives screen0.label0 and 97 gives screen0.label97. The project holds only an empty package,
    // so none of them exists there yet.
    QStringList referenced;
    for (int i = 0; i < count; ++i)
        referenced << QStringLiteral("screen%1.label%2").arg(i % 97).arg(i);
    controller.xrefDatabase()->setReferencedIds(referenced);

    Run run;
    QElapsedTimer timer;
    timer.start();
    // The IDs have to be in the database by now, since the constructor is what fills the list. The
    // dialog is never shown, so no painting is in the figure.
    ExtractIDsFromSourceDialog dialog(nullptr, &controller);
    run.fill = elapsedMs(timer);
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("ignoreAllIdsButton"));
    // Restarted after the button lookup, which is thus in neither time.
    timer.restart();
    button->click();
    run.ignoreAll = elapsedMs(timer);
    // A mismatch means the click did less work than its time suggests. It is only reported; the
    // run still counts.
    if (project->editorConfiguration()->idExtractorIgnoresProperty()->value().size() != count)
        std::printf("warning: not every ID was ignored\n");
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the QApplication is constructed, so this has to come
    // first. It replaces a value set by the caller.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    registerBuiltInResources();
    QApplication app(argc, argv);
    std::printf("cores: %d\n", QThread::idealThreadCount());
    double previous = 0;
    for (int count : {2500, 5000, 10000}) {
        runOnce(count);
        std::vector<double> fills;
        std::vector<double> ignores;
        for (int i = 0; i < 5; ++i) {
            const Run run = runOnce(count);
            fills.push_back(run.fill);
            ignores.push_back(run.ignoreAll);
        }
        const double ignore = median(ignores);
        std::printf("%6d IDs: fill dialog %8.1f ms, ignore all %8.1f ms", count, median(fills), ignore);
        // Nothing to compare with at the first size, where previous is still 0. As the sizes
        // double, about x2 means linear growth and about x4 quadratic.
        if (previous > 0)
            std::printf(", growth x%.2f", ignore / previous);
        std::printf("\n");
        previous = ignore;
    }
    return 0;
}
