/*
 * Tests the machine translation dialog against a test server: what it offers, estimates and
 * reports while it is open, and what a whole run() does to the project. The fixture's SetUp()
 * clears the cache and builds a project whose German and French texts are empty. Server replies
 * arrive through the event loop, so tests that open the dialog themselves wait for its status text
 * or controls. run() blocks in modal windows; there a timer set up beforehand presses the buttons
 * from within that loop.
 */
#include "services/translation/PreTranslateDialog.h"

#include "core/DependencyRegistry.h"
#include "languages/LanguageSelectionWidget.h"
#include "model/ModelTestSupport.h"
#include "model/PackageNode.h"
#include "project/GlobalSettings.h"
#include "project/ItemSelectionModel.h"
#include "property/GUndoStack.h"
#include "services/translation/TranslationCache.h"
#include "services/translation/TranslationServiceAdapterFactory.h"
#include "services/translation/VerbatrixOnlineAdapter.h"

#include "support/ErrorDialogRecorder.h"
#include "support/LogCapture.h"
#include "support/OnlineServiceStandIn.h"
#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

using namespace ModelTestSupport;

namespace {

// Offers every modal window to answer on each tick until it returns true.
class ModalDriver
{
public:
    // Has to exist before the blocking call it answers, because that call returns after its
    // windows are closed. The callback is called again on each tick while a modal window is up, so
    // it has to bear repetition.
    explicit ModalDriver(std::function<bool(QWidget*)> answer)
        : m_answer(std::move(answer))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget())
                m_answer(modal);
        });
        m_timer.start();
    }

private:
    std::function<bool(QWidget*)> m_answer;
    QTimer m_timer;
};

// Catches what reaches the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Qt calls the handler by the slot's name, so renaming open() breaks this at run time, not at
    // compile time. A handler takes the place of the desktop for its scheme, so no browser starts.
    UrlCatcher()
    {
        for (const char* scheme : {"http", "https", "javascript", "file", "vx"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // The handlers are registered for the whole process and refer to this object, so the list must
    // name the same schemes as the constructor.
    ~UrlCatcher() override
    {
        for (const char* scheme : {"http", "https", "javascript", "file", "vx"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

// Counts the service clients made while it is registered.
class CountingConstructor : public Constructor<TranslationServiceAdapter>
{
public:
    // Registers under the class name of the real adapter, which create() also hands out. The
    // counter is held by reference and must outlive the registration.
    explicit CountingConstructor(int& made)
        : Constructor<TranslationServiceAdapter>(ConstructorBase::classNameOf(typeid(VerbatrixOnlineAdapter)))
        , m_made(made)
    {
    }
    QSharedPointer<TranslationServiceAdapter> create() override
    {
        ++m_made;
        return QSharedPointer<VerbatrixOnlineAdapter>::create();
    }

private:
    int& m_made;
};

// A project in "en" (primary), "de" and "fr" with two IDs whose German and
// French texts are empty; the caches are cold (they live for the process).
class PreTranslation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TranslationCache::instance()->clear();
        project = makeProject();
        addLanguage(project.get(), QStringLiteral("en"));
        addLanguage(project.get(), QStringLiteral("de"));
        addLanguage(project.get(), QStringLiteral("fr"));
        project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
        package = addNode<PackageNode>(project->folderNode(), QStringLiteral("pkg"));
        // The source lengths 4 and 9 are the basis of the estimates below: both texts into two
        // languages make 26 characters.
        first = add(QStringLiteral("first"), QStringLiteral("Open"));
        second = add(QStringLiteral("second"), QStringLiteral("Close all"));
        selection = QSharedPointer<ItemSelectionModel>::create();
        selection->setProject(project.get());
    }

    // The German and French translations exist with empty texts. Those are what the dialog counts
    // and a run fills.
    ConceptNode* add(const QString& name, const QString& en)
    {
        auto* concept = addPathNode<ConceptNode>(package, name);
        addTranslation(concept, QStringLiteral("en"), QString(), en);
        addTranslation(concept, QStringLiteral("de"), QString(), QString());
        addTranslation(concept, QStringLiteral("fr"), QString(), QString());
        return concept;
    }

    // Uses show() rather than exec(), so the call returns at once and the test waits where it
    // needs to. The dialog has no parent; the returned pointer owns it.
    std::unique_ptr<PreTranslateDialog> openDialog(const QList<ConceptNode*>& selected = {})
    {
        auto dialog = std::make_unique<PreTranslateDialog>(nullptr, project, selected);
        dialog->show();
        return dialog;
    }

    // These helpers find controls by object name. A control renamed in the dialog must be renamed
    // here too, as findChild() would return null.
    static QLabel* status(QWidget* dialog) { return dialog->findChild<QLabel*>(QStringLiteral("statusLabel")); }
    static QPushButton* translateButton(QWidget* dialog)
    {
        return dialog->findChild<QPushButton*>(QStringLiteral("translateButton"));
    }
    // Handles events while it polls and gives up after 5 seconds. The caller decides whether a
    // timeout ends the test.
    static bool waitForStatus(QWidget* dialog, const QString& text)
    {
        return QTest::qWaitFor([&] { return status(dialog)->text() == text; }, 5000);
    }
    static QStringList checkedLanguages(QWidget* dialog)
    {
        return dialog->findChild<LanguageSelectionWidget*>(QStringLiteral("mLanguages"))->selectedLanguages();
    }

    // Members are built in this order and destroyed in reverse, so the sandbox and the server are
    // there before the project and go after it.
    SettingsSandbox settings;
    OnlineServiceStandIn server;
    ProjectPtr project;
    PackageNode* package = nullptr;
    ConceptNode* first = nullptr;
    ConceptNode* second = nullptr;
    QSharedPointer<ItemSelectionModel> selection;
};

} // namespace

TEST_F(PreTranslation, OffersTheTargetLanguagesOfTheStoredService)
{
    // The server lists no languages for openai, which leaves nothing checked. An empty stored
    // service falls back to Google.
    const struct
    {
        const char* stored;
        const char* radio;
        QStringList languages;
    } cases[] = {
        {"openai", "mOpenAI", {}},
        {"", "mGoogle", {QStringLiteral("de"), QStringLiteral("fr")}},
        {"deepl", "mDeepL", {QStringLiteral("de")}},
    };
    server.setTranslators(QJsonObject{{QStringLiteral("deepl"), QJsonArray{QStringLiteral("de")}},
                                      {QStringLiteral("google"), QJsonArray{QStringLiteral("de"), QStringLiteral("fr")}}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        GlobalSettings().setLastPretranslateService(QString::fromLatin1(c.stored));
        auto dialog = openDialog();
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Machine translation"));
        // The layout's minimum wins over the initial height where the fonts need it.
        EXPECT_EQ(dialog->width(), 420);
        EXPECT_GE(dialog->height(), 399);
        // Read before the test lets the event loop run, so no server reply has replaced the first
        // message yet.
        EXPECT_EQ(status(dialog.get())->text(), QStringLiteral("Trying to connect translation server..."));
        auto* selectedOnly = dialog->findChild<QCheckBox*>(QStringLiteral("translateSelectedOnly"));
        EXPECT_FALSE(selectedOnly->isChecked());
        EXPECT_FALSE(selectedOnly->isEnabled());
        auto* languages = dialog->findChild<LanguageSelectionWidget*>(QStringLiteral("mLanguages"));
        EXPECT_FALSE(languages->button(QStringLiteral("en"))) << "the source language is no target";
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return dialog->findChild<QRadioButton*>(QString::fromLatin1(c.radio))->isChecked()
                         && !dialog->translationService().isEmpty(); },
            5000));
        EXPECT_EQ(checkedLanguages(dialog.get()), c.languages);
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("googleLabel"))->isVisibleTo(dialog.get()),
                  QString::fromLatin1(c.radio) == QLatin1String("mGoogle"));
        // Cancel stores nothing.
        dialog->reject();
        EXPECT_EQ(GlobalSettings().lastPretranslateService(), QString::fromLatin1(c.stored));
    }
}

TEST_F(PreTranslation, EstimatesTheCharactersAgainstTheCreditsLeft)
{
    // 3000000000 exceeds 2147483647, the largest signed 32-bit number.
    server.setAccount(OnlineServiceStandIn::accountOf(3000000000LL, 0));
    first->translation(QStringLiteral("fr"), QString())->textProperty()->setValue(QStringLiteral("Ouvrir"));
    auto dialog = openDialog({first});
    auto* selectedOnly = dialog->findChild<QCheckBox*>(QStringLiteral("translateSelectedOnly"));
    EXPECT_TRUE(selectedOnly->isChecked());
    EXPECT_TRUE(selectedOnly->isEnabled());
    // "Open" into German only (French is filled): 4 of 3000000000, in 64 bits.
    ASSERT_TRUE(waitForStatus(dialog.get(),
                              QStringLiteral("<small>Estimated credits required: 4 / 3000000000 characters</small>")));
    EXPECT_EQ(status(dialog.get())->toolTip(),
              QStringLiteral("Verbatrix caches machine translations, the real credits usage might be lower."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return translateButton(dialog.get())->isEnabled(); }, 5000));

    // Now both IDs count: 4 + 9 into German and 9 into French, where the first ID's text is
    // already filled, make 22.
    selectedOnly->click();
    EXPECT_EQ(status(dialog.get())->text(),
              QStringLiteral("<small>Estimated credits required: 22 / 3000000000 characters</small>"));
    // Overwriting adds the filled French text back: 22 + 4 = 26.
    dialog->findChild<QCheckBox*>(QStringLiteral("overwriteExisting"))->click();
    EXPECT_EQ(status(dialog.get())->text(),
              QStringLiteral("<small>Estimated credits required: 26 / 3000000000 characters</small>"));

    // Nothing to send leaves Translate enabled; no language disables it.
    dialog->findChild<QCheckBox*>(QStringLiteral("overwriteExisting"))->click();
    for (ConceptNode* concept : {first, second}) {
        for (const char* language : {"de", "fr"})
            concept->translation(QString::fromLatin1(language), QString())->textProperty()->setValue("x");
    }
    // Two clicks leave the box as it was but make the dialog count again after the texts changed.
    selectedOnly->click();
    selectedOnly->click();
    EXPECT_EQ(status(dialog.get())->text(), QStringLiteral("<small>Nothing to translate.</small>"));
    EXPECT_EQ(status(dialog.get())->toolTip(), QString());
    EXPECT_TRUE(translateButton(dialog.get())->isEnabled());
    dialog->findChild<LanguageSelectionWidget*>(QStringLiteral("mLanguages"))->setAllChecked(false);
    EXPECT_FALSE(translateButton(dialog.get())->isEnabled());
}

// The estimate counts on every click; it builds no service client for it.
TEST_F(PreTranslation, EstimatesWithoutAServiceClientPerClick)
{
    int made = 0;
    DependencyRegistry::instance()->setEntry(translationServiceAdapterKey, std::make_unique<CountingConstructor>(made));
    // The guard runs even when an ASSERT leaves the test early. It is declared after the counter
    // and before the dialog, so the dialog goes first, then the entry, then the counter it refers
    // to.
    const auto restore = qScopeGuard([] { DependencyRegistry::instance()->removeEntry(translationServiceAdapterKey); });
    auto dialog = openDialog({first});
    ASSERT_TRUE(waitForStatus(dialog.get(),
                              QStringLiteral("<small>Estimated credits required: 8 / 99750 characters</small>")));
    // Opening may build more than one client, so the test compares with this count and not with 1.
    const int afterOpening = made;
    EXPECT_GE(afterOpening, 1);
    auto* selectedOnly = dialog->findChild<QCheckBox*>(QStringLiteral("translateSelectedOnly"));
    // An even number of clicks ends with the box checked again, so the estimate is back at 2 * 4 =
    // 8. Overwriting adds nothing, as both target texts are empty.
    for (int i = 0; i < 4; ++i)
        selectedOnly->click();
    dialog->findChild<QCheckBox*>(QStringLiteral("overwriteExisting"))->click();
    EXPECT_EQ(status(dialog.get())->text(),
              QStringLiteral("<small>Estimated credits required: 8 / 99750 characters</small>"));
    EXPECT_EQ(made, afterOpening);
}

// The account's figures are any two 64-bit numbers: the credits left never
// wrap around.
TEST_F(PreTranslation, CreditsLeftDoNotOverflow)
{
    // Quota minus used is 9223372036854775807 + 10, which does not fit into 64 bits. The dialog
    // must show the largest value instead and keep Translate enabled; a wrapped, negative result
    // would look like used-up credits.
    server.setAccount(QJsonObject{{QStringLiteral("quota"), std::numeric_limits<qint64>::max()},
                                  {QStringLiteral("quota_used"), qint64(-10)},
                                  {QStringLiteral("max_parallel_connections"), 2}});
    auto dialog = openDialog({first});
    EXPECT_TRUE(waitForStatus(dialog.get(),
                              QStringLiteral("<small>Estimated credits required: 8 / 9223372036854775807 "
                                             "characters</small>")))
        << status(dialog.get())->text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return translateButton(dialog.get())->isEnabled(); }, 5000));
}

TEST_F(PreTranslation, UsedUpCreditsLinkOnlyToAnHttpsPage)
{
    const struct
    {
        const char* link;
        // Expected behind the limit message, empty where the link must be refused. In the accepted
        // link the ampersand is escaped for HTML and the quotes become %27, because a raw quote
        // would end the href attribute.
        QString anchor;
    } cases[] = {
        {"https://x.invalid/buy?a=1&b='2'", QStringLiteral(" <a href='https://x.invalid/buy?a=1&amp;b=%272%27'>Get more "
                                                          "translations...</a>")},
        {"javascript:alert(1)", QString()},
        {"http://x", QString()},
        {"file:", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        // Each round starts cold, as SetUp() does, because it gives the server another account
        // before the dialog opens.
        TranslationCache::instance()->clear();
        server.setAccount(OnlineServiceStandIn::accountOf(5000, 5000, QString::fromLatin1(c.link)));
        LogCapture log;
        UrlCatcher urls;
        auto dialog = openDialog();
        const QString expected = QStringLiteral("<div style='color:red'>5000 characters have been translated.<br/>"
                                                "Translation limit reached.%1</div>")
                                     .arg(c.anchor);
        ASSERT_TRUE(waitForStatus(dialog.get(), expected));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->translationService().isEmpty(); }, 5000));
        // That the button stays disabled cannot be waited for as a condition. The extra 20 ms give
        // a late change the chance to show.
        QTest::qWait(20);
        EXPECT_FALSE(translateButton(dialog.get())->isEnabled());
        if (c.anchor.isEmpty()) {
            EXPECT_TRUE(log.text().contains(QStringLiteral("increase-quota link refused"))) << log.text().toStdString();
        } else {
            // Emits the signal in place of a mouse click. The address has a bare ampersand, as a
            // label reports the decoded href.
            emit status(dialog.get())->linkActivated(QStringLiteral("https://x.invalid/buy?a=1&b=%272%27"));
            ASSERT_EQ(urls.opened.size(), 1);
            EXPECT_EQ(urls.opened.first().toString(QUrl::FullyEncoded),
                      QStringLiteral("https://x.invalid/buy?a=1&b=%272%27"));
            // What a server puts into the label never reaches the program's own links.
            emit status(dialog.get())->linkActivated(QStringLiteral("vx://preferences"));
            emit status(dialog.get())->linkActivated(QStringLiteral("javascript:alert(1)"));
            // The catcher also handles vx and javascript, so either link would have raised the
            // count.
            EXPECT_EQ(urls.opened.size(), 1);
        }
    }
}

TEST_F(PreTranslation, ShowsServiceErrorsAsText)
{
    const QString hostile = QStringLiteral("<a href='vx://preferences'>x</a>");
    // Set before the dialog opens, as that is when the account is asked for.
    server.replyError("GET", OnlineServiceStandIn::apiPath("user"), 500, hostile);
    auto dialog = openDialog();
    ASSERT_TRUE(QTest::qWaitFor([&] { return status(dialog.get())->text().startsWith("<div style='color:red'>Error: "); },
                                5000));
    EXPECT_EQ(status(dialog.get())->text(),
              QStringLiteral("<div style='color:red'>Error: %1</div>").arg(hostile.toHtmlEscaped()));
    QTest::qWait(50);
    EXPECT_FALSE(translateButton(dialog.get())->isEnabled());
}

// One distinct error is shown plainly, several become a list in order of first appearance. The
// total is added when something was repeated: "a", "b", "a" gives two entries and a total of 3,
// while "a", "b" gives no total. Messages are escaped before the markup is put around them.
TEST(PreTranslateErrors, FoldsRepeatsAndCountsThem)
{
    const struct
    {
        QStringList errors;
        QString expected;
    } cases[] = {
        {{"x"}, "x"},
        {{"x", "x", "x"}, "x<p>(Total number of errors: 3)"},
        {{"a", "b", "a"}, "<ul><li>a</li><li>b</li></ul><p>(Total number of errors: 3)"},
        {{"a", "b"}, "<ul><li>a</li><li>b</li></ul>"},
        {{"<b>a</b>", "<b>a</b>"}, "&lt;b&gt;a&lt;/b&gt;<p>(Total number of errors: 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errors.join(QLatin1Char(',')).toStdString());
        EXPECT_EQ(PreTranslateDialog::foldErrors(c.errors), c.expected);
    }
}

TEST_F(PreTranslation, RunFillsTheTextsAsOneUndoStepAndStoresTheService)
{
    // Differs from the service chosen in the dialog, so the check for google proves that the run
    // stored it.
    GlobalSettings().setLastPretranslateService(QStringLiteral("deepl"));
    ModalDriver driver([](QWidget* modal) {
        auto* dialog = qobject_cast<PreTranslateDialog*>(modal);
        // Leaves the dialog alone until Translate is enabled. Other modal windows fail the cast
        // and are passed over.
        if (!dialog || !translateButton(dialog)->isEnabled())
            return false;
        dialog->findChild<QRadioButton*>(QStringLiteral("mGoogle"))->click();
        translateButton(dialog)->click();
        return true;
    });
    const int steps = project->undoStack()->count();
    ASSERT_TRUE(PreTranslateDialog::run(nullptr, project, selection));
    EXPECT_EQ(GlobalSettings().lastPretranslateService(), QStringLiteral("google"));
    for (ConceptNode* concept : {first, second}) {
        const QString source = concept->translationText(QString(), QStringLiteral("en"));
        for (const char* language : {"de", "fr"}) {
            EXPECT_EQ(concept->translation(QString::fromLatin1(language), QString())->text(),
                      OnlineServiceStandIn::echo(source, QString::fromLatin1(language)));
        }
    }
    // Four texts were filled, but a single undo must take them back together.
    ASSERT_EQ(project->undoStack()->count(), steps + 1);
    EXPECT_EQ(project->undoStack()->undoText(), QStringLiteral("pre-translate"));
    project->undoStack()->undo();
    EXPECT_EQ(first->translation(QStringLiteral("de"), QString())->text(), QString());
    EXPECT_EQ(second->translation(QStringLiteral("fr"), QString())->text(), QString());
}

TEST_F(PreTranslation, ACancelledDialogChangesNothing)
{
    ModalDriver cancel([](QWidget* modal) {
        auto* dialog = qobject_cast<PreTranslateDialog*>(modal);
        if (!dialog)
            return false;
        dialog->reject();
        return true;
    });
    GlobalSettings().setLastPretranslateService(QStringLiteral("deepl"));
    EXPECT_FALSE(PreTranslateDialog::run(nullptr, project, selection));
    // Building the project leaves no undo steps, so 0 means that the dialog added none.
    EXPECT_EQ(project->undoStack()->count(), 0);
    EXPECT_EQ(GlobalSettings().lastPretranslateService(), QStringLiteral("deepl"));
    EXPECT_TRUE(server.requestsTo("POST", OnlineServiceStandIn::apiPath("batch-translate")).isEmpty());
}

TEST_F(PreTranslation, ARunFailureShowsItsMessageEscaped)
{
    const QString hostile = QStringLiteral("<a href='vx://preferences'>x</a>");
    // The batch request alone is made to fail. If opening the dialog failed too, Translate would
    // stay disabled and the driver would never press it.
    server.replyError("POST", OnlineServiceStandIn::apiPath("batch-translate"), 500, hostile);
    ErrorDialogRecorder errors;
    ModalDriver driver([](QWidget* modal) {
        auto* dialog = qobject_cast<PreTranslateDialog*>(modal);
        if (!dialog || !translateButton(dialog)->isEnabled())
            return false;
        translateButton(dialog)->click();
        return true;
    });
    // True although the batch failed: the result tells that the dialog was accepted, not that
    // texts arrived.
    ASSERT_TRUE(PreTranslateDialog::run(nullptr, project, selection));
    ASSERT_EQ(errors.showings.size(), 1);
    EXPECT_TRUE(errors.showings.first().text.contains(hostile)) << errors.showings.first().text.toStdString();
    EXPECT_EQ(first->translation(QStringLiteral("de"), QString())->text(), QString());
}

TEST_F(PreTranslation, CancelDuringTheRunAbortsWithoutAnErrorDialog)
{
    OnlineServiceStandIn::BatchJob job;
    // Parentheses, not braces: this is fifty zeros, where {50, 0} would be two entries. The job
    // shows no progress, so it is still running when the driver cancels it.
    job.processed = QList<int>(50, 0);
    server.setBatchJob(job);
    // A server that never answers the DELETE: the reply's watchdog ends the wait.
    server.route("DELETE", OnlineServiceStandIn::apiPath("batch-translate/J"), QList<HttpAnswer>{HttpAnswer::hold()});
    // Applies to the whole process. 300 ms keep the wait for the held DELETE short; the guard sets
    // the override back to 0 even if an ASSERT fails.
    VerbatrixOnlineAdapter::setReplyTimeoutOverride(300);
    const auto restoreTimeout = qScopeGuard([] { VerbatrixOnlineAdapter::setReplyTimeoutOverride(0); });
    ErrorDialogRecorder errors;
    QStringList labels;
    bool cancelled = false;
    bool buttonWhileAborting = false;
    ModalDriver driver([&](QWidget* modal) {
        // Two windows come up in turn: the dialog, where Translate is pressed once enabled, and
        // then the progress window with its cancel button.
        if (auto* dialog = qobject_cast<PreTranslateDialog*>(modal)) {
            if (!translateButton(dialog)->isEnabled())
                return false;
            translateButton(dialog)->click();
            return true;
        }
        auto* progress = qobject_cast<QProgressDialog*>(modal);
        if (!progress)
            return false;
        if (!labels.contains(progress->labelText()))
            labels << progress->labelText();
        auto* button = progress->findChild<QPushButton*>();
        if (progress->labelText() == QLatin1String("Aborting...") && button && button->isVisible())
            buttonWhileAborting = true;
        // Waits for the first status request for job J. By then the server has accepted the batch
        // and there is a job to delete.
        if (!cancelled && button && button->isVisible()
            && server.requestsTo("GET", OnlineServiceStandIn::apiPath("batch-translate/J")).size() >= 1) {
            // Set before the click, so a tick that arrives while the click is handled does not
            // press again.
            cancelled = true;
            button->click();
        }
        return true;
    });
    // A run cancelled on the way still returns true; false is for a dialog that was rejected.
    ASSERT_TRUE(PreTranslateDialog::run(nullptr, project, selection));
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(labels.contains(QStringLiteral("Aborting..."))) << labels.join(',').toStdString();
    EXPECT_FALSE(buttonWhileAborting);
    EXPECT_TRUE(errors.showings.isEmpty());
    // Sent once although no answer comes: the timeout must not lead to a repeat.
    EXPECT_EQ(server.requestsTo("DELETE", OnlineServiceStandIn::apiPath("batch-translate/J")).size(), 1);
}

#include "PreTranslateDialogTest.moc"
