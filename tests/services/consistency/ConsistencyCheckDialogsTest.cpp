#include "languages/LanguageSelectionWidget.h"
#include "model/ConceptNode.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "project/GlobalSettings.h"
#include "services/consistency/ConsistencyCheckInfoDialog.h"
#include "services/consistency/ReviewTranslationIssuesDialog.h"
#include "services/consistency/StartConsistencyCheckDialog.h"

#include "model/ModelTestSupport.h"
#include "support/LogCapture.h"
#include "support/OnlineServiceStandIn.h"
#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace ModelTestSupport;

// A failed lookup is recorded but does not end the test, since gtest's ASSERT macros cannot return
// from a function with a result. Callers use the pointer at once, so a renamed widget shows as
// this message followed by a crash.
template <typename Child>
Child* child(QWidget* parent, const char* name)
{
    auto* found = parent->findChild<Child*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Runs the dialog and answers it from the loop.
int runAnswered(QDialog& dialog, std::function<void()> answer)
{
    // Queued before exec() blocks, so it fires inside the dialog's loop. The answer has to close
    // the dialog, or exec() does not return.
    QTimer::singleShot(0, &dialog, answer);
    return dialog.exec();
}

TEST(ConsistencyCheckInfoDialog, StoresConsentOnlyWhenAgreedWithTheBoxTicked)
{
    struct Case {
        const char* name;
        bool ticked;
        const char* button; // null: Escape
        int result;
        bool stored;
    };
    // The button and the box both count: agreeing unticked is accepted but stores nothing, and a
    // ticked box stores nothing when the dialog is closed or escaped.
    const Case cases[] = {
        {"agree, ticked", true, "mAgreeButton", QDialog::Accepted, true},
        {"agree, unticked", false, "mAgreeButton", QDialog::Accepted, false},
        {"close, ticked", true, "mCloseButton", QDialog::Rejected, false},
        {"escape, ticked", true, nullptr, QDialog::Rejected, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case and before the dialog. The first case stores consent and the
        // second expects none, so settings must not carry over.
        SettingsSandbox settings;
        ConsistencyCheckInfoDialog dialog(nullptr);
        child<QCheckBox>(&dialog, "mDontShowAgain")->setChecked(c.ticked);
        const int result = runAnswered(dialog, [&] {
            if (c.button)
                QTest::mouseClick(child<QPushButton>(&dialog, c.button), Qt::LeftButton);
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        EXPECT_EQ(result, c.result);
        // Read through a new GlobalSettings object, so the stored value counts and not the state
        // of the dialog.
        EXPECT_EQ(GlobalSettings().consistencyCheckAgreementAccepted(), c.stored);
    }
}

TEST(ConsistencyCheckInfoDialog, ShowsTheBuiltInPageWithItsPolicyLink)
{
    SettingsSandbox settings;
    ConsistencyCheckInfoDialog dialog(nullptr);
    auto* page = child<QTextBrowser>(&dialog, "mInfoText");
    EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("What data is sent to whom?")));
    // The page's source has a placeholder for the link, which must be gone and replaced by the
    // real target. This looks at the HTML because plain text would not include link targets.
    EXPECT_FALSE(page->toHtml().contains(QStringLiteral("POLICY_URL")));
    EXPECT_TRUE(page->toHtml().contains(QStringLiteral("translationServicePrivacyPolicy")));
    EXPECT_EQ(page->focusPolicy(), Qt::NoFocus);
}

// A project with source language en-US and four concepts in one package. By default de-DE and
// fr-FR are left to check. Tests tell the scopes apart by number: mid(0, 3) selects 3 concepts,
// the whole project has 4.
struct CheckProject {
    explicit CheckProject(const QStringList& codes = {QStringLiteral("en-US"), QStringLiteral("de"),
                                                      QStringLiteral("de-DE"), QStringLiteral("fr-FR")})
        : project(makeProject(definition(QStringLiteral("json"))))
    {
        // "de" is no code of the built-in list, so it cannot be checked.
        for (const QString& code : codes)
            addLanguage(project.data(), code);
        project->primaryLanguageProperty()->setValue(QStringLiteral("en-US"));
        auto* package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("app"));
        for (const char* name : {"a", "b", "c", "d"})
            concepts << addPathNode<ConceptNode>(package, QString::fromLatin1(name));
    }

    ProjectPtr project;
    // In order of creation, which is the order conceptsToCheck() is expected to return for the
    // whole project.
    QList<ConceptNode*> concepts;
};

// Catches what reaches the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // URL handlers are global to the process, so the destructor has to take them back; otherwise a
    // later test's link would go to a destroyed object.
    UrlCatcher()
    {
        for (const char* scheme : s_schemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlCatcher() override
    {
        for (const char* scheme : s_schemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;

public slots:
    // Called by its name through the meta-object system, so it has to remain a slot called "open"
    // that takes one QUrl.
    void open(const QUrl& url) { opened << url; }

private:
    // Schemes that must not be opened are caught as well, so a wrong call turns up in the list
    // instead of starting a program on the desktop.
    static constexpr const char* s_schemes[] = {"http", "https", "javascript", "file", "vx"};
};

// The start dialog against the stand-in; each test sets the account and the
// estimate before it opens the dialog.
class StartCheck : public ::testing::Test
{
protected:
    // Shown without exec(), so control comes back to the test before any reply has been waited
    // for.
    std::unique_ptr<StartConsistencyCheckDialog> open(const QList<ConceptNode*>& selected)
    {
        auto dialog = std::make_unique<StartConsistencyCheckDialog>(nullptr, p.project, selected);
        dialog->show();
        return dialog;
    }
    // Replaces the whole job, so a call without a warning also removes an earlier one. A dialog
    // that is already open sees the change only with its next estimate.
    void setEstimate(int credits, const QString& warning = QString())
    {
        OnlineServiceStandIn::ConsistencyCheckJob job;
        job.estimatedQuota = credits;
        job.warning = warning;
        server.setConsistencyCheckJob(job);
    }
    // Parsed anew from the server's record on each call, so the list grows while a dialog is open.
    // Tests index it by order of arrival.
    QList<QJsonObject> estimates() const
    {
        QList<QJsonObject> bodies;
        for (const HttpRequest& request : server.requestsTo("POST", OnlineServiceStandIn::apiPath("consistency-check-estimate")))
            bodies << QJsonDocument::fromJson(request.body).object();
        return bodies;
    }
    // Satisfied by more requests than asked for, and says nothing about whether the dialog has
    // handled a reply. Tests that need an exact number wait a little longer and compare the size.
    bool waitForEstimates(int count) const
    {
        return QTest::qWaitFor([&] { return estimates().size() >= count; }, 5000);
    }
    static QLabel* status(QWidget* dialog) { return child<QLabel>(dialog, "statusLabel"); }
    static QPushButton* checkButton(QWidget* dialog) { return child<QPushButton>(dialog, "checkButton"); }
    // Compares the whole text including its markup, so the expected string needs the tags too.
    static bool waitForStatus(QWidget* dialog, const QString& text)
    {
        return QTest::qWaitFor([&] { return status(dialog)->text() == text; }, 5000);
    }
    // On the indicator: a button stretched by its layout takes no click at its centre.
    static void clickLanguage(QWidget* dialog, const char* code)
    {
        // The widget has no button for the source language and returns null for it, so pass only
        // codes it offers; the next line uses the pointer unchecked.
        QAbstractButton* radio = child<LanguageSelectionWidget>(dialog, "mLanguages")->button(QString::fromLatin1(code));
        QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(6, radio->height() / 2));
    }

    // Members are built in this order and destroyed in reverse, so the sandbox is there before the
    // server and the project and outlives both.
    SettingsSandbox settings;
    OnlineServiceStandIn server;
    CheckProject p;
};

TEST_F(StartCheck, OffersTheOtherLanguagesAndChecksTheSelection)
{
    auto dialog = open({p.concepts.at(1)});
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Accordix"));
    auto* languages = child<LanguageSelectionWidget>(dialog.get(), "mLanguages");
    EXPECT_EQ(languages->button(QStringLiteral("en-US")), nullptr);
    EXPECT_FALSE(languages->button(QStringLiteral("de"))->isEnabled());
    EXPECT_TRUE(languages->button(QStringLiteral("fr-FR"))->isEnabled());
    // The preselected language is the first that can be checked: en-US is the source and "de" is
    // disabled, which leaves de-DE.
    EXPECT_EQ(dialog->languageToCheck(), QStringLiteral("de-DE"));
    EXPECT_EQ(child<QLabel>(dialog.get(), "mSourceLanguage")->text(), QStringLiteral("en-US"));
    // Still the initial text, as the test has not yet waited for a reply.
    EXPECT_EQ(status(dialog.get())->text(), QStringLiteral("Trying to connect server..."));
    EXPECT_FALSE(checkButton(dialog.get())->isEnabled()) << "not before the account's reply";
    const QString description = child<QLabel>(dialog.get(), "descriptionLabel")->text();
    EXPECT_FALSE(description.contains(QStringLiteral("POLICY_URL")));
    EXPECT_TRUE(description.contains(QStringLiteral("translationServicePrivacyPolicy"))) << description.toStdString();
    // One concept was selected, so the box starts ticked and the scope is that concept; unticking
    // it widens the scope to all four.
    auto* selectedOnly = child<QCheckBox>(dialog.get(), "checkSelectedOnly");
    EXPECT_TRUE(selectedOnly->isChecked());
    EXPECT_TRUE(selectedOnly->isEnabled());
    EXPECT_EQ(dialog->conceptsToCheck(), QList<ConceptNode*>{p.concepts.at(1)});
    selectedOnly->setChecked(false);
    EXPECT_EQ(dialog->conceptsToCheck(), p.concepts);

    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    auto* instructions = child<QTextEdit>(dialog.get(), "mInstructions");
    EXPECT_FALSE(instructions->isVisible());
    QTest::keyClick(dialog.get(), Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(instructions->isVisible());
    // The angle brackets must come back unchanged, which shows that the input is taken as text and
    // not as markup.
    QTest::keyClicks(instructions, QStringLiteral("be <strict>"));
    EXPECT_EQ(dialog->instructions(), QStringLiteral("be <strict>"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return checkButton(dialog.get())->isEnabled(); }, 5000));
    // Off by hand, so only the dialog's answer to the click can turn it on.
    checkButton(dialog.get())->setEnabled(false);
    clickLanguage(dialog.get(), "fr-FR");
    EXPECT_EQ(dialog->languageToCheck(), QStringLiteral("fr-FR"));
    EXPECT_TRUE(checkButton(dialog.get())->isEnabled()) << "the single choice's signal arrived";
}

TEST_F(StartCheck, WithoutSelectionChecksTheWholeProject)
{
    auto dialog = open({});
    auto* selectedOnly = child<QCheckBox>(dialog.get(), "checkSelectedOnly");
    // With nothing selected there is nothing to narrow the check to, so the box is both off and
    // locked.
    EXPECT_FALSE(selectedOnly->isChecked());
    EXPECT_FALSE(selectedOnly->isEnabled());
    EXPECT_EQ(dialog->conceptsToCheck(), p.concepts);
    ASSERT_TRUE(waitForEstimates(1));
    EXPECT_EQ(estimates().first().value(QStringLiteral("num_ids")).toInt(), 4);
}

// One estimate at once for the initial choice, then one per change of the
// scope or the language, each with the instructions as they stand.
TEST_F(StartCheck, EstimatesFollowTheScopeTheLanguageAndTheInstructions)
{
    auto dialog = open(p.concepts.mid(0, 3));
    ASSERT_TRUE(waitForEstimates(1));
    // Time for a surplus request to turn up, since waitForEstimates(1) would be content with two.
    QTest::qWait(50);
    ASSERT_EQ(estimates().size(), 1);
    const QJsonObject first = estimates().first();
    EXPECT_EQ(first.value(QStringLiteral("num_ids")).toInt(), 3);
    EXPECT_EQ(first.value(QStringLiteral("targets")).toArray(), QJsonArray{QStringLiteral("de-DE")});
    EXPECT_EQ(first.value(QStringLiteral("source")).toString(), QStringLiteral("en-US"));

    auto* selectedOnly = child<QCheckBox>(dialog.get(), "checkSelectedOnly");
    // Clicked near the left edge, on the box itself, for the same reason as in clickLanguage().
    // The assertion after it makes sure the click landed before the test waits for its request.
    QTest::mouseClick(selectedOnly, Qt::LeftButton, Qt::NoModifier, QPoint(6, selectedOnly->height() / 2));
    ASSERT_FALSE(selectedOnly->isChecked());
    ASSERT_TRUE(waitForEstimates(2));
    EXPECT_EQ(estimates().at(1).value(QStringLiteral("num_ids")).toInt(), 4);

    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QTest::keyClick(dialog.get(), Qt::Key_I, Qt::ControlModifier);
    QTest::keyClicks(child<QTextEdit>(dialog.get(), "mInstructions"), QStringLiteral("mode:strict"));
    QTest::qWait(50);
    EXPECT_EQ(estimates().size(), 2) << "typing asks for nothing";
    clickLanguage(dialog.get(), "fr-FR");
    ASSERT_TRUE(waitForEstimates(3));
    const QJsonObject third = estimates().at(2);
    EXPECT_EQ(third.value(QStringLiteral("targets")).toArray(), QJsonArray{QStringLiteral("fr-FR")});
    // Still 4, because the box was unticked earlier and a change of language leaves the scope
    // alone.
    EXPECT_EQ(third.value(QStringLiteral("num_ids")).toInt(), 4);
    // The typed "mode:strict" arrives as a field of its own, with the part before the colon as key
    // and the rest as value. It was typed after the second request, so the third is the first to
    // carry it.
    EXPECT_EQ(third.value(QStringLiteral("mode")).toString(), QStringLiteral("strict"));
}

TEST_F(StartCheck, ShowsTheEstimateAgainstTheCreditsLeft)
{
    // The second number is quota minus used credits: 1000 - 400 = 600. In the other case
    // 3000000000 - 0 is more than an int holds, so the line must show the largest int, 2147483647,
    // and not a wrapped or negative number.
    const struct
    {
        const char* name;
        qint64 quota;
        qint64 used;
        QString expected;
    } cases[] = {
        {"credits left", 1000, 400, QStringLiteral("<small>Estimated credits required: 120 / 600</small>")},
        {"more than an int holds", 3000000000LL, 0,
         QStringLiteral("<small>Estimated credits required: 120 / 2147483647</small>")},
    };
    setEstimate(120);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.setAccount(OnlineServiceStandIn::accountOf(c.quota, c.used));
        auto dialog = open(p.concepts.mid(0, 3));
        ASSERT_TRUE(waitForStatus(dialog.get(), c.expected));
        EXPECT_EQ(status(dialog.get())->toolTip(),
                  QStringLiteral("AI based consistency checks are much more expensive than machine translations."));
        EXPECT_TRUE(checkButton(dialog.get())->isEnabled());
        EXPECT_FALSE(child<QLabel>(dialog.get(), "mWarningLabel")->isVisible());
        // True only for the first case, so the picture is written once.
        if (c.used == 400)
            dialog->grab().save(TestSupport::buildPath(QStringLiteral("start-consistency-check.png")));
    }
}

// A slow answer for the scope the user left never overwrites the estimate
// of the scope that is chosen now.
TEST_F(StartCheck, ShowsOnlyTheEstimateOfTheLatestScope)
{
    server.setAccount(OnlineServiceStandIn::accountOf(1000, 400));
    const QByteArray path = OnlineServiceStandIn::apiPath("consistency-check-estimate");
    HttpAnswer slow = OnlineServiceStandIn::ok({{QStringLiteral("estimated_quota"), 111},
                                                {QStringLiteral("warning"), QStringLiteral("old scope")}});
    slow.delayMs = 600;
    // The answers are given out in order: the first request gets the slow 111 with its warning,
    // the second gets 222 at once and without one.
    server.route("POST", path, QList<HttpAnswer>{slow, OnlineServiceStandIn::ok({{QStringLiteral("estimated_quota"), 222}})});
    auto dialog = open(p.concepts.mid(0, 3));
    ASSERT_TRUE(waitForEstimates(1));
    // Changes the scope while the first answer is still held back, so two requests are under way
    // together.
    child<QCheckBox>(dialog.get(), "checkSelectedOnly")->click();
    ASSERT_TRUE(waitForEstimates(2));
    const QString latest = QStringLiteral("<small>Estimated credits required: 222 / 600</small>");
    ASSERT_TRUE(waitForStatus(dialog.get(), latest));
    // Longer than the 600 ms delay, so the old answer has had time to arrive. Had the dialog used
    // it, the line would read 111 and the warning would be visible.
    QTest::qWait(900);
    EXPECT_EQ(status(dialog.get())->text(), latest);
    EXPECT_FALSE(child<QLabel>(dialog.get(), "mWarningLabel")->isVisible());
}

// A sheet stays a sheet and opens centred over the window it belongs to.
TEST_F(StartCheck, OpensCentredOverItsWindow)
{
    QWidget window;
    window.setGeometry(120, 90, 900, 700);
    window.show();
    // The frame's position is reliable only once the window system has shown the window, so both
    // windows are awaited before their centres are compared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    StartConsistencyCheckDialog dialog(&window, p.project, p.concepts.mid(0, 3));
    EXPECT_EQ(dialog.windowType(), Qt::Sheet);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QPoint offset = dialog.frameGeometry().center() - window.frameGeometry().center();
    // The length is the sum of both axes: an offset of 1 and 1 passes, 2 and 1 does not.
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

// An estimate of nothing leaves the line alone; a warning shows its box until
// an estimate comes without one. The warning is the service's text.
TEST_F(StartCheck, WarningsShowUntilAnEstimateComesWithoutOne)
{
    const QString hostile = QStringLiteral("<a href='vx://preferences'>x</a>");
    server.setAccount(OnlineServiceStandIn::accountOf(1000, 400));
    setEstimate(0, hostile);
    auto dialog = open(p.concepts.mid(0, 3));
    auto* warning = child<QLabel>(dialog.get(), "mWarningLabel");
    // Waits for two replies: the visible warning shows that the estimate was handled, the enabled
    // button that the account was. Only then does the unchanged status line below prove that an
    // estimate of 0 writes nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return warning->isVisible() && checkButton(dialog.get())->isEnabled(); }, 5000));
    EXPECT_EQ(warning->text(), hostile);
    // With automatic format detection the label would turn this text into a working link.
    EXPECT_EQ(warning->textFormat(), Qt::PlainText);
    EXPECT_EQ(status(dialog.get())->text(), QStringLiteral("Trying to connect server..."));
    dialog->grab().save(TestSupport::buildPath(QStringLiteral("start-consistency-check-warning.png")));

    setEstimate(120);
    // Changing the scope makes the dialog ask again, and that request gets the new estimate
    // without a warning.
    child<QCheckBox>(dialog.get(), "checkSelectedOnly")->click();
    ASSERT_TRUE(waitForStatus(dialog.get(), QStringLiteral("<small>Estimated credits required: 120 / 600</small>")));
    EXPECT_FALSE(warning->isVisible());
}

// At the credit limit the notice links only to an https page, and "Run
// checks" stays disabled whatever the user changes.
TEST_F(StartCheck, CreditLimitKeepsTheCheckDisabledAndLinksOnlyToAnHttpsPage)
{
    // The address ends up in a single-quoted attribute inside HTML, so each ' becomes %27, as it
    // would otherwise end the attribute, and & becomes &amp;. An empty anchor means the notice
    // appears without a link: those three addresses are not https.
    const struct
    {
        const char* link;
        QString anchor;
    } cases[] = {
        {"https://x.invalid/buy?a=1&b='2'",
         QStringLiteral(" <a href='https://x.invalid/buy?a=1&amp;b=%272%27'>Get more translations...</a>")},
        {"javascript:alert(1)", QString()},
        {"http://x", QString()},
        {"file:", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        // All 1000 of 1000 credits are used, which puts the account at its limit.
        server.setAccount(OnlineServiceStandIn::accountOf(1000, 1000, QString::fromLatin1(c.link)));
        LogCapture log;
        UrlCatcher urls;
        auto dialog = open(p.concepts.mid(0, 3));
        ASSERT_TRUE(waitForStatus(dialog.get(), QStringLiteral("<div style='color:red'>1000 characters have been "
                                                               "translated.<br/>Translation limit reached.%1</div>")
                                                    .arg(c.anchor)));
        // With credits left, a click on a language turns the button on, as the first test shows.
        // Here the used-up quota has to win over both changes.
        child<QCheckBox>(dialog.get(), "checkSelectedOnly")->click();
        clickLanguage(dialog.get(), "fr-FR");
        ASSERT_EQ(dialog->languageToCheck(), QStringLiteral("fr-FR"));
        EXPECT_FALSE(checkButton(dialog.get())->isEnabled());
        // A refused address leaves no link to follow, so these cases end with the log entry that
        // reports the refusal.
        if (c.anchor.isEmpty()) {
            EXPECT_TRUE(log.text().contains(QStringLiteral("increase-quota link refused"))) << log.text().toStdString();
            continue;
        }
        // Emitting the signal stands in for a click and lets the test send addresses the label
        // does not contain. This one has a plain & again, as the label decodes &amp; before it
        // reports a link.
        emit status(dialog.get())->linkActivated(QStringLiteral("https://x.invalid/buy?a=1&b=%272%27"));
        ASSERT_EQ(urls.opened.size(), 1);
        EXPECT_EQ(urls.opened.first().toString(QUrl::FullyEncoded), QStringLiteral("https://x.invalid/buy?a=1&b=%272%27"));
        // What a server puts into the line never reaches the program's own links.
        emit status(dialog.get())->linkActivated(QStringLiteral("vx://preferences"));
        emit status(dialog.get())->linkActivated(QStringLiteral("javascript:alert(1)"));
        // Still one: the catcher handles both of these schemes, so an opened address would have
        // been added to the list.
        EXPECT_EQ(urls.opened.size(), 1);
    }
}

// A failed account request shows the service's message as text and keeps
// "Run checks" disabled, also after a change of the scope.
TEST_F(StartCheck, AccountErrorsShowAsTextAndKeepTheCheckDisabled)
{
    const QString hostile = QStringLiteral("<a href='vx://preferences'>x</a>");
    server.replyError("GET", OnlineServiceStandIn::apiPath("user"), 500, hostile);
    UrlCatcher urls;
    auto dialog = open(p.concepts.mid(0, 3));
    // The message appears escaped, so its tags are visible characters and the line holds no link.
    const QString expected = QStringLiteral("<div style='color:red'>Error: %1</div>").arg(hostile.toHtmlEscaped());
    ASSERT_TRUE(waitForStatus(dialog.get(), expected));
    child<QCheckBox>(dialog.get(), "checkSelectedOnly")->click();
    // The estimate is requested again although the account failed. The short wait after it gives
    // the reply time to overwrite the error, which it must not do.
    ASSERT_TRUE(waitForEstimates(2));
    QTest::qWait(50);
    EXPECT_EQ(status(dialog.get())->text(), expected) << "an estimate without credits shows nothing";
    EXPECT_FALSE(checkButton(dialog.get())->isEnabled());
    EXPECT_TRUE(urls.opened.isEmpty());
}

// Only codes of the built-in list can be checked: a project whose other
// language is a bare "de" offers nothing to run.
TEST_F(StartCheck, NoSupportedLanguageLeavesNothingToRun)
{
    // A project of its own in place of the fixture's, with "de" as the only language besides the
    // source.
    CheckProject bare({QStringLiteral("en-US"), QStringLiteral("de")});
    StartConsistencyCheckDialog dialog(nullptr, bare.project, bare.concepts);
    dialog.show();
    auto* languages = child<LanguageSelectionWidget>(&dialog, "mLanguages");
    EXPECT_FALSE(languages->button(QStringLiteral("de"))->isEnabled());
    // An empty code stands for no language chosen.
    EXPECT_EQ(dialog.languageToCheck(), QString());
    ASSERT_TRUE(waitForStatus(&dialog, QStringLiteral("<small>Estimated credits required: 12 / 99750</small>")));
    EXPECT_FALSE(checkButton(&dialog)->isEnabled());
    child<QCheckBox>(&dialog, "checkSelectedOnly")->click();
    EXPECT_FALSE(checkButton(&dialog)->isEnabled());
}

TEST(ReviewTranslationIssuesDialog, EmptyResultOnlyOffersClose)
{
    CheckProject p;
    // A result list with costs of 4 credits and no entries; the costs must be shown even when
    // nothing was found.
    ReviewTranslationIssuesDialog dialog(nullptr, p.project, ConsistencyCheckResultList(4, QString()));
    // Children of a hidden window count as not visible, so without this the list of buttons below
    // would be empty.
    dialog.show();
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("no issues found!")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Incurred costs: 4 translation credits")));
    QStringList buttons;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
        // Hidden buttons exist but are not offered, so they are left out. A button without text is
        // listed by its tooltip.
        if (button->isVisible())
            buttons << (button->text().isEmpty() ? button->toolTip() : button->text());
    }
    // The header's feedback button stays: feedback on an empty run is feedback too.
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Send Feedback..."), QStringLiteral("Close")}));
}

} // namespace

#include "ConsistencyCheckDialogsTest.moc"
