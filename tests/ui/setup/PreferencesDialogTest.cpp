#include "ui/setup/PreferencesDialog.h"

#include "core/GApplicationAddons.h"
#include "core/GGlobalIgnoreList.h"
#include "core/Metrics.h"
#include "languages/SonnetLoader.h"
#include "languages/dictionaries/DictionaryDiscovery.h"
#include "project/GlobalSettings.h"
#include "support/OnlineServiceStandIn.h"
#include "support/QtPrinters.h"
#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"
#include "ui/mainwindow/ModalScript.h"
#include "widgets/GRecentFileProvider.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Records every URL the desktop services are asked to open.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    // The handlers are registered for the whole process and find the slot by its name as a string,
    // so renaming open() would compile and then fail at run time. The file and javascript schemes
    // are included so that a link of that kind is recorded too, if the dialog should open it.
    OpenedUrls()
    {
        for (const char* scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~OpenedUrls() override
    {
        // Has to list the same schemes as the constructor, so that none stays redirected after the
        // test.
        for (const char* scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};

// Settings in a sandbox, the account from the stand-in, no dictionaries.
struct PreferencesFixture
{
    // Starts from no dictionaries, whatever an earlier test or the system has loaded.
    PreferencesFixture() { Sonnet::Loader::instance()->init({}); }
    // The body runs before the members are destroyed, so the singletons are reset while the
    // settings sandbox is still in place. Without the reset, dictionaries, a switched-off checker
    // or ignored warnings would carry over into the next test.
    ~PreferencesFixture()
    {
        Sonnet::Loader::instance()->init({});
        Sonnet::Loader::instance()->setIsEnabled(true);
        GGlobalIgnoreList::instance()->resetAll();
    }

    void setAccount(qint64 quota, qint64 used, const QString& link)
    {
        QJsonObject account = service.account();
        account.insert(QStringLiteral("quota"), quota);
        account.insert(QStringLiteral("quota_used"), used);
        account.insert(QStringLiteral("increase_quota_link"), link);
        service.setAccount(account);
    }

    SettingsSandbox sandbox;
    OnlineServiceStandIn service;
};

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A missing widget
// is therefore reported by its name, and the null pointer still goes back to the caller.
template <typename T>
T* child(const QObject& dialog, const char* name)
{
    T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Collects the texts in row order, so a comparison with the result also checks the order unless
// the caller sorts it.
QStringList items(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

TEST(PreferencesDialog, ShowsDictionariesAndTheEditorFont)
{
    PreferencesFixture f;
    {
        // This dialog gets its own scope so that it is gone before the dictionaries change. The
        // second one is then built from the new state.
        PreferencesDialog dialog(nullptr);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Preferences"));
        EXPECT_EQ(dialog.size(), QSize(541, 586));
        EXPECT_EQ(items(child<QListWidget>(dialog, "spellerList")), QStringList());
    }
    // The dictionaries have no files, because just their codes matter here. A known code is listed
    // with language and country, while the unknown xx-YY stays a bare code.
    Sonnet::Loader::instance()->init({{QStringLiteral("de-DE"), Sonnet::DictFiles(QStringLiteral("de-DE"), {}, {})},
                                      {QStringLiteral("xx-YY"), Sonnet::DictFiles(QStringLiteral("xx-YY"), {}, {})}});
    QFont font(QStringLiteral("Serif"), 13);
    GlobalSettings().setEditorFont(font);
    PreferencesDialog dialog(nullptr);
    EXPECT_EQ(items(child<QListWidget>(dialog, "spellerList")),
              (QStringList{QStringLiteral("de-DE - German - Germany"), QStringLiteral("xx-YY")}));
    EXPECT_EQ(child<QLabel>(dialog, "fontLabel")->text(), QStringLiteral("Serif, size 13"));

    QTest::mouseClick(child<QPushButton>(dialog, "resetFontButton"), Qt::LeftButton);
    // Resetting removes the key instead of storing some default font in it.
    EXPECT_FALSE(QSettings().contains(QStringLiteral("editorFont")));
}

// Opens the font dialog twice from the same preferences dialog, first cancelling and then
// accepting, and compares the stored font and the label after each.
TEST(PreferencesDialog, FontDialogStoresOnlyAnAcceptedFont)
{
    PreferencesFixture f;
    QFont withoutFamily;
    // With no family at all the label has nothing to name, so it falls back to "Default font"
    // while the size of 15 still shows.
    withoutFamily.setFamilies({});
    withoutFamily.setPointSize(15);
    GlobalSettings().setEditorFont(withoutFamily);
    // Read back from the settings and not built from the font, so the cancelled case can prove
    // that the stored text stayed exactly the same.
    const QString stored = QSettings().value(QStringLiteral("editorFont")).toString();
    PreferencesDialog dialog(nullptr);
    auto* label = child<QLabel>(dialog, "fontLabel");
    EXPECT_EQ(label->text(), QStringLiteral("Default font, size 15"));

    // The order counts, since both cases use one dialog: after an accepted font the cancelled case
    // would no longer find the first font.
    const struct
    {
        const char* name;
        bool accept;
        QString stored;
        QString label;
    } cases[] = {
        {"cancelled", false, stored, QStringLiteral("Default font, size 15")},
        {"accepted", true, QFont(QStringLiteral("Serif"), 11).toString(), QStringLiteral("Serif, size 11")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModalScript script;
        script.then([&c](QWidget* w) {
            auto* fonts = qobject_cast<QFontDialog*>(w);
            ASSERT_NE(fonts, nullptr);
            // The font is changed in both cases. Cancelling thus shows that a font already picked
            // in the dialog is dropped.
            fonts->setCurrentFont(QFont(QStringLiteral("Serif"), 11));
            if (c.accept)
                fonts->accept();
            else
                fonts->reject();
        });
        QTest::mouseClick(child<QPushButton>(dialog, "changeFontButton"), Qt::LeftButton);
        EXPECT_EQ(script.seen, QStringList{QStringLiteral("QFontDialog")});
        EXPECT_EQ(QSettings().value(QStringLiteral("editorFont")).toString(), c.stored);
        EXPECT_EQ(label->text(), c.label);
    }
}

// Writes a manifest that points to the system's hunspell files, scans it, and then checks real
// words and the dialog's list. It is skipped when one of the four files is missing.
TEST(PreferencesDialog, ListsAndChecksWithTheSystemsDictionaries)
{
    const QString hunspell = QStringLiteral("/usr/share/hunspell/");
    for (const char* file : {"en_US.aff", "en_US.dic", "de_DE.aff", "de_DE.dic"}) {
        if (!QFileInfo::exists(hunspell + QLatin1String(file)))
            GTEST_SKIP() << "the packages hunspell-en-us and hunspell-de-de are not installed";
    }
    PreferencesFixture f;
    QTemporaryDir home;
    // Kept because the variable belongs to the whole process and has to be put back after the
    // scan.
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    // Only the manifest below counts, not what ships with the program.
    setResourcesDirectoryOverride(home.filePath(QStringLiteral("resources")));
    // On Linux this location is derived from XDG_DATA_HOME, so it must be asked for after the
    // variable is set. Otherwise the manifest would land in the user's real data folder.
    const QString manifest = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                             QStringLiteral("/dict/system/dictionaries.xcu");
    QByteArray entries;
    for (const char* code : {"en-US", "de-DE"}) {
        // The files use an underscore where the locale has a hyphen. For "en-US" the base becomes
        // /usr/share/hunspell/en_US, and the entry lists that path with .aff and with .dic,
        // separated by a blank.
        const QByteArray file = QByteArray(code).replace('-', '_');
        const QByteArray base = hunspell.toUtf8() + file;
        entries += "<node oor:name=\"" + file + "\" oor:op=\"fuse\">"
                   "<prop oor:name=\"Locations\" oor:type=\"oor:string-list\"><value>" + base + ".aff " + base +
                   ".dic</value></prop>"
                   "<prop oor:name=\"Format\" oor:type=\"oor:string\"><value>DICT_SPELL</value></prop>"
                   "<prop oor:name=\"Locales\" oor:type=\"oor:string-list\"><value>" + code + "</value></prop>"
                   "</node>\n";
    }
    TestSupport::writeBytes(manifest,
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<oor:component-data xmlns:oor=\"http://openoffice.org/2001/registry\" "
                            "oor:package=\"org.openoffice.Office\" oor:name=\"Linguistic\">\n"
                            "<node oor:name=\"ServiceManager\"><node oor:name=\"Dictionaries\">\n" +
                                entries + "</node></node>\n</oor:component-data>\n");
    // The override and the variable are needed up to this call. The manifest names the
    // dictionaries by absolute path, so they can still be loaded after both are put back.
    scanDictionaries();
    setResourcesDirectoryOverride(QString());
    // If the variable was not set before, it is now empty, which Qt treats like an unset one.
    qputenv("XDG_DATA_HOME", savedDataHome);

    Sonnet::Loader* loader = Sonnet::Loader::instance();
    EXPECT_FALSE(loader->isCorrect(QStringLiteral("en-US"), QStringLiteral("teh")));
    EXPECT_TRUE(loader->isCorrect(QStringLiteral("en-US"), QStringLiteral("the")));
    // The German pair contains a letter outside ASCII, so it passes only if the word reaches the
    // dictionary in the right encoding.
    EXPECT_TRUE(loader->isCorrect(QStringLiteral("de-DE"), QStringLiteral("Straße")));
    EXPECT_FALSE(loader->isCorrect(QStringLiteral("de-DE"), QStringLiteral("Strase")));
    PreferencesDialog dialog(nullptr);
    QStringList listed = items(child<QListWidget>(dialog, "spellerList"));
    // Sorted because the order in which the scan found the dictionaries is not what is tested
    // here.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("de-DE - German - Germany"),
                                   QStringLiteral("en-US - English - United States")}));
    auto* box = child<QCheckBox>(dialog, "spellCheckerEnabledCheckBox");
    ASSERT_TRUE(box->isChecked());
    // Clicks near the left edge, where the check mark is. A checkbox reacts just on its mark and
    // text, and the centre of a widget stretched wide can lie outside both.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    EXPECT_FALSE(loader->isEnabled());
    // The fallback of true makes a missing key fail, so the click must really have stored false.
    EXPECT_FALSE(QSettings().value(QStringLiteral("spellCheckerEnabled"), true).toBool());
}

TEST(PreferencesDialog, OpeningStoresSpellCheckingOnlyWhenItIsOn)
{
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        PreferencesFixture f;
        // On is the default: the key is absent until the dialog writes it.
        if (!enabled)
            GlobalSettings().setSpellCheckerEnabled(false);
        // Set before the spy is created, so the spy counts just what opening the dialog causes:
        // one change when checking is on and none when it is off.
        Sonnet::Loader::instance()->setIsEnabled(enabled);
        QSignalSpy changed(Sonnet::Loader::instance(), &Sonnet::Loader::changed);
        PreferencesDialog dialog(nullptr);
        EXPECT_EQ(changed.count(), enabled ? 1 : 0);
        // With checking on, the dialog itself must have written the key. With checking off, the
        // key is there because the test stored it above.
        EXPECT_TRUE(QSettings().contains(QStringLiteral("spellCheckerEnabled")));
        EXPECT_EQ(QSettings().value(QStringLiteral("spellCheckerEnabled")).toBool(), enabled);
        auto* box = child<QCheckBox>(dialog, "spellCheckerEnabledCheckBox");
        EXPECT_EQ(box->isChecked(), enabled);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
        EXPECT_EQ(Sonnet::Loader::instance()->isEnabled(), !enabled);
        EXPECT_EQ(QSettings().value(QStringLiteral("spellCheckerEnabled")).toBool(), !enabled);
    }
}

// Fills the settings with seven plain keys, an ignored warning and an accepted agreement, and then
// uses the two reset buttons one after the other. Resetting the warnings clears the last two, and
// resetting the settings leaves just four of the keys.
TEST(PreferencesDialog, ResetsKeepOnlyTheirKeys)
{
    PreferencesFixture f;
    QSettings settings;
    for (const char* key : {"firstStart", "firstStartDate", "statisticsUUID", "trackingSession", "editorFont",
                            "autoUpdatesEnabled", "lastAddLanguagePath"})
        settings.setValue(QString::fromLatin1(key), QStringLiteral("x"));
    GGlobalIgnoreList::instance()->ignoreGlobally(QStringLiteral("some-warning"));
    GlobalSettings().setTranslationSuggestionsAgreementAccepted(true);
    PreferencesDialog dialog(nullptr);

    QTest::mouseClick(child<QPushButton>(dialog, "resetWarningsButton"), Qt::LeftButton);
    // The dialog writes through its own settings objects, so this one is synchronised before it is
    // read.
    settings.sync();
    EXPECT_FALSE(settings.contains(QStringLiteral("ignoredWarnings")));
    EXPECT_FALSE(settings.value(QStringLiteral("translationSuggestionsAgreementAccepted")).toBool());
    // The stored list and the list in memory are separate, so both must be empty of the warning.
    EXPECT_FALSE(GGlobalIgnoreList::instance()->isIgnored(QStringLiteral("some-warning")));

    QTest::mouseClick(child<QPushButton>(dialog, "resetSettingsButton"), Qt::LeftButton);
    settings.sync();
    QStringList keys = settings.allKeys();
    keys.sort();
    // An exact comparison, so a key that the dialog itself wrote while opening must be gone as
    // well, not just editorFont, autoUpdatesEnabled and lastAddLanguagePath.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("firstStart"), QStringLiteral("firstStartDate"),
                                 QStringLiteral("statisticsUUID"), QStringLiteral("trackingSession")}));
}

// The boxes' handlers are connected by object name: each click through the
// shown dialog must reach its setting, both ways.
TEST(PreferencesDialog, StartupUpdatesAndPrivacyBoxesWriteTheirSettings)
{
    const struct
    {
        const char* box;
        // The page that holds the box. It has to be the current one, since a box on another page
        // is not visible and the test could not click it as a user would.
        const char* tab;
        const char* key;
        bool byDefault;
    } cases[] = {
        {"reopenLastProjectsCheckBox", "settingsTab", "reopenLastProjects", true},
        {"autoUpdatesCheckBox", "updatesAndPrivacyTab", "autoUpdatesEnabled", true},
        {"includeBetaUpdatesCheckBox", "updatesAndPrivacyTab", "enableBetaUpdates", false},
        {"sendStatisticsCheckBox", "updatesAndPrivacyTab", "sendStatisticsEnabled", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        PreferencesFixture f;
        // Statistics are switched through the running service, which stores the choice.
        Metrics::init(QStringLiteral("site"));
        // Declared after the fixture and before the dialogs, so on leaving the scope the dialogs
        // go first, then the service stops, and the sandboxed settings go last.
        const auto shutdown = qScopeGuard([] { Metrics::shutdown(); });
        const QString key = QString::fromLatin1(c.key);
        PreferencesDialog dialog(nullptr);
        auto* tabs = child<QTabWidget>(dialog, "tabWidget");
        tabs->setCurrentWidget(child<QWidget>(dialog, c.tab));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* box = child<QCheckBox>(dialog, c.box);
        ASSERT_TRUE(box->isVisible());
        EXPECT_EQ(box->isChecked(), c.byDefault);
        // Clicks away from the default and back again. For a box that is on by default the
        // expected values are false and then true.
        for (const bool expected : {!c.byDefault, c.byDefault}) {
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
            EXPECT_EQ(box->isChecked(), expected);
            // The key must exist even when the box is back at its default, so the choice is stored
            // explicitly and not dropped as equal to the default.
            ASSERT_TRUE(QSettings().contains(key));
            EXPECT_EQ(QSettings().value(key).toBool(), expected);
        }
        // A later opening (statistics: a later start) shows what is stored.
        QSettings().setValue(key, !c.byDefault);
        Metrics::init(QStringLiteral("site"));
        PreferencesDialog reopened(nullptr);
        EXPECT_EQ(child<QCheckBox>(reopened, c.box)->isChecked(), !c.byDefault);
    }
}

// Checks the reset in three places: the stored list, the provider's files and its menu actions.
TEST(PreferencesDialog, ResettingRecentProjectsEmptiesTheStoredListAndTheMenus)
{
    PreferencesFixture f;
    QTemporaryDir dir;
    GRecentFileProvider* recent = GRecentFileProvider::instance();
    recent->setDocumentSuffix(QString());
    for (const char* name : {"one.verba", "two.verba"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        // The files are really created, so that the two entries refer to existing projects before
        // the reset.
        TestSupport::writeBytes(path, "x");
        recent->addFile(path);
    }
    ASSERT_EQ(QSettings().value(QStringLiteral("recentFileList")).toStringList().size(), 2);
    ASSERT_EQ(recent->files().size(), 2);
    // Created after the files were added, so the single signal expected below comes from the reset
    // alone.
    QSignalSpy refreshed(recent, &GRecentFileProvider::fileListRefreshed);
    PreferencesDialog dialog(nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(child<QPushButton>(dialog, "resetRecentProjectsButton"), Qt::LeftButton);
    EXPECT_TRUE(QSettings().value(QStringLiteral("recentFileList")).toStringList().isEmpty());
    EXPECT_TRUE(recent->files().isEmpty());
    EXPECT_EQ(refreshed.count(), 1);
    // The actions stay in existence and are merely hidden, so menus that already contain them
    // remain valid.
    for (const QAction* action : recent->actions())
        EXPECT_FALSE(action->isVisible());
}

// A hint put off for later counts as switched off, so the box starts unchecked. The first click
// checks it and must clear both the ignored and the put-off state; the second unchecks it and
// ignores the hint for good.
TEST(PreferencesDialog, DownloadHintPutOffUntilLaterShowsUncheckedAndCheckingClearsBoth)
{
    PreferencesFixture f;
    GGlobalIgnoreList* ignored = GGlobalIgnoreList::instance();
    ignored->remindLater(QStringLiteral("spellchecker-download"));
    PreferencesDialog dialog(nullptr);
    auto* box = child<QCheckBox>(dialog, "showDownloadHintCheckbox");
    EXPECT_FALSE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    EXPECT_FALSE(ignored->isIgnored(QStringLiteral("spellchecker-download")));
    EXPECT_FALSE(ignored->remindLaterIds().contains(QStringLiteral("spellchecker-download")));
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    EXPECT_EQ(ignored->globallyIgnored(), QStringList{QStringLiteral("spellchecker-download")});
}

// Covers the quota text, the bar and the purchase button for different replies. Among the links
// just those with https enable the button; http, file and javascript leave it disabled.
TEST(PreferencesDialog, AccountCreditsFromTheService)
{
    const struct
    {
        const char* name;
        qint64 quota;
        // The second case uses counts above 2147483647, the largest value of a 32-bit int. A
        // progress bar works with int, so such counts cannot be handed to it unchanged.
        qint64 used;
        QString link;
        QString text;
        int percent; // -1: no bar
        bool purchase;
    } cases[] = {
        {"small account", 1000, 250, QStringLiteral("https://shop.verbatrix.invalid/buy?a=1 b"),
         QStringLiteral("250/1000"), 25, true},
        {"64-bit counts", 5000000000LL, 3000000000LL, QStringLiteral("https://shop.verbatrix.invalid/buy"),
         QStringLiteral("3000000000/5000000000"), 60, true},
        {"plain http link", 1000, 250, QStringLiteral("http://x.invalid/buy"), QStringLiteral("250/1000"), 25, false},
        {"file link", 1000, 250, QStringLiteral("file:///etc/passwd"), QStringLiteral("250/1000"), 25, false},
        {"script link", 1000, 250, QStringLiteral("javascript:x"), QStringLiteral("250/1000"), 25, false},
        {"error reply", 0, 0, QString(), QStringLiteral("Connecting server..."), -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PreferencesFixture f;
        f.setAccount(c.quota, c.used, c.link);
        // A negative percentage marks the case in which the request fails. The error has to be set
        // up before the dialog exists, because the dialog sends the request without a click.
        if (c.percent < 0)
            f.service.replyError("GET", OnlineServiceStandIn::apiPath("user"), 500, QStringLiteral("broken"));
        OpenedUrls opened;
        PreferencesDialog dialog(nullptr);
        auto* bar = child<QProgressBar>(dialog, "quotaProgressBar");
        auto* info = child<QLabel>(dialog, "quotaInfoLabel");
        auto* purchase = child<QPushButton>(dialog, "increaseQuotaButton");
        ASSERT_TRUE(f.service.waitForRequests(1));
        if (c.percent >= 0) {
            // The request having arrived does not mean the reply has been handled, so this waits
            // for the text to change, up to five seconds.
            ASSERT_TRUE(QTest::qWaitFor([&] { return info->text() == c.text; }, 5000)) << info->text().toStdString();
        } else {
            // After an error the text is expected to stay as it was, so there is no change to wait
            // for. The pause gives a wrong update time to appear.
            QTest::qWait(100);
        }
        EXPECT_EQ(info->text(), c.text);
        // The dialog is never shown here, so isVisible() would be false in any case. isHidden()
        // tells whether the bar itself was hidden.
        EXPECT_EQ(!bar->isHidden(), c.percent >= 0);
        if (c.percent >= 0) {
            // Compares the ratio, so the bar may use any range: 3000000000 of 5000000000 has to
            // come out as 60 percent however it is scaled.
            EXPECT_EQ(qRound(100.0 * bar->value() / bar->maximum()), c.percent);
        }
        EXPECT_EQ(purchase->isEnabled(), c.purchase);
        if (c.purchase) {
            // The tool tip shows the encoded form, so the blank in the first link appears as %20.
            EXPECT_EQ(purchase->toolTip(), QString::fromLatin1(QUrl(c.link).toEncoded()));
            QTest::mouseClick(purchase, Qt::LeftButton);
            ASSERT_EQ(opened.urls.size(), 1);
            EXPECT_EQ(opened.urls.at(0), QUrl(c.link));
        } else {
            // click() does nothing on a disabled button, so no address may have been recorded.
            purchase->click();
            EXPECT_TRUE(opened.urls.isEmpty());
        }
    }
}

// The folder name contains a blank and a "#". In a URL the "#" starts the fragment, so a path
// simply parsed as a URL would lose everything after it, and toLocalFile() would not give the
// whole path back.
TEST(PreferencesDialog, OpensTheUserDictionaryFolderAsAPath)
{
    PreferencesFixture f;
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data with blank#and hash"));
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    // Set before the dialog is built and the path is asked for, since the user dictionary folder
    // lies below this directory.
    qputenv("XDG_DATA_HOME", data.toUtf8());
    OpenedUrls opened;
    {
        // The inner scope ends the dialog before the variable is put back, so it sees one data
        // directory throughout its life.
        PreferencesDialog dialog(nullptr);
        const QString path = Sonnet::Loader::instance()->userDictPath();
        EXPECT_TRUE(path.startsWith(data)) << path.toStdString();
        QTest::mouseClick(child<QPushButton>(dialog, "openDictFolderButton"), Qt::LeftButton);
        ASSERT_EQ(opened.urls.size(), 1);
        EXPECT_EQ(opened.urls.at(0).toLocalFile(), path);
    }
    qputenv("XDG_DATA_HOME", oldData);
}

#include "PreferencesDialogTest.moc"
