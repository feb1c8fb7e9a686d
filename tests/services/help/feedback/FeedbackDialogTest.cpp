#include "core/GSettings.h"
#include "core/GUrlProvider.h"
#include "core/SystemInquiry.h"
#include "services/help/GCrashLogCollector.h"
#include "services/help/feedback/FeedbackDialog.h"

#include "services/help/HttpStandIn.h"
#include "services/help/MessageBoxRecorder.h"
#include "support/QtPrinters.h"
#include "support/SettingsSandbox.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDomDocument>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

template <typename T>
T* child(const QWidget& dialog, const char* name)
{
    T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    // Puts the missing object name in the log before a caller goes on to use the null pointer.
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

void type(QTextEdit* edit, const QString& text)
{
    edit->setPlainText(text);
}

void type(QLineEdit* edit, const QString& text)
{
    // Sends key events as a user would. The selected old text is replaced by the first key, so an
    // empty text would leave the old one in place.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// The names of an element's child elements, in order.
QStringList childNames(const QDomElement& element)
{
    // Text nodes are skipped. A null element gives an empty list, so a missing parent shows up as
    // a failed comparison.
    QStringList names;
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        names << e.tagName();
    return names;
}

class FeedbackDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("5.7.0"));
        // The override is static. It has to be set before a dialog sends anything, and TearDown
        // clears it again for other tests.
        GUrlProvider::setBaseUrlOverride(server.baseUrl(), QString());
    }
    void TearDown() override { GUrlProvider::setBaseUrlOverride(QString(), QString()); }

    // Presses "Send" and waits until the report's answer was handled.
    struct Sent
    {
        QStringList boxes;
        // -1 means the dialog did not close. It differs from both QDialog results, Rejected (0)
        // and Accepted (1).
        int result = -1;
    };
    // The answers are for the questions expected before sending. The request count includes
    // redirect hops; 0 means that a question stops the sending, so no request is waited for.
    Sent send(FeedbackDialog& dialog, QList<QMessageBox::StandardButton> answers = {}, qsizetype requests = 1)
    {
        // Read before the list is moved into the recorder.
        const qsizetype questions = answers.size();
        // Must exist before the click: a box may run its own event loop inside click(), and then
        // only the recorder's timer can answer it.
        MessageBoxRecorder boxes(std::move(answers));
        QSignalSpy finished(&dialog, &QDialog::finished);
        // Counting from here lets a test call send() more than once on the same server.
        const qsizetype before = server.requests.size();
        dialog.findChild<QPushButton*>(QStringLiteral("sendButton"))->click();
        // Waits in two steps, for the requests and then for their outcome. Boxes up to the number
        // of answers are questions: with one answer given, the first box is the question and only
        // a second one counts as the failure notice.
        if (requests > 0) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return server.requests.size() >= before + requests; }, 5000));
            // The answer: the dialog closes, or a box tells why not.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty() || boxes.seen.size() > questions; }, 5000));
        }
        // The recorder notes a box before it clicks the button, so the box may still be open here.
        // The pause lets it close and lets surplus requests show up.
        QTest::qWait(50);
        Sent sent;
        sent.boxes = boxes.seen;
        // The first emission of finished, and its only argument, the result code.
        sent.result = finished.isEmpty() ? -1 : finished.at(0).at(0).toInt();
        return sent;
    }

    SettingsSandbox settings;
    HttpStandIn server;
};

} // namespace

TEST_F(FeedbackDialogTest, BugReportHoldsItsFieldsInOrder)
{
    // The pairs go in as zeta, alpha and are expected back sorted by key, with the number turned
    // into text.
    FeedbackDialog dialog(nullptr, {{QStringLiteral("zeta"), 2}, {QStringLiteral("alpha"), QStringLiteral("x")}},
                          {QStringLiteral("project statistics")}, QString());
    // The current tab decides the kind of report: 0 is quick feedback, 1 a question, 2 a feature
    // request and 3 a bug.
    child<QTabWidget>(dialog, "tabs")->setCurrentIndex(3);
    type(child<QLineEdit>(dialog, "bugTopic"), QStringLiteral(" Saving "));
    type(child<QTextEdit>(dialog, "bugExpected"), QStringLiteral("saved"));
    // Angle brackets, an ampersand and a line feed: the text must come back unchanged from the XML
    // parser, which shows that it was escaped.
    type(child<QTextEdit>(dialog, "bugSteps"), QStringLiteral("1. <open>\n2. save & quit"));
    child<QCheckBox>(dialog, "bugCritical")->setChecked(true);

    QDomDocument document;
    // The address is an argument of report(), so the mail field need not be filled in here.
    ASSERT_TRUE(document.setContent(dialog.report(QStringLiteral("me@x.invalid"))));
    const QDomElement root = document.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("feedback"));
    EXPECT_EQ(root.attribute(QStringLiteral("version")), QStringLiteral("1.0"));
    // The comparison is by document order, so moving an element fails the test even when its
    // content stays the same.
    EXPECT_EQ(childNames(root), (QStringList{QStringLiteral("os"), QStringLiteral("mail"), QStringLiteral("appName"),
                                             QStringLiteral("appVersion"), QStringLiteral("additional"),
                                             QStringLiteral("type"), QStringLiteral("bug")}));
    EXPECT_EQ(root.firstChildElement(QStringLiteral("os")).text(), SystemInquiry::instance()->osDescription());
    EXPECT_EQ(root.firstChildElement(QStringLiteral("mail")).text(), QStringLiteral("me@x.invalid"));
    EXPECT_EQ(root.firstChildElement(QStringLiteral("appName")).text(), QCoreApplication::applicationName());
    EXPECT_EQ(root.firstChildElement(QStringLiteral("appVersion")).text(), QStringLiteral("5.7.0"));
    EXPECT_EQ(root.firstChildElement(QStringLiteral("type")).text(), QStringLiteral("bug"));
    // Keys and values are siblings and not nested pairs. Only their order ties a value to its key,
    // so the list is flattened and compared in sequence.
    QStringList additional;
    for (QDomElement e = root.firstChildElement(QStringLiteral("additional")).firstChildElement(); !e.isNull();
         e = e.nextSiblingElement())
        additional << e.tagName() + QLatin1Char('=') + e.text();
    EXPECT_EQ(additional, (QStringList{QStringLiteral("key=alpha"), QStringLiteral("value=x"),
                                       QStringLiteral("key=zeta"), QStringLiteral("value=2")}));
    const QDomElement bug = root.firstChildElement(QStringLiteral("bug"));
    EXPECT_EQ(childNames(bug), (QStringList{QStringLiteral("expected"), QStringLiteral("reproduce"),
                                            QStringLiteral("critical"), QStringLiteral("topic")}));
    EXPECT_EQ(bug.firstChildElement(QStringLiteral("reproduce")).text(), QStringLiteral("1. <open>\n2. save & quit"));
    EXPECT_EQ(bug.firstChildElement(QStringLiteral("critical")).text(), QStringLiteral("yes"));
    // Topics travel as typed.
    EXPECT_EQ(bug.firstChildElement(QStringLiteral("topic")).text(), QStringLiteral(" Saving "));

    // The other kinds, and an empty "additional" without data.
    FeedbackDialog plain(nullptr);
    // The type and the element that holds the fields are not always named alike: a question
    // travels in "support".
    const struct
    {
        int tab;
        QString type;
        QString element;
        QStringList children;
    } kinds[] = {
        {0, QStringLiteral("feedback"), QStringLiteral("feedback"), {QStringLiteral("message")}},
        {1, QStringLiteral("question"), QStringLiteral("support"), {QStringLiteral("question"), QStringLiteral("topic")}},
        {2, QStringLiteral("feature"), QStringLiteral("feature"),
         {QStringLiteral("request"), QStringLiteral("urgency"), QStringLiteral("topic")}},
    };
    // Set while another tab is showing; the choice has to last until the loop reaches the feature
    // tab.
    child<QComboBox>(plain, "urgency")->setCurrentIndex(2);
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.tab);
        child<QTabWidget>(plain, "tabs")->setCurrentIndex(kind.tab);
        QDomDocument report;
        ASSERT_TRUE(report.setContent(plain.report(QString())));
        const QDomElement r = report.documentElement();
        EXPECT_EQ(r.firstChildElement(QStringLiteral("type")).text(), kind.type);
        EXPECT_EQ(childNames(r.firstChildElement(kind.element)), kind.children);
        EXPECT_TRUE(r.firstChildElement(QStringLiteral("additional")).firstChild().isNull());
        EXPECT_TRUE(r.firstChildElement(QStringLiteral("mail")).text().isEmpty());
    }
    // The loop left the feature tab current, so this is a feature report, and urgency index 2 is
    // written as its text.
    EXPECT_TRUE(plain.report(QString()).contains("<urgency>Deal breaker</urgency>"));
}

TEST_F(FeedbackDialogTest, SendIsEnabledByWhatTheTabNeeds)
{
    FeedbackDialog dialog(nullptr);
    auto* send = child<QPushButton>(dialog, "sendButton");
    auto* tabs = child<QTabWidget>(dialog, "tabs");
    EXPECT_FALSE(send->isEnabled());
    // Blanks, line feeds and tabs alone do not count as a message.
    type(child<QTextEdit>(dialog, "quickMessage"), QStringLiteral("  \n\t "));
    EXPECT_FALSE(send->isEnabled());
    type(child<QTextEdit>(dialog, "quickMessage"), QStringLiteral(" nice "));
    EXPECT_TRUE(send->isEnabled());
    tabs->setCurrentIndex(1);
    EXPECT_FALSE(send->isEnabled());
    // One of the tab's fields is enough: a topic without a question here, and the steps without a
    // topic on the bug tab.
    type(child<QLineEdit>(dialog, "supportTopic"), QStringLiteral("Fonts"));
    EXPECT_TRUE(send->isEnabled());
    tabs->setCurrentIndex(2);
    // Text typed on other tabs does not count, so the button's state has to be worked out anew at
    // each tab change.
    EXPECT_FALSE(send->isEnabled());
    type(child<QTextEdit>(dialog, "featureRequest"), QStringLiteral("dark icons"));
    EXPECT_TRUE(send->isEnabled());
    tabs->setCurrentIndex(3);
    EXPECT_FALSE(send->isEnabled());
    type(child<QTextEdit>(dialog, "bugSteps"), QStringLiteral("open"));
    EXPECT_TRUE(send->isEnabled());
    tabs->setCurrentIndex(0);
    // The quick message from the start is still there, so coming back enables the button without
    // any typing.
    EXPECT_TRUE(send->isEnabled());
}

TEST_F(FeedbackDialogTest, CrashModeDescribesTheTextReport)
{
    QByteArray text = "signal 11 (SIGSEGV) at 2026-12-16T01:00:00Z\nversion 5.7.0\n#0 0x0000 in main\n";
    // QBuffer works on the array it is given and does not copy it, so text has to outlive report.
    QBuffer report(&text);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString realLog = encodeCrashLog(report);
    const QString name = QGuiApplication::applicationDisplayName();
    const struct
    {
        QString log;
        // Whole kilobytes of the encoded text, rounded down: 2047 characters are shown as 1 kB.
        int kilobytes;
    } cases[] = {{QString(2047, QLatin1Char('A')), 1}, {realLog, int(realLog.size() / 1024)}, {QString(""), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log.size());
        FeedbackDialog dialog(nullptr, {}, {}, c.log);
        EXPECT_TRUE(dialog.isCrashReport());
        // Crash mode has no tabs, and its Send button is enabled before anything is typed.
        EXPECT_EQ(dialog.findChild<QTabWidget*>(), nullptr);
        EXPECT_EQ(dialog.windowTitle(), name + QStringLiteral(" crash reporter"));
        EXPECT_TRUE(child<QPushButton>(dialog, "sendButton")->isEnabled());
        EXPECT_EQ(child<QTextEdit>(dialog, "crashInformation")->toPlainText(),
                  QStringLiteral("Compressed crash report (size %1 kB)\n\nContaining:\n  - signal and time\n"
                                 "  - program version\n  - call stack of the crashing thread\n"
                                 "Does not contain project data!\n")
                      .arg(c.kilobytes));
        type(child<QTextEdit>(dialog, "crashDescription"), QStringLiteral("clicked save"));
        QDomDocument xml;
        ASSERT_TRUE(xml.setContent(dialog.report(QString())));
        const QDomElement crash = xml.documentElement().firstChildElement(QStringLiteral("crash"));
        EXPECT_EQ(xml.documentElement().firstChildElement(QStringLiteral("type")).text(), QStringLiteral("crash"));
        // The user's words come first; the dialog adds a blank line and a line of its own after
        // them.
        EXPECT_EQ(crash.firstChildElement(QStringLiteral("description")).text(),
                  QStringLiteral("clicked save\n\nOverlayIcons: "));
        // The encoded log has to pass through the XML without a change.
        EXPECT_EQ(crash.firstChildElement(QStringLiteral("log")).text(), c.log);
    }
}

// A 200 answer counts as delivery when its trimmed body is "OK" or empty. The match is
// case-sensitive: " OK\n" closes the dialog, while "ok" is shown to the user as the server's
// reason for a failure.
TEST_F(FeedbackDialogTest, ServerAnswerDecides)
{
    const QString failed = QStringLiteral("Sending message failed|");
    HttpStandIn::Response dropped;
    dropped.drop = true;
    const struct
    {
        const char* name;
        HttpStandIn::Response answer;
        bool accepted;
        // Compared as a prefix: for a 404 or a dropped connection the rest of the text is not
        // fixed by this test.
        QString box;
    } cases[] = {
        {"OK with blanks", {200, " OK\n", {}, -1, false}, true, QString()},
        {"empty", {200, "", {}, -1, false}, true, QString()},
        {"lower case", {200, "ok", {}, -1, false}, false, failed + QStringLiteral("ok")},
        {"server text", {200, "Quota exceeded", {}, -1, false}, false, failed + QStringLiteral("Quota exceeded")},
        {"not found", {404, "gone", {}, -1, false}, false, failed},
        {"dropped", dropped, false, failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the answer of the case before, so it must be set before the dialog sends.
        server.serve("/api/feedback", c.answer);
        FeedbackDialog dialog(nullptr);
        // Shown, since the check that the dialog is still visible after a failure would otherwise
        // fail.
        dialog.show();
        type(child<QTextEdit>(dialog, "quickMessage"), QStringLiteral("Nice work"));
        const Sent sent = send(dialog);
        // A failure leaves the dialog open, which send() reports as -1.
        EXPECT_EQ(sent.result, c.accepted ? int(QDialog::Accepted) : -1);
        if (c.accepted) {
            EXPECT_TRUE(sent.boxes.isEmpty());
        } else {
            ASSERT_EQ(sent.boxes.size(), 1);
            EXPECT_TRUE(sent.boxes.at(0).startsWith(c.box)) << sent.boxes.at(0).toStdString();
            // Nothing typed is lost.
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(child<QTextEdit>(dialog, "quickMessage")->toPlainText(), QStringLiteral("Nice work"));
        }
        // Requests pile up over the cases, so the last one belongs to this case.
        const HttpStandIn::Request& request = server.requests.last();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.headers.value("content-type"), "text/xml");
        EXPECT_TRUE(request.body.contains("<message>Nice work</message>"));
        // The target includes the query string, although the answer was registered for the bare
        // path.
        EXPECT_TRUE(request.target.contains("utm_source="));
    }
}

// A build without the service: nothing is sent, the box says why, and what
// the user typed stays.
TEST_F(FeedbackDialogTest, APlaceholderAddressSaysTheServiceIsMissing)
{
    GUrlProvider::setBaseUrlOverride(QStringLiteral("https://www.verbatrix.invalid"), QString());
    FeedbackDialog dialog(nullptr);
    dialog.show();
    type(child<QTextEdit>(dialog, "quickMessage"), QStringLiteral("Nice work"));
    // Used directly because send() without requests pauses for just 50 ms, while this test waits
    // until the box has come up.
    MessageBoxRecorder boxes;
    dialog.findChild<QPushButton*>(QStringLiteral("sendButton"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.seen.isEmpty(); }, 5000));
    EXPECT_EQ(boxes.seen,
              QStringList{QStringLiteral("Sending message failed|The online service is not available in this build.")});
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(child<QTextEdit>(dialog, "quickMessage")->toPlainText(), QStringLiteral("Nice work"));
}

TEST_F(FeedbackDialogTest, AsksForTheMailAddressOnRequestsThatNeedAnAnswer)
{
    server.serve("/api/feedback", "OK");
    const QString question = QStringLiteral("Please add your mail address|Please consider adding your mail address "
                                            "so I can answer your request.");
    {
        FeedbackDialog dialog(nullptr);
        dialog.show();
        child<QTabWidget>(dialog, "tabs")->setCurrentIndex(3);
        type(child<QLineEdit>(dialog, "bugTopic"), QStringLiteral("crash on save"));
        // OK goes back to the field; nothing is sent.
        const Sent back = send(dialog, {QMessageBox::Ok}, 0);
        // Exactly one box: the question, with no failure notice after it.
        EXPECT_EQ(back.boxes, QStringList{question});
        EXPECT_TRUE(server.requests.isEmpty());
        // Going back also ticks the option and so enables the field, which lets the user type the
        // address at once.
        EXPECT_TRUE(child<QCheckBox>(dialog, "includeMail")->isChecked());
        EXPECT_TRUE(child<QLineEdit>(dialog, "mail")->isEnabled());
        // Blanks count as no address.
        type(child<QLineEdit>(dialog, "mail"), QStringLiteral("   "));
        // The question comes again because the field holds only blanks. No sends the report
        // without an address.
        const Sent anyway = send(dialog, {QMessageBox::No});
        EXPECT_EQ(anyway.boxes, QStringList{question});
        EXPECT_EQ(anyway.result, int(QDialog::Accepted));
        ASSERT_EQ(server.requests.size(), 1);
        EXPECT_TRUE(server.requests.at(0).body.contains("<mail></mail>"));
        // Blanks are not stored as an address either.
        EXPECT_EQ(GSettings().feedbackMail(), QString());
    }
    {
        // A checked address is trimmed, stored before sending, and asks nothing;
        // an unchecked one is not sent.
        server.serve("/api/feedback", "no thanks");
        FeedbackDialog dialog(nullptr);
        dialog.show();
        child<QTabWidget>(dialog, "tabs")->setCurrentIndex(1);
        type(child<QTextEdit>(dialog, "supportQuestion"), QStringLiteral("How?"));
        child<QCheckBox>(dialog, "includeMail")->setChecked(true);
        type(child<QLineEdit>(dialog, "mail"), QStringLiteral("  me@x.invalid "));
        const Sent sent = send(dialog);
        // The only box is the server's refusal, so a filled and ticked address raises no question.
        EXPECT_EQ(sent.boxes, QStringList{QStringLiteral("Sending message failed|no thanks")});
        EXPECT_TRUE(server.requests.last().body.contains("<mail>me@x.invalid</mail>"));
        // Stored although the server refused the report, so the storing does not depend on a
        // successful delivery.
        EXPECT_EQ(GSettings().feedbackMail(), QStringLiteral("me@x.invalid"));
    }
    FeedbackDialog again(nullptr);
    EXPECT_EQ(child<QLineEdit>(again, "mail")->text(), QStringLiteral("me@x.invalid"));
    // The stored address is filled in but not ticked: each new dialog needs the user's choice
    // again before it is sent.
    EXPECT_FALSE(child<QLineEdit>(again, "mail")->isEnabled());
    child<QCheckBox>(again, "includeMail")->setChecked(true);
    child<QCheckBox>(again, "includeMail")->setChecked(false);
    // The field was filled from the settings, yet report() writes the address it is given, here
    // none.
    EXPECT_TRUE(again.report(QString()).contains("<mail></mail>"));
}

TEST_F(FeedbackDialogTest, FollowsRedirectsOnlyWithinTheOrigin)
{
    // A second server on its own port, hence another origin. Its request list has to stay empty to
    // the end.
    HttpStandIn elsewhere;
    elsewhere.serve("/take", "OK");
    server.serve("/final", "OK");
    server.redirect("/api/feedback", "/one");
    server.redirect("/one", "/two", 307);
    // An absolute address with the same scheme, host and port is still within the origin.
    server.redirect("/two", server.url(QStringLiteral("/final")).toUtf8(), 301);
    {
        FeedbackDialog dialog(nullptr);
        dialog.show();
        type(child<QTextEdit>(dialog, "quickMessage"), QStringLiteral("hello"));
        // Four requests: the first post and one for each of the three redirects.
        const Sent sent = send(dialog, {}, 4);
        EXPECT_EQ(sent.result, int(QDialog::Accepted));
        ASSERT_EQ(server.requests.size(), 4);
        for (const HttpStandIn::Request& request : std::as_const(server.requests)) {
            // Each hop has to be a POST with the full body, also after the 301, where many HTTP
            // clients change to GET.
            EXPECT_EQ(request.method, "POST");
            EXPECT_TRUE(request.body.contains("<message>hello</message>"));
        }
        EXPECT_EQ(server.requests.last().path(), "/final");
    }
    // The second target keeps the port, cut out after the last colon, but names the host
    // localhost. The origin goes by the name, so it counts as foreign even if it leads to the same
    // machine.
    const struct
    {
        const char* name;
        QByteArray target;
    } refused[] = {
        {"other port", elsewhere.url(QStringLiteral("/take")).toUtf8()},
        {"other host", "http://localhost:" + elsewhere.url(QString()).section(QLatin1Char(':'), -1).toUtf8() + "/take"},
        {"loop", "/api/feedback"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the count after the loop is that of the last case alone. The
        // loop case has to stay last.
        server.requests.clear();
        server.redirect("/api/feedback", c.target);
        FeedbackDialog dialog(nullptr);
        dialog.show();
        type(child<QTextEdit>(dialog, "quickMessage"), QStringLiteral("hello"));
        // Waits for the first request only; the further hops of the loop happen while send() waits
        // for the failure box.
        const Sent sent = send(dialog);
        EXPECT_EQ(sent.result, -1);
        ASSERT_EQ(sent.boxes.size(), 1);
        EXPECT_TRUE(sent.boxes.at(0).startsWith(QLatin1String("Sending message failed|")));
        EXPECT_TRUE(elsewhere.requests.isEmpty());
    }
    // The loop was followed five times, then refused.
    EXPECT_EQ(server.requests.size(), 6);
}

// The report the user agreed to is built once: a redirect posts the same
// bytes again and asks nothing more.
TEST_F(FeedbackDialogTest, RedirectedReportIsDeliveredOnceWithOneQuestion)
{
    server.redirect("/api/feedback", "/final", 307);
    server.serve("/final", "OK");
    FeedbackDialog dialog(nullptr);
    dialog.show();
    child<QTabWidget>(dialog, "tabs")->setCurrentIndex(1);
    type(child<QTextEdit>(dialog, "supportQuestion"), QStringLiteral("How?"));
    // Two requests: the post and its repeat at the new address. One answer is enough, as the
    // question may come just once.
    const Sent sent = send(dialog, {QMessageBox::No}, 2);
    EXPECT_EQ(sent.boxes, QStringList{QStringLiteral("Please add your mail address|Please consider adding your mail "
                                                     "address so I can answer your request.")});
    EXPECT_EQ(sent.result, int(QDialog::Accepted));
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_EQ(server.requests.at(1).path(), "/final");
    // Byte equality shows that the report is not built a second time for the new address.
    EXPECT_EQ(server.requests.at(1).body, server.requests.at(0).body);
    EXPECT_TRUE(server.requests.at(1).body.contains("<question>How?</question>"));
    // The progress window may be deleted or just hidden after delivery; the test accepts both.
    auto* sending = dialog.findChild<QWidget*>(QStringLiteral("sendingWindow"));
    EXPECT_TRUE(!sending || !sending->isVisible());
}

// A 303 says the server took the report: the page it names is fetched with
// GET and no body, and its 2xx answer, whatever it says, is the delivery.
// The other redirects post the same bytes again. The e-mail question comes
// once either way.
TEST_F(FeedbackDialogTest, A303DeliversTheReportOnceAndOtherRedirectsPostItAgain)
{
    // The 303 cases serve a page that is not "OK", to show that its status alone decides. For 302
    // and 308 the second answer is the reply to the report itself, so it has to be "OK".
    const struct
    {
        const char* name;
        int redirect;
        HttpStandIn::Response page;
        QByteArray pageMethod;
        int result;
        bool failureBox;
    } cases[] = {
        {"303, the page answers", 303, {200, "<html><body>Thank you!</body></html>", {}, -1, false}, "GET",
         int(QDialog::Accepted), false},
        {"303, an empty page", 303, {204, "", {}, -1, false}, "GET", int(QDialog::Accepted), false},
        {"303, the page is missing", 303, {404, "no such page", {}, -1, false}, "GET", -1, true},
        {"302", 302, {200, "OK", {}, -1, false}, "POST", int(QDialog::Accepted), false},
        {"308", 308, {200, "OK", {}, -1, false}, "POST", int(QDialog::Accepted), false},
    };
    const QString question =
        QStringLiteral("Please add your mail address|Please consider adding your mail address so I can answer your request.");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied so that indexes 0 and 1 below are this case's post and its follow-up.
        server.requests.clear();
        server.redirect("/api/feedback", "/thanks", c.redirect);
        server.serve("/thanks", c.page);
        FeedbackDialog dialog(nullptr);
        dialog.show();
        child<QTabWidget>(dialog, "tabs")->setCurrentIndex(1);
        type(child<QTextEdit>(dialog, "supportQuestion"), QStringLiteral("How?"));
        // Two requests in each case, whether the second is a GET or a repeated post.
        const Sent sent = send(dialog, {QMessageBox::No}, 2);
        EXPECT_EQ(sent.result, c.result);
        ASSERT_FALSE(sent.boxes.isEmpty());
        EXPECT_EQ(sent.boxes.first(), question);
        // The question is always the first box; a failed delivery adds one more, so a repeated
        // question would break the count.
        EXPECT_EQ(sent.boxes.size(), c.failureBox ? 2 : 1) << sent.boxes.join(QLatin1Char('\n')).toStdString();
        // The size is tested again because the expectation above does not end the test, and at(1)
        // needs a second entry.
        if (c.failureBox && sent.boxes.size() == 2) {
            EXPECT_TRUE(sent.boxes.at(1).startsWith(QLatin1String("Sending message failed|")));
        }
        ASSERT_EQ(server.requests.size(), 2);
        EXPECT_EQ(server.requests.at(0).method, "POST");
        EXPECT_TRUE(server.requests.at(0).body.contains("<question>How?</question>"));
        EXPECT_EQ(server.requests.at(1).path(), "/thanks");
        EXPECT_EQ(server.requests.at(1).method, c.pageMethod);
        // A GET must come without a body; a repeated post must match the first one byte for byte.
        EXPECT_EQ(server.requests.at(1).body, c.pageMethod == "GET" ? QByteArray() : server.requests.at(0).body);
    }
}
