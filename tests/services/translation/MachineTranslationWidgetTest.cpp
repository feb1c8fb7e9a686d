#include "services/translation/MachineTranslationWidget.h"

#include "model/EditorConfiguration.h"
#include "model/ModelTestSupport.h"
#include "model/PackageNode.h"
#include "project/GlobalSettings.h"
#include "project/ItemSelectionModel.h"
#include "property/GUndoStack.h"
#include "services/translation/MachineTranslationTitleBar.h"
#include "services/translation/SuggestionButton.h"
#include "services/translation/TranslationCache.h"
#include "widgets/GLinkDispatcher.h"

#include "support/LogCapture.h"
#include "support/OnlineServiceStandIn.h"
#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

using namespace ModelTestSupport;

namespace {

// Routes and request counts both take the path from here, so they cannot drift apart.
QByteArray translatorsPath()
{
    return OnlineServiceStandIn::apiPath("available-translators");
}

QByteArray translatePath()
{
    return OnlineServiceStandIn::apiPath("translate");
}

// One entry for setTranslations(). The score is the same for each entry, so it gives no ground for
// an order other than that of the array.
QJsonObject text(const QString& value)
{
    return QJsonObject{{QStringLiteral("text"), value}, {QStringLiteral("score"), 1}};
}

// Catches what reaches the desktop, so a test can tell that a link opened nothing.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Qt calls the handler by its name, so open() has to stay a slot with that name in a class
    // that has Q_OBJECT. This is also why the moc output is included at the end.
    UrlCatcher()
    {
        for (const char* scheme : {"http", "https", "vx", "verbatrix", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlCatcher() override
    {
        // Handlers are registered for the whole process, so each scheme taken in the constructor
        // is given back here. The two lists have to stay the same.
        for (const char* scheme : {"http", "https", "vx", "verbatrix", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

// A shown panel over a project in "en" (primary), "de" and "fr", consent
// given unless a test says otherwise. The caches are cold: they live for the
// whole process.
class MachineTranslationPanel : public ::testing::Test
{
protected:
    // The cache is emptied first, because an entry left by an earlier test would answer without a
    // request and upset the request counts. The primary language is set once "en" is in the
    // project; it is the source of the translations.
    void SetUp() override
    {
        TranslationCache::instance()->clear();
        GlobalSettings().setTranslationSuggestionsAgreementAccepted(true);
        project = makeProject();
        addLanguage(project.get(), QStringLiteral("en"));
        addLanguage(project.get(), QStringLiteral("de"));
        addLanguage(project.get(), QStringLiteral("fr"));
        project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
        package = addNode<PackageNode>(project->folderNode(), QStringLiteral("pkg"));
        // Done before createPanel() hands the selection to the panel.
        selection.setProject(project.get());
    }

    void TearDown() override
    {
        // Set through a static function, so a value left here would reach the tests that follow.
        MachineTranslationWidget::setTranslatorsRetryIntervalOverride(0);
        // The panel holds pointers to the selection and the dispatcher, so it goes first. The
        // focus is cleared after that, when no panel is left to react to the change.
        panel.reset();
        selection.setFocus(nullptr, nullptr, 0, 0);
    }

    // Creates the German and French translations with empty texts, so that focus() finds a
    // translation to select and a test can see whether something was written into it.
    ConceptNode* add(const QString& name, const QString& en)
    {
        auto* concept = addNode<ConceptNode>(package, name);
        addTranslation(concept, QStringLiteral("en"), QString(), en);
        addTranslation(concept, QStringLiteral("de"), QString(), QString());
        addTranslation(concept, QStringLiteral("fr"), QString(), QString());
        return concept;
    }

    void createPanel(bool show = true)
    {
        panel = std::make_unique<MachineTranslationWidget>(nullptr, &selection, &dispatcher);
        panel->resize(400, 300);
        panel->setProject(project);
        // Consent is taken over from the settings by this call; changing the setting alone does
        // not reach the panel.
        panel->updateInfoAcceptedFlag();
        if (show) {
            panel->show();
            panel->activateWindow();
            // Keyboard shortcuts work only in an active window. ASSERT_TRUE requires a function
            // that returns void, so the result is left in the panel member.
            ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
        }
    }

    // The concept must already have a translation without a plural form in this language, as add()
    // creates for "en", "de" and "fr".
    void focus(ConceptNode* concept, const QString& language)
    {
        selection.setFocus(concept, concept->translation(language, QString()), 0, 0);
    }

    // Messages appear as one lone label. In any other state a placeholder is returned that equals
    // no expected message, such as "<3 widgets>" for three suggestions, so waitForMessage() simply
    // keeps polling.
    QString message() const
    {
        if (panel->shownWidgets().size() != 1)
            return QStringLiteral("<%1 widgets>").arg(panel->shownWidgets().size());
        auto* label = qobject_cast<QLabel*>(panel->shownWidgets().first());
        return label ? label->text() : QStringLiteral("<no label>");
    }

    // Returns the suggestions in the order shown; a message label is left out, so the list is
    // empty while the panel waits or explains something.
    QList<SuggestionButton*> buttons() const
    {
        QList<SuggestionButton*> result;
        for (QWidget* widget : panel->shownWidgets()) {
            if (auto* button = qobject_cast<SuggestionButton*>(widget))
                result << button;
        }
        return result;
    }

    // Waits for exactly this number and gives false after five seconds; more buttons than expected
    // do not count as success.
    bool waitForButtons(int count)
    {
        return QTest::qWaitFor([&] { return buttons().size() == count; }, 5000);
    }

    bool waitForMessage(const QString& expected)
    {
        return QTest::qWaitFor([&] { return message() == expected; }, 5000);
    }

    // Looks the button up by its visible text, not by the service id: "DeepL" and not "deepl".
    // Null means that the title bar has no such button.
    QPushButton* serviceButton(const QString& name) const
    {
        for (QPushButton* button : panel->titleBar()->serviceButtons()) {
            if (button->text() == name)
                return button;
        }
        return nullptr;
    }

    QStringList checkedServices() const
    {
        QStringList names;
        for (QPushButton* button : panel->titleBar()->serviceButtons()) {
            if (button->isChecked())
                names << button->text();
        }
        return names;
    }

    // Gives an empty object when nothing was sent, so that a lookup in it yields an empty string
    // and the comparison fails without a crash.
    QJsonObject lastTranslateBody() const
    {
        const QList<HttpRequest> sent = server.requestsTo("POST", translatePath());
        return sent.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(sent.last().body).object();
    }

    // Members are destroyed in reverse order, so the sandbox covers the settings until the others
    // are gone, and the panel goes before the selection, the dispatcher and the server it works
    // with.
    SettingsSandbox settings;
    OnlineServiceStandIn server;
    ProjectPtr project;
    PackageNode* package = nullptr;
    ItemSelectionModel selection;
    GLinkDispatcher dispatcher{nullptr};
    std::unique_ptr<MachineTranslationWidget> panel;
};

// The exact text shown while an answer is outstanding. Tests compare against it both to see that a
// request is under way and to notice when the waiting has ended.
const QString waiting = QStringLiteral("<i>Waiting for server...</i>");

} // namespace

// The focus moves twice without consent, to German and then to French. Consent then brings a
// single translate request for French, which shows that the panel works from the present focus and
// does not catch up on earlier ones.
TEST_F(MachineTranslationPanel, SendsNothingBeforeConsentThenAsksTranslatorsAndSuggestions)
{
    GlobalSettings().setTranslationSuggestionsAgreementAccepted(false);
    ConceptNode* open = add(QStringLiteral("open"), QStringLiteral("Open file"));
    createPanel();
    focus(open, QStringLiteral("de"));
    focus(open, QStringLiteral("fr"));
    // Runs the event loop for a moment, so that a request sent by mistake would have reached the
    // server before the check.
    QTest::qWait(50);
    EXPECT_TRUE(server.received.isEmpty());
    EXPECT_TRUE(panel->shownWidgets().isEmpty());

    GlobalSettings().setTranslationSuggestionsAgreementAccepted(true);
    panel->updateInfoAcceptedFlag();
    // The waiting text is there as soon as the call returns; no further focus move is needed to
    // start the work.
    EXPECT_EQ(message(), waiting);
    ASSERT_TRUE(waitForButtons(1));
    const QList<HttpRequest> translators = server.requestsTo("GET", translatorsPath());
    ASSERT_EQ(translators.size(), 1);
    EXPECT_EQ(QUrlQuery(QString::fromLatin1(translators.first().query)).queryItemValue(QStringLiteral("source")),
              QStringLiteral("en"));
    ASSERT_EQ(server.requestsTo("POST", translatePath()).size(), 1);
    const QJsonObject body = lastTranslateBody();
    EXPECT_EQ(body.value(QLatin1String("mode")).toString(), QStringLiteral("suggestions"));
    EXPECT_EQ(body.value(QLatin1String("target")).toString(), QStringLiteral("fr"));
    // This test chooses no service, and the request then names google.
    EXPECT_EQ(body.value(QLatin1String("origin")).toString(), QStringLiteral("google"));
    EXPECT_EQ(buttons().first()->suggestionText(), OnlineServiceStandIn::echo(QStringLiteral("Open file"), "fr"));

    // Revoked consent stops the panel at the next look.
    GlobalSettings().setTranslationSuggestionsAgreementAccepted(false);
    panel->updateInfoAcceptedFlag();
    // Taken after consent was revoked, so the comparison below covers just the focus move that
    // follows.
    const int sent = int(server.received.size());
    focus(open, QStringLiteral("de"));
    QTest::qWait(50);
    EXPECT_EQ(server.received.size(), sent);
}

// Each case focuses a translation for which no suggestion can be asked and expects the reason as a
// message. The reasons are found on the client side, so no translate request may reach the server.
TEST_F(MachineTranslationPanel, ExplainsWhyItOffersNothing)
{
    ConceptNode* open = add(QStringLiteral("open"), QStringLiteral("Open file"));
    ConceptNode* empty = add(QStringLiteral("empty"), QString());
    auto* custom = new CustomLanguage(project.get());
    custom->codeProperty()->setValue(QStringLiteral("en-x-pirate"));
    // The blanks around the code are deliberate. The expected message reads "from en to en", so
    // the code is trimmed before it is used.
    custom->codeForMachineTranslationProperty()->setValue(QStringLiteral(" en "));
    project->editorConfiguration()->customLanguages()->add(static_cast<Property*>(custom));
    addLanguage(project.get(), QStringLiteral("en-x-pirate"));
    addTranslation(open, QStringLiteral("en-x-pirate"), QString(), QString());
    // "xx" is given a translation but is not added to the project's languages, and no translator
    // offers it.
    addTranslation(open, QStringLiteral("xx"), QString(), QString());
    // This language is not focused at all; it is there for the look into the translators table
    // further down.
    auto* swiss = new CustomLanguage(project.get());
    swiss->codeProperty()->setValue(QStringLiteral("de-x-swiss"));
    swiss->codeForMachineTranslationProperty()->setValue(QStringLiteral("de"));
    project->editorConfiguration()->customLanguages()->add(static_cast<Property*>(swiss));
    createPanel();
    // The cases about unsupported languages need the table of translators. The request is seen on
    // the server before its answer is handled, hence the extra pause after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestsTo("GET", translatorsPath()).size() == 1; }, 5000));
    QTest::qWait(50);

    const struct
    {
        const char* name;
        ConceptNode* concept;
        QString language;
        QString expected;
        // Buttons expected to be usable, in the order of the title bar. An empty source text
        // leaves them enabled, because German itself is offered; in the other cases no service
        // fits and all of them are disabled.
        QStringList enabledServices;
    } cases[] = {
        {"source language", open, QStringLiteral("en"),
         QStringLiteral("<i>Nothing to translate: This is your source language.</i>"), {}},
        {"empty source", empty, QStringLiteral("de"),
         QStringLiteral("<i>The text in your <a href='verbatrix://show-source-language-dialog'>source language</a> "
                        "(en) is empty.</i>"),
         {QStringLiteral("Google"), QStringLiteral("DeepL")}},
        {"custom language mapped onto the source", open, QStringLiteral("en-x-pirate"),
         QStringLiteral("<i>Translations from en to en are not supported by the translation service.</i>"), {}},
        {"target no service offers", open, QStringLiteral("xx"),
         QStringLiteral("<i>Translations from en to xx are not supported by the translation service.</i>"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        focus(c.concept, c.language);
        // Compared at once, without polling, since these messages do not depend on a further
        // answer.
        EXPECT_EQ(message(), c.expected);
        QStringList enabled;
        for (QPushButton* button : panel->titleBar()->serviceButtons()) {
            if (button->isEnabled())
                enabled << button->text();
        }
        EXPECT_EQ(enabled, c.enabledServices);
    }
    QTest::qWait(50);
    EXPECT_TRUE(server.requestsTo("POST", translatePath()).isEmpty());

    // A custom language's own code is an alias of the code it stands for.
    EXPECT_EQ(panel->translatorsTable().value(QStringLiteral("de-x-swiss")),
              (QStringList{QStringLiteral("deepl"), QStringLiteral("google")}));
    // Without a primary language there is no source, and the next focus move shows the request to
    // set one.
    project->primaryLanguageProperty()->setValue(QString());
    focus(open, QStringLiteral("de"));
    EXPECT_EQ(message(), QStringLiteral("<i>Please set a <a href='verbatrix://show-source-language-dialog'>source "
                                        "language</a> to get suggestions.</i>"));
}

// Follows one list of suggestions through a mouse click, an undo, the shortcut and finally a click
// that comes too late.
TEST_F(MachineTranslationPanel, ListsSuggestionsAndWritesTheChosenOneAsOneUndoStep)
{
    ConceptNode* open = add(QStringLiteral("open"), QStringLiteral("Open the file"));
    ConceptNode* other = add(QStringLiteral("other"), QStringLiteral("Close the file"));
    server.setTranslations(QJsonArray{text(QStringLiteral("Datei öffnen")), text(QStringLiteral("Öffne die Datei")),
                                      text(QStringLiteral("<b>Datei</b> <img src='x'>"))});
    createPanel();
    focus(open, QStringLiteral("de"));
    ASSERT_TRUE(waitForButtons(3));
    // The same button pointers are used until the end of the test, so it relies on the panel
    // keeping its list through the click, the undo and the shortcut.
    const QList<SuggestionButton*> shown = buttons();
    EXPECT_EQ(shown.at(0)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
    EXPECT_FALSE(shown.at(0)->shortcutLabel()->text().isEmpty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(shown.at(i)->attributionLabel()) << i;
        // Only the first suggestion has a shortcut; the others have neither a key nor a text for
        // one.
        if (i > 0) {
            EXPECT_TRUE(shown.at(i)->shortcut().isEmpty()) << i;
            EXPECT_TRUE(shown.at(i)->shortcutLabel()->text().isEmpty()) << i;
        }
    }
    // Markup from the service shows as it came.
    EXPECT_EQ(shown.at(2)->suggestionText(), QStringLiteral("<b>Datei</b> <img src='x'>"));

    Translation* german = open->translation(QStringLiteral("de"), QString());
    GUndoStack* undo = project->undoStack();
    // The count is compared relative to this value, because building the project may have added
    // steps of its own.
    const int steps = undo->count();
    QTest::mouseClick(shown.at(1), Qt::LeftButton);
    EXPECT_EQ(german->text(), QStringLiteral("Öffne die Datei"));
    ASSERT_EQ(undo->count(), steps + 1);
    EXPECT_EQ(undo->undoText(), QStringLiteral("change translation"));
    // Undoing returns the text to the empty string that add() gave it, so the one step covers the
    // whole change.
    undo->undo();
    EXPECT_EQ(german->text(), QString());

    QSignalSpy clicked(shown.at(0), &QPushButton::clicked);
    // A layout shows new children from the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.at(0)->isVisible(); }, 5000));
    // The key goes to the panel and not to the button, so the shortcut itself has to find its way
    // to the first suggestion.
    QTest::keyClick(panel.get(), Qt::Key_1, Qt::ControlModifier);
    // The click may come before keyClick() returns or a little later. The count is looked at
    // first, because wait() would otherwise wait for a second click.
    ASSERT_TRUE(clicked.count() == 1 || clicked.wait(2000));
    EXPECT_EQ(german->text(), QStringLiteral("Datei öffnen"));

    // A click on a list whose translation lost the focus writes nothing.
    panel->hide();
    // A hidden panel does not follow the focus, so the old list remains while another translation
    // is current. This is the state in which a click must write neither to the old nor to the new
    // translation.
    focus(other, QStringLiteral("de"));
    // click() is called on the button itself, since a hidden widget is not reached by the mouse.
    shown.at(2)->click();
    EXPECT_EQ(german->text(), QStringLiteral("Datei öffnen"));
    EXPECT_EQ(other->translation(QStringLiteral("de"), QString())->text(), QString());
}

TEST_F(MachineTranslationPanel, ShowsEmptyResultsAndDropsResultsForAnotherTranslation)
{
    ConceptNode* open = add(QStringLiteral("open"), QStringLiteral("Open a window"));
    ConceptNode* other = add(QStringLiteral("other"), QStringLiteral("Close a window"));
    // An empty array is a successful answer, and it gets a message of its own so that the panel is
    // not left blank.
    server.setTranslations(QJsonArray{});
    createPanel();
    focus(open, QStringLiteral("de"));
    ASSERT_TRUE(waitForMessage(QStringLiteral("<i>No machine translation result available.</i>")));

    // Hidden, the panel neither cancels nor asks: the answer for the old focus
    // comes back and is dropped.
    server.setTranslations(QJsonArray{text(QStringLiteral("Fenster"))});
    focus(open, QStringLiteral("fr"));
    // Confirms that the French request is outstanding before the panel is hidden; otherwise its
    // answer could already have been shown.
    ASSERT_EQ(message(), waiting);
    panel->hide();
    focus(other, QStringLiteral("de"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestsTo("POST", translatePath()).size() == 2; }, 5000));
    // Gives the second answer time to arrive. The text stays at waiting, because the result
    // belongs to a translation that has lost the focus.
    QTest::qWait(100);
    EXPECT_EQ(message(), waiting);
    // Two requests, German and then French for the first concept; the focus move made while hidden
    // added none.
    EXPECT_EQ(server.requestsTo("POST", translatePath()).size(), 2);

    // Showing it asks for the current focus.
    panel->show();
    ASSERT_TRUE(waitForButtons(1));
    EXPECT_EQ(lastTranslateBody().value(QLatin1String("text")).toString(), QStringLiteral("Close a window"));
}

TEST_F(MachineTranslationPanel, UsesAnOfferedServiceWithoutForgettingTheUsersChoice)
{
    ConceptNode* open = add(QStringLiteral("open"), QStringLiteral("Save all"));
    // Google is missing from this table, so the choice stored below cannot be used for German.
    server.setTranslators(QJsonObject{
        {QStringLiteral("deepl"), QJsonArray{QStringLiteral("de")}},
        {QStringLiteral("microsoft"), QJsonArray{QStringLiteral("de"), QStringLiteral("fr")}},
    });
    GlobalSettings().setLastTranslationSuggestionService(QStringLiteral("google"));
    createPanel();
    focus(open, QStringLiteral("de"));
    ASSERT_TRUE(waitForButtons(1));
    // Of the two services offered for German the panel takes deepl, the first in the table.
    EXPECT_EQ(lastTranslateBody().value(QLatin1String("origin")).toString(), QStringLiteral("deepl"));
    EXPECT_EQ(checkedServices(), QStringList{QStringLiteral("DeepL")});
    EXPECT_FALSE(serviceButton(QStringLiteral("Google"))->isEnabled());
    // Suggestions from google carry an attribution label, as the test of the list shows; those
    // from deepl do not.
    EXPECT_FALSE(buttons().first()->attributionLabel());
    // The replacement is used for the request but not stored, so google is used again once it is
    // offered.
    EXPECT_EQ(GlobalSettings().lastTranslationSuggestionService(), QStringLiteral("google"));

    // A click is a choice by the user: unlike the replacement above it is stored, and it sends a
    // new request for the same translation.
    QTest::mouseClick(serviceButton(QStringLiteral("Microsoft")), Qt::LeftButton);
    EXPECT_EQ(checkedServices(), QStringList{QStringLiteral("Microsoft")});
    EXPECT_EQ(GlobalSettings().lastTranslationSuggestionService(), QStringLiteral("microsoft"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestsTo("POST", translatePath()).size() == 2; }, 5000));
    EXPECT_EQ(lastTranslateBody().value(QLatin1String("origin")).toString(), QStringLiteral("microsoft"));

    // An id that has no button still serves for requests.
    panel.reset();
    // The table of translators outlives the panel in this cache. Without clearing it the new panel
    // would still see the old table and not the one set next.
    TranslationCache::instance()->clear();
    server.setTranslators(QJsonObject{
        {QStringLiteral("deepl"), QJsonArray{QStringLiteral("fr")}},
        {QStringLiteral("elsewhere"), QJsonArray{QStringLiteral("fr")}},
    });
    GlobalSettings().setLastTranslationSuggestionService(QStringLiteral("elsewhere"));
    createPanel();
    focus(open, QStringLiteral("fr"));
    // The server keeps its record across both panels, so the third request overall is the first of
    // the new panel.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestsTo("POST", translatePath()).size() == 3; }, 5000));
    EXPECT_EQ(lastTranslateBody().value(QLatin1String("origin")).toString(), QStringLiteral("elsewhere"));
    // The service in use has no button, so none is checked, while DeepL stays enabled because it
    // offers French as well.
    EXPECT_EQ(checkedServices(), QStringList());
    EXPECT_TRUE(serviceButton(QStringLiteral("DeepL"))->isEnabled());
}

// The server's error text contains markup for a link. It has to appear as readable characters, so
// the label must contain the escaped form and a click on it must open nothing.
TEST_F(MachineTranslationPanel, ShowsServiceErrorsAsTextAndStopsWaitingWhenTranslatorsFail)
{
    ConceptNode* open = add(QStringLiteral("open"), QStringLiteral("Print"));
    ConceptNode* other = add(QStringLiteral("other"), QStringLiteral("Print all"));
    const QString hostile = QStringLiteral("<a href='vx://preferences'>x</a>");
    server.replyError("GET", translatorsPath(), 500, hostile);
    // Has to be in place before the click below, so that an opened link would be recorded here and
    // not reach the desktop.
    UrlCatcher urls;
    createPanel();
    focus(open, QStringLiteral("de"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return message() != waiting; }, 5000));
    auto* label = qobject_cast<QLabel*>(panel->shownWidgets().first());
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->text().contains(hostile.toHtmlEscaped())) << label->text().toStdString();
    QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
    // Lets events that the click has queued run before the list of opened links is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(urls.opened.isEmpty());

    // A focus move shows the failure again instead of waiting for ever.
    focus(other, QStringLiteral("de"));
    EXPECT_NE(message(), waiting);
    EXPECT_TRUE(message().contains(hostile.toHtmlEscaped()));
    // Without a table of translators no service can be picked, so the panel sends no translate
    // request.
    EXPECT_TRUE(server.requestsTo("POST", translatePath()).isEmpty());

    // A later request that succeeds brings the suggestions; a failed
    // suggestion shows its message, escaped, and writes nothing.
    server.route("GET", translatorsPath(), [this](const HttpRequest&) {
        return OnlineServiceStandIn::ok({{QStringLiteral("languages"), server.translators()}});
    });
    // The translators succeed from here on and the translate request fails, so the error that
    // follows comes from the second stage.
    server.replyError("POST", translatePath(), 500, hostile);
    // The change makes the panel refresh without a focus move, and the request that follows
    // carries the new value as "formality".
    project->editorConfiguration()->setMachineTranslationFormality(QStringLiteral("formal"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestsTo("POST", translatePath()).size() == 1; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return message() != waiting; }, 5000));
    EXPECT_TRUE(message().contains(hostile.toHtmlEscaped()));
    EXPECT_EQ(lastTranslateBody().value(QLatin1String("formality")).toString(), QStringLiteral("formal"));
    EXPECT_EQ(other->translation(QStringLiteral("de"), QString())->text(), QString());
}

// A failed translators request is asked again by a later refresh, but not
// more often than the retry interval allows.
TEST_F(MachineTranslationPanel, AsksForTranslatorsAgainOnALaterRefreshAfterAFailure)
{
    ConceptNode* open = add(QStringLiteral("open"), QStringLiteral("Retry later"));
    ConceptNode* other = add(QStringLiteral("other"), QStringLiteral("Retry again"));
    // The answers are used in turn: the first request fails with "down", the second gets the
    // table.
    server.route("GET", translatorsPath(),
                 QList<HttpAnswer>{OnlineServiceStandIn::errorReply(500, QStringLiteral("down")),
                                   OnlineServiceStandIn::ok({{QStringLiteral("languages"), server.translators()}})});
    // Read at each refresh: a long interval first, then one that has passed,
    // so a slow machine cannot outlast it.
    MachineTranslationWidget::setTranslatorsRetryIntervalOverride(60000);
    createPanel();
    focus(open, QStringLiteral("de"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return message().contains(QStringLiteral("down")); }, 5000));
    ASSERT_EQ(server.requestsTo("GET", translatorsPath()).size(), 1);

    // The focus move is a refresh within the interval, so the stored failure is shown again and
    // the request count stays at 1.
    focus(other, QStringLiteral("de"));
    QTest::qWait(50);
    EXPECT_EQ(server.requestsTo("GET", translatorsPath()).size(), 1) << "asked again within the interval";
    EXPECT_TRUE(message().contains(QStringLiteral("down")));

    MachineTranslationWidget::setTranslatorsRetryIntervalOverride(1);
    QTest::qWait(10);
    // The shorter interval does not send anything by itself; this focus move is the refresh that
    // asks again.
    focus(open, QStringLiteral("de"));
    ASSERT_TRUE(waitForButtons(1));
    EXPECT_EQ(server.requestsTo("GET", translatorsPath()).size(), 2);
    // The translate request is for the concept focused last, not for the ones focused while the
    // translators were failing.
    EXPECT_EQ(lastTranslateBody().value(QLatin1String("text")).toString(), QStringLiteral("Retry later"));
}

TEST_F(MachineTranslationPanel, ShowsAtMostTenSuggestions)
{
    ConceptNode* open = add(QStringLiteral("open"), QStringLiteral("Many answers"));
    QJsonArray answers;
    for (int i = 0; i < 200; ++i)
        answers.append(text(QStringLiteral("Antwort %1").arg(i)));
    server.setTranslations(answers);
    createPanel();
    focus(open, QStringLiteral("de"));
    // Waits for exactly the limit, so a panel that listed all 200 answers would fail here.
    ASSERT_TRUE(waitForButtons(MachineTranslationWidget::maxSuggestions));
    // States the limit as a plain number too, so changing the constant also means changing this
    // test.
    EXPECT_EQ(buttons().size(), 10);
    EXPECT_EQ(buttons().first()->suggestionText(), QStringLiteral("Antwort 0"));
    // The first ten answers, 0 to 9, are kept in the order of the reply, and the rest are dropped.
    EXPECT_EQ(buttons().last()->suggestionText(), QStringLiteral("Antwort 9"));
}

#include "MachineTranslationWidgetTest.moc"
