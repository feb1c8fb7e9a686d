/*
 * Checks the typed accessors of GSettings and GlobalSettings against the raw keys beneath them. A
 * value is often written through one settings object and read through another, which shows that it
 * lives in the store and not in the object. The tests open a SettingsSandbox before their first
 * settings object and rely on starting from an empty store. Defaults are worked out on reading,
 * and several tests check that reading one leaves no key behind. Settings with a plain getter and
 * setter share one table, while lists, counters, dates and fonts have tests of their own.
 */
#include "core/GSettings.h"
#include "model/FrameworkInfo.h"
#include "model/IFileLoader.h"
#include "model/Language.h"
#include "model/Project.h"
#include "project/GlobalSettings.h"
#include "property/PropertyValues.h"

#include "support/SettingsSandbox.h"
#include "support/TestSupport.h"

#include <QFont>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QStringList paths(std::initializer_list<const char*> names)
{
    QStringList result;
    for (const char* name : names)
        result.append(QString::fromUtf8(name));
    return result;
}

// One setting with a plain reader and writer: its key, its default and a
// value other than the default.
struct PlainSetting {
    const char* key;
    // Both functions take the settings object as an argument, so a value can be written through
    // one object and read through the next. QVariant lets bool and text settings share a table.
    std::function<QVariant(GlobalSettings&)> read;
    std::function<void(GlobalSettings&, const QVariant&)> write;
    QVariant defaultValue;
    QVariant otherValue;
};

template <typename Getter, typename Setter>
PlainSetting boolSetting(const char* key, Getter get, Setter set, bool defaultValue)
{
    // The other value is the negated default, so a getter that ignored the store and returned its
    // default would fail the second read.
    return {key, [get](GlobalSettings& s) { return QVariant((s.*get)()); },
            [set](GlobalSettings& s, const QVariant& v) { (s.*set)(v.toBool()); }, defaultValue, !defaultValue};
}

template <typename Getter, typename Setter>
PlainSetting textSetting(const char* key, Getter get, Setter set, const QString& defaultValue)
{
    // The fixed text must differ from every default passed in, or the read after the write would
    // prove nothing.
    return {key, [get](GlobalSettings& s) { return QVariant((s.*get)()); },
            [set](GlobalSettings& s, const QVariant& v) { (s.*set)(v.toString()); }, defaultValue,
            QStringLiteral("other value")};
}

} // namespace

TEST(SettingsAccessors, PlainSettingsUseTheirKeyAndDefault)
{
    // Depends on the machine, so it is asked for here and not written out. Two of the defaults
    // below are built on it.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    using G = GlobalSettings;
    // The keys are spelled as they are stored, even where the accessor is named differently:
    // sourceCodeReferencesVisible uses "sourceCodeReferencesVisibleVisible". The test compares
    // them literally.
    const PlainSetting settings[] = {
        boolSetting("sendStatisticsEnabled", &G::sendStatisticsEnabled, &G::setSendStatisticsEnabled, false),
        boolSetting("autoUpdatesEnabled", &G::autoUpdatesEnabled, &G::setAutoUpdatesEnabled, true),
        boolSetting("enableBetaUpdates", &G::enableBetaUpdates, &G::setEnableBetaUpdates, false),
        textSetting("feedBack.mail", &G::feedbackMail, &G::setFeedbackMail, QString()),
        boolSetting("reopenLastProjects", &G::reopenLastProjects, &G::setReopenLastProjects, true),
        textSetting("statisticsUUID", &G::statisticsUUID, &G::setStatisticsUUID, QString()),
        textSetting("trackingSession", &G::trackingSession, &G::setTrackingSession, QString()),
        textSetting("uiLanguage", &G::uiLanguage, &G::setUiLanguage, QString()),
        boolSetting("consistencyCheckAgreementAccepted", &G::consistencyCheckAgreementAccepted,
                    &G::setConsistencyCheckAgreementAccepted, false),
        boolSetting("exportApprovedFlags", &G::exportApprovedFlags, &G::setExportApprovedFlags, false),
        boolSetting("exportComments", &G::exportComments, &G::setExportComments, true),
        textSetting("lastAddLanguagePath", &G::lastAddLanguagePath, &G::setLastAddLanguagePath, documents),
        textSetting("lastExportFormat", &G::lastExportFormat, &G::setLastExportFormat, QString()),
        boolSetting("lastExportSelectedOnly", &G::lastExportSelectedOnly, &G::setLastExportSelectedOnly, false),
        textSetting("lastImportExportPath", &G::lastImportExportPath, &G::setLastImportExportPath,
                    documents + QStringLiteral("/translations.csv")),
        textSetting("lastPretranslateService", &G::lastPretranslateService, &G::setLastPretranslateService,
                    QStringLiteral("google")),
        textSetting("lastTranslationSuggestionService", &G::lastTranslationSuggestionService,
                    &G::setLastTranslationSuggestionService, QStringLiteral("google")),
        boolSetting("translationSuggestionsVisible", &G::translationSuggestionsVisible,
                    &G::setTranslationSuggestionsVisible, true),
        boolSetting("showInfoOnSave", &G::showInfoOnSave, &G::setShowInfoOnSave, true),
        boolSetting("showSpellcheckerDownloadIncremental", &G::showSpellcheckerDownloadIncremental,
                    &G::setShowSpellcheckerDownloadIncremental, true),
        boolSetting("similarPhrasesVisible", &G::similarPhrasesVisible, &G::setSimilarPhrasesVisible, true),
        textSetting("sourceCodeEditor", &G::sourceCodeEditor, &G::setSourceCodeEditor, QString()),
        textSetting("sourceCodeEditorParameters", &G::sourceCodeEditorParameters,
                    &G::setSourceCodeEditorParameters, QString()),
        boolSetting("sourceCodeReferencesVisibleVisible", &G::sourceCodeReferencesVisible,
                    &G::setSourceCodeReferencesVisible, false),
        boolSetting("spellCheckerEnabled", &G::spellCheckerEnabled, &G::setSpellCheckerEnabled, true),
        boolSetting("translationSuggestionsAgreementAccepted", &G::translationSuggestionsAgreementAccepted,
                    &G::setTranslationSuggestionsAgreementAccepted, false),
    };
    for (const PlainSetting& setting : settings) {
        SCOPED_TRACE(setting.key);
        // One sandbox for each row: in a shared one allKeys() would also list the keys of the rows
        // before.
        SettingsSandbox sandbox;
        const QString key = QString::fromUtf8(setting.key);
        {
            // The inner scope destroys this object before the next one is created, so the written
            // value has to travel through the store.
            GlobalSettings s;
            EXPECT_EQ(setting.read(s), setting.defaultValue);
            EXPECT_TRUE(s.allKeys().isEmpty()) << "a default was stored";
            setting.write(s, setting.otherValue);
        }
        GlobalSettings s;
        // Exactly one key, and the expected one: the setter wrote under the right name and touched
        // nothing else.
        EXPECT_EQ(s.allKeys(), QStringList{key});
        EXPECT_EQ(setting.read(s), setting.otherValue);
    }
}

TEST(SettingsAccessors, RecentFilesKeepFiveNewestFirstWithoutDuplicates)
{
    SettingsSandbox sandbox;
    GSettings settings;
    EXPECT_EQ(settings.lastRecentFile(), QString());
    // Added from 5 down to 1, so the newest-first list reads 1 to 5.
    for (const char* path : {"/p/5.verba", "/p/4.verba", "/p/3.verba", "/p/2.verba", "/p/1.verba"})
        settings.addRecentFile(QString::fromUtf8(path));
    EXPECT_EQ(settings.recentFileList(), paths({"/p/1.verba", "/p/2.verba", "/p/3.verba", "/p/4.verba", "/p/5.verba"}));

    // A path already in the list moves to the front and is not added twice. The fresh object shows
    // that the new order was stored.
    settings.addRecentFile(QStringLiteral("/p/3.verba"));
    EXPECT_EQ(GSettings().recentFileList(),
              paths({"/p/3.verba", "/p/1.verba", "/p/2.verba", "/p/4.verba", "/p/5.verba"}));

    // The list is full, so the sixth path pushes out the oldest entry, /p/5.verba.
    settings.addRecentFile(QStringLiteral("/p/6.verba"));
    EXPECT_EQ(settings.recentFileList(), paths({"/p/6.verba", "/p/3.verba", "/p/1.verba", "/p/2.verba", "/p/4.verba"}));

    // Paths are compared with case: /P/6.verba is a new entry beside /p/6.verba and pushes out
    // /p/4.verba.
    settings.addRecentFile(QStringLiteral("/P/6.verba"));
    EXPECT_EQ(settings.recentFileList(), paths({"/P/6.verba", "/p/6.verba", "/p/3.verba", "/p/1.verba", "/p/2.verba"}));
    EXPECT_EQ(settings.lastRecentFile(), QStringLiteral("/P/6.verba"));

    // Clearing stores an empty list and does not remove the key.
    settings.clearRecentFiles();
    EXPECT_TRUE(settings.contains(QStringLiteral("recentFileList")));
    EXPECT_TRUE(settings.recentFileList().isEmpty());
}

TEST(SettingsAccessors, AppendingListsSkipEntriesAlreadyThere)
{
    SettingsSandbox sandbox;
    GSettings settings;
    settings.addSkippedVersion(QStringLiteral("5.8.0"));
    settings.addSkippedVersion(QStringLiteral("5.7.1"));
    // The repeated version is ignored and keeps its place. New entries go to the end here, unlike
    // in the list of recent files.
    settings.addSkippedVersion(QStringLiteral("5.8.0"));
    EXPECT_EQ(settings.value(QStringLiteral("updater/skippedversions")).toStringList(), paths({"5.8.0", "5.7.1"}));

    EXPECT_TRUE(settings.shouldDisplayHelpItem(QStringLiteral("intro")));
    settings.markHelpItemDisplayed(QStringLiteral("intro"));
    settings.markHelpItemDisplayed(QStringLiteral("intro"));
    EXPECT_FALSE(settings.shouldDisplayHelpItem(QStringLiteral("intro")));
    // Item names are compared with case, so "Intro" still counts as not displayed.
    EXPECT_TRUE(settings.shouldDisplayHelpItem(QStringLiteral("Intro")));
    EXPECT_EQ(settings.value(QStringLiteral("displayedHelpItems")).toStringList(), paths({"intro"}));
}

TEST(SettingsAccessors, CheckFirstStartAnswersTrueOnceAndRecordsTheDay)
{
    SettingsSandbox sandbox;
    EXPECT_TRUE(GSettings().firstStartDate().isNull());
    // The day is taken before and after the call, because midnight may pass in between. Either
    // date is then correct.
    const QDate before = QDate::currentDate();
    EXPECT_TRUE(GSettings().checkFirstStart());
    const QDate after = QDate::currentDate();
    // Every call uses a new temporary object, so the answer can turn to false only through what
    // the first call stored.
    EXPECT_FALSE(GSettings().checkFirstStart());
    EXPECT_FALSE(GSettings().checkFirstStart());

    const QDate recorded = GSettings().firstStartDate();
    EXPECT_TRUE(recorded == before || recorded == after) << recorded.toString().toStdString();
    EXPECT_FALSE(GSettings().firstStart());
}

TEST(SettingsAccessors, UsageCountersLiveInTheirGroup)
{
    SettingsSandbox sandbox;
    GSettings settings;
    EXPECT_EQ(settings.usageCounter(QStringLiteral("x")), 0);
    EXPECT_EQ(settings.incrementUsageCounter(QStringLiteral("x")), 1);
    // Read by its full path from the root, which works only if the increment has left the group
    // again. Otherwise the key would be looked up inside usageStatistics.
    EXPECT_EQ(settings.value(QStringLiteral("usageStatistics/x")), QVariant(1));
    EXPECT_EQ(settings.incrementUsageCounter(QStringLiteral("x")), 2);
    EXPECT_EQ(GSettings().usageCounter(QStringLiteral("x")), 2);
}

TEST(SettingsAccessors, CrashLoggerLastCheckDefaultsToNowWithoutStoringIt)
{
    SettingsSandbox sandbox;
    GSettings settings;
    // The default is the current time, so it cannot be compared exactly. It has to lie between two
    // readings of the clock.
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime read = settings.crashLoggerLastCheck();
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_TRUE(before <= read && read <= after);
    EXPECT_FALSE(settings.contains(QStringLiteral("crashlogger-last-check")));

    // Has no seconds or milliseconds, so the comparison does not depend on how finely the stored
    // form keeps the time.
    const QDateTime stored(QDate(2024, 2, 29), QTime(13, 5));
    settings.setCrashLoggerLastCheck(stored);
    EXPECT_EQ(GSettings().crashLoggerLastCheck(), stored);
}

TEST(SettingsAccessors, TrackingAgreementIsRememberedByTheDigestOfItsWording)
{
    SettingsSandbox sandbox;
    // The "ü" makes the digest depend on the encoding: it is two bytes in UTF-8 and one in
    // Latin-1, so hashing other bytes would miss the expected value.
    const QString text = QStringLiteral("Nutzungsdaten dürfen gesendet werden.");
    // The MD5 of the UTF-8 bytes, as md5sum prints it.
    const QString digest = QStringLiteral("60b06e571eeaed3e215f249816fe3d5c");
    // The well-known MD5 test value for "abc", which is plain ASCII and so checks the hash apart
    // from the encoding.
    EXPECT_EQ(GSettings::agreementDigest(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));

    GSettings settings;
    EXPECT_FALSE(settings.trackingAgreementPresented(text));
    settings.setTrackingAgreementPresented(text);
    // Repeated on purpose: the same wording must not add its digest a second time.
    settings.setTrackingAgreementPresented(text);
    EXPECT_TRUE(settings.trackingAgreementPresented(text));
    EXPECT_EQ(settings.value(QStringLiteral("trackingAgreementPresented")).toStringList(), QStringList{digest});

    // One more character gives another digest, so the changed wording counts as not yet presented.
    // The old digest stays, which makes two entries.
    const QString reworded = text + QLatin1Char('!');
    EXPECT_FALSE(settings.trackingAgreementPresented(reworded));
    settings.setTrackingAgreementPresented(reworded);
    EXPECT_EQ(settings.value(QStringLiteral("trackingAgreementPresented")).toStringList().size(), 2);
}

TEST(SettingsAccessors, SplitTestValuesLiveInTheGroupTest)
{
    for (bool inMemory : {false, true}) {
        SCOPED_TRACE(inMemory ? "in-memory mode" : "normal mode");
        SettingsSandbox sandbox;
        // The mode is a static switch and not part of one object, so each pass sets it explicitly,
        // false included, before the settings object is created.
        GSettingsBase::setInMemoryMode(inMemory);
        GSettings settings;
        EXPECT_FALSE(settings.hasTestValue(QStringLiteral("onboarding")));
        EXPECT_EQ(settings.testValue(QStringLiteral("onboarding")), QString());
        settings.setTestValue(QStringLiteral("onboarding"), QStringLiteral("short"));
        EXPECT_TRUE(settings.hasTestValue(QStringLiteral("onboarding")));
        EXPECT_EQ(settings.testValue(QStringLiteral("onboarding")), QStringLiteral("short"));
        // Each call closes the group again.
        EXPECT_EQ(settings.allKeys(), QStringList{QStringLiteral("test/onboarding")});
    }
}

TEST(SettingsAccessors, LastFilterExpressionsKeepFiveAndNeverMoveAnEqualEntry)
{
    SettingsSandbox sandbox;
    GlobalSettings settings;
    // Each call builds a new list, so two filters with the same number are equal by content and
    // not by identity.
    const auto filter = [](int n) { return QVariant(QVariantList{QStringLiteral("text"), n}); };
    for (int n = 5; n >= 1; --n)
        settings.addLastFilterExpression(filter(n));
    const QVariantList five{filter(1), filter(2), filter(3), filter(4), filter(5)};
    EXPECT_EQ(settings.lastFilterExpressions(), five);

    // Filter 4 is already in fourth place and stays there. A recent file added again would move to
    // the front instead.
    settings.addLastFilterExpression(filter(4));
    EXPECT_EQ(settings.lastFilterExpressions(), five);

    // An unknown filter goes to the front, and filter 5, the last of the five, drops out.
    settings.addLastFilterExpression(filter(6));
    EXPECT_EQ(GlobalSettings().lastFilterExpressions(),
              (QVariantList{filter(6), filter(1), filter(2), filter(3), filter(4)}));
}

TEST(SettingsAccessors, EditorFontFallsBackToTheDefaultFont)
{
    SettingsSandbox sandbox;
    GlobalSettings settings;
    EXPECT_EQ(settings.editorFont(), QFont());
    // An empty text under the key counts as no font, just like a missing key.
    settings.setValue(QStringLiteral("editorFont"), QString());
    EXPECT_EQ(settings.editorFont(), QFont());

    QFont font(QStringLiteral("Monospace"), 13);
    settings.setEditorFont(font);
    EXPECT_EQ(settings.value(QStringLiteral("editorFont")).toString(), font.toString());
    EXPECT_EQ(GlobalSettings().editorFont().toString(), font.toString());

    // Resetting removes the key and does not store the default font, so later reads fall back
    // again.
    settings.resetEditorFont();
    EXPECT_FALSE(settings.contains(QStringLiteral("editorFont")));
    EXPECT_EQ(settings.editorFont(), QFont());
}

TEST(SettingsAccessors, EditorFontWithoutAFamilyReadsBackItsSizeAndStyle)
{
    SettingsSandbox sandbox;
    QFont font;
    // Without a family the stored text begins with a comma. A reader that took an empty first
    // field for "no font" would lose the size and the italic style.
    font.setFamilies({});
    font.setPointSize(15);
    font.setItalic(true);
    // Guards the premise: if the text did not begin with a comma, the checks below would pass
    // without testing this case.
    ASSERT_TRUE(font.toString().startsWith(QLatin1Char(','))) << "an empty first field";
    GlobalSettings().setEditorFont(font);
    const QFont read = GlobalSettings().editorFont();
    EXPECT_EQ(read.family(), QString());
    EXPECT_EQ(read.pointSize(), 15);
    EXPECT_TRUE(read.italic());
    EXPECT_EQ(read.toString(), font.toString());

    // This also begins with a comma but cannot be parsed as a font, so the empty first field alone
    // must not make a text acceptable.
    GlobalSettings().setValue(QStringLiteral("editorFont"), QStringLiteral(",not a font"));
    EXPECT_EQ(GlobalSettings().editorFont(), QFont()) << "still the default for a damaged text";
}

// The fields of the editor read the font through a copy kept between
// changes: every way the store can change must reach it, or a field shows
// an old font (or one of another test's store).
TEST(SettingsAccessors, TheKeptEditorFontFollowsEveryChangeOfTheStore)
{
    SettingsSandbox sandbox;
    const QFont mono(QStringLiteral("Monospace"), 13);
    const QFont serif(QStringLiteral("Serif"), 9);
    // Declared after the outer sandbox and therefore destroyed before it, so the two are undone in
    // reverse order even if the test ends early.
    std::unique_ptr<SettingsSandbox> inner;
    // The steps build on each other and must keep their order. The mono font stored by "set again"
    // is what the store shows once in-memory mode ends, and again once the inner sandbox is gone.
    const struct {
        const char* step;
        std::function<void()> act;
        QFont expected;
    } steps[] = {
        {"nothing stored", [] {}, QFont()},
        {"set", [&] { GlobalSettings().setEditorFont(mono); }, mono},
        {"written under its key by another object",
         [&] { GSettings().setValue(QStringLiteral("editorFont"), serif.toString()); }, serif},
        {"reset", [] { GlobalSettings().resetEditorFont(); }, QFont()},
        {"set again", [&] { GlobalSettings().setEditorFont(mono); }, mono},
        {"in-memory mode on, then set", [&] {
             // The mode goes on before the write, so serif is held in memory only and the stored
             // mono font survives underneath.
             GSettingsBase::setInMemoryMode(true);
             GlobalSettings().setEditorFont(serif);
         }, serif},
        {"in-memory mode off drops the change", [] { GSettingsBase::setInMemoryMode(false); }, mono},
        {"a fresh sandbox", [&] { inner = std::make_unique<SettingsSandbox>(); }, QFont()},
        {"back in the outer sandbox", [&] { inner.reset(); }, mono},
    };
    for (const auto& step : steps) {
        step.act();
        // The first check reads the store through a new object, the next one goes through the kept
        // copy. Their agreement shows that the copy noticed the change.
        EXPECT_EQ(GlobalSettings().editorFont().toString(), step.expected.toString()) << step.step;
        EXPECT_EQ(GlobalSettings::currentEditorFont().toString(), step.expected.toString()) << step.step;
        // The first call may have refreshed the copy, so a second one checks what that refresh
        // left behind.
        EXPECT_EQ(GlobalSettings::currentEditorFont().toString(), step.expected.toString())
            << step.step << ", read twice";
    }
}

namespace {

// A loader that does just enough for a Project to be built: it supplies framework information, and
// its load and save do nothing, so the languages come solely from the test.
class LanguagesLoader : public IFileLoader
{
public:
    // The pointer refers to a member, so it is valid only as long as the loader lives and the
    // caller must not delete it.
    IFrameworkInfo* frameworkInfo() override { return &m_info; }
    void loadTranslationFile(const QString&, const QString&, QObject*, const QString&) override {}
    void saveTranslationFile(const QSharedPointer<Project>&, const QString&, FolderNode*, IErrorReporter*) override {}

private:
    FrameworkInfo m_info;
};

} // namespace

TEST(SettingsAccessors, LanguageListsDefaultToTheProjectsOwnLanguages)
{
    // The shared pointer takes ownership of the loader, which thus lives as long as something
    // still holds it.
    Project project(QSharedPointer<IFileLoader>(new LanguagesLoader()));
    for (const char* code : {"fr", "de", "en"}) {
        auto* language = new Language(&project);
        language->codeProperty()->setValue(QString::fromUtf8(code));
        project.languages()->add(static_cast<Property*>(language));
    }
    // Embedded source texts leave the primary language out of the default.
    project.primaryLanguageProperty()->setValue(QStringLiteral("en"));
    // Together with the primary language set above, this removes "en" from the default lists.
    project.embeddedSourceTextsProperty()->setValue(true);
    // The languages were added as fr, de, en, but the default comes back as de, fr: it does not
    // follow the order of adding.
    const QStringList projectCodes{QStringLiteral("de"), QStringLiteral("fr")};
    const QStringList stored{QStringLiteral("it")};

    using Reader = QStringList (GlobalSettings::*)(const Project*) const;
    using Writer = void (GlobalSettings::*)(const QStringList&);
    // Pointers to members let both settings run through the same steps. The reader takes the
    // project because its default comes from there, while the writer needs only the list.
    const struct
    {
        const char* key;
        Reader read;
        Writer write;
    } lists[] = {
        {"lastExportLanguages", &GlobalSettings::lastExportLanguages, &GlobalSettings::setLastExportLanguages},
        {"lastImportLanguages", &GlobalSettings::lastImportLanguages, &GlobalSettings::setLastImportLanguages},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.key);
        SettingsSandbox sandbox;
        GlobalSettings settings;
        EXPECT_EQ((settings.*list.read)(&project), projectCodes);
        EXPECT_TRUE(settings.allKeys().isEmpty()) << "a default was stored";
        (settings.*list.write)(stored);
        EXPECT_EQ(settings.allKeys(), QStringList{QString::fromUtf8(list.key)});
        // "it" is not a language of the project and is returned all the same: a stored list
        // replaces the default and is not filtered by the project.
        EXPECT_EQ((GlobalSettings().*list.read)(&project), stored);
        // Without an open project: what is stored, and nothing by default.
        EXPECT_EQ((GlobalSettings().*list.read)(nullptr), stored);
        // With the key gone and no project there is nothing to derive a default from, so the
        // reader must accept the null pointer and return an empty list.
        settings.remove(QString::fromUtf8(list.key));
        EXPECT_EQ((GlobalSettings().*list.read)(nullptr), QStringList());
    }
}
