/*
 * Runs ProjectUiActions::runConsistencyCheck on a small two-language project and checks which
 * windows open, what the service is asked and which metrics events are queued. The run blocks in
 * modal windows, so a test registers its answers with ModalScript first and calls run() last; a
 * timer then finds the windows from inside the nested event loops. Service and clock come from
 * DependencyRegistry, where the fixture puts factories of fakes whose signals the answers emit by
 * hand. The fakes go with the run, so results are read afterwards from ServiceLog, the script's
 * list and the Metrics queue. Two tests remove the fake service and let the built-in one talk to
 * OnlineServiceStandIn.
 */
#include "core/DependencyRegistry.h"
#include "core/Error.h"
#include "core/Metrics.h"
#include "model/ConceptNode.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "project/GlobalSettings.h"
#include "project/ItemSelectionModel.h"
#include "project/ProjectController.h"
#include "services/consistency/ConsistencyCheckInfoDialog.h"
#include "services/consistency/ConsistencyCheckRequest.h"
#include "services/consistency/ConsistencyCheckService.h"
#include "services/consistency/ReviewTranslationIssuesDialog.h"
#include "services/consistency/StartConsistencyCheckDialog.h"
#include "ui/mainwindow/ConsistencyCheckClock.h"
#include "ui/mainwindow/ProjectUiActions.h"
#include "widgets/GProgressDialog.h"

#include "model/ModelTestSupport.h"
#include "support/OnlineServiceStandIn.h"
#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"
#include "ui/mainwindow/SilentReporter.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

using namespace ModelTestSupport;

// What the services of a test were asked; outlives them, as the run
// destroys its service before it returns.
struct ServiceLog {
    // In order of arrival. The concept pointers inside stay usable after the run because the
    // fixture's project is still alive.
    QList<ConsistencyCheckRequest> requests;
    int aborts = 0;
};

// Records the calls and answers nothing by itself: the test emits resultAvailable, checkFailed or
// checkAborted through the fixture's service pointer, and until then the progress dialog stays up.
class FakeService : public ConsistencyCheckService
{
public:
    // The tests answer while the progress dialog is up, through the loop as
    // the real client does.
    void startCheck(const ConsistencyCheckRequest& request) override { log->requests << request; }
    void abort() override { ++log->aborts; }

    // Must be set before the first call, as startCheck and abort both write through it. The
    // fixture's factory does so right after construction.
    ServiceLog* log = nullptr;
};

// Ticks and elapsed time of the test's choosing.
class FakeClock : public ConsistencyCheckClock
{
public:
    // Starting and stopping does nothing, so time stands still unless a test emits ticked()
    // itself. That makes the number of ticks exact.
    void startClock() override {}
    qint64 elapsedMilliseconds() const override { return elapsed; }
    void startTicks() override {}
    void stopTicks() override {}

    // In milliseconds, copied from the fixture's field when the factory makes the clock.
    qint64 elapsed = 0;
};

// Registers a factory of fakes under the name for the fixture's lifetime and
// hands out the last one made.
template <class Interface, class Fake>
class FakeFactory : public Constructor<Interface>
{
public:
    // The base class gets the class name of the fake, not of the interface. The pointer that last
    // refers to must outlive the factory, since create() writes through it.
    FakeFactory(Fake** last, std::function<void(Fake*)> setUp)
        : Constructor<Interface>(ConstructorBase::classNameOf(typeid(Fake)))
        , m_last(last)
        , m_setUp(std::move(setUp))
    {
    }
    // The caller owns the fake through the shared pointer, while the test keeps a plain pointer
    // that is valid just as long as the run holds the fake.
    QSharedPointer<Interface> create() override
    {
        auto* fake = new Fake;
        *m_last = fake;
        // Runs before the fake is handed out, so the run sees it fully prepared. An empty function
        // is allowed and skipped.
        if (m_setUp)
            m_setUp(fake);
        return QSharedPointer<Interface>(fake);
    }

private:
    Fake** m_last;
    std::function<void(Fake*)> m_setUp;
};

// Answers each modal window of the run as it comes up, by class name; a
// window without an answer is recorded and rejected, so no test can hang on it.
class ModalScript
{
public:
    ModalScript()
    {
        // A timer can reach the windows because exec() of a modal dialog runs an event loop of its
        // own, in which timeouts are still delivered while the test is stuck in run().
        QObject::connect(&m_watch, &QTimer::timeout, [this] { look(); });
        m_watch.start(10);
    }

    // One answer per class name: a second call for the same name replaces the first. The name is
    // compared with the exact class from the meta object, so an answer for a base class does not
    // catch a derived dialog.
    void on(const char* className, std::function<void(QWidget*)> answer) { m_answers[QString::fromLatin1(className)] = std::move(answer); }
    // For tests that run several times in one body. Without it the windows of the earlier run
    // would still be in the list the next comparison reads.
    void reset()
    {
        seen.clear();
        m_answers.clear();
    }

    QStringList seen;

private:
    void look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // The timer keeps firing while a window is up, so the one already handled is skipped. This
        // gives each appearance one entry in the list and one answer, even if the answer leaves
        // the window open.
        if (!modal || modal == m_current.data())
            return;
        // Stored before the answer is called, because the answer may run the event loop or close
        // the window.
        m_current = modal;
        const QString name = QString::fromLatin1(modal->metaObject()->className());
        seen << name;
        const auto answer = m_answers.find(name);
        if (answer != m_answers.end())
            answer->second(modal);
        else if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    }

    QTimer m_watch;
    // A QPointer becomes null when its window is destroyed, so a later dialog that happens to get
    // the same address still counts as new.
    QPointer<QWidget> m_current;
    std::map<QString, std::function<void(QWidget*)>> m_answers;
};

// "Run checks" opens once the stand-in's account reply has arrived.
void clickRunChecks(QWidget* dialog)
{
    auto* check = dialog->findChild<QPushButton*>(QStringLiteral("checkButton"));
    // qWaitFor keeps the event loop turning for up to five seconds so the reply can come in. On a
    // timeout ASSERT_TRUE records the failure and leaves this helper alone, without a click; the
    // calling answer carries on.
    ASSERT_TRUE(QTest::qWaitFor([check] { return check->isEnabled(); }, 5000));
    QTest::mouseClick(check, Qt::LeftButton);
}

// Found by type, not by object name, so it relies on the cancel button being the first push button
// inside the dialog.
QPushButton* cancelButton(QWidget* progress)
{
    return progress->findChild<QPushButton*>();
}

// Gives access to the bar's maximum, which is how the tests tell a paced bar from a busy one.
QProgressBar* bar(QWidget* progress)
{
    return progress->findChild<QProgressBar*>();
}

// Sets up a project that passes the early checks of a run: consent given, source language set and
// a second language to check. Tests add the concepts and then take away the one condition they are
// about.
class ConsistencyCheckRun : public ::testing::Test
{
protected:
    ConsistencyCheckRun()
        : controller(&reporter)
    {
        // Metrics has to be up and enabled before a run, as the tests read the events back from
        // its queue.
        Metrics::init(QStringLiteral("site"));
        Metrics::instance()->setEnabled(true);
        // Accepted by default so that the consent dialog stays out of the way; the test about
        // declining turns it off again.
        GlobalSettings().setConsistencyCheckAgreementAccepted(true);
        project = controller.newProject(QStringLiteral("generic-json"));
        for (const char* code : {"en-US", "de-DE"})
            addLanguage(project.data(), QString::fromLatin1(code));
        project->primaryLanguageProperty()->setValue(QStringLiteral("en-US"));
        addTranslationPackage(project.data(), QStringLiteral("main"));
        package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("main"));
        // The factory keeps the address of the fixture's service pointer and a lambda that
        // captures this, so the entry must be removed before the fixture goes.
        DependencyRegistry::instance()->setEntry(
            ConsistencyCheckService::registryName(),
            std::make_unique<FakeFactory<ConsistencyCheckService, FakeService>>(
                &service, [this](FakeService* fake) { fake->log = &serviceLog; }));
        // The lambda reads the fixture's elapsed value when the run creates its clock, not here. A
        // test can therefore set it up to the call of run().
        DependencyRegistry::instance()->setEntry(
            ConsistencyCheckClock::registryName(),
            std::make_unique<FakeFactory<ConsistencyCheckClock, FakeClock>>(
                &clock, [this](FakeClock* fake) { fake->elapsed = elapsed; }));
    }
    // The body runs before the members are destroyed, so the factories leave the registry while
    // the fields they point to still exist. The entries are global and would otherwise reach the
    // next test.
    ~ConsistencyCheckRun() override
    {
        DependencyRegistry::instance()->removeEntry(ConsistencyCheckService::registryName());
        DependencyRegistry::instance()->removeEntry(ConsistencyCheckClock::registryName());
        Metrics::shutdown();
    }

    // Gives the concept a text in both languages, so there is a source text and a translation to
    // check.
    ConceptNode* addConcept(const QString& name)
    {
        auto* concept = addPathNode<ConceptNode>(package, name);
        addTranslation(concept, QStringLiteral("en-US"), QString(), QStringLiteral("Hello"));
        addTranslation(concept, QStringLiteral("de-DE"), QString(), QStringLiteral("Hallo"));
        return concept;
    }

    // Returns when the run is over, with its windows closed. From then on service and clock
    // dangle, and the tests look at the log and the queued events instead.
    void run()
    {
        ProjectUiActions actions(&window, &controller);
        actions.runConsistencyCheck();
    }

    // The start dialog with its defaults, then whatever the test answers.
    void acceptOptions()
    {
        script.on("StartConsistencyCheckDialog", clickRunChecks);
    }

    // Covers everything queued since the fixture was built. Tests that run twice therefore look at
    // the last event rather than at the whole list.
    QStringList eventNames() const
    {
        QStringList names;
        for (const Metrics::Event& event : Metrics::instance()->queuedEvents())
            names << event.name;
        return names;
    }

    // Needs at least one queued event, since last() must not be called on an empty list. At the
    // end of a started run it is the finished event.
    QJsonObject lastEvent() const { return Metrics::instance()->queuedEvents().last().properties; }

    SettingsSandbox settings;
    // The start dialog asks it for the account's credits and the estimate.
    OnlineServiceStandIn onlineService;
    // Declared before the controller, whose constructor takes its address: members are built in
    // the order of declaration and destroyed in reverse.
    SilentReporter reporter;
    ProjectController controller;
    ProjectPtr project;
    PackageNode* package = nullptr;
    QWidget window;
    ModalScript script;
    ServiceLog serviceLog;
    // The fakes of the current run; they go with it.
    FakeService* service = nullptr;
    FakeClock* clock = nullptr;
    // Milliseconds the next run's clock will report. Set it before run(); changing it later does
    // not reach a clock already made.
    qint64 elapsed = 0;
};

// The events of a run that got as far as the service, in order. The started event is at index 2.
const QStringList s_fullRun{QStringLiteral("vx ai-check clicked"), QStringLiteral("vx ai-check agreed"),
                            QStringLiteral("vx ai-check started"), QStringLiteral("vx ai-check finished")};

// The fixture's project has languages and a package but no concepts, so the run stops before the
// first window and even before the clicked event.
TEST_F(ConsistencyCheckRun, ProjectWithoutIdsEndsWithoutDialogOrEvent)
{
    run();
    EXPECT_TRUE(script.seen.isEmpty());
    EXPECT_TRUE(eventNames().isEmpty());
    EXPECT_TRUE(serviceLog.requests.isEmpty());
}

// One language and no source language: the run explains the source language
// only, and Cancel ends it before anything is sent.
TEST_F(ConsistencyCheckRun, MissingSourceLanguageIsTheOnlyQuestion)
{
    addConcept(QStringLiteral("title"));
    project->primaryLanguageProperty()->setValue(QString());
    project->languages()->remove(0); // de-DE: the list is sorted by code
    QStringList texts;
    // The texts are collected in a list, so a second question would show up in the comparison
    // instead of overwriting the first.
    script.on("QMessageBox", [&texts](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        texts << box->text();
        box->button(QMessageBox::Cancel)->click();
    });
    run();
    EXPECT_EQ(texts, QStringList{QStringLiteral("No source language set!")});
    EXPECT_EQ(script.seen, QStringList{QStringLiteral("QMessageBox")});
    // Even the clicked event is missing, so the source language question comes before it.
    EXPECT_TRUE(eventNames().isEmpty());
    EXPECT_TRUE(serviceLog.requests.isEmpty());
}

// Clicked without agreed shows where the run stopped: after the event for the click, at the
// consent dialog, and before the start dialog.
TEST_F(ConsistencyCheckRun, DeclinedConsentEndsAfterTheClickEvent)
{
    addConcept(QStringLiteral("title"));
    GlobalSettings().setConsistencyCheckAgreementAccepted(false);
    script.on("ConsistencyCheckInfoDialog", [](QWidget* dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("mCloseButton")), Qt::LeftButton);
    });
    run();
    EXPECT_EQ(script.seen, QStringList{QStringLiteral("ConsistencyCheckInfoDialog")});
    EXPECT_EQ(eventNames(), QStringList{QStringLiteral("vx ai-check clicked")});
}

TEST_F(ConsistencyCheckRun, EmptyResultOpensTheReviewAndReportsSuccess)
{
    ConceptNode* first = addConcept(QStringLiteral("a"));
    addConcept(QStringLiteral("b"));
    ConceptNode* second = addConcept(QStringLiteral("c"));
    // Selected in reverse and without the concept b. The request must still name a before c, so
    // the order comes from the project and not from the selection, and the unselected concept
    // stays out.
    controller.selectionModel()->setSelection({second, first});
    // Just below four seconds, to show that the event cuts off to whole seconds: 3999 ms is
    // reported as 3 and falls into the segment 0-5.
    elapsed = 3999;
    acceptOptions();
    script.on("GProgressDialog",
              [this](QWidget*) { emit service->resultAvailable(ConsistencyCheckResultList(7, QString())); });
    run();

    // The review dialog has no answer here, so the script records and rejects it. That is enough
    // to prove it opens even for an empty result.
    EXPECT_EQ(script.seen, (QStringList{QStringLiteral("StartConsistencyCheckDialog"), QStringLiteral("GProgressDialog"),
                                        QStringLiteral("ReviewTranslationIssuesDialog")}));
    ASSERT_EQ(serviceLog.requests.size(), 1);
    const ConsistencyCheckRequest request = serviceLog.requests.first();
    EXPECT_EQ(request.sourceLanguage, QStringLiteral("en-US"));
    EXPECT_EQ(request.languageToCheck, QStringLiteral("de-DE"));
    EXPECT_EQ(request.concepts, (QList<ConceptNode*>{first, second}));
    EXPECT_TRUE(request.instructions.isEmpty());

    EXPECT_EQ(eventNames(), s_fullRun);
    const QJsonObject started = Metrics::instance()->queuedEvents().at(2).properties;
    EXPECT_EQ(started.value(QStringLiteral("num concepts")).toInt(), 2);
    EXPECT_EQ(started.value(QStringLiteral("num concepts (seg)")).toString(), QStringLiteral("2-10"));
    const QJsonObject finished = lastEvent();
    EXPECT_EQ(finished.value(QStringLiteral("status")).toString(), QStringLiteral("succeeded"));
    EXPECT_EQ(finished.value(QStringLiteral("num results")).toInt(), 0);
    EXPECT_EQ(finished.value(QStringLiteral("num results (seg)")).toString(), QStringLiteral("0"));
    EXPECT_EQ(finished.value(QStringLiteral("elapsed time")).toInt(), 3);
    EXPECT_EQ(finished.value(QStringLiteral("elapsed time (seg)")).toString(), QStringLiteral("0-5"));
}

// The bar runs one step a tick towards the estimate, which arrives queued,
// and turns busy on the tick that would reach it.
TEST_F(ConsistencyCheckRun, EstimatePacesTheBarUntilItTurnsBusy)
{
    const QString a = addConcept(QStringLiteral("a"))->translationId(0);
    const QString b = addConcept(QStringLiteral("b"))->translationId(0);
    // Reported as 45 whole seconds, which belongs to the segment 31-60.
    elapsed = 45999;
    QList<int> maximumAfterTick;
    int maximumBeforeDelivery = -1;
    int maximumAfterDelivery = -1;
    acceptOptions();
    script.on("GProgressDialog", [&](QWidget* progress) {
        QProgressBar* progressBar = bar(progress);
        // The run receives this signal through a queued connection, so the bar still has its
        // initial maximum of 30 on the next line.
        emit service->estimatedExecutionTime(10);
        maximumBeforeDelivery = progressBar->maximum();
        // Delivers the queued call at once, without returning to the event loop. Only after this
        // does the bar have the estimate of 10 as its maximum.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        maximumAfterDelivery = progressBar->maximum();
        // With an estimate of 10, ticks 1 to 9 leave the maximum at 10. Tick 10 would fill the
        // bar, so the maximum becomes 0, which QProgressBar shows as busy, and ticks 11 and 12
        // keep it there.
        for (int tick = 1; tick <= 12; ++tick) {
            emit clock->ticked();
            maximumAfterTick << progressBar->maximum();
        }
        ConsistencyCheckResultList result(3, QString());
        // IDs as the request names them: the review lists only those the
        // project has.
        for (const QString& id : {b, a})
            result.add({id, QStringLiteral("de-DE"), QString(), QStringLiteral("Servus"),
                        QStringLiteral("regional")});
        emit service->resultAvailable(result);
    });
    QStringList reviewed;
    script.on("ReviewTranslationIssuesDialog", [&](QWidget* dialog) {
        // The cast relies on the script having matched the class name. The IDs must be read before
        // reject(), as the dialog goes with the run.
        reviewed = static_cast<ReviewTranslationIssuesDialog*>(dialog)->shownTranslationIds();
        static_cast<QDialog*>(dialog)->reject();
    });
    run();

    EXPECT_EQ(maximumBeforeDelivery, 30);
    EXPECT_EQ(maximumAfterDelivery, 10);
    EXPECT_EQ(maximumAfterTick, (QList<int>{10, 10, 10, 10, 10, 10, 10, 10, 10, 0, 0, 0}));
    // The result named b before a, yet the review lists a first.
    EXPECT_EQ(reviewed, (QStringList{a, b}));
    const QJsonObject finished = lastEvent();
    EXPECT_EQ(finished.value(QStringLiteral("status")).toString(), QStringLiteral("succeeded"));
    EXPECT_EQ(finished.value(QStringLiteral("num results")).toInt(), 2);
    EXPECT_EQ(finished.value(QStringLiteral("num results (seg)")).toString(), QStringLiteral("1-10"));
    EXPECT_EQ(finished.value(QStringLiteral("elapsed time")).toInt(), 45);
    EXPECT_EQ(finished.value(QStringLiteral("elapsed time (seg)")).toString(), QStringLiteral("31-60"));
}

// Cancel and the window frame's close button both ask the service to stop;
// the dialog waits for its answer and the run ends quietly.
TEST_F(ConsistencyCheckRun, CancelWaitsForTheAbortAndEndsWithoutReview)
{
    struct Case {
        const char* name;
        std::function<void(QWidget*)> cancel;
    };
    const Case cases[] = {
        {"Cancel button", [](QWidget* progress) { QTest::mouseClick(cancelButton(progress), Qt::LeftButton); }},
        {"window frame",
         [](QWidget* progress) {
             // Sends the close through the window system layer, as a click on the frame would.
             // Synchronous delivery matters: the abort count is read straight after this call, and
             // a queued event would not have arrived by then.
             QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
                 progress->windowHandle());
         }},
    };
    addConcept(QStringLiteral("title"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log belongs to the fixture and lives through both cases; without a fresh one the
        // second case would count two aborts.
        serviceLog = ServiceLog();
        ModalScript& cancelling = script;
        cancelling.reset();
        // This and the next three values start out wrong on purpose, so the checks fail if the
        // progress dialog never came up.
        int abortsAfterCancel = -1;
        QString textWhileWaiting;
        bool enabledWhileWaiting = true;
        bool openWhileWaiting = false;
        cancelling.on("StartConsistencyCheckDialog", [](QWidget* dialog) {
            clickRunChecks(dialog);
        });
        cancelling.on("GProgressDialog", [&](QWidget* progress) {
            c.cancel(progress);
            abortsAfterCancel = serviceLog.aborts;
            // Let the loop turn before the service answers.
            QTimer::singleShot(20, progress, [&, progress] {
                textWhileWaiting = cancelButton(progress)->text();
                enabledWhileWaiting = cancelButton(progress)->isEnabled();
                openWhileWaiting = progress->isVisible();
                // Only this answer lets the dialog close. Until here it is still visible, with its
                // button disabled and reading "Aborting".
                emit service->checkAborted();
            });
        });
        run();

        EXPECT_EQ(abortsAfterCancel, 1);
        EXPECT_EQ(textWhileWaiting, QStringLiteral("Aborting"));
        EXPECT_FALSE(enabledWhileWaiting);
        EXPECT_TRUE(openWhileWaiting);
        EXPECT_EQ(cancelling.seen,
                  (QStringList{QStringLiteral("StartConsistencyCheckDialog"), QStringLiteral("GProgressDialog")}));
        // The queue now holds the events of the earlier case too, so just the last one is checked.
        EXPECT_EQ(lastEvent().value(QStringLiteral("status")).toString(), QStringLiteral("aborted"));
    }
}

// A failure is shown with the service's text, also when that text is the
// word an abort leaves behind.
TEST_F(ConsistencyCheckRun, FailureShowsTheServiceMessage)
{
    addConcept(QStringLiteral("title"));
    // The second message is the word an abort would leave, so a run that told failure and abort
    // apart by text would miss the message box and report the wrong status.
    for (const char* message : {"Quota exceeded", "canceled"}) {
        SCOPED_TRACE(message);
        ModalScript& failing = script;
        failing.reset();
        QString text;
        QString details;
        failing.on("StartConsistencyCheckDialog", [](QWidget* dialog) {
            clickRunChecks(dialog);
        });
        failing.on("GProgressDialog",
                   [this, message](QWidget*) { emit service->checkFailed(QString::fromLatin1(message)); });
        failing.on("QMessageBox", [&](QWidget* widget) {
            auto* box = static_cast<QMessageBox*>(widget);
            text = box->text();
            details = box->informativeText();
            box->accept();
        });
        run();

        EXPECT_EQ(failing.seen, (QStringList{QStringLiteral("StartConsistencyCheckDialog"),
                                             QStringLiteral("GProgressDialog"), QStringLiteral("QMessageBox")}));
        EXPECT_EQ(text, QStringLiteral("Online service failed"));
        // Trimmed because just the words of the message matter here, not white space around them.
        EXPECT_EQ(details.trimmed(), QString::fromLatin1(message));
        EXPECT_EQ(lastEvent().value(QStringLiteral("status")).toString(), QStringLiteral("failed"));
        EXPECT_EQ(lastEvent().value(QStringLiteral("num results")).toInt(), 0);
    }
}

// Without a registered factory the run uses the online client itself.
TEST_F(ConsistencyCheckRun, BuiltInServiceChecksOnTheOnlineServiceUntilTheReview)
{
    // Only the service entry goes. The clock stays the fake one, so no ticks move the bar in this
    // test.
    DependencyRegistry::instance()->removeEntry(ConsistencyCheckService::registryName());
    OnlineServiceStandIn& stand = onlineService;
    ConceptNode* concept = addConcept(QStringLiteral("title"));
    const QString id = concept->translationId(0);
    OnlineServiceStandIn::ConsistencyCheckJob job;
    // One reply that the job is still being processed, then one with the result: the two GET
    // requests counted below.
    job.processingReplies = 1;
    job.changes = QJsonArray{OnlineServiceStandIn::change(id, QStringLiteral("de-DE"), QString(),
                                                          QStringLiteral("Hallo!"), QStringLiteral("punctuation"))};
    stand.setConsistencyCheckJob(job);
    acceptOptions();
    // The empty answer is needed, as the script would otherwise reject the progress dialog and end
    // the check early.
    script.on("GProgressDialog", [](QWidget*) {}); // the service ends it
    QStringList reviewed;
    script.on("ReviewTranslationIssuesDialog", [&](QWidget* dialog) {
        reviewed = static_cast<ReviewTranslationIssuesDialog*>(dialog)->shownTranslationIds();
        static_cast<QDialog*>(dialog)->reject();
    });
    run();

    EXPECT_EQ(script.seen, (QStringList{QStringLiteral("StartConsistencyCheckDialog"), QStringLiteral("GProgressDialog"),
                                        QStringLiteral("ReviewTranslationIssuesDialog")}));
    EXPECT_EQ(reviewed, QStringList{id});
    EXPECT_EQ(stand.requestsTo("GET", OnlineServiceStandIn::consistencyCheckPath(QStringLiteral("J"))).size(), 2);
    EXPECT_EQ(lastEvent().value(QStringLiteral("status")).toString(), QStringLiteral("succeeded"));
    EXPECT_EQ(lastEvent().value(QStringLiteral("num results")).toInt(), 1);
}

// The same built-in service, now cancelled: the abort must reach the server as a single DELETE for
// the job, and no review may follow.
TEST_F(ConsistencyCheckRun, BuiltInServiceCancelsTheJobOnAbort)
{
    DependencyRegistry::instance()->removeEntry(ConsistencyCheckService::registryName());
    OnlineServiceStandIn& stand = onlineService;
    OnlineServiceStandIn::ConsistencyCheckJob job;
    // Far more replies than the test will fetch, so the job cannot finish before the click on
    // Cancel.
    job.processingReplies = 1000;
    stand.setConsistencyCheckJob(job);
    addConcept(QStringLiteral("title"));
    acceptOptions();
    script.on("GProgressDialog", [](QWidget* progress) {
        QTest::mouseClick(cancelButton(progress), Qt::LeftButton);
    });
    run();

    EXPECT_EQ(script.seen,
              (QStringList{QStringLiteral("StartConsistencyCheckDialog"), QStringLiteral("GProgressDialog")}));
    EXPECT_EQ(stand.requestsTo("DELETE", OnlineServiceStandIn::consistencyCheckPath(QStringLiteral("J"))).size(), 1);
    EXPECT_EQ(lastEvent().value(QStringLiteral("status")).toString(), QStringLiteral("aborted"));
}

} // namespace
