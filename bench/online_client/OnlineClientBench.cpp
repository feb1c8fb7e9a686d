// VerbatrixOnlineAdapter::parseBatchStatus, which reads the final reply of a
// pre-translation job: 2,500 IDs in 4 languages, a third of the sources with
// placeholders, so 10,000 items are matched to their requests, repaired and
// unmasked. The requests are built (and masked) before timing, and the reply
// has fully arrived from the loopback server before the clock starts.
// Beside it, in the same run, the anchor: QJsonDocument::fromJson of the same
// body and a plain loop reading the four strings of every item.
// Prints the medians of 10 runs as parse_batch_ms and anchor_ms.

#include "services/translation/VerbatrixOnlineAdapter.h"

#include "support/LoopbackHttpServer.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QThread>

#include <cstdio>
#include <vector>

namespace {

using BenchTiming::elapsedMs;
using BenchTiming::median;

constexpr int s_ids = 2500;
constexpr int s_runs = 10;
const char* const s_languages[] = {"de", "fr", "es", "ja"};

// i % 3 picks the sentence, so only i = 0, 3, 6 and so on carry placeholders and markup: 834 of
// the 2,500 texts. arg(i) fills %1 alone and leaves {name} and %{count} as they are, since a
// percent sign without a digit after it is no place marker.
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

// Waits in a local event loop until the reply has ended, with success or with an error. The check
// comes first because finished is emitted once: for a reply that is already done, the loop would
// never quit. The caller keeps ownership and gets the same pointer back.
QNetworkReply* finishedReply(QNetworkReply* reply)
{
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return reply;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Keeps a proxy set up on the machine from getting between the adapter and the loopback
    // server.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);

    QList<TranslationRequest> requests;
    QJsonArray items;
    for (int i = 0; i < s_ids; ++i) {
        const QString id = QStringLiteral("screens.main.item%1.label").arg(i);
        for (const char* language : s_languages) {
            const QString target = QString::fromLatin1(language);
            requests << TranslationRequest(id, sourceText(i), QStringLiteral("en"), target, QStringLiteral("deepl"), 0,
                                           QString(), QString());
            // The answer starts from the masked text, not from the source, so unmasking has
            // something to do. The prefix, such as "[de] ", makes the four answers to one source
            // differ, and lower-casing also hits any capitals within the masks. Items are appended
            // in the order of the requests, four per ID.
            items.append(QJsonObject{{QStringLiteral("id"), id},
                                     {QStringLiteral("text"), QStringLiteral("[%1] ").arg(target)
                                                                  + requests.last().maskedText().toLower()},
                                     {QStringLiteral("language"), target},
                                     {QStringLiteral("origin"), QStringLiteral("deepl")}});
        }
    }
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}, {QStringLiteral("translations"), items}})
            .toJson(QJsonDocument::Compact);

    LoopbackHttpServer server;
    server.route("GET", "/api/v1/batch-translate/J", QList<HttpAnswer>{HttpAnswer::json(200, body)});
    // Has to come before the first request, as it points the adapter at the loopback server. If
    // the address is refused, the program ends here instead of sending requests elsewhere.
    if (!GUrlProvider::setApiBaseUrlOverride(server.baseUrl() + QStringLiteral("/api/v1"))) {
        std::fprintf(stderr, "stand-in address refused\n");
        return 1;
    }

    VerbatrixOnlineAdapter adapter;
    std::vector<double> parseTimes;
    std::vector<double> anchorTimes;
    qsizetype texts = 0;
    qsizetype anchorChars = 0;
    for (int run = 0; run < s_runs; ++run) {
        QNetworkReply* reply = finishedReply(adapter.requestBatchStatus(QStringLiteral("J")));
        QElapsedTimer timer;
        timer.start();
        const ErrorOr<BatchTranslationResult> result = adapter.parseBatchStatus(requests, reply);
        parseTimes.push_back(elapsedMs(timer));
        // Freed after the time is taken, so the cost of freeing it is not in the figure. The
        // result is still read below and must not depend on the reply.
        delete reply;
        if (result.isError()) {
            std::fprintf(stderr, "parse failed: %s\n", qPrintable(result.error().message()));
            return 1;
        }
        texts = 0;
        for (const TranslationResult& r : result.value().results())
            texts += r.translationCount();

        // Starts the same timer afresh, so the anchor's time excludes the parsing above and the
        // counting of its texts.
        timer.start();
        const QJsonArray translations =
            QJsonDocument::fromJson(body).object().value(QLatin1String("translations")).toArray();
        // Adding up the lengths gives the four strings of each item a use; the sum is printed at
        // the end.
        qsizetype chars = 0;
        for (const QJsonValue& value : translations) {
            const QJsonObject item = value.toObject();
            chars += item.value(QLatin1String("id")).toString().size();
            chars += item.value(QLatin1String("text")).toString().size();
            chars += item.value(QLatin1String("language")).toString().size();
            chars += item.value(QLatin1String("origin")).toString().size();
        }
        anchorTimes.push_back(elapsedMs(timer));
        anchorChars = chars;
    }
    GUrlProvider::setApiBaseUrlOverride(QString());

    std::printf("items %lld, texts kept %lld, anchor characters %lld, cores %d\n", (long long)items.size(),
                (long long)texts, (long long)anchorChars, QThread::idealThreadCount());
    std::printf("parse_batch_ms %.2f\n", median(parseTimes));
    std::printf("anchor_ms %.2f\n", median(anchorTimes));
    // Succeeds only if the last run kept as many translations as the reply had items, 10,000 here,
    // so a build that drops texts fails however quick it is.
    return texts == items.size() ? 0 : 1;
}
