// The settings dialog's share of a format switch: a generic-json project of
// 50,000 flat IDs ("group12.sub3.key_7", format "plain") switched to nested
// keys through the dialog's OK, then back to plain keys, each step timed from
// the click on OK until exec returns. The anchor is TreeManipulator::buildTree
// (and flattenTree) alone on a fresh copy of the same project, in the same
// run. Medians of three runs.

#include "core/BuiltInResources.h"
#include "core/Error.h"
#include "model/ConceptNode.h"
#include "model/IErrorReporter.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/TranslationPackage.h"
#include "project/ProjectController.h"
#include "project/TreeManipulator.h"
#include "property/PropertyDescriptionEnum.h"
#include "property/PropertyEnum.h"
#include "property/PropertyValues.h"
#include "services/xref/XrefDatabase.h"
#include "ui/properties/PropertyEdit.h"
#include "ui/properties/PropertyStructEdit.h"
#include "ui/setup/ProjectConfigurationDialog.h"

#include "BenchTiming.h"
#include "support/OnlineServiceStandIn.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using BenchTiming::elapsedMs;
using BenchTiming::median;

// Measures the same change by two routes on freshly built flat projects: TreeManipulator called
// directly, and ProjectConfigurationDialog driven by a simulated click. FlatProject supplies the
// data and keeps the controller and reporter alive beside it, while switchThroughDialog does the
// clicking and returns milliseconds. Both routes go to nested keys first and back to flat ones
// second, because the second step needs the state the first one left. Every step adds one sample
// per run, and main prints the medians with the dialog's extra cost in percent.
constexpr int s_flatIds = 50000;
constexpr int s_runs = 3;

// Both deferring hooks are empty, so nothing is held back: a report is printed the moment it
// arrives, even inside a timed step.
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

struct FlatProject
{
    FlatProject()
        : controller(&reporter)
    {
        controller.attachXrefDatabase(QSharedPointer<XrefDatabase>::create());
        project = controller.newProject(QStringLiteral("generic-json"));
        PropertyEnum* format = project->fileFormatProperty();
        format->setValue(format->description()->elementByKey(QStringLiteral("plain")));
        auto* translationPackage = new TranslationPackage(project.data());
        translationPackage->nameProperty()->setValue(QStringLiteral("app"));
        project->translationPackages()->add(static_cast<Property*>(translationPackage));
        auto* package = new PackageNode(project.data());
        package->nameProperty()->setValue(QStringLiteral("app"));
        project->folderNode()->children()->add(static_cast<Property*>(package));
        // 50 groups of 50 subs of 20 keys keep the names unique: i = 12067 gives 12067 / 1000 =
        // 12, (12067 / 20) % 50 = 603 % 50 = 3 and 12067 % 20 = 7, so "group12.sub3.key_7".
        for (int i = 0; i < s_flatIds; ++i) {
            auto* concept = new ConceptNode(project.data());
            concept->nameProperty()->setValue(
                QStringLiteral("group%1.sub%2.key_%3").arg(i / 1000).arg((i / 20) % 50).arg(i % 20));
            package->children()->add(static_cast<Property*>(concept));
        }
        // The nodes were attached without tree paths of their own, so one pass over the finished
        // tree follows the loop.
        project->folderNode()->refreshTreePaths(project.data());
    }

    // Declaration order matters: the controller takes the reporter's address, so the reporter is
    // constructed first and destroyed last.
    PrintingReporter reporter;
    ProjectController controller;
    ProjectPtr project;
};

// Opens the dialog, picks the format and times OK until exec returns.
double switchThroughDialog(const ProjectPtr& project, const QString& formatLabel)
{
    ProjectConfigurationDialog dialog(nullptr, project);
    QElapsedTimer timer;
    // exec blocks, so the click is queued beforehand and runs as soon as the dialog's event loop
    // starts.
    QTimer::singleShot(0, &dialog, [&] {
        auto* combo = qobject_cast<QComboBox*>(dialog.fileFormatEditor()->editors().at(0)->editorWidget());
        // findText matches the visible label, so the strings main passes must equal the combo's
        // entries; an unknown label gives -1, which clears the selection.
        combo->setCurrentIndex(combo->findText(formatLabel));
        // Started after the format is picked, so the editor's reaction to the new selection is not
        // counted.
        timer.start();
        dialog.okButton()->click();
    });
    if (dialog.exec() != 1)
        std::printf("the dialog refused the switch to %s\n", qPrintable(formatLabel));
    return elapsedMs(timer);
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    registerBuiltInResources();
    QApplication app(argc, argv);
    OnlineServiceStandIn service;

    std::vector<double> build, flatten, dialogNested, dialogFlat;
    for (int run = 0; run < s_runs; ++run) {
        {
            // The block destroys the anchor's project before the dialog's one is built, so the two
            // never share memory.
            FlatProject anchor;
            TreeManipulator manipulator(anchor.project);
            QElapsedTimer timer;
            timer.start();
            const VerbaError error = manipulator.buildTree();
            build.push_back(elapsedMs(timer));
            if (error.isError())
                std::printf("buildTree failed: %s\n", qPrintable(error.formattedMessage()));
            // flattenTree undoes the tree just built; restarting here keeps a printed failure out
            // of its time.
            timer.restart();
            manipulator.flattenTree();
            flatten.push_back(elapsedMs(timer));
        }
        FlatProject viaDialog;
        dialogNested.push_back(switchThroughDialog(viaDialog.project, QStringLiteral("Nested objects")));
        dialogFlat.push_back(switchThroughDialog(viaDialog.project, QStringLiteral("Plain keys")));
    }
    const double buildMs = median(build);
    const double flattenMs = median(flatten);
    const double nestedMs = median(dialogNested);
    const double flatMs = median(dialogFlat);
    std::printf("%d flat IDs, median of %d runs\n", s_flatIds, s_runs);
    std::printf("buildTree alone:            %8.1f ms\n", buildMs);
    // With 100 ms for the anchor and 110 ms for the dialog, (110 / 100 - 1) * 100 prints as +10.0
    // %.
    std::printf("dialog OK to nested keys:   %8.1f ms  (%+.1f %%)\n", nestedMs, (nestedMs / buildMs - 1) * 100);
    std::printf("flattenTree alone:          %8.1f ms\n", flattenMs);
    std::printf("dialog OK back to plain:    %8.1f ms  (%+.1f %%)\n", flatMs, (flatMs / flattenMs - 1) * 100);
    return 0;
}
