#pragma once

#include "core/GUrlProvider.h"

#include "support/LoopbackHttpServer.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

// The online service on loopback, speaking the API's paths and JSON: every
// reply is an object with "status". While it lives, the process's API base
// points at it. Canned answers, all "ok" unless a test scripts otherwise:
// - GET  /api/v1/available-translators: {"languages": translators()}
// - GET  /api/v1/user: {"account": account()}
// - POST /api/v1/translate: one text of score 1, echo() of the sent text,
//   unless setTranslations gave fixed items
// - POST /api/v1/batch-translate, GET and DELETE /api/v1/batch-translate/<id>:
//   the scripted batch job of setBatchJob
// - POST /api/v1/consistency-check-estimate, /api/v1/consistency-check, GET
//   and DELETE /api/v1/consistency-check/<id>: the scripted consistency
//   check of setConsistencyCheckJob
// Any route can be replaced through route(), errors through replyError().
// Header-only and free of test-framework headers (benchmarks use it). GUI
// thread.
class OnlineServiceStandIn : public LoopbackHttpServer
{
public:
    // The scripted batch job. The submission answers "processing" with the
    // first count of processed, each status request with the next one; when
    // the counts are used up (or there are none: then the submission itself
    // answers), the final reply carries translations, or, when that is null,
    // echo() of every submitted text. A DELETE answers deleteStatus with
    // "ok".
    struct BatchJob
    {
        QString jobId = QStringLiteral("J");
        QList<int> processed;
        QJsonArray translations;
        bool echoTexts = true; // when translations is empty
        int deleteStatus = 200;
    };

    // The scripted consistency check. The estimate answers estimatedQuota
    // and warning; the start answers the job id and estimatedExecutionTime
    // (left out when negative) after startDelayMs; each status request
    // answers "processing" while processingReplies last, then the result of
    // changes, quotaUsed and warning. A DELETE answers deleteStatus with "ok".
    struct ConsistencyCheckJob
    {
        QString jobId = QStringLiteral("J");
        int estimatedQuota = 12;
        int estimatedExecutionTime = 45;
        int startDelayMs = 0;
        int processingReplies = 0;
        QJsonArray changes;
        int quotaUsed = 7;
        QString warning;
        int deleteStatus = 200;
    };

    OnlineServiceStandIn()
    {
        GUrlProvider::setApiBaseUrlOverride(apiBaseUrl());
        m_translators = QJsonObject{
            {QStringLiteral("deepl"), QJsonArray{QStringLiteral("de"), QStringLiteral("fr")}},
            {QStringLiteral("google"), QJsonArray{QStringLiteral("de"), QStringLiteral("es"), QStringLiteral("fr")}},
        };
        m_account = QJsonObject{
            {QStringLiteral("quota"), 100000},
            {QStringLiteral("quota_used"), 250},
            {QStringLiteral("increase_quota_link"), QStringLiteral("https://service.verbatrix.invalid/buy")},
            {QStringLiteral("max_parallel_connections"), 2},
            {QStringLiteral("max_context_length"), 500},
        };
        route("GET", apiPath("available-translators"), [this](const HttpRequest&) {
            return ok({{QStringLiteral("languages"), m_translators}});
        });
        route("GET", apiPath("user"), [this](const HttpRequest&) { return ok({{QStringLiteral("account"), m_account}}); });
        route("POST", apiPath("translate"), [this](const HttpRequest& request) {
            if (m_fixedTranslations)
                return ok({{QStringLiteral("translations"), m_translations}});
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            const QString text = echo(body.value(QLatin1String("text")).toString(),
                                      body.value(QLatin1String("target")).toString());
            return ok({{QStringLiteral("translations"),
                        QJsonArray{QJsonObject{{QStringLiteral("text"), text}, {QStringLiteral("score"), 1}}}}});
        });
        route("POST", apiPath("batch-translate"), [this](const HttpRequest& request) {
            m_submittedTexts = QJsonDocument::fromJson(request.body).object().value(QLatin1String("texts")).toArray();
            m_statusReplies = 0;
            return batchStatus();
        });
        setBatchJob(BatchJob());
        route("POST", apiPath("consistency-check-estimate"), [this](const HttpRequest&) {
            QJsonObject members{{QStringLiteral("estimated_quota"), m_checkJob.estimatedQuota}};
            if (!m_checkJob.warning.isEmpty())
                members.insert(QStringLiteral("warning"), m_checkJob.warning);
            return ok(members);
        });
        route("POST", apiPath("consistency-check"), [this](const HttpRequest&) {
            m_checkStatusReplies = 0;
            QJsonObject members{{QStringLiteral("job_id"), m_checkJob.jobId}};
            if (m_checkJob.estimatedExecutionTime >= 0)
                members.insert(QStringLiteral("estimated_execution_time"), m_checkJob.estimatedExecutionTime);
            HttpAnswer answer = ok(members);
            answer.delayMs = m_checkJob.startDelayMs;
            return answer;
        });
        setConsistencyCheckJob(ConsistencyCheckJob());
    }
    ~OnlineServiceStandIn() override { GUrlProvider::setApiBaseUrlOverride(QString()); }

    // "http://127.0.0.1:<port>/api/v1".
    QString apiBaseUrl() const { return baseUrl() + QStringLiteral("/api/v1"); }
    static QByteArray apiPath(const QByteArray& path) { return "/api/v1/" + path; }

    // The stand-in's translation of a sent (masked) text: "[<target>] " in
    // front, so markers and their blanks come back as they went.
    static QString echo(const QString& text, const QString& target)
    {
        return QStringLiteral("[%1] %2").arg(target, text);
    }

    const QJsonObject& translators() const { return m_translators; }
    void setTranslators(const QJsonObject& languages) { m_translators = languages; }
    const QJsonObject& account() const { return m_account; }
    void setAccount(const QJsonObject& account) { m_account = account; }
    // An account of the given quota and use whose link buys more.
    static QJsonObject accountOf(qint64 quota, qint64 used,
                                 const QString& link = QStringLiteral("https://x.invalid/buy"))
    {
        return QJsonObject{{QStringLiteral("quota"), double(quota)},
                           {QStringLiteral("quota_used"), double(used)},
                           {QStringLiteral("increase_quota_link"), link},
                           {QStringLiteral("max_parallel_connections"), 2}};
    }
    void setTranslations(const QJsonArray& translations)
    {
        m_translations = translations;
        m_fixedTranslations = true;
    }

    void setBatchJob(const BatchJob& job)
    {
        m_job = job;
        const QByteArray path = apiPath("batch-translate/") + QUrl::toPercentEncoding(job.jobId);
        route("GET", path, [this](const HttpRequest&) { return batchStatus(); });
        route("DELETE", path, [this](const HttpRequest&) { return reply(m_job.deleteStatus, okObject({})); });
    }

    void setConsistencyCheckJob(const ConsistencyCheckJob& job)
    {
        m_checkJob = job;
        const QByteArray path = consistencyCheckPath(job.jobId);
        route("GET", path, [this](const HttpRequest&) { return consistencyCheckStatus(); });
        route("DELETE", path, [this](const HttpRequest&) { return reply(m_checkJob.deleteStatus, okObject({})); });
    }
    // The status and cancel path of a job, the id as one encoded segment.
    static QByteArray consistencyCheckPath(const QString& jobId)
    {
        return apiPath("consistency-check/") + QUrl::toPercentEncoding(jobId);
    }
    // One change of a result.
    static QJsonObject change(const QString& translationId, const QString& language, const QString& pluralForm,
                              const QString& text, const QString& explanation)
    {
        return QJsonObject{{QStringLiteral("translation_id"), translationId},
                           {QStringLiteral("language"), language},
                           {QStringLiteral("plural_form"), pluralForm},
                           {QStringLiteral("text"), text},
                           {QStringLiteral("explanation"), explanation}};
    }

    // A reply of that HTTP status whose "status" is the message.
    static HttpAnswer errorReply(int httpStatus, const QString& message)
    {
        return reply(httpStatus, QJsonObject{{QStringLiteral("status"), message}});
    }
    // Answers every request of the route with that error from now on.
    void replyError(const QByteArray& method, const QByteArray& path, int httpStatus, const QString& message)
    {
        route(method, path, QList<HttpAnswer>{errorReply(httpStatus, message)});
    }

    static HttpAnswer reply(int httpStatus, const QJsonObject& object)
    {
        return HttpAnswer::json(httpStatus, QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    static HttpAnswer ok(QJsonObject members) { return reply(200, okObject(std::move(members))); }
    static QJsonObject okObject(QJsonObject members)
    {
        members.insert(QStringLiteral("status"), QStringLiteral("ok"));
        return members;
    }

    // The final reply's items for the submitted texts.
    QJsonArray echoedTexts() const
    {
        QJsonArray items;
        for (const QJsonValue& value : m_submittedTexts) {
            const QJsonObject text = value.toObject();
            const QString target = text.value(QLatin1String("target")).toString();
            items.append(QJsonObject{
                {QStringLiteral("id"), text.value(QLatin1String("id"))},
                {QStringLiteral("text"), echo(text.value(QLatin1String("text")).toString(), target)},
                {QStringLiteral("language"), target},
                {QStringLiteral("origin"), text.value(QLatin1String("origin"))},
            });
        }
        return items;
    }

private:
    HttpAnswer batchStatus()
    {
        const int index = m_statusReplies++;
        if (index < m_job.processed.size()) {
            return reply(200, QJsonObject{{QStringLiteral("status"), QStringLiteral("processing")},
                                          {QStringLiteral("job_id"), m_job.jobId},
                                          {QStringLiteral("processed_translations"), m_job.processed.at(index)}});
        }
        const QJsonArray items = m_job.translations.isEmpty() && m_job.echoTexts ? echoedTexts() : m_job.translations;
        return ok({{QStringLiteral("translations"), items}});
    }

    HttpAnswer consistencyCheckStatus()
    {
        if (m_checkStatusReplies++ < m_checkJob.processingReplies)
            return reply(200, QJsonObject{{QStringLiteral("status"), QStringLiteral("processing")}});
        QJsonObject members{{QStringLiteral("changes"), m_checkJob.changes},
                            {QStringLiteral("quota_used"), m_checkJob.quotaUsed}};
        if (!m_checkJob.warning.isEmpty())
            members.insert(QStringLiteral("warning"), m_checkJob.warning);
        return ok(members);
    }

    QJsonObject m_translators;
    QJsonObject m_account;
    QJsonArray m_translations;
    bool m_fixedTranslations = false;
    BatchJob m_job;
    QJsonArray m_submittedTexts;
    int m_statusReplies = 0;
    ConsistencyCheckJob m_checkJob;
    int m_checkStatusReplies = 0;
};
