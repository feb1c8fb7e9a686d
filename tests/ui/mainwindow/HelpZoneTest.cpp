/*
 * Checks which notices a HelpZone raises for a project and what their buttons do. A ZoneSetup
 * describes project, consent and dictionaries; open() puts these in place, hands the project to
 * the zone and runs the event loop. The tests then read the boxes by ID, click a solution and
 * settle again, because a click only queues its effect. The dictionary tests call
 * installMissingDictionaries instead and answer its modal dialogs from a timer. Ignore list,
 * loader and base URLs are shared by the process, so the fixture resets them.
 */
#include "core/GGlobalIgnoreList.h"
#include "core/GUrlProvider.h"
#include "languages/SonnetLoader.h"
#include "languages/dictionaries/InstallDictionaryDialog.h"
#include "model/ConceptNode.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "project/GlobalSettings.h"
#include "property/PropertyValues.h"
#include "services/help/GHelpBox.h"
#include "ui/mainwindow/HelpZone.h"
#include "widgets/GLinkDispatcher.h"

#include "model/ModelTestSupport.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"
#include "support/SettingsSandbox.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTextBrowser>
#include <QUrlQuery>
#include <private/qzipwriter_p.h>

#include <gtest/gtest.h>

using namespace ModelTestSupport;

namespace {

// The tests fill this by position, so the order of the fields must not change. {both, QString(),
// true, false, true, both} is a project with a translation ID but no source language, which is not
// mandatory, with consent given and both dictionaries installed.
struct ZoneSetup
{
    QStringList languages;
    // Empty when no source language is chosen.
    QString source;
    bool withId = true;
    bool mandatory = false;
    bool consent = false;
    QStringList installed;
};

ProjectPtr makeHelpProject(const ZoneSetup& setup)
{
    // A fragment of JSON that becomes part of the framework definition; empty when the framework
    // does not insist on a source language.
    const QString extra = setup.mandatory ? QStringLiteral(R"("source-language-is-mandatory": true)") : QString();
    ProjectPtr project = makeProject(definition(QStringLiteral("json"), extra));
    project->frameworkProperty()->setValue(QStringLiteral("json"));
    for (const QString& code : setup.languages)
        addLanguage(project.data(), code);
    project->primaryLanguageProperty()->setValue(setup.source);
    auto* package = addPathNode<PackageNode>(project->folderNode(), QStringLiteral("app"));
    // Without this node the project holds just the package "app" and thus no translation ID.
    if (setup.withId)
        addPathNode<ConceptNode>(package, QStringLiteral("title"));
    return project;
}

// Makes the loader believe that these dictionaries are installed. The paths need not lead to
// files, as the notices depend only on which codes are known. The full set is passed each time, so
// an empty list leaves none.
void installDictionaries(const QStringList& codes)
{
    QMap<QString, Sonnet::DictFiles> dictionaries;
    for (const QString& code : codes)
        dictionaries.insert(code, Sonnet::DictFiles(code, QStringLiteral("/none.aff"), QStringLiteral("/none.dic")));
    Sonnet::Loader::instance()->init(dictionaries);
}

// Keeps the order of the boxes, so comparing the result also checks which notice comes first.
QStringList shownIds(const HelpZone& zone)
{
    QStringList ids;
    for (const GHelpBox* box : zone.boxes())
        ids << box->item().id();
    return ids;
}

QStringList labels(const GHelpBox* box)
{
    QStringList result;
    for (const QAbstractButton* button : box->solutionButtons())
        result << button->text();
    return result;
}

// Gives null if no button carries exactly this label, dots included.
QAbstractButton* solutionButton(const GHelpBox* box, const QString& label)
{
    for (QAbstractButton* button : box->solutionButtons()) {
        if (button->text() == label)
            return button;
    }
    return nullptr;
}

// Runs the queued solution and the queued re-check after a click.
void settle()
{
    // One round is not enough: the click queues the solution, and the solution in turn queues the
    // re-check.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // processEvents() leaves objects waiting in deleteLater() alone when no event loop runs, so
    // the replaced boxes are freed here by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class HelpZoneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The feed is asked for, but nothing may leave the machine.
        GUrlProvider::setBaseUrlOverride(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("http://127.0.0.1:9"));
        GGlobalIgnoreList::instance()->resetAll();
        // The notices open dialogs by link. Two plain actions take the place of the dialogs, so a
        // test can count how often each is asked for.
        dispatcher.registerLink(QStringLiteral("verbatrix://show-source-language-dialog"), &sourceDialog);
        dispatcher.registerLink(QStringLiteral("verbatrix://show-language-dialog"), &languageDialog);
    }
    void TearDown() override
    {
        GGlobalIgnoreList::instance()->resetAll();
        installDictionaries({});
        GUrlProvider::setBaseUrlOverride(QString(), QString());
    }

    // Consent and dictionaries come before setProject(), as the zone weighs both when it gets the
    // project. A test may call this again; the zone then goes over to the new project.
    void open(const ZoneSetup& setup)
    {
        GlobalSettings().setTranslationSuggestionsAgreementAccepted(setup.consent);
        installDictionaries(setup.installed);
        project = makeHelpProject(setup);
        zone.setProject(project);
        zone.show();
        // The re-check the ignore list queued in SetUp would replace the
        // boxes under a click.
        settle();
    }

    // Declared first, so the sandbox is in place before the zone is built and stays until after it
    // is gone.
    SettingsSandbox settings;
    GLinkDispatcher dispatcher{nullptr};
    QAction sourceDialog;
    QAction languageDialog;
    // Comes after the dispatcher and the actions it works with, and is therefore destroyed before
    // them.
    HelpZone zone{nullptr, &dispatcher};
    ProjectPtr project;
};

} // namespace

TEST_F(HelpZoneTest, RaisesTheNoticesThatTheProjectNeedsInOrder)
{
    const QStringList both{QStringLiteral("de-DE"), QStringLiteral("en-US")};
    struct Case
    {
        const char* name;
        ZoneSetup setup;
        QStringList expected;
    };
    // The rows fix an order: missing dictionaries first, then the source language, and the consent
    // only once a source language is set. So "dictionaries, then source" lacks all three but shows
    // two notices. Without a translation ID there are none, and a language with no package to
    // offer, such as plain "de", raises none either.
    const Case cases[] = {
        {"no translation ID", {both, QString(), false, false, false, {}}, {}},
        {"no source language", {both, QString(), true, false, true, both}, {QStringLiteral("select-source-language")}},
        {"mandatory source language",
         {both, QString(), true, true, true, both},
         {QStringLiteral("select-mandatory-source-language")}},
        {"one language without source, no consent",
         {{QStringLiteral("de-DE")}, QString(), true, false, false, {QStringLiteral("de-DE")}},
         {QStringLiteral("select-source-language")}},
        {"no consent", {both, QStringLiteral("en-US"), true, false, false, both},
         {QStringLiteral("accept-tracking-agreement")}},
        {"all fine", {both, QStringLiteral("en-US"), true, false, true, both}, {}},
        {"two missing dictionaries give one notice",
         {{QStringLiteral("de-DE"), QStringLiteral("en-US"), QStringLiteral("fr-FR")}, QStringLiteral("en-US"), true,
          false, true, {QStringLiteral("en-US")}},
         {QStringLiteral("spellchecker-download")}},
        {"a language without a package",
         {{QStringLiteral("de"), QStringLiteral("en-US")}, QStringLiteral("en-US"), true, false, true,
          {QStringLiteral("en-US")}},
         {}},
        {"dictionaries, then source",
         {both, QString(), true, false, false, {}},
         {QStringLiteral("spellchecker-download"), QStringLiteral("select-source-language")}},
        {"dictionaries, then online",
         {both, QStringLiteral("en-US"), true, false, false, {}},
         {QStringLiteral("spellchecker-download"), QStringLiteral("accept-tracking-agreement")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same zone serves all rows, so each row also shows that the boxes of the one before
        // are gone.
        open(c.setup);
        EXPECT_EQ(shownIds(zone), c.expected);
    }
}

TEST_F(HelpZoneTest, SourceNoticesOfferConfigureAndOnlyTheWarningAReminder)
{
    const QStringList both{QStringLiteral("de-DE"), QStringLiteral("en-US")};
    // Consent and dictionaries are in place, which leaves the source language as the only notice.
    open({both, QString(), true, false, true, both});
    ASSERT_EQ(zone.boxes().size(), 1);
    const GHelpBox* warning = zone.boxes().first();
    EXPECT_EQ(warning->item().type(), GHelpItem::Warning);
    EXPECT_EQ(warning->item().text(),
              QStringLiteral("<b>Please select your source language.</b><br/>The source language is required to "
                             "display similar phrases and translation suggestions."));
    EXPECT_EQ(labels(warning), (QStringList{QStringLiteral("Configure..."), QStringLiteral("Remind me later")}));
    EXPECT_NE(warning->closeButton(), nullptr);

    open({both, QString(), true, true, true, both});
    ASSERT_EQ(zone.boxes().size(), 1);
    const GHelpBox* error = zone.boxes().first();
    EXPECT_EQ(error->item().type(), GHelpItem::Error);
    // When the source language is mandatory the notice cannot be put off: it has neither a
    // reminder nor a close button.
    EXPECT_EQ(labels(error), QStringList{QStringLiteral("Configure...")});
    EXPECT_EQ(error->closeButton(), nullptr);
}

TEST_F(HelpZoneTest, ConfigureOpensTheSourceDialogAndThePanels)
{
    const QStringList both{QStringLiteral("de-DE"), QStringLiteral("en-US")};
    for (bool consent : {false, true}) {
        SCOPED_TRACE(consent);
        open({both, QString(), true, false, consent, both});
        // The spies are set up after open(), so signals sent while the zone took the project do
        // not count.
        QSignalSpy dialog(&sourceDialog, &QAction::triggered);
        QSignalSpy similar(&zone, &HelpZone::showSimilarPhrases);
        QSignalSpy machine(&zone, &HelpZone::showMachineTranslations);
        QTest::mouseClick(solutionButton(zone.boxes().first(), QStringLiteral("Configure...")), Qt::LeftButton);
        settle();
        EXPECT_EQ(dialog.size(), 1);
        EXPECT_EQ(similar.size(), 1);
        // The panel for machine translations is asked for only if the user has agreed to the
        // service; the one for similar phrases is asked for in both rounds.
        EXPECT_EQ(machine.size(), consent ? 1 : 0);
    }
}

// The source dialog is modal: choosing the language rebuilds the zone inside
// the dialog's event loop, which must not free the box whose solution opened it.
TEST_F(HelpZoneTest, ConfigureSurvivesADialogThatSetsTheSourceLanguage)
{
    const QStringList both{QStringLiteral("de-DE"), QStringLiteral("en-US")};
    open({both, QString(), true, false, false, both});
    ASSERT_EQ(shownIds(zone), QStringList{QStringLiteral("select-source-language")});
    // Turns null by itself when the box is deleted, which lets the test see how long the box
    // lives.
    const QPointer<GHelpBox> box = zone.boxes().first();
    bool aliveInDialog = false;
    bool hiddenInDialog = false;
    QObject::connect(&sourceDialog, &QAction::triggered, &zone, [&] {
        QDialog dialog;
        // Fires only once exec() runs its loop, so the language changes while the solution that
        // opened the dialog is still on the stack.
        QTimer::singleShot(0, &dialog, [&] {
            project->primaryLanguageProperty()->setValue(QStringLiteral("en-US"));
            // Let the dialog's loop run what the rebuild left for later.
            QTimer::singleShot(0, &dialog, [&] {
                // Asks for pending deletions while the dialog is open, so a box freed too early
                // shows up as a null pointer.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                aliveInDialog = !box.isNull();
                // Looks at the box only if it is still there; it should be out of sight by now but
                // not yet freed.
                hiddenInDialog = aliveInDialog && box->isHidden();
                dialog.accept();
            });
        });
        dialog.exec();
    });
    QTest::mouseClick(solutionButton(box, QStringLiteral("Configure...")), Qt::LeftButton);
    settle();
    EXPECT_TRUE(aliveInDialog);
    EXPECT_TRUE(hiddenInDialog);
    // Once the solution has returned, the box has to go.
    EXPECT_TRUE(box.isNull());
    // The zone need not be empty: consent was not given, so the notice about online translations
    // may now take the place of this one.
    EXPECT_FALSE(shownIds(zone).contains(QStringLiteral("select-source-language")));
}

TEST_F(HelpZoneTest, EnableStoresTheConsentAndTheNoticeGoes)
{
    const QStringList both{QStringLiteral("de-DE"), QStringLiteral("en-US")};
    open({both, QStringLiteral("en-US"), true, false, false, both});
    ASSERT_EQ(shownIds(zone), QStringList{QStringLiteral("accept-tracking-agreement")});
    const QString text = zone.boxes().first()->item().text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("<b>Display machine translations?</b><br>Enable this feature")));
    EXPECT_TRUE(text.contains(QStringLiteral("s=translationServicePrivacyPolicy"))) << text.toStdString();

    QSignalSpy machine(&zone, &HelpZone::showMachineTranslations);
    QSignalSpy state(&zone, &HelpZone::projectStateChanged);
    QTest::mouseClick(solutionButton(zone.boxes().first(), QStringLiteral("Enable")), Qt::LeftButton);
    settle();
    // Read through a fresh settings object, so the consent must have been stored and not just kept
    // in the zone.
    EXPECT_TRUE(GlobalSettings().translationSuggestionsAgreementAccepted());
    EXPECT_EQ(machine.size(), 1);
    // At least one, as the number of re-checks is not fixed.
    EXPECT_GE(state.size(), 1);
    EXPECT_TRUE(zone.isEmpty());
}

TEST_F(HelpZoneTest, RemindLaterHidesUntilTheUserAsksForTheFeatureAgain)
{
    const QStringList both{QStringLiteral("de-DE"), QStringLiteral("en-US")};
    open({both, QStringLiteral("en-US"), true, false, false, both});
    QTest::mouseClick(solutionButton(zone.boxes().first(), QStringLiteral("Remind me later")), Qt::LeftButton);
    settle();
    EXPECT_TRUE(zone.isEmpty());
    // The reminder puts the ID of the notice on the global ignore list.
    EXPECT_TRUE(GGlobalIgnoreList::instance()->isIgnored(QStringLiteral("accept-tracking-agreement")));

    // Asking for the feature brings the notice back although its ID was ignored, and does so at
    // once, without settle().
    zone.recheckOnlineTranslations();
    EXPECT_EQ(shownIds(zone), QStringList{QStringLiteral("accept-tracking-agreement")});
}

TEST_F(HelpZoneTest, FollowsTheSourceLanguageAndKeepsItsBoxesWithoutAProject)
{
    const QStringList both{QStringLiteral("de-DE"), QStringLiteral("en-US")};
    open({both, QString(), true, false, true, both});
    QSignalSpy state(&zone, &HelpZone::projectStateChanged);
    project->primaryLanguageProperty()->setValue(QStringLiteral("en-US"));
    settle();
    EXPECT_GE(state.size(), 1);
    EXPECT_TRUE(zone.isEmpty());

    // Taking the source language away again brings its notice back, so the zone follows the
    // property in both directions.
    project->primaryLanguageProperty()->setValue(QString());
    settle();
    ASSERT_EQ(shownIds(zone), QStringList{QStringLiteral("select-source-language")});
    // A null project does not clear the zone; the last boxes stay.
    zone.setProject(ProjectPtr());
    EXPECT_EQ(shownIds(zone), QStringList{QStringLiteral("select-source-language")});
}

TEST_F(HelpZoneTest, AsksTheFeedOfTheFrameworkAndShowsItOnlyWithoutOwnNotices)
{
    const QStringList both{QStringLiteral("de-DE"), QStringLiteral("en-US")};
    open({both, QStringLiteral("en-US"), true, false, false, both});
    // Only the address of the request is checked. The answer of the feed is given by hand below,
    // through the receiver's signal.
    const QUrlQuery query(zone.receiver()->lastRequestUrl());
    EXPECT_EQ(query.queryItemValue(QStringLiteral("exporter")), QStringLiteral("json"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("api")), QStringLiteral("2"));

    GHelpItem feed(GHelpItem::Info, QStringLiteral("news"),
                   QStringLiteral("<a href='verbatrix://show-language-dialog'>languages</a>"), {},
                   GHelpItem::IgnoreGlobally);
    // Marks the item as coming from the server, which is why its link must not run a command, even
    // though the dispatcher knows that link.
    feed.setRemote(true);
    emit zone.receiver()->updateHelpItems(QStringLiteral("server feed"), {feed});
    // The zone's own notice wins, and the feed's item waits.
    EXPECT_EQ(shownIds(zone), QStringList{QStringLiteral("accept-tracking-agreement")});

    GGlobalIgnoreList::instance()->ignoreGlobally(QStringLiteral("accept-tracking-agreement"));
    settle();
    // With its own notice ignored, the zone shows the item it received earlier; the signal is not
    // sent a second time.
    ASSERT_EQ(shownIds(zone), QStringList{QStringLiteral("news")});

    QSignalSpy languages(&languageDialog, &QAction::triggered);
    emit zone.boxes().first()->textLabel()->linkActivated(QStringLiteral("verbatrix://show-language-dialog"));
    settle();
    EXPECT_EQ(languages.size(), 0) << "a feed's link never runs a command";

    project->primaryLanguageProperty()->setValue(QString());
    settle();
    // A new notice of the zone's own pushes the feed's item out again.
    EXPECT_EQ(shownIds(zone), QStringList{QStringLiteral("select-source-language")});
}

TEST_F(HelpZoneTest, FeedNoticesNeedATranslationId)
{
    // The source language is missing as well, yet without a translation ID neither that nor the
    // feed's item raises a box.
    open({{QStringLiteral("de-DE")}, QString(), false, false, true, {QStringLiteral("de-DE")}});
    emit zone.receiver()->updateHelpItems(
        QStringLiteral("server feed"),
        {GHelpItem(GHelpItem::Info, QStringLiteral("news"), QStringLiteral("text"), {}, GHelpItem::IgnoreGlobally)});
    EXPECT_TRUE(zone.isEmpty());
}

TEST_F(HelpZoneTest, InstallMissingDictionariesOffersEachLanguageUntilOneIsCancelled)
{
    struct Case
    {
        const char* name;
        QStringList languages;
        QStringList installed;
        QStringList offered;
    };
    // In the second row both languages lack a dictionary, but cancelling the dialog for de-DE
    // means that fr-FR is not offered. In the last row no dialog opens, as neither code has a
    // package.
    const Case cases[] = {
        {"one installed", {QStringLiteral("de-DE"), QStringLiteral("fr-FR")}, {QStringLiteral("fr-FR")},
         {QStringLiteral("de-DE")}},
        {"cancel ends the offer", {QStringLiteral("de-DE"), QStringLiteral("fr-FR")}, {}, {QStringLiteral("de-DE")}},
        {"no package", {QStringLiteral("de"), QStringLiteral("xx-YY")}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installDictionaries(c.installed);
        ProjectPtr project = makeHelpProject({c.languages, QString(), true, false, true, c.installed});
        QStringList offered;
        QString failure;
        // Ends the polling with the case: the answer refers to its locals.
        QObject guard;
        // Declared on its own before it is assigned, because the function hands itself to the
        // timer.
        std::function<void()> answer;
        answer = [&] {
            // installMissingDictionaries() opens the dialog itself and blocks until it closes, so
            // the active modal widget is the way to reach it.
            if (auto* dialog = qobject_cast<InstallDictionaryDialog*>(QApplication::activeModalWidget())) {
                offered << dialog->code();
                auto* title = dialog->findChild<QLabel*>(QStringLiteral("titleLabel"));
                if (!title || !title->text().contains(dialog->code()))
                    failure = QStringLiteral("the title does not name the language");
                auto* install = dialog->findChild<QPushButton*>(QStringLiteral("installButton"));
                // The base URLs lead to no server here, so no package arrives and the button has
                // to stay off.
                if (!install || install->isEnabled())
                    failure = QStringLiteral("nothing to install, yet the button is on");
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
                return;
            }
            // The dialog is not up yet, so look again in 10 ms.
            QTimer::singleShot(10, &guard, answer);
        };
        // Started before the blocking call, so that it fires inside the loop of the dialog.
        QTimer::singleShot(0, &guard, answer);
        installMissingDictionaries(project);
        EXPECT_EQ(offered, c.offered);
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        // The first row had fr-FR registered by hand. It is gone afterwards, because the loader
        // has been filled anew from the dictionaries on disk.
        EXPECT_FALSE(Sonnet::Loader::instance()->hasLanguage(QStringLiteral("fr-FR"))) << "scanned again";
    }
}

namespace {

QByteArray dictionaryArchive()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QZipWriter zip(&buffer);
    zip.addFile(QStringLiteral("COPYING"), "Use it freely.");
    // A Hunspell word list starts with the number of its words, here 1.
    zip.addFile(QStringLiteral("de_DE/de_DE.dic"), "1\nHaus");
    // Closing writes the directory at the end of the archive, so it has to come before the buffer
    // is read.
    zip.close();
    return buffer.data();
}

} // namespace

TEST_F(HelpZoneTest, InstallsTheDownloadedPackageAfterTheLicenseWasShown)
{
    LoopbackHttpServer server({dictionaryArchive()});
    // Only the second base URL leads to the local server that hands out the archive.
    GUrlProvider::setBaseUrlOverride(QStringLiteral("http://127.0.0.1:9"), server.baseUrl());
    const QString folder = Sonnet::Loader::instance()->userDictPath();
    // The path may hold a plain file, as the last part of this test puts there, or a folder; each
    // of the two calls clears one kind.
    QFile::remove(folder);
    QDir(folder).removeRecursively();
    ProjectPtr project = makeHelpProject({{QStringLiteral("de-DE"), QStringLiteral("fr-FR")}, QString(), true, false,
                                          true, {}});

    QStringList steps;
    QObject guard;
    std::function<void()> answer;
    // Handles what may be on top: a message box is noted and accepted, a dialog still loading is
    // waited for, and a ready one is installed or, for fr-FR, cancelled. Each branch but the last
    // cancel sets a new timer, since another window is to follow.
    answer = [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            steps << QStringLiteral("box: ") + box->text();
            box->accept();
            QTimer::singleShot(10, &guard, answer);
            return;
        }
        auto* dialog = qobject_cast<InstallDictionaryDialog*>(modal);
        auto* install = dialog ? dialog->findChild<QPushButton*>(QStringLiteral("installButton")) : nullptr;
        // The button comes on only when the package can be installed. This wait holds for fr-FR
        // too, so its dialog is cancelled after that point.
        if (!install || !install->isEnabled()) {
            QTimer::singleShot(10, &guard, answer);
            return;
        }
        if (dialog->code() == QStringLiteral("fr-FR")) {
            steps << QStringLiteral("cancel fr-FR");
            dialog->reject();
            return;
        }
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("fileListWidget"));
        auto* text = dialog->findChild<QTextBrowser*>(QStringLiteral("textBrowser"));
        // Notes the selected file and its text before the click, which proves that the license was
        // on display by then.
        steps << QStringLiteral("install %1: %2 / %3")
                     .arg(dialog->code(), list->selectedItems().value(0)->text(), text->toPlainText());
        // The click runs the installation, and a failure's message box, inside.
        QTimer::singleShot(10, &guard, answer);
        QTest::mouseClick(install, Qt::LeftButton);
    };
    QTimer::singleShot(0, &guard, answer);
    installMissingDictionaries(project);
    // No message box between the two steps means that the installation went through.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("install de-DE: COPYING / Use it freely."),
                                  QStringLiteral("cancel fr-FR")}));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/de_DE/de_DE.dic")));

    // A folder that cannot be written: the failure is shown, and the next
    // language still gets its dialog.
    QDir(folder).removeRecursively();
    QDir().mkpath(QFileInfo(folder).absolutePath());
    // A plain file where the folder should be keeps the folder from being created. The parent has
    // to exist for that, hence the mkpath() before it.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    steps.clear();
    // The chain of timers ended with the cancel, so it has to be started again.
    QTimer::singleShot(0, &guard, answer);
    installMissingDictionaries(project);
    // Removed before the checks, as a failing ASSERT leaves the test at once and would leave the
    // file behind.
    QFile::remove(folder);
    // The install click, the message box about the failure, and the cancel for the next language.
    ASSERT_EQ(steps.size(), 3);
    EXPECT_EQ(steps.at(1), QStringLiteral("box: Failed to install dictionary"));
    EXPECT_EQ(steps.at(2), QStringLiteral("cancel fr-FR"));
}
