// The estimate the pre-translation dialog recomputes on every click: a
// project of 50,000 IDs in "en" and five target languages, all checked, all
// IDs (no selection), empty targets. Each of 10 clicks on "overwriteExisting"
// recomputes it synchronously; the click is timed. The anchor, in the same
// run: a plain loop summing the UTF-16 lengths of the same source texts once
// per language. The online service is the loopback stand-in (account and
// translators only). Prints the medians as estimate_ms and anchor_ms.

#include "services/translation/PreTranslateDialog.h"
#include "services/translation/TranslationCache.h"

#include "model/ModelTestSupport.h"
#include "model/PackageNode.h"
#include "support/OnlineServiceStandIn.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkProxy>
#include <QPushButton>
#include <QDeadlineTimer>

#include <cstdio>
#include <vector>

using namespace ModelTestSupport;

namespace {

using BenchTiming::elapsedMs;
using BenchTiming::median;

constexpr int s_ids = 50000;
constexpr int s_clicks = 10;
// The wait in main compares the number of chosen languages with a literal 5, so that number has to
// change together with this list.
const QStringList s_targets{QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("es"), QStringLiteral("it"),
                            QStringLiteral("nl")};

// Even and odd IDs get texts of different length: i = 0 gives 37 UTF-16 units and i = 1 gives 49.
// Those two alone would add 86 per language, or 430 over five languages, to both the estimate and
// the anchor.
QString sourceText(int i)
{
    return i % 2 ? QStringLiteral("Save the current document number %1 before closing").arg(i)
                 : QStringLiteral("Hello {name}, you have %1 new messages").arg(i);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);

    OnlineServiceStandIn standIn;
    QJsonArray targets;
    for (const QString& code : s_targets)
        targets.append(code);
    standIn.setTranslators(QJsonObject{{QStringLiteral("google"), targets}});
    TranslationCache::instance()->clear();

    const ProjectPtr project = makeProject(definition(QStringLiteral("json")));
    addLanguage(project.data(), QStringLiteral("en"));
    for (const QString& code : s_targets)
        addLanguage(project.data(), code);
    project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
    PackageNode* package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("app"));
    QList<ConceptNode*> concepts;
    for (int i = 0; i < s_ids; ++i) {
        ConceptNode* concept = addPathNode<ConceptNode>(package, QStringLiteral("item%1").arg(i));
        addTranslation(concept, QStringLiteral("en"), QString(), sourceText(i));
        for (const QString& code : s_targets)
            addTranslation(concept, code, QString(), QString());
        concepts << concept;
    }

    PreTranslateDialog dialog(nullptr, project, {});
    dialog.show();
    auto* translate = dialog.findChild<QPushButton*>(QStringLiteral("translateButton"));
    const QDeadlineTimer deadline(30000);
    // The dialog fills itself from replies that arrive through the event loop, so events are
    // processed here until the button is enabled and all five languages are chosen. The deadline
    // of 30 seconds keeps a dialog that never gets there from hanging the benchmark.
    while (!(translate->isEnabled() && dialog.languagesToTranslate().size() == 5) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!translate->isEnabled()) {
        std::fprintf(stderr, "the dialog never became ready\n");
        return 1;
    }
    auto* overwrite = dialog.findChild<QCheckBox*>(QStringLiteral("overwriteExisting"));
    auto* status = dialog.findChild<QLabel*>(QStringLiteral("statusLabel"));

    std::vector<double> estimateTimes;
    QElapsedTimer timer;
    // Each click flips the box, so the ten clicks measure both states five times and leave it as
    // it was. As every target text is empty, there is nothing to overwrite and the estimate is the
    // same in both states.
    for (int i = 0; i < s_clicks; ++i) {
        timer.start();
        // click() emits its signals before it returns, so a recomputation connected directly is
        // finished when the time is read.
        overwrite->click();
        estimateTimes.push_back(elapsedMs(timer));
    }

    std::vector<double> anchorTimes;
    qint64 anchorSum = 0;
    for (int i = 0; i < s_clicks; ++i) {
        timer.start();
        qint64 sum = 0;
        for (int language = 0; language < s_targets.size(); ++language) {
            // as_const keeps the range loop from detaching the list, which would add a copy to the
            // time if its data were shared.
            for (const ConceptNode* concept : std::as_const(concepts))
                sum += concept->translationText(QString(), QStringLiteral("en")).size();
        }
        anchorTimes.push_back(elapsedMs(timer));
        // Keeping the sum for the check below also means the compiler cannot drop the timed loop
        // as unused work.
        anchorSum = sum;
    }

    // Both sides count UTF-16 units over all IDs and languages, so they must agree exactly. A
    // difference means the dialog timed another amount of work than the anchor, and the times
    // could not be compared.
    if (dialog.estimateCharacters() != anchorSum) {
        std::fprintf(stderr, "estimate %lld differs from the anchor's %lld\n", qlonglong(dialog.estimateCharacters()),
                     qlonglong(anchorSum));
        return 1;
    }
    std::printf("ids %d, languages %d, characters %lld\n", s_ids, int(s_targets.size()), qlonglong(anchorSum));
    std::printf("status %s\n", qPrintable(status->text()));
    std::printf("estimate_ms %.1f\n", median(estimateTimes));
    std::printf("anchor_ms %.1f\n", median(anchorTimes));
    return 0;
}
