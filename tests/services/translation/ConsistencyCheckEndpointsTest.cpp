#include "model/ConceptNode.h"
#include "model/PackageNode.h"
#include "services/consistency/ConsistencyCheckRequest.h"
#include "services/translation/VerbatrixOnlineAdapter.h"

#include "model/ModelTestSupport.h"
#include "support/LogCapture.h"
#include "support/OnlineServiceStandIn.h"
#include "support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace ModelTestSupport;
using ReplyPtr = std::unique_ptr<QNetworkReply>;

// Takes ownership of the reply and runs the event loop until it has finished or ten seconds have
// passed. On a timeout the reply is deleted and null comes back, so callers assert the pointer
// before they use it.
ReplyPtr finished(QNetworkReply* reply)
{
    // A reply that has already finished does not emit the signal again, so waiting for it would
    // run into the timeout.
    if (!reply->isFinished()) {
        QSignalSpy spy(reply, &QNetworkReply::finished);
        if (!spy.wait(10000)) {
            delete reply;
            return nullptr;
        }
    }
    return ReplyPtr(reply);
}

// Text that is not a JSON object gives an empty object, so a slip in an expected literal shows up
// as a mismatch and not as a parse error.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Compact text, so a mismatch shows what differs.
std::string compact(const QJsonObject& object)
{
    // QJsonObject keeps its keys sorted, so two equal objects give the same text whatever order
    // their members were inserted in.
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// The messages of a log text, continuation lines joined with "\n".
QStringList logMessages(const QString& log)
{
    // Group 1 is the word after the second bar, group 2 tells a new message ("|") from a
    // continuation ("+"), and group 3 is the text. "X | 0.1 | Net | hi" gives "Net hi"; a
    // following "X | 0.1 | Net + there" turns that into "Net hi\nthere".
    static const QRegularExpression line(QStringLiteral("^\\w+ \\|\\s*[0-9.]+ \\| (\\S+)\\s*([|+]) (.*)$"));
    QStringList messages;
    for (const QString& text : log.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(text);
        // Lines of another shape are skipped, among them the empty piece that split() leaves after
        // a final newline.
        if (!m.hasMatch())
            continue;
        // A continuation with nothing before it starts a message of its own, because last() must
        // not be called on an empty list.
        if (m.captured(2) == QLatin1String("+") && !messages.isEmpty())
            messages.last() += QLatin1Char('\n') + m.captured(3);
        else
            messages << m.captured(1) + QLatin1Char(' ') + m.captured(3);
    }
    return messages;
}

// One package "app" in en-US and de-DE: "greet" in both, "count" with one
// source text and two target forms, "only" without a German text.
class ConsistencyCheckEndpoints : public ::testing::Test
{
protected:
    // The third argument of addTranslation() is the plural form, and an empty one stands for a
    // text without forms. The numbers expected by the body tests depend on these exact texts, so
    // changing one means recounting its characters.
    ConsistencyCheckEndpoints()
        : project(makeProject(definition(QStringLiteral("test"))))
    {
        // The languages are in the project before any translation refers to them.
        for (const char* code : {"en-US", "de-DE"})
            addLanguage(project.data(), QString::fromLatin1(code));
        addTranslationPackage(project.data(), QStringLiteral("app"));
        auto* package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("app"));
        greet = addPathNode<ConceptNode>(package, QStringLiteral("greet"));
        addTranslation(greet, QStringLiteral("en-US"), QString(), QStringLiteral("Hello"));
        addTranslation(greet, QStringLiteral("de-DE"), QString(), QStringLiteral("Hallo"));
        count = addPathNode<ConceptNode>(package, QStringLiteral("count"));
        addTranslation(count, QStringLiteral("en-US"), QStringLiteral("other"), QStringLiteral("%n files"));
        // The two German forms face a single English one, so one concept covers both shapes a
        // language value can take in the check body.
        addTranslation(count, QStringLiteral("de-DE"), QStringLiteral("one"), QStringLiteral("Eine Datei"));
        addTranslation(count, QStringLiteral("de-DE"), QStringLiteral("other"), QString::fromUtf16(u"%n D\u00e4teien"));
        // This concept stays without German on purpose: it shows where the estimate and the check
        // differ.
        only = addPathNode<ConceptNode>(package, QStringLiteral("only"));
        addTranslation(only, QStringLiteral("en-US"), QString(), QStringLiteral("Solo"));
    }
    // Makes the pointer type known to Qt's meta-type system, which queued signals need for an
    // argument of that type.
    void SetUp() override { qRegisterMetaType<QNetworkReply*>(); }
    // The override is set through a static function and so outlives the adapter of one test; it is
    // put back to 0 for the next.
    void TearDown() override { VerbatrixOnlineAdapter::setReplyTimeoutOverride(0); }

    // Passes all three concepts from English to German, although "only" has no German text.
    // Leaving it out where needed is the task of the body builders, not of this helper.
    ConsistencyCheckRequest request(const QString& instructions = QString()) const
    {
        return {QStringLiteral("en-US"), QStringLiteral("de-DE"), {greet, count, only}, instructions};
    }

    // The reply of a status request that the stand-in answers with body.
    ReplyPtr statusReply(const QByteArray& body, int httpStatus = 200)
    {
        // Route and request use the same fixed id "J", and the route has to be in place before the
        // request goes out. Calling this again in one test routes the same path anew with the next
        // body.
        service.route("GET", OnlineServiceStandIn::consistencyCheckPath(QStringLiteral("J")),
                      QList<HttpAnswer>{HttpAnswer::json(httpStatus, body)});
        return finished(adapter.requestConsistencyCheckStatus(QStringLiteral("J")));
    }

    // Declared before the adapter, so it is constructed first and destroyed last, and the adapter
    // has no moment in which its server is gone.
    OnlineServiceStandIn service;
    VerbatrixOnlineAdapter adapter;
    ProjectPtr project;
    // These point to nodes under the project's folder node and are filled in by the constructor.
    ConceptNode* greet = nullptr;
    ConceptNode* count = nullptr;
    ConceptNode* only = nullptr;
};

} // namespace

// The two bodies treat "only" differently. The estimate counts it among its three ids and adds the
// 4 characters of "Solo" to the source, while the check sends just "greet" and "count", since
// "only" has no German text to compare.
TEST_F(ConsistencyCheckEndpoints, BodiesCountEveryFormAndLeaveOutConceptsWithoutBothLanguages)
{
    const QJsonObject estimate = VerbatrixOnlineAdapter::consistencyCheckEstimateBody(request());
    // UTF-16 units of every form: 5 + 8 + 4 in English, 5 + 10 + 10 in German.
    EXPECT_EQ(compact(estimate), compact(json(R"({"source": "en-US", "targets": ["de-DE"], "num_ids": 3,
                                 "source_characters": 17, "target_characters": {"de-DE": 25},
                                 "mode": "consistency-check-gpt4"})")));

    const QJsonObject check = VerbatrixOnlineAdapter::consistencyCheckBody(request());
    // The prompt is present as an empty string when there are no instructions. Concepts are keyed
    // by package and name joined with a colon, and the English form name "other" does not appear,
    // because one translation alone needs no key.
    EXPECT_EQ(compact(check), compact(QJsonObject({
                         {QStringLiteral("source"), QStringLiteral("en-US")},
                         {QStringLiteral("targets"), QJsonArray{QStringLiteral("de-DE")}},
                         {QStringLiteral("mode"), QStringLiteral("consistency-check-gpt4")},
                         {QStringLiteral("prompt"), QString()},
                         {QStringLiteral("translations"),
                          QJsonObject{{QStringLiteral("app:greet"),
                                       json(R"({"en-US": "Hello", "de-DE": "Hallo"})")},
                                      {QStringLiteral("app:count"),
                                       QJsonObject{{QStringLiteral("en-US"), QStringLiteral("%n files")},
                                                   {QStringLiteral("de-DE"),
                                                    QJsonObject{{QStringLiteral("one"), QStringLiteral("Eine Datei")},
                                                                {QStringLiteral("other"),
                                                                 QString::fromUtf16(u"%n D\u00e4teien")}}}}}}},
                     })));
}

// Instructions that begin with exactly "mode:" act as a switch: the rest becomes the mode and the
// prompt is emptied. "mode:abc" gives mode "abc", whereas "Mode:abc" and " mode:abc" keep the
// default mode and travel whole as the prompt. A bare "mode:" yields an empty mode, not the
// default.
TEST_F(ConsistencyCheckEndpoints, OnlyALowerCaseModePrefixChoosesTheMode)
{
    struct Case
    {
        const char* instructions;
        const char* mode;
        // Expected in the check body; the estimate body carries no prompt in any of the cases.
        const char* prompt;
    } const cases[] = {
        {"", "consistency-check-gpt4", ""},
        {"Be formal.", "consistency-check-gpt4", "Be formal."},
        {"mode:abc", "abc", ""},
        {"mode:", "", ""},
        {"Mode:abc", "consistency-check-gpt4", "Mode:abc"},
        {" mode:abc", "consistency-check-gpt4", " mode:abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instructions);
        const ConsistencyCheckRequest input = request(QString::fromLatin1(c.instructions));
        const QJsonObject estimate = VerbatrixOnlineAdapter::consistencyCheckEstimateBody(input);
        const QJsonObject check = VerbatrixOnlineAdapter::consistencyCheckBody(input);
        EXPECT_EQ(estimate.value(QLatin1String("mode")).toString(), QString::fromLatin1(c.mode));
        // The estimate leaves the key out even when instructions were given, although a mode
        // switch in them still takes effect there.
        EXPECT_FALSE(estimate.contains(QLatin1String("prompt")));
        EXPECT_EQ(check.value(QLatin1String("mode")).toString(), QString::fromLatin1(c.mode));
        // Compared as a QJsonValue because a missing key is undefined and differs from an empty
        // string; toString() would turn both into the same text.
        EXPECT_EQ(check.value(QLatin1String("prompt")), QJsonValue(QString::fromLatin1(c.prompt)));
    }
}

// A later translation of an equal plural form replaces the earlier one; a
// single translation is sent as a string whatever its form.
TEST_F(ConsistencyCheckEndpoints, LanguageValuesFollowTheNumberOfTranslations)
{
    // The constructor has already given "count" a German "other" form, so the concept now holds
    // two of them next to "one".
    addTranslation(count, QStringLiteral("de-DE"), QStringLiteral("other"), QStringLiteral("later"));
    // With a German text "only" has both languages and enters the body, where its single "few"
    // form is reduced to a plain string.
    addTranslation(only, QStringLiteral("de-DE"), QStringLiteral("few"), QStringLiteral("Allein"));
    const QJsonObject translations =
        VerbatrixOnlineAdapter::consistencyCheckBody(request()).value(QLatin1String("translations")).toObject();
    // Two keys remain from three German translations: "one" is untouched and "other" carries the
    // later text.
    EXPECT_EQ(translations.value(QLatin1String("app:count")).toObject().value(QLatin1String("de-DE")),
              QJsonValue(json(R"({"one": "Eine Datei", "other": "later"})")));
    EXPECT_EQ(translations.value(QLatin1String("app:only")),
              QJsonValue(json(R"({"en-US": "Solo", "de-DE": "Allein"})")));
}

TEST_F(ConsistencyCheckEndpoints, SendsPostsGetAndDeleteWithTheirHeaders)
{
    ReplyPtr estimate = finished(adapter.requestConsistencyCheckEstimate(request()));
    ReplyPtr start = finished(adapter.requestConsistencyCheck(request()));
    ReplyPtr status = finished(adapter.requestConsistencyCheckStatus(QStringLiteral("J")));
    ReplyPtr cancel = finished(adapter.cancelConsistencyCheck(QStringLiteral("J")));
    ASSERT_TRUE(estimate && start && status && cancel);

    for (const char* path : {"/api/v1/consistency-check-estimate", "/api/v1/consistency-check"}) {
        SCOPED_TRACE(path);
        // The start path is a prefix of the estimate path, and exactly one request for each shows
        // that paths are matched whole.
        const QList<HttpRequest> posts = service.requestsTo("POST", QByteArray(path));
        ASSERT_EQ(posts.size(), 1);
        const HttpRequest& post = posts.first();
        EXPECT_EQ(post.header("Content-Type"), "application/json");
        EXPECT_EQ(post.header("Accept"), "application/json");
        EXPECT_EQ(post.header("X-Verbatrix-Version"), "5.7.0");
        // Writing the parsed body out again in indented form must give the same bytes, which
        // checks the format without repeating the content.
        EXPECT_EQ(post.body, QJsonDocument::fromJson(post.body).toJson(QJsonDocument::Indented)) << "indented JSON";
    }
    // Ties the bytes on the wire to the static builder, so what the body tests establish also
    // holds for the request that is really sent.
    EXPECT_EQ(QJsonDocument::fromJson(service.requestsTo("POST", "/api/v1/consistency-check").first().body).object(),
              VerbatrixOnlineAdapter::consistencyCheckBody(request()));

    const QList<HttpRequest> gets = service.requestsTo("GET", "/api/v1/consistency-check/J");
    ASSERT_EQ(gets.size(), 1);
    EXPECT_TRUE(gets.first().query.isEmpty());
    EXPECT_EQ(gets.first().header("X-Verbatrix-Version"), "5.7.0");

    const QList<HttpRequest> deletes = service.requestsTo("DELETE", "/api/v1/consistency-check/J");
    ASSERT_EQ(deletes.size(), 1);
    // This is a list of permitted names: a header beyond these six, such as Content-Type on a
    // request without a body, fails the test. Names are compared in lower case because HTTP does
    // not distinguish case in them.
    for (const auto& [name, value] : deletes.first().headers) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE((QStringList{QStringLiteral("accept-encoding"), QStringLiteral("accept-language"),
                                 QStringLiteral("connection"), QStringLiteral("host"), QStringLiteral("user-agent"),
                                 QStringLiteral("x-verbatrix-version")})
                        .contains(QString::fromLatin1(name).toLower()));
    }

    // The parse methods get a plain pointer, while the unique_ptr keeps the ownership and frees
    // the reply at the end of the test.
    const ErrorOr<ConsistencyCheckEstimate> cost = adapter.parseConsistencyCheckEstimate(estimate.get());
    ASSERT_FALSE(cost.isError()) << cost.error().toString().toStdString();
    EXPECT_EQ(cost.value().estimatedQuota, 12);
    EXPECT_TRUE(cost.value().warning.isEmpty());
    const ErrorOr<ConsistencyCheckJob> job = adapter.parseConsistencyCheckJob(start.get());
    ASSERT_FALSE(job.isError()) << job.error().toString().toStdString();
    EXPECT_EQ(job.value().jobId, QStringLiteral("J"));
    EXPECT_EQ(job.value().estimatedExecutionTime, 45);
}

// Characters with a meaning in URLs have to be percent-encoded in the id. In "a/b?c#d" the slash
// would otherwise start a new segment, the question mark a query and the hash a fragment; encoded,
// the id stays the single segment "a%2Fb%3Fc%23d". In "../user" the encoded slash keeps the dots
// from being a segment of their own.
TEST_F(ConsistencyCheckEndpoints, JobIdsStayOneEncodedPathSegment)
{
    struct Case
    {
        QString jobId;
        QByteArray path;
    } const cases[] = {
        {QStringLiteral("J-1_x"), "/api/v1/consistency-check/J-1_x"},
        {QStringLiteral("a/b?c#d"), "/api/v1/consistency-check/a%2Fb%3Fc%23d"},
        {QStringLiteral("../user"), "/api/v1/consistency-check/..%2Fuser"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jobId.toStdString());
        // Drops the requests of the previous case, so that the size of 2 and the positions 0 and 1
        // below refer to this id alone.
        service.received.clear();
        ReplyPtr status = finished(adapter.requestConsistencyCheckStatus(c.jobId));
        ReplyPtr cancel = finished(adapter.cancelConsistencyCheck(c.jobId));
        ASSERT_TRUE(status && cancel);
        ASSERT_EQ(service.received.size(), 2);
        EXPECT_EQ(service.received.at(0).method, "GET");
        EXPECT_EQ(service.received.at(0).path, c.path);
        EXPECT_TRUE(service.received.at(0).query.isEmpty());
        EXPECT_EQ(service.received.at(1).method, "DELETE");
        EXPECT_EQ(service.received.at(1).path, c.path);
    }
}

// One body is served to both endpoints, and each parser picks its own members from it. That lets a
// single row state the expected estimate and the expected job together.
TEST_F(ConsistencyCheckEndpoints, EstimateAndStartRepliesGiveRecordsOrErrors)
{
    struct Case
    {
        const char* name;
        int httpStatus;
        QByteArray body;
        QString error; // empty: success
        int quota;
        QString warning;
        QString jobId;
        // 30 when a successful reply brings no usable number, 0 when the job is an error.
        int seconds;
    };
    // Names the path of the start request, so it can be compared with the job's error but not with
    // the estimate's.
    const QString invalidStart =
        QStringLiteral("Received empty or invalid server response (path: /api/v1/consistency-check, status: 200)");
    // Digits inside a string are not converted, so "9" counts as missing and the quota becomes 0.
    // A number such as 1e30, which no int can hold, falls back to the default as well and is not
    // cut down to some other value. The truncated body lacks its closing brace and is therefore no
    // JSON.
    const Case cases[] = {
        {"full", 200, R"({"status":"ok","estimated_quota":9,"warning":"w","job_id":"K","estimated_execution_time":5})",
         QString(), 9, QStringLiteral("w"), QStringLiteral("K"), 5},
        {"defaults", 200, R"({"status":"ok","job_id":"K"})", QString(), 0, QString(), QStringLiteral("K"), 30},
        {"non-numbers", 200, R"({"status":"ok","estimated_quota":"9","job_id":"K","estimated_execution_time":"5"})",
         QString(), 0, QString(), QStringLiteral("K"), 30},
        {"huge numbers", 200, R"({"status":"ok","estimated_quota":1e30,"job_id":"K","estimated_execution_time":1e30})",
         QString(), 0, QString(), QStringLiteral("K"), 30},
        {"error", 402, R"({"status":"Out of credits"})", QStringLiteral("Out of credits"), 0, QString(), QString(), 0},
        {"truncated", 200, R"({"status":"ok","job_id":"K")", invalidStart, 0, QString(), QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both routes are set anew for each case before either request is sent, so no answer of
        // the row before can be picked up.
        service.route("POST", OnlineServiceStandIn::apiPath("consistency-check-estimate"),
                      QList<HttpAnswer>{HttpAnswer::json(c.httpStatus, c.body)});
        service.route("POST", OnlineServiceStandIn::apiPath("consistency-check"),
                      QList<HttpAnswer>{HttpAnswer::json(c.httpStatus, c.body)});
        ReplyPtr estimateReply = finished(adapter.requestConsistencyCheckEstimate(request()));
        ReplyPtr startReply = finished(adapter.requestConsistencyCheck(request()));
        ASSERT_TRUE(estimateReply && startReply);
        const ErrorOr<ConsistencyCheckEstimate> estimate = adapter.parseConsistencyCheckEstimate(estimateReply.get());
        const ErrorOr<ConsistencyCheckJob> job = adapter.parseConsistencyCheckJob(startReply.get());
        // The truncated case skips both branches for the estimate, whose reply came from another
        // path; its zero and empty values are compared further down.
        if (c.error.isEmpty()) {
            EXPECT_FALSE(estimate.isError()) << estimate.error().toString().toStdString();
            EXPECT_FALSE(job.isError()) << job.error().toString().toStdString();
        } else if (c.error != invalidStart) {
            EXPECT_EQ(estimate.error().code(), 16);
            EXPECT_EQ(estimate.error().toString(), c.error);
        }
        if (!c.error.isEmpty()) {
            // The code is 16 both for a message sent by the server and for a reply that could not
            // be read, so only the text tells the two apart.
            EXPECT_EQ(job.error().code(), 16);
            EXPECT_EQ(job.error().toString(), c.error);
        }
        // value() is read for errors too: a failed parse still holds a record with zero numbers
        // and empty strings, not the defaults of a successful one.
        EXPECT_EQ(estimate.value().estimatedQuota, c.quota);
        EXPECT_EQ(estimate.value().warning, c.warning);
        EXPECT_EQ(job.value().jobId, c.jobId);
        EXPECT_EQ(job.value().estimatedExecutionTime, c.seconds);
    }
}

// An id that could not name one job in the next path is no job.
TEST_F(ConsistencyCheckEndpoints, StartRepliesWithoutAUsableJobIdFail)
{
    // "." and ".." contain nothing that percent-encoding would change, yet as path segments they
    // mean the current and the parent level. The number 7 is refused as well, since it is not
    // turned into a string.
    for (const char* body : {R"({"status":"ok"})", R"({"status":"ok","job_id":""})", R"({"status":"ok","job_id":"."})",
                             R"({"status":"ok","job_id":".."})", R"({"status":"ok","job_id":7})"}) {
        SCOPED_TRACE(body);
        service.route("POST", OnlineServiceStandIn::apiPath("consistency-check"),
                      QList<HttpAnswer>{HttpAnswer::json(200, QByteArray(body))});
        ReplyPtr reply = finished(adapter.requestConsistencyCheck(request()));
        ASSERT_TRUE(reply);
        const ErrorOr<ConsistencyCheckJob> job = adapter.parseConsistencyCheckJob(reply.get());
        EXPECT_EQ(job.error().toString(), QStringLiteral("Received empty or invalid server response "
                                                         "(path: /api/v1/consistency-check, status: 200)"));
        EXPECT_TRUE(job.value().jobId.isEmpty());
        // A refused job has 0 seconds, in contrast to the 30 that a valid reply without a time
        // would get.
        EXPECT_EQ(job.value().estimatedExecutionTime, 0);
    }
}

// The ids come back sorted, "app:count" before "app:greet", although the reply begins with
// "greet". Within one id the changes keep the order of the reply, and a language named by several
// changes is listed once.
TEST_F(ConsistencyCheckEndpoints, ResultRepliesBecomeListsInReplyOrder)
{
    ReplyPtr reply = statusReply(R"({"status":"ok","quota_used":4,"warning":"partial","changes":[
        {"translation_id":"app:greet","language":"de-DE","text":"Hallo!","explanation":"punctuation"},
        {"translation_id":"app:count","language":"de-DE","plural_form":"other","text":"%n Dateien","explanation":"typo"},
        {"translation_id":"app:greet","language":"de-DE","plural_form":7,"text":null,"explanation":"again"}]})");
    ASSERT_TRUE(reply);
    const ErrorOr<ConsistencyCheckResultList> result = adapter.parseConsistencyCheckResult(reply.get());
    ASSERT_FALSE(result.isError()) << result.error().toString().toStdString();
    const ConsistencyCheckResultList list = result.value();
    EXPECT_EQ(list.quotaUsed(), 4);
    EXPECT_EQ(list.warning(), QStringLiteral("partial"));
    EXPECT_EQ(list.translationIds(), (QStringList{QStringLiteral("app:count"), QStringLiteral("app:greet")}));
    EXPECT_EQ(list.languages(), QStringList{QStringLiteral("de-DE")});
    const QList<ConsistencyCheckResult> greetResults = list.results(QStringLiteral("app:greet"));
    ASSERT_EQ(greetResults.size(), 2);
    EXPECT_EQ(greetResults.at(0).text(), QStringLiteral("Hallo!"));
    EXPECT_EQ(greetResults.at(0).explanation(), QStringLiteral("punctuation"));
    // A missing plural form and one of the wrong type read alike, as empty.
    EXPECT_TRUE(greetResults.at(0).pluralForm().isEmpty());
    EXPECT_TRUE(greetResults.at(1).pluralForm().isEmpty()) << "a non-string member reads as empty";
    // A null text does not make the change incomplete: the entry is kept and its text is empty.
    EXPECT_TRUE(greetResults.at(1).text().isEmpty());
    EXPECT_EQ(list.results(QStringLiteral("app:count")).first().pluralForm(), QStringLiteral("other"));

    // A reply that is "ok" but has no "changes" member counts as a check that found nothing: a
    // success with an empty list and a quota of 0, not an error.
    ReplyPtr empty = statusReply(R"({"status":"ok"})");
    ASSERT_TRUE(empty);
    const ErrorOr<ConsistencyCheckResultList> none = adapter.parseConsistencyCheckResult(empty.get());
    ASSERT_FALSE(none.isError());
    EXPECT_TRUE(none.value().isEmpty());
    EXPECT_EQ(none.value().quotaUsed(), 0);
}

// A status other than "ok" is an error whose text is that status, with its letter case kept, even
// when HTTP reports 200. A caller can therefore tell a job that is still processing from a failed
// one only by the text.
TEST_F(ConsistencyCheckEndpoints, FailedResultsCarryTheExactText)
{
    struct Case
    {
        const char* name;
        int httpStatus;
        QByteArray body;
        // Either the server's own status, or a fixed text for replies that cannot be used; the one
        // for invalid JSON also names the path and the HTTP status.
        QString error;
    } const cases[] = {
        {"processing", 200, R"({"status":"processing"})", QStringLiteral("processing")},
        {"capital Processing", 200, R"({"status":"Processing"})", QStringLiteral("Processing")},
        {"server error", 500, R"({"status":"Job failed"})", QStringLiteral("Job failed")},
        {"not JSON", 200, "<html>", QStringLiteral("Received empty or invalid server response "
                                                   "(path: /api/v1/consistency-check/J, status: 200)")},
        {"no language after a complete change", 200,
         R"({"status":"ok","changes":[{"translation_id":"app:greet","language":"de-DE","text":"x"},
                                      {"translation_id":"app:count","text":"y"}]})",
         QStringLiteral("received incomplete result from server")},
        {"ID not a string", 200, R"({"status":"ok","changes":[{"translation_id":5,"language":"de-DE"}]})",
         QStringLiteral("received incomplete result from server")},
        {"change not an object", 200, R"({"status":"ok","changes":["app:greet"]})",
         QStringLiteral("received incomplete result from server")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplyPtr reply = statusReply(c.body, c.httpStatus);
        ASSERT_TRUE(reply);
        const ErrorOr<ConsistencyCheckResultList> result = adapter.parseConsistencyCheckResult(reply.get());
        EXPECT_EQ(result.error().code(), 16);
        EXPECT_EQ(result.error().toString(), c.error);
        // Nothing partial gets through: the case with one complete and one incomplete change gives
        // an empty list too, so the complete change is discarded along with the other.
        EXPECT_TRUE(result.value().isEmpty());
        EXPECT_EQ(result.value().quotaUsed(), 0);
    }
}

TEST_F(ConsistencyCheckEndpoints, IncompleteResultIsLoggedAsItsSizeAndStart)
{
    // Has to exist before the reply is parsed, because the message to be compared is written
    // during that call.
    LogCapture log;
    // The change has no translation_id, which makes the result incomplete although its status is
    // "ok".
    const QByteArray body = R"({"status":"ok","quota_used":2,"changes":[{"language":"de-DE","text":"x"}]})";
    ReplyPtr reply = statusReply(body);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(adapter.parseConsistencyCheckResult(reply.get()).isError());
    QStringList messages = logMessages(log.text());
    // Blanks at either end of a message are of no interest here, so they are removed before the
    // comparison.
    for (QString& message : messages)
        message = message.trimmed();
    // The leading "ConsistencyCheck" is the log category that logMessages() puts before the text.
    // The body is short enough to appear whole, and it is filled in last so that nothing inside it
    // can be taken for a placeholder.
    EXPECT_EQ(messages, QStringList{QStringLiteral("ConsistencyCheck received incomplete result of \"%1 bytes: %2\"")
                                        .arg(body.size())
                                        .arg(QString::fromUtf8(body))});
}
