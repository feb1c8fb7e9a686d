// The consistency check over a project of 50,000 IDs in en-US and de-DE, a
// tenth of them with the plural forms one and other:
// - the check body of all IDs (VerbatrixOnlineAdapter::consistencyCheckBody,
//   what requestConsistencyCheck sends), beside the anchor
//   QJsonDocument::toJson(Indented) of that finished body;
// - the report of 5,000 results (ConsistencyCheckResultList::toReportText),
//   beside the anchor: a plain loop doing the 5,000 lookups of their IDs
//   (TreeManipulator::splitTranslationId and Project::nodeAtPath).
// Prints the medians of 5 runs as body_ms, body_anchor_ms, report_ms and
// report_anchor_ms.

#include "model/ConceptNode.h"
#include "model/PackageNode.h"
#include "project/TreeManipulator.h"
#include "property/PropertyValues.h"
#include "services/consistency/ConsistencyCheckRequest.h"
#include "services/consistency/ConsistencyCheckResultList.h"
#include "services/translation/VerbatrixOnlineAdapter.h"

#include "model/ModelTestSupport.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>

#include <cstdio>
#include <vector>

namespace {

using namespace ModelTestSupport;
using BenchTiming::elapsedMs;
using BenchTiming::median;

// With 50,000 IDs, every tenth one plural, the project holds 5,000 IDs of four translations and
// 45,000 of two, 110,000 translations in all. Changing this also changes which IDs the results
// point at, since their index is taken modulo this value.
constexpr int s_ids = 50000;
// Must not exceed the number of IDs, or the index formula below starts to repeat IDs.
constexpr int s_results = 5000;
constexpr int s_runs = 5;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);

    const ProjectPtr project = makeProject(definition(QStringLiteral("bench")));
    for (const char* code : {"en-US", "de-DE"})
        addLanguage(project.data(), QString::fromLatin1(code));
    project->primaryLanguageProperty()->setValue(QStringLiteral("en-US"));
    addTranslationPackage(project.data(), QStringLiteral("app"));
    // The package name and the dotted path of each concept together form the IDs looked up later,
    // such as "app:screen.item7.label". The strings built for the results must keep matching both.
    auto* package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("app"));
    ConsistencyCheckRequest request{QStringLiteral("en-US"), QStringLiteral("de-DE"), {}, QString()};
    for (int i = 0; i < s_ids; ++i) {
        auto* concept = addPathNode<ConceptNode>(package, QStringLiteral("screen.item%1.label").arg(i));
        // The same test on the index chooses the plural form of a result further down, so a result
        // names a form that its ID really has.
        if (i % 10 == 0) {
            addTranslation(concept, QStringLiteral("en-US"), QStringLiteral("one"), QStringLiteral("%1 file").arg(i));
            addTranslation(concept, QStringLiteral("en-US"), QStringLiteral("other"), QStringLiteral("%1 files").arg(i));
            addTranslation(concept, QStringLiteral("de-DE"), QStringLiteral("one"), QStringLiteral("%1 Datei").arg(i));
            addTranslation(concept, QStringLiteral("de-DE"), QStringLiteral("other"), QStringLiteral("%1 Dateien").arg(i));
        } else {
            addTranslation(concept, QStringLiteral("en-US"), QString(),
                           QStringLiteral("Save the current document number %1 before closing").arg(i));
            addTranslation(concept, QStringLiteral("de-DE"), QString(),
                           QStringLiteral("Das aktuelle Dokument Nummer %1 vor dem Schließen speichern").arg(i));
        }
        request.concepts << concept;
    }

    ConsistencyCheckResultList results(10, QString());
    QStringList resultIds;
    for (int i = 0; i < s_results; ++i) {
        // Spreads the results over the whole project instead of taking the first 5,000 IDs. 7919
        // shares no factor with 50,000, so no index comes twice: i = 1 gives 7919, i = 7 gives
        // 55433 - 50000 = 5433. The largest product, 4999 * 7919, is about 39.6 million and fits
        // an int.
        const int index = (i * 7919) % s_ids;
        const QString id = QStringLiteral("app:screen.item%1.label").arg(index);
        resultIds << id;
        results.add(ConsistencyCheckResult(id, QStringLiteral("de-DE"), index % 10 == 0 ? QStringLiteral("other") : QString(),
                                           QStringLiteral("Vorschlag %1").arg(i), QStringLiteral("consistency")));
    }

    std::vector<double> body, bodyAnchor, report, reportAnchor;
    // Collects a number from the timed work and is printed at the end, so the compiler can't drop
    // that work as unused.
    qsizetype sink = 0;
    for (int run = 0; run < s_runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        // Only the building of the object is timed here. It stays alive until the end of the
        // iteration, so the anchor serializes this very body and freeing it counts in none of the
        // four figures.
        const QJsonObject object = VerbatrixOnlineAdapter::consistencyCheckBody(request);
        body.push_back(elapsedMs(timer));

        timer.start();
        sink += QJsonDocument(object).toJson(QJsonDocument::Indented).size();
        bodyAnchor.push_back(elapsedMs(timer));

        timer.start();
        sink += results.toReportText(project).size();
        report.push_back(elapsedMs(timer));

        timer.start();
        // Constructed inside the timed span, so its cost is part of the anchor.
        const TreeManipulator manipulator(project);
        // Each ID that resolves to a node adds 1 to the sink. std::as_const keeps the range loop
        // from detaching the list.
        for (const QString& id : std::as_const(resultIds))
            sink += project->nodeAtPath(manipulator.splitTranslationId(id, false)) != nullptr;
        reportAnchor.push_back(elapsedMs(timer));
    }

    std::printf("body_ms %.1f\nbody_anchor_ms %.1f\nreport_ms %.1f\nreport_anchor_ms %.1f\n", median(body),
                median(bodyAnchor), median(report), median(reportAnchor));
    // Flushed first so that the figures come out before the sink, which goes to stderr to keep
    // stdout to the four named values.
    std::fflush(stdout);
    std::fprintf(stderr, "(%lld)\n", static_cast<long long>(sink));
    return 0;
}
