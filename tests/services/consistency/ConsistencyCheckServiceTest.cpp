#include "services/consistency/ConsistencyCheckService.h"

#include "model/ConceptNode.h"
#include "model/PackageNode.h"
#include "services/consistency/ConsistencyCheckRequest.h"
#include "services/translation/VerbatrixOnlineAdapter.h"

#include "model/ModelTestSupport.h"
#include "support/OnlineServiceStandIn.h"
#include "support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace ModelTestSupport;

// Waits between re-polls and abort retries are 2000 ms; these bounds only
// order events, with room for a loaded machine.
constexpr int s_soonMs = 1500;
// One 2000 ms interval plus 600 ms of slack: after this wait, a poll or an abort retry that was
// pending at its start has had its turn.
constexpr int s_afterRetryMs = 2600;

// GET on this path asks for the job's status and DELETE cancels it, so the method alone tells
// polls and cancels apart.
const QByteArray s_jobPath = "/api/v1/consistency-check/J";

// Every signal of the service, in order, with its time.
struct Recorder
{
    // The lambdas capture this without a context object, so the connections last as long as the
    // service. The Recorder must stay at its address while signals can still arrive, and a copy of
    // it would receive nothing.
    explicit Recorder(ConsistencyCheckService* service)
    {
        // Gives for example "cost 20 w2"; with an empty warning the blank after the number stays.
        QObject::connect(service, &ConsistencyCheckService::estimatedCost, [this](int quota, const QString& warning) {
            record(QStringLiteral("cost %1 %2").arg(quota).arg(warning));
        });
        QObject::connect(service, &ConsistencyCheckService::estimatedExecutionTime,
                         [this](int seconds) { record(QStringLiteral("time %1").arg(seconds)); });
        QObject::connect(service, &ConsistencyCheckService::resultAvailable,
                         [this](const ConsistencyCheckResultList& list) {
                             // Holds the list of the latest resultAvailable; an earlier one is
                             // overwritten.
                             result = list;
                             record(QStringLiteral("result"));
                         });
        QObject::connect(service, &ConsistencyCheckService::checkFailed,
                         [this](const QString& message) { record(QStringLiteral("failed: ") + message); });
        QObject::connect(service, &ConsistencyCheckService::checkAborted,
                         [this] { record(QStringLiteral("aborted")); });
    }
    // Appends to both lists together, so the same index in events and times belongs to one signal.
    void record(const QString& event)
    {
        events << event;
        times << steadyNowMs();
    }
    // Gives the time of the first event with this text, so of two "time 45" entries the earlier
    // one counts. A missing event has index -1, which is out of range for times and gives -1.
    qint64 timeOf(const QString& event) const { return times.value(events.indexOf(event), -1); }
    // Runs the event loop until at least count events are in, and returns false on timeout. It
    // returns as soon as the count is reached, so a test that must rule out a further event has to
    // wait again afterwards.
    bool waitForEvents(int count, int timeoutMs = 15000)
    {
        return QTest::qWaitFor([&] { return events.size() >= count; }, timeoutMs);
    }

    QStringList events;
    QList<qint64> times;
    ConsistencyCheckResultList result;
};

class ConsistencyCheckServiceTest : public ::testing::Test
{
protected:
    // Builds package "app" with "greet" and "bye", both translated in both languages, so the id
    // "app:greet" that setJob puts into its change names a real concept.
    ConsistencyCheckServiceTest()
        : project(makeProject(definition(QStringLiteral("test"))))
    {
        for (const char* code : {"en-US", "de-DE"})
            addLanguage(project.data(), QString::fromLatin1(code));
        addTranslationPackage(project.data(), QStringLiteral("app"));
        package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("app"));
        for (const char* name : {"greet", "bye"}) {
            auto* concept = addPathNode<ConceptNode>(package, QString::fromLatin1(name));
            addTranslation(concept, QStringLiteral("en-US"), QString(), QStringLiteral("Hello"));
            addTranslation(concept, QStringLiteral("de-DE"), QString(), QStringLiteral("Hallo"));
            concepts << concept;
        }
        // Qt can carry a custom type through a queued connection or a QVariant only when its meta
        // type is known.
        qRegisterMetaType<QNetworkReply*>();
    }
    // The override is set through a static function and does not belong to one service, so it is
    // put back to 0 here; otherwise the 1000 ms of one test would carry over into the next.
    ~ConsistencyCheckServiceTest() override { VerbatrixOnlineAdapter::setReplyTimeoutOverride(0); }

    // Takes the first conceptCount concepts; 0 gives a request without concepts, which the
    // estimate test uses for its refused case. Calls with the same count give equal requests, so a
    // test can build one again to compare it with what was sent.
    ConsistencyCheckRequest request(int conceptCount = 2) const
    {
        return {QStringLiteral("en-US"), QStringLiteral("de-DE"), concepts.mid(0, conceptCount), QString()};
    }
    QList<HttpRequest> statusRequests() const { return stand.requestsTo("GET", s_jobPath); }
    QList<HttpRequest> cancelRequests() const { return stand.requestsTo("DELETE", s_jobPath); }
    // Sets up a job that answers "processing" processingReplies times and then delivers one
    // change: 2 means three polls, 0 means that the first poll gets the result. A value of 1000
    // keeps the job running for the length of a test. startDelayMs holds back the start reply, and
    // with it the job id.
    void setJob(int processingReplies, int startDelayMs = 0)
    {
        OnlineServiceStandIn::ConsistencyCheckJob job;
        job.processingReplies = processingReplies;
        job.startDelayMs = startDelayMs;
        job.changes = QJsonArray{OnlineServiceStandIn::change(QStringLiteral("app:greet"), QStringLiteral("de-DE"),
                                                              QString(), QStringLiteral("Hallo!"),
                                                              QStringLiteral("punctuation"))};
        stand.setConsistencyCheckJob(job);
    }

    // The order of these members matters: recorder takes the address of service and so must come
    // after it, and as members are destroyed in reverse, service is gone before project and stand
    // are.
    OnlineServiceStandIn stand;
    ProjectPtr project;
    PackageNode* package = nullptr;
    QList<ConceptNode*> concepts;
    ConsistencyCheckService service;
    Recorder recorder{&service};
};

} // namespace

// Two "processing" replies make three polls: one right after the start reply and one 2000 ms after
// each of the two replies. The third poll brings the result.
TEST_F(ConsistencyCheckServiceTest, PollsAtOnceThenTwoSecondsAfterEachProcessing)
{
    setJob(2);
    service.startCheck(request());
    EXPECT_TRUE(stand.received.isEmpty()) << "nothing answers inside the call";
    ASSERT_TRUE(recorder.waitForEvents(2));
    EXPECT_EQ(recorder.events, (QStringList{QStringLiteral("time 45"), QStringLiteral("result")}));

    const QList<HttpRequest> polls = statusRequests();
    ASSERT_EQ(polls.size(), 3);
    EXPECT_LT(polls.at(0).arrivalMs - recorder.timeOf(QStringLiteral("time 45")), s_soonMs) << "first poll at once";
    // The gap is nominally 2000 ms, but a first poll that arrives 100 ms late makes it look like
    // 1900, hence the lower bound of 1500.
    EXPECT_GE(polls.at(1).arrivalMs - polls.at(0).arrivalMs, s_soonMs);
    EXPECT_GE(polls.at(2).arrivalMs - polls.at(1).arrivalMs, s_soonMs);
    EXPECT_EQ(recorder.result.translationIds(), QStringList{QStringLiteral("app:greet")});
    EXPECT_EQ(recorder.result.quotaUsed(), 7);
    // Compares parsed objects, so key order and white space do not matter. If no request came,
    // value(0) gives an empty one and the comparison fails instead of reading past the list.
    EXPECT_EQ(QJsonDocument::fromJson(stand.requestsTo("POST", "/api/v1/consistency-check").value(0).body).object(),
              VerbatrixOnlineAdapter::consistencyCheckBody(request()));
}

TEST_F(ConsistencyCheckServiceTest, StatusErrorsOtherThanProcessingFailTheRun)
{
    // Four answers that end a run at its first poll: a status that differs from "processing" just
    // by its capital, an HTTP error, JSON cut off inside the array, and a change with nothing but
    // its id. The last two arrive with HTTP status 200, so the body has to be examined as well.
    struct Case
    {
        const char* name;
        HttpAnswer answer;
        QString event;
    } const cases[] = {
        {"capital Processing", OnlineServiceStandIn::errorReply(200, QStringLiteral("Processing")),
         QStringLiteral("failed: Processing")},
        {"server error", OnlineServiceStandIn::errorReply(500, QStringLiteral("Job failed")),
         QStringLiteral("failed: Job failed")},
        {"truncated", HttpAnswer::json(200, R"({"status":"ok","changes":[)"),
         QStringLiteral("failed: Received empty or invalid server response (path: %1, status: 200)")
             .arg(QString::fromLatin1(s_jobPath))},
        {"incomplete change", HttpAnswer::json(200, R"({"status":"ok","changes":[{"translation_id":"app:greet"}]})"),
         QStringLiteral("failed: received incomplete result from server")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsistencyCheckService run;
        Recorder events(&run);
        stand.route("GET", s_jobPath, QList<HttpAnswer>{c.answer});
        run.startCheck(request());
        ASSERT_TRUE(events.waitForEvents(2));
        EXPECT_EQ(events.events, (QStringList{QStringLiteral("time 45"), c.event}));
    }
    QTest::qWait(s_afterRetryMs);
    // The received requests are not cleared between the cases, so 4 stands for one poll in each of
    // them.
    EXPECT_EQ(statusRequests().size(), 4) << "no failure is polled again";
}

// Estimates may overlap, and they are reported as their replies come in, not as they were asked
// for. A refused estimate comes through the same checkFailed signal as a failed check.
TEST_F(ConsistencyCheckServiceTest, EstimatesAnswerInReplyOrderAndFailuresGoThroughCheckFailed)
{
    stand.route("POST", "/api/v1/consistency-check-estimate", [](const HttpRequest& request) {
        // The handler derives its answer from the number of ids: 1 gives "cost 10 w1" after 400
        // ms, 2 gives "cost 20 w2" at once, and 0 is refused with 402. So each event shows which
        // request it belongs to.
        const int ids = QJsonDocument::fromJson(request.body).object().value(QLatin1String("num_ids")).toInt();
        if (ids == 0)
            return OnlineServiceStandIn::errorReply(402, QStringLiteral("Out of credits"));
        HttpAnswer answer = OnlineServiceStandIn::ok(
            {{QStringLiteral("estimated_quota"), ids * 10}, {QStringLiteral("warning"), QStringLiteral("w%1").arg(ids)}});
        // The first request is answered last.
        answer.delayMs = ids == 1 ? 400 : 0;
        return answer;
    });
    service.requestEstimate(request(1));
    service.requestEstimate(request(2));
    ASSERT_TRUE(recorder.waitForEvents(2));
    EXPECT_EQ(recorder.events, (QStringList{QStringLiteral("cost 20 w2"), QStringLiteral("cost 10 w1")}));

    service.requestEstimate(request(0));
    ASSERT_TRUE(recorder.waitForEvents(3));
    EXPECT_EQ(recorder.events.last(), QStringLiteral("failed: Out of credits"));
    // An estimate starts no job, so there is nothing to poll.
    EXPECT_TRUE(statusRequests().isEmpty());
}

TEST_F(ConsistencyCheckServiceTest, HeldPollEndsThroughTheWatchdog)
{
    VerbatrixOnlineAdapter::setReplyTimeoutOverride(1000);
    ConsistencyCheckService run;
    Recorder events(&run);
    stand.route("GET", s_jobPath, QList<HttpAnswer>{HttpAnswer::hold()});
    run.startCheck(request());
    ASSERT_TRUE(events.waitForEvents(2));
    EXPECT_EQ(events.events, (QStringList{QStringLiteral("time 45"),
                                          QStringLiteral("failed: Server request timed out (path: %1)")
                                              .arg(QString::fromLatin1(s_jobPath))}));
}

// The id ".." is not empty, yet as the last segment of a URL path it would name the parent path
// instead of a job. The start therefore counts as an invalid reply, and no "time" event comes
// before the failure.
TEST_F(ConsistencyCheckServiceTest, StartWithoutUsableJobIdFailsWithoutPolling)
{
    stand.route("POST", "/api/v1/consistency-check",
                QList<HttpAnswer>{HttpAnswer::json(200, R"({"status":"ok","job_id":".."})")});
    service.startCheck(request());
    ASSERT_TRUE(recorder.waitForEvents(1));
    EXPECT_EQ(recorder.events, QStringList{QStringLiteral("failed: Received empty or invalid server response "
                                                          "(path: /api/v1/consistency-check, status: 200)")});
    // After a usable start reply the first poll follows at once, so a short wait is enough here;
    // the one request counted is the POST.
    QTest::qWait(100);
    EXPECT_EQ(stand.received.size(), 1);
}

// The job id arrives only with the start reply: the abort waits for it,
// then drops the status request in flight and cancels the job.
TEST_F(ConsistencyCheckServiceTest, AbortWhileStartingRetriesUntilTheJobIdIsKnown)
{
    // The abort comes at about 0 ms and finds no job id. The start reply follows at 500 ms and the
    // first poll right after it, which is then held, so it is still in flight when the abort is
    // retried at about 2000 ms.
    setJob(1, 500);
    stand.route("GET", s_jobPath, QList<HttpAnswer>{HttpAnswer::hold()});
    service.startCheck(request());
    const qint64 abortedAt = steadyNowMs();
    service.abort();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !statusRequests().isEmpty(); }, 10000));
    // The id is known by now, but the cancel still waits for the retry.
    EXPECT_TRUE(cancelRequests().isEmpty());
    ASSERT_TRUE(recorder.waitForEvents(2));
    EXPECT_EQ(recorder.events, (QStringList{QStringLiteral("time 45"), QStringLiteral("aborted")}));
    ASSERT_EQ(cancelRequests().size(), 1);
    EXPECT_GE(cancelRequests().first().arrivalMs - abortedAt, s_soonMs);
    QTest::qWait(200);
    EXPECT_EQ(recorder.events.size(), 2) << "the aborted status request reports nothing";
}

// An abort that finds no job at its retry sends no cancel and emits no checkAborted. In both cases
// the start is answered after 300 ms and the run is over long before the retry at 2000 ms: once
// through the refusal, once through a result at the first poll.
TEST_F(ConsistencyCheckServiceTest, AbortWhileStartingEndsWithTheStartsOwnOutcome)
{
    struct Case
    {
        const char* name;
        bool failStart;
        QStringList events;
    } const cases[] = {
        {"failed start", true, {QStringLiteral("failed: Job refused")}},
        {"result before the retry", false, {QStringLiteral("time 45"), QStringLiteral("result")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the requests of the case before, so that the cancel count below belongs to this
        // case alone.
        stand.received.clear();
        setJob(0);
        if (c.failStart) {
            HttpAnswer refused = OnlineServiceStandIn::errorReply(500, QStringLiteral("Job refused"));
            refused.delayMs = 300;
            stand.route("POST", "/api/v1/consistency-check", QList<HttpAnswer>{refused});
        } else {
            setJob(0, 300);
        }
        ConsistencyCheckService run;
        Recorder events(&run);
        run.startCheck(request());
        run.abort();
        QTest::qWait(s_afterRetryMs);
        EXPECT_EQ(events.events, c.events);
        EXPECT_TRUE(cancelRequests().isEmpty());
        // Replaces the refusing route, so that the next case's start is accepted again.
        stand.route("POST", "/api/v1/consistency-check", [](const HttpRequest&) {
            return OnlineServiceStandIn::ok({{QStringLiteral("job_id"), QStringLiteral("J")},
                                             {QStringLiteral("estimated_execution_time"), 45}});
        });
    }
}

// checkAborted comes once, after the last cancel reply, whether that
// succeeded, failed or was ended by the watchdog.
TEST_F(ConsistencyCheckServiceTest, TwoRunningJobsGetTwoCancelsAndOneAbortedSignal)
{
    VerbatrixOnlineAdapter::setReplyTimeoutOverride(1000);
    struct Case
    {
        const char* name;
        HttpAnswer second;
    };
    // The first cancel is answered at once and this one 400 ms later, which leaves a gap in which
    // a checkAborted sent too early would show.
    HttpAnswer late = OnlineServiceStandIn::ok({});
    late.delayMs = 400;
    HttpAnswer failing = OnlineServiceStandIn::errorReply(500, QStringLiteral("No such job"));
    failing.delayMs = 400;
    const Case cases[] = {
        {"both ok", late},
        {"second fails", failing},
        {"second held", HttpAnswer::hold()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stand.received.clear();
        setJob(1000);
        // The answers are used in order: the first DELETE succeeds and the second gets the answer
        // of the case.
        stand.route("DELETE", s_jobPath, QList<HttpAnswer>{OnlineServiceStandIn::ok({}), c.second});
        ConsistencyCheckService run;
        Recorder events(&run);
        run.startCheck(request());
        // Both starts get the same job id, so the two cancels further down show that one is sent
        // for each run and not one for each id.
        run.startCheck(request());
        ASSERT_TRUE(events.waitForEvents(2));
        // Both jobs must be known and polled before the abort; otherwise it would take the waiting
        // path of a start without an id.
        ASSERT_TRUE(QTest::qWaitFor([&] { return statusRequests().size() >= 2; }, 10000));
        run.abort();
        ASSERT_TRUE(events.waitForEvents(3));
        EXPECT_EQ(events.events,
                  (QStringList{QStringLiteral("time 45"), QStringLiteral("time 45"), QStringLiteral("aborted")}));
        const QList<HttpRequest> cancels = cancelRequests();
        ASSERT_EQ(cancels.size(), 2);
        // The second cancel ends after 400 ms, or after 1000 ms through the watchdog. A signal
        // tied to the first cancel would come close to 0, so 300 separates the two with some room.
        EXPECT_GE(events.timeOf(QStringLiteral("aborted")) - cancels.last().arrivalMs, 300)
            << "not before the second cancel ended";
        QTest::qWait(100);
        EXPECT_EQ(events.events.size(), 3);
    }
}

// An idle service sends nothing and reports nothing on abort. A job whose status poll failed is
// still known to the service, so an abort after checkFailed cancels it and reports checkAborted.
TEST_F(ConsistencyCheckServiceTest, AbortCancelsAFailedJobButNothingWhenIdle)
{
    service.abort();
    QTest::qWait(100);
    EXPECT_TRUE(stand.received.isEmpty());
    EXPECT_TRUE(recorder.events.isEmpty());

    stand.route("GET", s_jobPath, QList<HttpAnswer>{OnlineServiceStandIn::errorReply(500, QStringLiteral("Job failed"))});
    service.startCheck(request());
    ASSERT_TRUE(recorder.waitForEvents(2));
    service.abort();
    ASSERT_TRUE(recorder.waitForEvents(3));
    EXPECT_EQ(recorder.events, (QStringList{QStringLiteral("time 45"), QStringLiteral("failed: Job failed"),
                                            QStringLiteral("aborted")}));
    EXPECT_EQ(cancelRequests().size(), 1);

    // Once the job is cancelled, there is nothing left to abort.
    service.abort();
    QTest::qWait(100);
    EXPECT_EQ(cancelRequests().size(), 1);
    EXPECT_EQ(recorder.events.size(), 3);
}

// A re-poll waiting on its timer when the user aborts would report on a job
// the user gave up: it is not sent.
TEST_F(ConsistencyCheckServiceTest, NoPollAfterAnAbort)
{
    setJob(1000);
    service.startCheck(request());
    // Exactly one poll is certain here, because the next is due 2000 ms after the first answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusRequests().size() == 1; }, 10000));
    QTest::qWait(300); // the "processing" answer is handled, the re-poll waits
    service.abort();
    ASSERT_TRUE(recorder.waitForEvents(2));
    // Long enough for the waiting re-poll to fall due if the abort had left its timer running.
    QTest::qWait(s_afterRetryMs);
    EXPECT_EQ(recorder.events, (QStringList{QStringLiteral("time 45"), QStringLiteral("aborted")}));
    EXPECT_EQ(statusRequests().size(), 1);
    EXPECT_EQ(cancelRequests().size(), 1);
}
