#include "core/OriginBoundReply.h"

#include "core/NetworkReplies.h"

#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs the event loop until the reply has finished; false when it did not
// within timeoutMs.
bool waitFinished(QNetworkReply* reply, int timeoutMs = 10000)
{
    if (reply->isFinished())
        return true;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return reply->isFinished();
}

// Runs the event loop for a while: a request sent late arrives meanwhile.
void serveFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

// Every redirect code after every verb: a 303 means the server took the
// request, so the page it names is fetched with GET and no body; the others
// ask for the same request elsewhere and get the same verb and bytes. Each
// address hears exactly one request.
TEST(OriginBoundReply, A303IsFetchedWithGetAndTheOtherRedirectsSendTheSameRequestAgain)
{
    const QByteArray body = "<feedback>the report</feedback>";
    for (const int code : {301, 302, 303, 307, 308}) {
        for (const QByteArray verb : {"GET", "POST", "PUT", "DELETE"}) {
            const std::string trace = std::to_string(code) + " after " + verb.toStdString();
            SCOPED_TRACE(trace);
            const bool hasBody = verb == "POST" || verb == "PUT";
            const bool seeOther = code == 303;
            const QByteArray nextVerb = seeOther ? QByteArray("GET") : verb;
            LoopbackHttpServer server;
            server.route(verb, "/start", QList<HttpAnswer>{HttpAnswer::redirect("/next", code)});
            server.route(nextVerb, "/next", QList<HttpAnswer>{HttpAnswer::json(200, "done")});
            QNetworkAccessManager manager;
            QNetworkRequest request(QUrl(server.baseUrl() + QStringLiteral("/start")));
            request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml"));
            if (hasBody)
                request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
            auto* reply = new OriginBoundReply(&manager, request, verb, hasBody ? body : QByteArray());
            ASSERT_TRUE(waitFinished(reply));
            // Anything sent late would arrive now.
            serveFor(50);

            EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
            EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
            EXPECT_EQ(reply->readAll(), QByteArray("done"));
            EXPECT_EQ(reply->redirects(), 1);
            EXPECT_EQ(followedSeeOther(reply), seeOther);
            ASSERT_EQ(server.received.size(), 2);
            EXPECT_EQ(server.requestsTo(verb, "/start").size(), 1);
            const QList<HttpRequest> next = server.requestsTo(nextVerb, "/next");
            ASSERT_EQ(next.size(), 1);
            if (seeOther || !hasBody) {
                EXPECT_EQ(next.first().body, QByteArray());
                EXPECT_EQ(next.first().header("Content-Length").toLongLong(), 0);
            } else {
                EXPECT_EQ(next.first().body, body);
            }
            if (seeOther) {
                EXPECT_FALSE(next.first().hasHeader("Content-Type"));
            }
            delete reply;
        }
    }
}

// After a 303 the request stays a GET through further redirects, and the
// origin rule judges every hop as before.
TEST(OriginBoundReply, AfterA303EveryHopIsAGetAndStaysAtTheOrigin)
{
    LoopbackHttpServer server;
    server.route("POST", "/report", QList<HttpAnswer>{HttpAnswer::redirect("/thanks", 303)});
    server.route("GET", "/thanks", QList<HttpAnswer>{HttpAnswer::redirect("/thanks/page", 307)});
    server.route("GET", "/thanks/page", QList<HttpAnswer>{HttpAnswer::json(200, "<html>Thank you</html>")});
    QNetworkAccessManager manager;
    const auto post = [&](const char* path) {
        QNetworkRequest request(QUrl(server.baseUrl() + QString::fromLatin1(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml"));
        return new OriginBoundReply(&manager, request, "POST", "report");
    };
    auto* reply = post("/report");
    ASSERT_TRUE(waitFinished(reply));
    serveFor(50);
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    EXPECT_TRUE(followedSeeOther(reply));
    QStringList arrived;
    for (const HttpRequest& request : server.received)
        arrived << QString::fromLatin1(request.method + ' ' + request.path);
    EXPECT_EQ(arrived, (QStringList{QStringLiteral("POST /report"), QStringLiteral("GET /thanks"),
                                    QStringLiteral("GET /thanks/page")}));
    delete reply;

    LoopbackHttpServer elsewhere;
    server.route("POST", "/away", QList<HttpAnswer>{HttpAnswer::redirect(elsewhere.baseUrl().toUtf8() + "/x", 303)});
    reply = post("/away");
    ASSERT_TRUE(waitFinished(reply));
    serveFor(50);
    EXPECT_EQ(reply->error(), QNetworkReply::InsecureRedirectError);
    EXPECT_EQ(refusedRedirect(reply), RedirectVerdict::OtherOrigin);
    EXPECT_TRUE(elsewhere.received.isEmpty());
    delete reply;
}
