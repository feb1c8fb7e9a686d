/*
 * Tests the client of the online translation service against a local HTTP server that plays the
 * service. A typical test scripts an answer for a method and path, sends a request through the
 * adapter, waits in finished(), which takes over the reply, and hands that reply to the matching
 * parse method. Checks cover the bytes and headers sent, the records read back, and the one error
 * text that a failed reply turns into. Limits for silence, total time and reply size are set
 * through static overrides before a test builds an adapter of its own, and teardown resets them. A
 * reply can be parsed only once, because parsing consumes its body.
 */
#include "services/translation/VerbatrixOnlineAdapter.h"

#include "core/GUrlProvider.h"
#include "core/NetworkReplies.h"
#include "services/consistency/ConsistencyCheckRequest.h"

#include "support/EventLoopWatch.h"
#include "support/LogCapture.h"
#include "support/OnlineServiceStandIn.h"
#include "support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

namespace {

using ReplyPtr = std::unique_ptr<QNetworkReply>;

// Reads up to the terminating zero, so a literal passed here must not contain a zero character
// itself.
QString s(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Waits for the reply and takes it over; a reply that never ends fails the
// caller's check through a null pointer.
ReplyPtr finished(QNetworkReply* reply, int timeoutMs = 10000)
{
    // A null reply is what the adapter returns for an empty batch, so it is passed through for the
    // caller's ASSERT to catch.
    if (!reply)
        return nullptr;
    // A reply that has already ended will not signal again. Waiting for the signal without this
    // test would use up the whole timeout and then report a good reply as missing.
    if (!reply->isFinished()) {
        QSignalSpy spy(reply, &QNetworkReply::finished);
        if (!spy.wait(timeoutMs)) {
            // Ownership passes to this function on the failing path too, so a caller must not
            // touch the raw pointer afterwards, whatever comes back.
            delete reply;
            return nullptr;
        }
    }
    return ReplyPtr(reply);
}

// The source language is fixed to English. Mode 0 is sent as "pretranslate" and any other value as
// "suggestions". Both default origin and default target are the ones item() uses, so a request and
// an item with the same ID belong together unless a test says otherwise.
TranslationRequest request(const QString& id, const QString& source, const QString& target = QStringLiteral("de"),
                           const QString& origin = QStringLiteral("google"), int mode = 0)
{
    return TranslationRequest(id, source, QStringLiteral("en"), target, origin, mode, QStringLiteral("default"),
                              QStringLiteral("menu"));
}

// One entry of the "translations" array in a batch reply. ID, language and origin together decide
// which request it answers, so changing one of them is how a test makes an item that fits none.
QJsonObject item(const QString& id, const QString& text, const QString& language = QStringLiteral("de"),
                 const QString& origin = QStringLiteral("google"))
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("text"), text},
                       {QStringLiteral("language"), language},
                       {QStringLiteral("origin"), origin}};
}

// Lower case makes the names comparable with fixed lists, since HTTP header names are
// case-insensitive and their spelling on the wire may vary.
QStringList headerNames(const HttpRequest& request)
{
    QStringList names;
    for (const auto& header : request.headers)
        names << QString::fromLatin1(header.first).toLower();
    names.sort();
    return names;
}

// The messages of a log text, continuation lines joined with "\n".
QStringList logMessages(const QString& log)
{
    // Matches a word, a number, a name, then a bar or a plus sign and the text. From "W | 0.5 |
    // Name | text" it captures "|" and "text"; the same line with "+" before the text marks a
    // continuation of the message above.
    static const QRegularExpression line(QStringLiteral("^\\w+ \\|\\s*[0-9.]+ \\| \\S+\\s*([|+]) (.*)$"));
    QStringList messages;
    for (const QString& text : log.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(text);
        if (!m.hasMatch())
            continue;
        // A continuation without a message before it has nothing to join, so it starts an entry of
        // its own instead of calling last() on an empty list.
        if (m.captured(1) == QLatin1String("+") && !messages.isEmpty())
            messages.last() += QLatin1Char('\n') + m.captured(2);
        else
            messages << m.captured(2);
    }
    return messages;
}

// Headers Qt's network stack adds of its own accord.
const QStringList kQtHeaders{QStringLiteral("accept-encoding"), QStringLiteral("accept-language"),
                             QStringLiteral("connection"), QStringLiteral("host"), QStringLiteral("user-agent")};

class VerbatrixOnlineAdapterTest : public ::testing::Test
{
protected:
    // A QSignalSpy can record an argument of this pointer type only when the type is known to Qt's
    // meta-object system.
    void SetUp() override { qRegisterMetaType<QNetworkReply*>(); }
    void TearDown() override
    {
        // The overrides are static and would outlive the test that set them. Resetting all three
        // here keeps a one-second timeout or a 4096-byte cap from reaching the adapters of later
        // tests, even when a failed ASSERT left the test early.
        VerbatrixOnlineAdapter::setReplyTimeoutOverride(0);
        VerbatrixOnlineAdapter::setReplyDeadlineOverride(0);
        VerbatrixOnlineAdapter::setReplySizeLimitOverride(0);
    }

    // Does one whole status round trip for job "J": it scripts the answer, sends the request,
    // waits and parses. The given requests are not sent; they only serve the parser to match the
    // items of the reply.
    ErrorOr<BatchTranslationResult> batchStatus(const QList<TranslationRequest>& requests, const HttpAnswer& answer)
    {
        service.route("GET", OnlineServiceStandIn::apiPath("batch-translate/J"), QList<HttpAnswer>{answer});
        ReplyPtr reply = finished(adapter.requestBatchStatus(QStringLiteral("J")));
        // A missing reply becomes an error with a text of its own, so the calling test fails on
        // its comparisons and not on a null pointer.
        if (!reply)
            return VerbaError(16, QStringLiteral("no reply"));
        return adapter.parseBatchStatus(requests, reply.get());
    }

    OnlineServiceStandIn service;
    VerbatrixOnlineAdapter adapter;
};

} // namespace

// Exercises the checking step without any network, from a plain record of what is known about a
// reply. The order of precedence is the point of the table: a message from the service wins over
// the status code, a failing status code wins over "ok", and a reply of status 200 without a
// usable status text counts as invalid.
TEST(VerbatrixOnlineAdapterReplyCheck, TurnsEveryReplyIntoOneErrorText)
{
    using Facts = VerbatrixOnlineAdapter::ReplyFacts;
    const QString user = QStringLiteral("/api/v1/user");
    // Builds the facts of a reply that got as far as an HTTP status. The network error members
    // keep their defaults here, just as the HTTP members do in the counterpart below.
    auto http = [&](int status, const QByteArray& body, const QString& path = QStringLiteral("/api/v1/user")) {
        Facts facts;
        facts.path = path;
        facts.hasHttpStatus = true;
        facts.httpStatus = status;
        facts.body = body;
        return facts;
    };
    auto network = [&](int code, const QString& text) {
        Facts facts;
        facts.path = user;
        facts.networkError = code;
        facts.networkErrorText = text;
        return facts;
    };
    // These facts equal those of the "caller's abort" case apart from the flag. Both ways of
    // ending a reply show up as a cancelled operation, so the flag alone decides between the
    // timeout text and the network error text.
    Facts timedOut = network(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
    timedOut.timedOut = true;
    const QString invalid = QStringLiteral("Received empty or invalid server response (path: /api/v1/user, status: 200)");

    struct Case
    {
        const char* name;
        Facts facts;
        QString error;
        // Tells whether the parsed object comes back with content. This is independent of the
        // error: "processing" sets an error text and still returns its members, which is what lets
        // a caller read a job ID from such a reply.
        bool hasMembers;
    } const cases[] = {
        {"ok", http(200, R"({"status":"ok","x":1})"), QString(), true},
        {"processing", http(200, R"({"status":"processing"})"), QStringLiteral("processing"), true},
        {"service message beats the status code", http(402, R"({"status":"out of credits"})"),
         QStringLiteral("out of credits"), true},
        {"ok never clears a status code", http(404, R"({"status":"ok"})"),
         QStringLiteral("Server request failed (path: /api/v1/user, status: 404)"), true},
        {"HTML error page", http(500, "<html><body>oops</body></html>", QStringLiteral("/api/v1/translate")),
         QStringLiteral("Server request failed (path: /api/v1/translate, status: 500)"), false},
        {"redirect status", http(302, ""), QStringLiteral("Server request failed (path: /api/v1/user, status: 302)"),
         false},
        {"empty body", http(200, ""), invalid, false},
        {"no status member", http(200, R"({"account":{}})"), invalid, true},
        {"empty status", http(200, R"({"status":""})"), invalid, true},
        {"status not a string", http(200, R"({"status":1})"), invalid, true},
        {"truncated JSON", http(200, R"({"status":"ok")"), invalid, false},
        {"array", http(200, R"([{"status":"ok"}])"), invalid, false},
        {"case of ok counts", http(200, R"({"status":"OK"})"), QStringLiteral("OK"), true},
        {"host not found", network(QNetworkReply::HostNotFoundError, QStringLiteral("x")),
         QStringLiteral("Network error. Please check your internet connection!"), false},
        {"unknown network error", network(QNetworkReply::UnknownNetworkError, QStringLiteral("x")),
         QStringLiteral("Network error. Please check your internet connection!"), false},
        {"no answer and no error", network(QNetworkReply::NoError, QString()),
         QStringLiteral("Server request failed (path: /api/v1/user, err: 0)"), false},
        {"caller's abort", network(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled")),
         QStringLiteral("Network error (path: /api/v1/user, err: Operation canceled)"), false},
        {"watchdog", timedOut, QStringLiteral("Server request timed out (path: /api/v1/user)"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from a leftover text proves that a good reply clears the error instead of
        // leaving it untouched. Without it the "ok" case would pass even if nothing were written.
        QString error = QStringLiteral("stale");
        const QJsonObject object = VerbatrixOnlineAdapter::checkReply(c.facts, error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(!object.isEmpty(), c.hasMembers);
    }
}

// Sends one POST, one GET and one DELETE, then inspects what the server recorded. The three differ
// in more than the method: the POST carries a JSON body, the GET names a content type but has no
// body, and the DELETE has no JSON headers at all.
TEST_F(VerbatrixOnlineAdapterTest, SendsTheThreeRequestFormsWithTheirHeaders)
{
    ReplyPtr translate = finished(adapter.requestTranslation(request(QStringLiteral("a"), QStringLiteral("Hi <b>x</b>"),
                                                                     QStringLiteral("fr"), QStringLiteral("deepl"), 1)));
    ReplyPtr user = finished(adapter.requestAccount());
    ReplyPtr cancel = finished(adapter.cancelBatch(QStringLiteral("J")));
    ASSERT_TRUE(translate && user && cancel);

    const QList<HttpRequest> posts = service.requestsTo("POST", "/api/v1/translate");
    ASSERT_EQ(posts.size(), 1);
    const HttpRequest& post = posts.first();
    EXPECT_EQ(post.header("Content-Type"), "application/json");
    EXPECT_EQ(post.header("Accept"), "application/json");
    EXPECT_EQ(post.header("X-Verbatrix-Version"), "5.7.0");
    // The length is counted in bytes of the encoded body, not in characters of the text.
    EXPECT_EQ(post.header("Content-Length"), QByteArray::number(post.body.size()));
    // Parsing the body and writing it again gives the same bytes only if it was in Qt's indented
    // form to begin with, so this checks the layout, while the next check covers the values.
    EXPECT_EQ(post.body, QJsonDocument::fromJson(post.body).toJson(QJsonDocument::Indented)) << "indented JSON";
    // Masking turns each tag into a numbered marker set off by blanks: "Hi <b>x</b>" becomes "Hi
    // {0} x {1} ". The blank already standing before the first tag is not doubled. The extra
    // parentheses around the expected object keep its commas from being read as separate macro
    // arguments.
    EXPECT_EQ(QJsonDocument::fromJson(post.body).object(),
              (QJsonObject{{QStringLiteral("source"), QStringLiteral("en")},
                           {QStringLiteral("target"), QStringLiteral("fr")},
                           {QStringLiteral("origin"), QStringLiteral("deepl")},
                           {QStringLiteral("text"), QStringLiteral("Hi {0} x {1} ")},
                           {QStringLiteral("formality"), QStringLiteral("default")},
                           {QStringLiteral("context"), QStringLiteral("menu")},
                           {QStringLiteral("mode"), QStringLiteral("suggestions")}}));

    const QList<HttpRequest> gets = service.requestsTo("GET", "/api/v1/user");
    ASSERT_EQ(gets.size(), 1);
    EXPECT_TRUE(gets.first().query.isEmpty());
    EXPECT_EQ(gets.first().header("Content-Type"), "application/json");
    EXPECT_EQ(gets.first().header("Accept"), "application/json");
    EXPECT_EQ(gets.first().header("X-Verbatrix-Version"), "5.7.0");
    EXPECT_FALSE(gets.first().hasHeader("Content-Length"));

    const QList<HttpRequest> deletes = service.requestsTo("DELETE", "/api/v1/batch-translate/J");
    ASSERT_EQ(deletes.size(), 1);
    EXPECT_EQ(deletes.first().header("X-Verbatrix-Version"), "5.7.0");
    // Whatever Qt adds by itself is tolerated, and the version header is the single addition
    // allowed. A content type or accept header on the DELETE would therefore fail the loop below.
    QStringList allowed = kQtHeaders;
    allowed << QStringLiteral("x-verbatrix-version");
    for (const QString& name : headerNames(deletes.first())) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(allowed.contains(name));
    }

    // The first call reads the body and finds "ok", so the text stays empty. The second call finds
    // no bytes left and reports the same error as an empty answer would. Tests must therefore
    // parse a reply once and keep the result.
    QString error;
    adapter.parseReply(cancel.get(), error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    adapter.parseReply(cancel.get(), error);
    EXPECT_EQ(error, QStringLiteral("Received empty or invalid server response (path: /api/v1/batch-translate/J, "
                                    "status: 200)"))
        << "a reply reads only once";
}

// The second request differs from the first in source language, mode, formality and context, and
// none of its values for these may appear in the body. Target and origin, in contrast, are written
// per text, so one batch can mix them.
TEST_F(VerbatrixOnlineAdapterTest, BatchTakesSharedMembersFromItsFirstRequest)
{
    // An empty batch gives a null pointer instead of a reply, so callers have to test for it
    // before they connect to or wait for anything.
    EXPECT_EQ(adapter.requestBatchTranslation({}), nullptr);
    TranslationRequest second(QStringLiteral("b"), QStringLiteral("Zwei"), QStringLiteral("de"), QStringLiteral("fr"),
                              QStringLiteral("deepl"), 1, QStringLiteral("more"), QStringLiteral("other"));
    ReplyPtr reply = finished(adapter.requestBatchTranslation(
        {request(QStringLiteral("a"), QStringLiteral("Hello {name}!"), QStringLiteral("de"), QStringLiteral("google"), 0),
         second}));
    ASSERT_TRUE(reply);
    ASSERT_EQ(service.received.size(), 1) << "the empty batch sent nothing";
    const QJsonObject body = QJsonDocument::fromJson(service.received.first().body).object();
    EXPECT_EQ(service.received.first().path, "/api/v1/batch-translate");
    EXPECT_EQ(body.value(QLatin1String("source")).toString(), QStringLiteral("en"));
    EXPECT_EQ(body.value(QLatin1String("mode")).toString(), QStringLiteral("pretranslate"));
    EXPECT_EQ(body.value(QLatin1String("formality")).toString(), QStringLiteral("default"));
    EXPECT_EQ(body.value(QLatin1String("context")).toString(), QStringLiteral("menu"));
    // The placeholder in "Hello {name}!" is masked as "{0}" with a blank after it, as the source
    // has none there. The text without placeholders passes unchanged, and the order of the
    // requests is kept.
    EXPECT_EQ(body.value(QLatin1String("texts")).toArray(),
              (QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("a")},
                                      {QStringLiteral("text"), QStringLiteral("Hello {0} !")},
                                      {QStringLiteral("target"), QStringLiteral("de")},
                                      {QStringLiteral("origin"), QStringLiteral("google")}},
                          QJsonObject{{QStringLiteral("id"), QStringLiteral("b")},
                                      {QStringLiteral("text"), QStringLiteral("Zwei")},
                                      {QStringLiteral("target"), QStringLiteral("fr")},
                                      {QStringLiteral("origin"), QStringLiteral("deepl")}}}));
}

// The service reads Qt's indented form of the members; the bodies must be
// those bytes for whatever a user writes into an ID or a text.
TEST(VerbatrixOnlineAdapterBodies, AreTheBytesQtWritesIndented)
{
    const auto qtMode = [](const TranslationRequest& r) {
        return r.mode() != 0 ? QStringLiteral("suggestions") : QStringLiteral("pretranslate");
    };
    // The reference body, made by Qt's own JSON classes. The order in which members are listed
    // here does not matter, because a QJsonObject keeps its members sorted by key and writes them
    // in that order.
    const auto qtTranslation = [&](const TranslationRequest& r) {
        const QJsonObject body{{QStringLiteral("source"), r.sourceLanguage()},
                               {QStringLiteral("target"), r.targetLanguage()},
                               {QStringLiteral("origin"), r.origin()},
                               {QStringLiteral("text"), r.maskedText()},
                               {QStringLiteral("formality"), r.formality()},
                               {QStringLiteral("context"), r.context()},
                               {QStringLiteral("mode"), qtMode(r)}};
        return QJsonDocument(body).toJson(QJsonDocument::Indented);
    };
    const auto qtBatch = [&](const QList<TranslationRequest>& requests) {
        QJsonArray texts;
        for (const TranslationRequest& r : requests) {
            texts.append(QJsonObject{{QStringLiteral("id"), r.id()},
                                     {QStringLiteral("text"), r.maskedText()},
                                     {QStringLiteral("target"), r.targetLanguage()},
                                     {QStringLiteral("origin"), r.origin()}});
        }
        // Takes the members shared by the whole batch from the first request, so the list must not
        // be empty. The table below holds at least one request per case.
        const TranslationRequest& first = requests.first();
        const QJsonObject body{{QStringLiteral("source"), first.sourceLanguage()},
                               {QStringLiteral("mode"), qtMode(first)},
                               {QStringLiteral("texts"), texts},
                               {QStringLiteral("formality"), first.formality()},
                               {QStringLiteral("context"), first.context()}};
        return QJsonDocument(body).toJson(QJsonDocument::Indented);
    };

    // Collects U+0000 to U+001F, the characters JSON demands to be escaped inside a string, and
    // adds U+007F, a control character that JSON lets through as it is. That makes 33 characters,
    // the first of them a zero, so code that stops at a zero would lose the rest.
    QString controls;
    for (char16_t unit = 0; unit < 0x20; ++unit)
        controls.append(QChar(unit));
    controls.append(QChar(0x7f));
    // U+D83D is the first half of a surrogate pair, and a blank follows where the second half
    // belongs. The string is thus not valid UTF-16, and the body has to deal with the stray unit
    // the way Qt's writer does. The case below also appends U+DC00, a second half without a first.
    const QString loneSurrogate = QStringLiteral("half ") + QChar(0xd83d) + QStringLiteral(" pair");
    const auto openai = [](const QString& id, const QString& text, const QString& formality = QString(),
                           const QString& context = QString()) {
        // Sent unmasked, so every character reaches the body.
        return TranslationRequest(id, text, QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("openai"), 0,
                                  formality, context);
    };
    struct Case
    {
        const char* name;
        QList<TranslationRequest> requests;
    };
    // In the last case the requests disagree on the mode: the first two use 1 and the openai one
    // uses 0. The batch body says "suggestions" for all of them, following its first request,
    // while the single body of the openai request says "pretranslate". The case also repeats the
    // ID "a" and has targets and origins out of order, so a writer that sorted or merged texts
    // would be noticed.
    const Case cases[] = {
        {"masked texts", {request(QStringLiteral("app.title"), QStringLiteral("Hello {name}, <b>%1</b> &amp; :count"))}},
        {"quotes and backslashes",
         {openai(QStringLiteral("say \"hi\""), QStringLiteral("C:\\dir\\ \"quoted\" \\\""),
                 QStringLiteral("\"formal\""), QStringLiteral("back\\slash"))}},
        {"control characters", {openai(controls, QStringLiteral("line\nbreak\ttab\r") + controls, controls)}},
        {"non-ASCII",
         {openai(s(u"men\u00fc.\u6587\u4ef6"), s(u"\u00c4rger \u20ac 5 \U0001F600 \uFFFF"), QString(),
                 s(u"\u00e9l\u00e9gant"))}},
        {"lone surrogates", {openai(loneSurrogate, loneSurrogate + QChar(0xdc00))}},
        {"empty members", {TranslationRequest(QString(), QString(), QString(), QString(), QString(), 0, QString(),
                                              QString())}},
        {"several targets and services, suggestions",
         {request(QStringLiteral("b"), QStringLiteral("Two"), QStringLiteral("fr"), QStringLiteral("deepl"), 1),
          request(QStringLiteral("a"), QStringLiteral("One {x}"), QStringLiteral("de"), QStringLiteral("google"), 1),
          openai(QStringLiteral("a"), QStringLiteral("One {x}"))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the case once as a batch and then request by request, so the escaping of the
        // same strings is covered in both kinds of body.
        EXPECT_EQ(VerbatrixOnlineAdapter::batchTranslationBody(c.requests), qtBatch(c.requests));
        for (const TranslationRequest& r : c.requests)
            EXPECT_EQ(VerbatrixOnlineAdapter::translationBody(r), qtTranslation(r));
    }
}

// Follows three successful replies from the scripted JSON to the finished records. The values are
// chosen so that a wrong number type, a folded language code or a badly filtered suggestion would
// change the result.
TEST_F(VerbatrixOnlineAdapterTest, ReadsTranslatorsAccountAndTranslations)
{
    service.setTranslators(QJsonObject{
        {QStringLiteral("deepl"), QJsonArray{QStringLiteral("fr"), QStringLiteral("de")}},
        {QStringLiteral("google"), QJsonArray{QStringLiteral("de"), QStringLiteral("EN"), QStringLiteral("en")}},
    });
    ReplyPtr translatorsReply = finished(adapter.requestAvailableTranslators(QStringLiteral("en-US")));
    ASSERT_TRUE(translatorsReply);
    // The region part of the source language goes to the service unchanged; it is not reduced to
    // "en".
    EXPECT_EQ(service.received.last().query, "source=en-US");
    const ErrorOr<Translators> translators = adapter.parseAvailableTranslators(translatorsReply.get());
    ASSERT_FALSE(translators.isError());
    // "EN" and "en" both survive, so language codes are compared with their case and not merged.
    EXPECT_EQ(translators.value(),
              (Translators{{QStringLiteral("deepl"), {QStringLiteral("de"), QStringLiteral("fr")}},
                           {QStringLiteral("google"), {QStringLiteral("EN"), QStringLiteral("de"), QStringLiteral("en")}}}));

    // A quota of 5e12 is far beyond the largest 32-bit integer, 2147483647, so it comes out right
    // only if the count is read and stored in 64 bits.
    service.setAccount(QJsonObject{{QStringLiteral("quota"), 5e12},
                                   {QStringLiteral("quota_used"), 12},
                                   {QStringLiteral("increase_quota_link"), QStringLiteral("https://x.test/buy")},
                                   {QStringLiteral("max_parallel_connections"), 4},
                                   {QStringLiteral("max_context_length"), 300}});
    ReplyPtr accountReply = finished(adapter.requestAccount());
    ASSERT_TRUE(accountReply);
    const ErrorOr<AccountInfo> account = adapter.parseAccount(accountReply.get());
    EXPECT_FALSE(account.isError());
    EXPECT_EQ(account.value(), AccountInfo(5000000000000, 12, QStringLiteral("https://x.test/buy"), 4, 300));

    // Of eight suggestions two are kept. Those with a score of 0, no score, 0.7 or the text "9"
    // are dropped, as are the empty text and the one that lost its "{0}". What remains is "hallo
    // {0} !", which becomes "Hallo {name}!" with the capital letter of the source, and " {0}
    // zuletzt", which becomes "{name}zuletzt".
    service.setTranslations(QJsonArray{
        QJsonObject{{QStringLiteral("text"), QStringLiteral("zero")}, {QStringLiteral("score"), 0}},
        QJsonObject{{QStringLiteral("text"), QStringLiteral("missing")}},
        QJsonObject{{QStringLiteral("text"), QStringLiteral("fraction")}, {QStringLiteral("score"), 0.7}},
        QJsonObject{{QStringLiteral("text"), QString()}, {QStringLiteral("score"), 5}},
        QJsonObject{{QStringLiteral("text"), QStringLiteral("hallo {0} !")}, {QStringLiteral("score"), 3}},
        QJsonObject{{QStringLiteral("text"), QStringLiteral("lost marker")}, {QStringLiteral("score"), 3}},
        QJsonObject{{QStringLiteral("text"), QStringLiteral("Servus{0}")}, {QStringLiteral("score"), "9"}},
        QJsonObject{{QStringLiteral("text"), QStringLiteral(" {0} zuletzt")}, {QStringLiteral("score"), 1}},
    });
    const TranslationRequest hello = request(QStringLiteral("a"), QStringLiteral("Hello {name}!"));
    ReplyPtr translationReply = finished(adapter.requestTranslation(hello));
    ASSERT_TRUE(translationReply);
    // The same request has to be passed in again, since the reply contains just the marker "{0}",
    // and the text "{name}" to put in its place is known from the request.
    const ErrorOr<TranslationResult> result = adapter.parseTranslation(hello, translationReply.get());
    ASSERT_FALSE(result.isError());
    // The marker's blanks where the source had none are masking's own.
    EXPECT_EQ(result.value().translations(), (QStringList{QStringLiteral("Hallo {name}!"), QStringLiteral("{name}zuletzt")}));
    EXPECT_EQ(result.value().id(), QStringLiteral("a"));
}

// Separates two outcomes that look alike. A successful reply without account data gives usable
// defaults and no error, whereas a failed reply gives an error together with an otherwise empty
// record.
TEST_F(VerbatrixOnlineAdapterTest, FailedRepliesGiveDefaultRecordsAndTheErrorText)
{
    service.route("GET", OnlineServiceStandIn::apiPath("user"), QList<HttpAnswer>{OnlineServiceStandIn::ok({})});
    ReplyPtr bare = finished(adapter.requestAccount());
    ASSERT_TRUE(bare);
    const ErrorOr<AccountInfo> defaults = adapter.parseAccount(bare.get());
    EXPECT_FALSE(defaults.isError());
    // With no account in the reply, the number of parallel connections falls back to 2 and the
    // context length to -1. The failed reply further down has 0 connections instead, so the two
    // records can be told apart.
    EXPECT_EQ(defaults.value(), AccountInfo(0, 0, QString(), 2, -1));

    service.replyError("GET", OnlineServiceStandIn::apiPath("user"), 402, QStringLiteral("out of credits"));
    // The body says "ok" but the status is 500. Since "ok" never hides a failing status code, the
    // error text below names the code.
    service.replyError("POST", OnlineServiceStandIn::apiPath("translate"), 500, QStringLiteral("ok"));
    service.route("GET", OnlineServiceStandIn::apiPath("available-translators"),
                  QList<HttpAnswer>{HttpAnswer::json(200, "[\"languages\"]")});
    ReplyPtr account = finished(adapter.requestAccount());
    const TranslationRequest hello = request(QStringLiteral("a"), QStringLiteral("Hello"));
    ReplyPtr translation = finished(adapter.requestTranslation(hello));
    ReplyPtr translators = finished(adapter.requestAvailableTranslators(QStringLiteral("en")));
    ASSERT_TRUE(account && translation && translators);

    // value() may be read on a failed result as well: it holds a default record next to the error.
    // Code that forgets to ask isError() would therefore go on quietly with zero counts.
    const ErrorOr<AccountInfo> failedAccount = adapter.parseAccount(account.get());
    EXPECT_EQ(failedAccount.error().code(), 16);
    EXPECT_EQ(failedAccount.error().message(), QStringLiteral("out of credits"));
    EXPECT_EQ(failedAccount.value(), AccountInfo(0, 0, QString(), 0, -1));

    const ErrorOr<TranslationResult> failedTranslation = adapter.parseTranslation(hello, translation.get());
    EXPECT_EQ(failedTranslation.error().message(),
              QStringLiteral("Server request failed (path: /api/v1/translate, status: 500)"));
    EXPECT_EQ(failedTranslation.value(), TranslationResult());

    const ErrorOr<Translators> failedTranslators = adapter.parseAvailableTranslators(translators.get());
    EXPECT_EQ(failedTranslators.error().message(),
              QStringLiteral("Received empty or invalid server response (path: /api/v1/available-translators, "
                             "status: 200)"));
    EXPECT_TRUE(failedTranslators.value().isEmpty());
}

// Passes three replies through the same parser: a job still at work, a finished one with awkward
// items, and a finished one with nothing in it. A status of "processing" is an error text to the
// general reply check, but for a batch it means a running job and not a failure.
TEST_F(VerbatrixOnlineAdapterTest, BatchStatusTellsRunningFromFinishedJobs)
{
    LogCapture log;
    // Items are matched by ID, target language and origin together. The first two requests share
    // an ID and differ in language, so they are separate; the last two agree in all three parts,
    // so they compete for one key.
    const QList<TranslationRequest> requests{
        request(QStringLiteral("a"), QStringLiteral("Hello {name}!")),
        request(QStringLiteral("a"), QStringLiteral("Hello {name}!"), QStringLiteral("fr")),
        request(QStringLiteral("dup"), QStringLiteral("first")),
        request(QStringLiteral("dup"), QStringLiteral("Second")),
    };

    const ErrorOr<BatchTranslationResult> running = batchStatus(
        requests, OnlineServiceStandIn::reply(200, {{QStringLiteral("status"), QStringLiteral("processing")},
                                                    {QStringLiteral("job_id"), QStringLiteral("J-7")}}));
    ASSERT_FALSE(running.isError());
    EXPECT_TRUE(running.value().isRunning());
    EXPECT_EQ(running.value().jobId(), QStringLiteral("J-7"));
    EXPECT_EQ(running.value().processedTranslations(), 0);
    EXPECT_TRUE(running.value().results().isEmpty());

    // Five items lead to three results. The German and the first French item find their requests,
    // the second French one comes too late for a key already answered, and the Spanish one fits no
    // request and is logged. The "dup" item goes to the request "Second", and takes over its
    // capital letter: "zweite" becomes "Zweite".
    const QJsonArray items{item(QStringLiteral("a"), QStringLiteral("Hallo {0} !")),
                           item(QStringLiteral("a"), QStringLiteral("Salut {0} !"), QStringLiteral("fr")),
                           item(QStringLiteral("a"), QStringLiteral("dropped"), QStringLiteral("fr")),
                           item(QStringLiteral("a"), QStringLiteral("Hola {0} !"), QStringLiteral("es")),
                           item(QStringLiteral("dup"), QStringLiteral("zweite"))};
    const ErrorOr<BatchTranslationResult> done =
        batchStatus(requests, OnlineServiceStandIn::ok({{QStringLiteral("translations"), items}}));
    ASSERT_FALSE(done.isError());
    EXPECT_FALSE(done.value().isRunning());
    QList<TranslationResult> results = done.value().results();
    // The checks below address results by position, which is meaningful only after sorting, since
    // the order of the results is not part of what is tested.
    std::sort(results.begin(), results.end());
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results.at(0).targetLanguage(), QStringLiteral("de"));
    EXPECT_EQ(results.at(0).translations(), QStringList{QStringLiteral("Hallo {name}!")});
    EXPECT_EQ(results.at(1).targetLanguage(), QStringLiteral("fr"));
    EXPECT_EQ(results.at(1).translations(), QStringList{QStringLiteral("Salut {name}!")});
    EXPECT_EQ(results.at(2).sourceText(), QStringLiteral("Second")) << "the later request of a key stays";
    EXPECT_EQ(results.at(2).translations(), QStringList{QStringLiteral("Zweite")});
    EXPECT_TRUE(log.text().contains(QStringLiteral("BatchTranslationResult")));
    EXPECT_TRUE(log.text().contains(QStringLiteral("unexpected translation result: \"a/es/google\"")))
        << log.text().toStdString();

    // A finished job with an empty list is a success without results. The single trace of it is a
    // warning in the log, checked below.
    const QJsonObject empty = OnlineServiceStandIn::okObject({{QStringLiteral("translations"), QJsonArray()}});
    const ErrorOr<BatchTranslationResult> nothing = batchStatus(requests, OnlineServiceStandIn::reply(200, empty));
    ASSERT_FALSE(nothing.isError());
    EXPECT_FALSE(nothing.value().isRunning());
    EXPECT_TRUE(nothing.value().results().isEmpty());
    // The size and the start of the reply, never a reformatted copy of it.
    const QString warning = QStringLiteral("no valid translations found in server reply of \"%1\"")
                                .arg(replyExcerpt(QJsonDocument(empty).toJson(QJsonDocument::Compact)));
    EXPECT_TRUE(log.text().contains(QStringLiteral("VerbatrixOnlineAdapter")));
    // The log may break a message over several lines, so the pieces are joined again before
    // comparing. The whole message must equal the expected warning, which would not hold if more
    // of the reply were quoted than the excerpt.
    const QStringList messages = logMessages(log.text());
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                            [&](const QString& message) { return message.trimmed() == warning; }))
        << log.text().toStdString();
}

// Runs damaged replies through the batch parser and fixes how much of each is believed. A broken
// frame or an unusable job ID makes the whole reply invalid; an unreadable count or item spoils
// only itself, and the rest of the reply is still used.
TEST_F(VerbatrixOnlineAdapterTest, MalformedBatchRepliesNeverPassAsSuccess)
{
    LogCapture log;
    const QList<TranslationRequest> requests{request(QStringLiteral("a"), QStringLiteral("Plain"))};
    const QString invalid =
        QStringLiteral("Received empty or invalid server response (path: /api/v1/batch-translate/J, status: 200)");
    struct Case
    {
        const char* name;
        int status;
        QByteArray body;
        // An empty text here stands for success, which the result reports as "No error".
        QString error;
        bool running;
        // IDs of "." and ".." are refused along with empty and non-string ones. As path segments
        // they have a special meaning, and percent-encoding would not take it away, because a dot
        // is an ordinary character in a URL. A later status request would then go to a different
        // path.
        QString jobId;
        // An item whose text is a number still counts as one result, because its ID, language and
        // origin match the request. An item whose ID is a number matches nothing and counts as
        // none.
        int results;
    } const cases[] = {
        {"truncated", 200, R"({"status":"processing","job_id":"J")", invalid, false, {}, 0},
        {"array", 200, R"([{"status":"ok"}])", invalid, false, {}, 0},
        {"string", 200, R"("ok")", invalid, false, {}, 0},
        {"job id a number", 200, R"({"status":"processing","job_id":5})", invalid, false, {}, 0},
        {"job id empty", 200, R"({"status":"processing","job_id":""})", invalid, false, {}, 0},
        {"job id dot", 200, R"({"status":"processing","job_id":"."})", invalid, false, {}, 0},
        {"job id dot dot", 200, R"({"status":"processing","job_id":".."})", invalid, false, {}, 0},
        {"huge count", 200, R"({"status":"processing","job_id":"K","processed_translations":1e300})", {}, true,
         QStringLiteral("K"), 0},
        {"count as text", 200, R"({"status":"processing","job_id":"K","processed_translations":"7"})", {}, true,
         QStringLiteral("K"), 0},
        {"fractional count", 200, R"({"status":"processing","job_id":"K","processed_translations":2.5})", {}, true,
         QStringLiteral("K"), 0},
        {"translations an object", 200, R"({"status":"ok","translations":{"id":"a"}})", {}, false, {}, 0},
        {"items not objects", 200, R"({"status":"ok","translations":[1,"x",null,[]]})", {}, false, {}, 0},
        {"id a number", 200, R"({"status":"ok","translations":[{"id":1,"text":"x","language":"de","origin":"google"}]})",
         {}, false, {}, 0},
        {"text a number", 200,
         R"({"status":"ok","translations":[{"id":"a","text":7,"language":"de","origin":"google"}]})", {}, false, {}, 1},
        {"server error with ok", 500, R"({"status":"ok"})",
         QStringLiteral("Server request failed (path: /api/v1/batch-translate/J, status: 500)"), false, {}, 0},
        {"job gone", 404, R"({"status":"Job not found"})", QStringLiteral("Job not found"), false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ErrorOr<BatchTranslationResult> result = batchStatus(requests, HttpAnswer::json(c.status, c.body));
        EXPECT_EQ(result.error().message(), c.error.isEmpty() ? QStringLiteral("No error") : c.error);
        EXPECT_EQ(result.isError(), !c.error.isEmpty());
        EXPECT_EQ(result.value().isRunning(), c.running);
        EXPECT_EQ(result.value().jobId(), c.jobId);
        // Holds for the whole table: 1e300 is not clamped, "7" is not converted and 2.5 is not cut
        // to 2. A count that is not a proper integer reads as 0, and the job is still reported as
        // running.
        EXPECT_EQ(result.value().processedTranslations(), 0);
        EXPECT_EQ(result.value().results().size(), c.results);
    }
}

// A job ID comes from the service and may contain any character, yet it has to stay a single
// segment of the path. The table checks this for both requests that put an ID into their URL.
TEST_F(VerbatrixOnlineAdapterTest, JobIdsStayOneEncodedPathSegment)
{
    struct Case
    {
        const char* name;
        QString jobId;
        // The bytes as they arrive at the server. A slash becomes %2F and thus opens no new
        // segment, "?" and "#" start neither query nor fragment, and a percent sign is encoded
        // itself, so "50% x" arrives as "50%25%20x". U+00E9 is encoded from its two UTF-8 bytes,
        // C3 and A9.
        QByteArray path;
    } const cases[] = {
        {"plain", QStringLiteral("J-1_x"), "/api/v1/batch-translate/J-1_x"},
        {"delimiters", QStringLiteral("a/b?c#d"), "/api/v1/batch-translate/a%2Fb%3Fc%23d"},
        {"parent", QStringLiteral("../user"), "/api/v1/batch-translate/..%2Fuser"},
        {"percent and blank", QStringLiteral("50% x"), "/api/v1/batch-translate/50%25%20x"},
        {"non-ASCII", s(u"\u00e9"), "/api/v1/batch-translate/%C3%A9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied per case so that positions 0 and 1 below are the requests of this case. The
        // first reply is awaited before the second request goes out, so GET comes before DELETE.
        service.received.clear();
        ReplyPtr status = finished(adapter.requestBatchStatus(c.jobId));
        ReplyPtr cancel = finished(adapter.cancelBatch(c.jobId));
        ASSERT_TRUE(status && cancel);
        ASSERT_EQ(service.received.size(), 2);
        EXPECT_EQ(service.received.at(0).method, "GET");
        EXPECT_EQ(service.received.at(0).path, c.path);
        EXPECT_TRUE(service.received.at(0).query.isEmpty());
        EXPECT_EQ(service.received.at(1).method, "DELETE");
        EXPECT_EQ(service.received.at(1).path, c.path);
    }
}

// Three replies show what the silence limit reacts to: one that never answers, one that is slow
// but keeps sending, and one that the caller aborts. Just the first may end with the timeout text.
TEST_F(VerbatrixOnlineAdapterTest, WatchdogEndsSilentRepliesButNotSlowOnes)
{
    // The limit of one second is set before the adapter is built; keep this order. It is also far
    // below the ten seconds that finished() waits, so the watchdog ends the reply and not the
    // helper.
    VerbatrixOnlineAdapter::setReplyTimeoutOverride(1000);
    VerbatrixOnlineAdapter watched;
    service.route("GET", OnlineServiceStandIn::apiPath("user"), QList<HttpAnswer>{HttpAnswer::hold()});
    QSignalSpy announced(&watched, &TranslationServiceAdapter::finished);
    ReplyPtr held = finished(watched.requestAccount());
    ASSERT_TRUE(held);
    // Ending a reply by timeout still announces it through the adapter, and exactly once, so
    // listeners learn about it as they do for a normal reply.
    EXPECT_EQ(announced.size(), 1);
    EXPECT_EQ(watched.parseAccount(held.get()).error().message(),
              QStringLiteral("Server request timed out (path: /api/v1/user)"));

    // Six pieces 250 ms apart: longer than the limit in all, never silent
    // for that long.
    HttpAnswer trickle = OnlineServiceStandIn::ok({{QStringLiteral("account"),
                                                    QJsonObject{{QStringLiteral("quota"), 7},
                                                                {QStringLiteral("increase_quota_link"),
                                                                 QString(200, QLatin1Char('x'))}}}});
    trickle.pieces = 6;
    trickle.pieceDelayMs = 250;
    service.route("GET", OnlineServiceStandIn::apiPath("user"), QList<HttpAnswer>{trickle});
    ReplyPtr slow = finished(watched.requestAccount());
    ASSERT_TRUE(slow);
    const ErrorOr<AccountInfo> account = watched.parseAccount(slow.get());
    EXPECT_FALSE(account.isError()) << account.error().message().toStdString();
    EXPECT_EQ(account.value().quota, 7);

    // The same silent answer again, this time ended by the caller well before the limit of one
    // second should act.
    service.route("GET", OnlineServiceStandIn::apiPath("user"), QList<HttpAnswer>{HttpAnswer::hold()});
    QNetworkReply* aborted = watched.requestAccount();
    // Makes sure the request has reached the server before it is aborted, so that an exchange
    // under way is cut off and not one that has not started. The number to wait for is worked out
    // before the waiting begins.
    ASSERT_TRUE(service.waitForRequests(service.received.size() + 1));
    aborted->abort();
    // The reply may already have ended inside abort(). finished() copes with that because it looks
    // at the state before it waits for a signal.
    ReplyPtr abortedReply = finished(aborted);
    ASSERT_TRUE(abortedReply);
    EXPECT_EQ(watched.parseAccount(abortedReply.get()).error().message(),
              QStringLiteral("Network error (path: /api/v1/user, err: Operation canceled)"));
}

// Covers a connection closed without an answer, a redirect within the service, and an answer that
// is merely late. The last two must work without the caller noticing anything.
TEST_F(VerbatrixOnlineAdapterTest, DroppedConnectionsAndRedirects)
{
    service.route("GET", OnlineServiceStandIn::apiPath("user"), QList<HttpAnswer>{HttpAnswer::close()});
    ReplyPtr dropped = finished(adapter.requestAccount());
    ASSERT_TRUE(dropped);
    const QString message = adapter.parseAccount(dropped.get()).error().message();
    // Just the start is compared, as the rest of the message is Qt's own wording for the error.
    EXPECT_TRUE(message.startsWith(QStringLiteral("Network error (path: /api/v1/user, err: "))) << message.toStdString();

    service.route("GET", OnlineServiceStandIn::apiPath("user"),
                  QList<HttpAnswer>{HttpAnswer::redirect("/api/v1/moved")});
    service.route("GET", OnlineServiceStandIn::apiPath("moved"),
                  QList<HttpAnswer>{OnlineServiceStandIn::ok({{QStringLiteral("account"),
                                                              QJsonObject{{QStringLiteral("quota"), 3}}}})});
    // A delay of 150 ms stays far below the waiting time of the helper, and no limit is overridden
    // in this test, so the answer has to come through as a normal success.
    HttpAnswer delayed = OnlineServiceStandIn::ok({});
    delayed.delayMs = 150;
    service.route("GET", OnlineServiceStandIn::apiPath("available-translators"), QList<HttpAnswer>{delayed});
    ReplyPtr moved = finished(adapter.requestAccount());
    ReplyPtr late = finished(adapter.requestAvailableTranslators(QStringLiteral("en")));
    ASSERT_TRUE(moved && late);
    const ErrorOr<AccountInfo> account = adapter.parseAccount(moved.get());
    EXPECT_FALSE(account.isError()) << account.error().message().toStdString();
    // The quota of 3 exists only in the answer at the second address, so seeing it proves that the
    // redirect was followed.
    EXPECT_EQ(account.value().quota, 3);
    EXPECT_FALSE(adapter.parseAvailableTranslators(late.get()).isError());
}

// Plays a job from submission to cancellation, which tests the scripted server as much as the
// adapter. The later requests use the job ID read from the first reply, in the way a real caller
// would.
TEST_F(VerbatrixOnlineAdapterTest, StandInRunsAScriptedBatchJob)
{
    OnlineServiceStandIn::BatchJob job;
    // The blank in the ID is deliberate. In the request path it travels as "%20", while the error
    // text further down shows the path in readable form with a plain blank.
    job.jobId = QStringLiteral("job 1");
    // One entry is used up per answer: the submission reports 0, the first status request reports
    // 3, and the second finds the list exhausted and gets the translations.
    job.processed = {0, 3};
    job.deleteStatus = 500;
    service.setBatchJob(job);
    const QList<TranslationRequest> requests{request(QStringLiteral("a"), QStringLiteral("Hello {name}!")),
                                             request(QStringLiteral("b"), QStringLiteral("Bye"), QStringLiteral("fr"))};

    ReplyPtr submission = finished(adapter.requestBatchTranslation(requests));
    ASSERT_TRUE(submission);
    const ErrorOr<BatchTranslationResult> first = adapter.parseBatchStatus(requests, submission.get());
    ASSERT_FALSE(first.isError()) << first.error().message().toStdString();
    EXPECT_EQ(first.value().jobId(), QStringLiteral("job 1"));

    ReplyPtr poll = finished(adapter.requestBatchStatus(first.value().jobId()));
    ASSERT_TRUE(poll);
    EXPECT_EQ(adapter.parseBatchStatus(requests, poll.get()).value().processedTranslations(), 3);

    ReplyPtr last = finished(adapter.requestBatchStatus(first.value().jobId()));
    ASSERT_TRUE(last);
    const ErrorOr<BatchTranslationResult> done = adapter.parseBatchStatus(requests, last.get());
    ASSERT_FALSE(done.isError());
    QList<TranslationResult> results = done.value().results();
    std::sort(results.begin(), results.end());
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results.at(0).translations(), QStringList{QStringLiteral("[de] Hello {name}!")});
    EXPECT_EQ(results.at(1).translations(), QStringList{QStringLiteral("[fr] Bye")});

    ReplyPtr cancel = finished(adapter.cancelBatch(first.value().jobId()));
    ASSERT_TRUE(cancel);
    QString error;
    adapter.parseReply(cancel.get(), error);
    EXPECT_EQ(error, QStringLiteral("Server request failed (path: /api/v1/batch-translate/job 1, status: 500)"));
    // Two status requests are expected although the job answered three times, because the first
    // answer came with the POST that submitted it.
    EXPECT_EQ(service.requestsTo("GET", "/api/v1/batch-translate/job%201").size(), 2);
}

// Every case answers with the same flood of blanks on a different path. The adapter must stop
// reading at its cap and end the reply with an error, without collecting the data or blocking the
// event loop.
TEST_F(VerbatrixOnlineAdapterTest, RepliesPastTheirCapEndAsTooLarge)
{
    // 160 MiB in 256 KiB pieces: far past the cap and past what the test may
    // hold.
    const HttpAnswer flood = HttpAnswer::stream(QByteArray(256 * 1024, ' '), 640, 1);
    const QList<TranslationRequest> requests{request(QStringLiteral("a"), QStringLiteral("Hello"))};
    ConsistencyCheckRequest check;
    check.sourceLanguage = QStringLiteral("en");
    check.languageToCheck = QStringLiteral("de");
    const struct
    {
        const char* name;
        QByteArray method;
        QByteArray path;
        // The request is kept as a function and not sent while the table is built, since the
        // flooding answer for its path is only put in place inside the loop.
        std::function<QNetworkReply*()> send;
    } cases[] = {
        {"translators", "GET", "available-translators",
         [&] { return adapter.requestAvailableTranslators(QStringLiteral("en")); }},
        {"account", "GET", "user", [&] { return adapter.requestAccount(); }},
        {"translate", "POST", "translate", [&] { return adapter.requestTranslation(requests.first()); }},
        {"batch", "POST", "batch-translate", [&] { return adapter.requestBatchTranslation(requests); }},
        {"batch status", "GET", "batch-translate/J", [&] { return adapter.requestBatchStatus(QStringLiteral("J")); }},
        {"estimate", "POST", "consistency-check-estimate",
         [&] { return adapter.requestConsistencyCheckEstimate(check); }},
        {"check status", "GET", "consistency-check/J",
         [&] { return adapter.requestConsistencyCheckStatus(QStringLiteral("J")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.route(c.method, OnlineServiceStandIn::apiPath(c.path), QList<HttpAnswer>{flood});
        // Created anew per case, so memory and pauses are measured for that request alone.
        EventLoopWatch watch;
        ReplyPtr reply = finished(c.send(), 30000);
        ASSERT_TRUE(reply);
        QString error;
        adapter.parseReply(reply.get(), error);
        // The message goes on with the limit in bytes, which this test leaves open. It may differ
        // between kinds of request, because the cap for job results depends on what was sent.
        EXPECT_TRUE(error.startsWith(QStringLiteral("Server reply too large (path: /api/v1/%1, more than ")
                                         .arg(QString::fromLatin1(c.path))))
            << error.toStdString();
        // The complete answer would be 640 times 256 KiB, or 160 MiB, so a reply that was
        // collected in full could not stay below 100 MiB.
        EXPECT_LT(watch.peakMiB(), 100);
        EXPECT_LT(watch.longestGapMs(), 3000);
    }
}

// The cap for a job's result takes the size of the submitted texts into account, while the cap for
// a plain reply does not. The test sends about the same amount of text back in both ways and
// expects the first to be accepted and the second refused.
TEST_F(VerbatrixOnlineAdapterTest, JobResultsMayGrowWithTheirRequest)
{
    // A small cap for plain replies; a batch of large texts still gets its
    // result, which is larger than that cap.
    VerbatrixOnlineAdapter::setReplySizeLimitOverride(64 * 1024);
    VerbatrixOnlineAdapter limited;
    QList<TranslationRequest> requests;
    // Fifty texts of 2000 characters make 100000 characters, already more than the 65536 bytes of
    // the cap before the JSON around them is counted.
    for (int i = 0; i < 50; ++i)
        requests << request(QStringLiteral("id%1").arg(i), QString(2000, QLatin1Char('t')));
    ReplyPtr submission = finished(limited.requestBatchTranslation(requests));
    ASSERT_TRUE(submission);
    const ErrorOr<BatchTranslationResult> result = limited.parseBatchStatus(requests, submission.get());
    ASSERT_FALSE(result.isError()) << result.error().message().toStdString();
    EXPECT_EQ(result.value().results().size(), 50);

    // The same size as a single suggestion is refused.
    service.setTranslations(QJsonArray{QJsonObject{{QStringLiteral("text"), QString(100000, QLatin1Char('t'))},
                                                   {QStringLiteral("score"), 1}}});
    ReplyPtr single = finished(limited.requestTranslation(requests.first()));
    ASSERT_TRUE(single);
    // The limit named is 64 times 1024, exactly the override: a single suggestion gets no
    // allowance for a larger request.
    EXPECT_EQ(limited.parseTranslation(requests.first(), single.get()).error().message(),
              QStringLiteral("Server reply too large (path: /api/v1/translate, more than 65536 bytes)"));
}

// Provokes two warnings about replies of a megabyte or more. Both have to state the size and quote
// a short beginning, so that a bad reply cannot fill the log.
TEST_F(VerbatrixOnlineAdapterTest, WarningsQuoteOnlyTheStartOfAReply)
{
    LogCapture log;
    // A result whose changes lack their IDs, and a batch result without one
    // usable translation, each a few megabytes.
    const QString filler(1000000, QLatin1Char('f'));
    service.route("GET", OnlineServiceStandIn::consistencyCheckPath(QStringLiteral("J")),
                  QList<HttpAnswer>{OnlineServiceStandIn::ok(
                      {{QStringLiteral("changes"),
                        QJsonArray{OnlineServiceStandIn::change(QString(), QStringLiteral("de"), QString(), filler,
                                                                 filler)}}})});
    ReplyPtr check = finished(adapter.requestConsistencyCheckStatus(QStringLiteral("J")));
    ASSERT_TRUE(check);
    EXPECT_EQ(adapter.parseConsistencyCheckResult(check.get()).error().message(),
              QStringLiteral("received incomplete result from server"));
    // The item carries the ID "b" while the request has "a". It therefore answers nothing, and the
    // reply as a whole has no usable translation, though it is not an error.
    const ErrorOr<BatchTranslationResult> batch = batchStatus(
        {request(QStringLiteral("a"), QStringLiteral("x"))},
        OnlineServiceStandIn::ok({{QStringLiteral("translations"), QJsonArray{item(QStringLiteral("b"), filler)}}}));
    ASSERT_FALSE(batch.isError());
    const QString text = log.text();
    // The two replies together hold three million filler characters, so a log below 10000
    // characters can contain no more than a small part of them.
    EXPECT_LT(text.size(), 10000);
    // The digits are the beginning of the size. Two fillers of 1000000 characters plus the JSON
    // around them give a number starting with 2000. In the next check one filler has to give a
    // number starting with 10000, which leaves less than 100 bytes for the JSON around it.
    EXPECT_TRUE(text.contains(QStringLiteral("received incomplete result of \"2000")));
    EXPECT_TRUE(text.contains(QStringLiteral("no valid translations found in server reply of \"10000")));
}

// A reply that sends a little at regular intervals keeps satisfying the silence limit. A second
// limit on the total time has to end it, and does so with the same timeout text.
TEST_F(VerbatrixOnlineAdapterTest, DeadlineEndsATricklingReply)
{
    VerbatrixOnlineAdapter::setReplyTimeoutOverride(1000);
    // Two seconds in total, against one second of silence. The bytes arrive 200 ms apart, so the
    // silence limit is never reached.
    VerbatrixOnlineAdapter::setReplyDeadlineOverride(2000);
    VerbatrixOnlineAdapter watched;
    // A byte every 200 ms for 10 s: never silent long enough for the
    // watchdog.
    service.route("GET", OnlineServiceStandIn::apiPath("user"), QList<HttpAnswer>{HttpAnswer::stream("x", 50, 200)});
    // The helper waits 8 seconds and the stream would last 10, so a reply that simply ran to its
    // end could not pass in time.
    ReplyPtr reply = finished(watched.requestAccount(), 8000);
    ASSERT_TRUE(reply);
    EXPECT_EQ(watched.parseAccount(reply.get()).error().message(),
              QStringLiteral("Server request timed out (path: /api/v1/user)"));
}

// A redirect may lead to another path of the service but not to another server, because the
// request carries the user's text. Redirects inside the service are followed too, up to a fixed
// number.
TEST_F(VerbatrixOnlineAdapterTest, RedirectsStayWithTheService)
{
    // A second server on the same host has a different port, which is enough to make it a
    // different origin.
    LoopbackHttpServer elsewhere;
    elsewhere.route("POST", "/take", QList<HttpAnswer>{OnlineServiceStandIn::ok({})});
    // A 307 asks for the same method and body at the new address, so following it would hand over
    // the text itself. The other server has a fitting route and would answer "ok", so a followed
    // redirect would show up as a success here.
    service.route("POST", OnlineServiceStandIn::apiPath("translate"),
                  QList<HttpAnswer>{HttpAnswer::redirect(elsewhere.baseUrl().toUtf8() + "/take", 307)});
    const TranslationRequest secret = request(QStringLiteral("a"), QStringLiteral("my secret text"));
    ReplyPtr away = finished(adapter.requestTranslation(secret));
    ASSERT_TRUE(away);
    EXPECT_EQ(adapter.parseTranslation(secret, away.get()).error().message(),
              QStringLiteral("Server request redirected to another address (path: /api/v1/translate)"));
    EXPECT_TRUE(elsewhere.received.isEmpty());

    // Within the service: followed five times, then refused.
    service.route("GET", OnlineServiceStandIn::apiPath("user"),
                  QList<HttpAnswer>{HttpAnswer::redirect("/api/v1/user", 302)});
    // The list already holds the translation request from above, so the loop is measured as a
    // difference.
    const qsizetype before = service.received.size();
    ReplyPtr loop = finished(adapter.requestAccount());
    ASSERT_TRUE(loop);
    EXPECT_EQ(adapter.parseAccount(loop.get()).error().message(),
              QStringLiteral("Server request redirected too often (path: /api/v1/user)"));
    // Five followed. Qt sends a request again on a fresh connection when the
    // server closed the kept one, which a loaded machine makes happen to any
    // of the six; a loop that went on would send far more.
    EXPECT_GE(service.received.size() - before, 6);
    // Twelve allows each of the six requests to be sent twice.
    EXPECT_LE(service.received.size() - before, 12);
}

// A job submission answered 303 was taken: the job's page is fetched with
// GET and no body and read as the job's status, and no second job is posted.
// A 307 posts the same submission again.
TEST_F(VerbatrixOnlineAdapterTest, A303StartsTheJobOnceAndA307SubmitsAgain)
{
    const QList<TranslationRequest> requests{request(QStringLiteral("a"), QStringLiteral("Hello"))};
    const QByteArray submit = OnlineServiceStandIn::apiPath("batch-translate");
    const QByteArray page = OnlineServiceStandIn::apiPath("batch-translate/J7");
    const HttpAnswer running = OnlineServiceStandIn::reply(
        200, {{QStringLiteral("status"), QStringLiteral("processing")}, {QStringLiteral("job_id"), QStringLiteral("J7")}});
    for (const int code : {303, 307}) {
        SCOPED_TRACE(code);
        // After a 303 the new address is fetched with GET; after a 307 the POST is repeated. The
        // route is set up for the expected method, so the wrong one would not get the job's
        // answer.
        const QByteArray pageMethod = code == 303 ? "GET" : "POST";
        service.received.clear();
        service.route("POST", submit, QList<HttpAnswer>{HttpAnswer::redirect(page, code)});
        service.route(pageMethod, page, QList<HttpAnswer>{running});
        ReplyPtr reply = finished(adapter.requestBatchTranslation(requests));
        ASSERT_TRUE(reply);
        // Gives a second submission time to arrive before the requests are counted. Without the
        // pause a duplicate sent a moment later would be missed.
        QTest::qWait(50);
        const ErrorOr<BatchTranslationResult> status = adapter.parseBatchStatus(requests, reply.get());
        ASSERT_FALSE(status.isError()) << status.error().message().toStdString();
        EXPECT_TRUE(status.value().isRunning());
        EXPECT_EQ(status.value().jobId(), QStringLiteral("J7"));
        // The submission and the request for the page, and nothing more. Position 0 is the
        // submission, on which the comparison of the bodies below relies.
        ASSERT_EQ(service.received.size(), 2);
        EXPECT_EQ(service.requestsTo("POST", submit).size(), 1);
        const QList<HttpRequest> pages = service.requestsTo(pageMethod, page);
        ASSERT_EQ(pages.size(), 1);
        if (code == 303) {
            // The follow-up has to be built as a GET of its own: no body and no length, but still
            // with the version header that other requests carry.
            EXPECT_EQ(pages.first().body, QByteArray());
            EXPECT_FALSE(pages.first().hasHeader("Content-Length"));
            EXPECT_EQ(pages.first().header("X-Verbatrix-Version"), QByteArray("5.7.0"));
        } else {
            // The repeated submission must be the same bytes, not a body written anew.
            EXPECT_EQ(pages.first().body, service.received.first().body);
        }
    }
}

// Checks at the level of the adapter that a placeholder address blocks every kind of request in
// the list. Callers still get a reply object that ends later with a readable error, so they need
// no separate path for this situation.
TEST_F(VerbatrixOnlineAdapterTest, UnconfiguredServiceSendsNothing)
{
    // Whatever is sent reaches the stand-in, as the proxy of every request.
    const QNetworkProxy oldProxy = QNetworkProxy::applicationProxy();
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), quint16(QUrl(service.baseUrl()).port())));
    ASSERT_TRUE(GUrlProvider::setApiBaseUrlOverride(QStringLiteral("https://service.verbatrix.invalid/api/v1")));
    // Proxy and address are global, and the ASSERT lines below can leave the test early. The guard
    // puts both back on any way out, so the next test does not start with a dead address.
    const auto restore = qScopeGuard([&] {
        QNetworkProxy::setApplicationProxy(oldProxy);
        GUrlProvider::setApiBaseUrlOverride(service.apiBaseUrl());
    });
    EXPECT_FALSE(VerbatrixOnlineAdapter::isServiceConfigured());

    // Built after the address was replaced, unlike the adapter of the fixture.
    VerbatrixOnlineAdapter unconfigured;
    QSignalSpy announced(&unconfigured, &TranslationServiceAdapter::finished);
    const QList<TranslationRequest> requests{request(QStringLiteral("a"), QStringLiteral("Hello"))};
    // Mixes methods and features on purpose, and includes the cancel request, whose answer a
    // caller might easily ignore. None of the functions is called until the loop below.
    const QList<std::function<QNetworkReply*()>> sends{
        [&] { return unconfigured.requestAvailableTranslators(QStringLiteral("en")); },
        [&] { return unconfigured.requestTranslation(requests.first()); },
        [&] { return unconfigured.requestBatchTranslation(requests); },
        [&] { return unconfigured.cancelBatch(QStringLiteral("J")); },
        [&] { return unconfigured.requestConsistencyCheckStatus(QStringLiteral("J")); },
    };
    for (const auto& send : sends) {
        // The raw pointer is kept for one check before the helper takes the reply over. A reply
        // that had ended inside the call would have signalled before the caller could connect to
        // it.
        QNetworkReply* sent = send();
        ASSERT_TRUE(sent);
        // Never inside the call that asked.
        EXPECT_FALSE(sent->isFinished());
        ReplyPtr reply = finished(sent);
        ASSERT_TRUE(reply);
        QString error;
        unconfigured.parseReply(reply.get(), error);
        EXPECT_EQ(error, QStringLiteral("The online service is not available in this build."));
    }
    // One announcement per request, so listeners of the adapter hear of blocked requests just as
    // they do of sent ones.
    EXPECT_EQ(announced.size(), sends.size());
    QTest::qWait(50);
    EXPECT_TRUE(service.received.isEmpty());
}

// Each job's status goes by the cap of its own request: a large job posted
// earlier lends a small one nothing.
TEST_F(VerbatrixOnlineAdapterTest, EachJobKeepsTheCapOfItsOwnRequest)
{
    // Small enough for the two jobs to end up on different sides: the answer of 40000 characters
    // is about ten times this cap.
    VerbatrixOnlineAdapter::setReplySizeLimitOverride(4096);
    VerbatrixOnlineAdapter limited;
    // An ASSERT inside returns from this lambda only, not from the test, and it needs the lambda
    // to return nothing. After a failed submission the test goes on and may report further
    // failures.
    const auto submit = [&](const QString& jobId, const QList<TranslationRequest>& requests) {
        OnlineServiceStandIn::BatchJob job;
        job.jobId = jobId;
        // A single entry is used up by the submission, which therefore reports a job that has
        // started and gives the adapter an ID to remember the cap under.
        job.processed = {0};
        service.setBatchJob(job);
        ReplyPtr submission = finished(limited.requestBatchTranslation(requests));
        ASSERT_TRUE(submission);
        const ErrorOr<BatchTranslationResult> started = limited.parseBatchStatus(requests, submission.get());
        ASSERT_FALSE(started.isError()) << started.error().message().toStdString();
        EXPECT_EQ(started.value().jobId(), jobId);
    };
    // Twenty texts of 2000 characters make 40000 characters, and this is what entitles the large
    // job to a reply of that size.
    QList<TranslationRequest> large;
    for (int i = 0; i < 20; ++i)
        large << request(QStringLiteral("id%1").arg(i), QString(2000, QLatin1Char('t')));
    const QList<TranslationRequest> small{request(QStringLiteral("a"), QStringLiteral("Hi"))};
    // The small job is submitted last, and the large one is asked about first. If the adapter
    // remembered just the latest cap, the large result would be refused; if it kept the biggest,
    // the small one would slip through.
    submit(QStringLiteral("large"), large);
    submit(QStringLiteral("small"), small);

    // 40 KB: within what the large job may answer, far past the small one's.
    const HttpAnswer result = OnlineServiceStandIn::ok(
        {{QStringLiteral("translations"), QJsonArray{item(QStringLiteral("a"), QString(40000, QLatin1Char('r')))}}});
    for (const char* jobId : {"large", "small"}) {
        SCOPED_TRACE(jobId);
        service.route("GET", OnlineServiceStandIn::apiPath("batch-translate/") + jobId, QList<HttpAnswer>{result});
        ReplyPtr status = finished(limited.requestBatchStatus(QString::fromLatin1(jobId)));
        ASSERT_TRUE(status);
        // Both replies are parsed with the small request, as the scripted item has its ID,
        // language and origin. The size is what decides here, not the matching.
        const ErrorOr<BatchTranslationResult> done = limited.parseBatchStatus(small, status.get());
        if (QByteArray(jobId) == "large") {
            EXPECT_FALSE(done.isError()) << done.error().message().toStdString();
        } else {
            ASSERT_TRUE(done.isError());
            EXPECT_TRUE(done.error().message().startsWith(
                QStringLiteral("Server reply too large (path: /api/v1/batch-translate/small, more than ")))
                << done.error().message().toStdString();
        }
    }
}

// Credits are 64-bit counts (the check's an int): a number the reply cannot
// mean is an invalid reply, never a count rounded into range.
TEST_F(VerbatrixOnlineAdapterTest, OutOfRangeQuotaIsAnInvalidReply)
{
    const QString invalidAccount =
        QStringLiteral("Received empty or invalid server response (path: /api/v1/user, status: 200)");
    const struct
    {
        const char* name;
        // Written as raw digits and put into the body as text. Going through a QJsonObject could
        // change the number before it is sent, and the exact digits are what the test is about.
        QByteArray quotaUsed;
        // For the largest values the full 64-bit integer has to survive. A double holds just 53
        // significant bits and would turn 9223372036854775807 into 9223372036854775808, one past
        // the range.
        qint64 expected; // -1: refused
    } accounts[] = {
        {"largest", "9223372036854775807", std::numeric_limits<qint64>::max()},
        {"smallest", "-9223372036854775807", std::numeric_limits<qint64>::min() + 1},
        // Reaches the reader as -2^63, which it cannot tell from its
        // rounded neighbours.
        {"below", "-9223372036854775809", -1},
        {"rounded", "-9223372036854775808", -1},
        {"above", "9223372036854775808", -1},
        {"fraction", "2.5", -1},
        {"absent", "", 0},
    };
    for (const auto& c : accounts) {
        SCOPED_TRACE(c.name);
        // An empty entry leaves the member out altogether. That is a valid reply with a count of
        // 0, in contrast to a member that is present but unreadable.
        const QByteArray member = c.quotaUsed.isEmpty() ? QByteArray() : ", \"quota_used\": " + c.quotaUsed;
        service.route("GET", OnlineServiceStandIn::apiPath("user"),
                      QList<HttpAnswer>{HttpAnswer::json(200, "{\"status\": \"ok\", \"account\": {\"quota\": 5"
                                                                  + member + "}}")});
        ReplyPtr reply = finished(adapter.requestAccount());
        ASSERT_TRUE(reply);
        const ErrorOr<AccountInfo> account = adapter.parseAccount(reply.get());
        // A refused count spoils the whole account, although the quota of 5 next to it is fine. No
        // account with a doubtful number gets through.
        if (c.expected == -1) {
            ASSERT_TRUE(account.isError());
            EXPECT_EQ(account.error().message(), invalidAccount);
        } else {
            ASSERT_FALSE(account.isError()) << account.error().message().toStdString();
            EXPECT_EQ(account.value().quotaUsed, c.expected);
        }
    }
    // The result of a consistency check stores its count as an int, so the border lies at
    // 2147483647. One more, or one below -2147483648, makes the reply invalid.
    const struct
    {
        const char* name;
        QByteArray quotaUsed;
        bool valid;
    } checks[] = {
        {"int", "2147483647", true},
        {"past int", "2147483648", false},
        {"below int", "-2147483649", false},
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(c.name);
        // The list of changes is present and empty, which is acceptable, so the count is the only
        // thing that can make this reply invalid.
        service.route("GET", OnlineServiceStandIn::consistencyCheckPath(QStringLiteral("J")),
                      QList<HttpAnswer>{HttpAnswer::json(
                          200, "{\"status\": \"ok\", \"changes\": [], \"quota_used\": " + c.quotaUsed + "}")});
        ReplyPtr reply = finished(adapter.requestConsistencyCheckStatus(QStringLiteral("J")));
        ASSERT_TRUE(reply);
        const ErrorOr<ConsistencyCheckResultList> result = adapter.parseConsistencyCheckResult(reply.get());
        EXPECT_EQ(result.isError(), !c.valid);
        if (!c.valid) {
            EXPECT_EQ(result.error().message(),
                      QStringLiteral("Received empty or invalid server response (path: /api/v1/consistency-check/J, "
                                     "status: 200)"));
        }
    }
}

// The one rule of every redirect: a URL that writes its scheme's port is the
// same origin as one without. Needs that port, 80, on the loopback address.
TEST_F(VerbatrixOnlineAdapterTest, RedirectsCountAWrittenDefaultPortAsTheSameOrigin)
{
    LoopbackHttpServer standard;
    // Port 80 may be taken or need special rights, depending on the machine. The test is then
    // skipped, since another port would not be the default of the scheme and would prove nothing.
    if (!standard.listenOn(80))
        GTEST_SKIP() << "port 80 of 127.0.0.1 is not free here";
    // Set up after the skip, because the address is not changed before this point.
    const auto restore = qScopeGuard([] { GUrlProvider::setApiBaseUrlOverride(QString()); });
    // The base address writes the port and the redirect below leaves it out. Compared as text the
    // two differ, yet both mean port 80 of the same host.
    ASSERT_TRUE(GUrlProvider::setApiBaseUrlOverride(QStringLiteral("http://127.0.0.1:80/api/v1")));
    standard.route("GET", "/api/v1/user",
                   QList<HttpAnswer>{HttpAnswer::redirect("http://127.0.0.1/api/v1/moved", 307)});
    standard.route("GET", "/api/v1/moved",
                   QList<HttpAnswer>{HttpAnswer::json(200, "{\"status\": \"ok\", \"account\": {\"quota\": 9}}")});
    VerbatrixOnlineAdapter client;
    ReplyPtr reply = finished(client.requestAccount());
    ASSERT_TRUE(reply);
    const ErrorOr<AccountInfo> info = client.parseAccount(reply.get());
    ASSERT_FALSE(info.isError()) << info.error().message().toStdString();
    // The quota of 9 is served at the second path only, so the redirect was followed and not taken
    // for one to another address. The two recorded requests are the original and the redirected
    // one.
    EXPECT_EQ(info.value().quota, 9);
    EXPECT_EQ(standard.received.size(), 2);
}
