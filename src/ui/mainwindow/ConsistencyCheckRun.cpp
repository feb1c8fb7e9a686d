#include "ui/mainwindow/ProjectUiActions.h"

#include "core/DependencyRegistry.h"
#include "core/Metrics.h"
#include "model/ConceptNode.h"
#include "model/Project.h"
#include "project/GlobalSettings.h"
#include "project/ItemSelectionModel.h"
#include "project/ProjectController.h"
#include "property/PropertyValues.h"
#include "services/consistency/ConsistencyCheckInfoDialog.h"
#include "services/consistency/ConsistencyCheckRequest.h"
#include "services/consistency/ConsistencyCheckResultList.h"
#include "services/consistency/ConsistencyCheckService.h"
#include "services/consistency/ReviewTranslationIssuesDialog.h"
#include "services/consistency/StartConsistencyCheckDialog.h"
#include "ui/mainwindow/ConsistencyCheckClock.h"
#include "widgets/GMessageBox.h"
#include "widgets/GProgressDialog.h"

#include <QVariantHash>

namespace {

// How the service ended the run. Kept apart from the failure text: a
// service may well fail with the text "canceled", and a failure without any
// text is still no success.
enum class RunEnd { Open, Result, Failure, Abort };

} // namespace

void ProjectUiActions::runConsistencyCheck()
{
    if (!checkMachineTranslationLanguages(
            tr("This language is used as reference for consistency check."),
            tr("The consistency check requires a second language (in addition to source language) to be checked")))
        return;
    const ProjectPtr project = m_controller->project();
    if (!project || !project->hasTreeNodes())
        return;
    Metrics::trackEvent(QStringLiteral("vx ai-check clicked"));

    if (!GlobalSettings().consistencyCheckAgreementAccepted()) {
        ConsistencyCheckInfoDialog consent(m_mainWindow);
        if (consent.exec() != QDialog::Accepted)
            return;
    }
    Metrics::trackEvent(QStringLiteral("vx ai-check agreed"));

    StartConsistencyCheckDialog options(m_mainWindow, project, m_controller->selectionModel()->selectedConcepts());
    if (options.exec() != QDialog::Accepted)
        return;
    const QList<ConceptNode*> concepts = options.conceptsToCheck();
    const int conceptCount = int(concepts.size());
    Metrics::trackEvent(QStringLiteral("vx ai-check started"),
                        {{QStringLiteral("num concepts"), conceptCount},
                         {QStringLiteral("num concepts (seg)"), Metrics::bucket(conceptCount, {1, 10, 100})}});

    DependencyRegistry* registry = DependencyRegistry::instance();
    const QSharedPointer<ConsistencyCheckService> service =
        registry->create<ConsistencyCheckService, ConsistencyCheckService>(ConsistencyCheckService::registryName());
    ConsistencyCheckResultList result;
    QString failure;
    RunEnd end = RunEnd::Open;
    const QSharedPointer<ConsistencyCheckClock> clock =
        registry->create<ConsistencyCheckClock, ConsistencyCheckClock>(ConsistencyCheckClock::registryName());
    clock->startClock();

    service->startCheck({project->primaryLanguageProperty()->value(), options.languageToCheck(), concepts,
                         options.instructions()});

    GProgressDialog progress(tr("Checking translations..."), 0, 30, m_mainWindow, Qt::Sheet);
    // A fresh bar stands below its minimum; one step a second from 0 reaches
    // the estimate when the estimated time is up.
    progress.setValue(0);

    // The service answers only through the event loop; the first answer ends
    // the run, whatever may trail it.
    const auto finish = [&](RunEnd how) {
        if (end != RunEnd::Open)
            return false;
        end = how;
        progress.close();
        return true;
    };
    connect(service.data(), &ConsistencyCheckService::estimatedExecutionTime, &progress, &GProgressDialog::setMaximum,
            Qt::QueuedConnection);
    connect(service.data(), &ConsistencyCheckService::resultAvailable, &progress,
            [&](const ConsistencyCheckResultList& list) {
                if (finish(RunEnd::Result))
                    result = list;
            });
    connect(service.data(), &ConsistencyCheckService::checkFailed, &progress, [&](const QString& message) {
        if (finish(RunEnd::Failure))
            failure = message;
    });
    connect(service.data(), &ConsistencyCheckService::checkAborted, &progress, [&] {
        if (finish(RunEnd::Abort))
            failure = QStringLiteral("canceled");
    });
    // The dialog's Cancel and its window frame's close button both arrive
    // here; the dialog stays until the service confirms.
    connect(&progress, &GProgressDialog::cancelClicked, service.data(), [&] {
        service->abort();
        progress.setCancelText(tr("Aborting"));
        progress.setCancelEnabled(false);
    });
    connect(clock.data(), &ConsistencyCheckClock::ticked, &progress, [&] {
        // From the moment the estimate is used up, the bar only says "busy".
        if (progress.value() + 1 >= progress.maximum())
            progress.setMaximum(progress.minimum());
        progress.setValue(progress.value() + 1);
    });

    clock->startTicks();
    progress.exec();
    clock->stopTicks();
    const int seconds = int(clock->elapsedMilliseconds() / 1000);

    QString status;
    switch (end) {
    case RunEnd::Result:
        status = QStringLiteral("succeeded");
        break;
    case RunEnd::Failure:
        status = QStringLiteral("failed");
        break;
    // Open: the dialog went without an answer (the program quitting, say).
    case RunEnd::Open:
    case RunEnd::Abort:
        status = QStringLiteral("aborted");
        break;
    }
    if (end == RunEnd::Result) {
        ReviewTranslationIssuesDialog review(m_mainWindow, project, result);
        review.exec();
    } else if (end == RunEnd::Failure) {
        GMessageBox::critical(tr("Online service failed"), failure);
    }

    const int resultCount = result.count();
    Metrics::trackEvent(QStringLiteral("vx ai-check finished"),
                        {{QStringLiteral("status"), status},
                         {QStringLiteral("num results"), resultCount},
                         {QStringLiteral("num results (seg)"), Metrics::bucket(resultCount, {0, 10, 100})},
                         {QStringLiteral("elapsed time"), seconds},
                         {QStringLiteral("elapsed time (seg)"), Metrics::bucket(seconds, {5, 10, 30, 60, 300})}});
}
