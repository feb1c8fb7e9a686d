// Edits of many IDs in a flat gettext package, as a user makes them with a
// large selection:
//   remove  ProjectController::removeSelectedConcepts of every fourth ID;
//   paste   TreeManipulator::pastePayload of a quarter as many IDs (copied
//           from a second package) into the package;
//   move    ProjectController::moveSelectedConcepts of a quarter as many IDs
//           from a third package into it.
// Every concept has texts in two languages. Each size runs as whole processes
// (--measure); the figures are medians, with the growth in resident memory
// that each step leaves (VmHWM after it minus VmRSS before it).
//
//   bench_package_edit [--sizes 10000,40000,...] [--runs N]

#include "core/Error.h"
#include "core/StringTools.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/IErrorReporter.h"
#include "model/Language.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/TranslationPackage.h"
#include "project/ItemSelectionModel.h"
#include "project/ProjectController.h"
#include "project/TreeManipulator.h"
#include "property/GUndoStack.h"
#include "property/PropertyValues.h"
#include "serialization/DataModelWriter.h"

#include "BenchTiming.h"
#include "PrintingReporter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using BenchTiming::median;
using BenchTiming::elapsedMs;

const char* const languages[] = {"de-DE", "en-US"};

// Finds the line that starts with field and takes the first number after it: "VmRSS:   5120 kB"
// gives 5120. The field has to include its colon, or the colon stays in front of the number and
// the conversion yields 0. Without a readable status file or a matching line the result is -1.
qint64 statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Resets the peak to the current size, so the next VmHWM belongs to one step.
void resetPeak()
{
    // If this file cannot be opened, the peak stays as it was, and the figure of a later step may
    // then include the peak of an earlier one.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

// A package of count IDs "<prefix><i % 50>.label<i>" with a text per
// language, built raw and in key order (setup, not measured).
PackageNode* addPackage(Project* project, const QString& name, const QString& prefix, int count)
{
    // Each package is entered twice under the same name: here in the project's list of packages,
    // and below as a node in the folder tree that holds the concepts.
    auto* package = new TranslationPackage(project);
    package->nameProperty()->setValue(name);
    project->translationPackages()->add(static_cast<Property*>(package));
    auto* node = new PackageNode(project);
    node->nameProperty()->setValue(name);
    node->treePathProperty()->setValue(QStringList{name});
    project->folderNode()->children()->add(static_cast<Property*>(node));

    PropertyList::Items items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString id = prefix + QString::number(i % 50) + QStringLiteral(".label") + QString::number(i);
        QSharedPointer<ConceptNode> concept(new ConceptNode(project));
        concept->nameProperty()->setValue(id);
        // The ID stays one path element in spite of its dot, as in {"main", "screen1.label1"},
        // which keeps the package flat with no folders in between.
        concept->treePathProperty()->setValue(QStringList{name, id});
        for (const char* code : languages) {
            auto* translation = new Translation(project);
            translation->languageProperty()->setValue(QString::fromLatin1(code));
            translation->textProperty()->setValue(QString::fromLatin1(code) + QStringLiteral(" text of ") + id);
            concept->translationsProperty()->add(static_cast<Property*>(translation));
        }
        items.append(concept);
    }
    // The loop does not produce key order: i = 50 gives screen0.label50, which belongs before
    // screen1.label1. Sorting once and handing over the whole list also avoids a separate
    // insertion for each concept.
    std::sort(items.begin(), items.end(), [](const QSharedPointer<Property>& a, const QSharedPointer<Property>& b) {
        return naturalCompare(a->key(), b->key()) < 0;
    });
    node->children()->setItems(items);
    return node;
}

// Takes the children at 0, step, 2 * step and so on; step must be positive or the loop does not
// end. For a count that is a multiple of 4, a step of 4 gives exactly a quarter, 2,500 of 10,000,
// which is the number measure() reckons with. The pointers are borrowed from the package.
QList<TreeNode*> conceptsOf(PackageNode* package, int step)
{
    QList<TreeNode*> nodes;
    const TreeNodeList* children = package->children();
    for (int i = 0; i < children->count(); i += step)
        nodes.append(children->at(i));
    return nodes;
}

// Prints "remove-ms remove-MB paste-ms paste-MB move-ms move-MB".
int measure(int size)
{
    PrintingReporter reporter;
    ProjectController controller(&reporter);
    const ProjectPtr project = controller.newProject(QStringLiteral("gettext"));
    for (const char* code : languages) {
        auto* language = new Language(project.data());
        language->codeProperty()->setValue(QString::fromLatin1(code));
        project->languages()->add(static_cast<Property*>(language));
    }
    // The three prefixes differ so that no pasted or moved ID meets one that main already has; the
    // count checked at the end relies on that.
    PackageNode* main = addPackage(project.data(), QStringLiteral("main"), QStringLiteral("screen"), size);
    PackageNode* copied = addPackage(project.data(), QStringLiteral("other"), QStringLiteral("pasted"), size / 4);
    PackageNode* moved = addPackage(project.data(), QStringLiteral("third"), QStringLiteral("moved"), size / 4);
    // Drops what the setup may have left on the undo stack, so the steps start with an empty
    // history.
    project->undoStack()->clear();
    // Written before the first step, so the cost of copying is not part of the paste figures.
    const QByteArray payload = DataModelWriter(project.data()).writeClipboardPayload(conceptsOf(copied, 1)).toUtf8();

    QElapsedTimer timer;
    std::vector<double> figures;
    // Each call adds two figures, milliseconds and then MB, so three calls give the six columns
    // the parent process reads. The status file is read before the clock starts and after the time
    // is taken, which keeps that work out of the milliseconds.
    const auto step = [&](auto operation) {
        const qint64 before = statusKiB("VmRSS:");
        resetPeak();
        timer.start();
        operation();
        figures.push_back(elapsedMs(timer));
        figures.push_back(double(statusKiB("VmHWM:") - before) / 1024.0);
    };

    // Removed, pasted, moved: for 10,000 IDs this is 10,000 - 2,500 + 2,500 + 2,500 = 12,500.
    const int expected = size - size / 4 + size / 4 + size / 4;
    // Collecting and setting the selection counts towards the step. The steps build on each other:
    // with 10,000 IDs, main holds 7,500 when the paste begins and 10,000 when the move begins.
    step([&] {
        controller.selectionModel()->setSelection(conceptsOf(main, 4));
        controller.removeSelectedConcepts();
    });
    step([&] { TreeManipulator(project).pastePayload(main, payload); });
    step([&] {
        controller.selectionModel()->setSelection(conceptsOf(moved, 1));
        controller.moveSelectedConcepts(QStringList{QStringLiteral("main")}, false);
    });
    // Guards against figures for edits that did nothing or only part of the work. The exit code
    // makes the parent stop too.
    if (main->children()->count() != expected) {
        std::fprintf(stderr, "the package holds %d IDs, expected %d\n", main->children()->count(), expected);
        return 1;
    }
    for (double figure : figures)
        std::printf("%.1f ", figure);
    std::printf("\n");
    // _Exit does not flush the output buffers, so without this the figures could be lost on their
    // way through the pipe.
    std::fflush(stdout);
    // The teardown of the project is not what a user waits for.
    std::_Exit(reporter.errors == 0 ? 0 : 1);
}

} // namespace

int main(int argc, char** argv)
{
    // The move goes through the clipboard.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while this object is built, so the variable must be set before
    // it. A value the user has set is kept.
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.value(1) == QLatin1String("--measure"))
        return measure(arguments.value(2).toInt());

    QList<int> sizes{10000, 40000};
    int runs = 3;
    // Each option takes the argument after it through ++i. A missing or unreadable number for
    // --runs becomes 0 and is raised to 1, while --sizes replaces the default list as a whole.
    // Other arguments are ignored.
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--sizes")) {
            sizes.clear();
            for (const QString& size : arguments.value(++i).split(QLatin1Char(',')))
                sizes.append(size.toInt());
        } else if (arguments.at(i) == QLatin1String("--runs")) {
            runs = std::max(1, arguments.value(++i).toInt());
        }
    }

    std::printf("flat gettext package of N IDs (2 languages); remove N/4 selected IDs, paste N/4, move N/4 from "
                "another package; median of %d whole-process runs\n",
                runs);
    std::printf("%9s %10s %8s %10s %8s %10s %8s   growth (time ratio for the ID ratio)\n", "N", "remove ms",
                "+MB", "paste ms", "+MB", "move ms", "+MB");
    std::vector<double> previous;
    int previousSize = 0;
    for (int size : sizes) {
        // One list per column in the order measure() prints them: even indices are times, odd ones
        // are memory.
        std::vector<std::vector<double>> samples(6);
        for (int r = 0; r < runs; ++r) {
            QProcess process;
            // Error messages of the child go straight to this process's error output, so they do
            // not mix with the figures parsed below.
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process.start(app.applicationFilePath(), {QStringLiteral("--measure"), QString::number(size)});
            // -1 waits without a limit, as a large size may take longer than the default timeout.
            // A child that crashes, finds a wrong count or reports errors ends the whole
            // benchmark, so no median rests on a failed run.
            if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
                || process.exitCode() != 0) {
                std::fprintf(stderr, "the run with %d IDs failed\n", size);
                return 1;
            }
            const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
            for (int f = 0; f < 6; ++f)
                samples[size_t(f)].push_back(fields.value(f).toDouble());
        }
        // Each column gets its own median, so the figures in one row may come from different runs.
        std::vector<double> medians;
        for (const auto& values : samples)
            medians.push_back(median(values));
        std::printf("%9d %10.1f %8.1f %10.1f %8.1f %10.1f %8.1f", size, medians[0], medians[1], medians[2],
                    medians[3], medians[4], medians[5]);
        if (previousSize > 0) {
            // A step whose time grows in line with the IDs shows about the same factor as the IDs:
            // from 10,000 to 40,000 that is x4.0, while quadratic growth would show x16. The floor
            // of 0.1 ms avoids dividing by zero after a very short step.
            std::printf("   x%.1f IDs: remove x%.1f, paste x%.1f, move x%.1f", double(size) / previousSize,
                        medians[0] / std::max(previous[0], 0.1), medians[2] / std::max(previous[2], 0.1),
                        medians[4] / std::max(previous[4], 0.1));
        }
        std::printf("\n");
        std::fflush(stdout);
        // Each row is compared with the one before it, not with the first.
        previous = medians;
        previousSize = size;
    }
    return 0;
}
