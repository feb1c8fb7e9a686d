// A pre-translation run as the pre-translate command makes it: 2,500 IDs in
// an "en" project with four more languages, 10,000 empty texts, all sent as
// one batch that the loopback stand-in answers at once with every result
// (its reply is prepared before timing). Timed from AutoTranslator::start to
// translationFinished inside one BulkOperation "pre-translate": request
// building and masking, submission, parsing, unmasking, sorting, caching and
// the 10,000 undoable writes. The anchor, in the same run: the same texts
// written with Translation::setText inside one BulkOperation. Each run gets a
// fresh project and a cold cache. Prints the medians of 5 runs as
// pretranslate_ms and anchor_ms, and the time to undo the run's macro.

#include "services/translation/AutoTranslator.h"
#include "services/translation/TranslationCache.h"
#include "property/BulkOperation.h"

#include "model/ModelTestSupport.h"
#include "model/PackageNode.h"
#include "support/OnlineServiceStandIn.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QThread>

#include <cstdio>
#include <vector>

using namespace ModelTestSupport;

namespace {

using BenchTiming::elapsedMs;
using BenchTiming::median;

constexpr int s_ids = 2500;
constexpr int s_runs = 5;
// The workload, the prepared reply, the anchor and the checks all loop over this list, so a
// language added here is carried through, and the expected count follows from its size.
const QStringList s_targets{QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("es"), QStringLiteral("it")};

// Cycles through three sentence shapes by i % 3 and puts i into each, so no two IDs share a source
// text. For i = 3 the first shape gives "folder 3" at the end, while {name} and %{count} stay as
// they are, because arg() replaces only a percent sign followed by a digit. Those placeholders and
// the tags give the masking something to do.
QString sourceText(int i)
{
    switch (i % 3) {
    case 0:
        return QStringLiteral("Hello {name}, you have %{count} new <b>messages</b> in folder %1").arg(i);
    case 1:
        return QStringLiteral("Save the current document number %1 before closing the window").arg(i);
    default:
        return QStringLiteral("The export finished without errors after checking item %1").arg(i);
    }
}

struct Workload
{
    // Each concept gets its "en" text and one empty text per target language. The empty ones must
    // exist beforehand: filledTexts and the anchor loop call first() on the list of each language,
    // which needs at least one element.
    Workload()
        : project(makeProject(definition(QStringLiteral("json"))))
    {
        addLanguage(project.data(), QStringLiteral("en"));
        for (const QString& code : s_targets)
            addLanguage(project.data(), code);
        project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
        addTranslationPackage(project.data(), QStringLiteral("app"));
        PackageNode* package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("app"));
        for (int i = 0; i < s_ids; ++i) {
            ConceptNode* concept = addPathNode<ConceptNode>(package, QStringLiteral("item%1").arg(i));
            addTranslation(concept, QStringLiteral("en"), QString(), sourceText(i));
            for (const QString& code : s_targets)
                addTranslation(concept, code, QString(), QString());
            concepts << concept;
        }
    }

    ProjectPtr project;
    // Plain pointers to the nodes placed in the project above, in ID order. They are to be used
    // only while this workload and its project live.
    QList<ConceptNode*> concepts;
};

// The stand-in's final reply for every text of the workload.
QByteArray finalReply(const Workload& workload)
{
    QJsonArray items;
    for (ConceptNode* concept : workload.concepts) {
        const QString source = concept->translationText(QString(), QStringLiteral("en"));
        for (const QString& code : s_targets) {
            // Built only for its ID and masked text. The reply comes from a different Workload
            // than the ones being timed, so the IDs can match only if the language pair, the
            // "deepl" service and the empty last arguments agree with what the AutoTranslator in
            // main is given.
            const TranslationRequest request(concept->translationId(0), source, QStringLiteral("en"), code,
                                             QStringLiteral("deepl"), 0, QString(), QString());
            // The answer is made from the masked text, not from the plain source, so the timed run
            // has masks to turn back.
            items.append(QJsonObject{{QStringLiteral("id"), request.id()},
                                     {QStringLiteral("text"), OnlineServiceStandIn::echo(request.maskedText(), code)},
                                     {QStringLiteral("language"), code},
                                     {QStringLiteral("origin"), QStringLiteral("deepl")}});
        }
    }
    return QJsonDocument(OnlineServiceStandIn::okObject({{QStringLiteral("translations"), items}}))
        .toJson(QJsonDocument::Compact);
}

// Counts the target texts that are not empty: 0 for a new workload, 2,500 * 4 = 10,000 after a
// complete run, and 0 again after the undo.
int filledTexts(const Workload& workload)
{
    int filled = 0;
    for (ConceptNode* concept : workload.concepts) {
        for (const QString& code : s_targets)
            filled += concept->translations(code).first()->text().isEmpty() ? 0 : 1;
    }
    return filled;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Keeps the requests to the loopback server direct, whatever proxy the machine is set up with.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);

    OnlineServiceStandIn standIn;
    // The Workload here is a temporary that ends with this statement. Only the bytes of the reply
    // remain, and the same bytes have to fit every run.
    standIn.route("POST", OnlineServiceStandIn::apiPath("batch-translate"),
                  QList<HttpAnswer>{HttpAnswer::json(200, finalReply(Workload()))});

    std::vector<double> runTimes;
    std::vector<double> anchorTimes;
    std::vector<double> undoTimes;
    for (int run = 0; run < s_runs; ++run) {
        // All runs use the same source texts, so results kept from an earlier run could otherwise
        // answer this one without the service.
        TranslationCache::instance()->clear();
        Workload workload;
        AutoTranslator autoTranslator(QStringLiteral("en"), QStringLiteral("deepl"), QString(), QString(), {});
        QEventLoop loop;
        // Connected before start(), so that a finish signalled early is not missed.
        QObject::connect(&autoTranslator, &AutoTranslator::translationFinished, &loop, &QEventLoop::quit);
        QElapsedTimer timer;
        timer.start();
        {
            // The inner block sets the life of the operation: it closes before the time is read,
            // so the cost of closing it counts. It also gathers the writes into the one macro that
            // the single undo() below takes back.
            BulkOperation operation(workload.project->undoStack(), QStringLiteral("pre-translate"), true);
            autoTranslator.start(workload.concepts, s_targets);
            // If everything finished inside start(), quit() was called before the loop ran and had
            // no effect, and exec() would then wait forever.
            if (!autoTranslator.isFinished())
                loop.exec();
        }
        runTimes.push_back(elapsedMs(timer));
        const int filled = filledTexts(workload);
        // A time is worth reporting only for complete work, so a run with an error or with fewer
        // than 10,000 texts ends the benchmark instead of entering the medians.
        if (autoTranslator.hasErrors() || filled != s_ids * int(s_targets.size())) {
            std::fprintf(stderr, "run %d: %d texts written, errors: %s\n", run, filled,
                         qPrintable(autoTranslator.errors().join(QStringLiteral("; "))));
            return 1;
        }
        timer.start();
        workload.project->undoStack()->undo();
        undoTimes.push_back(elapsedMs(timer));
        // Checked after the time is stored, so the count is not part of the undo time.
        if (filledTexts(workload) != 0) {
            std::fprintf(stderr, "run %d: the undo left texts behind\n", run);
            return 1;
        }

        // A second workload with empty texts and an undo stack of its own, built before the timer
        // starts. The first one has been through a write and an undo and would not be an equal
        // start.
        Workload anchor;
        timer.start();
        {
            BulkOperation operation(anchor.project->undoStack(), QStringLiteral("pre-translate"), true);
            for (ConceptNode* concept : anchor.concepts) {
                for (const QString& code : s_targets)
                    concept->translations(code).first()->setText(QStringLiteral("[%1] text").arg(code),
                                                                 QStringLiteral("pre-translate"));
            }
        }
        anchorTimes.push_back(elapsedMs(timer));
    }

    std::printf("texts %d, cores %d\n", s_ids * int(s_targets.size()), QThread::idealThreadCount());
    std::printf("pretranslate_ms %.1f\n", median(runTimes));
    std::printf("anchor_ms %.1f\n", median(anchorTimes));
    std::printf("undo_ms %.1f\n", median(undoTimes));
    return 0;
}
