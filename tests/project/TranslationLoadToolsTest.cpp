/*
 * Checks how TranslationLoadTools carries translations from loader scripts or real files through a
 * buffer into the concept tree of a project. Data takes the order read, ID check, source text
 * check, conflict handling, merge and clearing of the buffer; loadStep() runs that whole chain,
 * while some tests stop halfway or hand entries straight to applyEntries(). The scripted tests
 * build a PipelineProject of their own, with a recording reporter whose errors and warnings are
 * compared afterwards. Results are read back from the tree by the small helpers at the top, by
 * language, plural form, sort ID and concept path.
 */
#include "project/TranslationLoadTools.h"

#include "project/PipelineTestSupport.h"

#include "formats/FileLoaderPO.h"
#include "model/CollectNodesVisitor.h"
#include "model/ConceptParameters.h"
#include "property/GUndoStack.h"


#include <gtest/gtest.h>

using namespace PipelineTestSupport;

namespace {

using Entry = TranslationBuffer::Entry;
using Importer = TranslationImporterObject;

// The package is kept apart from the ID path: entry({"a"}, ...) ends up at the tree path pkg/a, so
// callers must not put "pkg" into idPath.
Entry entry(const QStringList& idPath, const QString& text, const QString& pluralForm = QString())
{
    Entry e;
    e.package = QStringLiteral("pkg");
    e.idPath = idPath;
    e.text = text;
    e.pluralForm = pluralForm;
    return e;
}

// The controller's load step: read, check, merge, forget.
bool loadStep(TranslationLoadTools& tools, const Project& project, bool reload)
{
    // The read result is kept and not acted on at once, because one unreadable file must not stop
    // the others from being merged. The step then returns false although translations have
    // arrived, as the PO test at the end expects.
    const bool read = tools.readTranslationFiles(project.translationFilePaths());
    bool merged = false;
    // The && chain fixes the order and stops at the first failed check, so later checks don't
    // report on data already refused and loadTranslations() is not reached.
    if (tools.validateTranslationIds() && tools.checkSourceTexts() && tools.handleConflicts(reload)) {
        tools.loadTranslations(reload);
        // Says that the merge ran, not that every entry found its place; a test that cares about
        // the latter calls loadTranslations() itself.
        merged = true;
    }
    // Runs after a failed check too, so that a second loadStep() on the same tools starts without
    // entries left from the first.
    tools.clearBuffer();
    return read && merged;
}

// Turns pairs of ID path and text into a script that adds them in list order, which matters
// because sort IDs follow that order.
ScriptedLoader::Script texts(const QList<QPair<QStringList, QString>>& idsAndTexts)
{
    // The list is captured by value: the script is run later, when the files are read, and by then
    // the temporary list of the caller is gone.
    return [idsAndTexts](Importer& importer) {
        for (const auto& [id, text] : idsAndTexts)
            importer.addTranslation(id, text);
    };
}

QString text(const ConceptNode* concept, const char* language, const char* pluralForm = "")
{
    const Translation* translation =
        concept->translation(QString::fromUtf8(language), QString::fromUtf8(pluralForm));
    return translation ? translation->text() : QStringLiteral("<none>");
}

// Looks at the translation without a plural form. The -1 stands for a missing translation; tests
// for one that exists but has no position compare with Translation::noSortId.
int sortId(const ConceptNode* concept, const char* language)
{
    const Translation* translation = concept->translation(QString::fromUtf8(language), QString());
    return translation ? translation->sortId() : -1;
}

// Joins with a slash, so that a dot inside a node name stays visible: pkg/menu/save has three
// levels, pkg/menu.save has two. The order is that of the visitor, so a caller that expects
// several paths must know it or sort.
QStringList conceptPaths(const Project& project)
{
    QStringList paths;
    for (const ConceptNode* concept : CollectNodesVisitor::collectConceptNodes(project.folderNode()))
        paths << concept->treePath().join(QLatin1Char('/'));
    return paths;
}

} // namespace

// Positions run over the whole list, overwritten entries included: a takes 0, b takes 1, and the
// second a replaces the text and takes 2. That leaves a behind b, with no entry at 0.
TEST(TranslationLoadTools, LaterEntriesWinAndSortIdsCountPerList)
{
    PipelineProject p(pipelineDefinition(QStringLiteral("flat"), false, false));
    p.package(QStringLiteral("pkg"));
    TranslationLoadTools tools(p.project, &p.reporter);
    ASSERT_TRUE(tools.applyEntries(QStringLiteral("de"),
                                   {entry({"a"}, "first"), entry({"b"}, "B"), entry({"a"}, "third")}));
    const ConceptNode* a = p.concept({"pkg", "a"});
    const ConceptNode* b = p.concept({"pkg", "b"});
    // Both pointers are checked here because text() and sortId() dereference the concept without a
    // test.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(text(a, "de"), QStringLiteral("third"));
    EXPECT_EQ(sortId(a, "de"), 2);
    EXPECT_EQ(sortId(b, "de"), 1);

    // The next list starts again at 0, and a plural form gets a translation of its own.
    ASSERT_TRUE(tools.applyEntries(QStringLiteral("de"), {entry({"b"}, "B2"), entry({"b"}, "Bs", "other")}));
    EXPECT_EQ(sortId(b, "de"), 0);
    EXPECT_EQ(text(b, "de", "other"), QStringLiteral("Bs"));
    // The plural form is the second entry of its list, so it gets 1, counted in the same sequence
    // as the plain form and not in one of its own.
    EXPECT_EQ(b->translation(QStringLiteral("de"), QStringLiteral("other"))->sortId(), 1);
}

// The same ID path menu, save becomes two tree levels with nested keys and one node named with a
// dot without them. The third argument of pipelineDefinition() makes the difference.
TEST(TranslationLoadTools, EntriesGoToNestedOrFlatPaths)
{
    const struct {
        const char* name;
        bool nested;
        const char* path;
    } cases[] = {{"nested keys", true, "pkg/menu/save"}, {"flat keys", false, "pkg/menu.save"}};
    for (const auto& c : cases) {
        // Names the table row in failure messages. A failed ASSERT leaves the whole test, so the
        // remaining rows are then not run.
        SCOPED_TRACE(c.name);
        PipelineProject p(pipelineDefinition(QStringLiteral("json"), false, c.nested));
        p.package(QStringLiteral("pkg"));
        TranslationLoadTools tools(p.project, &p.reporter);
        ASSERT_TRUE(tools.applyEntries(QStringLiteral("de"), {entry({"menu", "save"}, "Sichern")}));
        EXPECT_EQ(conceptPaths(*p.project), QStringList{QString::fromUtf8(c.path)});
    }
}

// An ID that cannot stand in the tree costs only its own entry.
TEST(TranslationLoadTools, EntryThatCannotBePlacedIsReportedAndSkipped)
{
    PipelineProject p(pipelineDefinition(QStringLiteral("json"), false, true));
    p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("de"), QStringLiteral("de.json"),
                 texts({{{"a", "b"}, "AB"}, {{"a"}, "A"}, {{"c"}, "C"}}));
    TranslationLoadTools tools(p.project, &p.reporter);
    ASSERT_TRUE(tools.readTranslationFiles(p.project->translationFilePaths()));
    // False means that at least one entry was left out, not that nothing was merged: a.b and c are
    // in the tree afterwards.
    EXPECT_FALSE(tools.loadTranslations(false));
    tools.clearBuffer();

    ASSERT_EQ(p.reporter.errors.size(), 1);
    EXPECT_EQ(p.reporter.errors.first().code, 2);
    // Placing a.b first makes a an inner node, so the later text for a itself has nowhere to go.
    // The order of the script therefore decides which of the two is refused.
    EXPECT_EQ(conceptPaths(*p.project), (QStringList{"pkg/a/b", "pkg/c"}));
    EXPECT_EQ(text(p.concept({"pkg", "c"}), "de"), QStringLiteral("C"));
    // Positions count the applied entries.
    EXPECT_EQ(sortId(p.concept({"pkg", "c"}), "de"), 1);
}

// Clearing empties the plain translation in place but drops the plural forms: de starts with
// "Hallo" and an "other" form, and a single de entry without text remains.
TEST(TranslationLoadTools, ClearingEmptiesOneLanguageOrAll)
{
    const struct {
        const char* name;
        const char* language;
        QStringList remaining;
    } cases[] = {
        {"one language", "de", {"de/=", "fr/=Bonjour"}},
        {"every language", "", {"de/=", "fr/="}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PipelineProject p(pipelineDefinition(QStringLiteral("flat"), false, false),
                          {QStringLiteral("de"), QStringLiteral("fr")});
        auto* concept = ModelTestSupport::addPathNode<ConceptNode>(p.package(QStringLiteral("pkg")),
                                                                   QStringLiteral("hello"));
        Translation* de = ModelTestSupport::addTranslation(concept, QStringLiteral("de"), QString(), "Hallo");
        ModelTestSupport::addTranslation(concept, QStringLiteral("de"), QStringLiteral("other"), "Hallos");
        Translation* fr = ModelTestSupport::addTranslation(concept, QStringLiteral("fr"), QString(), "Bonjour");
        // Approval, sort IDs and the comment are set beforehand to show which of them survive: the
        // sort ID of a cleared language is reset, the other two stay.
        de->approvedProperty()->setValue(true);
        de->setSortId(0);
        fr->setSortId(0);
        concept->commentProperty()->setValue(QStringLiteral("kept"));

        TranslationLoadTools tools(p.project, &p.reporter);
        tools.clearTranslations({concept}, QString::fromUtf8(c.language));
        EXPECT_EQ(translationTexts(concept), c.remaining);
        // de and fr are still used after clearing, which relies on the plain translations being
        // emptied and not replaced by new objects.
        EXPECT_EQ(de->sortId(), Translation::noSortId);
        // With de as the language, fr keeps its position 0; in the other row it loses the position
        // together with its text.
        EXPECT_EQ(fr->sortId(), *c.language ? 0 : Translation::noSortId);
        EXPECT_TRUE(de->isApproved());
        EXPECT_EQ(concept->comment(), QStringLiteral("kept"));
    }
}

// A concept stays if a translation of it has text or a sort ID. Either is enough: an empty text
// with sort ID 0 was delivered by a file, and the text "x" without a sort ID was typed in by the
// user. Only when both are lacking may the concept go.
TEST(TranslationLoadTools, EmptyConceptsAreThoseNoFileOrUserFilled)
{
    const struct {
        const char* name;
        const char* text;
        // Has no effect in the first row, where no translation is created to carry it.
        int sortId;
        bool withTranslation;
        bool kept;
    } cases[] = {
        {"no translation", "", 0, false, false},
        {"empty and undelivered", "", Translation::noSortId, true, false},
        {"empty but delivered", "", 0, true, true},
        {"written by the user", "x", Translation::noSortId, true, true},
    };
    PipelineProject p(pipelineDefinition(QStringLiteral("flat"), false, false));
    PackageNode* package = p.package(QStringLiteral("pkg"));
    QList<ConceptNode*> concepts;
    QStringList expected;
    for (const auto& c : cases) {
        auto* concept = ModelTestSupport::addPathNode<ConceptNode>(package, QString::fromUtf8(c.name));
        if (c.withTranslation) {
            Translation* translation =
                ModelTestSupport::addTranslation(concept, QStringLiteral("de"), QString(), QString::fromUtf8(c.text));
            translation->setSortId(c.sortId);
        }
        concepts << concept;
        if (c.kept)
            expected << QStringLiteral("pkg/") + QString::fromUtf8(c.name);
    }
    TranslationLoadTools tools(p.project, &p.reporter);
    tools.removeEmptyConcepts(concepts);
    // Reads the survivors from the project and not from the concepts list, which still holds the
    // pointers to the removed nodes.
    QStringList remaining = conceptPaths(*p.project);
    // Both lists are sorted because the order of the tree need not be that of the table.
    std::sort(remaining.begin(), remaining.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(remaining, expected);
}

// The same bad ID in two files gives two reports, one for de and one for fr, while the valid ID
// "exists" adds none. Reading itself succeeds; the IDs are judged only in the validation step.
TEST(TranslationLoadTools, InvalidIdsAreReportedOncePerEntry)
{
    MetricsOn metrics;
    PipelineProject p(pipelineDefinition(QStringLiteral("json"), false, true),
                      {QStringLiteral("de"), QStringLiteral("fr")});
    ModelTestSupport::addPathNode<ConceptNode>(p.package(QStringLiteral("pkg")), QStringLiteral("exists"));
    p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("de"), QStringLiteral("de.json"),
                 texts({{{""}, "empty"}, {{"exists"}, "ok"}}));
    p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("fr"), QStringLiteral("fr.json"), texts({{{""}, "vide"}}));
    TranslationLoadTools tools(p.project, &p.reporter);
    ASSERT_TRUE(tools.readTranslationFiles(p.project->translationFilePaths()));
    EXPECT_FALSE(tools.validateTranslationIds());

    ASSERT_EQ(p.reporter.errors.size(), 2);
    const RecordingReporter::Report& report = p.reporter.errors.first();
    EXPECT_EQ(report.code, 6);
    // The message keeps its %1 unfilled, and the ID travels separately in the details. Here that
    // is a list with one empty string, not an empty list.
    EXPECT_EQ(report.message, QStringLiteral("Invalid translation ID: '%1' (ID must not be empty.)"));
    EXPECT_EQ(report.details, QStringList{QString()});
    // Each reported error also leaves one metrics event, so the count must match that of the
    // errors above.
    EXPECT_EQ(metrics.events(QStringLiteral("translation file error")).size(), 2);
}

// Where the loader's saves keep them, entries of an empty or blank ID are
// left out, with one warning per file naming its first line and how many
// there are (plural forms of one entry count once); the other entries and IDs
// that are only partly blank take their usual road.
TEST(TranslationLoadTools, BlankIdsAreSetAsideWhereTheFilesKeepThem)
{
    // The same two files are loaded in both modes, and only keepsAside differs. Validation then
    // succeeds with warnings or fails with errors.
    for (const bool keeps : {true, false}) {
        SCOPED_TRACE(keeps ? "kept by the saves" : "not kept by the saves");
        PipelineProject p(pipelineDefinition(QStringLiteral("json"), false, true),
                          {QStringLiteral("de"), QStringLiteral("fr")});
        p.loader->keepsAside = keeps;
        p.project->setEmbeddedSourceTexts(true);
        p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("de"), QStringLiteral("de.json"),
                     [](TranslationImporterObject& importer) {
                         importer.addTranslation({QStringLiteral("a")}, QStringLiteral("A"));
                         importer.setEntryLine(2);
                         importer.addTranslation({QString()}, QStringLiteral("empty"));
                         importer.setEntryLine(3);
                         // This source text belongs to the empty ID. It must disappear with its
                         // entry, which the last expectation of the loop checks.
                         importer.setSourceText({QString()}, QStringLiteral("en"), QStringLiteral("empty"), QString());
                         importer.addTranslation({QStringLiteral(" "), QString()}, QStringLiteral("blank"));
                         importer.setEntryLine(5);
                         // Has the same ID path as the entry before it and differs in the plural
                         // form, so the two make one set-aside entry in the warning but two errors
                         // in the other mode.
                         importer.addTranslation({QStringLiteral(" "), QString()}, QStringLiteral("blanks"),
                                                 QStringLiteral("other"));
                         importer.addTranslation({QStringLiteral("b")}, QStringLiteral("B"));
                     });
        p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("fr"), QStringLiteral("fr.json"),
                     [](TranslationImporterObject& importer) {
                         importer.addTranslation({QStringLiteral(" ")}, QStringLiteral("vide"));
                         importer.addTranslation({QStringLiteral("a")}, QStringLiteral("A"));
                     });
        TranslationLoadTools tools(p.project, &p.reporter);
        ASSERT_TRUE(tools.readTranslationFiles(p.project->translationFilePaths()));
        EXPECT_EQ(tools.validateTranslationIds(), keeps);
        if (!keeps) {
            // Without keeping, the forms are counted singly: three bad entries in de (the empty
            // one, the blank one and its "other" form) and one in fr make 4.
            EXPECT_EQ(p.reporter.errors.size(), 4);
            EXPECT_TRUE(p.reporter.warnings.isEmpty());
            continue;
        }
        EXPECT_TRUE(p.reporter.errors.isEmpty());
        const QString text = QStringLiteral("entries with an empty ID set aside: %1; they stay in the file as they "
                                            "are, and the project does not show them");
        QStringList warnings;
        for (const RecordingReporter::Report& warning : p.reporter.warnings)
            warnings << warning.text;
        // The de warning counts 2, the empty ID and the blank one with both its forms. The fr
        // script sets no entry line, so its warning has the file name without a number.
        EXPECT_EQ(warnings, (QStringList{QStringLiteral("%1:3: ").arg(p.path(QStringLiteral("de.json"))) + text.arg(2),
                                         p.path(QStringLiteral("fr.json")) + QStringLiteral(": ") + text.arg(1)}));
        const QList<QStringList> paths = tools.buffer()->allIdPaths();
        // The paths begin with the package and are listed per delivered entry, so pkg/a appears
        // twice, once from each file. Both a and b from de remain although blank entries stood
        // between them.
        EXPECT_EQ(paths, (QList<QStringList>{{QStringLiteral("pkg"), QStringLiteral("a")},
                                             {QStringLiteral("pkg"), QStringLiteral("b")},
                                             {QStringLiteral("pkg"), QStringLiteral("a")}}));
        ASSERT_TRUE(tools.checkSourceTexts());
        EXPECT_TRUE(tools.buffer()->sourceTexts().isEmpty());
    }
}

// An ID that is blank in just one of its parts is refused as well. The parts menu and a single
// space are joined with a dot, which gives "menu. " with the space kept visible at the end.
TEST(TranslationLoadTools, InvalidIdDetailLeavesThePackageOut)
{
    // The detail is the ID as code refers to it, without its package.
    PipelineProject p(pipelineDefinition(QStringLiteral("json"), false, true));
    p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("de"), QStringLiteral("de.json"),
                 texts({{{"menu", " "}, "blank"}}));
    TranslationLoadTools tools(p.project, &p.reporter);
    ASSERT_TRUE(tools.readTranslationFiles(p.project->translationFilePaths()));
    EXPECT_FALSE(tools.validateTranslationIds());
    ASSERT_EQ(p.reporter.errors.size(), 1);
    EXPECT_EQ(p.reporter.errors.first().details, QStringList{QStringLiteral("menu. ")});
}

// Comment, description and parameters belong to the concept and not to a language, so one language
// has to be the source for them. Normally that is the primary language, en. With gettext and
// embedded source texts it is the first translated language, de; a delivery from fr is ignored
// even when it is the only file.
TEST(TranslationLoadTools, ConceptDataComesFromThePrimaryLanguageOnly)
{
    const struct {
        const char* name;
        const char* framework;
        bool embedded;
        const char* deliveredBy;
        bool taken;
    } cases[] = {
        {"primary language", "json", false, "en", true},
        {"other language", "json", false, "de", false},
        {"gettext, first translated language", "gettext", true, "de", true},
        {"gettext, second translated language", "gettext", true, "fr", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PipelineProject p(pipelineDefinition(QString::fromUtf8(c.framework), false, false),
                          {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr")});
        p.project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
        p.project->embeddedSourceTextsProperty()->setValue(c.embedded);
        auto* existing = ModelTestSupport::addPathNode<ConceptNode>(p.package(QStringLiteral("pkg")),
                                                                    QStringLiteral("id"));
        // Values of its own on the concept make both outcomes visible: they are replaced where the
        // delivery is taken and unchanged where it is not.
        existing->commentProperty()->setValue(QStringLiteral("own"));
        existing->descriptionProperty()->setValue(QStringLiteral("own"));
        const QString language = QString::fromUtf8(c.deliveredBy);
        p.addUrlFile(QStringLiteral("pkg"), language, language + QStringLiteral(".txt"), [](Importer& importer) {
            importer.addTranslation({QStringLiteral("id")}, QStringLiteral("text"));
            importer.setComment({QStringLiteral("id")}, QString());
            importer.setDescription({QStringLiteral("id")}, QStringLiteral("described"));
            importer.setParameters({QStringLiteral("id")},
                                   QJsonObject{{QStringLiteral("n"), QJsonObject{{"type", "int"}}}},
                                   {QStringLiteral("n")});
        });
        TranslationLoadTools tools(p.project, &p.reporter);
        ASSERT_TRUE(loadStep(tools, *p.project, false));
        // A flagged empty comment replaces the own one.
        EXPECT_EQ(existing->comment(), c.taken ? QString() : QStringLiteral("own"));
        EXPECT_EQ(existing->description(), c.taken ? QStringLiteral("described") : QStringLiteral("own"));
        EXPECT_EQ(existing->parametersProperty()->parameters().size(), c.taken ? 1 : 0);
    }
}

// While the upgrade is pending, the delivered comment is put before the existing one instead of
// replacing it: "A" and the old "B" become two lines. "A" comes in as description and as comment,
// yet appears once, and the description stays empty.
TEST(TranslationLoadTools, PendingArbUpgradeMergesCommentsIntoTheOldOnes)
{
    PipelineProject p(pipelineDefinition(QStringLiteral("arb"), false, false),
                      {QStringLiteral("en"), QStringLiteral("de")});
    p.project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
    // Must be set before the load, since the importer passes the value on to the loader, as the
    // check inside the script shows.
    p.project->setPendingUpgrade(QStringLiteral("upgrade-arb"));
    auto* concept =
        ModelTestSupport::addPathNode<ConceptNode>(p.package(QStringLiteral("pkg")), QStringLiteral("id"));
    concept->commentProperty()->setValue(QStringLiteral("B"));
    p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("en"), QStringLiteral("en.arb"), [](Importer& importer) {
        EXPECT_EQ(importer.pendingUpgrade(), QStringLiteral("upgrade-arb"));
        importer.addTranslation({QStringLiteral("id")}, QStringLiteral("text"));
        importer.setDescription({QStringLiteral("id")}, QStringLiteral("A"));
        importer.setComment({QStringLiteral("id")}, QStringLiteral("A"));
    });
    TranslationLoadTools tools(p.project, &p.reporter);
    ASSERT_TRUE(loadStep(tools, *p.project, false));
    EXPECT_EQ(concept->comment(), QStringLiteral("A\nB"));
    EXPECT_TRUE(concept->description().isEmpty());
}

// Two URLs make two undo steps, and the source texts, gathered from both files, follow as a third
// one.
TEST(TranslationLoadTools, EachUrlIsOneUndoStepAndRecordsItsFileState)
{
    PipelineProject p(pipelineDefinition(QStringLiteral("gettext"), false, false),
                      {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr")});
    p.project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
    p.project->embeddedSourceTextsProperty()->setValue(true);
    for (const char* code : {"de", "fr"}) {
        const QString language = QString::fromUtf8(code);
        p.addUrlFile(QStringLiteral("pkg"), language, language + QStringLiteral(".po"), [language](Importer& importer) {
            importer.addTranslation({QStringLiteral("Hello")}, language + QStringLiteral(":Hello"));
            // The source text is given without a language and ends up in the primary language, en,
            // which has no file of its own. Both files deliver the same "Hello", so the source
            // text check finds no contradiction.
            importer.setSourceText({QStringLiteral("Hello")}, QString(), QStringLiteral("Hello"), QString());
        });
    }
    TranslationLoadTools tools(p.project, &p.reporter);
    ASSERT_TRUE(loadStep(tools, *p.project, false));

    const ConceptNode* concept = p.concept({"pkg", "Hello"});
    ASSERT_NE(concept, nullptr);
    EXPECT_EQ(text(concept, "en"), QStringLiteral("Hello"));
    EXPECT_EQ(text(concept, "de"), QStringLiteral("de:Hello"));
    EXPECT_EQ(text(concept, "fr"), QStringLiteral("fr:Hello"));
    const GUndoStack* stack = p.project->undoStack();
    // An ASSERT, because the lines below index into the stack and need all three steps to exist.
    ASSERT_EQ(stack->count(), 3);
    EXPECT_EQ(stack->text(0), QStringLiteral("load translations"));
    EXPECT_EQ(stack->text(1), QStringLiteral("load translations"));
    EXPECT_EQ(stack->text(2), QStringLiteral("load source texts"));

    // The load has already recorded the state of the files, and clearing the buffer did not
    // discard it.
    EXPECT_FALSE(tools.filesChangedOnDisk());
    TestSupport::writeBytes(p.path(QStringLiteral("fr.po")), "changed content");
    EXPECT_TRUE(tools.filesChangedOnDisk());
    // Makes the present content the new point of comparison without loading it, so the change just
    // written no longer counts.
    tools.rememberFileStates();
    EXPECT_FALSE(tools.filesChangedOnDisk());
}

// A merge without reload first clears what the read file covers, here package pkg in de, and then
// applies the new entries. Other languages of the package and other packages are left alone.
TEST(TranslationLoadTools, AddingAFileClearsOnlyItsPackageAndLanguage)
{
    PipelineProject p(pipelineDefinition(QStringLiteral("flat"), false, false),
                      {QStringLiteral("de"), QStringLiteral("fr")});
    const QString de = p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("de"), QStringLiteral("de.txt"),
                                    texts({{{"a"}, "A"}, {{"b"}, "B"}}));
    p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("fr"), QStringLiteral("fr.txt"), texts({{{"a"}, "frA"}}));
    p.addUrlFile(QStringLiteral("lib"), QStringLiteral("de"), QStringLiteral("lib-de.txt"), texts({{{"x"}, "X"}}));
    TranslationLoadTools tools(p.project, &p.reporter);
    ASSERT_TRUE(loadStep(tools, *p.project, true));

    // Replaces the script for the same path, which acts as a changed file at the next read.
    p.loader->scripts.insert(de, texts({{{"a"}, "A2"}}));
    ASSERT_TRUE(tools.readTranslationFiles({de}));
    ASSERT_TRUE(tools.loadTranslations(false));
    tools.clearBuffer();
    EXPECT_EQ(text(p.concept({"pkg", "a"}), "de"), QStringLiteral("A2"));
    EXPECT_EQ(text(p.concept({"pkg", "b"}), "de"), QString());
    EXPECT_EQ(sortId(p.concept({"pkg", "b"}), "de"), Translation::noSortId);
    EXPECT_EQ(text(p.concept({"pkg", "a"}), "fr"), QStringLiteral("frA"));
    EXPECT_EQ(text(p.concept({"lib", "x"}), "de"), QStringLiteral("X"));
}

// A reload reuses the concepts whose IDs come again and removes those that got nothing, so "gone"
// vanishes while the comment and the approval of menu.save survive its new text. Both key styles
// are run because the stored path must be matched with the delivered ID in either form.
TEST(TranslationLoadTools, ReloadKeepsWhatOnlyTheProjectHoldsForIdsStillDelivered)
{
    const struct {
        const char* name;
        bool nested;
    } cases[] = {{"nested keys", true}, {"flat keys", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PipelineProject p(pipelineDefinition(QStringLiteral("json"), false, c.nested));
        const QString de = p.addUrlFile(QStringLiteral("pkg"), QStringLiteral("de"), QStringLiteral("de.json"),
                                        texts({{{"menu", "save"}, "Sichern"}, {{"gone"}, "Weg"}}));
        TranslationLoadTools tools(p.project, &p.reporter);
        ASSERT_TRUE(loadStep(tools, *p.project, true));
        const QStringList savePath = c.nested ? QStringList{"pkg", "menu", "save"} : QStringList{"pkg", "menu.save"};
        ConceptNode* save = p.concept(savePath);
        ASSERT_NE(save, nullptr);
        save->commentProperty()->setValue(QStringLiteral("project comment"));
        save->translation(QStringLiteral("de"), QString())->approvedProperty()->setValue(true);

        p.loader->scripts.insert(de, texts({{{"menu", "save"}, "Speichern"}}));
        ASSERT_TRUE(loadStep(tools, *p.project, true));
        EXPECT_EQ(conceptPaths(*p.project), QStringList{savePath.join(QLatin1Char('/'))});
        ConceptNode* reloaded = p.concept(savePath);
        ASSERT_NE(reloaded, nullptr);
        // Compares the pointers: the node must be the same object and not a new one with copied
        // values.
        EXPECT_EQ(reloaded, save);
        EXPECT_EQ(reloaded->comment(), QStringLiteral("project comment"));
        EXPECT_TRUE(reloaded->translation(QStringLiteral("de"), QString())->isApproved());
        EXPECT_EQ(text(reloaded, "de"), QStringLiteral("Speichern"));
        EXPECT_TRUE(p.reporter.errors.isEmpty());
    }
}

// The two files claim different en source texts for one ID, "de" and "fr", so a check fails before
// the merge and not even the translations, which are fine in themselves, reach the tree. The
// contradiction is reported once, not once per file.
TEST(TranslationLoadTools, FailedChecksMergeNothing)
{
    PipelineProject p(pipelineDefinition(QStringLiteral("flat"), false, false),
                      {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr")});
    p.project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
    p.project->embeddedSourceTextsProperty()->setValue(true);
    for (const char* code : {"de", "fr"}) {
        const QString language = QString::fromUtf8(code);
        p.addUrlFile(QStringLiteral("pkg"), language, language + QStringLiteral(".txt"), [language](Importer& importer) {
            importer.addTranslation({QStringLiteral("id")}, QStringLiteral("t"));
            importer.setSourceText({QStringLiteral("id")}, QStringLiteral("en"), language, QString());
        });
    }
    TranslationLoadTools tools(p.project, &p.reporter);
    EXPECT_FALSE(loadStep(tools, *p.project, false));
    EXPECT_TRUE(conceptPaths(*p.project).isEmpty());
    ASSERT_EQ(p.reporter.errors.size(), 1);
    EXPECT_EQ(p.reporter.errors.first().code, 3);
    // Unlike the detail of an invalid ID, this one does include the package.
    EXPECT_EQ(p.reporter.errors.first().details, QStringList{QStringLiteral("pkg.id ()")});
}

// The built-in PO loader through the whole step: an undecodable byte is a
// warning and the file still loads; a file that does not parse loses its URL.
TEST(TranslationLoadTools, PoFilesLoadWithWarningsAndFailAlone)
{
    MetricsOn metrics;
    // Uses the real PO loader, so the project, its languages and the reporter are set up by hand
    // instead of through PipelineProject.
    const QSharedPointer<FileLoaderPO> loader(new FileLoaderPO(QStringLiteral("gettext")));
    const ProjectPtr project(new Project(loader));
    project->frameworkProperty()->setValue(QStringLiteral("gettext"));
    createDefaultPrototypes();
    for (const char* code : {"en", "de", "fr"})
        ModelTestSupport::addLanguage(project.data(), QString::fromUtf8(code));
    project->primaryLanguageProperty()->setValue(QStringLiteral("en"));
    project->embeddedSourceTextsProperty()->setValue(true);
    QTemporaryDir dir;
    const QString dePath = QDir(dir.path()).filePath(QStringLiteral("de.po"));
    const QString frPath = QDir(dir.path()).filePath(QStringLiteral("fr.po"));
    // The header declares UTF-8, in which the byte 0xff cannot occur, so decoding must fail at
    // that one place while the syntax of the file remains valid.
    TestSupport::writeBytes(dePath, "msgid \"\"\n"
                                    "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                    "#. for the menu\n"
                                    "msgid \"Save\"\n"
                                    "msgstr \"Sichern \xff\"\n");
    // The closing quote of msgstr is left out on purpose, which makes this a syntax error and not
    // a decoding problem.
    TestSupport::writeBytes(frPath, "msgid \"Save\"\nmsgstr \"unterminated\n");
    ModelTestSupport::addTranslationPackage(project.data(), QStringLiteral("messages"),
                                            {{QStringLiteral("de"), dePath}, {QStringLiteral("fr"), frPath}});
    ModelTestSupport::addPathNode<PackageNode>(project->folderNode(), QStringLiteral("messages"));

    RecordingReporter reporter;
    TranslationLoadTools tools(project, &reporter);
    // False comes from the reading of fr.po alone; the entries of de.po were still merged, as the
    // checks below show.
    EXPECT_FALSE(loadStep(tools, *project, true));

    ASSERT_EQ(reporter.warnings.size(), 1);
    EXPECT_TRUE(reporter.warnings.first().warning);
    ASSERT_EQ(reporter.errors.size(), 1);
    EXPECT_EQ(reporter.errors.first().fileName, frPath);
    // The single event belongs to the error for fr.po; the decoding warning leaves none.
    EXPECT_EQ(metrics.events(QStringLiteral("translation file error")).size(), 1);

    const auto* save = dynamic_cast<ConceptNode*>(project->nodeAtPath({"messages", "Save"}));
    ASSERT_NE(save, nullptr);
    // Compares just the readable beginning, so the test doesn't depend on what takes the place of
    // the bad byte.
    EXPECT_TRUE(text(save, "de").startsWith(QStringLiteral("Sichern ")));
    // en has no file: its text is the msgid, taken over as the embedded source text.
    EXPECT_EQ(text(save, "en"), QStringLiteral("Save"));
    // The failed file leaves an fr translation with an empty text, not a missing one.
    EXPECT_EQ(text(save, "fr"), QString());
    // The "#." line of de.po becomes the concept comment, since de is the first translated
    // language here.
    EXPECT_EQ(save->comment(), QStringLiteral("for the menu"));
}
