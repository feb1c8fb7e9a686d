/*
 * Checks how the languages of a project are added, removed, renamed and chosen as source language.
 * Each test builds a project around a stub loader, fills it with raw languages, one package and
 * two concepts, calls LanguageTools and reads the outcome back from the project. The setup leaves
 * the undo stack empty, so tests can compare its count with zero after a refused call. Calls that
 * set or choose a source language also answer through a reload flag, which is often preset to the
 * opposite of the expected value so that an untouched flag is noticed.
 */
#include "model/Language.h"
#include "model/Translation.h"
#include "project/LanguageTools.h"
#include "project/TranslationFileCandidates.h"
#include "property/GUndoStack.h"
#include "property/PropertyValues.h"

#include "OpsTestSupport.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ModelTestSupport;
using namespace OpsTestSupport;

namespace {

// Answers every inspection with what the test put in, as a PO loader reports
// a file whose msgids are source texts.
class InspectingLoader : public TestFileLoader
{
public:
    using TestFileLoader::TestFileLoader;

    // Both path arguments are ignored, so the answer is the same for any file. Target language and
    // format are cleared, which leaves the source language and the plain-text flag as the two
    // things a test can vary.
    bool inspectTranslationFile(const QString&, const QString&, QString& sourceLanguage, QString& targetLanguage,
                                QString& format, bool& idsArePlainText) override
    {
        sourceLanguage = reportedSource;
        targetLanguage = QString();
        format = QString();
        idsArePlainText = plainTextIds;
        return true;
    }

    // Left empty, it stands for a file that names no source language. A test has to set it after
    // makeProjectWith, because each new project gets a fresh loader.
    QString reportedSource;
    bool plainTextIds = false;
};

// Holds one project at a time. The concept pointers belong to the tree built by the last fill, so
// a test that makes another project must call fill again before it uses them.
class LanguageToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        createDefaultPrototypes();
        makeProjectWith(gettextDefinition());
    }

    // Replaces the project and its loader together. The definition text decides which framework
    // the project has, so tests that need another framework or extra keys call this again after
    // SetUp.
    void makeProjectWith(const QString& definition)
    {
        // The shared pointer in the next statement takes ownership. The raw pointer is kept just
        // so that a test can change the answers later, and it must not be deleted here.
        loader = new InspectingLoader(definition);
        project = ProjectPtr(new Project(QSharedPointer<IFileLoader>(loader)));
    }

    // Languages, one package "main" and two IDs with a text in every language.
    void fill(const QStringList& codes)
    {
        // The codes are added in the order given, while the tests expect languageCodes to return
        // them sorted.
        for (const QString& code : codes)
            addLanguage(project.data(), code);
        PackageNode* main = addPackageWithNode(project.data(), QStringLiteral("main"), codes);
        // The texts follow the pattern code:name, for example "fr-FR:a", so a test can tell later
        // which language a text was first written for.
        a = addConcept(main, QStringLiteral("a"), codes);
        b = addConcept(main, QStringLiteral("b"), codes);
    }

    // Sets the two properties directly and does not add the language, so the source code should
    // already be among those passed to fill.
    void makeEmbedded(const QString& source)
    {
        project->primaryLanguageProperty()->setValue(source);
        project->embeddedSourceTextsProperty()->setValue(true);
    }

    int undoCount() const { return project->undoStack()->count(); }

    // Not owned; it is valid as long as the project that shares the loader.
    InspectingLoader* loader = nullptr;
    ProjectPtr project;
    ConceptNode* a = nullptr;
    ConceptNode* b = nullptr;
};

TEST_F(LanguageToolsTest, AddLanguageGivesEveryIdAnEmptyTranslationAndIgnoresKnownOrEmptyCodes)
{
    fill({QStringLiteral("de-DE")});
    LanguageTools tools(project);

    // One call with a code the project has and one with an empty code. Both must be dropped
    // without an undo entry or a second de-DE.
    tools.addLanguage(QStringLiteral("de-DE"));
    tools.addLanguage(QString());
    EXPECT_EQ(undoCount(), 0);
    EXPECT_EQ(project->languageCodes(1), QStringList{QStringLiteral("de-DE")});

    tools.addLanguage(QStringLiteral("fr-FR"));
    EXPECT_EQ(project->languageCodes(1), (QStringList{QStringLiteral("de-DE"), QStringLiteral("fr-FR")}));
    // Both concepts are checked because the new language has to reach each ID, not just the first.
    // The null check is an ASSERT since the next line dereferences the translation.
    for (ConceptNode* concept : {a, b}) {
        ASSERT_NE(concept->translation(QStringLiteral("fr-FR"), QString()), nullptr);
        EXPECT_EQ(concept->translation(QStringLiteral("fr-FR"), QString())->text(), QString());
    }
}

TEST_F(LanguageToolsTest, RemoveLanguageTakesItsTranslationsAlong)
{
    fill({QStringLiteral("de-DE"), QStringLiteral("fr-FR")});
    LanguageTools tools(project);
    // it-IT is not a project language, so the call must leave the undo stack untouched.
    tools.removeLanguage(QStringLiteral("it-IT"));
    EXPECT_EQ(undoCount(), 0);

    tools.removeLanguage(QStringLiteral("fr-FR"));
    EXPECT_EQ(project->languageCodes(1), QStringList{QStringLiteral("de-DE")});
    EXPECT_EQ(languagesOf(a), QStringList{QStringLiteral("de-DE")});
    EXPECT_EQ(languagesOf(b), QStringList{QStringLiteral("de-DE")});
}

TEST_F(LanguageToolsTest, RenamedLanguageMovesToItsSortedPlace)
{
    fill({QStringLiteral("de-DE"), QStringLiteral("fr-FR")});
    LanguageTools tools(project);
    // Merging two languages is not possible by renaming: de-DE is taken, so fr-FR stays. The
    // second call fails for the other reason, since it-IT is not there to rename.
    tools.renameLanguage(QStringLiteral("fr-FR"), QStringLiteral("de-DE"));
    tools.renameLanguage(QStringLiteral("it-IT"), QStringLiteral("es-ES"));
    EXPECT_EQ(undoCount(), 0) << "a taken new code or a missing old one changes nothing";

    // de-CH sorts before de-DE, whereas fr-FR came after it. The rename therefore has to move the
    // entry from second to first place, in the project's list and in the translations of each
    // concept.
    tools.renameLanguage(QStringLiteral("fr-FR"), QStringLiteral("de-CH"));
    EXPECT_EQ(project->languageCodes(1), (QStringList{QStringLiteral("de-CH"), QStringLiteral("de-DE")}));
    EXPECT_NE(project->language(QStringLiteral("de-CH")), nullptr);
    EXPECT_EQ(languagesOf(a), (QStringList{QStringLiteral("de-CH"), QStringLiteral("de-DE")}));
    // The text still reads "fr-FR:a", which shows that the translation was kept under its new code
    // and not replaced by an empty one.
    EXPECT_EQ(a->translation(QStringLiteral("de-CH"), QString())->text(), QStringLiteral("fr-FR:a"));
}

TEST_F(LanguageToolsTest, EmbeddedSourceLanguageChangedWithFlagKeptRenamesEveryTranslation)
{
    fill({QStringLiteral("de-DE"), QStringLiteral("en-US")});
    makeEmbedded(QStringLiteral("en-US"));
    bool reload = true;

    // The flag stays on and just the code changes from en-US to en-GB. Since en-GB is not yet a
    // project language, the existing embedded language is renamed, and no reload is asked for.
    LanguageTools(project).setSourceLanguage(QStringLiteral("en-GB"), true, reload);

    EXPECT_FALSE(reload);
    EXPECT_EQ(project->primaryLanguageProperty()->value(), QStringLiteral("en-GB"));
    EXPECT_TRUE(project->embeddedSourceTexts());
    EXPECT_EQ(project->languageCodes(1), (QStringList{QStringLiteral("de-DE"), QStringLiteral("en-GB")}));
    // The renamed language must still be found by code.
    EXPECT_NE(project->language(QStringLiteral("en-GB")), nullptr);
    // The old code must no longer be found either, otherwise the project would answer for two
    // embedded languages where it has one.
    EXPECT_EQ(project->language(QStringLiteral("en-US")), nullptr);
    for (ConceptNode* concept : {a, b}) {
        SCOPED_TRACE(concept->name().toStdString());
        EXPECT_TRUE(concept->translations(QStringLiteral("en-US")).isEmpty());
        // Exactly one translation may carry the new code; two would mean that one was added beside
        // the renamed one.
        ASSERT_EQ(concept->translations(QStringLiteral("en-GB")).size(), 1);
        EXPECT_EQ(concept->translations(QStringLiteral("en-GB")).first()->text(),
                  QStringLiteral("en-US:") + concept->name());
    }

    // Undoing here must not bring en-US back. A caller that wants the change as one undo step has
    // to open the macro around the call.
    project->undoStack()->undo();
    EXPECT_EQ(project->primaryLanguageProperty()->value(), QStringLiteral("en-GB"))
        << "the operation opened no macro of its own";
}

TEST_F(LanguageToolsTest, EmbeddedFlagSwitchedOffRemovesTheSourceLanguage)
{
    fill({QStringLiteral("de-DE"), QStringLiteral("en-US")});
    makeEmbedded(QStringLiteral("en-US"));
    bool reload = true;

    // en-US existed as the language of the embedded texts. With the flag off and de-DE as the new
    // source it has no place left, so it goes together with its translations.
    LanguageTools(project).setSourceLanguage(QStringLiteral("de-DE"), false, reload);

    EXPECT_EQ(project->primaryLanguageProperty()->value(), QStringLiteral("de-DE"));
    EXPECT_FALSE(project->embeddedSourceTexts());
    EXPECT_EQ(project->languageCodes(1), QStringList{QStringLiteral("de-DE")});
    EXPECT_EQ(languagesOf(a), QStringList{QStringLiteral("de-DE")});
}

TEST_F(LanguageToolsTest, SwitchingToEmbeddedTextsInANewLanguageAddsItAndAsksForReload)
{
    fill({QStringLiteral("de-DE")});
    bool reload = false;

    // en-US is in neither the language list nor the concepts yet, so this call has to create it,
    // unlike the rename from one embedded language to another.
    LanguageTools(project).setSourceLanguage(QStringLiteral("en-US"), true, reload);

    EXPECT_TRUE(reload);
    EXPECT_TRUE(project->embeddedSourceTexts());
    EXPECT_EQ(project->languageCodes(1), (QStringList{QStringLiteral("de-DE"), QStringLiteral("en-US")}));
    // With argument 0 the list leaves out the embedded source language, with 1 it includes it.
    // Here that is the difference between one and two codes.
    EXPECT_EQ(project->languageCodes(0), QStringList{QStringLiteral("de-DE")});
    ASSERT_NE(a->translation(QStringLiteral("en-US"), QString()), nullptr);
}

TEST_F(LanguageToolsTest, RefusedOrUnchangedSourceLanguageChangesNothing)
{
    fill({QStringLiteral("de-DE")});
    project->primaryLanguageProperty()->setValue(QStringLiteral("de-DE"));
    // Three ways to end up with no change: a code the project lacks while the flag is off, an
    // empty code with the flag on, and values equal to the present ones.
    const struct
    {
        const char* name;
        QString code;
        bool embedded;
    } cases[] = {
        {"not a project language, not embedded", QStringLiteral("fr-FR"), false},
        {"empty code, embedded", QString(), true},
        {"the current state", QStringLiteral("de-DE"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Preset to true, so the call must write false even when it returns early.
        bool reload = true;
        LanguageTools(project).setSourceLanguage(c.code, c.embedded, reload);
        EXPECT_FALSE(reload);
        EXPECT_EQ(undoCount(), 0);
        EXPECT_EQ(project->primaryLanguageProperty()->value(), QStringLiteral("de-DE"));
        EXPECT_EQ(project->languageCodes(1), QStringList{QStringLiteral("de-DE")});
    }
}

TEST_F(LanguageToolsTest, ReloadFollowsTheFrameworkWhenNoLanguageIsAdded)
{
    for (const bool requiresReload : {false, true}) {
        SCOPED_TRACE(requiresReload);
        // The framework definition carries the key as a JSON boolean, so the two rounds differ in
        // that value alone.
        makeProjectWith(gettextDefinition(QStringLiteral(R"("requires-reload-on-source-language-change": %1)")
                                              .arg(requiresReload ? QStringLiteral("true") : QStringLiteral("false"))));
        fill({QStringLiteral("de-DE"), QStringLiteral("fr-FR")});
        // Starts as the opposite of the expected answer in both rounds.
        bool reload = !requiresReload;
        LanguageTools tools(project);
        tools.setSourceLanguage(QStringLiteral("fr-FR"), false, reload);
        EXPECT_EQ(reload, requiresReload);
        // Clearing a source language that is not embedded takes away the choice but keeps both
        // languages.
        tools.clearSourceLanguage();
        EXPECT_FALSE(project->hasPrimaryLanguage());
        EXPECT_EQ(project->languageCodes(1).size(), 2);
    }
}

// The controller has assigned the added files (so their languages are
// project languages) before it asks for a source language.
TEST_F(LanguageToolsTest, ChooseSourceLanguageFromTheAddedFiles)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("de.po"));
    // The bytes hold one entry with empty msgid and msgstr. What the inspection reports comes from
    // the loader's fields, not from this content; fr.po is never written and serves as a path
    // alone.
    TestSupport::writeBytes(file, "msgid \"\"\nmsgstr \"\"\n");
    const QString other = dir.filePath(QStringLiteral("fr.po"));

    // With plain-text IDs the reported language wins, and it becomes embedded if the project lacks
    // it. With nothing reported and one file, en-US is taken as embedded unless the project
    // already has it, in which case no source is chosen. Two files, or IDs that are keys, lead to
    // a language of the added files: de-DE for the pair, fr-FR for fr.po alone, even though en-US
    // is reported there. The json framework and an empty file list choose nothing.
    const struct
    {
        const char* name;
        QString framework;
        QStringList projectCodes;
        QStringList paths;
        QStringList languages;
        bool plainTextIds;
        QString reportedSource;
        QString expectedSource;
        bool expectedEmbedded;
    } cases[] = {
        {"plain-text IDs, nothing reported, one file", QStringLiteral("gettext"), {QStringLiteral("de-DE")},
         {file}, {QStringLiteral("de-DE")}, true, QString(), QStringLiteral("en-US"), true},
        {"plain-text IDs, nothing reported, en-US in the project", QStringLiteral("gettext"),
         {QStringLiteral("de-DE"), QStringLiteral("en-US")}, {file}, {QStringLiteral("de-DE")}, true, QString(),
         QString(), false},
        {"plain-text IDs, reported language not in the project", QStringLiteral("gettext"),
         {QStringLiteral("de-DE")}, {file}, {QStringLiteral("de-DE")}, true, QStringLiteral("fr-FR"),
         QStringLiteral("fr-FR"), true},
        {"plain-text IDs, reported language in the project", QStringLiteral("gettext"),
         {QStringLiteral("de-DE"), QStringLiteral("fr-FR")}, {file}, {QStringLiteral("de-DE")}, true,
         QStringLiteral("fr-FR"), QStringLiteral("fr-FR"), false},
        {"plain-text IDs, nothing reported, two files", QStringLiteral("gettext"),
         {QStringLiteral("de-DE"), QStringLiteral("fr-FR")}, {file, other},
         {QStringLiteral("de-DE"), QStringLiteral("fr-FR")}, true, QString(), QStringLiteral("de-DE"), false},
        {"keys, one file", QStringLiteral("gettext"), {QStringLiteral("de-DE"), QStringLiteral("fr-FR")},
         {other}, {QStringLiteral("fr-FR")}, false, QStringLiteral("en-US"), QStringLiteral("fr-FR"), false},
        {"keys, two files", QStringLiteral("gettext"), {QStringLiteral("fr-FR"), QStringLiteral("de-DE")},
         {file, other}, {QStringLiteral("de-DE"), QStringLiteral("fr-FR")}, false, QString(),
         QStringLiteral("de-DE"), false},
        {"another framework", QStringLiteral("json"), {QStringLiteral("de-DE")}, {file}, {QStringLiteral("de-DE")},
         true, QString(), QString(), false},
        {"no file", QStringLiteral("gettext"), {QStringLiteral("de-DE")}, {}, {}, true, QString(), QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new project per row keeps a source language chosen in one row from blocking the choice
        // in the next.
        makeProjectWith(ModelTestSupport::definition(c.framework));
        fill(c.projectCodes);
        // Has to come before the candidates are set up, so that an inspection made there already
        // sees the values of this row.
        loader->plainTextIds = c.plainTextIds;
        loader->reportedSource = c.reportedSource;
        TranslationFileCandidates candidates(project);
        candidates.setSingleFile(file);

        bool reload = true;
        LanguageTools(project).chooseSourceLanguage(c.paths, c.languages, candidates, reload);

        EXPECT_EQ(project->primaryLanguageProperty()->value(), c.expectedSource);
        EXPECT_EQ(project->embeddedSourceTexts(), c.expectedEmbedded);
        EXPECT_EQ(reload, c.expectedEmbedded) << "only an added embedded language needs a reload here";
        if (c.expectedEmbedded) {
            EXPECT_NE(project->language(c.expectedSource), nullptr);
        }
    }
}

TEST_F(LanguageToolsTest, ChooseSourceLanguageLeavesAChosenOneAlone)
{
    fill({QStringLiteral("de-DE"), QStringLiteral("fr-FR")});
    project->primaryLanguageProperty()->setValue(QStringLiteral("fr-FR"));
    TranslationFileCandidates candidates(project);
    bool reload = true;
    // The file's language is de-DE, yet the earlier choice of fr-FR stands. The path need not
    // exist for this, and the candidates are left without a file.
    LanguageTools(project).chooseSourceLanguage({QStringLiteral("/x/de.po")}, {QStringLiteral("de-DE")}, candidates,
                                                reload);
    EXPECT_FALSE(reload);
    EXPECT_EQ(project->primaryLanguageProperty()->value(), QStringLiteral("fr-FR"));
    EXPECT_EQ(undoCount(), 0);
}

} // namespace
