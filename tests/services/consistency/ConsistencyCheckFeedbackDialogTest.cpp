/*
 * Drives the feedback dialog against an HTTP server on the loopback interface and checks what is
 * posted, which answers count as delivery and what the user sees on failure. The fixture points
 * the base URL at its own server. A test scripts answers with route(), fills in widgets found by
 * object name and calls send(), which clicks the button and runs the event loop until the answer
 * was handled. The outcome is then read from three places: the dialog's result code, the recorded
 * message boxes and the list of requests the server received.
 */
#include "services/consistency/ConsistencyCheckFeedbackDialog.h"

#include "core/GSettings.h"
#include "core/GUrlProvider.h"
#include "core/SystemInquiry.h"

#include "core/NetworkReplies.h"

#include "services/help/MessageBoxRecorder.h"
#include "support/EventLoopWatch.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"
#include "support/SettingsSandbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDomDocument>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// Looks the widget up by its object name, so renaming a widget in the dialog breaks these tests at
// run time and not at compile time. EXPECT is used because a gtest ASSERT needs a function
// returning void; a wrong name is reported and the null pointer still goes back to the caller.
template <typename T>
T* child(const QWidget& dialog, const char* name)
{
    T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Leaves the status at its default; a test that needs another one sets it on the returned value,
// as the server error case does with 500.
HttpAnswer text(const QByteArray& body)
{
    HttpAnswer answer;
    answer.headers = {{"Content-Type", "text/plain"}};
    answer.body = body;
    return answer;
}

class ConsistencyCheckFeedback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The posted document carries this value in appVersion, and the first test compares it
        // literally.
        QCoreApplication::setApplicationVersion(QStringLiteral("5.7.0"));
        GUrlProvider::setBaseUrlOverride(server.baseUrl(), QString());
    }
    void TearDown() override
    {
        // Both overrides are set through free or static functions and outlive the fixture object,
        // so they are reset here. TearDown also runs after a failed ASSERT, which a reset at the
        // end of a test body would miss.
        GUrlProvider::setBaseUrlOverride(QString(), QString());
        setTransferTimeoutOverride(0);
    }

    struct Sent
    {
        QStringList boxes;
        // QDialog uses 0 for Rejected and 1 for Accepted, so -1 cannot be mistaken for a dialog
        // that was closed by rejecting.
        int result = -1; // -1: still open
    };
    // Presses "Send" and waits until the answer was handled: the dialog
    // closed, or a box said why not.
    Sent send(ConsistencyCheckFeedbackDialog& dialog, qsizetype requests = 1)
    {
        // The recorder, the spy and the request count must all be in place before the click, or a
        // quick reaction would be missed. Counting from "before" lets one server serve several
        // sends: with 2 requests already received and 2 more expected, the wait ends at 4.
        MessageBoxRecorder boxes;
        QSignalSpy finished(&dialog, &QDialog::finished);
        const qsizetype before = server.received.size();
        QTest::mouseClick(child<QPushButton>(dialog, "mSendButton"), Qt::LeftButton);
        // With 0 expected requests neither wait applies; only the short wait below runs, and the
        // result shows whether the dialog closed.
        if (requests > 0) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return server.received.size() >= before + requests; }, 5000));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty() || !boxes.seen.isEmpty(); }, 5000));
        }
        // Keeps the event loop running a little longer so that a surplus request or a second box
        // can still turn up. The exact counts checked by the callers depend on this.
        QTest::qWait(30);
        // The first argument of the first finished() signal is the dialog's result code.
        return {boxes.seen, finished.isEmpty() ? -1 : finished.at(0).at(0).toInt()};
    }

    // The "message" of the last posted document.
    QString postedMessage() const
    {
        // Needs at least one received request, since last() must not be called on an empty list.
        // Parsing undoes the XML escaping, so the tests compare the message as the receiver would
        // read it.
        QDomDocument document;
        document.setContent(server.received.last().body);
        return document.documentElement()
            .firstChildElement(QStringLiteral("feedback"))
            .firstChildElement(QStringLiteral("message"))
            .text();
    }

    // No test calls this member; it is held for its lifetime, which spans the GSettings reads and
    // writes made by the tests.
    SettingsSandbox settings;
    LoopbackHttpServer server;
};

} // namespace

TEST_F(ConsistencyCheckFeedback, PostsTheTabIndentedDocument)
{
    // The line feed after OK must not matter. Case does: the same word in lower case is a failure
    // in FailedPostsKeepTheDialogOpen.
    server.route("POST", "/api/feedback", QList<HttpAnswer>{text("OK\n")});
    ConsistencyCheckFeedbackDialog dialog(nullptr, QStringLiteral("report"));
    child<QTextEdit>(dialog, "mFeedbackText")->setPlainText(QStringLiteral("Works <well> & fast"));
    const Sent sent = send(dialog);
    EXPECT_EQ(sent.result, QDialog::Accepted);
    EXPECT_TRUE(sent.boxes.isEmpty());

    // ASSERT stops the test here, because first() on an empty list is not allowed.
    ASSERT_EQ(server.received.size(), 1);
    const HttpRequest& request = server.received.first();
    EXPECT_EQ(request.path, "/api/feedback");
    const QUrlQuery query(QString::fromLatin1(request.query));
    // Only the presence of these items is checked, not their values.
    for (const char* item : {"p", "utm_source", "lang"})
        EXPECT_TRUE(query.hasQueryItem(QString::fromLatin1(item))) << item;
    EXPECT_EQ(request.header("Content-Type"), "text/xml");
    const QString body = QString::fromUtf8(request.body);
    // The system description and application name come from the running process, so they are
    // filled in and escaped like the rest of the document. The two-argument arg() replaces both
    // places in one pass, so a percent sign inside the first value is not taken for a place
    // marker. The mail element is empty because the address box was not ticked.
    const QString expected = QStringLiteral("<feedback version=\"1.0\">\n\t<os>%1</os>\n\t<mail></mail>\n"
                                            "\t<appName>%2</appName>\n\t<appVersion>5.7.0</appVersion>\n"
                                            "\t<type>feedback</type>\n\t<feedback>\n"
                                            "\t\t<message>Works &lt;well&gt; &amp; fast</message>\n\t</feedback>\n"
                                            "</feedback>")
                                 .arg(SystemInquiry::instance()->osDescription().toHtmlEscaped(),
                                      QCoreApplication::applicationName().toHtmlEscaped());
    // Searching with contains() leaves the XML declaration in front open; the next check covers
    // just its start.
    EXPECT_TRUE(body.contains(expected)) << body.toStdString();
    EXPECT_TRUE(body.startsWith(QStringLiteral("<?xml"))) << body.toStdString();
}

TEST_F(ConsistencyCheckFeedback, AttachedResultsAreSentEvenWithoutAMessage)
{
    // An empty answer counts as delivered, just like OK.
    server.route("POST", "/api/feedback", QList<HttpAnswer>{text("")});
    // The text holds "]]>", which would end the CDATA section early. The dialog spaces it out, so
    // "a]]>b" becomes "a] ] >b" and the only "]]>" left in the message is the closing one.
    ConsistencyCheckFeedbackDialog dialog(nullptr, QStringLiteral("a]]>b\n"));
    child<QCheckBox>(dialog, "mAttachResults")->setChecked(true);
    EXPECT_EQ(send(dialog).result, QDialog::Accepted);
    EXPECT_EQ(postedMessage(), QStringLiteral("<br><hr><br><pre><![CDATA[\na] ] >b\n]]></pre>"));
    EXPECT_EQ(dialog.aiResults(), QStringLiteral("a] ] >b\n")) << "the field itself is changed";
}

TEST_F(ConsistencyCheckFeedback, NothingToSendRejectsWithoutAPost)
{
    ConsistencyCheckFeedbackDialog dialog(nullptr, QStringLiteral("report"));
    // Spaces and line feeds alone are no message, and the results box is not ticked, so nothing is
    // left to send. The dialog closes with Rejected, which differs from the -1 of the failure
    // cases.
    child<QTextEdit>(dialog, "mFeedbackText")->setPlainText(QStringLiteral(" \n "));
    EXPECT_EQ(send(dialog, 0).result, QDialog::Rejected);
    EXPECT_TRUE(server.received.isEmpty());
}

// The dialog stays, with its texts, so the user can send again.
TEST_F(ConsistencyCheckFeedback, FailedPostsKeepTheDialogOpen)
{
    struct Case
    {
        const char* name;
        HttpAnswer answer;
        // The exact text expected after the "|" of the recorded box. Empty means that the wording
        // is left open and only some text must follow.
        QString details;
    };
    HttpAnswer serverError = text("broken");
    serverError.status = 500;
    // The first two answers arrive with the default status and fail by their body alone. That body
    // is shown trimmed: "  no thanks \n" becomes "no thanks".
    const Case cases[] = {
        {"lower-case ok", text("ok"), QStringLiteral("ok")},
        {"other answer", text("  no thanks \n"), QStringLiteral("no thanks")},
        {"dropped connection", HttpAnswer::close(), QString()},
        {"server error", serverError, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The answers are set anew in each round, and a new dialog is built, so no case sees the
        // state of the one before.
        server.route("POST", "/api/feedback", QList<HttpAnswer>{c.answer});
        ConsistencyCheckFeedbackDialog dialog(nullptr, QString());
        child<QTextEdit>(dialog, "mFeedbackText")->setPlainText(QStringLiteral("hello"));
        const Sent sent = send(dialog);
        EXPECT_EQ(sent.result, -1);
        ASSERT_EQ(sent.boxes.size(), 1);
        EXPECT_TRUE(sent.boxes.first().startsWith(QStringLiteral("Sending message failed|")));
        if (!c.details.isEmpty()) {
            EXPECT_EQ(sent.boxes.first(), QStringLiteral("Sending message failed|") + c.details);
        } else {
            EXPECT_GT(sent.boxes.first().size(), QStringLiteral("Sending message failed|").size());
        }
        EXPECT_EQ(child<QTextEdit>(dialog, "mFeedbackText")->toPlainText(), QStringLiteral("hello"));
    }
}

// Closing the "Sending feedback" box before the answer is no delivery.
TEST_F(ConsistencyCheckFeedback, ClosingTheSendingBoxEarlyIsAFailure)
{
    // The request arrives but gets no answer, so only closing the box can end this attempt.
    server.route("POST", "/api/feedback", QList<HttpAnswer>{HttpAnswer::hold()});
    ConsistencyCheckFeedbackDialog dialog(nullptr, QString());
    child<QTextEdit>(dialog, "mFeedbackText")->setPlainText(QStringLiteral("hello"));
    // send() does not return until the attempt is over, so the box has to be closed from a timer
    // that fires while the event loop runs inside it.
    QTimer closer;
    QString boxTitle;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Waits for the post to arrive before closing the box, because send() expects one request.
        // If the box is not up yet or nothing has arrived, the next tick 20 ms later tries again.
        if (box && box->objectName() == QLatin1String("sendingFeedbackBox") && !server.received.isEmpty()) {
            boxTitle = box->windowTitle();
            box->reject();
        }
    });
    closer.start(20);
    const Sent sent = send(dialog);
    closer.stop();
    // Also proves that the timer found the box, as the title stays empty otherwise.
    EXPECT_EQ(boxTitle, QStringLiteral("Sending feedback"));
    EXPECT_EQ(sent.result, -1);
    ASSERT_EQ(sent.boxes.size(), 1);
    EXPECT_TRUE(sent.boxes.first().startsWith(QStringLiteral("Sending message failed|")));
}

TEST_F(ConsistencyCheckFeedback, AddressIsSentAndStoredOnlyWhileTicked)
{
    // Must be stored before the dialog is built, since the address field is expected to be filled
    // from it.
    GSettings().setFeedbackMail(QStringLiteral("old@x.invalid"));
    server.route("POST", "/api/feedback", QList<HttpAnswer>{text("OK")});
    {
        ConsistencyCheckFeedbackDialog dialog(nullptr, QString());
        auto* address = child<QLineEdit>(dialog, "mMailAddress");
        EXPECT_EQ(address->text(), QStringLiteral("old@x.invalid"));
        EXPECT_FALSE(address->isEnabled());
        // setText() works on a disabled field too. The typed address must reach neither the
        // document nor the settings while the box is unticked.
        address->setText(QStringLiteral("typed@x.invalid"));
        child<QTextEdit>(dialog, "mFeedbackText")->setPlainText(QStringLiteral("hi"));
        EXPECT_EQ(send(dialog).result, QDialog::Accepted);
        QDomDocument document;
        document.setContent(server.received.last().body);
        EXPECT_TRUE(document.documentElement().firstChildElement(QStringLiteral("mail")).text().isEmpty());
        EXPECT_EQ(GSettings().feedbackMail(), QStringLiteral("old@x.invalid"));
    }
    ConsistencyCheckFeedbackDialog dialog(nullptr, QString());
    child<QCheckBox>(dialog, "mIncludeMailAddress")->click();
    auto* address = child<QLineEdit>(dialog, "mMailAddress");
    EXPECT_TRUE(address->isEnabled());
    // The blanks around the address are dropped both in the document and in the settings.
    address->setText(QStringLiteral("  me@x.invalid "));
    child<QTextEdit>(dialog, "mFeedbackText")->setPlainText(QStringLiteral("hi"));
    EXPECT_EQ(send(dialog).result, QDialog::Accepted);
    QDomDocument document;
    document.setContent(server.received.last().body);
    EXPECT_EQ(document.documentElement().firstChildElement(QStringLiteral("mail")).text(), QStringLiteral("me@x.invalid"));
    EXPECT_EQ(GSettings().feedbackMail(), QStringLiteral("me@x.invalid"));
}

// The document carries the address: a redirect is followed only to the same
// scheme and host, and not for ever.
TEST_F(ConsistencyCheckFeedback, RedirectsStayAtTheSameOrigin)
{
    // Status 307 keeps method and body, so the second request must be a POST with the same bytes.
    server.route("POST", "/api/feedback", QList<HttpAnswer>{HttpAnswer::redirect("/one", 307)});
    server.route("POST", "/one", QList<HttpAnswer>{text("OK")});
    {
        ConsistencyCheckFeedbackDialog dialog(nullptr, QString());
        child<QTextEdit>(dialog, "mFeedbackText")->setPlainText(QStringLiteral("hi"));
        EXPECT_EQ(send(dialog, 2).result, QDialog::Accepted);
        ASSERT_EQ(server.received.size(), 2);
        EXPECT_EQ(server.received.at(1).path, "/one");
        EXPECT_EQ(server.received.at(1).body, server.received.at(0).body);
    }
    struct Case
    {
        const char* name;
        QByteArray target;
        // The loop ends after 6 requests: the first post and five followed redirects. For the
        // other host only the first post is made, and the refused redirect is reported as a
        // failure.
        qsizetype requests;
    } const cases[] = {
        {"loop", "/api/feedback", 6},
        {"other host", "http://localhost:1/x", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The block above left two requests in the list; the total size is compared below, so each
        // round has to start from zero.
        server.received.clear();
        server.route("POST", "/api/feedback", QList<HttpAnswer>{HttpAnswer::redirect(c.target, 307)});
        ConsistencyCheckFeedbackDialog dialog(nullptr, QString());
        child<QTextEdit>(dialog, "mFeedbackText")->setPlainText(QStringLiteral("hi"));
        const Sent sent = send(dialog, c.requests);
        EXPECT_EQ(sent.result, -1);
        EXPECT_EQ(server.received.size(), c.requests);
        ASSERT_EQ(sent.boxes.size(), 1);
        EXPECT_TRUE(sent.boxes.first().startsWith(QStringLiteral("Sending message failed|")));
    }
}


// A 303 says the server took the feedback: the page it names is fetched with
// GET and no body, and a 2xx answer of it closes the dialog as delivered,
// whatever the page says; a 307 posts the same document again.
TEST_F(ConsistencyCheckFeedback, A303IsDeliveredOnceAndA307PostsAgain)
{
    const struct
    {
        const char* name;
        int redirect;
        HttpAnswer page;
        // The page is registered under this method only, and requestsTo() is asked for the same
        // one, so a hop made with the wrong method is not counted.
        QByteArray pageMethod;
        int result;
    } cases[] = {
        {"303, the page answers", 303, text("<html>Thanks</html>"), "GET", int(QDialog::Accepted)},
        {"303, the page is missing", 303, HttpAnswer::json(404, "gone"), "GET", -1},
        {"307", 307, text("OK"), "POST", int(QDialog::Accepted)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.received.clear();
        server.route("POST", "/api/feedback", QList<HttpAnswer>{HttpAnswer::redirect("/thanks", c.redirect)});
        server.route(c.pageMethod, "/thanks", QList<HttpAnswer>{c.page});
        ConsistencyCheckFeedbackDialog dialog(nullptr, QString());
        child<QTextEdit>(dialog, "mFeedbackText")->setPlainText(QStringLiteral("hi"));
        const Sent sent = send(dialog, 2);
        EXPECT_EQ(sent.result, c.result);
        // A box appears exactly when the dialog stays open; a delivery closes it silently.
        EXPECT_EQ(sent.boxes.size(), c.result == -1 ? 1 : 0);
        ASSERT_EQ(server.received.size(), 2);
        EXPECT_EQ(server.requestsTo("POST", "/api/feedback").size(), 1);
        const QList<HttpRequest> page = server.requestsTo(c.pageMethod, "/thanks");
        ASSERT_EQ(page.size(), 1);
        // After a 303 the document must not travel again, so the GET body is empty; after a 307 it
        // must equal the first post byte for byte.
        EXPECT_EQ(page.first().body, c.pageMethod == "GET" ? QByteArray() : server.received.first().body);
    }
}


// An answer that never ends, a long one and none at all: each fails in a box
// of a few lines, and the window keeps running.
TEST_F(ConsistencyCheckFeedback, AnswersAreCappedShortenedAndTimed)
{
    // Shortened so that the silent case gives up well within the 5000 ms that send() waits.
    setTransferTimeoutOverride(500);
    const QString failed = QStringLiteral("Sending message failed|");
    const struct
    {
        const char* name;
        HttpAnswer answer;
        // Server text is cut for display: of 10000 characters the first 4096 remain, followed by
        // three dots. The other two cases get a text of the dialog's own.
        QString details;
    } cases[] = {
        {"endless", HttpAnswer::stream(QByteArray(256 * 1024, 'x'), 640, 1, "text/plain"),
         QStringLiteral("The server's answer is too large.")},
        {"long", text(QByteArray(10000, 'y')), QString(4096, QLatin1Char('y')) + QStringLiteral("...")},
        {"silent", HttpAnswer::hold(), QStringLiteral("The server did not answer in time.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.route("POST", "/api/feedback", QList<HttpAnswer>{c.answer});
        // Created before the dialog and anew in each round, so the figures cover one whole
        // attempt.
        EventLoopWatch watch;
        ConsistencyCheckFeedbackDialog dialog(nullptr, QString());
        child<QTextEdit>(dialog, "mFeedbackText")->setPlainText(QStringLiteral("hello"));
        const Sent sent = send(dialog);
        EXPECT_EQ(sent.result, -1);
        // Comparing whole lists checks the text and also that there was just one box.
        EXPECT_EQ(sent.boxes, QStringList{failed + c.details});
        EXPECT_LT(watch.peakMiB(), 100);
        EXPECT_LT(watch.longestGapMs(), 3000);
    }
}

// A dialog the user keeps open for several tries holds no reply of the tries
// before, redirected hops included.
TEST_F(ConsistencyCheckFeedback, RepliesAreFreedOnceAnswered)
{
    server.route("POST", "/api/feedback", QList<HttpAnswer>{HttpAnswer::redirect("/one", 307)});
    server.route("POST", "/one", QList<HttpAnswer>{text("not now")});
    ConsistencyCheckFeedbackDialog dialog(nullptr, QString());
    child<QTextEdit>(dialog, "mFeedbackText")->setPlainText(QStringLiteral("hi"));
    // Each attempt makes two requests, the post and its redirected hop, so three attempts create
    // six replies on one dialog.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        const Sent sent = send(dialog, 2);
        EXPECT_EQ(sent.boxes, QStringList{QStringLiteral("Sending message failed|not now")});
    }
    // deleteLater() only queues an event. Delivering the queued deletions now, with null standing
    // for all receivers, keeps the count below from depending on when the event loop next handles
    // them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* manager = dialog.findChild<QNetworkAccessManager*>();
    ASSERT_TRUE(manager);
    // Qt makes replies children of the manager that created them, so any reply not yet deleted is
    // found here.
    EXPECT_EQ(manager->findChildren<QNetworkReply*>().size(), 0);
}
