/*
 * Runs a TranslationService against a fake HTTP server and checks the signals it emits, the
 * requests that reach the server and what stays in the process-wide TranslationCache. A typical
 * test scripts the server's answers, puts spies on the signals, calls the service and lets the
 * event loop run, because answers arrive after the call even when no network is needed. Single
 * texts are answered one by one, while a batch is submitted as a job, polled for its status and
 * delivered as one sorted list. The last two tests replace the back end through
 * DependencyRegistry, and the fixture removes that entry again.
 */
#include "services/translation/TranslationService.h"

#include "core/DependencyRegistry.h"
#include "services/translation/TranslationCache.h"
#include "services/translation/TranslationServiceAdapterFactory.h"
#include "services/translation/VerbatrixOnlineAdapter.h"

#include "support/LogCapture.h"
#include "support/OnlineServiceStandIn.h"
#include "support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Turns a number into a tag that must never be dereferenced. The tests only compare it, to see
// which request an answer or an error belongs to.
Translation* pointer(quintptr value)
{
    return reinterpret_cast<Translation*>(value);
}

// Source texts are unique per test: the cache lives for the whole process.
TranslationRequest request(const QString& id, const QString& source, const QString& target = QStringLiteral("de"),
                           int mode = 0, Translation* translation = nullptr)
{
    // The service name, the mode and the two empty texts all count in the cache key, so a test
    // that varies one of those fixed here builds its TranslationRequest directly.
    return TranslationRequest(id, source, QStringLiteral("en"), target, QStringLiteral("google"), mode, QString(),
                              QString(), translation);
}

// One entry of the server's batch answer. Id and language together tell which text it answers,
// since a batch may ask for the same id in several languages.
QJsonObject item(const QString& id, const QString& text, const QString& language = QStringLiteral("de"))
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("text"), text},
                       {QStringLiteral("language"), language},
                       {QStringLiteral("origin"), QStringLiteral("google")}};
}

QList<TranslationResult> batchOf(const QSignalSpy& spy, int index = 0)
{
    // The index must be below the spy's size, so tests wait for the signal, with an ASSERT, before
    // they read it.
    return spy.at(index).at(0).value<QList<TranslationResult>>();
}

QString errorOf(const QSignalSpy& spy, int index = 0)
{
    return spy.at(index).at(0).toString();
}

// Reads the second argument of translationError: the Translation pointer of a failed suggestion,
// or null when a batch, a translator list or an account request failed.
void* userDataOf(const QSignalSpy& spy, int index = 0)
{
    return spy.at(index).at(1).value<void*>();
}

// Writes each result as "id/language", for example "a/de", and keeps the order, so one comparison
// checks both the content and the sorting.
QStringList idsOf(const QList<TranslationResult>& results)
{
    QStringList ids;
    for (const TranslationResult& result : results)
        ids << result.id() + QLatin1Char('/') + result.targetLanguage();
    return ids;
}

// A back end that never sends anything.
class SilentAdapter : public TranslationServiceAdapter
{
public:
    // A null reply means that no request went out, and the service has to produce an answer by
    // itself. The parse methods only complete the interface, as there is no reply to read.
    QNetworkReply* requestAvailableTranslators(const QString&) override { return nullptr; }
    ErrorOr<Translators> parseAvailableTranslators(QNetworkReply*) override { return Translators(); }
    QNetworkReply* requestAccount() override { return nullptr; }
    ErrorOr<AccountInfo> parseAccount(QNetworkReply*) override { return AccountInfo(); }
    QNetworkReply* requestTranslation(const TranslationRequest&) override { return nullptr; }
    ErrorOr<TranslationResult> parseTranslation(const TranslationRequest&, QNetworkReply*) override
    {
        return TranslationResult();
    }
    QNetworkReply* requestBatchTranslation(const QList<TranslationRequest>&) override { return nullptr; }
    QNetworkReply* requestBatchStatus(const QString&) override { return nullptr; }
    ErrorOr<BatchTranslationResult> parseBatchStatus(const QList<TranslationRequest>&, QNetworkReply*) override
    {
        return BatchTranslationResult();
    }
    QNetworkReply* cancelBatch(const QString&) override { return nullptr; }
};

// A registry entry that makes a new SilentAdapter for each create(), unlike the ConcreteInstance
// in the last test, which hands out one shared object.
class SilentConstructor : public Constructor<TranslationServiceAdapter>
{
public:
    SilentConstructor()
        : Constructor<TranslationServiceAdapter>(ConstructorBase::classNameOf(typeid(SilentAdapter)))
    {
    }
    QSharedPointer<TranslationServiceAdapter> create() override { return QSharedPointer<SilentAdapter>::create(); }
};

class TranslationServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // QSignalSpy stores signal arguments as QVariants, so their types have to be registered
        // before a test creates its spies.
        qRegisterMetaType<void*>("void*");
        registerTranslationMetaTypes();
    }
    void TearDown() override
    {
        // The timeout override and the registry entry belong to the whole process. They are reset
        // here rather than at the end of a test because TearDown also runs after a failed ASSERT.
        VerbatrixOnlineAdapter::setReplyTimeoutOverride(0);
        DependencyRegistry::instance()->removeEntry(translationServiceAdapterKey);
    }

    static const QByteArray batchPath;
    static const QByteArray jobPath;

    // googletest builds a new fixture for each test, so the scripted routes and the recorded
    // requests start afresh. The cache does not, which is why source texts carry a prefix of their
    // test.
    OnlineServiceStandIn standIn;
};

const QByteArray TranslationServiceTest::batchPath = "/api/v1/batch-translate";
// The last part is the job id; the tests that fill in a whole BatchJob give it the same "J".
const QByteArray TranslationServiceTest::jobPath = "/api/v1/batch-translate/J";

} // namespace

TEST(TranslationCache, KeysIgnoreIdAndPointerButNothingElse)
{
    TranslationCache* cache = TranslationCache::instance();
    TranslationResult result;
    EXPECT_FALSE(cache->lookup(request(QStringLiteral("x"), QStringLiteral("cache: never stored")), result));

    TranslationResult stored(request(QStringLiteral("first"), QStringLiteral("cache: Open"), QStringLiteral("de"), 1,
                                     pointer(0x10)));
    stored.addTranslation(QStringLiteral("Öffnen"));
    cache->addResult(stored);
    // Same text, languages, service and mode, but another id and pointer: a hit. The result takes
    // over the id and pointer of the asking request, so one stored answer can serve many
    // translations.
    ASSERT_TRUE(cache->lookup(request(QStringLiteral("second"), QStringLiteral("cache: Open"), QStringLiteral("de"), 1,
                                      pointer(0x20)),
                              result));
    EXPECT_EQ(result.id(), QStringLiteral("second"));
    EXPECT_EQ(result.translation(), pointer(0x20));
    EXPECT_EQ(result.translations(), QStringList{QStringLiteral("Öffnen")});

    // Each entry differs from the stored request in one part of the key: mode 0 instead of 1, then
    // one of the two optional texts, then the service. The missing pointer plays no part, as shown
    // above.
    const TranslationRequest others[] = {
        request(QStringLiteral("first"), QStringLiteral("cache: Open"), QStringLiteral("de"), 0),
        TranslationRequest(QStringLiteral("first"), QStringLiteral("cache: Open"), QStringLiteral("en"),
                           QStringLiteral("de"), QStringLiteral("google"), 1, QStringLiteral("more"), QString()),
        TranslationRequest(QStringLiteral("first"), QStringLiteral("cache: Open"), QStringLiteral("en"),
                           QStringLiteral("de"), QStringLiteral("google"), 1, QString(), QStringLiteral("ctx")),
        TranslationRequest(QStringLiteral("first"), QStringLiteral("cache: Open"), QStringLiteral("en"),
                           QStringLiteral("de"), QStringLiteral("deepl"), 1, QString(), QString()),
    };
    for (const TranslationRequest& other : others)
        EXPECT_FALSE(cache->lookup(other, result)) << other.mode() << other.formality().toStdString();

    // A result without translations is stored like any other and replaces the entry under the same
    // key. The lookup still returns true, which tells a known empty answer from an unknown one.
    TranslationResult empty(request(QStringLiteral("first"), QStringLiteral("cache: Open"), QStringLiteral("de"), 1));
    cache->addResult(empty);
    ASSERT_TRUE(cache->lookup(stored, result));
    EXPECT_EQ(result.translationCount(), 0) << "the later store replaced the first";

    // Languages are compared with their case, so "CACHE-XX" misses what was stored for "cache-xx".
    // The test of repeated questions uses this to get past its own cached list.
    cache->setAvailableTranslators(QStringLiteral("cache-xx"), {{QStringLiteral("google"), {QStringLiteral("de")}}});
    Translators translators;
    EXPECT_FALSE(cache->availableTranslators(QStringLiteral("CACHE-XX"), translators));
    ASSERT_TRUE(cache->availableTranslators(QStringLiteral("cache-xx"), translators));
    EXPECT_EQ(translators.value(QStringLiteral("google")), QStringList{QStringLiteral("de")});
}

TEST_F(TranslationServiceTest, AnswersWithoutNetworkArriveAfterTheCall)
{
    TranslationResult cached(request(QStringLiteral("c"), QStringLiteral("posted: Cached")));
    cached.addTranslation(QStringLiteral("Zwischengespeichert"));
    TranslationCache::instance()->addResult(cached);

    TranslationService service;
    QSignalSpy translations(&service, &TranslationService::translationAvailable);
    QSignalSpy batches(&service, &TranslationService::translationBatchAvailable);
    // Three calls that need no server: an empty source text, a text already in the cache and a
    // batch without requests.
    service.translate(request(QStringLiteral("e"), QString()));
    service.translate(request(QStringLiteral("c2"), QStringLiteral("posted: Cached")));
    service.batchTranslate({});
    // An answer emitted inside the call would already be counted here. Both spies must be empty
    // until the event loop runs.
    EXPECT_EQ(translations.size(), 0);
    EXPECT_EQ(batches.size(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return translations.size() == 2 && batches.size() == 1; }, 5000));
    // Answers keep the order of the calls: index 0 belongs to the empty text, index 1 to the
    // cached one, which carries the new id "c2".
    EXPECT_EQ(translations.at(0).at(0).value<TranslationResult>().translationCount(), 0);
    EXPECT_EQ(translations.at(1).at(0).value<TranslationResult>().id(), QStringLiteral("c2"));
    EXPECT_EQ(translations.at(1).at(0).value<TranslationResult>().translations(),
              QStringList{QStringLiteral("Zwischengespeichert")});
    EXPECT_TRUE(batchOf(batches).isEmpty());
    EXPECT_TRUE(standIn.received.isEmpty());
    TranslationResult ignored;
    // An empty source is answered with an empty result but leaves no entry in the cache.
    EXPECT_FALSE(TranslationCache::instance()->lookup(request(QStringLiteral("e"), QString()), ignored));

    bool emitted = false;
    auto doomed = std::make_unique<TranslationService>();
    // As context object it ends the connection before the captured flag goes out of scope.
    QObject guard;
    QObject::connect(doomed.get(), &TranslationService::translationAvailable, &guard, [&] { emitted = true; });
    doomed->translate(request(QStringLiteral("c3"), QStringLiteral("posted: Cached")));
    // The service goes while its answer is still waiting in the event loop. The wait that follows
    // would deliver anything left over, so the flag proves that the answer went with the service.
    doomed.reset();
    QTest::qWait(50);
    EXPECT_FALSE(emitted);
}

TEST_F(TranslationServiceTest, CacheSparesRepeatedQuestionsButNotFailures)
{
    TranslationService service;
    QSignalSpy translations(&service, &TranslationService::translationAvailable);
    QSignalSpy errors(&service, &TranslationService::translationError);
    service.translate(request(QStringLiteral("one"), QStringLiteral("repeat: Hello"), QStringLiteral("de"), 1, pointer(1)));
    ASSERT_TRUE(translations.wait(5000));
    service.translate(request(QStringLiteral("two"), QStringLiteral("repeat: Hello"), QStringLiteral("de"), 1, pointer(2)));
    ASSERT_TRUE(translations.wait(5000));
    // Two questions led to a single request. The second answer came from the cache, yet bears the
    // id and pointer of its own request.
    EXPECT_EQ(standIn.requestsTo("POST", "/api/v1/translate").size(), 1);
    const TranslationResult second = translations.at(1).at(0).value<TranslationResult>();
    EXPECT_EQ(second.id(), QStringLiteral("two"));
    EXPECT_EQ(second.translation(), pointer(2));
    EXPECT_EQ(second.translations(), QStringList{QStringLiteral("[de] repeat: Hello")});

    // No usable text: cached as empty; another mode is another question.
    standIn.setTranslations(QJsonArray{QJsonObject{{QStringLiteral("text"), QStringLiteral("x")},
                                                   {QStringLiteral("score"), 0}}});
    service.translate(request(QStringLiteral("a"), QStringLiteral("repeat: Nothing")));
    ASSERT_TRUE(translations.wait(5000));
    service.translate(request(QStringLiteral("b"), QStringLiteral("repeat: Nothing")));
    ASSERT_TRUE(translations.wait(5000));
    service.translate(request(QStringLiteral("c"), QStringLiteral("repeat: Nothing"), QStringLiteral("de"), 1));
    ASSERT_TRUE(translations.wait(5000));
    // Three posts in all: "Hello", "Nothing" in mode 0 and "Nothing" in mode 1. The question of
    // "b" sent none; its answer is the one at index 3.
    EXPECT_EQ(standIn.requestsTo("POST", "/api/v1/translate").size(), 3);
    EXPECT_EQ(translations.at(3).at(0).value<TranslationResult>().translationCount(), 0);

    QSignalSpy translators(&service, &TranslationService::availableTranslators);
    service.requestAvailableTranslators(QStringLiteral("repeat-en"));
    ASSERT_TRUE(translators.wait(5000));
    service.requestAvailableTranslators(QStringLiteral("repeat-en"));
    ASSERT_TRUE(translators.wait(5000));
    EXPECT_EQ(standIn.requestsTo("GET", "/api/v1/available-translators").size(), 1);
    EXPECT_EQ(translators.at(1).at(0).value<Translators>(), translators.at(0).at(0).value<Translators>());
    standIn.replyError("GET", "/api/v1/available-translators", 500, QStringLiteral("broken"));
    // The upper-case name misses the list cached for "repeat-en" and so reaches the failing route.
    // Asking again sends another request because the failure was not stored: one good request and
    // two failed ones make three.
    service.requestAvailableTranslators(QStringLiteral("REPEAT-EN"));
    ASSERT_TRUE(errors.wait(5000));
    service.requestAvailableTranslators(QStringLiteral("REPEAT-EN"));
    ASSERT_TRUE(errors.wait(5000));
    EXPECT_EQ(standIn.requestsTo("GET", "/api/v1/available-translators").size(), 3);
    EXPECT_EQ(errorOf(errors), QStringLiteral("broken"));
    EXPECT_EQ(userDataOf(errors), nullptr);

    QSignalSpy accounts(&service, &TranslationService::accountInfo);
    service.requestAccountInfo();
    // Called before the first answer is in: the two calls aren't merged, each sends its own
    // request and gets its own answer.
    service.requestAccountInfo();
    ASSERT_TRUE(QTest::qWaitFor([&] { return accounts.size() == 2; }, 5000));
    EXPECT_EQ(standIn.requestsTo("GET", "/api/v1/user").size(), 2);
    EXPECT_EQ(accounts.at(0).at(0).value<AccountInfo>().quota, 100000);
}

TEST_F(TranslationServiceTest, CancelEndsPendingSuggestionsOnly)
{
    // The answers to both suggestions are held back, so they are certain to be pending when
    // cancel() is called.
    standIn.route("POST", "/api/v1/translate", QList<HttpAnswer>{HttpAnswer::hold()});
    TranslationService service;
    QSignalSpy errors(&service, &TranslationService::translationError);
    QSignalSpy translators(&service, &TranslationService::availableTranslators);
    QSignalSpy accounts(&service, &TranslationService::accountInfo);
    service.translate(request(QStringLiteral("a"), QStringLiteral("cancel: one"), QStringLiteral("de"), 1, pointer(1)));
    service.translate(request(QStringLiteral("b"), QStringLiteral("cancel: two"), QStringLiteral("de"), 1, pointer(2)));
    service.requestAvailableTranslators(QStringLiteral("cancel-en"));
    service.requestAccountInfo();
    // Two suggestions, one translator list and one account request have to reach the server before
    // the cancel.
    ASSERT_TRUE(standIn.waitForRequests(4));
    service.cancel();
    // Only the two suggestions end in errors. The list and the account request were pending as
    // well and still get their normal answers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return errors.size() == 2 && translators.size() == 1 && accounts.size() == 1; },
                                5000));
    // The order in which the two requests end isn't part of the check, so the tags are sorted
    // before they are compared.
    QList<void*> pointers{userDataOf(errors, 0), userDataOf(errors, 1)};
    std::sort(pointers.begin(), pointers.end());
    EXPECT_EQ(pointers, (QList<void*>{pointer(1), pointer(2)}));
    EXPECT_TRUE(errorOf(errors).startsWith(QStringLiteral("Network error (path: /api/v1/translate, err: ")));
    TranslationResult ignored;
    EXPECT_FALSE(TranslationCache::instance()->lookup(request(QStringLiteral("a"), QStringLiteral("cancel: one"),
                                                              QStringLiteral("de"), 1),
                                                      ignored))
        << "failures are not cached";
}

TEST_F(TranslationServiceTest, BatchSendsOnlyUnknownTextsAndPollsAfterEachStatus)
{
    TranslationResult cached(request(QStringLiteral("b"), QStringLiteral("batch: Cached")));
    cached.addTranslation(QStringLiteral("Bekannt"));
    TranslationCache::instance()->addResult(cached);
    OnlineServiceStandIn::BatchJob job;
    // Only the first count, 0, is used from here, in the reply to the submission. The route set
    // below answers the polls with the counts 1 and 7 itself.
    job.processed = {0, 1, 7};
    job.translations = QJsonArray{item(QStringLiteral("n1"), QStringLiteral("Neu eins"))};
    standIn.setBatchJob(job);

    TranslationService service;
    QSignalSpy progress(&service, &TranslationService::translationBatchProgress);
    QSignalSpy batches(&service, &TranslationService::translationBatchAvailable);
    QList<int> progressAtPoll;
    standIn.route("GET", jobPath, [&](const HttpRequest&) {
        // Notes how many progress signals came before each poll. The expected 1, 2, 3 show that
        // the next poll starts only after the previous status was handled.
        progressAtPoll << int(progress.size());
        const int processed[] = {1, 7};
        // Polls one and two report a job still running, with the counts at index 0 and 1. The
        // third brings the translations, which ends the job.
        if (progressAtPoll.size() <= 2)
            return OnlineServiceStandIn::reply(
                200, {{QStringLiteral("status"), QStringLiteral("processing")},
                      {QStringLiteral("job_id"), QStringLiteral("J")},
                      {QStringLiteral("processed_translations"), processed[progressAtPoll.size() - 1]}});
        return OnlineServiceStandIn::ok({{QStringLiteral("translations"), job.translations}});
    });
    // The order is mixed on purpose: the submission has to keep n2 before n1, while the results
    // come back sorted.
    service.batchTranslate({request(QStringLiteral("n2"), QStringLiteral("batch: New two")),
                            request(QStringLiteral("b"), QStringLiteral("batch: Cached")),
                            request(QStringLiteral("e"), QString()),
                            request(QStringLiteral("n1"), QStringLiteral("batch: New one"))});
    ASSERT_TRUE(batches.wait(10000));

    const QList<HttpRequest> submissions = standIn.requestsTo("POST", batchPath);
    ASSERT_EQ(submissions.size(), 1);
    const QJsonArray texts = QJsonDocument::fromJson(submissions.first().body).object().value(QLatin1String("texts")).toArray();
    // The cached "b" and the empty "e" are answered locally and never sent.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts.at(0).toObject().value(QLatin1String("id")).toString(), QStringLiteral("n2"));
    EXPECT_EQ(texts.at(1).toObject().value(QLatin1String("id")).toString(), QStringLiteral("n1"));

    QList<int> values;
    for (const QList<QVariant>& signal : progress)
        values << signal.first().toInt();
    // Two texts were sent, so the counts 0, 1 and 7 give 0, 50 and 100 percent. The last would be
    // 350 percent and is held at 100.
    EXPECT_EQ(values, (QList<int>{0, 50, 100}));
    EXPECT_EQ(progressAtPoll, (QList<int>{1, 2, 3})) << "each poll only after the previous status";

    const QList<TranslationResult> results = batchOf(batches);
    // Local answers and those of the service are merged and sorted. The service returned nothing
    // for n2, so it is missing from the list and, as checked below, from the cache as well, and
    // can be asked again.
    EXPECT_EQ(idsOf(results), (QStringList{QStringLiteral("b/de"), QStringLiteral("e/de"), QStringLiteral("n1/de")}));
    EXPECT_EQ(results.at(0).translations(), QStringList{QStringLiteral("Bekannt")});
    EXPECT_EQ(results.at(1).translationCount(), 0);
    EXPECT_EQ(results.at(2).translations(), QStringList{QStringLiteral("Neu eins")});
    TranslationResult found;
    EXPECT_TRUE(TranslationCache::instance()->lookup(request(QStringLiteral("x"), QStringLiteral("batch: New one")), found));
    EXPECT_FALSE(TranslationCache::instance()->lookup(request(QStringLiteral("x"), QStringLiteral("batch: New two")), found));

    // Results in the submission reply: no progress at all.
    standIn.setBatchJob(OnlineServiceStandIn::BatchJob());
    // A new spy, because the first one still holds the three values from above. The spy on batches
    // is kept, so this delivery has index 1.
    QSignalSpy quickProgress(&service, &TranslationService::translationBatchProgress);
    service.batchTranslate({request(QStringLiteral("q"), QStringLiteral("batch: Quick"))});
    ASSERT_TRUE(batches.wait(5000));
    EXPECT_TRUE(quickProgress.isEmpty());
    EXPECT_EQ(batchOf(batches, 1).first().translations(), QStringList{QStringLiteral("[de] batch: Quick")});
}

TEST_F(TranslationServiceTest, BatchResultsSortStablyWithTheServicesFirst)
{
    TranslationResult cached(request(QStringLiteral("a"), QStringLiteral("stable: Known"), QStringLiteral("fr")));
    cached.addTranslation(QStringLiteral("Connu"));
    TranslationCache::instance()->addResult(cached);
    OnlineServiceStandIn::BatchJob job;
    // The server answers out of order, b/de, a/fr, a/de, so the sorted list can't come about by
    // chance.
    job.translations = QJsonArray{item(QStringLiteral("b"), QStringLiteral("B de")),
                                  item(QStringLiteral("a"), QStringLiteral("A fr"), QStringLiteral("fr")),
                                  item(QStringLiteral("a"), QStringLiteral("A de"))};
    standIn.setBatchJob(job);
    TranslationService service;
    QSignalSpy batches(&service, &TranslationService::translationBatchAvailable);
    // The same key once asked and once known from the cache.
    service.batchTranslate({request(QStringLiteral("b"), QStringLiteral("stable: B")),
                            request(QStringLiteral("a"), QStringLiteral("stable: Known"), QStringLiteral("fr")),
                            request(QStringLiteral("a"), QStringLiteral("stable: A"), QStringLiteral("fr")),
                            request(QStringLiteral("a"), QStringLiteral("stable: A"))});
    ASSERT_TRUE(batches.wait(5000));
    const QList<TranslationResult> results = batchOf(batches);
    // Sorted by id first and by language second. "a/fr" appears twice because one answer came from
    // the service and one from the cache; neither replaces the other.
    EXPECT_EQ(idsOf(results), (QStringList{QStringLiteral("a/de"), QStringLiteral("a/fr"), QStringLiteral("a/fr"),
                                           QStringLiteral("b/de")}));
    // Equal keys keep the order in which they were gathered, the service's results before the
    // cached ones, so "A fr" precedes "Connu".
    EXPECT_EQ(results.at(1).translations(), QStringList{QStringLiteral("A fr")});
    EXPECT_EQ(results.at(2).translations(), QStringList{QStringLiteral("Connu")});
}

TEST_F(TranslationServiceTest, CancellingABatchDeletesTheJob)
{
    struct Case
    {
        const char* name;
        // The HTTP status the server gives to the DELETE request. With 500 the caller still gets
        // the same "Operation canceled".
        int deleteStatus;
        // How often cancel() is called, and also how many DELETE requests are expected.
        int cancels;
    } const cases[] = {
        {"waiting for the poll", 200, 1},
        {"the deletion fails", 500, 1},
        {"twice", 200, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnlineServiceStandIn::BatchJob job;
        // With a status in the reply to the submission, progress is emitted once and the job then
        // waits for its next poll, which is the moment to cancel.
        job.processed = {0, 0, 0};
        job.deleteStatus = c.deleteStatus;
        standIn.setBatchJob(job);
        // One server serves all the cases, so the requests of the previous case must not be
        // counted again.
        standIn.received.clear();
        TranslationService service;
        QSignalSpy progress(&service, &TranslationService::translationBatchProgress);
        QSignalSpy errors(&service, &TranslationService::translationError);
        // The case name makes the text unique, as the cache outlives each pass of the loop.
        service.batchTranslate({request(QStringLiteral("x"), QStringLiteral("cancel batch: %1").arg(QString::fromUtf8(c.name)))});
        ASSERT_TRUE(progress.wait(5000));
        for (int i = 0; i < c.cancels; ++i)
            service.cancel();
        ASSERT_TRUE(errors.wait(5000));
        // Leaves time for a second error or a late poll to show up before the counts are checked.
        QTest::qWait(100);
        EXPECT_EQ(errors.size(), 1);
        EXPECT_EQ(errorOf(errors), QStringLiteral("Operation canceled"));
        EXPECT_EQ(userDataOf(errors), nullptr);
        // With two calls each cancel() sends its own DELETE, but the caller is told only once.
        EXPECT_EQ(standIn.requestsTo("DELETE", jobPath).size(), c.cancels);
        EXPECT_TRUE(standIn.requestsTo("GET", jobPath).isEmpty()) << "the poll timer stopped";
    }
}

TEST_F(TranslationServiceTest, CancelDuringAStatusRequestWaitsForItsAnswer)
{
    TranslationService service;
    QSignalSpy progress(&service, &TranslationService::translationBatchProgress);
    QSignalSpy errors(&service, &TranslationService::translationError);
    QSignalSpy batches(&service, &TranslationService::translationBatchAvailable);
    standIn.setBatchJob(OnlineServiceStandIn::BatchJob{QStringLiteral("J"), {0}, {}, true, 200});
    HttpAnswer processing = OnlineServiceStandIn::reply(200, {{QStringLiteral("status"), QStringLiteral("processing")},
                                                              {QStringLiteral("job_id"), QStringLiteral("J2")}});
    // The delay keeps the status request open long enough for cancel() to come in between.
    processing.delayMs = 200;
    standIn.route("GET", jobPath, QList<HttpAnswer>{processing});
    service.batchTranslate({request(QStringLiteral("x"), QStringLiteral("outstanding: one"))});
    ASSERT_TRUE(progress.wait(5000));
    // One request more than before is the status poll. Cancelling sooner would only stop the wait
    // for the poll, which the previous test covers.
    ASSERT_TRUE(standIn.waitForRequests(int(standIn.received.size()) + 1, 5000));
    service.cancel();
    ASSERT_TRUE(errors.wait(5000));
    EXPECT_EQ(errorOf(errors), QStringLiteral("Operation canceled"));
    // The status answers with the id J2 although the job began as J. The DELETE goes to J2, so it
    // was sent after that answer and used the id from it.
    EXPECT_EQ(standIn.requestsTo("DELETE", "/api/v1/batch-translate/J2").size(), 1) << "the id of that status";
    // The status that arrives after the cancel no longer counts as progress.
    EXPECT_EQ(progress.size(), 1);

    // The outstanding status brings the results: they are delivered instead.
    HttpAnswer done = OnlineServiceStandIn::ok({{QStringLiteral("translations"),
                                                 QJsonArray{item(QStringLiteral("y"), QStringLiteral("Fertig"))}}});
    done.delayMs = 200;
    standIn.route("GET", jobPath, QList<HttpAnswer>{done});
    // After clearing, the two requests awaited below are the submission and its first poll.
    standIn.received.clear();
    service.batchTranslate({request(QStringLiteral("y"), QStringLiteral("outstanding: two"))});
    ASSERT_TRUE(progress.wait(5000));
    ASSERT_TRUE(standIn.waitForRequests(2, 5000));
    service.cancel();
    ASSERT_TRUE(batches.wait(5000));
    EXPECT_EQ(batchOf(batches).first().translations(), QStringList{QStringLiteral("Fertig")});
    // The only error is the one from the first job. A cancel that comes too late yields the
    // results, with neither an error nor a DELETE.
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(standIn.requestsTo("DELETE", jobPath).isEmpty());
}

TEST_F(TranslationServiceTest, OneJobAtATimeAndFailuresEndIt)
{
    // Created before the calls, so that it catches both warnings.
    LogCapture log;
    OnlineServiceStandIn::BatchJob job;
    job.processed = {1, 1};
    standIn.setBatchJob(job);
    TranslationService service;
    QSignalSpy progress(&service, &TranslationService::translationBatchProgress);
    QSignalSpy batches(&service, &TranslationService::translationBatchAvailable);
    QSignalSpy errors(&service, &TranslationService::translationError);
    // Two texts, the first status counts one: progress starts at 0.
    service.batchTranslate({request(QStringLiteral("a"), QStringLiteral("one job: a")),
                            request(QStringLiteral("b"), QStringLiteral("one job: b"))});
    // Comes while the submission of the first batch is still unanswered; the one after the first
    // progress comes while the job waits for its poll. Both must be turned away.
    service.batchTranslate({request(QStringLiteral("c"), QStringLiteral("one job: submission"))});
    ASSERT_TRUE(progress.wait(5000));
    service.batchTranslate({request(QStringLiteral("d"), QStringLiteral("one job: waiting"))});
    ASSERT_TRUE(batches.wait(10000));
    EXPECT_EQ(idsOf(batchOf(batches)), (QStringList{QStringLiteral("a/de"), QStringLiteral("b/de")}));
    // One submission and two log messages: a batch that is turned away shows up only in the log
    // and raises no error signal, so callers have to wait for the running one to end.
    EXPECT_EQ(standIn.requestsTo("POST", batchPath).size(), 1);
    EXPECT_EQ(log.text().count(QStringLiteral("There is already another batchTranslate() running; parallel execution "
                                              "of multiple calls not supported!")),
              2);
    EXPECT_TRUE(log.text().contains(QStringLiteral("TranslationService")));
    EXPECT_TRUE(errors.isEmpty());

    // A status error ends the job; the service takes the next one.
    standIn.setBatchJob(OnlineServiceStandIn::BatchJob{QStringLiteral("J"), {0}, {}, true, 200});
    standIn.replyError("GET", jobPath, 404, QStringLiteral("Job not found"));
    service.batchTranslate({request(QStringLiteral("e"), QStringLiteral("one job: failing"))});
    ASSERT_TRUE(errors.wait(5000));
    EXPECT_EQ(errorOf(errors), QStringLiteral("Job not found"));
    EXPECT_EQ(userDataOf(errors), nullptr);
    standIn.setBatchJob(OnlineServiceStandIn::BatchJob());
    // The new batch is accepted only if the failed job has cleared its state. It delivers at index
    // 1, which also shows that the failed job sent no results.
    service.batchTranslate({request(QStringLiteral("f"), QStringLiteral("one job: after"))});
    ASSERT_TRUE(batches.wait(5000));
    EXPECT_EQ(idsOf(batchOf(batches, 1)), QStringList{QStringLiteral("f/de")});
}

TEST_F(TranslationServiceTest, ProgressOfAJobWhoseFirstStatusCountsEverything)
{
    OnlineServiceStandIn::BatchJob job;
    // One text and a first status that already counts 1 leave nothing to do, so the single
    // progress value must be 100 and not the 0 from which a partly counted job starts.
    job.processed = {1};
    standIn.setBatchJob(job);
    TranslationService service;
    QSignalSpy progress(&service, &TranslationService::translationBatchProgress);
    QSignalSpy batches(&service, &TranslationService::translationBatchAvailable);
    service.batchTranslate({request(QStringLiteral("a"), QStringLiteral("all counted"))});
    ASSERT_TRUE(batches.wait(5000));
    ASSERT_EQ(progress.size(), 1);
    EXPECT_EQ(progress.first().first().toInt(), 100);
}

TEST_F(TranslationServiceTest, SilentRepliesEndThroughTheWatchdog)
{
    // One second, well below the five seconds the waits allow, so the timeout ends the request
    // before the test gives up.
    VerbatrixOnlineAdapter::setReplyTimeoutOverride(1000);
    OnlineServiceStandIn::BatchJob job;
    job.processed = {0};
    standIn.setBatchJob(job);
    // The submission is answered normally but the poll never is, so only the timeout can end this
    // job.
    standIn.route("GET", jobPath, QList<HttpAnswer>{HttpAnswer::hold()});
    TranslationService service;
    QSignalSpy progress(&service, &TranslationService::translationBatchProgress);
    QSignalSpy errors(&service, &TranslationService::translationError);
    QSignalSpy batches(&service, &TranslationService::translationBatchAvailable);
    service.batchTranslate({request(QStringLiteral("a"), QStringLiteral("held poll"))});
    ASSERT_TRUE(errors.wait(5000));
    EXPECT_EQ(errorOf(errors), QStringLiteral("Server request timed out (path: /api/v1/batch-translate/J)"));
    EXPECT_EQ(userDataOf(errors), nullptr);

    standIn.setBatchJob(OnlineServiceStandIn::BatchJob{QStringLiteral("J"), {0, 0}, {}, true, 200});
    // Now the DELETE goes unanswered. The cancelled job must still come to an end, and with the
    // message for a cancel, not the one for a timeout.
    standIn.route("DELETE", jobPath, QList<HttpAnswer>{HttpAnswer::hold()});
    service.batchTranslate({request(QStringLiteral("b"), QStringLiteral("held delete"))});
    // The spy already holds the progress of the first job; wait() returns only for a further
    // signal, the one of this job.
    ASSERT_TRUE(progress.wait(5000));
    service.cancel();
    ASSERT_TRUE(errors.wait(5000));
    EXPECT_EQ(errorOf(errors, 1), QStringLiteral("Operation canceled"));
    EXPECT_TRUE(batches.isEmpty());
}

TEST_F(TranslationServiceTest, AnAdapterThatSendsNothingStillAnswers)
{
    DependencyRegistry::instance()->setEntry(translationServiceAdapterKey, std::make_unique<SilentConstructor>());
    TranslationService service;
    QSignalSpy errors(&service, &TranslationService::translationError);
    QSignalSpy translators(&service, &TranslationService::availableTranslators);
    service.translate(request(QStringLiteral("a"), QStringLiteral("silent: text"), QStringLiteral("de"), 1, pointer(7)));
    service.requestAccountInfo();
    service.batchTranslate({request(QStringLiteral("b"), QStringLiteral("silent: batch"))});
    service.requestAvailableTranslators(QStringLiteral("silent-en"));
    // Though nothing could be sent, the failure isn't reported inside the call. Callers can rely
    // on signals that come later in every case tested here.
    EXPECT_TRUE(errors.isEmpty());
    // The suggestion, the account request and the batch end in errors, while the translator list
    // comes back empty instead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return errors.size() == 3 && translators.size() == 1; }, 5000));
    EXPECT_EQ(errorOf(errors, 0), QStringLiteral("Request could not be sent"));
    // Errors follow the order of the calls, and only the suggestion has a pointer to hand back.
    EXPECT_EQ(userDataOf(errors, 0), pointer(7));
    EXPECT_EQ(userDataOf(errors, 1), nullptr);
    EXPECT_EQ(userDataOf(errors, 2), nullptr);
    EXPECT_TRUE(translators.first().first().value<Translators>().isEmpty());
    // The batch was reset: the next one is taken.
    service.batchTranslate({request(QStringLiteral("c"), QStringLiteral("silent: again"))});
    // A batch turned away because another is running would only be logged, so this error proves
    // that the new one was taken.
    ASSERT_TRUE(errors.wait(5000));
    EXPECT_TRUE(standIn.received.isEmpty());
}

TEST_F(TranslationServiceTest, AdapterComesFromTheRegistryOrIsANewOnlineOne)
{
    const QSharedPointer<TranslationServiceAdapter> first = createTranslationServiceAdapter(translationServiceAdapterKey);
    const QSharedPointer<TranslationServiceAdapter> second = createTranslationServiceAdapter(translationServiceAdapterKey);
    // Without a registry entry the online adapter is the default, and each call makes its own, so
    // two services would not share one.
    EXPECT_TRUE(first.dynamicCast<VerbatrixOnlineAdapter>());
    EXPECT_NE(first, second);

    DependencyRegistry::instance()->setEntry(translationServiceAdapterKey, std::make_unique<SilentConstructor>());
    EXPECT_TRUE(createTranslationServiceAdapter(translationServiceAdapterKey).dynamicCast<SilentAdapter>());

    // A registered instance, unlike a registered constructor, is handed out as it is: the factory
    // must return this very object.
    const auto shared = QSharedPointer<TranslationServiceAdapter>(new SilentAdapter);
    DependencyRegistry::instance()->setEntry(
        translationServiceAdapterKey, std::make_unique<ConcreteInstance<TranslationServiceAdapter>>(shared));
    EXPECT_EQ(createTranslationServiceAdapter(translationServiceAdapterKey), shared);

    // An instance of another interface under the key is ignored.
    DependencyRegistry::instance()->setEntry(
        translationServiceAdapterKey,
        std::make_unique<ConcreteInstance<QObject>>(QSharedPointer<QObject>(new QObject)));
    // The key alone doesn't decide. The entry holds a plain QObject, so the factory falls back to
    // the online adapter as if nothing were registered.
    EXPECT_TRUE(createTranslationServiceAdapter(translationServiceAdapterKey).dynamicCast<VerbatrixOnlineAdapter>());
}
